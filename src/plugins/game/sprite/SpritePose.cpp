#include "plugins/game/sprite/SpritePose.h"

#include "base/SerialMembers.h"
#include "model/ArrayAccessors.h"
#include "plugins/game/sprite/SpriteTile.h"

namespace Game {

TAV_DEFINE_MEMBERS(SpriteSequenceTrack, GAME_SPRITE_SEQUENCE_TRACK_MEMBERS)
TAV_DEFINE_OBJECT_SCHEME(SpriteSequenceTrack, TAV::Abstract, GAME_SPRITE_SEQUENCE_TRACK_MEMBERS)
TAV_DEFINE_MEMBERS(SpriteSequence, GAME_SPRITE_SEQUENCE_MEMBERS)
GAME_DEFINE_LINKED_SETTER(SpriteSequence, Tracks, &SpriteSequenceTrack::m_Parent)
TAV_DEFINE_OBJECT_SCHEME(SpriteSequence, TAV::Abstract, GAME_SPRITE_SEQUENCE_MEMBERS)
TAV_DEFINE_MEMBERS(SpritePose, GAME_SPRITE_POSE_MEMBERS)
GAME_DEFINE_LINKED_SETTER(SpritePose, Sequences, &SpriteSequence::m_Parent)
TAV_DEFINE_OBJECT_SCHEME(SpritePose, TAV::Abstract, GAME_SPRITE_POSE_MEMBERS)

}  // namespace Game
