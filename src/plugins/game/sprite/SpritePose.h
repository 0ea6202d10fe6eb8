#pragma once
// Game.SpritePose, Game.SpriteSequence and Game.SpriteSequenceTrack: the
// animated content of a sprite tile. A tile owns named poses ("Idle",
// "Walk"); a pose owns one sequence per facing direction, all lasting the
// pose's SequenceDuration; a sequence owns tracks, each one animated
// element: what it shows (an image, animation, model or physics shape of
// the sprite data, by index), how it repeats and blends, and four arrays of
// key frames (position, scale, orientation, colour) meant to be in
// ascending time. A track is drawn through its Hologram parameters, stored
// as a nested object that a writer omitting defaults leaves out while it
// holds the default parameter set. Ownership runs down through arrays of strong pointers;
// each child points back with a weak Parent, set while a reader parents and
// when the owner's array members add it, so that a track reaches its pose
// and sprite data through the chain track, sequence, pose, tile, data.
//
// A pose's PhysicsShapes are read for older files only: reading the sprite
// data moves them into the data's own shapes.
#include <cstdint>

#include "base/Abstract.h"
#include "base/Array.h"
#include "base/Pointers.h"
#include "bind/ObjectFieldRule.h"
#include "model/MemberTable.h"
#include "model/enum/RootEnums.h"
#include "model/value/Rect.h"
#include "model/value/Vector.h"
#include "plugins/game/enum/GameEnums.h"
#include "plugins/game/handles/LinkedArrays.h"
#include "plugins/game/hologram/HologramParameters.h"
#include "plugins/game/physics/Shape.h"
#include "plugins/game/sprite/SpriteRecords.h"

namespace Root {
class APINode;
}

namespace Game {

class SpriteTile;
class SpriteSequence;

// The editor's chain links and timeline area are neither stored nor
// compared. The key arrays are compared by the track's own equality, in
// which an array of nothing but default keys equals an empty one.
// clang-format off
#define GAME_SPRITE_SEQUENCE_TRACK_HEAD_ROWS(X, C)                                                               \
  X(C, FIELD, RenderLayer, int32_t, 0, kept, field)                                                              \
  X(C, FIELD, TransitionCurve, Root::Enum_StandardTransitionCurve, Root::Enum_StandardTransitionCurve::E_Linear, \
    kept, field)                                                                                                 \
  X(C, FIELD, RepeatingMethod, Root::Enum_StandardRepeatingMethod, Root::Enum_StandardRepeatingMethod::E_Loop,   \
    kept, field)                                                                                                 \
  X(C, FIELD, Hologram, HologramParameters, , kept, field)                                                       \
  X(C, FIELD, Shared, Enum_SpriteSequenceShared, , kept, field)                                                  \
  X(C, FIELD, ImageIndex, int32_t, -1, kept, field)                                                              \
  X(C, FIELD, AnimationIndex, int32_t, -1, kept, field)                                                          \
  X(C, FIELD, ModelIndex, int32_t, -1, kept, field)                                                              \
  X(C, FIELD, AttachmentIndex, int32_t, -1, kept, field)                                                         \
  X(C, FIELD, PhysicsShapeIndex, int32_t, -1, kept, field)                                                       \
  X(C, FIELD, Parent, TAV::WeakPtr<SpriteSequence>, , parent, field)                                             \
  X(C, PROPERTY, Index, getter)                                                                                  \
  X(C, FIELD, EditorChainNext, TAV::WeakPtr<SpriteSequenceTrack>, , link, field)                                 \
  X(C, FIELD, EditorChainPrevious, TAV::WeakPtr<SpriteSequenceTrack>, , link, field)                             \
  X(C, FIELD, EditorTimelineArea, Root::Rect, , link, field)
#define GAME_SPRITE_SEQUENCE_TRACK_KEY_ROWS(X, C)                                                                \
  X(C, FIELD, KeysPosition, TAV::Array<SpriteSequenceKeyPosition>, , kept, field)                                \
  X(C, ARRAY, KeysPosition, SpriteSequenceKeyPosition, member, TAV::kUnlinked)                                   \
  X(C, FIELD, KeysScale, TAV::Array<SpriteSequenceKeyScale>, , kept, field)                                      \
  X(C, ARRAY, KeysScale, SpriteSequenceKeyScale, member, TAV::kUnlinked)                                         \
  X(C, FIELD, KeysOrientation, TAV::Array<SpriteSequenceKeyOrientation>, , kept, field)                          \
  X(C, ARRAY, KeysOrientation, SpriteSequenceKeyOrientation, member, TAV::kUnlinked)                             \
  X(C, FIELD, KeysColor, TAV::Array<SpriteSequenceKeyColor>, , kept, field)                                      \
  X(C, ARRAY, KeysColor, SpriteSequenceKeyColor, member, TAV::kUnlinked)
#define GAME_SPRITE_SEQUENCE_TRACK_MEMBERS(X, C)                                                                 \
  GAME_SPRITE_SEQUENCE_TRACK_HEAD_ROWS(X, C)                                                                     \
  GAME_SPRITE_SEQUENCE_TRACK_KEY_ROWS(X, C)                                                                      \
  X(C, BIND, GetKeyframe, TAV::Function<&SpriteSequenceTrack::Func_GetKeyframe>)                                 \
  X(C, BIND, SetKeyframe, (TAV::Function<&SpriteSequenceTrack::Func_SetKeyframe, nullptr>))                      \
  X(C, BIND, Draw, (TAV::Function<&SpriteSequenceTrack::Func_Draw, false>))                                      \
  X(C, BIND, _New, TAV::Constructor<&SpriteSequenceTrack::Func__New>)                                            \
  X(C, BIND, _Clone, TAV::Clone<SpriteSequenceTrack>)
// clang-format on

class SpriteData;
class SpritePose;

class SpriteSequenceTrack : public TAV::ApiObject<SpriteSequenceTrack> {
 public:
  TAV_DECLARE_MEMBERS(GAME_SPRITE_SEQUENCE_TRACK_MEMBERS)
  // The scheme's stored form and events; its equality with the key rule.
  void Serialize(TAV::Serial* serial) override;
  void CopyEvents() override;
  bool operator==(const SpriteSequenceTrack& other) const;
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }

  // The track's state at `time` written into key: the time repeated over
  // the pose's SequenceDuration (none without a pose) by RepeatingMethod,
  // each key array sampled there by TransitionCurve, an empty array giving
  // no move, no scale, white, and the data's DefaultTrackOrientation (the
  // identity without sprite data). Run for every drawn track every frame:
  // it allocates nothing.
  static void EvaluateKeys(const SpriteData* data, const SpritePose* pose, const SpriteSequenceTrack& track,
                           SpriteSequenceKey& key, float time);
  // EvaluateKeys through the track's chain (sequence, pose, tile, data). No
  // key: "No key structure." (Error); a track outside a sequence leaves the
  // key as it is.
  void Func_GetKeyframe(const TAV::StrongPtr<SpriteSequenceKey>& key, float time);
  // The key's Position, Scale, Orientation and Color (only the one that
  // property names, when it names one) set at `time`: a key at exactly that
  // time takes the value; else a value other than the array's default is
  // inserted where the ascending walk stops. The default orientation is the
  // data's DefaultTrackOrientation through a whole chain, else the
  // identity. A property of another class: "Invalid property for setting
  // sequence key frame: " + its URI (Warning), and nothing changes.
  void Func_SetKeyframe(const TAV::StrongPtr<SpriteSequenceKey>& key, float time,
                        const TAV::StrongPtr<Root::APINode>& property);
  // The track at pose `time` through its Hologram parameters: the key's
  // colour times tint (nothing at alpha 0); then by precedence its image or
  // its animation's frame at `time` (from the data's atlas, each section of
  // the item with the key's scale times the item's (width, height, height)),
  // its model at the key's scale, or its collision shape when physicsShapes
  // is set. Indexes that name nothing draw nothing; so does no sprite data,
  // and no context or pose, with an Error.
  // Shares one evaluated key with every other track draw: not reentrant.
  void Func_Draw(const TAV::StrongPtr<GUI::RenderContext>& context, const TAV::StrongPtr<SpriteData>& data,
                 const TAV::StrongPtr<SpritePose>& pose, float time, const Root::ColorHDR& tint,
                 const Root::ColorHDR& specular, const Root::ColorHDR& layerColor, bool physicsShapes);
  int Get_Index() const;
};

// clang-format off
#define GAME_SPRITE_SEQUENCE_MEMBERS(X, C)                                                              \
  X(C, FIELD, Orientation, Root::Vector4, (0.f, 0.f, 0.f, 1.f), kept, field)                            \
  X(C, FIELD, Tracks, TAV::Array<TAV::StrongPtr<SpriteSequenceTrack>>, , owned, fieldset)               \
  X(C, ARRAY, Tracks, TAV::StrongPtr<SpriteSequenceTrack>, member,                                      \
    (TAV::AdmittedLink<&SpriteSequence::Admit_Tracks, &SpriteSequenceTrack::m_Parent>{}))               \
  X(C, FIELD, Parent, TAV::WeakPtr<SpritePose>, , parent, field)                                        \
  X(C, PROPERTY, Index, getter)                                                                         \
  X(C, PROPERTY, Empty, getter)                                                                         \
  X(C, BIND, GetAllTracks, (TAV::Function<&SpriteSequence::Func_GetAllTracks, false>))                  \
  X(C, BIND, _New, TAV::Constructor<&SpriteSequence::Func__New>)                                        \
  X(C, BIND, _Clone, TAV::Clone<SpriteSequence>)
// clang-format on

class SpriteSequence : public TAV::ApiObject<SpriteSequence> {
 public:
  TAV_DECLARE_MEMBERS(GAME_SPRITE_SEQUENCE_MEMBERS)
  GAME_LINKED_ARRAY_MEMBERS(SpriteSequence, Tracks, TAV::StrongPtr<SpriteSequenceTrack>)
  TAV_OBJECT_SCHEME(SpriteSequence, TAV::Abstract, GAME_SPRITE_SEQUENCE_MEMBERS)
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }
  // The clone's step: clones of the tracks, this clone their parent.
  void CopyConstructor(const SpriteSequence& source);

  // The tracks drawn for this sequence, in the tile's order (poses, their
  // sequences, their tracks): its own (with chainHeadsOnly, not those after
  // a live EditorChainPrevious) and those of the tile's other sequences
  // shared with it: AllPoses from a sequence facing within kSameFacing of
  // this one, AllOrientations from this pose, both from anywhere. A
  // sequence outside a pose of a tile gathers none.
  TAV::Array<TAV::StrongPtr<SpriteSequenceTrack>> Func_GetAllTracks(bool chainHeadsOnly) const;
  int Get_Index() const;
  bool Get_Empty() const { return m_Tracks.empty(); }
};

// The shapes of older files have no node and no binding: the pose's own
// Serialize stores them between the head and the tail of the table, where
// they have always stood, and the pose's equality leaves them out.
// clang-format off
#define GAME_SPRITE_POSE_HEAD_ROWS(X, C)                                                              \
  X(C, FIELD, Name, String, , kept, field)                                                              \
  X(C, FIELD, SequenceDuration, float, 5.f, kept, field)                                                \
  X(C, FIELD, Sequences, TAV::Array<TAV::StrongPtr<SpriteSequence>>, , owned, fieldset)                 \
  X(C, ARRAY, Sequences, TAV::StrongPtr<SpriteSequence>, member,                                        \
    (TAV::AdmittedLink<&SpritePose::Admit_Sequences, &SpriteSequence::m_Parent>{}))
#define GAME_SPRITE_POSE_TAIL_ROWS(X, C)                                                              \
  X(C, FIELD, Parent, TAV::WeakPtr<SpriteTile>, , parent, field)                                        \
  X(C, BIND, FindClosestSequence, TAV::Function<&SpritePose::Func_FindClosestSequence>)                 \
  X(C, PROPERTY, Index, getter)                                                                         \
  X(C, PROPERTY, Empty, getter)                                                                         \
  X(C, BIND, _New, TAV::Constructor<&SpritePose::Func__New>)                                            \
  X(C, BIND, _Clone, TAV::Clone<SpritePose>)
#define GAME_SPRITE_POSE_MEMBERS(X, C)                                                                  \
  GAME_SPRITE_POSE_HEAD_ROWS(X, C)                                                                    \
  X(C, FIELD, PhysicsShapes, TAV::Array<TAV::StrongPtr<Shape>>, , link, none)                           \
  GAME_SPRITE_POSE_TAIL_ROWS(X, C)
// clang-format on

class SpritePose : public TAV::ApiObject<SpritePose> {
 public:
  TAV_DECLARE_MEMBERS(GAME_SPRITE_POSE_MEMBERS)
  GAME_LINKED_ARRAY_MEMBERS(SpritePose, Sequences, TAV::StrongPtr<SpriteSequence>)
  TAV_OBJECT_SCHEME(SpritePose, TAV::Abstract, GAME_SPRITE_POSE_MEMBERS)
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }
  // The clone's step: clones of the sequences, this clone their parent; the
  // shapes are shared.
  void CopyConstructor(const SpritePose& source);

  // The sequence with tracks whose Orientation is nearest the target by
  // the fast difference (nearer by more than kCloser to replace an earlier
  // one); while that is farther than kMirrorAbove, the sequences mirrored
  // along the tile's DirectionFlip axes too (X or Y, each with or without
  // Z; never Z alone). Empty when no sequence has a track.
  SpriteSequenceResult Func_FindClosestSequence(const Root::Vector4& target) const;
  int Get_Index() const;
  // True while no sequence has a track.
  bool Get_Empty() const;
};

}  // namespace Game
