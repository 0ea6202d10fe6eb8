#pragma once
// Game.Camera: a scene object that says how a scene is looked at: what is
// cleared before the scene draws, the projection with its depth range, how
// far the eye stands behind the target, and two options for VR headsets. A
// camera draws nothing itself. Game space is Z-up: a camera looks along its
// local +X axis with its local +Z axis up; its Position (plus TargetOffset)
// is the target, its Orientation turns the view, and its Scale divides the
// orthogonal view size (a scale of 2 zooms in). The four Vector members are
// written by every application and not stored.
#include "plugins/game/enum/GameEnums.h"
#include "plugins/game/object/Object.h"
#include "plugins/gui/enum/GUIEnums.h"
#include "model/value/Color.h"

namespace OpenGL {
class Renderer;
}

namespace Game {

// The float three steps below the float nearest to pi/2: the default
// vertical field of view, kept exact (no fast-math folding).
inline constexpr float kCameraFieldOfView = 1.570796012878418f;

// clang-format off
#define GAME_CAMERA_MEMBERS(X, C)                                                                              \
  X(C, FIELD, Clearing, GUI::Enum_CanvasClearing, GUI::Enum_CanvasClearing::E_None, kept, field)               \
  X(C, FIELD, BackgroundColor, Root::ColorHDR, (0.f, 0.f, 0.f, 0.f), kept, field)                              \
  X(C, FIELD, Projection, Enum_CameraProjection, Enum_CameraProjection::E_Orthogonal, kept, field)            \
  X(C, FIELD, FieldOfView, float, kCameraFieldOfView, kept, field)                                             \
  X(C, FIELD, RangeNear, float, 32.f, kept, field)                                                             \
  X(C, FIELD, RangeFar, float, 8192.f, kept, field)                                                            \
  X(C, FIELD, TargetOffset, Root::Vector3, , kept, field)                                                      \
  X(C, FIELD, Distance, float, 600.f, kept, field)                                                             \
  X(C, FIELD, VRForcePerspective, bool, false, kept, field)                                                    \
  X(C, FIELD, VRClampOrientation, bool, true, kept, field)                                                     \
  X(C, FIELD, VectorSource, Root::Vector3, , state, field)                                                     \
  X(C, FIELD, VectorDestination, Root::Vector3, , state, field)                                                \
  X(C, FIELD, VectorForward, Root::Vector3, , state, field)                                                    \
  X(C, FIELD, VectorUp, Root::Vector3, , state, field)                                                         \
  X(C, BIND, _New, TAV::Constructor<&Camera::Func__New>)                                                       \
  X(C, BIND, _Clone, TAV::Clone<Camera>)
// clang-format on

// The physics settings of an object that is never a body (a camera, a
// scene): Disabled, every physics value 0, no axes, not solid, swept or
// sleeping. Set on the members, so no physics world is told.
void TurnPhysicsOff(Object& object);

class Camera : public TAV::ApiObject<Camera, Object> {
 public:
  Camera() { TurnPhysicsOff(*this); }
  TAV_DECLARE_MEMBERS(GAME_CAMERA_MEMBERS)
  TAV_OBJECT_SCHEME(Camera, Object, GAME_CAMERA_MEMBERS)
  bool operator!=(const Camera& other) const { return !(*this == other); }
  // Copies another camera whole (its object part too); an empty object or
  // one that is no camera changes nothing.
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override;
};

// What a view hands to the camera it applies: where it looks when it is
// focused freely, and the offset of the eye in the camera's frame.
struct CameraViewValues {
  bool focusedFree = false;
  Root::Vector3 focusedPosition;
  Root::Vector3 cameraSourceOffset;
};

// Where the camera stands: its position (taken from its physics body first)
// and its orientation quaternion, as the object's getters answer them.
struct CameraPlacement {
  Root::Vector3 position;
  Root::Vector4 orientation{0.f, 0.f, 0.f, 1.f};
};

// Applies the camera to the renderer for one draw slot, whose viewport and
// depth range (RangeNear, RangeFar) the view has set: clears by Clearing
// (not in the HitTest phase; ColorDepth through the render context), sets
// the projection and the view matrix, and writes eye, target, forward and
// up into the camera and into the slot's source camera when there is one.
void ApplyCamera(Camera& camera, const CameraPlacement& placement, OpenGL::Renderer& renderer,
                 const TAV::StrongPtr<OpenGL::RenderContext>& context, const CameraViewValues& view,
                 Camera* source = nullptr);
// The same, standing where the camera's getters say (its physics body's
// values first).
void ApplyCamera(Camera& camera, OpenGL::Renderer& renderer, const TAV::StrongPtr<OpenGL::RenderContext>& context,
                 const CameraViewValues& view, Camera* source = nullptr);

}  // namespace Game
