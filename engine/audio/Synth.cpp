/*
 * Computes the built-in sounds from formulas. A generator gets a zeroed mono buffer from make(),
 * fills it sample by sample at t = i / rate, and ends with normalize(), which sets the final
 * level. The two music clips only write note lists and leave the rendering to song(). Noise,
 * filter and phase state are locals of one call, so a clip depends on the rate alone and the
 * generators can run in any order. builtins() pairs names with generators, and all() runs that
 * table from top to bottom.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace rm::audio::synth {

namespace {

constexpr double kTau = 6.283185307179586;

// Deterministic noise so every run sounds (and tests) the same.
struct Noise {
  // The state must not be zero: the shifts and XORs would keep it there and next() would return -1
  // forever.
  uint32_t s = 0x9E3779B9u;
  float next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    // Maps the 32-bit state to -1..1: 0x80000000 is 2147483648, which gives 1 - 1 = 0. States near
    // the top round up to 2^32 as floats, so exactly 1 can come out.
    return static_cast<float>(s) / 2147483648.0f - 1.0f;
  }
};

AudioClip make(const char* name, int rate, double seconds) {
  AudioClip c;
  c.name = name;
  c.sampleRate = rate;
  c.channels = 1;
  // Rounded, not truncated, because a product such as 0.29 * 100 lands just below 29 in doubles.
  // The zero fill matters too: honk() skips the samples of its pauses.
  c.samples.assign(static_cast<size_t>(std::lround(seconds * rate)), 0.0f);
  return c;
}

// Scales by the largest absolute sample, so a peak of 2.0 becomes 0.8 with a factor of 0.4.
// Generators can therefore sum layers well past 1, and only the layers' relative weights shape the
// sound. A peak above 1 would be clipped by toPcm16().
void normalize(AudioClip& c, float peak = 0.8f) {
  float m = 0;
  for (float s : c.samples) m = std::max(m, std::fabs(s));
  // A silent clip stays as it is; dividing by its peak would fill it with NaN.
  if (m > 1e-6f)
    for (float& s : c.samples) s *= peak / m;
}

// Attack/release ramps so clips start and end at zero (no clicks).
float envelope(double t, double len, double attack, double release) {
  if (t < attack) return static_cast<float>(t / attack);
  // With len 0.7 and release 0.08, t = 0.66 gives 0.04 / 0.08 = 0.5. The max keeps the gain from
  // going negative when t passes len.
  if (t > len - release) return static_cast<float>(std::max(0.0, (len - t) / release));
  return 1.0f;
}

float softSquare(double phase, float hardness) {
  // Dividing by tanh(hardness) brings the peaks back to exactly 1 for any positive hardness; a
  // larger value flattens the tops towards a square wave.
  return std::tanh(hardness * std::sin(phase)) / std::tanh(hardness);
}

// Note 69 is 440 Hz and 12 notes double the frequency, so 81 gives 880 and 57 gives 220.
float midiHz(int note) { return 440.0f * std::pow(2.0f, (note - 69) / 12.0f); }

}  // namespace

AudioClip siren(int rate) {
  // Hi-lo: one second on each tone with integer frequencies, so the phase closes on the loop point.
  AudioClip c = make("siren", rate, 2.0);
  // Summing the phase step by step keeps the wave continuous where the tone changes at t = 1; the
  // whole clip then runs 440 + 587 = 1027 full cycles. There is no envelope, as a fade would be
  // heard on each loop.
  double phase = 0;
  for (size_t i = 0; i < c.samples.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    const double f = t < 1.0 ? 440.0 : 587.0;
    phase += kTau * f / rate;
    c.samples[i] = softSquare(phase, 2.5f) * 0.7f + 0.3f * static_cast<float>(std::sin(phase * 2.0));
  }
  normalize(c, 0.7f);
  return c;
}

AudioClip horn(int rate) {
  AudioClip c = make("horn", rate, 0.7);
  const double len = 0.7;
  for (size_t i = 0; i < c.samples.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    float s = 0;
    // The highest partial is 466 * 8 = 3728 Hz, far below half of a 48000 Hz rate, so nothing
    // folds back as a false tone.
    for (int k = 1; k <= 8; ++k) {  // band-limited sawtooths a major third apart
      s += static_cast<float>(std::sin(kTau * 370.0 * k * t) / k);
      s += static_cast<float>(std::sin(kTau * 466.0 * k * t) / k);
    }
    c.samples[i] = s * envelope(t, len, 0.01, 0.08);
  }
  normalize(c);
  return c;
}

AudioClip engineHum(int rate) {
  // Integer frequencies over one second: the loop point is seamless. Cylinder firing at 20 Hz
  // modulates a low harmonic stack.
  AudioClip c = make("engine", rate, 1.0);
  for (size_t i = 0; i < c.samples.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    float s = 0;
    const float amps[] = {1.0f, 0.6f, 0.45f, 0.25f, 0.15f, 0.1f};
    // The partials run from 40 to 240 Hz in steps of 40. The offset of k radians keeps their peaks
    // from piling up at one instant and does not disturb the loop, since each still completes
    // whole cycles.
    for (int k = 0; k < 6; ++k) s += amps[k] * static_cast<float>(std::sin(kTau * 40.0 * (k + 1) * t + k));
    // The absolute value turns a 10 Hz sine into 20 bumps a second, moving the gain between 0.65
    // and 1.
    const float firing = 0.65f + 0.35f * static_cast<float>(std::fabs(std::sin(kTau * 10.0 * t)));
    c.samples[i] = s * firing;
  }
  normalize(c, 0.6f);
  return c;
}

AudioClip tick(int rate) {
  AudioClip c = make("tick", rate, 0.03);
  for (size_t i = 0; i < c.samples.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    c.samples[i] = static_cast<float>(std::sin(kTau * 3000.0 * t) * std::exp(-t * 250.0)) *
                   envelope(t, 0.03, 0.0005, 0.005);
  }
  normalize(c, 0.6f);
  return c;
}

AudioClip ting(int rate) {
  // A pin flicking past the prize wheel's pointer: a short knock with a bright, quickly dying ring
  // (inharmonic partials, as of a small metal tongue).
  const double len = 0.12;
  AudioClip c = make("ting", rate, len);
  Noise n;
  const double partials[] = {2350.0, 3710.0, 5230.0};
  const float amps[] = {1.0f, 0.55f, 0.3f};
  for (size_t i = 0; i < c.samples.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    float ring = 0;
    // The decay rates are 35, 50 and 65 per second, so the higher partials die first and the ring
    // darkens as it fades.
    for (int k = 0; k < 3; ++k)
      ring +=
          amps[k] * static_cast<float>(std::sin(kTau * partials[k] * t) * std::exp(-t * (35.0 + 15.0 * k)));
    // Falls to about 5% within 5 ms, leaving the noise only at the strike.
    const float knock = n.next() * static_cast<float>(std::exp(-t * 600.0));
    c.samples[i] = (ring + 0.6f * knock) * envelope(t, len, 0.0005, 0.02);
  }
  normalize(c, 0.6f);
  return c;
}

AudioClip click(int rate) {
  AudioClip c = make("click", rate, 0.05);
  Noise n;
  for (size_t i = 0; i < c.samples.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    const float body = static_cast<float>(std::sin(kTau * 1200.0 * t)) + 0.3f * n.next();
    c.samples[i] = body * static_cast<float>(std::exp(-t * 120.0)) * envelope(t, 0.05, 0.001, 0.01);
  }
  normalize(c, 0.6f);
  return c;
}

AudioClip alarm(int rate) {
  // Four beeps per 1.6 s loop; each beep is gated on whole cycles of 960 Hz.
  AudioClip c = make("alarm", rate, 1.6);
  for (size_t i = 0; i < c.samples.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    // Time within the current 0.4 s period: 0.2 s of beep, 192 cycles, then 0.2 s of silence. The
    // clip holds four whole periods, so the loop point falls in silence.
    const double inBeep = std::fmod(t, 0.4);
    const float gate = inBeep < 0.2 ? envelope(inBeep, 0.2, 0.005, 0.01) : 0.0f;
    c.samples[i] = softSquare(kTau * 960.0 * t, 3.0f) * gate;
  }
  normalize(c, 0.6f);
  return c;
}

AudioClip crash(int rate) {
  AudioClip c = make("crash", rate, 1.5);
  Noise n;
  float low = 0;
  const double partials[] = {523.0, 1187.0, 1730.0, 2650.0};
  for (size_t i = 0; i < c.samples.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    // The factor applies per sample, so the cutoff moves with the rate: roughly 600 Hz at 48000.
    // Filtering also shrinks the noise, which the gain of 3 below makes up for.
    low += 0.08f * (n.next() - low);  // one-pole low-pass: the crunch, not hiss
    float metal = 0;
    for (double p : partials) metal += static_cast<float>(std::sin(kTau * p * t) * std::exp(-t * 4.0));
    const float thump = static_cast<float>(std::sin(kTau * 55.0 * t) * std::exp(-t * 12.0));
    const float noise = low * 3.0f * static_cast<float>(std::exp(-t * 3.5));
    c.samples[i] = (noise + 0.15f * metal + 0.8f * thump) * envelope(t, 1.5, 0.002, 0.2);
  }
  normalize(c, 0.85f);
  return c;
}

AudioClip scream(int rate) {
  AudioClip c = make("scream", rate, 1.3);
  // Must match the length given to make(). The sweep raises a half sine over len to the power 0.6,
  // and beyond len that sine turns negative, which would give NaN.
  const double len = 1.3;
  Noise n;
  double phase = 0;
  for (size_t i = 0; i < c.samples.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    // Rises fast, holds, then falls; vibrato keeps it human rather than a whistle.
    const double sweep = std::pow(std::sin(kTau * 0.5 * t / len), 0.6);
    // Climbs from 480 Hz to 1100 Hz at the middle and back, with a 3.5% wobble 6.5 times a second.
    const double f = (480.0 + 620.0 * sweep) * (1.0 + 0.035 * std::sin(kTau * 6.5 * t));
    // The frequency changes all the time, so the phase is accumulated; the harmonics take
    // multiples of it and stay locked together.
    phase += kTau * f / rate;
    float s = 0;
    for (int k = 1; k <= 10; ++k) {
      // Harmonics are weighted by two fixed resonances, at 1100 and 2600 Hz, through which they
      // slide as f moves, much as in a voice. At f = 480 the second harmonic, 960 Hz, weighs about
      // 0.96 and the first only about 0.46.
      const double hz = f * k;
      const double formant = std::exp(-std::pow((hz - 1100.0) / 700.0, 2.0)) +
                             0.4 * std::exp(-std::pow((hz - 2600.0) / 500.0, 2.0));
      s += static_cast<float>(std::sin(phase * k) * formant / std::sqrt(k));
    }
    c.samples[i] = (s + 0.08f * n.next()) * envelope(t, len, 0.05, 0.25);
  }
  normalize(c, 0.75f);
  return c;
}

AudioClip coin(int rate) {
  AudioClip c = make("coin", rate, 0.35);
  for (size_t i = 0; i < c.samples.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    const double f = t < 0.08 ? midiHz(83) : midiHz(88);  // B5 then E6
    const float sq = std::sin(kTau * f * t) >= 0 ? 1.0f : -1.0f;
    // The first note holds at full level; the decay counts from the start of the second, so it
    // begins at 1 without a step.
    const float decay = t < 0.08 ? 1.0f : static_cast<float>(std::exp(-(t - 0.08) * 9.0));
    c.samples[i] = 0.5f * sq * decay * envelope(t, 0.35, 0.002, 0.02);
  }
  normalize(c, 0.5f);
  return c;
}

AudioClip honk(int rate) {
  // Two short toots of a small car's horn: brighter and thinner than the vehicles' own horn.
  AudioClip c = make("honk", rate, 0.55);
  for (size_t i = 0; i < c.samples.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    // Time within the current toot. At t = 0.25 it is -0.05, which the next line skips as the
    // pause; at t = 0.35 it is 0.05 into the second toot. The tail after 0.5 s is skipped as well.
    const double inToot = t < 0.2 ? t : t - 0.3;
    if (inToot < 0.0 || inToot > 0.2) continue;
    float s = 0;
    for (int k = 1; k <= 6; ++k) {
      s += static_cast<float>(std::sin(kTau * 494.0 * k * t) / k);
      s += 0.7f * static_cast<float>(std::sin(kTau * 622.0 * k * t) / k);
    }
    c.samples[i] = std::tanh(1.8f * s) * envelope(inToot, 0.2, 0.008, 0.03);
  }
  normalize(c, 0.75f);
  return c;
}

AudioClip thud(int rate) {
  AudioClip c = make("thud", rate, 0.4);
  Noise n;
  float low = 0;
  for (size_t i = 0; i < c.samples.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    low += 0.04f * (n.next() - low);                         // dull: the noise low-passed hard
    const double f = 90.0 - 40.0 * std::min(t / 0.15, 1.0);  // the pitch drops as the blow lands
    const float body = static_cast<float>(std::sin(kTau * f * t) * std::exp(-t * 14.0));
    c.samples[i] =
        (body + 4.0f * low * static_cast<float>(std::exp(-t * 25.0))) * envelope(t, 0.4, 0.002, 0.1);
  }
  normalize(c, 0.85f);
  return c;
}

AudioClip gunshot(int rate) {
  // A short crack: a noise burst over a falling thump, quick enough for ten shots a second.
  AudioClip c = make("gunshot", rate, 0.12);
  Noise n;
  float low = 0;
  for (size_t i = 0; i < c.samples.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    low += 0.35f * (n.next() - low);
    const float crack = low * static_cast<float>(std::exp(-t * 60.0));
    // The phase is 140t - 500t², so the momentary frequency is 140 - 1000t: it drops to 20 Hz at
    // 0.12 s. A longer clip would need a gentler slope, because the frequency reaches zero at 0.14
    // s.
    const float thump = static_cast<float>(std::sin(kTau * (140.0 - 500.0 * t) * t) * std::exp(-t * 35.0));
    c.samples[i] = (crack + 0.7f * thump) * envelope(t, 0.12, 0.0005, 0.02);
  }
  normalize(c, 0.7f);
  return c;
}

AudioClip missileLaunch(int rate) {
  // Ignition pop, then the motor's roar rising in pitch as it leaves.
  AudioClip c = make("missile", rate, 1.1);
  Noise n;
  float band = 0, low = 0;
  for (size_t i = 0; i < c.samples.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    const float white = n.next();
    // Goes from 0.04 to about 0.17 over the 1.1 s.
    const float k = static_cast<float>(0.04 + 0.12 * t);  // the low-pass opens: the roar brightens
    low += k * (white - low);
    band += 0.5f * (low - band);
    const float pop = static_cast<float>(std::sin(kTau * 90.0 * t) * std::exp(-t * 25.0));
    // band trails low, so subtracting half of it thins the deepest rumble and leaves the faster
    // movement.
    const float roar = (low - 0.5f * band) * 3.0f * static_cast<float>(std::exp(-t * 1.8));
    c.samples[i] = (roar + pop) * envelope(t, 1.1, 0.003, 0.3);
  }
  normalize(c, 0.75f);
  return c;
}

AudioClip explosion(int rate) {
  // A deep boom with a rumbling tail of filtered noise.
  AudioClip c = make("explosion", rate, 1.8);
  Noise n;
  float low = 0, lower = 0;
  for (size_t i = 0; i < c.samples.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    low += 0.06f * (n.next() - low);
    // A second low-pass fed by the first gives the deeper layer; it comes out weaker, hence the
    // larger weight of 6 in the rumble.
    lower += 0.02f * (low - lower);
    const float boom = static_cast<float>(std::sin(kTau * (60.0 - 20.0 * t) * t) * std::exp(-t * 5.0));
    const float rumble = (low * 2.0f + lower * 6.0f) * static_cast<float>(std::exp(-t * 2.2));
    c.samples[i] = (boom + rumble) * envelope(t, 1.8, 0.002, 0.4);
  }
  normalize(c, 0.9f);
  return c;
}

AudioClip pickup(int rate) {
  // Three rising notes: something was collected.
  AudioClip c = make("pickup", rate, 0.3);
  const int notes[] = {76, 81, 88};
  for (size_t i = 0; i < c.samples.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    // t / 0.07 climbs past 4 by the end, so the min keeps the index inside the three notes and
    // lets the last one ring from 0.14 s on.
    const int step = std::min(2, static_cast<int>(t / 0.07));
    const double f = midiHz(notes[step]);
    // asin(sin(x)) folds the phase into a triangle between -pi/2 and pi/2; the factor 2/pi scales
    // it to -1..1.
    const float tri = static_cast<float>(2.0 / 3.14159265 * std::asin(std::sin(kTau * f * t)));
    c.samples[i] = tri * envelope(t, 0.3, 0.002, 0.08);
  }
  normalize(c, 0.5f);
  return c;
}

namespace {

// A tiny tracker: one MIDI note (0 = rest) per step for each voice.
struct Voice {
  // Must not be empty, since song() takes the step modulo its size. A list shorter than the
  // longest voice repeats.
  std::vector<int> notes;
  int wave;  // 0 square, 1 pulse 25%, 2 triangle, 3 noise hat
  float volume;
  float gate;  // fraction of the step the note sounds
};

float oscillator(int wave, double phase, Noise& n) {
  // The phase counts cycles, not radians, so the fraction is the place within one cycle.
  const double p = phase - std::floor(phase);
  switch (wave) {
    case 0:
      return p < 0.5 ? 1.0f : -1.0f;
    case 1:
      return p < 0.25 ? 1.0f : -1.0f;
    case 2:
      // Starts at the top: p = 0 gives 1, 0.25 gives 0 and 0.5 gives -1.
      return static_cast<float>(4.0 * std::fabs(p - 0.5) - 1.0);
    default:
      // Noise ignores the phase, so a hat's note number only has to be above zero to sound.
      return n.next();
  }
}

AudioClip song(const char* name, int rate, double stepSeconds, const std::vector<Voice>& voices) {
  size_t steps = 0;
  for (const Voice& v : voices) steps = std::max(steps, v.notes.size());
  // Rounded once to whole frames so that all voices share the same step grid. At 48000 Hz a menu
  // step of 0.267857 s is 12857 frames.
  const size_t stepFrames = static_cast<size_t>(std::lround(stepSeconds * rate));
  AudioClip c = make(name, rate, 0);
  c.samples.assign(steps * stepFrames, 0.0f);
  Noise n;
  for (const Voice& v : voices) {
    for (size_t s = 0; s < steps; ++s) {
      const int note = v.notes[s % v.notes.size()];
      if (note <= 0) continue;
      const double hz = midiHz(note);
      // The gate must not exceed 1: a longer note would run into the next step, and in the last
      // step past the end of the buffer.
      const size_t on = static_cast<size_t>(stepFrames * v.gate);
      for (size_t f = 0; f < on; ++f) {
        const double t = static_cast<double>(f) / rate;
        const double len = static_cast<double>(on) / rate;
        // The release is at most half the note, so short notes keep a proper fade. A mission hat
        // at 48000 Hz sounds for 2057 frames, about 0.043 s, and so releases over 0.021 s instead
        // of 0.03. The wave 3 factor makes noise die away quickly.
        const float env = envelope(t, len, 0.003, std::min(0.03, len * 0.5)) *
                          (v.wave == 3 ? static_cast<float>(std::exp(-t * 60.0)) : 1.0f);
        c.samples[s * stepFrames + f] += v.volume * env * oscillator(v.wave, hz * t, n);
      }
    }
  }
  normalize(c, 0.6f);
  return c;
}

}  // namespace

AudioClip menuMusic(int rate) {
  // 32 eighth notes at 112 BPM: a relaxed pentatonic tune over a I-vi-IV-V bass.
  const std::vector<int> lead = {72, 0, 76, 79, 81, 0, 79, 76, 74, 0, 72, 74, 76, 0, 0, 0,
                                 77, 0, 76, 74, 72, 0, 74, 76, 79, 0, 76, 74, 72, 0, 0, 0};
  const std::vector<int> bass = {48, 0, 55, 0, 48, 0, 55, 0, 45, 0, 52, 0, 45, 0, 52, 0,
                                 41, 0, 48, 0, 41, 0, 48, 0, 43, 0, 50, 0, 43, 0, 50, 0};
  // Four steps, repeated eight times under the 32 of the other voices.
  const std::vector<int> hat = {0, 0, 90, 0};
  return song("music_menu", rate, 60.0 / 112.0 / 2.0,
              {{lead, 1, 0.30f, 0.8f}, {bass, 2, 0.55f, 0.9f}, {hat, 3, 0.12f, 0.5f}});
}

AudioClip missionMusic(int rate) {
  // 64 sixteenth notes at 140 BPM: driving minor-key arpeggios for the clock-against-you part.
  std::vector<int> lead, bass, hat;
  const int roots[] = {57, 53, 48, 55};  // Am F C G
  const int thirds[] = {3, 4, 4, 4};
  for (int bar = 0; bar < 4; ++bar) {
    const int r = roots[bar];
    // Root, third and fifth an octave up, then the root two octaves up. For the first bar that is
    // 69, 72, 76, 81.
    const int arp[] = {r + 12, r + 12 + thirds[bar], r + 19, r + 24};
    for (int i = 0; i < 16; ++i) {
      // Stepping by 3 modulo 4 walks the chord backwards: the first bar plays 69, 81, 76, 72.
      // Adding bar shifts the starting note, and the second and fourth bars rest on every fourth
      // step.
      lead.push_back(i % 4 == 3 && bar % 2 == 1 ? 0 : arp[(i * 3 + bar) % 4]);
      // Bass on even steps and hat on odd ones, so the two interlock.
      bass.push_back(i % 4 == 0 || i % 4 == 2 ? r - 12 : 0);
      hat.push_back(i % 2 == 1 ? 96 : 0);
    }
  }
  return song("music_mission", rate, 60.0 / 140.0 / 4.0,
              {{lead, 0, 0.22f, 0.6f}, {bass, 2, 0.6f, 0.8f}, {hat, 3, 0.15f, 0.4f}});
}

AudioClip rain(int rate) {
  // Filtered noise with a sprinkle of near drops; the drops are faded in and out around the loop
  // point so the loop has no seam.
  const double len = 4.0;
  AudioClip c = make("rain", rate, len);
  Noise n;
  float low = 0, high = 0;
  for (size_t i = 0; i < c.samples.size(); ++i) {
    const float w = n.next();
    low += 0.12f * (w - low);
    // Smooths what the low-pass left out, giving a hiss layer without its harshest top.
    high = 0.7f * high + 0.3f * (w - low);
    c.samples[i] = 0.55f * low + 0.35f * high;
  }
  // A separate generator with its own seed: the bed draws one number per sample, so sharing it
  // would make the drops change with the rate.
  Noise drops{0x2545F491u};
  const size_t count = static_cast<size_t>(len * 14);
  for (size_t k = 0; k < count; ++k) {
    // Scales the draw to 0..1 and multiplies by the last start that leaves room for a whole drop.
    // At 48000 Hz that is 192000 - 2400 = 189600, so at + j stays inside the clip even when the
    // draw is exactly 1.
    const size_t at = static_cast<size_t>((drops.next() * 0.5f + 0.5f) * (c.samples.size() - rate / 20));
    const double hz = 1800.0 + 1400.0 * (drops.next() * 0.5 + 0.5);
    const float level = 0.25f + 0.2f * drops.next();
    for (size_t j = 0; j < static_cast<size_t>(rate / 20); ++j) {
      const double t = static_cast<double>(j) / rate;
      c.samples[at + j] += level * static_cast<float>(std::sin(kTau * hz * t) * std::exp(-t * 90.0));
    }
  }
  normalize(c, 0.5f);
  return c;
}

AudioClip thunder(int rate) {
  // A sharp crack, then a rumble of low noise that rolls a few times as it dies away.
  const double len = 4.5;
  AudioClip c = make("thunder", rate, len);
  Noise n;
  float l1 = 0, l2 = 0, crack = 0;
  for (size_t i = 0; i < c.samples.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    const float w = n.next();
    l1 += 0.02f * (w - l1);
    // Two low-passes in a row cut the highs more steeply than one; the little that remains needs
    // the gain of 9 below.
    l2 += 0.02f * (l1 - l2);
    crack += 0.35f * (w - crack);
    // Swings between 0.2 and 1. The slower sine inside the phase makes the swells come unevenly.
    const double roll = 0.6 + 0.4 * std::sin(kTau * 1.3 * t + 2.0 * std::sin(kTau * 0.4 * t));
    const float rumble = 9.0f * l2 * static_cast<float>(roll * std::exp(-t * 0.9));
    const float snap = crack * static_cast<float>(std::exp(-t * 9.0));
    c.samples[i] = (rumble + 0.6f * snap) * envelope(t, len, 0.004, 0.8);
  }
  normalize(c, 0.9f);
  return c;
}

const std::vector<Builtin>& builtins() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. Each name equals the one its generator gives the clip; keep them equal, since
  // Mixer::findClip() compares the clip's own name.
  static const std::vector<Builtin> table = {{"siren", siren},
                                             {"horn", horn},
                                             {"engine", engineHum},
                                             {"tick", tick},
                                             {"click", click},
                                             {"alarm", alarm},
                                             {"crash", crash},
                                             {"scream", scream},
                                             {"coin", coin},
                                             {"honk", honk},
                                             {"thud", thud},
                                             {"music_menu", menuMusic},
                                             {"music_mission", missionMusic},
                                             {"ting", ting},
                                             {"gunshot", gunshot},
                                             {"missile", missileLaunch},
                                             {"explosion", explosion},
                                             {"pickup", pickup},
                                             {"rain", rain},
                                             {"thunder", thunder}};
  return table;
}

std::vector<AudioClip> all(int rate) {
  std::vector<AudioClip> clips;
  // Clips come back in table order and still as floats; toPcm16() is left to the caller.
  for (const Builtin& b : builtins()) clips.push_back(b.make(rate));
  return clips;
}

}  // namespace rm::audio::synth
