// What poses, sequences and tracks do: a track's keys evaluated at a pose
// time, key frames read and written, the sequence of a pose that best faces
// a direction (mirrored ones included), and the tracks a sequence draws
// with those its tile's other sequences share with it.
#include <limits>
#include <span>

#include "base/Log.h"
#include "model/api/APINode.h"
#include "plugins/game/handles/GameHandles.h"
#include "plugins/game/sprite/KeyEvaluation.h"
#include "plugins/game/sprite/ParentIndex.h"
#include "plugins/game/sprite/Sprite.h"
#include "plugins/game/sprite/SpritePose.h"
#include "plugins/game/sprite/SpriteTile.h"

namespace Game {

using TAV::StrongPtr;

namespace {

template <class K> std::span<const K> KeysOf(const TAV::Array<K>& keys) { return {keys.begin(), keys.end()}; }

// The sprite data at the top of a track's chain (sequence, pose, tile,
// data), and the pose on the way; empty where a link is missing.
struct TrackChain {
  StrongPtr<SpriteSequence> sequence;
  StrongPtr<SpritePose> pose;
  StrongPtr<SpriteData> data;
};

TrackChain ChainOf(const SpriteSequenceTrack& track) {
  TrackChain chain;
  chain.sequence = track.m_Parent.lock();
  if (chain.sequence) chain.pose = chain.sequence->m_Parent.lock();
  const StrongPtr<SpriteTile> tile = chain.pose ? chain.pose->m_Parent.lock() : StrongPtr<SpriteTile>();
  if (tile) chain.data = tile->m_Parent.lock();
  return chain;
}

// Sets the key at exactly `time` to value, or inserts (time, value) where
// the ascending walk stops, unless the value is the array's fallback.
template <class K, class V> void SetKey(TAV::Array<K>& keys, float time, const V& value, const V& fallback) {
  int index = 0;
  for (; index < keys.size(); ++index) {
    if (keys[index].m_Time == time) {
      keys[index].m_Value = value;
      return;
    }
    if (keys[index].m_Time > time) break;
  }
  if (value == fallback) return;
  K key;
  key.m_Time = time;
  key.m_Value = value;
  keys.insertat(index, key);
}

bool IsNode(const StrongPtr<Root::APINode>& property, const StrongPtr<Root::APINode>& node) {
  return !property || property.Ptr() == node.Ptr();
}

void NoKey() { TAV::Log(0, TAV::Level::Error, "No key structure."); }

// Equal arrays, or two arrays of nothing but default keys (time 0, the
// default value), an empty one among them.
template <class K> bool SameKeys(const TAV::Array<K>& a, const TAV::Array<K>& b) {
  auto onlyDefaults = [](const TAV::Array<K>& keys) {
    for (const K& key : keys) {
      if (key != K()) return false;
    }
    return true;
  };
  return a == b || (onlyDefaults(a) && onlyDefaults(b));
}

}  // namespace

bool SpriteSequenceTrack::operator==(const SpriteSequenceTrack& other) const {
  return TAV::Abstract::operator==(other) && TAV_FIELDS_EQUAL(GAME_SPRITE_SEQUENCE_TRACK_HEAD_ROWS) &&
         SameKeys(m_KeysPosition, other.m_KeysPosition) && SameKeys(m_KeysScale, other.m_KeysScale) &&
         SameKeys(m_KeysOrientation, other.m_KeysOrientation) && SameKeys(m_KeysColor, other.m_KeysColor);
}

// The fallbacks of tracks without keys, made once for the whole process.
void SpriteSequenceTrack::EvaluateKeys(const SpriteData* data, const SpritePose* pose,
                                       const SpriteSequenceTrack& track, SpriteSequenceKey& key, float time) {
  static const Root::Vector3 kNoMove(0.f, 0.f, 0.f);
  static const Root::Vector3 kNoScale(1.f, 1.f, 1.f);
  static const Root::ColorHDR kNoTint(1.f, 1.f, 1.f, 1.f);
  static const Root::Vector4 kNoTurn(0.f, 0.f, 0.f, 1.f);
  // The four arrays are asked for at once, so that their reads overlap
  // rather than wait on each other's blends.
  __builtin_prefetch(track.m_KeysPosition.data());
  __builtin_prefetch(track.m_KeysScale.data());
  __builtin_prefetch(track.m_KeysOrientation.data());
  __builtin_prefetch(track.m_KeysColor.data());
  const float at = SpriteKeys::RepeatTime(time, pose ? pose->m_SequenceDuration : 0.f, track.m_RepeatingMethod);
  const Root::Enum_StandardTransitionCurve curve = track.m_TransitionCurve;
  key.m_Position = SpriteKeys::Sample(KeysOf(track.m_KeysPosition), at, kNoMove, curve);
  key.m_Scale = SpriteKeys::Sample(KeysOf(track.m_KeysScale), at, kNoScale, curve);
  key.m_Orientation =
      SpriteKeys::Sample(KeysOf(track.m_KeysOrientation), at, data ? data->m_DefaultTrackOrientation : kNoTurn, curve);
  key.m_Color = SpriteKeys::Sample(KeysOf(track.m_KeysColor), at, kNoTint, curve);
}

void SpriteSequenceTrack::Func_GetKeyframe(const StrongPtr<SpriteSequenceKey>& key, float time) {
  if (!key) return NoKey();
  const TrackChain chain = ChainOf(*this);
  // A track outside a sequence has no pose to play in: the key stays as it is.
  if (!chain.sequence) return;
  EvaluateKeys(chain.data.Ptr(), chain.pose.Ptr(), *this, *key, time);
}

void SpriteSequenceTrack::Func_SetKeyframe(const StrongPtr<SpriteSequenceKey>& key, float time,
                                           const StrongPtr<Root::APINode>& property) {
  if (!key) return NoKey();
  if (property && property->m_Parent.lock().Ptr() != SpriteSequenceKey::sType.lock().Ptr()) {
    TAV::Log(0, TAV::Level::Warning, "Invalid property for setting sequence key frame: " + property->Func_GetURI());
  }
  const TrackChain chain = ChainOf(*this);
  const Root::Vector4 turn = chain.data ? chain.data->m_DefaultTrackOrientation : Root::Vector4();
  if (IsNode(property, g_property_Game_SpriteSequenceKey_Position))
    SetKey(m_KeysPosition, time, key->m_Position, Root::Vector3());
  if (IsNode(property, g_property_Game_SpriteSequenceKey_Scale))
    SetKey(m_KeysScale, time, key->m_Scale, Root::Vector3(1.f, 1.f, 1.f));
  if (IsNode(property, g_property_Game_SpriteSequenceKey_Orientation))
    SetKey(m_KeysOrientation, time, key->m_Orientation, turn);
  if (IsNode(property, g_property_Game_SpriteSequenceKey_Color))
    SetKey(m_KeysColor, time, key->m_Color, Root::ColorHDR());
}

SpriteSequenceResult SpritePose::Func_FindClosestSequence(const Root::Vector4& target) const {
  SpriteSequenceResult result;
  float best = std::numeric_limits<float>::max();
  bool playable = false;
  auto consider = [&](const StrongPtr<SpriteSequence>& sequence, const Root::Vector4& facing, bool x, bool y, bool z) {
    const float difference = SpriteKeys::Difference(facing, target);
    if (!(difference < best - SpriteKeys::kCloser)) return;
    best = difference;
    result.m_Sequence = sequence;
    result.m_FlipX = x;
    result.m_FlipY = y;
    result.m_FlipZ = z;
  };
  for (const StrongPtr<SpriteSequence>& sequence : m_Sequences) {
    if (!sequence || sequence->m_Tracks.empty()) continue;
    playable = true;
    consider(sequence, sequence->m_Orientation, false, false, false);
  }
  if (!playable || !(best > SpriteKeys::kMirrorAbove)) return result;
  // Without a tile there are no mirror axes to try.
  const StrongPtr<SpriteTile> tile = m_Parent.lock();
  if (!tile) return result;
  const auto flips = static_cast<uint32_t>(tile->m_DirectionFlip);
  const int lastX = flips & 1u, lastY = (flips >> 1) & 1u, lastZ = (flips >> 2) & 1u;
  for (int x = 0; x <= lastX; ++x) {
    for (int y = 0; y <= lastY; ++y) {
      // A mirror along Z alone would turn a sprite upside down: never tried.
      if (!x && !y) continue;
      for (int z = 0; z <= lastZ; ++z) {
        for (const StrongPtr<SpriteSequence>& sequence : m_Sequences) {
          if (!sequence || sequence->m_Tracks.empty()) continue;
          consider(sequence, TAV::MirrorRotation(sequence->m_Orientation, x, y, z), x, y, z);
        }
      }
    }
  }
  return result;
}

TAV::Array<StrongPtr<SpriteSequenceTrack>> SpriteSequence::Func_GetAllTracks(bool chainHeadsOnly) const {
  TAV::Array<StrongPtr<SpriteSequenceTrack>> tracks;
  const StrongPtr<SpritePose> own = m_Parent.lock();
  // A sequence outside a pose of a tile has no tile to share with.
  const StrongPtr<SpriteTile> tile = own ? own->m_Parent.lock() : StrongPtr<SpriteTile>();
  if (!tile) return tracks;
  using Shared = Enum_SpriteSequenceShared;
  for (const StrongPtr<SpritePose>& pose : tile->m_Poses) {
    if (!pose) continue;
    for (const StrongPtr<SpriteSequence>& sequence : pose->m_Sequences) {
      if (!sequence) continue;
      const bool mine = sequence.Ptr() == this;
      const bool samePose = pose.Ptr() == own.Ptr();
      const bool sameFacing =
          !mine && SpriteKeys::Difference(m_Orientation, sequence->m_Orientation) < SpriteKeys::kSameFacing;
      for (const StrongPtr<SpriteSequenceTrack>& track : sequence->m_Tracks) {
        if (!track) continue;
        bool taken = false;
        if (mine) {
          taken = !chainHeadsOnly || track->m_EditorChainPrevious.expired();
        } else {
          const bool allPoses = TAV::FlagOperators::HasAny(track->m_Shared, Shared::E_AllPoses);
          const bool allOrientations = TAV::FlagOperators::HasAny(track->m_Shared, Shared::E_AllOrientations);
          taken = (allPoses && allOrientations) || (allPoses && sameFacing) || (allOrientations && samePose);
        }
        if (taken) tracks.push_back(track);
      }
    }
  }
  return tracks;
}

namespace {

// Clones of a parent's children, each pointed at the clone.
template <class Child, class Owner>
void AdoptClones(TAV::Array<StrongPtr<Child>>& children, TAV::WeakPtr<Owner> Child::*parent, Owner& clone) {
  children = TAV::CloneArray(children);
  const StrongPtr<Owner> self = clone.GetThis();
  for (const StrongPtr<Child>& child : children) {
    if (child) child.Ptr()->*parent = self;
  }
}

}  // namespace

void SpritePose::CopyConstructor(const SpritePose& source) {
  AdoptClones(m_Sequences, &SpriteSequence::m_Parent, *this);
  TAV::Abstract::CopyConstructor(source);
}

void SpriteSequence::CopyConstructor(const SpriteSequence& source) {
  AdoptClones(m_Tracks, &SpriteSequenceTrack::m_Parent, *this);
  TAV::Abstract::CopyConstructor(source);
}

bool SpritePose::Get_Empty() const {
  for (const StrongPtr<SpriteSequence>& sequence : m_Sequences) {
    if (sequence && !sequence->m_Tracks.empty()) return false;
  }
  return true;
}

int SpritePose::Get_Index() const { return IndexInParent(m_Parent, &SpriteTile::m_Poses, this); }

int SpriteSequence::Get_Index() const { return IndexInParent(m_Parent, &SpritePose::m_Sequences, this); }

int SpriteSequenceTrack::Get_Index() const { return IndexInParent(m_Parent, &SpriteSequence::m_Tracks, this); }

}  // namespace Game
