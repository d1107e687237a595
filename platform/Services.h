// The services every component reaches through its object: time, input, saved store, log,
// random numbers, device, scenes and sequences.
#pragma once

#include <functional>

#include "platform/Ads.h"
#include "platform/Audio.h"
#include "platform/Device.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Objects.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "platform/RemoteConfig.h"
#include "platform/Rendering.h"
#include "platform/Scenes.h"
#include "platform/Sequences.h"
#include "platform/Store.h"
#include "platform/Time.h"
#include "platform/Vehicles.h"

namespace rm {

class Services {
 public:
  virtual ~Services() = default;
  virtual Time& time() = 0;
  virtual Input& input() = 0;
  virtual Store& store() = 0;
  virtual Log& log() = 0;
  virtual Random& random() = 0;
  virtual Device& device() = 0;
  virtual Scenes& scenes() = 0;
  virtual SequenceScheduler& sequences() = 0;
  // Ray casts and world settings; throws EngineError in a run without physics.
  virtual Physics& physics() = 0;
  // The player-vehicle registry and control scheme; throws EngineError in a run without vehicles.
  virtual Vehicles& vehicles() = 0;
  // Master volume and global pause of the sound; throws EngineError in a run without audio.
  virtual AudioListener& audio() = 0;
  // The ad network and its consent form; throws EngineError in a run without one.
  virtual AdNetwork& ads() = 0;
  // Remote configuration; throws EngineError in a run without it.
  virtual RemoteConfig& remoteConfig() = 0;
  virtual RenderSettings& renderSettings() = 0;
  // Render textures and cameras drawn on demand (headless: kept as data).
  virtual RenderTargets& renderTargets() = 0;
  // A material of assets/materials.json by name; null when there is none.
  virtual Material* material(const std::string& name) = 0;
  // Runs `fn` at the error boundary: anything it throws is logged as one error line naming the
  // scene, the object path, the component and `callback`, and the caller goes on.
  virtual void guarded(const Component* where, const char* callback, const std::function<void()>& fn) = 0;
  // Size of the screen (window or headless frame) in pixels.
  virtual Vec2 screenSize() const = 0;

 private:
  // Called by objects and components when their state changes (and by the engine itself).
  friend class GameObject;
  friend class Component;
  friend class Transform;
  friend class engine::Access;
  virtual void activeChanged(GameObject& object) = 0;
  virtual void enabledChanged(Component& component) = 0;
  virtual void componentAttached(Component& component) = 0;
  virtual void tagChanged(GameObject& object, const std::string& oldTag) = 0;
};

inline Time& Component::time() const { return services().time(); }
inline Input& Component::input() const { return services().input(); }
inline Store& Component::store() const { return services().store(); }
inline Log& Component::log() const { return services().log(); }
inline Random& Component::random() const { return services().random(); }
inline Device& Component::device() const { return services().device(); }
inline Scenes& Component::scenes() const { return services().scenes(); }

}  // namespace rm
