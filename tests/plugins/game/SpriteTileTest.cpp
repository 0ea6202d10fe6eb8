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
#include "plugins/game/sprite/Sprite.h"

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
