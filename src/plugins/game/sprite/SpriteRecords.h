#pragma once
// The small value records of the sprite system: one key frame of a track's
// key arrays (position, scale, orientation, colour: each a time and a
// value), the evaluated state of a track at one time (SpriteSequenceKey),
// the sequence a pose chose for a viewing direction with its mirror flags
// (SpriteSequenceResult), and an entry of the sprite data's named assets
// (SpriteAsset), which ties a name to an image, animation, model or shape
// of the sprite data and keeps the model textures matched to its images.
#include <cstdint>

#include "base/Abstract.h"
#include "base/Array.h"
#include "base/Pointers.h"
#include "base/TypeCallbacks.h"
#include "bind/ObjectFieldRule.h"
#include "model/MemberTable.h"
#include "model/value/Color.h"
#include "model/value/Vector.h"
#include "plugins/opengl/model/ModelFiles.h"

namespace Game {

class SpriteSequence;

// The rows of one key record K whose value is of type V with the default D
// (equal when the time and every component of the value are).
// clang-format off
#define GAME_SPRITE_KEY_ROWS(X, C, K, V, D)                                           \
  X(C, FIELD, Time, float, 0.f, kept, field)                                          \
  X(C, FIELD, Value, V, D, kept, field)                                               \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<K>>)
#define GAME_SPRITE_KEY_POSITION_MEMBERS(X, C) \
  GAME_SPRITE_KEY_ROWS(X, C, SpriteSequenceKeyPosition, Root::Vector3, )
#define GAME_SPRITE_KEY_SCALE_MEMBERS(X, C) \
  GAME_SPRITE_KEY_ROWS(X, C, SpriteSequenceKeyScale, Root::Vector3, (1.f, 1.f, 1.f))
#define GAME_SPRITE_KEY_ORIENTATION_MEMBERS(X, C) \
  GAME_SPRITE_KEY_ROWS(X, C, SpriteSequenceKeyOrientation, Root::Vector4, (0.f, 0.f, 0.f, 1.f))
#define GAME_SPRITE_KEY_COLOR_MEMBERS(X, C) \
  GAME_SPRITE_KEY_ROWS(X, C, SpriteSequenceKeyColor, Root::ColorHDR, (1.f, 1.f, 1.f, 1.f))
// clang-format on

#define GAME_SPRITE_KEY_RECORD(K, LIST)                                 \
  struct K : TAV::RecordType<K> {                                       \
    TAV_DECLARE_MEMBERS(LIST)                                           \
    TAV_FIELD_EQUALITY(K, LIST)                                         \
    bool operator!=(const K& other) const { return !(*this == other); } \
    void Serialize(TAV::Serial* serial);                                \
  };
GAME_SPRITE_KEY_RECORD(SpriteSequenceKeyPosition, GAME_SPRITE_KEY_POSITION_MEMBERS)
GAME_SPRITE_KEY_RECORD(SpriteSequenceKeyScale, GAME_SPRITE_KEY_SCALE_MEMBERS)
GAME_SPRITE_KEY_RECORD(SpriteSequenceKeyOrientation, GAME_SPRITE_KEY_ORIENTATION_MEMBERS)
GAME_SPRITE_KEY_RECORD(SpriteSequenceKeyColor, GAME_SPRITE_KEY_COLOR_MEMBERS)
#undef GAME_SPRITE_KEY_RECORD

// clang-format off
#define GAME_SPRITE_SEQUENCE_KEY_MEMBERS(X, C)                                        \
  X(C, FIELD, Position, Root::Vector3, , kept, field)                                 \
  X(C, FIELD, Scale, Root::Vector3, (1.f, 1.f, 1.f), kept, field)                     \
  X(C, FIELD, Orientation, Root::Vector4, (0.f, 0.f, 0.f, 1.f), kept, field)          \
  X(C, FIELD, Color, Root::ColorHDR, (1.f, 1.f, 1.f, 1.f), kept, field)               \
  X(C, BIND, _New, TAV::Constructor<&SpriteSequenceKey::Func__New>)                   \
  X(C, BIND, _Clone, TAV::Clone<SpriteSequenceKey>)
// clang-format on

class SpriteSequenceKey : public TAV::ApiObject<SpriteSequenceKey> {
 public:
  TAV_DECLARE_MEMBERS(GAME_SPRITE_SEQUENCE_KEY_MEMBERS)
  TAV_OBJECT_SCHEME(SpriteSequenceKey, TAV::Abstract, GAME_SPRITE_SEQUENCE_KEY_MEMBERS)
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }
};

// Not stored. Equal when both name the same live sequence (or none) with
// equal flags.
// clang-format off
#define GAME_SPRITE_SEQUENCE_RESULT_MEMBERS(X, C)                                     \
  X(C, FIELD, Sequence, TAV::WeakPtr<SpriteSequence>, , state, field)                 \
  X(C, FIELD, FlipX, bool, false, state, field)                                       \
  X(C, FIELD, FlipY, bool, false, state, field)                                       \
  X(C, FIELD, FlipZ, bool, false, state, field)                                       \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<SpriteSequenceResult>>)
// clang-format on

struct SpriteSequenceResult : TAV::RecordType<SpriteSequenceResult> {
  TAV_DECLARE_MEMBERS(GAME_SPRITE_SEQUENCE_RESULT_MEMBERS)
  TAV_FIELD_EQUALITY(SpriteSequenceResult, GAME_SPRITE_SEQUENCE_RESULT_MEMBERS)
  bool operator!=(const SpriteSequenceResult& other) const { return !(*this == other); }
  void Serialize(TAV::Serial* serial) {}
};

// ModelTexturePaths is copied and compared, never stored: the paths come
// again from the models' imports.
// clang-format off
#define GAME_SPRITE_ASSET_MEMBERS(X, C)                                               \
  X(C, FIELD, Name, String, , kept, field)                                            \
  X(C, FIELD, Visible, bool, true, kept, field)                                       \
  X(C, FIELD, ImageIndex, int32_t, -1, kept, field)                                   \
  X(C, FIELD, AnimationIndex, int32_t, -1, kept, field)                               \
  X(C, FIELD, ModelIndex, int32_t, -1, kept, field)                                   \
  X(C, FIELD, PhysicsShapeIndex, int32_t, -1, kept, field)                            \
  X(C, FIELD, ModelTextureImageIndices, TAV::Array<int32_t>, , kept, field)           \
  X(C, ARRAY, ModelTextureImageIndices, int32_t, member, TAV::kUnlinked)              \
  X(C, FIELD, ModelTexturePaths, TAV::StringArray, , state, field)                    \
  X(C, ARRAY, ModelTexturePaths, String, member, TAV::kUnlinked)                      \
  X(C, BIND, _New, TAV::Constructor<&SpriteAsset::Func__New>)                         \
  X(C, BIND, _Clone, TAV::Clone<SpriteAsset>)
// clang-format on

// What the model texture lookup reads and keeps of an asset.
class SpriteAsset : public TAV::ApiObject<SpriteAsset>, public OpenGL::ModelTextureAsset {
 public:
  TAV_DECLARE_MEMBERS(GAME_SPRITE_ASSET_MEMBERS)
  TAV_OBJECT_SCHEME(SpriteAsset, TAV::Abstract, GAME_SPRITE_ASSET_MEMBERS)
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }

  String Name() override { return m_Name; }
  int32_t ImageIndex() override { return m_ImageIndex; }
  TAV::StringArray& ModelTexturePaths() override { return m_ModelTexturePaths; }
  TAV::Array<int32_t>& ModelTextureImageIndices() override { return m_ModelTextureImageIndices; }
};

}  // namespace Game
