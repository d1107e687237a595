// Sampled sound: float samples, interleaved when there is more than one channel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rm::audio {

struct AudioClip {
  std::string name;
  int sampleRate = 48000;
  int channels = 1;  // 1 or 2
  std::vector<float> samples;

  int frames() const { return channels > 0 ? static_cast<int>(samples.size()) / channels : 0; }
  double length() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0; }
};

struct ClipId {
  uint32_t value = 0;
  constexpr explicit operator bool() const { return value != 0; }
  constexpr bool operator==(const ClipId&) const = default;
};

struct SourceId {
  uint32_t value = 0;
  constexpr explicit operator bool() const { return value != 0; }
  constexpr bool operator==(const SourceId&) const = default;
};

}  // namespace rm::audio
