/*
 * Keeps the list of an actor's playing poses and derives pose lengths and the box from the sprites
 * of its layers. Playing stores speed, length and end rules in m_Poses; an unfrozen tick moves the
 * times on, recounts the cycles and drops what has ended. Sprites are primed when asked for, and
 * an unfinished one can pause the script, so playing needs the engine's script context.
 */
#include "plugins/game/actor/Actor.h"

#include <cmath>

#include "base/Log.h"
#include "base/SerialMembers.h"
#include "engine/lua/Engine.h"
#include "engine/lua/ScriptContext.h"
#include "model/ArrayAccessors.h"
#include "model/system/SystemInfo.h"
#include "plugins/game/render/RenderRecord.h"
#include "plugins/game/scene/Scene.h"

namespace Game {

using TAV::StrongPtr;

TAV_DEFINE_MEMBERS(ActorLayer, GAME_ACTOR_LAYER_MEMBERS)
TAV_DEFINE_MEMBERS(ActorPose, GAME_ACTOR_POSE_MEMBERS)
TAV_DEFINE_MEMBERS(Actor, GAME_ACTOR_MEMBERS)
TAV_DEFINE_SERIALIZE_OBJECT(Actor, Object, GAME_ACTOR_MEMBERS)

namespace {

// The running script's context, which a sprite still loading makes wait
// (its line pauses and runs again in a later frame). Only scripts call
// what needs it.
TAV::ScriptContext& CurrentContext() {
  if (!TAV::gEngine) TAV::FailedAssertion("gEngine");
  if (!TAV::gEngine->mContext) TAV::FailedAssertion("gEngine->mContext");
  return *TAV::gEngine->mContext;
}

// The layer's sprite, primed; none when it is gone.
StrongPtr<Sprite> PrimedSprite(const ActorLayer& layer) {
  const StrongPtr<Sprite> sprite = layer.m_Sprite.lock();
  if (sprite) sprite->Func_PrimeObject(false);
  return sprite;
}

// Writes data only when the index names a slot, so on a miss the caller's pointer keeps its value.
// With three tiles, -1 and 3 both give none.
StrongPtr<SpriteTile> TileOf(const StrongPtr<Sprite>& sprite, int32_t tile, StrongPtr<SpriteData>* data) {
  const StrongPtr<SpriteData> own = sprite ? TAV::DynamicCast<SpriteData>(sprite->Get_Object()) : nullptr;
  if (!own || tile < 0 || tile >= own->m_Tiles.size()) return {};
  if (data) *data = own;
  return own->m_Tiles[tile];
}

}  // namespace

void ActorLayer::Serialize(TAV::Serial* serial) { TAV_SERIALIZE_FIELDS(GAME_ACTOR_LAYER_MEMBERS) }

StrongPtr<SpriteTile> ActorLayer::LiveTile(StrongPtr<SpriteData>* data) const {
  return TileOf(PrimedSprite(*this), m_Tile, data);
}

void ActorPose::Serialize(TAV::Serial* serial) { TAV_SERIALIZE_FIELDS(GAME_ACTOR_POSE_MEMBERS) }

// With Limit 2, Duration 0.5 and EndTime 0.25, Time 1 gives Counter 2 but nothing of the next
// cycle, so the pose goes on; at 1.25 it ends. With Limit and EndTime both 0, or a negative Limit,
// it plays until stopped.
bool ActorPose::Ended() const {
  const bool counted = (m_EndTime != 0.f && m_Limit == 0) || (m_Limit > 0 && m_Counter >= m_Limit);
  return counted && (m_EndTime == 0.f || m_Time - static_cast<float>(m_Counter) * m_Duration >= m_EndTime);
}

float Actor::Func_PoseDuration(const String& name) {
  for (const ActorPose& pose : m_Poses)
    if (pose.m_Name == name && pose.m_Duration != 0.f) return pose.m_Duration;
  float longest = 0.f;
  for (const ActorLayer& layer : m_Layers) {
    const StrongPtr<Sprite> sprite = PrimedSprite(layer);
    if (!sprite) continue;
    if (!sprite->Func_Finished()) {
      // The 0 returned here is no length; callers tell it apart by mPaused.
      CurrentContext().mPaused = true;
      return 0.f;
    }
    const StrongPtr<SpriteTile> tile = TileOf(sprite, layer.m_Tile, nullptr);
    if (!tile) continue;
    for (const StrongPtr<SpritePose>& pose : tile->m_Poses) {
      if (!pose || pose->m_Name != name || (pose->m_Sequences.empty() && pose->m_PhysicsShapes.empty())) continue;
      if (pose->m_SequenceDuration > longest) longest = pose->m_SequenceDuration;
    }
  }
  return longest;
}

void Actor::Func_PlayPose(const String& name, float speed, float duration, int32_t limit, float startTime,
                          float endTime) {
  float newSpeed = speed;
  float length = 0.f;
  if (duration == 0.f) {
    // Without a limit the length stays 0, so the call need not wait for a sprite.
    if (limit != 0) length = Func_PoseDuration(name);
  } else {
    if (speed != 0.f) TAV::Log(0, TAV::Level::Error, "Cannot specify both duration and speed when playing pose: " + name);
    length = Func_PoseDuration(name);
    // A pose 2 long that is to last 4 gets speed 0.5.
    newSpeed = length / duration;
  }
  // Must come before m_Poses is touched, because the script line runs again later.
  if (CurrentContext().mPaused) return;
  int32_t kept = -1;
  // From the back, the first match is the latest entry and a removal shifts only entries already
  // seen. After that, kept only tells that a match was found.
  for (int32_t i = m_Poses.size() - 1; i >= 0; --i) {
    if (m_Poses[i].m_Name != name) continue;
    if (kept < 0) {
      kept = i;
      ActorPose& pose = m_Poses[i];
      pose.m_Speed = newSpeed;
      pose.m_Time = startTime;
      pose.m_Limit = limit;
      pose.m_EndTime = endTime;
      pose.m_Duration = length;
    } else {
      m_Poses.remove(i);
    }
  }
  if (kept < 0) m_Poses.push_back(ActorPose(name, newSpeed, startTime, limit, endTime, length));
}

void Actor::Func_StopPose(const String& name) {
  for (int32_t i = m_Poses.size() - 1; i >= 0; --i)
    if (m_Poses[i].m_Name == name) m_Poses.remove(i);
}

void Actor::Func_Tick() {
  Object::Func_Tick();
  if (IsFrozen()) return;
  const double interval = Root::SystemInfo::Get_TickInterval();
  for (int32_t i = 0; i < m_Poses.size();) {
    ActorPose& pose = m_Poses[i];
    // Time can fall below zero at a negative speed; the floor below then puts -0.25 with Duration
    // 0.5 in cycle -1, where a bare cast would give 0.
    pose.m_Time = static_cast<float>(static_cast<double>(pose.m_Speed) * interval + pose.m_Time);
    // Without a cycle length there are no cycles to count (the quotient
    // would be no number); the end rules then compare Time alone.
    pose.m_Counter =
        pose.m_Duration == 0.f ? 0 : static_cast<int32_t>(std::floor(static_cast<double>(pose.m_Time / pose.m_Duration)));
    if (pose.Ended())
      m_Poses.remove(i);
    else
      ++i;
  }
}

const Root::Box& Actor::Get_BoundingBox() const {
  const Root::Box& stored = Object::Get_BoundingBox();
  if (stored.m_Width != 0.f || stored.m_Height != 0.f || stored.m_Depth != 0.f) return stored;
  Root::Box merged = stored;
  bool first = true;
  for (const ActorLayer& layer : m_Layers) {
    const StrongPtr<SpriteTile> tile = layer.LiveTile();
    if (!tile) continue;
    // True for the first tile found, not the first layer, so a layer without a tile does not use
    // it up.
    merged.Func_ExpandBox(tile->Get_BoundingBox(), first);
    first = false;
  }
  // Stored because the function returns a reference, which the local box could not outlive.
  const_cast<Actor&>(*this).Set_BoundingBox(merged);
  return Object::Get_BoundingBox();
}

void Actor::Func_DrawProcess(const StrongPtr<Scene>& scene) {
  if (scene) RenderRecord::AppendAtPosition(*this, *scene);
  Object::Func_DrawProcess(scene);
}

}  // namespace Game
