#pragma once
// Game.Light: a scene object that lights the other objects of its scene.
// While the scene is prepared for drawing it joins the scene's lights, from
// which each drawing object hands up to 20 to the renderer; in a frozen
// scene (an editor's) it also queues a record of its own, drawn after every
// render group. Its range is the length of its world scale, which its
// MatrixWorld leaves out. A light that casts shadows keeps the shadow map
// (texture, frame buffer, matrix) that the scene's draw preparation makes
// and fills; none of that is stored.
#include "model/image/Image.h"
#include "plugins/game/enum/GameEnums.h"
#include "plugins/game/handles/LinkedArrays.h"
#include "plugins/game/object/Object.h"
#include "plugins/opengl/surface/Surface.h"
#include "plugins/root/value/Matrix.h"

namespace Game {

// clang-format off
#define GAME_LIGHT_MEMBERS(X, C)                                                                               \
  X(C, FIELD, Style, Enum_LightStyle, Enum_LightStyle::E_Point, kept, field)                                   \
  X(C, FIELD, Shadowing, Enum_ShadowingMode, Enum_ShadowingMode::E_Disabled, kept, field)                      \
  X(C, FIELD, ShadowResolution, int32_t, 4096, kept, field)                                                    \
  X(C, FIELD, Color, Root::ColorHDR, (1.f, 1.f, 1.f, 1.f), kept, field)                                        \
  X(C, FIELD, Attenuation, float, 1.f, kept, field)                                                            \
  X(C, FIELD, SpotOuterAngle, float, 1.178097f, kept, field)                                                   \
  X(C, FIELD, SpotInnerAngle, float, 0.589049f, kept, field)                                                   \
  X(C, FIELD, ShadowSurface, TAV::StrongPtr<OpenGL::Surface>, , state, field)                                  \
  X(C, FIELD, ShadowTextures, TAV::Array<TAV::StrongPtr<Root::Image>>, , state, fieldset)                      \
  X(C, ARRAY, ShadowTextures, TAV::StrongPtr<Root::Image>, member,                                             \
    (TAV::AdmittedLink<&Light::Admit_ShadowTextures, &Root::Image::m_ParentInstance>{}))                       \
  X(C, FIELD, MatrixShadows, TAV::Array<Root::Matrix4x4>, , state, field)                                      \
  X(C, ARRAY, MatrixShadows, Root::Matrix4x4, member, TAV::kUnlinked)                                          \
  X(C, BIND, _New, TAV::Constructor<&Light::Func__New>)                                                        \
  X(C, BIND, _Clone, TAV::Clone<Light>)
// clang-format on

// Physics off (TurnPhysicsOff, camera/Camera.h): a light is never a body.
class Light : public TAV::ApiObject<Light, Object> {
 public:
  TAV_MEMBER_ENUM(LightStyle, GAME_LIGHT_STYLE_NAMES);
  TAV_MEMBER_ENUM(ShadowingMode, GAME_SHADOWING_MODE_NAMES);

  Light();
  TAV_DECLARE_MEMBERS(GAME_LIGHT_MEMBERS)
  GAME_LINKED_ARRAY_MEMBERS(Light, ShadowTextures, TAV::StrongPtr<Root::Image>)
  TAV_OBJECT_SCHEME(Light, Object, GAME_LIGHT_MEMBERS)
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }
  bool operator!=(const Light& other) const { return !(*this == other); }

  // Joins the scene's lights (in a frozen scene also its render records,
  // after every group), then the children's turn.
  void Func_DrawProcess(const TAV::StrongPtr<Scene>& scene) override;
  // What the renderer receives as the light's range: |ScaleWorld|.
  float Range() const;
};

}  // namespace Game
