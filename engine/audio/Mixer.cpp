#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace rm::audio {

ClipId Mixer::addClip(AudioClip clip) {
  clips_.push_back(std::move(clip));
  return ClipId{static_cast<uint32_t>(clips_.size())};
}

const AudioClip* Mixer::clip(ClipId id) const {
  if (!id || id.value > clips_.size()) return nullptr;
  return &clips_[id.value - 1];
}

AudioClip* Mixer::clip(ClipId id) {
  if (!id || id.value > clips_.size()) return nullptr;
  return &clips_[id.value - 1];
}

ClipId Mixer::findClip(const std::string& name) const {
  for (size_t i = 0; i < clips_.size(); ++i)
    if (clips_[i].name == name) return ClipId{static_cast<uint32_t>(i + 1)};
  return {};
}

SourceId Mixer::createSource() {
  const uint32_t id = nextSource_++;
  sources_[id] = Source{};
  return SourceId{id};
}

void Mixer::destroySource(SourceId id) { sources_.erase(id.value); }

Mixer::Source* Mixer::find(SourceId s) {
  auto it = sources_.find(s.value);
  return it == sources_.end() ? nullptr : &it->second;
}
const Mixer::Source* Mixer::find(SourceId s) const {
  auto it = sources_.find(s.value);
  return it == sources_.end() ? nullptr : &it->second;
}

void Mixer::setClip(SourceId s, ClipId c) {
  if (Source* src = find(s)) {
    src->clip = c;
    src->main = Voice{};
  }
}
ClipId Mixer::clipOf(SourceId s) const {
  const Source* src = find(s);
  return src ? src->clip : ClipId{};
}

void Mixer::play(SourceId s) {
  Source* src = find(s);
  if (!src || !clip(src->clip)) return;
  src->main = Voice{src->clip, 0.0, 1.0f, true};
  src->paused = false;
}

void Mixer::pause(SourceId s) {
  if (Source* src = find(s)) src->paused = true;
}
void Mixer::unpause(SourceId s) {
  if (Source* src = find(s)) src->paused = false;
}
void Mixer::stop(SourceId s) {
  if (Source* src = find(s)) {
    src->main = Voice{};
    src->oneShots.clear();
    src->paused = false;
  }
}

void Mixer::playOneShot(SourceId s, ClipId c, float volumeScale) {
  Source* src = find(s);
  if (!src || !clip(c)) return;
  src->oneShots.push_back(Voice{c, 0.0, volumeScale, true});
}

void Mixer::setLoop(SourceId s, bool loop) {
  if (Source* src = find(s)) src->loop = loop;
}
void Mixer::setVolume(SourceId s, float v) {
  if (Source* src = find(s)) src->volume = std::clamp(v, 0.0f, 1.0f);
}
void Mixer::setPitch(SourceId s, float p) {
  // Reverse playback is not supported; a tiny positive rate keeps the voice alive instead.
  if (Source* src = find(s)) src->pitch = std::clamp(p, 0.01f, 8.0f);
}
void Mixer::setPan(SourceId s, float pan) {
  if (Source* src = find(s)) src->pan = std::clamp(pan, -1.0f, 1.0f);
}
void Mixer::setIgnoreListenerPause(SourceId s, bool ignore) {
  if (Source* src = find(s)) src->ignoreListenerPause = ignore;
}
bool Mixer::loop(SourceId s) const {
  const Source* src = find(s);
  return src && src->loop;
}
float Mixer::volume(SourceId s) const {
  const Source* src = find(s);
  return src ? src->volume : 0.0f;
}
float Mixer::pitch(SourceId s) const {
  const Source* src = find(s);
  return src ? src->pitch : 1.0f;
}
bool Mixer::isPlaying(SourceId s) const {
  const Source* src = find(s);
  return src && !src->paused && (src->main.active || !src->oneShots.empty());
}
bool Mixer::isPaused(SourceId s) const {
  const Source* src = find(s);
  return src && src->paused;
}

double Mixer::time(SourceId s) const {
  const Source* src = find(s);
  if (!src || !src->main.active) return 0.0;
  const AudioClip* c = clip(src->main.clip);
  return c && c->sampleRate > 0 ? src->main.pos / c->sampleRate : 0.0;
}

void Mixer::setTime(SourceId s, double seconds) {
  Source* src = find(s);
  if (!src) return;
  const AudioClip* c = clip(src->clip);
  if (!c) return;
  if (!src->main.active) src->main = Voice{src->clip, 0.0, 1.0f, false};
  src->main.pos = std::clamp(seconds * c->sampleRate, 0.0, static_cast<double>(std::max(0, c->frames() - 1)));
}

namespace {

// A voice's walk through the clip's samples, interpolated and summed into out with the channel
// gains (which carry the 16-bit scale). Returns false when it ran off the end of a one-shot.
template <typename Sample>
bool renderSamples(const Sample* data, int n, int ch, double step, bool loop, float gl, float gr,
                   double& vpos, float* out, int frames) {
  double pos = vpos;
  for (int f = 0; f < frames; ++f) {
    if (pos >= n) {
      if (!loop) {
        vpos = pos;
        return false;
      }
      pos = std::fmod(pos, static_cast<double>(n));
    }
    const int i0 = static_cast<int>(pos);
    const int i1 = i0 + 1 < n ? i0 + 1 : (loop ? 0 : i0);
    const float t = static_cast<float>(pos - i0);
    float l, r;
    if (ch == 1) {
      const float a = data[i0], b = data[i1];
      l = r = a + (b - a) * t;
    } else {
      const float al = data[i0 * 2], bl = data[i1 * 2], ar = data[i0 * 2 + 1], br = data[i1 * 2 + 1];
      l = al + (bl - al) * t;
      r = ar + (br - ar) * t;
    }
    out[f * 2] += l * gl;
    out[f * 2 + 1] += r * gr;
    pos += step;
  }
  vpos = pos;
  return true;
}

}  // namespace

bool Mixer::render(Voice& v, const Source& src, bool loop, float* out, int frames) {
  const AudioClip* c = clip(v.clip);
  if (!c || c->frames() == 0) return false;
  const int n = c->frames();
  const double step = static_cast<double>(src.pitch) * c->sampleRate / rate_;
  float gain = src.volume * v.volumeScale;
  const bool pcm16 = c->samples.empty();
  if (pcm16) gain *= 1.0f / 32767.0f;
  // Constant-power-ish pan law that leaves a centred source at full level on both sides.
  const float gl = (src.pan > 0 ? 1.0f - src.pan : 1.0f) * gain;
  const float gr = (src.pan < 0 ? 1.0f + src.pan : 1.0f) * gain;
  return pcm16 ? renderSamples(c->pcm16.data(), n, c->channels, step, loop, gl, gr, v.pos, out, frames)
               : renderSamples(c->samples.data(), n, c->channels, step, loop, gl, gr, v.pos, out, frames);
}

void Mixer::mix(float* out, int frames) {
  std::memset(out, 0, sizeof(float) * 2 * static_cast<size_t>(frames));
  for (auto& [id, src] : sources_) {
    if (src.paused || (listenerPaused_ && !src.ignoreListenerPause)) continue;
    if (src.main.active && !render(src.main, src, src.loop, out, frames)) src.main.active = false;
    for (Voice& v : src.oneShots)
      if (!render(v, src, false, out, frames)) v.active = false;
    std::erase_if(src.oneShots, [](const Voice& v) { return !v.active; });
  }
  for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i] * master_, -1.0f, 1.0f);
}

// render()'s walk through the clip, step for step, so that positions come out the same.
bool Mixer::skip(Voice& v, const Source& src, bool loop, int frames) {
  const AudioClip* c = clip(v.clip);
  if (!c || c->frames() == 0) return false;
  const int n = c->frames();
  const double step = static_cast<double>(src.pitch) * c->sampleRate / rate_;
  double pos = v.pos;
  for (int f = 0; f < frames; ++f) {
    if (pos >= n) {
      if (!loop) {
        v.pos = pos;
        return false;
      }
      pos = std::fmod(pos, static_cast<double>(n));
    }
    pos += step;
  }
  v.pos = pos;
  return true;
}

void Mixer::advance(int frames) {
  for (auto& [id, src] : sources_) {
    if (src.paused || (listenerPaused_ && !src.ignoreListenerPause)) continue;
    if (src.main.active && !skip(src.main, src, src.loop, frames)) src.main.active = false;
    for (Voice& v : src.oneShots)
      if (!skip(v, src, false, frames)) v.active = false;
    std::erase_if(src.oneShots, [](const Voice& v) { return !v.active; });
  }
}

int Mixer::activeVoices() const {
  int n = 0;
  for (const auto& [id, src] : sources_)
    n += (src.main.active ? 1 : 0) + static_cast<int>(src.oneShots.size());
  return n;
}

}  // namespace rm::audio
