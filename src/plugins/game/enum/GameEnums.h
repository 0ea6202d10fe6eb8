#pragma once
// The Game plug-in's own enumerations, each one name list in value order (a
// flags set's i-th name is bit 1 << i), stored by name. The plug-in-level
// ones are declared here; the lists of the enumerations that belong to a
// class (the light's and the hologram parameters') are here too and the
// class expands them with TAV_MEMBER_ENUM / TAV_MEMBER_FLAGS. The input's
// actions are in input/, the render groups' sorting in config/.
#include "base/Enum.h"

namespace Game {

// clang-format off
#define GAME_CAMERA_PROJECTION_NAMES(X, T) X(T, Orthogonal) X(T, Perspective)
#define GAME_PHYSICS_TYPE_NAMES(X, T) X(T, Disabled) X(T, Static) X(T, Controlled) X(T, Dynamic)
// One bit per object property whose change waits for the physics body: the
// transform and velocity, the type, then the fifteen physics settings.
#define GAME_PHYSICS_QUEUED_NAMES(X, T)                                                           \
  X(T, Position) X(T, Scale) X(T, Orientation) X(T, Velocity) X(T, PhysicsType)                   \
  X(T, PhysicsDensity) X(T, PhysicsFriction) X(T, PhysicsRestitution) X(T, PhysicsVelocityDamping) \
  X(T, PhysicsRotationDamping) X(T, PhysicsInertiaMultiplier) X(T, PhysicsSolid) X(T, PhysicsRotate) \
  X(T, PhysicsTranslate) X(T, PhysicsOrientation) X(T, PhysicsSweep) X(T, PhysicsSleep)            \
  X(T, PhysicsMaximumVelocity) X(T, PhysicsMaximumRotation) X(T, PhysicsGravityFactor)
#define GAME_SPRITE_SEQUENCE_SHARED_NAMES(X, T) X(T, AllPoses) X(T, AllOrientations)
// Game.Light's.
#define GAME_LIGHT_STYLE_NAMES(X, T) X(T, Point) X(T, Directional) X(T, Spot)
#define GAME_SHADOWING_MODE_NAMES(X, T) X(T, Disabled) X(T, ShadowMap)
// Game.HologramParameters'.
#define GAME_HOLOGRAM_TYPE_NAMES(X, T) X(T, Custom) X(T, PlaneFlat) X(T, PlaneTall) X(T, PlaneBent) \
  X(T, PatchStretched) X(T, PatchTiled) X(T, Box) X(T, Sphere) X(T, Cone)
#define GAME_RENDERING_MODE_NAMES(X, T) X(T, Default) X(T, Billboard) X(T, FacingX) X(T, FacingY) \
  X(T, FacingZ) X(T, Overlay)
#define GAME_COLORING_MODE_NAMES(X, T) X(T, Normal) X(T, Additive)
#define GAME_DRAWING_FLAGS_NAMES(X, T) X(T, Tinted) X(T, Smooth) X(T, Lit) X(T, Depth)
#define GAME_FILTERING_MODE_NAMES(X, T) X(T, Block) X(T, Bilinear) X(T, BlockMipMap) X(T, LinearMipMap) \
  X(T, BilinearMipMap) X(T, TrilinearMipMap)
#define GAME_SIDING_MODE_NAMES(X, T) X(T, Outside) X(T, Inside) X(T, Both)
// clang-format on

TAV_ENUM(CameraProjection, GAME_CAMERA_PROJECTION_NAMES);
TAV_ENUM(PhysicsType, GAME_PHYSICS_TYPE_NAMES);
TAV_FLAGS(PhysicsQueued, GAME_PHYSICS_QUEUED_NAMES);
TAV_FLAGS(SpriteSequenceShared, GAME_SPRITE_SEQUENCE_SHARED_NAMES);

}  // namespace Game
