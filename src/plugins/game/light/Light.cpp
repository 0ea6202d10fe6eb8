/*
 * Enters a light into its scene's lists during the draw pass, and works out its range from its
 * world scale.
 */
#include "plugins/game/light/Light.h"

#include <cmath>
#include <limits>

#include "base/SerialMembers.h"
#include "model/ArrayAccessors.h"
#include "model/script/Script.h"
#include "plugins/game/camera/Camera.h"
#include "plugins/game/scene/Scene.h"
#include "plugins/opengl/surface/Surface.h"

namespace Game {

TAV_MEMBER_ENUM_NAMES(Light, LightStyle, GAME_LIGHT_STYLE_NAMES);
TAV_MEMBER_ENUM_NAMES(Light, ShadowingMode, GAME_SHADOWING_MODE_NAMES);
TAV_DEFINE_MEMBERS(Light, GAME_LIGHT_MEMBERS)
GAME_DEFINE_LINKED_SETTER(Light, ShadowTextures, &Root::Image::m_ParentInstance)
TAV_DEFINE_OBJECT_SCHEME(Light, Object, GAME_LIGHT_MEMBERS)

Light::Light() { TurnPhysicsOff(*this); }

float Light::Range() const {
  const Root::Vector3 scale = Get_ScaleWorld();
  // Squaring drops the signs, so a mirrored scale gives the same range: (2, -3, 6) gives sqrt(4 +
  // 9 + 36) = 7. A scale of 1 on each axis gives about 1.73, not 1.
  return std::sqrt(scale.m_X * scale.m_X + scale.m_Y * scale.m_Y + scale.m_Z * scale.m_Z);
}

void Light::Func_DrawProcess(const TAV::StrongPtr<Scene>& scene) {
  if (scene) {
    scene->mLights.push_back(TAV::StaticCast<Light>(GetThis()));
    if (scene->m_Frozen) {
      RenderRecord record = RenderRecord::Make(*this, *scene);
      // After every render group.
      record.mOrderIndex = std::numeric_limits<int32_t>::max();
      scene->mRenderRecords.push_back(record);
    }
  }
  // Runs even when the scene is empty, and after the light's own entry, so a parent light precedes
  // its child lights in the list.
  Object::Func_DrawProcess(scene);
}

}  // namespace Game
