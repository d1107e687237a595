/*
 * Binds each preset field to the text name under which the record table knows it. The names belong
 * to the stored data's side, so a renamed member can keep its old string, while a new member needs
 * a line here.
 */
#include "world/SkyboxData.h"

void SkyboxData::describe(rm::RecordTable<SkyboxData>& t) {
  t.field("cubemap", &SkyboxData::cubemap);
  t.field("skyColor", &SkyboxData::skyColor);
  t.field("equatorColor", &SkyboxData::equatorColor);
  t.field("groundColor", &SkyboxData::groundColor);
  t.field("directionalLightColor", &SkyboxData::directionalLightColor);
  t.field("directionalLightEuler", &SkyboxData::directionalLightEuler);
  t.field("enableHardShadows", &SkyboxData::enableHardShadows);
  t.field("transitionTime", &SkyboxData::transitionTime);
  t.field("enableRotation", &SkyboxData::enableRotation);
  t.field("rotationSpeed", &SkyboxData::rotationSpeed);
  t.field("enableWeather", &SkyboxData::enableWeather);
  t.field("weatherSound", &SkyboxData::weatherSound);
  t.field("weatherEffect", &SkyboxData::weatherEffect);
}
