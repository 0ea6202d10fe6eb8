#pragma once
// Game.Actor, Game.ActorLayer and Game.ActorPose: the scene object that
// shows sprites. Each layer shows one tile of a sprite resource's data;
// each playing pose is a named, timed playback of the sprite poses of that
// name in every layer's tile. Poses advance in the scene tick (not while the
// scene is frozen) and end by their rules: after Limit whole cycles of
// Duration, or at EndTime within the last cycle (within the current one
// without a limit). The order of Poses is the order of play: a newly played
// pose goes to the back, a replayed one keeps its place and its Counter.
#include <cstdint>

#include "base/Array.h"
#include "base/Pointers.h"
#include "model/value/Color.h"
#include "plugins/game/input/Input.h"
#include "plugins/game/object/Object.h"
#include "plugins/game/sprite/Sprite.h"

namespace Game {

// A layer's sprite is not owned: resources belong to the project, and it is
// stored by its URI, found again among the reading project's resources (a
// placeholder while none of that URI is loaded). Two layers are equal when
// they show the same sprite object (both none counts as the same) with equal
// other members. A script's second construction form may leave out the
// tint and the attachment, which then take the defaults of the first.
// clang-format off
#define GAME_ACTOR_LAYER_MEMBERS(X, C)                                                 \
  X(C, FIELD, Sprite, TAV::WeakPtr<Sprite>, , resource, field)                         \
  X(C, FIELD, Tile, int32_t, 0, kept, field)                                           \
  X(C, FIELD, TintColor, Root::ColorHDR, (1.f, 1.f, 1.f, 1.f), kept, field)            \
  X(C, FIELD, Attachment, int32_t, -1, kept, field)                                    \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<ActorLayer>>)             \
  X(C, BIND, _New2, (TAV::Constructor<ActorLayer::Func__New2, TAV::Literal{"{1, 1, 1, 1}"}, -1>))
// clang-format on

struct ActorLayer : TAV::RecordType<ActorLayer> {
  GAME_RECORD(ActorLayer, GAME_ACTOR_LAYER_MEMBERS)
  ActorLayer(const TAV::WeakPtr<Sprite>& sprite, int32_t tile, const Root::ColorHDR& tint, int32_t attachment)
      : m_Sprite(sprite), m_Tile(tile), m_TintColor(tint), m_Attachment(attachment) {}
  static constexpr auto Func__New2 =
      &TAV::NewWith<ActorLayer, TAV::WeakPtr<Sprite>, int32_t, Root::ColorHDR, int32_t>;
  // The sprite as a live sprite data and the tile it names; none when the
  // sprite is gone, its object is no sprite data or Tile names no tile.
  TAV::StrongPtr<SpriteTile> LiveTile(TAV::StrongPtr<SpriteData>* data = nullptr) const;
};

// Duration 0: no cycle length was asked for, cycles are not counted.
// clang-format off
#define GAME_ACTOR_POSE_MEMBERS(X, C)                                                  \
  X(C, FIELD, Name, String, , kept, field)                                             \
  X(C, FIELD, Speed, float, 1.f, kept, field)                                          \
  X(C, FIELD, Time, float, 0.f, kept, field)                                           \
  X(C, FIELD, Limit, int32_t, 0, kept, field)                                          \
  X(C, FIELD, EndTime, float, 0.f, kept, field)                                        \
  X(C, FIELD, Duration, float, 0.f, kept, field)                                       \
  X(C, FIELD, Counter, int32_t, 0, kept, field)                                        \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<ActorPose>>)              \
  X(C, BIND, _New2, (TAV::Constructor<ActorPose::Func__New2, 1, 0, 0, 0, 0>))
// clang-format on

struct ActorPose : TAV::RecordType<ActorPose> {
  GAME_RECORD(ActorPose, GAME_ACTOR_POSE_MEMBERS)
  ActorPose(const String& name, float speed, float time, int32_t limit, float endTime, float duration)
      : m_Name(name), m_Speed(speed), m_Time(time), m_Limit(limit), m_EndTime(endTime), m_Duration(duration) {}
  static constexpr auto Func__New2 = &TAV::NewWith<ActorPose, String, float, float, int32_t, float, float>;
  // Whether the pose has played out by its rules.
  bool Ended() const;
};

// clang-format off
#define GAME_ACTOR_MEMBERS(X, C)                                                                   \
  X(C, FIELD, TintColor, Root::ColorHDR, (1.f, 1.f, 1.f, 1.f), kept, field)                        \
  X(C, FIELD, TintSpecular, Root::ColorHDR, (0.f, 0.f, 0.f, 1.f), kept, field)                     \
  X(C, FIELD, Layers, TAV::Array<ActorLayer>, , kept, field)                                       \
  X(C, ARRAY, Layers, ActorLayer, member, TAV::kUnlinked)                                          \
  X(C, FIELD, Poses, TAV::Array<ActorPose>, , kept, field)                                         \
  X(C, ARRAY, Poses, ActorPose, member, TAV::kUnlinked)                                            \
  X(C, BIND, PlayPose, (TAV::Function<&Actor::Func_PlayPose, 1.f, 0.f, 0, 0.f, 0.f>))              \
  X(C, BIND, StopPose, TAV::Function<&Actor::Func_StopPose>)                                       \
  X(C, BIND, PoseDuration, TAV::Function<&Actor::Func_PoseDuration>)                               \
  X(C, BIND, _New, TAV::Constructor<&Actor::Func__New>)                                            \
  X(C, BIND, _Clone, TAV::Clone<Actor>)
// clang-format on

class Actor : public TAV::ApiObject<Actor, Object> {
 public:
  TAV_DECLARE_MEMBERS(GAME_ACTOR_MEMBERS)
  void Serialize(TAV::Serial* serial) override;
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }
  // The Object part, the own members, then the box.
  bool operator==(const Actor& other) const {
    return Object::operator==(other) && TAV_FIELDS_EQUAL(GAME_ACTOR_MEMBERS) &&
           Get_BoundingBox() == other.Get_BoundingBox();
  }
  bool operator!=(const Actor& other) const { return !(*this == other); }

  // Plays the pose: with a duration, one cycle lasts that long (the speed
  // is the pose's length over it; a speed given as well logs "Cannot
  // specify both duration and speed when playing pose: " at Error and
  // yields); else at the speed, its cycles counted only under a limit. The
  // latest entry of the name restarts in place keeping its Counter, the
  // others of the name go; a new name goes to the back. While a sprite the
  // length needs is loading, the script waits and nothing changes.
  void Func_PlayPose(const String& name, float speed, float duration, int32_t limit, float startTime, float endTime);
  // Removes every entry of the name.
  void Func_StopPose(const String& name);
  // The first non-zero Duration of a playing entry of the name, else the
  // longest SequenceDuration of the sprite poses of that name (with a
  // sequence or a shape) in the layers' tiles; 0 when none has it, and 0
  // with the script waiting while a layer's sprite is loading.
  float Func_PoseDuration(const String& name);

  // While the stored box has no size: the layers' tile boxes merged, in the
  // actor's own space.
  const Root::Box& Get_BoundingBox() const override;
  // A record at the depth of the actor's position, then the children.
  void Func_DrawProcess(const TAV::StrongPtr<Scene>& scene) override;
  // The layers' tracks in render-layer order, each render layer after the
  // first one depth-bias step above the one before (the bias back at 0
  // after the last); attached layers placed on the track they attach to.
  // Nothing without layers, with a zero scale or a clear tint. Shares its
  // evaluated keys with every actor draw: not reentrant.
  void Func_Draw(const TAV::StrongPtr<OpenGL::RenderContext>& context) override;
  // The object tick; then, unless the scene is frozen, the poses advance
  // by the frame interval and the ended ones go.
  void Func_Tick() override;
};

}  // namespace Game
