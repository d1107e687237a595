#include <SDL.h>
#include <dlfcn.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "engine/audio/Mixer.h"
#include "engine/audio/OutputDevice.h"

namespace rm::audio {

namespace {

class SdlDevice final : public OutputDevice {
 public:
  SdlDevice(SDL_AudioDeviceID id) : id_(id) {}
  ~SdlDevice() override {
    SDL_CloseAudioDevice(id_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  void lock() override { SDL_LockAudioDevice(id_); }
  void unlock() override { SDL_UnlockAudioDevice(id_); }
  bool silent() const override { return false; }

 private:
  SDL_AudioDeviceID id_;
};

void callback(void* user, Uint8* stream, int len) {
  // SDL holds the device lock while it calls us, so the mixer is consistent here.
  static_cast<Mixer*>(user)->mix(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
}

// Without a sound card libasound and libjack print a screenful of their own complaints on
// standard error while SDL tries one output after another. SDL loads the same libraries, so
// handlers set here silence them; what matters still comes back through SDL_GetError.
void dropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}
void dropJackMessage(const char*) {}

template <class Fn, class Handler>
void setHandler(const char* library, const char* setter, Handler handler) {
  void* lib = dlopen(library, RTLD_NOW | RTLD_GLOBAL);  // kept loaded for SDL
  if (lib == nullptr) return;
  if (auto set = reinterpret_cast<Fn>(dlsym(lib, setter))) set(handler);
}

void quietAudioLibraries() {
  [[maybe_unused]] static const bool done = [] {
    using AlsaHandler = void (*)(const char*, int, const char*, int, const char*, ...);
    using JackHandler = void (*)(const char*);
    setHandler<int (*)(AlsaHandler)>("libasound.so.2", "snd_lib_error_set_handler", &dropAlsaMessage);
    setHandler<void (*)(JackHandler)>("libjack.so.0", "jack_set_error_function", &dropJackMessage);
    setHandler<void (*)(JackHandler)>("libjack.so.0", "jack_set_info_function", &dropJackMessage);
    return true;
  }();
}

SDL_AudioDeviceID openDevice(int rate, SDL_AudioCallback cb, void* user, std::string& error) {
  quietAudioLibraries();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("SDL audio: ") + SDL_GetError();
    return 0;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = rate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;  // ~21 ms: low enough latency for UI clicks, safe against underruns
  want.callback = cb;
  want.userdata = user;
  // No allowed changes: SDL converts to whatever the card really wants behind our back.
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) {
    error = std::string("SDL audio device: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  return id;
}

// The sound card opened on a thread of its own: finding it (or finding there is none, which
// takes longest) does not hold up the window. Until it is open the device is silent, so game
// time plays the mixer as headless; from then on the card's callback does. Its own mutex guards
// the mixer against both.
class LateSdlDevice final : public OutputDevice {
 public:
  LateSdlDevice(Mixer& mixer, int rate) : mixer_(mixer) {
    opener_ = std::thread([this, rate] {
      open(rate);
      SDL_TLSCleanup();  // SDL keeps per-thread data (its error text) that only its own threads free
    });
  }
  void open(int rate) {
    std::string error;
    const SDL_AudioDeviceID id = openDevice(rate, &LateSdlDevice::callback, this, error);
    if (id == 0) return;
    {
      std::lock_guard lock(m_);
      id_ = id;
      open_.store(true, std::memory_order_release);
    }
    SDL_PauseAudioDevice(id, 0);
  }
  ~LateSdlDevice() override {
    opener_.join();
    if (id_ == 0) return;
    SDL_CloseAudioDevice(id_);  // returns once the callback has finished
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  void lock() override { m_.lock(); }
  void unlock() override { m_.unlock(); }
  bool silent() const override { return !open_.load(std::memory_order_acquire); }

 private:
  static void callback(void* user, Uint8* stream, int len) {
    auto* self = static_cast<LateSdlDevice*>(user);
    std::lock_guard lock(self->m_);
    self->mixer_.mix(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
  }

  Mixer& mixer_;
  std::mutex m_;
  std::atomic<bool> open_{false};
  SDL_AudioDeviceID id_ = 0;
  std::thread opener_;
};

}  // namespace

std::unique_ptr<OutputDevice> openSdlDevice(Mixer& mixer, int rate, std::string& error) {
  const SDL_AudioDeviceID id = openDevice(rate, callback, &mixer, error);
  if (id == 0) return nullptr;
  SDL_PauseAudioDevice(id, 0);
  return std::make_unique<SdlDevice>(id);
}

std::unique_ptr<OutputDevice> openSdlDeviceLater(Mixer& mixer, int rate) {
  return std::make_unique<LateSdlDevice>(mixer, rate);
}

}  // namespace rm::audio
