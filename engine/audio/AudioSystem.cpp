/*
 * Ties AudioSource components to sources of the audio backend. The first activation creates a
 * Voice and stores it in the component's link; the component's methods reach the backend through
 * that link and do nothing, or answer false or 0, without it. Voice::sync copies the component's
 * plain fields to the backend, before a start and once a frame for what is sounding. The system
 * owns the voices, so a link must be cleared when its voice goes.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/core/Access.h"
#include "engine/core/KindOf.h"
#include "engine/window/StartupTrace.h"
#include "platform/Registry.h"

namespace rm {

using engine::Access;

namespace {
engine::AudioSystem::Voice* voiceOf(const AudioSource& s) {
  return static_cast<engine::AudioSystem::Voice*>(Access::link(s));
}
}  // namespace

void AudioSource::play() {
  if (auto* v = voiceOf(*this)) {
    // A silent source is not followed by frame(), so field changes made since its last sync are
    // applied here.
    v->sync();
    v->system->backend().play(v->id);
  }
}
void AudioSource::pause() {
  if (auto* v = voiceOf(*this)) v->system->backend().pause(v->id);
}
void AudioSource::unpause() {
  if (auto* v = voiceOf(*this)) {
    v->sync();
    v->system->backend().unpause(v->id);
  }
}
void AudioSource::stop() {
  if (auto* v = voiceOf(*this)) v->system->backend().stop(v->id);
}
void AudioSource::playOneShot(const std::string& clipName, float volumeScale) {
  auto* v = voiceOf(*this);
  if (!v) return;
  v->sync();
  auto& a = v->system->backend();
  audio::ClipId c = a.findClip(clipName);
  // A missing one-shot throws, whereas a missing clip at activation is only logged.
  if (!c) throw EngineError("no sound clip \"" + clipName + "\"");
  a.playOneShot(v->id, c, volumeScale);
}
bool AudioSource::isPlaying() const {
  auto* v = voiceOf(*this);
  return v && v->system->backend().isPlaying(v->id);
}
double AudioSource::time() const {
  auto* v = voiceOf(*this);
  return v ? v->system->backend().time(v->id) : 0.0;
}

}  // namespace rm

using namespace rm;

RM_COMPONENT(AudioSource) {
  t.field("clip", &AudioSource::clip);
  t.field("volume", &AudioSource::volume);
  t.field("pitch", &AudioSource::pitch);
  t.field("loop", &AudioSource::loop);
  t.field("playOnEnable", &AudioSource::playOnEnable);
  t.op("Play", &AudioSource::play);
  t.op("Stop", &AudioSource::stop);
}

namespace rm::engine {

void AudioSystem::Voice::sync() {
  AudioSource* s = source.get();
  if (!s) return;
  auto& a = system->backend();
  // The search by name runs only when the field changes, not on every sync.
  if (s->clip != clip) {
    clip = s->clip;
    a.setClip(id, a.findClip(clip));
  }
  a.setVolume(id, s->volume);
  a.setPitch(id, s->pitch);
  a.setLoop(id, s->loop);
}

AudioSystem::AudioSystem(Engine& engine, audio::Backend backend)
    : engine_(engine), audio_(audio::Audio::create(backend)) {
  window::startupMark("audio device");  // the sound card: a tenth of a second when there is none
  // Clips are registered before the system joins the engine, so the first activation can already
  // find them by name.
  audio_->loadBuiltinClips();
  engine.addSystem(this);
  engine.setAudio(this);
}

AudioSystem::~AudioSystem() {
  // Leaving the engine comes first; then the links are cleared, as components may outlive the
  // voices destroyed with this system.
  engine_.removeSystem(this);
  engine_.setAudio(nullptr);
  for (auto& [id, v] : voices_)
    if (auto* s = v->source.get()) Access::link(*s) = nullptr;
}

void AudioSystem::activationChanged(Component& c, bool active) {
  auto* s = kindOf<AudioSource>(c);
  if (!s) return;
  Voice* voice = voiceOf(*s);
  if (active) {
    // A voice survives deactivation, so switching on again reuses its backend source.
    if (!voice) {
      auto v = std::make_unique<Voice>();
      v->system = this;
      v->source = s;
      v->id = audio_->createSource();
      voice = v.get();
      Access::link(*s) = voice;
      voices_.emplace(voice->id.value, std::move(v));
    }
    voice->sync();
    if (!s->clip.empty() && !audio_->findClip(s->clip))
      engine_.log().warning(Engine::describe(s) + ": no sound clip \"" + s->clip + "\"");
    if (s->playOnEnable && !s->clip.empty()) audio_->play(voice->id);
  } else if (voice) {
    audio_->stop(voice->id);
  }
}

void AudioSystem::componentRemoved(Component& c) {
  auto* s = kindOf<AudioSource>(c);
  if (!s) return;
  Voice* voice = voiceOf(*s);
  if (!voice) return;
  // Copied out because the erase below destroys the voice that holds it.
  const audio::SourceId id = voice->id;
  audio_->destroySource(id);
  Access::link(*s) = nullptr;
  voices_.erase(id.value);
}

void AudioSystem::frame(float) {
  // Volume and pitch may be changed by behaviours at any time; the mixer follows once a frame
  // for what is sounding. The rest are brought up to date as they start (a crowd's thousands of
  // silent voices cost nothing).
  playing_.clear();
  audio_->playing(playing_);
  for (audio::SourceId id : playing_)
    if (auto it = voices_.find(id.value); it != voices_.end()) it->second->sync();
  // Unscaled time keeps sound at its own pace when game time is slowed or stopped. Coming after
  // the syncs, the advance uses this frame's volume and pitch.
  audio_->advance(engine_.time().unscaledDeltaTime());
}

}  // namespace rm::engine
