#pragma once
// Game.SpriteAnimation and Game.SpriteAnimationFrame: a flip-book of the
// sprite data's images. An animation owns its frames in order; each frame
// shows one image of the sprite data's image list for its Time in seconds.
// The sprite data owns its animations; each points back at it with a weak
// Parent, and each frame at its animation, set while a reader parents and
// when the owner's array members add it. A cloned animation shares its
// frame objects with its source.
#include <cstdint>

#include "base/Abstract.h"
#include "base/Array.h"
#include "base/Pointers.h"
#include "bind/ObjectFieldRule.h"
#include "model/MemberTable.h"
#include "model/enum/RootEnums.h"
#include "plugins/game/handles/LinkedArrays.h"

namespace Game {

class SpriteData;
class SpriteAnimation;

// clang-format off
#define GAME_SPRITE_ANIMATION_FRAME_MEMBERS(X, C)                                      \
  X(C, FIELD, ImageIndex, int32_t, 0, kept, field)                                     \
  X(C, FIELD, Time, float, 0.1f, kept, field)                                          \
  X(C, FIELD, Parent, TAV::WeakPtr<SpriteAnimation>, , parent, field)                  \
  X(C, PROPERTY, Index, getter)                                                        \
  X(C, BIND, _New, TAV::Constructor<&SpriteAnimationFrame::Func__New>)                 \
  X(C, BIND, _Clone, TAV::Clone<SpriteAnimationFrame>)
// clang-format on

class SpriteAnimationFrame : public TAV::ApiObject<SpriteAnimationFrame> {
 public:
  TAV_DECLARE_MEMBERS(GAME_SPRITE_ANIMATION_FRAME_MEMBERS)
  TAV_OBJECT_SCHEME(SpriteAnimationFrame, TAV::Abstract, GAME_SPRITE_ANIMATION_FRAME_MEMBERS)
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }
  int Get_Index() const;
};

// clang-format off
#define GAME_SPRITE_ANIMATION_MEMBERS(X, C)                                                       \
  X(C, FIELD, Frames, TAV::Array<TAV::StrongPtr<SpriteAnimationFrame>>, , owned, fieldset)        \
  X(C, ARRAY, Frames, TAV::StrongPtr<SpriteAnimationFrame>, member,                               \
    (TAV::AdmittedLink<&SpriteAnimation::Admit_Frames, &SpriteAnimationFrame::m_Parent>{}))       \
  X(C, FIELD, Parent, TAV::WeakPtr<SpriteData>, , parent, field)                                  \
  X(C, PROPERTY, Index, getter)                                                                   \
  X(C, BIND, _New, TAV::Constructor<&SpriteAnimation::Func__New>)                                 \
  X(C, BIND, _Clone, TAV::Clone<SpriteAnimation>)
// clang-format on

class SpriteAnimation : public TAV::ApiObject<SpriteAnimation> {
 public:
  TAV_DECLARE_MEMBERS(GAME_SPRITE_ANIMATION_MEMBERS)
  GAME_LINKED_ARRAY_MEMBERS(SpriteAnimation, Frames, TAV::StrongPtr<SpriteAnimationFrame>)
  TAV_OBJECT_SCHEME(SpriteAnimation, TAV::Abstract, GAME_SPRITE_ANIMATION_MEMBERS)
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }

  // The index of the frame showing at `time` (-1 without frames): the time
  // repeated over the frames' total by method; each frame's Time taken off
  // in turn, the frame during which the rest goes below zero shows, so a
  // boundary shows the later frame and a time past the end the last one. A
  // total not above zero shows the first frame.
  int FrameAt(float time, Root::Enum_StandardRepeatingMethod method) const;
  int Get_Index() const;
};

}  // namespace Game
