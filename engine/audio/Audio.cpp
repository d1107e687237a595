#include "engine/audio/Audio.h"

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/audio/OutputDevice.h"
#include "engine/audio/Synth.h"

namespace rm::audio {

namespace {
std::string& errorText() {
  static std::string e;
  return e;
}
}  // namespace

const std::string& Audio::lastError() { return errorText(); }

std::unique_ptr<Audio> Audio::create(Backend backend) {
  auto mixer = std::make_unique<Mixer>(kSampleRate);
  std::unique_ptr<OutputDevice> device;
  if (backend != Backend::Silent) {
    std::string error;
    device = openSdlDevice(*mixer, kSampleRate, error);
    if (!device) {
      errorText() = error;
      if (backend == Backend::Sdl) return nullptr;
    }
  }
  if (!device) device = std::make_unique<OutputDevice>();
  return std::unique_ptr<Audio>(new Audio(std::move(device), std::move(mixer)));
}

Audio::Audio(std::unique_ptr<OutputDevice> device, std::unique_ptr<Mixer> mixer)
    : mixer_(std::move(mixer)), device_(std::move(device)) {}

Audio::~Audio() {
  if (builtins_.valid()) builtins_.wait();
  // The device goes first so its callback can no longer touch the mixer.
  device_.reset();
}

bool Audio::silent() const { return device_->silent(); }

namespace {
std::future<std::vector<AudioClip>>& preparedClips() {
  static std::future<std::vector<AudioClip>> f;
  return f;
}
std::future<std::vector<AudioClip>> synthesizeBuiltins() {
  return std::async(std::launch::async, [] {
    // Below the main thread: on two cores the window and the first frame come first, and the start-up
    // scenes play no sound.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
    std::vector<AudioClip> clips = synth::all(Audio::kSampleRate);
    // The synthesis' scratch was freed into this thread's own malloc arena, where nothing else would
    // reuse it: hand those pages back.
    malloc_trim(0);
    return clips;
  });
}
}  // namespace

void Audio::prepareBuiltinClips() {
  if (!preparedClips().valid()) preparedClips() = synthesizeBuiltins();
}

void Audio::loadBuiltinClips() {
  // Synthesis takes about a tenth of a second, a third of the start-up: it runs beside the window
  // and renderer set-up, outside the lock so the device callback never stalls.
  if (builtins_.valid()) return;
  builtins_ = preparedClips().valid() ? std::move(preparedClips()) : synthesizeBuiltins();
}

void Audio::settle() const {
  if (!builtins_.valid()) return;
  std::vector<AudioClip> clips = builtins_.get();
  DeviceLock lock(*device_);
  for (AudioClip& c : clips)
    if (!mixer_->findClip(c.name)) mixer_->addClip(std::move(c));
}

ClipId Audio::addClip(AudioClip clip) {
  settle();
  DeviceLock lock(*device_);
  return mixer_->addClip(std::move(clip));
}

ClipId Audio::findClip(const std::string& name) const {
  settle();
  DeviceLock lock(*device_);
  return mixer_->findClip(name);
}

double Audio::clipLength(ClipId clip) const {
  settle();
  DeviceLock lock(*device_);
  const AudioClip* c = mixer_->clip(clip);
  return c ? c->length() : 0.0;
}

SourceId Audio::createSource() {
  DeviceLock lock(*device_);
  return mixer_->createSource();
}

#define RM_LOCKED(expr)        \
  do {                         \
    DeviceLock lock(*device_); \
    expr;                      \
  } while (0)

void Audio::destroySource(SourceId s) { RM_LOCKED(mixer_->destroySource(s)); }
void Audio::setClip(SourceId s, ClipId c) { RM_LOCKED(mixer_->setClip(s, c)); }
void Audio::play(SourceId s) { RM_LOCKED(mixer_->play(s)); }
void Audio::pause(SourceId s) { RM_LOCKED(mixer_->pause(s)); }
void Audio::unpause(SourceId s) { RM_LOCKED(mixer_->unpause(s)); }
void Audio::stop(SourceId s) { RM_LOCKED(mixer_->stop(s)); }
void Audio::playOneShot(SourceId s, ClipId c, float v) { RM_LOCKED(mixer_->playOneShot(s, c, v)); }
void Audio::setLoop(SourceId s, bool loop) { RM_LOCKED(mixer_->setLoop(s, loop)); }
void Audio::setVolume(SourceId s, float v) { RM_LOCKED(mixer_->setVolume(s, v)); }
void Audio::setPitch(SourceId s, float p) { RM_LOCKED(mixer_->setPitch(s, p)); }
void Audio::setPan(SourceId s, float p) { RM_LOCKED(mixer_->setPan(s, p)); }
void Audio::setIgnoreListenerPause(SourceId s, bool i) { RM_LOCKED(mixer_->setIgnoreListenerPause(s, i)); }
void Audio::setTime(SourceId s, double t) { RM_LOCKED(mixer_->setTime(s, t)); }
void Audio::setMasterVolume(float v) { RM_LOCKED(mixer_->setMasterVolume(v)); }
void Audio::setPaused(bool p) { RM_LOCKED(mixer_->setListenerPaused(p)); }

#undef RM_LOCKED

bool Audio::isPlaying(SourceId s) const {
  DeviceLock lock(*device_);
  return mixer_->isPlaying(s);
}
double Audio::time(SourceId s) const {
  DeviceLock lock(*device_);
  return mixer_->time(s);
}
float Audio::masterVolume() const {
  DeviceLock lock(*device_);
  return mixer_->masterVolume();
}
bool Audio::paused() const {
  DeviceLock lock(*device_);
  return mixer_->listenerPaused();
}

void Audio::advance(double seconds) {
  if (!device_->silent() || seconds <= 0) return;
  // Keep the fractional frame so many small steps add up to exactly the elapsed time.
  pendingFrames_ += seconds * kSampleRate;
  int frames = static_cast<int>(std::floor(pendingFrames_));
  pendingFrames_ -= frames;
  float scratch[2 * 512];
  while (frames > 0) {
    const int n = frames < 512 ? frames : 512;
    mixer_->mix(scratch, n);
    frames -= n;
  }
}

void Audio::mix(float* out, int frames) {
  DeviceLock lock(*device_);
  mixer_->mix(out, frames);
}

}  // namespace rm::audio
