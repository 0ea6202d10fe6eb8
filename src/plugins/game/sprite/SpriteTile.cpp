/*
 * Picks a sprite tile's pose, tells whether and where the tile has content, and works out the box
 * around what it shows. The box is built lazily: the first request walks poses, sequences and
 * tracks, evaluates each track at time 0 and merges the placed boxes into the stored one, which
 * later requests return. That walk needs the parent sprite data, since tracks refer to images,
 * animations and models by index into it.
 */
#include "plugins/game/sprite/SpriteTile.h"

#include "base/SerialMembers.h"
#include "model/ArrayAccessors.h"
#include "plugins/game/config/Config.h"
#include "plugins/game/object/Object.h"
#include "plugins/game/sprite/ParentIndex.h"
#include "plugins/game/sprite/Sprite.h"
#include "plugins/gui/image/RFImageAtlas.h"
#include "plugins/opengl/model/RFModel.h"

namespace Game {

TAV_DEFINE_MEMBERS(SpriteTile, GAME_SPRITE_TILE_MEMBERS)
GAME_DEFINE_LINKED_SETTER(SpriteTile, Poses, &SpritePose::m_Parent)
TAV_DEFINE_OBJECT_SCHEME(SpriteTile, TAV::Abstract, GAME_SPRITE_TILE_MEMBERS)

void SpriteTile::CopyConstructor(const SpriteTile& source) {
  m_Poses = TAV::CloneArray(source.m_Poses);
  const TAV::StrongPtr<SpriteTile> self = GetThis();
  // Empty entries survive the cloning, so they are skipped here.
  for (const TAV::StrongPtr<SpritePose>& pose : m_Poses)
    if (pose) pose->m_Parent = self;
  TAV::Abstract::CopyConstructor(source);
}

TAV::StrongPtr<SpritePose> SpriteTile::Get_PrimaryPose() const {
  // The configuration of the current project.
  const TAV::StrongPtr<Config> config = ConfigOf(nullptr);
  if (config && !config->m_SpritePoses.empty()) {
    const String& wanted = config->m_SpritePoses[0];
    // With duplicate names the earliest pose wins. An unmatched name falls through to the first
    // entry, which may itself be empty.
    for (const TAV::StrongPtr<SpritePose>& pose : m_Poses)
      if (pose && pose->m_Name == wanted) return pose;
  }
  return m_Poses.empty() ? TAV::StrongPtr<SpritePose>() : m_Poses[0];
}

bool SpriteTile::Get_Empty() const {
  for (const TAV::StrongPtr<SpritePose>& pose : m_Poses)
    if (pose && !pose->Get_Empty()) return false;
  return true;
}

int32_t SpriteTile::Get_Index() const { return IndexInParent(m_Parent, &SpriteData::m_Tiles, this); }

namespace {

// The model's box; none without its model format.
bool ModelBox(const TAV::StrongPtr<Root::Model>& model, Root::Box& box) {
  const TAV::StrongPtr<OpenGL::RFModel> format =
      model ? TAV::DynamicCast<OpenGL::RFModel>(model->Get_RFModel().lock()) : TAV::StrongPtr<OpenGL::RFModel>();
  if (!format) return false;
  box = format->Get_BoundingBox();
  return true;
}

// Images stand in the atlas turned a quarter about Y.
const Root::Vector4& QuarterTurn() {
  // The angle is minus half pi in radians, and the quaternion is built once on first use.
  static const Root::Vector4 kTurn = Root::Vector4::Func_CreateAnglesXYZ(Root::Vector3(0.f, -1.5707964f, 0.f));
  return kTurn;
}

}  // namespace

const Root::Box& SpriteTile::Get_BoundingBox() {
  // Storing a box of zero size makes the next call compute it again.
  if (m_BoundingBox.Get_Size() != Root::Vector3(0.f, 0.f, 0.f)) return m_BoundingBox;
  const TAV::StrongPtr<SpriteData> data = m_Parent.lock();
  if (!data) return m_BoundingBox;
  const TAV::StrongPtr<GUI::RFImageAtlas> atlas =
      data->m_Images ? TAV::DynamicCast<GUI::RFImageAtlas>(data->m_Images->Get_RFImageAtlas().lock())
                     : TAV::StrongPtr<GUI::RFImageAtlas>();
  // One evaluated key for every tile, made on first use.
  static SpriteSequenceKey key;
  bool first = true;
  const auto merge = [&](const Root::Box& box, const Root::Vector3& scale, const Root::Vector4& orientation) {
    // The position comes from the shared key, so a merge must follow the evaluation of its own
    // track and precede that of the next. The flag is true only for the first box merged.
    m_BoundingBox.Func_ExpandBox(PlacedBox(box, scale, orientation, key.m_Position), first);
    first = false;
  };
  TAV::Array<int32_t> indices;
  for (const TAV::StrongPtr<SpritePose>& pose : m_Poses) {
    if (!pose) continue;
    for (const TAV::StrongPtr<SpriteSequence>& sequence : pose->m_Sequences) {
      if (!sequence) continue;
      for (const TAV::StrongPtr<SpriteSequenceTrack>& track : sequence->m_Tracks) {
        if (!track) continue;
        SpriteSequenceTrack::EvaluateKeys(data.Ptr(), pose.Ptr(), *track, key, 0.f);
        // An image wins over an animation, and either one rules out the model, even when it yields
        // nothing to merge. Drawing a track follows the same precedence.
        if (track->m_ImageIndex >= 0 || track->m_AnimationIndex >= 0) {
          indices.clear();
          if (track->m_ImageIndex >= 0) {
            indices.push_back(track->m_ImageIndex);
          } else if (track->m_AnimationIndex < data->m_Animations.size()) {
            // Every frame is gathered, not just the one at time 0, so the box covers the whole
            // animation.
            if (const TAV::StrongPtr<SpriteAnimation>& animation = data->m_Animations[track->m_AnimationIndex])
              for (const TAV::StrongPtr<SpriteAnimationFrame>& frame : animation->m_Frames)
                if (frame) indices.push_back(frame->m_ImageIndex);
          }
          Root::Box hologram;
          if (!atlas || indices.empty() || !ModelBox(track->m_Hologram.Func_GetHologram(), hologram)) continue;
          const Root::Vector4 turned = Root::Vector4::Func_MultiplyQuaternion(key.m_Orientation, QuarterTurn());
          for (const int32_t index : indices) {
            // A negative index is reported by the array and counts as an
            // item of no size.
            if (index >= atlas->m_Items.size() && index >= 0) continue;
            const Root::Vector2 size = atlas->m_Items.at(index).m_Size;
            // The item's height serves for both Y and Z. With a key scale of (2, 1, 3) and a 32 by
            // 48 item, this gives (64, 48, 144), passed on reordered as (144, 64, 48).
            const Root::Vector3 s(key.m_Scale.m_X * size.m_X, key.m_Scale.m_Y * size.m_Y, key.m_Scale.m_Z * size.m_Y);
            merge(hologram, Root::Vector3(s.m_Z, s.m_X, s.m_Y), turned);
          }
        } else if (track->m_ModelIndex >= 0 && track->m_ModelIndex < data->m_Models.size()) {
          Root::Box model;
          if (ModelBox(data->m_Models[track->m_ModelIndex], model)) merge(model, key.m_Scale, key.m_Orientation);
        }
      }
    }
  }
  // If nothing was merged, the size stays zero and the next call walks the tracks again.
  return m_BoundingBox;
}

}  // namespace Game
