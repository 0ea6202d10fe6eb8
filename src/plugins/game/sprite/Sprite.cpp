/*
 * Stores, clones and upgrades a sprite's data, and answers a model's texture lookup from it.
 * Serialize handles the member rows and then, on reading a file, links the models and lifts old
 * pose shapes into the data, while CopyConstructor rebuilds the same links for a clone. The lookup
 * goes by object identity: ListImages yields the image array, FindAsset turns an object into an
 * asset of indices, and GetAssetFor keeps unlisted assets alive in mLentAssets. The resource class
 * at the end creates a default data and hands it out as its one instance.
 */
#include "plugins/game/sprite/Sprite.h"

#include <string>

#include "base/Log.h"
#include "base/SerialMembers.h"
#include "base/serial/SerialVariant.h"
#include "model/ArrayAccessors.h"
#include "model/system/SystemInfo.h"
#include "plugins/game/config/Config.h"
#include "plugins/gui/image/RFImageList.h"
#include "plugins/root/resource/InternalFormat.h"

namespace Game {

TAV_DEFINE_MEMBERS(SpriteData, GAME_SPRITE_DATA_MEMBERS)
GAME_DEFINE_LINKED_SETTER(SpriteData, Animations, &SpriteAnimation::m_Parent)
GAME_DEFINE_LINKED_SETTER(SpriteData, Models, &Root::Model::m_ParentInstance)
GAME_DEFINE_LINKED_SETTER(SpriteData, PhysicsShapes, &Shape::m_Parent)
GAME_DEFINE_LINKED_SETTER(SpriteData, Tiles, &SpriteTile::m_Parent)

void SpriteData::Serialize(TAV::Serial* serial) {
  serial->SetThis(*this);
  // The rows go first because the steps below walk m_Models and m_Tiles as just read.
  TAV_SERIALIZE_FIELDS(GAME_SPRITE_DATA_MEMBERS)
  // A read model takes the reader's domain (the project) as its instance;
  // it was this data's when written, as storing it in Models makes it, and
  // its texture lookup finds the sprite's images only through that link.
  if (serial->IsParenting())
    for (const TAV::StrongPtr<Root::Model>& model : m_Models)
      if (model) model->m_ParentInstance = TAV::StaticCast<Root::Instance>(GetThis());
  // A changer that sets one property reads no file: nothing to move.
  if (!serial->IsWriting() && !dynamic_cast<TAV::SerialVariant*>(serial)) MigratePosePhysicsShapes();
  Root::Instance::Serialize(serial);
}

void SpriteData::CopyEvents() { Root::Instance::CopyEvents(); }

void SpriteData::CopyConstructor(const SpriteData& source) {
  // Clones through this object's own pointer, not the source's, so the plain members must already
  // have been copied when this step runs.
  if (m_Images) m_Images = m_Images->Func__Clone();
  // The children keep this only as a weak link, so no ownership cycle arises.
  const TAV::StrongPtr<SpriteData> self = GetThis();
  m_Animations = TAV::CloneArray(source.m_Animations);
  for (const TAV::StrongPtr<SpriteAnimation>& animation : m_Animations)
    if (animation) animation->m_Parent = self;
  m_Models = TAV::CloneArray(source.m_Models);
  // Index i pairs a clone with its original, which relies on CloneArray keeping order, length and
  // null slots. Only a model whose original pointed at the source is linked to this clone.
  for (int i = 0; i < m_Models.size(); ++i)
    if (m_Models[i] && source.m_Models[i]->m_ParentInstance.lock().Ptr() == &source)
      m_Models[i]->m_ParentInstance = TAV::StaticCast<Root::Instance>(self);
  m_Tiles = TAV::CloneArray(source.m_Tiles);
  for (const TAV::StrongPtr<SpriteTile>& tile : m_Tiles)
    if (tile) tile->m_Parent = self;
  Root::Instance::CopyConstructor(source);
}

namespace {

String CountsText(int32_t x, int32_t y, int32_t z) {
  return "{" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(z) + "}";
}

bool Priming() { return !Root::ObjectResource::s_PrimingResource.expired(); }

}  // namespace

bool SpriteData::ValidateTileCounts(int32_t x, int32_t y, int32_t z) {
  const auto level = [](int wanted) { return Root::SystemInfo::LaunchModeLevel(wanted); };
  // Returning here keeps unchecked counts away from the multiplication below.
  if (x < 1 || x > 64 || y < 1 || y > 64 || z < 1 || z > 64) {
    TAV::Log(0, level(TAV::Level::Error), "Tile counts must be between 1 and 64.");
    return true;
  }
  if (Priming()) return true;
  // Each count is at most 64: the product fits.
  const int32_t product = x * y * z;
  // 8 x 8 x 1 = 64 passes silently, 32 x 32 x 1 = 1024 already warns, 64 x 64 x 1 = 4096 still
  // only warns, and 64 x 64 x 2 = 8192 is an error.
  if (product < 1024) return true;
  if (product <= 4096)
    TAV::Log(0, level(TAV::Level::Warning), "Large tile count X/Y/Z can cause performance issues: " +
                                                std::to_string(product) + " " + CountsText(x, y, z));
  else
    TAV::Log(0, level(TAV::Level::Error), "Maximum tile count (X*Y*Z) can not exceed 4096: " +
                                              std::to_string(product) + " " + CountsText(x, y, z));
  return true;
}

// The new count is checked against the current other two, so the order of calls decides what is
// logged: going from 64, 64, 1 to 8, 8, 8 with Z first checks 32768 and logs an error, with Z last
// it logs nothing.
void SpriteData::Set_TileCountX(int32_t count) {
  if (ValidateTileCounts(count, m_TileCountY, m_TileCountZ)) m_TileCountX = count;
}
void SpriteData::Set_TileCountY(int32_t count) {
  if (ValidateTileCounts(m_TileCountX, count, m_TileCountZ)) m_TileCountY = count;
}
void SpriteData::Set_TileCountZ(int32_t count) {
  if (ValidateTileCounts(m_TileCountX, m_TileCountY, count)) m_TileCountZ = count;
}

void SpriteData::MigratePosePhysicsShapes() {
  for (const TAV::StrongPtr<SpriteTile>& tile : m_Tiles) {
    if (!tile) continue;
    const TAV::StrongPtr<SpritePose> primary = tile->Get_PrimaryPose();
    // Set even when there is no primary pose, which also leaves that tile's pose shapes where they
    // are.
    tile->m_CachedPrimaryPose = primary;
    if (!primary) continue;
    TAV::StrongPtr<SpriteSequence> target;
    // Without a sequence that has a track, target stays empty: the shapes still move, but no track
    // shows them.
    for (const TAV::StrongPtr<SpriteSequence>& sequence : primary->m_Sequences)
      if (sequence && !sequence->m_Tracks.empty()) {
        target = sequence;
        break;
      }
    for (const TAV::StrongPtr<Shape>& shape : primary->m_PhysicsShapes) {
      Func__Add_PhysicsShapes(shape);
      if (!target) continue;
      const TAV::StrongPtr<SpriteSequenceTrack> track = SpriteSequenceTrack::Func__New();
      // Relies on the add above having appended the shape: two tiles giving two shapes each to
      // empty data produce tracks with indices 0 to 3.
      track->m_PhysicsShapeIndex = m_PhysicsShapes.size() - 1;
      track->m_Shared = Enum_SpriteSequenceShared::E_AllOrientations;
      target->Func__Add_Tracks(track);
    }
    // Comes after the walk over the primary pose's shapes, which clearing would cut short. Shapes
    // of the other poses are dropped, not moved.
    for (const TAV::StrongPtr<SpritePose>& pose : tile->m_Poses)
      if (pose) pose->m_PhysicsShapes.clear();
  }
}

// The result points into the format's own array, so use it at once and don't keep it across a
// change of m_Images.
const TAV::Array<TAV::StrongPtr<Root::Image>>* SpriteData::ListImages() {
  if (!m_Images) return nullptr;
  const TAV::StrongPtr<GUI::RFImageList> format = TAV::DynamicCast<GUI::RFImageList>(m_Images->Get_RFImageList().lock());
  return format ? &format->m_Images : nullptr;
}

namespace {

// The element's index by object identity; -1 when it is not there.
template <class E> int32_t IndexOf(const TAV::Array<TAV::StrongPtr<E>>& array, const TAV::Abstract* object) {
  for (int32_t i = 0; i < array.size(); ++i)
    if (array[i].Ptr() == object) return i;
  return -1;
}

// Whether the index names the object in the array.
template <class E> bool Names(const TAV::Array<TAV::StrongPtr<E>>& array, int32_t index, const TAV::Abstract* object) {
  // The range test comes first, so an unset index of -1 or one past the end simply doesn't match.
  return index >= 0 && index < array.size() && array[index].Ptr() == object;
}

}  // namespace

TAV::StrongPtr<SpriteAsset> SpriteData::FindAsset(const TAV::StrongPtr<TAV::Abstract>& object) {
  static const TAV::Array<TAV::StrongPtr<Root::Image>> kNoImages;
  const TAV::Array<TAV::StrongPtr<Root::Image>>* listed = ListImages();
  const TAV::Array<TAV::StrongPtr<Root::Image>>& images = listed ? *listed : kNoImages;
  const TAV::Abstract* x = object.Ptr();
  for (const TAV::StrongPtr<SpriteAsset>& asset : m_Assets) {
    if (!asset) continue;
    if (Names(images, asset->m_ImageIndex, x) || Names(m_Animations, asset->m_AnimationIndex, x) ||
        Names(m_Models, asset->m_ModelIndex, x) || Names(m_PhysicsShapes, asset->m_PhysicsShapeIndex, x))
      return asset;
  }
  // An image at position 2 gives image index 2 and -1 for the rest; an object found nowhere still
  // gets an asset, with four times -1.
  const TAV::StrongPtr<SpriteAsset> made = SpriteAsset::Func__New();
  made->m_ImageIndex = IndexOf(images, x);
  made->m_AnimationIndex = IndexOf(m_Animations, x);
  made->m_ModelIndex = IndexOf(m_Models, x);
  made->m_PhysicsShapeIndex = IndexOf(m_PhysicsShapes, x);
  return made;
}

SpriteData::ImageState SpriteData::Images() {
  if (!m_Images) return ImageState::None;
  // Tested before the format, so that a list still loading isn't reported as having no images.
  if (!m_Images->Func_Finished()) return ImageState::Loading;
  return ListImages() ? ImageState::Ready : ImageState::None;
}

int32_t SpriteData::ImageCount() {
  const TAV::Array<TAV::StrongPtr<Root::Image>>* images = ListImages();
  return images ? images->size() : 0;
}

TAV::StrongPtr<Root::Image> SpriteData::ImageAt(int32_t index) {
  const TAV::Array<TAV::StrongPtr<Root::Image>>* images = ListImages();
  return images && index >= 0 && index < images->size() ? (*images)[index] : TAV::StrongPtr<Root::Image>();
}

OpenGL::ModelTextureAsset* SpriteData::GetAssetFor(const TAV::StrongPtr<Root::Resource>& resource) {
  const TAV::StrongPtr<SpriteAsset> asset = FindAsset(resource);
  // FindAsset doesn't tell whether its result is listed, so a search by identity decides. m_Assets
  // holds a listed one, so its address outlasts the local pointer.
  if (IndexOf(m_Assets, asset.Ptr()) >= 0) return asset.Ptr();
  // A new asset would be gone with this call while the lookup still uses
  // it: one kept for the same object serves instead, or this one is kept.
  for (const TAV::StrongPtr<SpriteAsset>& kept : mLentAssets.mAssets)
    if (kept->m_ImageIndex == asset->m_ImageIndex && kept->m_AnimationIndex == asset->m_AnimationIndex &&
        kept->m_ModelIndex == asset->m_ModelIndex && kept->m_PhysicsShapeIndex == asset->m_PhysicsShapeIndex)
      return kept.Ptr();
  // The array holds strong pointers, so its growth leaves the addresses given out earlier valid.
  mLentAssets.mAssets.push_back(asset);
  return asset.Ptr();
}

OpenGL::ModelTextureAsset* SpriteData::AssetAt(int32_t index) {
  return index >= 0 && index < m_Assets.size() ? m_Assets[index].Ptr() : nullptr;
}

void Sprite::Func_ApplyDefault() {
  const TAV::StrongPtr<SpriteData> data = SpriteData::Func__New();
  Func__Add_Formats(Root::RFInternal::Func__New());
  Set_Type(SpriteData::sType);
  Set_Object(data);
  const TAV::StrongPtr<Config> config = ConfigOf(this);
  // Without a configuration the data keeps the axes it was created with.
  if (!config) return;
  data->m_TileAxisX = config->m_DefaultAxisX;
  data->m_TileAxisY = config->m_DefaultAxisY;
  data->m_TileAxisZ = config->m_DefaultAxisZ;
}

Root::ObjectResource::InstancePtr Sprite::Func_GetNextInstance(const TAV::StrongPtr<TAV::Abstract>& root,
                                                               const InstancePtr& current) {
  if (!root) {
    TAV::Log(0, TAV::Level::Error, "No sprite specified.");
    return nullptr;
  }
  // The walk has one step: an empty current yields the data, and passing that back ends it. The
  // root is only tested for presence.
  if (current) return nullptr;
  return TAV::DynamicCast<Root::Instance>(m_Object);
}

}  // namespace Game
