// Where mixed frames go: the SDL sound card or nowhere (internal to the audio module).
#pragma once

#include <memory>
#include <string>

namespace rm::audio {

class Mixer;

class OutputDevice {
 public:
  virtual ~OutputDevice() = default;
  // Guards the mixer against the device's callback thread; held only for short calls.
  virtual void lock() {}
  virtual void unlock() {}
  virtual bool silent() const { return true; }
};

// Opens the default playback device as float32 stereo at `rate`; the callback mixes from `mixer`.
std::unique_ptr<OutputDevice> openSdlDevice(Mixer& mixer, int rate, std::string& error);
// The same device opened on a thread of its own; silent until (and unless) it opens.
std::unique_ptr<OutputDevice> openSdlDeviceLater(Mixer& mixer, int rate);

class DeviceLock {
 public:
  explicit DeviceLock(OutputDevice& d) : d_(d) { d_.lock(); }
  ~DeviceLock() { d_.unlock(); }
  DeviceLock(const DeviceLock&) = delete;
  DeviceLock& operator=(const DeviceLock&) = delete;

 private:
  OutputDevice& d_;
};

}  // namespace rm::audio
