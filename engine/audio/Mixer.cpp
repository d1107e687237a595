#include "engine/audio/Mixer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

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

void Mixer::destroySource(SourceId id) {
  std::erase_if(sounding_, [&](const auto& entry) { return entry.first == id.value; });
  sources_.erase(id.value);
}

void Mixer::listen(uint32_t id, Source& src) {
  if (src.listed) return;
  src.listed = true;
  sounding_.emplace_back(id, &src);
}

template <class F>
void Mixer::eachSounding(F&& voices) {
  size_t out = 0;
  for (size_t i = 0; i < sounding_.size(); ++i) {
    Source& src = *sounding_[i].second;
    if (!src.paused && (!listenerPaused_ || src.ignoreListenerPause)) {
      voices(src);
      std::erase_if(src.oneShots, [](const Voice& v) { return !v.active; });
    }
    if (src.main.active || !src.oneShots.empty())
      sounding_[out++] = sounding_[i];
    else
      src.listed = false;
  }
  sounding_.resize(out);
}

void Mixer::playing(std::vector<SourceId>& out) const {
  for (const auto& [id, src] : sounding_)
    if (!src->paused && (src->main.active || !src->oneShots.empty())) out.push_back(SourceId{id});
}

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
  listen(s.value, *src);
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
  listen(s.value, *src);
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
  eachSounding([&](Source& src) {
    if (src.main.active && !render(src.main, src, src.loop, out, frames)) src.main.active = false;
    for (Voice& v : src.oneShots)
      if (!render(v, src, false, out, frames)) v.active = false;
  });
  for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i] * master_, -1.0f, 1.0f);
}

namespace {

// The power of two that x is a whole multiple of (x = m * 2^result for an integer m).
int lowestBit(double x) {
  if (x == 0.0) return std::numeric_limits<int>::max();
  int exp = 0;
  const double m = std::frexp(std::fabs(x), &exp);
  const auto whole = static_cast<uint64_t>(std::ldexp(m, 53));
  return exp - 53 + std::countr_zero(whole);
}

// True when every sum render() forms on its way from pos (pos, pos + step, ... below n + step,
// and the guesses at a run's length below n + 2 steps) is a whole multiple of one power of two
// under 2^53 times it, so each addition is exact and a jump of k steps lands on the very value k
// additions would. A float pitch over a clip at the mixer's rate always qualifies.
bool stepsAreExact(double pos, double step, int n) {
  if (!(step > 0.0) || !std::isfinite(step) || !std::isfinite(pos) || pos < 0.0) return false;
  const int bit = std::min({lowestBit(pos), lowestBit(step), 0});  // n is whole
  return std::max(pos, n + 2.0 * step) < std::ldexp(1.0, 53 + bit);
}

}  // namespace

// render()'s walk through the clip, with positions that come out the same: by whole runs of steps
// between the clip's ends when that is exact, step for step otherwise.
bool Mixer::skip(Voice& v, const Source& src, bool loop, int frames) {
  const AudioClip* c = clip(v.clip);
  if (!c || c->frames() == 0) return false;
  const int n = c->frames();
  const double step = static_cast<double>(src.pitch) * c->sampleRate / rate_;
  double pos = v.pos;
  if (stepsAreExact(pos, step, n)) {
    for (int f = 0; f < frames;) {
      if (pos >= n) {
        if (!loop) {
          v.pos = pos;
          return false;
        }
        pos = std::fmod(pos, static_cast<double>(n));
      }
      // Steps until the position reaches the end again (at least this one).
      int64_t k = std::max<int64_t>(1, static_cast<int64_t>(std::ceil((n - pos) / step)));
      while (k > 1 && pos + static_cast<double>(k - 1) * step >= n) --k;
      while (pos + static_cast<double>(k) * step < n) ++k;
      const int run = static_cast<int>(std::min<int64_t>(k, frames - f));
      pos += static_cast<double>(run) * step;
      f += run;
    }
    v.pos = pos;
    return true;
  }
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
  eachSounding([&](Source& src) {
    if (src.main.active && !skip(src.main, src, src.loop, frames)) src.main.active = false;
    for (Voice& v : src.oneShots)
      if (!skip(v, src, false, frames)) v.active = false;
  });
}

int Mixer::activeVoices() const {
  int n = 0;
  for (const auto& [id, src] : sounding_)
    n += (src->main.active ? 1 : 0) + static_cast<int>(src->oneShots.size());
  return n;
}

}  // namespace rm::audio
