// Sampled sound: float or 16-bit samples, interleaved when there is more than one channel.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace rm::audio {

struct AudioClip {
  std::string name;
  int sampleRate = 48000;
  int channels = 1;  // 1 or 2
  std::vector<float> samples;
  // The same sound in 16 bits, how the built-in clips are kept once made: half the memory, and a
  // step of 1/32768 lies far below anything heard over the game. The mixer plays either.
  std::vector<int16_t> pcm16;

  int frames() const {
    const size_t n = samples.empty() ? pcm16.size() : samples.size();
    return channels > 0 ? static_cast<int>(n) / channels : 0;
  }
  // Moves the float samples into pcm16 (rounded, clipped to -1..1) and frees them.
  void toPcm16() {
    pcm16.resize(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
      pcm16[i] = static_cast<int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
    std::vector<float>().swap(samples);
  }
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
