// Connects audio source components to the mixer and serves as the game's listener.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "platform/Audio.h"

namespace rm::engine {

class AudioSystem final : public System, public AudioListener {
 public:
  AudioSystem(Engine& engine, audio::Backend backend);
  ~AudioSystem() override;

  // ---- System ----
  void frame(float dt) override;
  void activationChanged(Component& c, bool active) override;
  void componentRemoved(Component& c) override;

  // ---- AudioListener ----
  void setVolume(float volume) override { audio_->setMasterVolume(volume); }
  float volume() const override { return audio_->masterVolume(); }
  void setPaused(bool paused) override { audio_->setPaused(paused); }
  bool paused() const override { return audio_->paused(); }

  audio::Audio& backend() { return *audio_; }

  struct Voice {
    AudioSystem* system = nullptr;
    Ref<AudioSource> source;
    audio::SourceId id{};
    std::string clip;
    void sync();
  };

 private:
  Engine& engine_;
  std::unique_ptr<audio::Audio> audio_;
  std::unordered_map<uint32_t, std::unique_ptr<Voice>> voices_;  // by mixer source
  std::vector<audio::SourceId> playing_;                         // this frame's, kept for its room
};

}  // namespace rm::engine
