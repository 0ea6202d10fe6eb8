// Sprite resources and sprite data: the tile-count check, which reports and
// never refuses (its levels by launch mode, silent products while a
// resource is primed); a new sprite against a sprite data made by script;
// the move of older files' pose shapes into the data; cloning; the asset
// lookup; the resource's one instance; and the sprite stage of the model
// texture lookup through the data's assets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameAPIFixture.h"
#include "kit/LogCapture.h"
#include "model/project/Project.h"
#include "model/stream/StreamMemory.h"
#include "model/system/SystemInfo.h"
#include "plugins/game/config/Config.h"
#include "plugins/game/physics/Shape.h"
#include "plugins/game/sprite/Sprite.h"
#include "plugins/gui/image/RFImageList.h"
#include "plugins/opengl/model/ModelFiles.h"
#include "plugins/root/resource/InternalFormat.h"

namespace tavtest {
namespace {

using Game::Shape;
using Game::ShapeBox;
using Game::Sprite;
using Game::SpriteAsset;
using Game::SpriteData;
using Game::SpritePose;
using Game::SpriteSequence;
using Game::SpriteSequenceTrack;
using Game::SpriteTile;
using TAV::StrongPtr;
using Launch = Root::Enum_SystemLaunchMode;

class SpriteDataTest : public GameAPI {
 protected:
  void TearDown() override {
    Root::SystemInfo::Set_LaunchMode(Launch::E_Client);
    Root::ObjectResource::s_PrimingResource.reset();
    Root::SystemInfo::Set_AppProject({});
    GameAPI::TearDown();
  }
  // An image list whose list format holds `count` images.
  static StrongPtr<Root::ImageList> ImageList(int count) {
    StrongPtr<Root::ImageList> list = Root::ImageList::Func__New();
    StrongPtr<GUI::RFImageList> format = GUI::RFImageList::Func__New();
    for (int i = 0; i < count; ++i) format->Func__Add_Images(Root::Image::Func__New());
    list->Func__Add_Formats(format);
    return list;
  }
  static const TAV::Array<StrongPtr<Root::Image>>& ListedImages(const SpriteData& data) {
    return TAV::DynamicCast<GUI::RFImageList>(data.m_Images->Get_RFImageList().lock())->m_Images;
  }
  static StrongPtr<SpriteAsset> Asset(const char* name, int32_t image, int32_t model = -1) {
    StrongPtr<SpriteAsset> asset = SpriteAsset::Func__New();
    asset->m_Name = name;
    asset->m_ImageIndex = image;
    asset->m_ModelIndex = model;
    return asset;
  }
};

struct CountCase {
  int32_t x, y, z;
  int level;  // -1: no message
  const char* message;
};

const CountCase kCountCases[] = {
    {31, 32, 1, -1, ""},
    // 32 x 32 x 1 is 1024, the first product that is reported.
    {32, 32, 1, TAV::Level::Warning, "Large tile count X/Y/Z can cause performance issues: 1024 {32,32,1}"},
    {16, 16, 4, TAV::Level::Warning, "Large tile count X/Y/Z can cause performance issues: 1024 {16,16,4}"},
    {32, 32, 2, TAV::Level::Warning, "Large tile count X/Y/Z can cause performance issues: 2048 {32,32,2}"},
    {64, 64, 1, TAV::Level::Warning, "Large tile count X/Y/Z can cause performance issues: 4096 {64,64,1}"},
    {64, 64, 2, TAV::Level::Error, "Maximum tile count (X*Y*Z) can not exceed 4096: 8192 {64,64,2}"},
    {0, 8, 1, TAV::Level::Error, "Tile counts must be between 1 and 64."},
    {8, 100, 1, TAV::Level::Error, "Tile counts must be between 1 and 64."},
    {8, 8, 65, TAV::Level::Error, "Tile counts must be between 1 and 64."},
};

// Each count set through the setters in turn, from 1 x 1 x 1, so that the
// last setter sees the case's three counts: its message alone, at the
// case's level in the Client mode and at Verbose in the Server mode, and
// the counts stored whatever was said.
TEST_F(SpriteDataTest, TileCountsAreReportedAndStoredAnyway) {
  for (const Launch mode : {Launch::E_Client, Launch::E_Server}) {
    Root::SystemInfo::Set_LaunchMode(mode);
    for (const CountCase& c : kCountCases) {
      SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + "," + std::to_string(c.z));
      StrongPtr<SpriteData> data = SpriteData::Func__New();
      data->m_TileCountX = data->m_TileCountY = data->m_TileCountZ = 1;
      data->Set_TileCountX(c.x);
      data->Set_TileCountY(c.y);
      LogCapture log;
      data->Set_TileCountZ(c.z);
      EXPECT_EQ(data->Get_TileCountX(), c.x);
      EXPECT_EQ(data->Get_TileCountY(), c.y);
      EXPECT_EQ(data->Get_TileCountZ(), c.z);
      if (c.level < 0) {
        EXPECT_EQ(log.Count(), 0u);
        continue;
      }
      EXPECT_EQ(log.Count(), 1u);
      EXPECT_TRUE(log.Has(mode == Launch::E_Server ? TAV::Level::Verbose : c.level, c.message));
    }
  }
}

// While an object resource is primed only the range is checked.
TEST_F(SpriteDataTest, OnlyTheRangeIsCheckedWhileAResourceIsPrimed) {
  StrongPtr<Sprite> priming = Sprite::Func__New();
  Root::ObjectResource::s_PrimingResource = priming;
  for (const CountCase& c : kCountCases) {
    SCOPED_TRACE(c.message);
    LogCapture log;
    EXPECT_TRUE(SpriteData::ValidateTileCounts(c.x, c.y, c.z));
    const bool range = std::string(c.message) == "Tile counts must be between 1 and 64.";
    EXPECT_EQ(log.Count(), range ? 1u : 0u);
  }
  // A resource that is gone primes nothing.
  priming.reset();
  LogCapture log;
  SpriteData::ValidateTileCounts(64, 64, 2);
  EXPECT_EQ(log.Count(), 1u);
}

// A reader hands a stored count to the setter only when it differs: a
// stored 0 is reported once and kept, the stored defaults say nothing.
TEST_F(SpriteDataTest, StoredCountsReachTheSettersOnlyWhenTheyDiffer) {
  StrongPtr<SpriteData> data = SpriteData::Func__New();
  data->m_TileCountX = 0;
  const String text = WriteXMLText(data);
  LogCapture log;
  StrongPtr<SpriteData> read = ReadXMLText<SpriteData>(text);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->m_TileCountX, 0);
  EXPECT_EQ(read->m_TileCountY, 8);
  EXPECT_EQ(log.Messages(), std::vector<std::string>{"Tile counts must be between 1 and 64."});
}

// A new sprite takes the configured axes; a sprite data made by script
// keeps zero axes.
TEST_F(SpriteDataTest, ANewSpriteTakesTheConfiguredAxes) {
  StrongPtr<Root::Project> project = ProjectWithPlugins({"Game"});
  Root::SystemInfo::Set_AppProject(project);
  StrongPtr<Game::Config> config =
      TAV::DynamicCast<Game::Config>(project->Func_GetPluginConfig(Game::Config::sType.lock()));
  ASSERT_TRUE(config);
  config->m_DefaultAxisX = Root::Vector3(1.f, 0.f, 0.f);
  config->m_DefaultAxisY = Root::Vector3(0.f, 1.f, 0.f);
  config->m_DefaultAxisZ = Root::Vector3(0.f, 0.f, 1.f);
  StrongPtr<Sprite> sprite = Sprite::Func__New();
  sprite->Func_ApplyDefault();
  StrongPtr<SpriteData> made = TAV::DynamicCast<SpriteData>(sprite->m_Object);
  ASSERT_TRUE(made);
  EXPECT_EQ(sprite->Get_Type().lock(), SpriteData::sType.lock());
  ASSERT_EQ(sprite->m_Formats.size(), 1);
  EXPECT_TRUE(TAV::DynamicCast<Root::RFInternal>(sprite->m_Formats[0]));
  EXPECT_EQ(made->m_TileAxisX, Root::Vector3(1.f, 0.f, 0.f));
  EXPECT_EQ(made->m_TileAxisY, Root::Vector3(0.f, 1.f, 0.f));
  EXPECT_EQ(made->m_TileAxisZ, Root::Vector3(0.f, 0.f, 1.f));
  EXPECT_EQ(made->m_DefaultTrackOrientation, Root::Vector4(0.f, 0.f, 0.70710683f, 0.70710683f));
  StrongPtr<SpriteData> scripted = SpriteData::Func__New();
  for (const Root::Vector3& axis : {scripted->m_TileAxisX, scripted->m_TileAxisY, scripted->m_TileAxisZ})
    EXPECT_EQ(axis, Root::Vector3());
}

// The sprite data is the resource's one instance.
TEST_F(SpriteDataTest, TheSpriteDataIsTheOneInstance) {
  StrongPtr<Sprite> sprite = Sprite::Func__New();
  StrongPtr<SpriteData> data = SpriteData::Func__New();
  sprite->Set_Object(data);
  {
    LogCapture log;
    EXPECT_FALSE(sprite->Func_GetNextInstance(nullptr, nullptr));
    EXPECT_TRUE(log.Has(TAV::Level::Error, "No sprite specified."));
  }
  LogCapture log;
  EXPECT_EQ(sprite->Func_GetNextInstance(data, nullptr).Ptr(), data.Ptr());
  EXPECT_FALSE(sprite->Func_GetNextInstance(data, data));
  EXPECT_FALSE(sprite->Func_GetInstanceParent(data, data));
  EXPECT_EQ(log.Count(), 0u);
}

// Read inside its sprite resource, the data names the resource as its
// owner; the resource's clone holds a clone of the data.
TEST_F(SpriteDataTest, TheDataReadInsideItsResourceNamesIt) {
  StrongPtr<Sprite> sprite = Sprite::Func__New();
  sprite->Func_ApplyDefault();
  StrongPtr<SpriteData> data = TAV::DynamicCast<SpriteData>(sprite->m_Object);
  data->m_TileColumns = 6;
  data->Func__Add_Tiles(SpriteTile::Func__New());
  StrongPtr<Sprite> read = ReadXMLText<Sprite>(WriteXMLText(sprite));
  ASSERT_TRUE(read);
  StrongPtr<SpriteData> readData = TAV::DynamicCast<SpriteData>(read->m_Object);
  ASSERT_TRUE(readData);
  EXPECT_EQ(readData->m_TileColumns, 6);
  EXPECT_EQ(readData->Get_OwnerResource().Ptr(), read.Ptr());
  EXPECT_EQ(readData->m_Tiles[0]->m_Parent.lock(), readData);
  StrongPtr<Sprite> clone = sprite->Func__Clone();
  StrongPtr<SpriteData> cloneData = TAV::DynamicCast<SpriteData>(clone->m_Object);
  ASSERT_TRUE(cloneData);
  EXPECT_NE(cloneData.Ptr(), data.Ptr());
  EXPECT_EQ(cloneData->m_TileColumns, 6);
  EXPECT_EQ(cloneData->m_Tiles[0]->m_Parent.lock(), cloneData);
}

// The old-file fixture: the data holds one shape already; tile A's primary
// pose holds two shapes and two sequences, the first without a track, the
// second with one; its other pose holds a shape too. Tile B's only pose
// holds a shape and a sequence without tracks.
struct OldFile {
  StrongPtr<SpriteData> data = SpriteData::Func__New();
  StrongPtr<SpriteData> Build() {
    data->Func__Add_PhysicsShapes(ShapeBox::Func__New());
    StrongPtr<SpriteTile> a = SpriteTile::Func__New();
    StrongPtr<SpritePose> primary = SpritePose::Func__New();
    primary->m_Name = "Idle";
    primary->m_PhysicsShapes.push_back(ShapeBox::Func__New());
    primary->m_PhysicsShapes.push_back(Game::ShapeCapsule::Func__New());
    primary->Func__Add_Sequences(SpriteSequence::Func__New());
    StrongPtr<SpriteSequence> second = SpriteSequence::Func__New();
    second->Func__Add_Tracks(SpriteSequenceTrack::Func__New());
    primary->Func__Add_Sequences(second);
    StrongPtr<SpritePose> other = SpritePose::Func__New();
    other->m_Name = "Walk";
    other->m_PhysicsShapes.push_back(ShapeBox::Func__New());
    a->Func__Add_Poses(primary);
    a->Func__Add_Poses(other);
    data->Func__Add_Tiles(a);
    StrongPtr<SpriteTile> b = SpriteTile::Func__New();
    StrongPtr<SpritePose> lone = SpritePose::Func__New();
    lone->m_PhysicsShapes.push_back(ShapeBox::Func__New());
    lone->Func__Add_Sequences(SpriteSequence::Func__New());
    b->Func__Add_Poses(lone);
    data->Func__Add_Tiles(b);
    return data;
  }
};

TEST_F(SpriteDataTest, ReadingMovesThePoseShapesIntoTheData) {
  const String text = WriteXMLText(OldFile().Build());
  StrongPtr<SpriteData> read = ReadXMLText<SpriteData>(text);
  ASSERT_TRUE(read);
  // Shapes appended in tile order: the data's own, A's two, B's one; the
  // pose that is not primary keeps nothing and gives nothing.
  ASSERT_EQ(read->m_PhysicsShapes.size(), 4);
  EXPECT_TRUE(TAV::DynamicCast<ShapeBox>(read->m_PhysicsShapes[1]));
  EXPECT_TRUE(TAV::DynamicCast<Game::ShapeCapsule>(read->m_PhysicsShapes[2]));
  for (const StrongPtr<Shape>& shape : read->m_PhysicsShapes) EXPECT_EQ(shape->m_Parent.lock(), read);
  const StrongPtr<SpriteTile> a = read->m_Tiles[0];
  const StrongPtr<SpritePose> primary = a->m_Poses[0];
  EXPECT_EQ(a->m_CachedPrimaryPose.lock(), primary);
  EXPECT_TRUE(primary->m_Sequences[0]->m_Tracks.empty());
  const TAV::Array<StrongPtr<SpriteSequenceTrack>>& tracks = primary->m_Sequences[1]->m_Tracks;
  ASSERT_EQ(tracks.size(), 3);
  for (int i = 1; i <= 2; ++i) {
    EXPECT_EQ(tracks[i]->m_PhysicsShapeIndex, i);
    EXPECT_EQ(tracks[i]->m_Shared, Game::Enum_SpriteSequenceShared::E_AllOrientations);
    EXPECT_EQ(tracks[i]->m_Parent.lock(), primary->m_Sequences[1]);
    EXPECT_EQ(tracks[i]->m_ImageIndex, -1);
  }
  for (const StrongPtr<SpriteTile>& tile : read->m_Tiles)
    for (const StrongPtr<SpritePose>& pose : tile->m_Poses) EXPECT_TRUE(pose->m_PhysicsShapes.empty());
  // B's pose has no sequence with a track: its shape is moved, no track made.
  EXPECT_TRUE(read->m_Tiles[1]->m_Poses[0]->m_Sequences[0]->m_Tracks.empty());
  // Written again, the moved form reads back as it is.
  StrongPtr<SpriteData> again = ReadXMLText<SpriteData>(WriteXMLText(read));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->m_PhysicsShapes.size(), 4);
  EXPECT_EQ(again->m_Tiles[0]->m_Poses[0]->m_Sequences[1]->m_Tracks.size(), 3);
}

// The read tree points every child at its owner.
TEST_F(SpriteDataTest, ReadingPointsEveryChildAtItsOwner) {
  StrongPtr<SpriteData> data = OldFile().Build();
  StrongPtr<Game::SpriteAnimation> animation = Game::SpriteAnimation::Func__New();
  animation->Func__Add_Frames(Game::SpriteAnimationFrame::Func__New());
  data->Func__Add_Animations(animation);
  StrongPtr<SpriteData> read = ReadXMLText<SpriteData>(WriteXMLText(data));
  ASSERT_TRUE(read);
  ASSERT_EQ(read->m_Animations.size(), 1);
  EXPECT_EQ(read->m_Animations[0]->m_Parent.lock(), read);
  EXPECT_EQ(read->m_Animations[0]->m_Frames[0]->m_Parent.lock(), read->m_Animations[0]);
  for (const StrongPtr<SpriteTile>& tile : read->m_Tiles) {
    EXPECT_EQ(tile->m_Parent.lock(), read);
    for (const StrongPtr<SpritePose>& pose : tile->m_Poses) {
      EXPECT_EQ(pose->m_Parent.lock(), tile);
      for (const StrongPtr<SpriteSequence>& sequence : pose->m_Sequences) {
        EXPECT_EQ(sequence->m_Parent.lock(), pose);
        for (const StrongPtr<SpriteSequenceTrack>& track : sequence->m_Tracks)
          EXPECT_EQ(track->m_Parent.lock(), sequence);
      }
    }
  }
}

// A model stored in the data belongs to it again when read back, from the
// XML form and from the binary stream: the sprite stage of its texture
// lookup knows the data by that link.
TEST_F(SpriteDataTest, ReadModelsBelongToTheData) {
  StrongPtr<Sprite> sprite = Sprite::Func__New();
  sprite->Func_ApplyDefault();
  StrongPtr<SpriteData> data = TAV::DynamicCast<SpriteData>(sprite->m_Object);
  data->Func__Add_Models(Root::Model::Func__New());
  data->Func__Add_Models(Root::Model::Func__New());
  ASSERT_EQ(data->m_Models[0]->m_ParentInstance.lock(), data);
  Root::StreamMemory stream;
  stream.Func_WriteObject(sprite);
  stream.Set_Seek(0);
  const struct {
    const char* form;
    StrongPtr<Sprite> read;
  } cases[] = {
      {"XML", ReadXMLText<Sprite>(WriteXMLText(sprite))},
      {"binary", TAV::DynamicCast<Sprite>(stream.Func_ReadObject())},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(c.read) << c.form;
    StrongPtr<SpriteData> read = TAV::DynamicCast<SpriteData>(c.read->m_Object);
    ASSERT_TRUE(read) << c.form;
    ASSERT_EQ(read->m_Models.size(), 2) << c.form;
    for (const StrongPtr<Root::Model>& model : read->m_Models) EXPECT_EQ(model->m_ParentInstance.lock(), read) << c.form;
  }
}

// A clone owns its tiles (pointing at it), animations, models and image
// list; it shares the shapes and the assets.
TEST_F(SpriteDataTest, ACloneOwnsItsTilesAndSharesShapesAndAssets) {
  StrongPtr<SpriteData> data = OldFile().Build();
  data->m_Images = ImageList(1);
  data->Func__Add_Animations(Game::SpriteAnimation::Func__New());
  StrongPtr<Root::Model> model = Root::Model::Func__New();
  model->m_ParentInstance = data;
  data->Func__Add_Models(model);
  data->Func__Add_Assets(Asset("wood.png", 0));
  StrongPtr<SpriteData> clone = data->Func__Clone();
  ASSERT_TRUE(clone);
  ASSERT_TRUE(clone->m_Images);
  EXPECT_NE(clone->m_Images.Ptr(), data->m_Images.Ptr());
  ASSERT_EQ(clone->m_Animations.size(), 1);
  EXPECT_NE(clone->m_Animations[0].Ptr(), data->m_Animations[0].Ptr());
  EXPECT_EQ(clone->m_Animations[0]->m_Parent.lock(), clone);
  ASSERT_EQ(clone->m_Models.size(), 1);
  EXPECT_NE(clone->m_Models[0].Ptr(), model.Ptr());
  EXPECT_EQ(clone->m_Models[0]->m_ParentInstance.lock().Ptr(), clone.Ptr());
  EXPECT_EQ(model->m_ParentInstance.lock().Ptr(), data.Ptr());
  ASSERT_EQ(clone->m_Tiles.size(), data->m_Tiles.size());
  for (int i = 0; i < clone->m_Tiles.size(); ++i) {
    EXPECT_NE(clone->m_Tiles[i].Ptr(), data->m_Tiles[i].Ptr());
    EXPECT_EQ(clone->m_Tiles[i]->m_Parent.lock(), clone);
    EXPECT_EQ(data->m_Tiles[i]->m_Parent.lock(), data);
    EXPECT_EQ(clone->m_Tiles[i]->Get_Index(), i);
  }
  EXPECT_EQ(clone->m_PhysicsShapes, data->m_PhysicsShapes);
  EXPECT_EQ(clone->m_Assets, data->m_Assets);
}

// The first listed asset that names the object by one of its indices; a
// new, unlisted asset with the object's indices otherwise. Without images,
// or with an image list lacking its list format, no image matches and
// images count as absent, while the rest is still searched.
TEST_F(SpriteDataTest, FindAssetNamesTheObjectByItsIndices) {
  StrongPtr<SpriteData> data = SpriteData::Func__New();
  data->m_Images = ImageList(2);
  data->Func__Add_Animations(Game::SpriteAnimation::Func__New());
  data->Func__Add_Models(Root::Model::Func__New());
  data->Func__Add_PhysicsShapes(ShapeBox::Func__New());
  data->Func__Add_Assets(Asset("second", 1));
  data->Func__Add_Assets(Asset("model", 5, 0));
  StrongPtr<SpriteAsset> animationAsset = SpriteAsset::Func__New();
  animationAsset->m_AnimationIndex = 0;
  data->Func__Add_Assets(animationAsset);
  const TAV::Array<StrongPtr<Root::Image>> images = ListedImages(*data);
  struct Case {
    const char* what;
    StrongPtr<TAV::Abstract> object;
    int listed;  // index in Assets, -1 for a new asset
    int32_t image, animation, model, shape;
  };
  const Case cases[] = {
      {"listed image", images[1], 0, 0, 0, 0, 0},
      {"listed model", data->m_Models[0], 1, 0, 0, 0, 0},
      {"listed animation", data->m_Animations[0], 2, 0, 0, 0, 0},
      {"unlisted image", images[0], -1, 0, -1, -1, -1},
      {"unlisted shape", data->m_PhysicsShapes[0], -1, -1, -1, -1, 0},
      {"foreign object", Root::Image::Func__New(), -1, -1, -1, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const StrongPtr<SpriteAsset> found = data->FindAsset(c.object);
    ASSERT_TRUE(found);
    if (c.listed >= 0) {
      EXPECT_EQ(found.Ptr(), data->m_Assets[c.listed].Ptr());
      continue;
    }
    EXPECT_EQ(data->m_Assets.size(), 3);
    for (const StrongPtr<SpriteAsset>& asset : data->m_Assets) EXPECT_NE(asset.Ptr(), found.Ptr());
    EXPECT_EQ(found->m_ImageIndex, c.image);
    EXPECT_EQ(found->m_AnimationIndex, c.animation);
    EXPECT_EQ(found->m_ModelIndex, c.model);
    EXPECT_EQ(found->m_PhysicsShapeIndex, c.shape);
    EXPECT_TRUE(found->m_Visible);
  }
  for (const bool withList : {false, true}) {
    SCOPED_TRACE(withList ? "an image list without its list format" : "no image list");
    StrongPtr<SpriteData> bare = data->Func__Clone();
    bare->m_Images = withList ? Root::ImageList::Func__New() : StrongPtr<Root::ImageList>();
    const StrongPtr<SpriteAsset> image = bare->FindAsset(images[1]);
    EXPECT_EQ(image->m_ImageIndex, -1);
    EXPECT_EQ(bare->FindAsset(bare->m_Models[0]).Ptr(), bare->m_Assets[1].Ptr());
    EXPECT_EQ(bare->FindAsset(bare->m_Animations[0]).Ptr(), bare->m_Assets[2].Ptr());
    EXPECT_EQ(bare->FindAsset(bare->m_PhysicsShapes[0])->m_PhysicsShapeIndex, 0);
  }
}

// A model whose parent instance is the sprite data finds its texture among
// the data's images through the assets: "models/dark/wood.png" chooses the
// longer matching name "dark/wood.png", and a second lookup takes the index
// the model's asset stored, even after a longer match was listed.
TEST_F(SpriteDataTest, AModelFindsItsTextureAmongTheSpritesImages) {
  for (const bool modelListed : {true, false}) {
    SCOPED_TRACE(modelListed ? "the model has an asset" : "the model has none listed");
    StrongPtr<SpriteData> data = SpriteData::Func__New();
    data->m_Images = ImageList(3);
    StrongPtr<Root::Model> model = Root::Model::Func__New();
    model->m_ParentInstance = data;
    data->Func__Add_Models(model);
    data->Func__Add_Assets(Asset("wood.png", 0));
    data->Func__Add_Assets(Asset("dark/wood.png", 1));
    if (modelListed) data->Func__Add_Assets(Asset("character", -1, 0));
    const TAV::Array<StrongPtr<Root::Image>> images = ListedImages(*data);
    EXPECT_EQ(OpenGL::ResolveModelTexture(model, nullptr, nullptr, nullptr, "models/dark/wood.png"), images[1]);
    OpenGL::ModelTextureAsset* modelAsset = data->GetAssetFor(model);
    ASSERT_TRUE(modelAsset);
    ASSERT_EQ(modelAsset->ModelTexturePaths().size(), 1);
    EXPECT_EQ(modelAsset->ModelTextureImageIndices()[0], 1);
    data->Func__Add_Assets(Asset("models/dark/wood.png", 2));
    EXPECT_EQ(OpenGL::ResolveModelTexture(model, nullptr, nullptr, nullptr, "models/dark/wood.png"), images[1]);
    // A new path searches afresh.
    EXPECT_EQ(OpenGL::ResolveModelTexture(model, nullptr, nullptr, nullptr, "other/models/dark/wood.png"),
              images[2]);
    EXPECT_EQ(modelAsset->ModelTexturePaths().size(), 2);
  }
}

}  // namespace
}  // namespace tavtest
