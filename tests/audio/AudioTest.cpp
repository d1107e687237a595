/*
 * Tests the audio layer without needing a sound card, on the silent device and directly on the
 * mixer. Playback moves on only when a test calls advance or mix, so positions and levels can be
 * worked out beforehand. Clips of one constant value turn a mixed sample into a direct reading of
 * the gains applied to it. Other cases hold the silent device to the positions a mixing one would
 * reach, and check that the built-in loops join without a jump.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/Synth.h"

using namespace rm::audio;

namespace {

constexpr int kRate = Audio::kSampleRate;

// With every sample equal, neither the position in the clip nor the blending between samples
// changes the output. The length is cut down to whole frames.
AudioClip constantClip(const char* name, double seconds, float value) {
  AudioClip c;
  c.name = name;
  c.sampleRate = kRate;
  c.samples.assign(static_cast<size_t>(seconds * kRate), value);
  return c;
}

// The fixture makes a new device for each test, so clips, sources and volumes do not carry over.
class SilentAudio : public ::testing::Test {
 protected:
  std::unique_ptr<Audio> audio = Audio::create(Backend::Silent);
  // Mixes one block and returns the left channel's first sample.
  float mixedLevel() {
    // Two channels interleaved, hence twice 64 floats. Mixing also moves the voices on by 64
    // frames, so repeated calls use up the clip.
    std::vector<float> out(2 * 64);
    audio->mix(out.data(), 64);
    return out[0];
  }
};

}  // namespace

TEST_F(SilentAudio, OneShotPlaysForItsLengthScaledByPitch) {
  const ClipId clip = audio->addClip(constantClip("half", 0.5, 0.1f));
  struct Case {
    float pitch;
    double expectedLength;
  };
  for (Case c : {Case{1.0f, 0.5}, Case{2.0f, 0.25}, Case{0.5f, 1.0}}) {
    const SourceId s = audio->createSource();
    audio->setPitch(s, c.pitch);
    audio->playOneShot(s, clip, 1.0f);
    EXPECT_TRUE(audio->isPlaying(s));
    // Checked 10 ms before and 10 ms after the expected end, which is the clip's 0.5 s divided by
    // the pitch: 0.25 s at pitch 2 and 1 s at 0.5.
    audio->advance(c.expectedLength - 0.01);
    EXPECT_TRUE(audio->isPlaying(s)) << "pitch " << c.pitch << " ended early";
    audio->advance(0.02);
    EXPECT_FALSE(audio->isPlaying(s)) << "pitch " << c.pitch << " still playing after its length";
    audio->destroySource(s);
  }
}

TEST_F(SilentAudio, EveryBuiltinClipPlaysOnceForItsLength) {
  audio->loadBuiltinClips();
  const char* names[] = {"siren",  "horn",    "engine",  "tick",    "click",      "alarm",         "crash",
                         "scream", "coin",    "honk",    "thud",    "music_menu", "music_mission", "ting",
                         "rain",   "thunder", "gunshot", "missile", "explosion",  "pickup"};
  for (const char* name : names) {
    const ClipId clip = audio->findClip(name);
    // Stops the test at the first missing clip, since the steps below need a valid id.
    ASSERT_TRUE(clip) << name;
    const double len = audio->clipLength(clip);
    EXPECT_GT(len, 0.01) << name;
    const SourceId s = audio->createSource();
    audio->setClip(s, clip);
    audio->play(s);
    audio->advance(len * 0.9);
    EXPECT_TRUE(audio->isPlaying(s)) << name;
    EXPECT_NEAR(audio->time(s), len * 0.9, 1e-3) << name;
    // Together 1.1 lengths, so a clip that does not loop must have ended.
    audio->advance(len * 0.2);
    EXPECT_FALSE(audio->isPlaying(s)) << name;
  }
  EXPECT_GE(audio->clipLength(audio->findClip("music_menu")), 4.0) << "music loops last a few seconds";
}

TEST_F(SilentAudio, PauseHoldsPlaybackTime) {
  const SourceId s = audio->createSource();
  audio->setClip(s, audio->addClip(constantClip("long", 5.0, 0.1f)));
  audio->play(s);
  audio->advance(0.3);
  EXPECT_NEAR(audio->time(s), 0.3, 1e-4);

  // Pausing the source itself makes it count as not playing, unlike the listener's pause further
  // down.
  audio->pause(s);
  EXPECT_FALSE(audio->isPlaying(s));
  audio->advance(1.0);
  EXPECT_NEAR(audio->time(s), 0.3, 1e-4) << "source pause";
  audio->unpause(s);
  audio->advance(0.2);
  EXPECT_NEAR(audio->time(s), 0.5, 1e-4);

  // The listener pause freezes everything except sources that opted out (pause-menu clicks).
  const SourceId ui = audio->createSource();
  // The same clip on a second source; each source keeps its own position, so this one starts at 0
  // while the other stands at 0.5.
  audio->setClip(ui, audio->findClip("long"));
  audio->setIgnoreListenerPause(ui, true);
  audio->play(ui);
  audio->setPaused(true);
  audio->advance(1.0);
  EXPECT_NEAR(audio->time(s), 0.5, 1e-4) << "listener pause";
  EXPECT_TRUE(audio->isPlaying(s)) << "a globally paused source still counts as playing";
  EXPECT_NEAR(audio->time(ui), 1.0, 1e-4) << "ignores the listener pause";
  audio->setPaused(false);
  audio->advance(0.25);
  // The second under the listener's pause left no trace: 0.5 + 0.25.
  EXPECT_NEAR(audio->time(s), 0.75, 1e-4);

  audio->stop(s);
  EXPECT_FALSE(audio->isPlaying(s));
  // Stopping rewinds to exactly 0, where pausing keeps the place.
  EXPECT_EQ(audio->time(s), 0.0);
}

TEST_F(SilentAudio, ListenerAndSourceVolumesScaleTheMixedOutput) {
  const SourceId s = audio->createSource();
  audio->setClip(s, audio->addClip(constantClip("dc", 2.0, 0.5f)));
  // Looping keeps the steady level sounding however many blocks the cases mix.
  audio->setLoop(s, true);
  audio->play(s);
  struct Case {
    float master, source, oneShotScale, expected;
  };
  // The loop gives 0.5 * master * source, so the second row is 0.5 * 0.25 = 0.125. In the last row
  // the one-shot's 0.125 comes on top of 0.25, making 0.375.
  const Case cases[] = {
      {1.0f, 1.0f, 0.0f, 0.5f}, {0.25f, 1.0f, 0.0f, 0.125f}, {0.5f, 0.5f, 0.0f, 0.125f},
      {0.0f, 1.0f, 0.0f, 0.0f}, {1.0f, 0.5f, 0.5f, 0.375f},  // one-shot adds 0.5 * 0.5 * 0.5
  };
  for (const Case& c : cases) {
    audio->setMasterVolume(c.master);
    audio->setVolume(s, c.source);
    // The one-shot lasts 2 s and a case mixes only 64 frames, so it would sound on into later
    // rows; the row that uses it must stay last.
    if (c.oneShotScale > 0) audio->playOneShot(s, audio->findClip("dc"), c.oneShotScale);
    EXPECT_NEAR(mixedLevel(), c.expected, 1e-5) << "master " << c.master << " source " << c.source;
  }
  // A loud sum is clipped rather than wrapping around.
  audio->setMasterVolume(1.0f);
  audio->setVolume(s, 1.0f);
  // The loop and four one-shots at 0.5 each come to at least 2.5, well past full scale.
  for (int i = 0; i < 4; ++i) audio->playOneShot(s, audio->findClip("dc"), 1.0f);
  EXPECT_FLOAT_EQ(mixedLevel(), 1.0f);
}

TEST_F(SilentAudio, SixteenBitClipMixesLikeItsFloatOriginal) {
  AudioClip original = synth::siren();
  AudioClip kept = original;
  kept.toPcm16();
  // Converting empties the float samples, yet frames() must still give the same length.
  ASSERT_TRUE(kept.samples.empty());
  EXPECT_EQ(kept.frames(), original.frames());
  // Both clips carry the same name, being copies, so they are told apart by id. They are moved
  // from here and must not be read afterwards.
  const ClipId a = audio->addClip(std::move(original)), b = audio->addClip(std::move(kept));
  EXPECT_DOUBLE_EQ(audio->clipLength(a), audio->clipLength(b));
  // Resampled and panned, the two sound the same to within the 16-bit step.
  std::vector<float> outs[2];
  // Each source is destroyed before the next is made, so each buffer holds a single voice with the
  // same pitch and pan.
  for (int k = 0; k < 2; ++k) {
    const SourceId s = audio->createSource();
    audio->setPitch(s, 1.3f);
    audio->setPan(s, 0.4f);
    audio->playOneShot(s, k == 0 ? a : b, 0.9f);
    outs[k].resize(2 * 4096);
    audio->mix(outs[k].data(), 4096);
    audio->destroySource(s);
  }
  float worst = 0, loudest = 0;
  for (size_t i = 0; i < outs[0].size(); ++i) {
    worst = std::max(worst, std::fabs(outs[0][i] - outs[1][i]));
    loudest = std::max(loudest, std::fabs(outs[0][i]));
  }
  // Keeps the comparison from passing on two silent buffers.
  EXPECT_GT(loudest, 0.05f);
  // Two steps of the 16-bit scale are allowed for rounding.
  EXPECT_LT(worst, 2.0f / 32767);
}

TEST_F(SilentAudio, PanMovesAMonoSourceBetweenChannels) {
  const SourceId s = audio->createSource();
  audio->setClip(s, audio->addClip(constantClip("dc", 1.0, 0.5f)));
  audio->play(s);
  for (float pan : {-1.0f, 0.0f, 0.5f}) {
    audio->setPan(s, pan);
    float out[2 * 8];
    audio->mix(out, 8);
    // Panning lowers only the far channel: at 0.5 the left falls to 0.25 while the right stays at
    // 0.5, and at -1 the right is silent.
    EXPECT_NEAR(out[0], pan > 0 ? 0.5f * (1 - pan) : 0.5f, 1e-5) << pan;
    EXPECT_NEAR(out[1], pan < 0 ? 0.5f * (1 + pan) : 0.5f, 1e-5) << pan;
  }
}

TEST_F(SilentAudio, LoopingSourceKeepsPlayingAndWrapsItsTime) {
  audio->loadBuiltinClips();
  const ClipId siren = audio->findClip("siren");
  const double len = audio->clipLength(siren);
  const SourceId s = audio->createSource();
  audio->setClip(s, siren);
  audio->setLoop(s, true);
  audio->play(s);
  audio->advance(len * 3.25);
  EXPECT_TRUE(audio->isPlaying(s));
  // Three whole passes drop out of 3.25, leaving a quarter of the clip.
  EXPECT_NEAR(audio->time(s), len * 0.25, 1e-3);
  audio->setLoop(s, false);  // lets the current pass finish
  // Three quarters of the pass remained, so a full length more runs past its end.
  audio->advance(len);
  EXPECT_FALSE(audio->isPlaying(s));
}

TEST_F(SilentAudio, ManySmallStepsAddUpToTheElapsedTime) {
  const SourceId s = audio->createSource();
  audio->setClip(s, audio->addClip(constantClip("long", 5.0, 0.1f)));
  audio->play(s);
  for (int i = 0; i < 600; ++i) audio->advance(1.0 / 600.0);  // 1/600 s is not a whole frame count
  // Losing the part of a frame left over at each call could add up over 600 calls; an error of two
  // frames is all that is allowed, so the remainders must be carried along.
  EXPECT_NEAR(audio->time(s), 1.0, 1.0 / kRate * 2);
}

// The silent device moves the voices on without mixing; a sound card mixes. Both must leave every
// voice at the very same position and end it in the same slice, whatever the pitch, the clip's
// rate, a start in the middle of a clip, a loop or a one-shot over it.
TEST(Mixer, SilentAdvanceKeepsTheSoundCardsPositions) {
  struct Case {
    float pitch;
    int clipRate;
    bool loop;
    double startSeconds;  // < 0: played from the start
  };
  const Case cases[] = {
      {1.0f, kRate, false, -1},   {1.0f, kRate, true, -1},     {1.2f, kRate, true, -1},
      {0.37f, kRate, false, -1},  {2.0f, kRate, true, 0.0101}, {1.2f, 44100, true, -1},
      {0.5f, 22050, false, -1},   {1.0f, kRate, true, 1e-7},   {0.0f, kRate, true, -1},
      {1.7f, kRate, false, 0.01}, {1.0f, 44100, false, 0.013},
  };
  // Uneven block sizes, down to a single frame, put the block edges at many places in the clip.
  // One round is 2634 frames, longer than the 1001-frame clip at pitch 1, so loops wrap and other
  // voices end in the middle of a block.
  const int slices[] = {512, 288, 7, 1, 800, 512, 511, 3};
  for (const Case& c : cases) {
    auto setUp = [&](Mixer& m) {
      AudioClip clip;
      clip.sampleRate = c.clipRate;
      clip.samples.assign(1001, 0.1f);  // an odd length: wraps land between frames
      const ClipId id = m.addClip(std::move(clip));
      const SourceId s = m.createSource();
      m.setClip(s, id);
      m.setPitch(s, c.pitch);
      m.setLoop(s, c.loop);
      m.play(s);
      // The start is moved after play, so the case begins inside the clip; the one-shot that
      // follows is a separate voice on the same source.
      if (c.startSeconds >= 0) m.setTime(s, c.startSeconds);
      m.playOneShot(s, id, 0.5f);
      return s;
    };
    Mixer card, silent;
    // Both mixers get the same calls in the same order, so any difference must come from mix
    // against advance.
    const SourceId a = setUp(card), b = setUp(silent);
    std::vector<float> out;
    for (int round = 0; round < 12; ++round)
      for (int frames : slices) {
        out.resize(2 * static_cast<size_t>(frames));
        card.mix(out.data(), frames);
        silent.advance(frames);
        SCOPED_TRACE("pitch " + std::to_string(c.pitch) + ", clip rate " + std::to_string(c.clipRate) +
                     (c.loop ? ", looping" : "") + ", round " + std::to_string(round));
        // Compared for equality, without tolerance: a rounding difference in one slice would grow
        // over the rounds and could end a voice in another slice.
        ASSERT_EQ(card.time(a), silent.time(b));
        ASSERT_EQ(card.isPlaying(a), silent.isPlaying(b));
        ASSERT_EQ(card.activeVoices(), silent.activeVoices());
      }
  }
}

// The mixer walks only the sources that sound: one that ends, stops or goes must leave that walk
// without taking another's voice with it, and come back into it whenever it plays again.
TEST(Mixer, SourcesLeaveAndRejoinTheSoundingOnes) {
  Mixer m;
  // About 100 frames long, so one step of 60 stays inside the clip and a second one runs past its
  // end.
  const ClipId clip = m.addClip(constantClip("tone", 100.0 / kRate, 0.25f));
  const SourceId a = m.createSource(), b = m.createSource(), c = m.createSource(), quiet = m.createSource();
  for (SourceId s : {a, b, c, quiet}) m.setClip(s, clip);
  auto playing = [&] {
    std::vector<SourceId> out;
    m.playing(out);
    std::vector<uint32_t> ids;
    for (SourceId s : out) ids.push_back(s.value);
    return ids;
  };
  std::vector<float> out(2 * 60);
  m.play(c);
  m.play(a);
  m.play(b);
  // The order is that of the play calls, not of creation, and the silent source is absent.
  EXPECT_EQ(playing(), (std::vector<uint32_t>{c.value, a.value, b.value}));
  // One source is destroyed and another stopped, on either side of the one that must go on
  // sounding.
  m.destroySource(b);
  m.stop(c);
  m.mix(out.data(), 60);
  EXPECT_EQ(out[0], 0.25f);  // a alone
  EXPECT_EQ(playing(), std::vector<uint32_t>{a.value});
  m.pause(a);
  m.advance(60);
  EXPECT_TRUE(playing().empty());
  // Still the 60 frames mixed before the pause; the 60 advanced since do not count.
  EXPECT_DOUBLE_EQ(m.time(a), 60.0 / kRate);  // held while paused
  m.unpause(a);
  m.advance(60);  // runs off the end
  EXPECT_FALSE(m.isPlaying(a));
  EXPECT_EQ(m.activeVoices(), 0);
  m.playOneShot(c, clip, 2.0f);
  m.play(a);
  m.mix(out.data(), 60);
  // The one-shot gives 0.25 * 2 and the replayed source 0.25.
  EXPECT_EQ(out[0], 0.75f);  // both again, the one-shot at twice the level
  EXPECT_EQ(m.activeVoices(), 2);
  // It had run out before, so play began again from 0 and the mix moved it on by 60.
  EXPECT_DOUBLE_EQ(m.time(a), 60.0 / kRate);
  // It was given a clip but not played, and must not have been drawn in by the others.
  EXPECT_FALSE(m.isPlaying(quiet));
}

TEST(Synth, LoopingClipsCloseWithoutAClick) {
  // The jump from the last sample back to the first must be no bigger than ordinary steps.
  for (const AudioClip& c :
       {synth::siren(), synth::engineHum(), synth::alarm(), synth::menuMusic(), synth::missionMusic()}) {
    // The largest step between neighbours within the clip is the measure for the seam, so each
    // clip is judged by its own waveform.
    float maxStep = 0;
    for (size_t i = 1; i < c.samples.size(); ++i)
      maxStep = std::max(maxStep, std::fabs(c.samples[i] - c.samples[i - 1]));
    const float seam = std::fabs(c.samples.front() - c.samples.back());
    // The small slack of one percent and 1e-4 allows for float rounding.
    EXPECT_LE(seam, maxStep * 1.01f + 1e-4f) << c.name;
    float peak = 0;
    for (float v : c.samples) peak = std::max(peak, std::fabs(v));
    // A nearly silent clip would pass the seam check with ease, so the peak must also lie above
    // 0.3 and not exceed full scale.
    EXPECT_GT(peak, 0.3f) << c.name << " is too quiet";
    EXPECT_LE(peak, 1.0f) << c.name << " clips";
  }
}

TEST(AudioDevice, AutoAlwaysGivesAUsableAudio) {
  // Without a sound card (CI, servers) Auto must fall back to the silent device, not fail.
  auto audio = Audio::create(Backend::Auto);
  ASSERT_NE(audio, nullptr);
  const SourceId s = audio->createSource();
  audio->loadBuiltinClips();
  audio->playOneShot(s, audio->findClip("click"), 1.0f);
  // Asked straight after the start, so the answer holds for whichever device was chosen.
  EXPECT_TRUE(audio->isPlaying(s));
}
