/*
 * Places an object's body in the world: PlacementOf combines the parent's nest matrix with the
 * object's own values and passes the world orientation through ConstrainOrientation.
 */
#include "plugins/physicsjolt/Conversions.h"

#include <cmath>

#include "plugins/game/object/Object.h"

namespace PhysicsJolt {

Root::Vector4 ConstrainOrientation(const Root::Vector4& orientation, int32_t axes) {
  // Bits above the low three are ignored; a whole orientation skips the rounding of a trip through
  // Euler angles.
  if ((axes & 7) == 7) return orientation;
  Root::Vector3 angles = orientation.Get_AnglesXYZ();
  if (!(axes & 1)) angles.m_X = 0.f;
  if (!(axes & 2)) angles.m_Y = 0.f;
  if (!(axes & 4)) angles.m_Z = 0.f;
  return Root::Vector4::Func_CreateAnglesXYZ(angles);
}

BodyPlacement PlacementOf(Game::Object& object, Game::Object& parent) {
  BodyPlacement placement;
  placement.nest = parent.Get_MatrixNest();
  const Root::Matrix4x4& m = placement.nest;
  placement.position = m.Func_TransformPosition(object.Get_RawPosition());
  const Root::Vector3 scale = object.Get_RawScale();
  // A mirrored scale of -2 under a diagonal entry of 3 gives 6, not -6.
  placement.scale = Root::Vector3(std::fabs(scale.m_X * m.m_M11), std::fabs(scale.m_Y * m.m_M22),
                                  std::fabs(scale.m_Z * m.m_M33));
  // The angles cleared are the world's, not those relative to the parent.
  placement.rotation =
      ConstrainOrientation(object.Get_RawOrientationWorld(), static_cast<int32_t>(object.m_PhysicsOrientation));
  return placement;
}

}  // namespace PhysicsJolt
