// Sprite tiles and the sprite records: the primary pose by the configured
// pose names, emptiness and the place in the sprite data, the equality of
// the key and result records, and a tile's clone (own poses) against its
// overwrite (shared poses).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameAPIFixture.h"
#include "model/project/Project.h"
#include "model/system/SystemInfo.h"
#include "plugins/game/config/Config.h"
#include "kit/LogCapture.h"
#include "plugins/game/sprite/Sprite.h"
#include "plugins/gui/image/RFImageAtlas.h"
#include "plugins/opengl/model/RFModel.h"

namespace tavtest {
namespace {

using Game::SpriteData;
using Game::SpritePose;
using Game::SpriteSequence;
using Game::SpriteSequenceTrack;
using Game::SpriteTile;
using TAV::StrongPtr;

class SpriteTileTest : public GameAPI {
 protected:
  void SetUp() override {
    GameAPI::SetUp();
    mProject = ProjectWithPlugins({"Game"});
    Root::SystemInfo::Set_AppProject(mProject);
    mConfig = TAV::DynamicCast<Game::Config>(mProject->Func_GetPluginConfig(Game::Config::sType.lock()));
    ASSERT_TRUE(mConfig);
  }
  void TearDown() override {
    Root::SystemInfo::Set_AppProject({});
    mConfig = {};
    mProject = {};
    GameAPI::TearDown();
  }
  // A tile with poses of these names, each with one sequence holding
  // `tracks` tracks.
  static StrongPtr<SpriteTile> Tile(const std::vector<const char*>& names, int tracks = 0) {
    StrongPtr<SpriteTile> tile = SpriteTile::Func__New();
    for (const char* name : names) {
      StrongPtr<SpritePose> pose = SpritePose::Func__New();
      pose->m_Name = name;
      StrongPtr<SpriteSequence> sequence = SpriteSequence::Func__New();
      for (int i = 0; i < tracks; ++i) sequence->Func__Add_Tracks(SpriteSequenceTrack::Func__New());
      pose->Func__Add_Sequences(sequence);
      tile->Func__Add_Poses(pose);
    }
    return tile;
  }

  StrongPtr<Root::Project> mProject;
  StrongPtr<Game::Config> mConfig;
};

TEST_F(SpriteTileTest, ThePrimaryPoseIsTheFirstConfiguredName) {
  struct Case {
    const char* what;
    std::vector<const char*> configured;
    std::vector<const char*> poses;
    int primary;  // -1: none
  };
  const Case cases[] = {
      {"the second pose named first", {"Walk", "Idle"}, {"Idle", "Walk"}, 1},
      {"only the first name counts", {"Run", "Walk"}, {"Idle", "Walk"}, 0},
      {"an empty list", {}, {"Idle", "Walk"}, 0},
      {"an unknown name", {"Jump"}, {"Idle", "Walk"}, 0},
      {"the first of two of that name", {"Walk"}, {"Idle", "Walk", "Walk"}, 1},
      {"no poses", {"Idle"}, {}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mConfig->m_SpritePoses.clear();
    for (const char* name : c.configured) mConfig->m_SpritePoses.push_back(name);
    const StrongPtr<SpriteTile> tile = Tile(c.poses);
    const StrongPtr<SpritePose> primary = tile->Get_PrimaryPose();
    if (c.primary < 0)
      EXPECT_FALSE(primary);
    else
      EXPECT_EQ(primary.Ptr(), tile->m_Poses[c.primary].Ptr());
  }
}

TEST_F(SpriteTileTest, ATileIsEmptyWhileNoPoseHasATrack) {
  EXPECT_TRUE(Tile({})->Get_Empty());
  EXPECT_TRUE(Tile({"Idle", "Walk"})->Get_Empty());
  EXPECT_FALSE(Tile({"Idle"}, 1)->Get_Empty());
  StrongPtr<SpriteTile> tile = Tile({"Idle", "Walk"});
  tile->m_Poses[1]->m_Sequences[0]->Func__Add_Tracks(SpriteSequenceTrack::Func__New());
  EXPECT_FALSE(tile->Get_Empty());
  // A pose without sequences is empty; a missing pose counts for nothing.
  StrongPtr<SpriteTile> bare = SpriteTile::Func__New();
  bare->Func__Add_Poses(SpritePose::Func__New());
  bare->m_Poses.push_back(StrongPtr<SpritePose>());
  EXPECT_TRUE(bare->Get_Empty());
}

TEST_F(SpriteTileTest, TheIndexIsTheTilesPlaceInItsData) {
  StrongPtr<SpriteData> data = SpriteData::Func__New();
  const StrongPtr<SpriteTile> first = Tile({"Idle"});
  const StrongPtr<SpriteTile> second = Tile({"Idle"});
  data->Func__Add_Tiles(first);
  data->Func__Add_Tiles(second);
  EXPECT_EQ(first->Get_Index(), 0);
  EXPECT_EQ(second->Get_Index(), 1);
  // Pointing at a data that does not hold it, or at none.
  const StrongPtr<SpriteTile> stray = Tile({});
  stray->m_Parent = data;
  EXPECT_EQ(stray->Get_Index(), -1);
  data.reset();
  EXPECT_EQ(first->Get_Index(), -1);
}

// Key records are equal when the time and every component of the value
// are; a result names the same live sequence (none equals a gone one) with
// the same flags.
TEST_F(SpriteTileTest, RecordsAreEqualByEveryMember) {
  Game::SpriteSequenceKeyPosition a;
  a.m_Time = 1.f;
  a.m_Value = Root::Vector3(1.f, 2.f, 3.f);
  Game::SpriteSequenceKeyPosition b = a;
  EXPECT_EQ(a, b);
  b.m_Value.m_Z = 3.5f;
  EXPECT_NE(a, b);
  b = a;
  b.m_Time = 2.f;
  EXPECT_NE(a, b);
  Game::SpriteSequenceKeyColor white;
  EXPECT_EQ(white.m_Value, Root::ColorHDR(1.f, 1.f, 1.f, 1.f));
  Game::SpriteSequenceKeyColor tinted = white;
  tinted.m_Value.m_Alpha = 0.5f;
  EXPECT_NE(white, tinted);
  Game::SpriteSequenceKeyOrientation turn;
  EXPECT_EQ(turn.m_Value, Root::Vector4(0.f, 0.f, 0.f, 1.f));
  EXPECT_EQ(Game::SpriteSequenceKeyScale().m_Value, Root::Vector3(1.f, 1.f, 1.f));

  StrongPtr<SpriteSequence> sequence = SpriteSequence::Func__New();
  Game::SpriteSequenceResult x, y;
  EXPECT_EQ(x, y);
  x.m_Sequence = sequence;
  EXPECT_NE(x, y);
  y.m_Sequence = sequence;
  EXPECT_EQ(x, y);
  y.m_FlipY = true;
  EXPECT_NE(x, y);
  Game::SpriteSequenceResult gone;
  gone.m_Sequence = sequence;
  sequence.reset();
  EXPECT_EQ(gone, Game::SpriteSequenceResult());

  StrongPtr<Game::SpriteSequenceKey> key = Game::SpriteSequenceKey::Func__New();
  StrongPtr<Game::SpriteSequenceKey> copy = key->Func__Clone();
  EXPECT_EQ(*key, *copy);
  copy->m_Color.m_Green = 0.f;
  EXPECT_FALSE(*key == *copy);
}

// A model resource whose model format has that box.
StrongPtr<Root::Model> BoxedModel(const Root::Box& box) {
  const StrongPtr<Root::Model> model = Root::Model::Func__New();
  const StrongPtr<OpenGL::RFModel> format = OpenGL::RFModel::Func__New();
  format->Set_BoundingBox(box);
  model->Func__Add_Formats(format);
  return model;
}

// An image list whose atlas has items of these sizes.
StrongPtr<Root::ImageList> Atlas(const std::vector<Root::Vector2>& sizes) {
  const StrongPtr<Root::ImageList> list = Root::ImageList::Func__New();
  const StrongPtr<GUI::RFImageAtlas> atlas = GUI::RFImageAtlas::Func__New();
  for (const Root::Vector2& size : sizes) {
    GUI::ImageAtlasItem item;
    item.m_Size = size;
    atlas->m_Items.push_back(item);
  }
  list->Func__Add_Formats(atlas);
  return list;
}

void ExpectBox(const Root::Box& box, const Root::Vector3& low, const Root::Vector3& size) {
  EXPECT_NEAR(box.m_X, low.m_X, 1e-3f);
  EXPECT_NEAR(box.m_Y, low.m_Y, 1e-3f);
  EXPECT_NEAR(box.m_Z, low.m_Z, 1e-3f);
  EXPECT_NEAR(box.m_Width, size.m_X, 1e-3f);
  EXPECT_NEAR(box.m_Height, size.m_Y, 1e-3f);
  EXPECT_NEAR(box.m_Depth, size.m_Z, 1e-3f);
}

// A track that shows an atlas item of 32 x 48 on its hologram model (the box
// 1 x 2 x 3 from the origin) places that box with the scale (48, 32, 48)
// and the quarter turn about Y: 48 x 64 x 144 before the turn, which takes
// the Z extent onto X (onto -X for the turn of -90 degrees) and X onto Z.
// An animation's frames show their items in turn; a model track places the
// model's box by the key's scale, turn and position.
TEST_F(SpriteTileTest, TheBoundingBoxHoldsWhatTheTracksShowAtTimeZero) {
  const Root::Box unit(0.f, 0.f, 0.f, 1.f, 2.f, 3.f);
  StrongPtr<SpriteData> data = SpriteData::Func__New();
  data->m_Images = Atlas({Root::Vector2(32.f, 48.f), Root::Vector2(64.f, 16.f)});
  data->Func__Add_Models(BoxedModel(unit));
  StrongPtr<Game::SpriteAnimation> animation = Game::SpriteAnimation::Func__New();
  for (const int32_t image : {0, 1}) {
    StrongPtr<Game::SpriteAnimationFrame> frame = Game::SpriteAnimationFrame::Func__New();
    frame->m_ImageIndex = image;
    animation->Func__Add_Frames(frame);
  }
  data->Func__Add_Animations(animation);
  const Root::Vector4 identity(0.f, 0.f, 0.f, 1.f);
  const Root::Vector4 quarterZ(0.f, 0.f, 0.70710678f, 0.70710678f);
  struct Case {
    const char* what;
    int32_t image, animation, model;
    Root::Vector3 position, scale;
    Root::Vector4 orientation;
    Root::Vector3 low, size;
  };
  const Case cases[] = {
      {"an atlas item", 0, -1, -1, {}, {1.f, 1.f, 1.f}, identity, {-144.f, 0.f, 0.f}, {144.f, 64.f, 48.f}},
      {"moved and scaled", 0, -1, -1, {10.f, 20.f, 30.f}, {2.f, 1.f, 1.f}, identity, {-134.f, 20.f, 30.f},
       {144.f, 128.f, 48.f}},
      // Items 32 x 48 and 64 x 16: 48 x 64 x 144 and 16 x 128 x 48 merged.
      {"an animation's frames", -1, 0, -1, {}, {1.f, 1.f, 1.f}, identity, {-144.f, 0.f, 0.f}, {144.f, 128.f, 48.f}},
      {"a model, turned about Z", -1, -1, 0, {10.f, 0.f, 0.f}, {2.f, 2.f, 2.f}, quarterZ, {6.f, 0.f, 0.f},
       {4.f, 2.f, 6.f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StrongPtr<SpriteTile> tile = Tile({"Idle"}, 1);
    const StrongPtr<SpriteSequenceTrack> track = tile->m_Poses[0]->m_Sequences[0]->m_Tracks[0];
    track->m_ImageIndex = c.image;
    track->m_AnimationIndex = c.animation;
    track->m_ModelIndex = c.model;
    // The track's parameters hold their model weakly.
    const StrongPtr<Root::Model> hologram = BoxedModel(unit);
    track->m_Hologram.m_Model = hologram;
    Game::SpriteSequenceKeyPosition position;
    position.m_Value = c.position;
    track->m_KeysPosition.push_back(position);
    Game::SpriteSequenceKeyScale scale;
    scale.m_Value = c.scale;
    track->m_KeysScale.push_back(scale);
    Game::SpriteSequenceKeyOrientation orientation;
    orientation.m_Value = c.orientation;
    track->m_KeysOrientation.push_back(orientation);
    data->Func__Add_Tiles(tile);
    ExpectBox(tile->Get_BoundingBox(), c.low, c.size);
  }
}

// The box is computed while it has no size and kept once it has one; a
// tile without tracks, or outside a live sprite data, keeps the box it
// holds; indexes that name nothing add nothing, and a negative item index
// is reported and counts as an item of no size.
TEST_F(SpriteTileTest, TheBoundingBoxIsKeptOnceItHasASize) {
  StrongPtr<SpriteData> data = SpriteData::Func__New();
  const StrongPtr<Root::Model> model = BoxedModel(Root::Box(0.f, 0.f, 0.f, 1.f, 1.f, 1.f));
  data->Func__Add_Models(model);
  StrongPtr<SpriteTile> empty = Tile({"Idle", "Walk"});
  data->Func__Add_Tiles(empty);
  EXPECT_EQ(empty->Get_BoundingBox(), Root::Box());
  EXPECT_TRUE(empty->Get_Empty());

  // Without an orientation key the track turns by the data's default track
  // orientation, a quarter about Z.
  StrongPtr<SpriteTile> tile = Tile({"Idle"}, 1);
  tile->m_Poses[0]->m_Sequences[0]->m_Tracks[0]->m_ModelIndex = 0;
  data->Func__Add_Tiles(tile);
  ExpectBox(tile->Get_BoundingBox(), {-1.f, 0.f, 0.f}, {1.f, 1.f, 1.f});
  TAV::DynamicCast<OpenGL::RFModel>(model->Get_RFModel().lock())
      ->Set_BoundingBox(Root::Box(0.f, 0.f, 0.f, 5.f, 5.f, 5.f));
  ExpectBox(tile->Get_BoundingBox(), {-1.f, 0.f, 0.f}, {1.f, 1.f, 1.f});
  tile->Set_BoundingBox(Root::Box(1.f, 2.f, 3.f, 0.f, 0.f, 0.f));
  ExpectBox(tile->Get_BoundingBox(), {-5.f, 0.f, 0.f}, {5.f, 5.f, 5.f});
  tile->Set_BoundingBox(Root::Box(1.f, 2.f, 3.f, 4.f, 5.f, 6.f));
  ExpectBox(tile->Get_BoundingBox(), {1.f, 2.f, 3.f}, {4.f, 5.f, 6.f});

  StrongPtr<SpriteTile> orphan = Tile({"Idle"}, 1);
  orphan->m_Poses[0]->m_Sequences[0]->m_Tracks[0]->m_ModelIndex = 0;
  EXPECT_EQ(orphan->Get_BoundingBox(), Root::Box());

  // Out of range: a model, an image past the atlas, an animation.
  data->m_Images = Atlas({Root::Vector2(8.f, 8.f)});
  StrongPtr<SpriteTile> stray = Tile({"Idle"}, 3);
  const TAV::Array<StrongPtr<SpriteSequenceTrack>>& tracks = stray->m_Poses[0]->m_Sequences[0]->m_Tracks;
  tracks[0]->m_ModelIndex = 4;
  tracks[1]->m_ImageIndex = 1;
  tracks[2]->m_AnimationIndex = 2;
  for (const StrongPtr<SpriteSequenceTrack>& track : tracks) track->m_Hologram.m_Model = model;
  data->Func__Add_Tiles(stray);
  EXPECT_EQ(stray->Get_BoundingBox(), Root::Box());

  StrongPtr<Game::SpriteAnimation> animation = Game::SpriteAnimation::Func__New();
  StrongPtr<Game::SpriteAnimationFrame> frame = Game::SpriteAnimationFrame::Func__New();
  frame->m_ImageIndex = -1;
  animation->Func__Add_Frames(frame);
  data->Func__Add_Animations(animation);
  StrongPtr<SpriteTile> negative = Tile({"Idle"}, 1);
  negative->m_Poses[0]->m_Sequences[0]->m_Tracks[0]->m_AnimationIndex = 0;
  negative->m_Poses[0]->m_Sequences[0]->m_Tracks[0]->m_Hologram.m_Model = model;
  data->Func__Add_Tiles(negative);
  LogCapture log;
  EXPECT_EQ(negative->Get_BoundingBox().Get_Size(), Root::Vector3());
  EXPECT_TRUE(log.Contains("Invalid 'GUI::ImageAtlasItem' array index: ")) << testing::PrintToString(log.Messages());
}

// A clone owns new poses pointing at it (and their sequences), an
// overwrite shares the other tile's poses; tiles compare their poses by
// object.
TEST_F(SpriteTileTest, ACloneOwnsItsPosesAndAnOverwriteSharesThem) {
  StrongPtr<SpriteData> data = SpriteData::Func__New();
  StrongPtr<SpriteTile> tile = Tile({"Idle", "Walk"}, 1);
  tile->m_Poses.push_back(StrongPtr<SpritePose>());
  tile->m_DirectionNotches = 16;
  tile->m_RenderGroup = "Characters";
  data->Func__Add_Tiles(tile);
  const StrongPtr<SpriteTile> clone = tile->Func__Clone();
  ASSERT_EQ(clone->m_Poses.size(), 3);
  for (int i = 0; i < 2; ++i) {
    EXPECT_NE(clone->m_Poses[i].Ptr(), tile->m_Poses[i].Ptr());
    EXPECT_EQ(clone->m_Poses[i]->m_Parent.lock(), clone);
    EXPECT_EQ(tile->m_Poses[i]->m_Parent.lock(), tile);
    EXPECT_EQ(clone->m_Poses[i]->m_Name, tile->m_Poses[i]->m_Name);
  }
  EXPECT_FALSE(clone->m_Poses[2]);
  EXPECT_EQ(clone->m_DirectionNotches, 16);
  EXPECT_EQ(clone->m_RenderGroup, "Characters");
  EXPECT_EQ(clone->m_Parent.lock(), data);
  EXPECT_FALSE(*clone == *tile);

  StrongPtr<SpriteTile> target = SpriteTile::Func__New();
  target->Overwrite(tile);
  EXPECT_EQ(target->m_Poses, tile->m_Poses);
  EXPECT_EQ(target->m_DirectionNotches, 16);
  EXPECT_TRUE(*target == *tile);
  EXPECT_EQ(target->GetThis(), target);
}

}  // namespace
}  // namespace tavtest
