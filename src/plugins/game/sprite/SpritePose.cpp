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

// The scheme's stored form, with the shapes of older files in their old
// place (children: each with its class, this pose their parent while read),
// which the sprite data moves into its own once read.
void SpritePose::Serialize(TAV::Serial* serial) {
  serial->SetThis(*this);
  TAV_SERIALIZE_FIELDS(GAME_SPRITE_POSE_HEAD_ROWS)
  serial->SerializeDynamicChildren("PhysicsShapes", m_PhysicsShapes);
  TAV_SERIALIZE_FIELDS(GAME_SPRITE_POSE_TAIL_ROWS)
  TAV::Abstract::Serialize(serial);
}

void SpritePose::CopyEvents() { TAV::Abstract::CopyEvents(); }

}  // namespace Game
