// The helicopter's radar: a camera looking straight down that follows the helicopter into a
// 200 x 200 pixel corner of the screen, with an icon over every tracked object it sees.
#pragma once

#include <utility>
#include <vector>

#include "helicopter/RadarItem.h"
#include "helicopter/RadarTypeInfo.h"
#include "helicopter/TargetMap.h"
#include "platform/Game.h"

class RadarSystem : public rm::Behaviour {
 public:
  static rm::Ref<RadarSystem> Instance;

  rm::Ref<rm::Transform> PlayerTarget;
  rm::Ref<rm::Transform> PlayerCamera;
  float RadarDistance = 100.0f;
  rm::Ref<rm::Image> Background;
  rm::Ref<rm::Transform> PlayerView;
  rm::Ref<rm::RectTransform> RadarTarget;
  rm::TemplateRef RadarPoint;  // the icon
  rm::Ref<rm::Transform> Root;
  rm::Array<::RadarTypeInfo> RadarTypeInfo;
  // Tracked objects in the order they registered.
  std::vector<std::pair<rm::Ref<rm::GameObject>, TargetMap>> TargetList;

  void onCreate() override;
  void onStart() override;
  void onFixedStep() override;

  void AddTarget(RadarItem* item);
  void AddTarget(rm::GameObject* item, RadarTargetType type);
  void RemoveTarget(rm::GameObject* item);
  TargetMap CreateEnemyInfo(RadarTargetType type);
  const ::RadarTypeInfo& GetIconInfo(RadarTargetType type) const;
  void SetPlayer(rm::Transform* player);
  void DeletePlayer(rm::Transform* player);

 private:
  void Draw();
};
