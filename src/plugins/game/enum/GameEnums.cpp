/*
 * Defines the enumerations' names from the same lists that declare their values, so both stay in
 * step.
 */
#include "plugins/game/enum/GameEnums.h"

#include "base/Array.h"

namespace Game {

TAV_ENUM_NAMES(CameraProjection, GAME_CAMERA_PROJECTION_NAMES);
TAV_ENUM_NAMES(PhysicsType, GAME_PHYSICS_TYPE_NAMES);
TAV_ENUM_NAMES(PhysicsQueued, GAME_PHYSICS_QUEUED_NAMES);
TAV_ENUM_NAMES(SpriteSequenceShared, GAME_SPRITE_SEQUENCE_SHARED_NAMES);

}  // namespace Game
