#include "engine/audio/Audio.h"

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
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
  if (backend == Backend::Sdl) {
    std::string error;
    device = openSdlDevice(*mixer, kSampleRate, error);
    if (!device) {
      errorText() = error;
      return nullptr;
    }
  } else if (backend == Backend::Auto) {
    device = openSdlDeviceLater(*mixer, kSampleRate);
  } else {
    device = std::make_unique<OutputDevice>();
  }
  return std::unique_ptr<Audio>(new Audio(std::move(device), std::move(mixer)));
}

Audio::Audio(std::unique_ptr<OutputDevice> device, std::unique_ptr<Mixer> mixer)
    : mixer_(std::move(mixer)), device_(std::move(device)) {}

// The built-in clips, made one by one on a low-priority thread in the table's order. A clip is
// waiting, being made (by that thread or by whoever wanted it first), made, or handed to the mixer.
struct Audio::Builtins {
  enum class State { Waiting, Making, Made, Handed };
  struct Slot {
    State state = State::Waiting;
    AudioClip clip;
  };
  std::mutex m;
  std::condition_variable made;
  std::vector<Slot> slots{synth::builtins().size()};
  std::atomic<bool> stop{false};
  std::thread worker;

  // Makes clip i unless someone else is or has; true if this call made it.
  bool make(size_t i) {
    {
      std::lock_guard lock(m);
      if (slots[i].state != State::Waiting) return false;
      slots[i].state = State::Making;
    }
    AudioClip c = synth::builtins()[i].make(Audio::kSampleRate);
    c.toPcm16();
    std::lock_guard lock(m);
    slots[i].clip = std::move(c);
    slots[i].state = State::Made;
    made.notify_all();
    return true;
  }

  static std::shared_ptr<Builtins> start() {
    auto b = std::make_shared<Builtins>();
    b->worker = std::thread([raw = b.get()] {
      // Below the main thread: on two cores the window and the first frame come first.
      setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
      for (size_t i = 0; i < raw->slots.size() && !raw->stop; ++i) raw->make(i);
      // The synthesis' scratch was freed into this thread's own malloc arena, where nothing else
      // would reuse it: hand those pages back.
      malloc_trim(0);
    });
    return b;
  }

  ~Builtins() {
    stop = true;
    if (worker.joinable()) worker.join();
  }
};

Audio::~Audio() {
  builtins_.reset();  // stops the synthesis after the clip it is making
  // The device goes first so its callback can no longer touch the mixer.
  device_.reset();
}

bool Audio::silent() const { return device_->silent(); }

std::shared_ptr<Audio::Builtins>& Audio::prepared() {
  static std::shared_ptr<Builtins> clips;
  return clips;
}

void Audio::prepareBuiltinClips() {
  if (!prepared()) prepared() = Builtins::start();
}

void Audio::loadBuiltinClips() {
  // Synthesis takes a few tenths of a second: it runs beside the window and renderer set-up,
  // outside the lock so the device callback never stalls.
  if (builtins_) return;
  builtins_ = prepared() ? std::move(prepared()) : Builtins::start();
  prepared().reset();
  DeviceLock lock(*device_);
  for (const synth::Builtin& b : synth::builtins()) {
    // A placeholder keeps the clip's id; nobody can play it before settle() fills it.
    AudioClip placeholder;
    placeholder.name = b.name;
    const ClipId id = mixer_->addClip(std::move(placeholder));
    if (firstBuiltin_ == 0) firstBuiltin_ = id.value;
  }
}

void Audio::settle(size_t index) const {
  Builtins& b = *builtins_;
  if (!b.make(index)) {
    std::unique_lock lock(b.m);
    b.made.wait(lock, [&] { return b.slots[index].state != Builtins::State::Making; });
    if (b.slots[index].state == Builtins::State::Handed) return;
  }
  AudioClip clip;
  {
    std::lock_guard lock(b.m);
    if (b.slots[index].state == Builtins::State::Handed) return;
    clip = std::move(b.slots[index].clip);
    b.slots[index].state = Builtins::State::Handed;
  }
  DeviceLock lock(*device_);
  *mixer_->clip(ClipId{firstBuiltin_ + static_cast<uint32_t>(index)}) = std::move(clip);
}

void Audio::settleByName(const std::string& name) const {
  if (!builtins_) return;
  const auto& table = synth::builtins();
  for (size_t i = 0; i < table.size(); ++i)
    if (name == table[i].name) return settle(i);
}

ClipId Audio::addClip(AudioClip clip) {
  DeviceLock lock(*device_);
  return mixer_->addClip(std::move(clip));
}

ClipId Audio::findClip(const std::string& name) const {
  settleByName(name);
  DeviceLock lock(*device_);
  return mixer_->findClip(name);
}

double Audio::clipLength(ClipId clip) const {
  if (builtins_ && clip.value >= firstBuiltin_ && clip.value - firstBuiltin_ < builtins_->slots.size())
    settle(clip.value - firstBuiltin_);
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
void Audio::playing(std::vector<SourceId>& out) const {
  DeviceLock lock(*device_);
  mixer_->playing(out);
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
  if (seconds <= 0) return;
  DeviceLock lock(*device_);  // a sound card opening late takes over under this lock
  if (!device_->silent()) return;
  // Keep the fractional frame so many small steps add up to exactly the elapsed time.
  pendingFrames_ += seconds * kSampleRate;
  int frames = static_cast<int>(std::floor(pendingFrames_));
  pendingFrames_ -= frames;
  // In the same slices as a sound card would ask for, so that voices end where they would.
  while (frames > 0) {
    const int n = frames < 512 ? frames : 512;
    mixer_->advance(n);
    frames -= n;
  }
}

void Audio::mix(float* out, int frames) {
  DeviceLock lock(*device_);
  mixer_->mix(out, frames);
}

}  // namespace rm::audio
