/*
 * Turns a camera's settings into the renderer's projection and view matrices for one draw slot.
 * The work runs in order: clear the slot, choose the point looked at, set the projection, place
 * the eye, then store the resulting vectors on the camera. Viewport, depth range and headset state
 * are read from the renderer, so they must be set before ApplyCamera runs. The short overload only
 * gathers the placement and passes it on.
 */
#include "plugins/game/camera/Camera.h"

#include <cmath>

#include "base/SerialMembers.h"
#include "model/ArrayAccessors.h"
#include "model/script/Script.h"
#include "plugins/opengl/gl/Functions.h"
#include "plugins/opengl/renderer/RenderContext.h"
#include "plugins/opengl/renderer/Renderer.h"
#include "plugins/root/value/Matrix.h"

namespace Game {

TAV_DEFINE_MEMBERS(Camera, GAME_CAMERA_MEMBERS)
TAV_DEFINE_OBJECT_SCHEME(Camera, Object, GAME_CAMERA_MEMBERS)

void TurnPhysicsOff(Object& object) {
  // The members are written directly, not through setters.
  object.m_PhysicsType = Enum_PhysicsType::E_Disabled;
  // A physics float added to Object has to join this list, or cameras would keep its default.
  for (float* value : {&object.m_PhysicsDensity, &object.m_PhysicsFriction, &object.m_PhysicsRestitution,
                       &object.m_PhysicsVelocityDamping, &object.m_PhysicsRotationDamping,
                       &object.m_PhysicsInertiaMultiplier, &object.m_PhysicsMaximumVelocity,
                       &object.m_PhysicsMaximumRotation, &object.m_PhysicsGravityFactor})
    *value = 0.f;
  // A value-initialised Enum_Axes is zero, which means no axis.
  object.m_PhysicsRotate = object.m_PhysicsTranslate = object.m_PhysicsOrientation = Root::Enum_Axes{};
  object.m_PhysicsSolid = object.m_PhysicsSweep = object.m_PhysicsSleep = false;
}

// The cast yields null for an empty pointer or another class, so the assignment is skipped.
void Camera::Overwrite(TAV::StrongPtr<TAV::Abstract> other) {
  if (const TAV::StrongPtr<Camera> camera = TAV::DynamicCast<Camera>(other)) *this = *camera;
}

namespace {

using OpenGL::Renderer;
using Projection = Enum_CameraProjection;
using Clearing = GUI::Enum_CanvasClearing;

// The float nearest to pi/2: a field of view of that size keeps a headset's
// own angles.
constexpr float kHeadsetFieldOfView = 1.5707963705062866f;

void Clear(const Camera& camera, const TAV::StrongPtr<OpenGL::RenderContext>& context) {
  // The scissor test confines glClear to the current scissor rectangle; without it the clear would
  // reach the whole target and wipe other slots.
  OpenGL::Func_Enable(OpenGL::Enum_Cap::E_SCISSOR_TEST);
  const Root::Color bytes(camera.m_BackgroundColor);
  switch (camera.m_Clearing) {
    case Clearing::E_ColorDepth:
      // Without a render context this mode clears nothing.
      if (context) context->Func_Clear(bytes);
      break;
    case Clearing::E_Color:
      // OpenGL takes components from 0 to 1, so a byte of 51 becomes 0.2.
      OpenGL::Func_ClearColor(bytes.m_Red / 255.f, bytes.m_Green / 255.f, bytes.m_Blue / 255.f, bytes.m_Alpha / 255.f);
      OpenGL::Func_Clear(OpenGL::Enum_ClearFlags::E_COLOR_BUFFER_BIT);
      break;
    case Clearing::E_Depth:
      OpenGL::Func_ClearDepth(1.f);
      OpenGL::Func_ClearStencil(0);
      OpenGL::Func_Clear(OpenGL::Enum_ClearFlags::E_DEPTH_BUFFER_BIT);
      break;
    default:
      break;
  }
  // The test ends up off whatever its state was before.
  OpenGL::Func_Disable(OpenGL::Enum_Cap::E_SCISSOR_TEST);
}

// The headset's eye angles (a rectangle of left, top, right and bottom
// angles) as an off-centre frustum, scaled by the camera's field of view.
Root::Matrix4x4 HeadsetProjection(const Camera& camera, const Renderer& renderer, float nearZ, float farZ) {
  // The scale works on the angles, not on their tangents: a field of view of pi/4 gives 0.5 and
  // halves each eye angle.
  const float s = camera.m_FieldOfView / kHeadsetFieldOfView;
  const Root::Rect& fov = renderer.m_CurrentVREyeFOV;
  // The tangent is the edge's offset at distance 1, so an angle of pi/4 radians at scale 1 gives
  // 1.
  const auto side = [s](float angle) { return static_cast<float>(std::tan(static_cast<double>(angle * s))); };
  const float left = side(fov.Get_Left()), top = side(fov.Get_Top()), right = side(fov.Get_Right()),
              bottom = side(fov.Get_Bottom());
  // The box starts at depth 1 because its edges are measured there; the real near plane goes in
  // separately as nearZ.
  const Root::Box frustum(left, top, 1.f, right - left, bottom - top, farZ - 1.f);
  return Root::Matrix4x4::Func_CreatePerspectiveOffCenter(frustum, nearZ, farZ);
}

}  // namespace

void ApplyCamera(Camera& camera, const CameraPlacement& placement, Renderer& renderer,
                 const TAV::StrongPtr<OpenGL::RenderContext>& context, const CameraViewValues& view,
                 Camera* source) {
  // Hit testing leaves the target's contents as they are.
  if (renderer.m_CurrentPhase != Renderer::Enum_RenderPhase::E_HitTest) Clear(camera, context);

  // A free focus replaces the placement's position and TargetOffset together.
  const Root::Vector3 target = view.focusedFree ? view.focusedPosition
                                                : Root::Vector3::Func_Add(placement.position, camera.m_TargetOffset);
  const bool headset = renderer.m_CurrentVREnabled;
  const float nearZ = renderer.m_ViewportMinZ, farZ = renderer.m_ViewportMaxZ;
  const Root::Rect& viewport = renderer.Get_Viewport();
  // VRForcePerspective counts only while a headset is active; on a plain screen an orthogonal
  // camera stays orthogonal.
  const bool perspective =
      camera.m_Projection == Projection::E_Perspective || (headset && camera.m_VRForcePerspective);
  if (perspective) {
    renderer.Set_MatrixProjection(
        headset ? HeadsetProjection(camera, renderer, nearZ, farZ)
                : Root::Matrix4x4::Func_CreatePerspectiveFov(camera.m_FieldOfView, viewport.m_Width / viewport.m_Height,
                                                             nearZ, farZ));
  } else if (camera.m_Projection == Projection::E_Orthogonal) {
    // A viewport 1920 wide at scale 2 shows 960 units, so neither scale component may be 0.
    const Root::Vector3& scale = camera.Get_Scale();
    renderer.Set_MatrixProjection(Root::Matrix4x4::Func_CreateOrtho(viewport.m_Width / scale.m_X,
                                                                    viewport.m_Height / scale.m_Y, nearZ, farZ));
  }

  Root::Vector4 orientation = placement.orientation;
  // Only the turn about the vertical Z axis is kept, so the horizon stays level and pitch and roll
  // come from the head alone.
  if (headset && perspective && camera.m_VRClampOrientation) {
    const Root::Vector3 angles = orientation.Get_AnglesXYZ();
    orientation = Root::Vector4::Func_CreateAnglesXYZ(Root::Vector3(0.f, 0.f, angles.m_Z));
  }
  const Root::Matrix4x4 rotation = Root::Matrix4x4::Func_CreateRotationQuaternion(orientation);
  // The eye stands Distance behind the target along the camera's local X axis. With no rotation,
  // target (0, 0, 0) and Distance 600 it is at (-600, 0, 0). The source offset then moves the eye
  // but not the target, so outside a headset the view swings to keep the target centred.
  Root::Vector3 eye = Root::Vector3::Func_Add(
      Root::Vector3::Func_Subtract(target, rotation.Func_TransformPosition(Root::Vector3(camera.m_Distance, 0.f, 0.f))),
      rotation.Func_TransformPosition(view.cameraSourceOffset));
  Root::Vector3 lookAt = target;
  Root::Vector3 up(0.f, 0.f, 1.f);
  if (headset && perspective) {
    // The head's turn joins the camera's own rotation, and both steer the view direction and up.
    const Root::Matrix4x4 combined = Root::Matrix4x4::Func_Multiply(
        Root::Matrix4x4::Func_CreateRotationQuaternion(renderer.m_CurrentVREyeOrientation), rotation);
    // The point looked at is rebuilt in front of the eye, since the head and not the target
    // decides the direction.
    lookAt = Root::Vector3::Func_Add(eye, combined.Func_TransformPosition(Root::Vector3(camera.m_Distance, 0.f, 0.f)));
    const Root::Vector3 eyeShift = rotation.Func_TransformPosition(renderer.m_CurrentVREyePosition);
    // Eye and look-at point move by the same shift, so the head's position changes the viewpoint
    // but not the direction.
    eye = Root::Vector3::Func_Add(eye, eyeShift);
    lookAt = Root::Vector3::Func_Add(lookAt, eyeShift);
    up = combined.Func_TransformDirection(up);
  } else {
    up = rotation.Func_TransformDirection(up);
  }
  up = up.Get_Normalized();
  renderer.Set_MatrixView(Root::Matrix4x4::Func_CreateLookAt(eye, lookAt, up));

  const Root::Vector3 forward = Root::Vector3::Func_Subtract(lookAt, eye).Get_Normalized();
  // The source camera receives the same vectors as the applied one; a null source is skipped.
  for (Camera* written : {&camera, source}) {
    if (!written) continue;
    written->m_VectorSource = eye;
    written->m_VectorDestination = lookAt;
    written->m_VectorForward = forward;
    written->m_VectorUp = up;
  }
}

void ApplyCamera(Camera& camera, Renderer& renderer, const TAV::StrongPtr<OpenGL::RenderContext>& context,
                 const CameraViewValues& view, Camera* source) {
  // The getters are read once here, and the whole pass uses these values.
  const CameraPlacement placement{camera.Get_Position(), camera.Get_Orientation()};
  ApplyCamera(camera, placement, renderer, context, view, source);
}

}  // namespace Game
