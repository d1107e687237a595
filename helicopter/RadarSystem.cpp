#include "helicopter/RadarSystem.h"

#include <cmath>

#include "helicopter/CameraProjection.h"
#include "helicopter/HelicopterSystemManager.h"

using namespace rm;

Ref<RadarSystem> RadarSystem::Instance;

RM_COMPONENT(RadarSystem) {
  t.field("PlayerTarget", &RadarSystem::PlayerTarget);
  t.field("PlayerCamera", &RadarSystem::PlayerCamera);
  t.field("RadarDistance", &RadarSystem::RadarDistance);
  t.field("Background", &RadarSystem::Background);
  t.field("PlayerView", &RadarSystem::PlayerView);
  t.field("RadarTarget", &RadarSystem::RadarTarget);
  t.field("RadarPoint", &RadarSystem::RadarPoint);
  t.field("Root", &RadarSystem::Root);
  t.field("RadarTypeInfo", &RadarSystem::RadarTypeInfo);
}

namespace {

// Heading in degrees about the world's up axis, from the forward axis on the ground plan: the same
// as the Euler yaw for a level body, and still the heading when the body is pitched or rolled.
float yawOf(const Transform& t) {
  const Vec3 f = t.forward();
  return std::atan2(f.x, f.z) * kRad2Deg;
}

void collectItems(Transform& t, std::vector<RadarItem*>& out) {
  for (RadarItem* item : t.gameObject().getComponents<RadarItem>()) out.push_back(item);
  for (Transform* child : t.children()) collectItems(*child, out);
}

}  // namespace

void RadarSystem::onCreate() { Instance = this; }

void RadarSystem::onStart() {
  if (!PlayerCamera) PlayerCamera = HelicopterSystemManager::Instance->GetCamera();
  // The radar comes up with the HUD, after the level's marked objects have started: those that
  // are out already are taken on now (the rest register themselves as they start).
  std::vector<RadarItem*> items;
  for (GameObject* root : scenes().activeScene().rootObjects()) collectItems(root->transform(), items);
  for (RadarItem* item : items)
    if (item->isActiveAndEnabled()) AddTarget(item);
}

void RadarSystem::AddTarget(RadarItem* item) {
  if (!item) return;
  AddTarget(&item->gameObject(), item->TargetType);
}

void RadarSystem::AddTarget(GameObject* item, RadarTargetType type) {
  if (!item) return;
  for (auto& [obj, map] : TargetList)
    if (obj == item) return;
  TargetList.emplace_back(item, CreateEnemyInfo(type));
}

TargetMap RadarSystem::CreateEnemyInfo(RadarTargetType type) {
  // The kind's icon first: with no kinds listed the object is not registered at all.
  const std::string icon = GetIconInfo(type).Icon;
  ensure(static_cast<bool>(RadarPoint), "the radar has no icon template (RadarPoint)");
  GameObject& point = scenes().instantiate(RadarPoint, {}, Quat::identity(), &*Root);
  TargetMap map;
  map.TargetPoint = &point.require<RectTransform>();
  map.TargetPoint->anchoredPosition = {0, 0};
  point.transform().setLocalPosition({0, 0, 0});
  point.transform().setLocalScale({1.5f, 1.5f, 1.5f});
  point.require<Image>().sprite = icon;
  return map;
}

const ::RadarTypeInfo& RadarSystem::GetIconInfo(RadarTargetType type) const {
  for (const ::RadarTypeInfo& info : RadarTypeInfo)
    if (info.Type == type) return info;
  return RadarTypeInfo[0];
}

void RadarSystem::RemoveTarget(GameObject* item) {
  for (auto it = TargetList.begin(); it != TargetList.end(); ++it) {
    if (!it->first) continue;
    if (it->first.get() != item) continue;
    if (it->second.TargetPoint) it->second.TargetPoint->gameObject().setActive(false);
    TargetList.erase(it);
    return;
  }
}

void RadarSystem::SetPlayer(Transform* player) {
  if (Transform* parent = transform().parent()) parent->gameObject().setActive(true);
  PlayerTarget = player;
}

void RadarSystem::DeletePlayer(Transform* player) {
  if (Transform* parent = transform().parent()) parent->gameObject().setActive(false);
  PlayerTarget = nullptr;
}

void RadarSystem::onFixedStep() {
  if (!PlayerTarget) return;
  transform().setEulerAngles({90.0f, yawOf(*PlayerTarget), 0.0f});
  Draw();
}

void RadarSystem::Draw() {
  const float playerYaw = yawOf(*PlayerTarget);
  PlayerView->setLocalRotation(Quat::angleAxis(yawOf(*PlayerCamera) - playerYaw, {0, 0, -1}));
  Camera& camera = require<Camera>();
  const Vec2 screen = services().screenSize();
  camera.viewport = {0, 0, 200.0f / screen.x, 200.0f / screen.y};
  RectTransform& background = Background->gameObject().require<RectTransform>();
  // The icon placement below counts two screen pixels to one unit of the radar's canvas; holding
  // the canvas at half the screen's resolution keeps that true on every screen.
  if (Canvas* canvas = background.canvas()) canvas->referenceResolution = screen * 0.5f;
  const float w = background.rectWidth();
  ensure(static_cast<bool>(Root), "the radar has no icon root (Root)");
  const Vec3 player = PlayerTarget->position();
  // The camera moves to each target's height in turn; its parent stays put meanwhile, so that
  // one's matrices serve every target (the same sums as setPosition and position make).
  Transform& self = transform();
  Transform* parent = self.parent();
  const Mat4 toWorld = parent ? parent->localToWorldMatrix() : Mat4{};
  const Mat4 toLocal = parent ? toWorld.inverse() : Mat4{};
  auto moveTo = [&](Vec3 world) {
    self.setLocalPosition(parent ? toLocal.multiplyPoint3x4(world) : world);
    return parent ? toWorld.multiplyPoint3x4(self.localPosition()) : self.localPosition();
  };
  const Quat turn = self.rotation();
  // With nothing tracked the camera still looks down on the helicopter.
  moveTo({player.x, player.y + RadarDistance, player.z});
  for (auto& [obj, map] : TargetList) {
    if (!obj) continue;
    const Vec3 target = obj->transform().position();
    const Vec3 eye = moveTo({player.x, target.y + RadarDistance, player.z});
    GameObject& icon = map.TargetPoint->gameObject();
    if (Vec3::distance(eye, target) < RadarDistance * 1.05f) {
      const Vec3 sp = heli::screenPoint(camera, eye, turn, screen, target);
      map.TargetPoint->anchoredPosition = {(sp.x - w) * 0.5f, (sp.y - w) * 0.5f};
      icon.setActive(true);
    } else {
      icon.setActive(false);
    }
  }
}
