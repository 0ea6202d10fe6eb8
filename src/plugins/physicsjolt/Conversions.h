#pragma once
// Values between the runtime and Bullet, and the placement of an object's
// body in the world: the parent's nest matrix applied to the object's own
// position, scale and orientation.
#include <btBulletDynamicsCommon.h>

#include "model/value/Vector.h"
#include "plugins/root/value/Matrix.h"

namespace Game {
class Object;
}

namespace PhysicsJolt {

inline btVector3 ToBullet(const Root::Vector3& v) { return btVector3(v.m_X, v.m_Y, v.m_Z); }
inline btQuaternion ToBullet(const Root::Vector4& q) { return btQuaternion(q.m_X, q.m_Y, q.m_Z, q.m_W); }
inline Root::Vector3 FromBullet(const btVector3& v) { return Root::Vector3(v.x(), v.y(), v.z()); }
inline Root::Vector4 FromBullet(const btQuaternion& q) { return Root::Vector4(q.x(), q.y(), q.z(), q.w()); }

// The orientation with the Euler angles of every axis whose bit (1 = X,
// 2 = Y, 4 = Z) is clear set to 0; all three bits keep it whole.
Root::Vector4 ConstrainOrientation(const Root::Vector4& orientation, int32_t axes);

// Where a body of the object stands: its parent's nest matrix M applied to
// its position, its world orientation constrained by PhysicsOrientation,
// and its scale times M's diagonal, each component made positive.
struct BodyPlacement {
  Root::Matrix4x4 nest;
  Root::Vector3 position;
  Root::Vector4 rotation;
  Root::Vector3 scale;
};
// The object must have a live parent.
BodyPlacement PlacementOf(Game::Object& object, Game::Object& parent);

}  // namespace PhysicsJolt
