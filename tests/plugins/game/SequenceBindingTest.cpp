// The script faces of sprite poses, sequences, tracks with their key
// structures and results, and animations with their frames, driven from Lua
// on the live script host: what a new one holds, arrays read as copies and
// re-parenting what goes in, the methods with their counts and defaults,
// broken owner chains and empty elements, and their nodes as the
// registration leaves them.
#include <gtest/gtest.h>

#include <set>
#include <span>
#include <string>
#include <vector>

#include "BlockCount.h"
#include "GameLuaHost.h"
#include "kit/LogCapture.h"
#include "model/api/APINode.h"
#include "plugins/game/handles/GameHandles.h"
#include "plugins/game/sprite/Sprite.h"
#include "plugins/gui/render/RenderContext.h"

namespace tavtest {
namespace sequence_binding {

using NodePtr = TAV::StrongPtr<Root::APINode>;
using TAV::StrongPtr;

// A shape whose draws are counted: a track's collision shape drawn needs
// neither GL nor a real context.
class CountedShape : public Game::ShapeBox {
 public:
  int draws = 0;
  void Func_Draw(const StrongPtr<GUI::RenderContext>&) override { ++draws; }
};

// A sprite data with a tile of one pose "Walk", its sequence facing the
// identity and a track of that sequence, each a global of the Lua state
// (data, tile, pose, seq, track).
class GameSequenceLua : public GameLuaHost {
 protected:
  void SetUp() override {
    GameLuaHost::SetUp();
    mData = Game::SpriteData::Func__New();
    mTile = Game::SpriteTile::Func__New();
    mPose = Game::SpritePose::Func__New();
    mSequence = Game::SpriteSequence::Func__New();
    mTrack = Game::SpriteSequenceTrack::Func__New();
    mPose->m_Name = "Walk";
    mSequence->Func__Add_Tracks(mTrack);
    mPose->Func__Add_Sequences(mSequence);
    mTile->Func__Add_Poses(mPose);
    mData->Func__Add_Tiles(mTile);
    Global("data", mData);
    Global("tile", mTile);
    Global("pose", mPose);
    Global("seq", mSequence);
    Global("track", mTrack);
  }
  void TearDown() override {
    mTrack = {};
    mSequence = {};
    mPose = {};
    mTile = {};
    mData = {};
    GameLuaHost::TearDown();
  }
  // Runs each chunk after the given lines and compares the error it raised.
  void Expect(std::initializer_list<LuaCase> cases, const std::string& before = "") {
    for (const LuaCase& c : cases) EXPECT_EQ(Try(before + " " + c.code), c.error) << c.code;
  }
  template <class T> void Global(const char* name, const StrongPtr<T>& object) {
    SetGlobal(name, object, object->GetType().lock());
  }

  StrongPtr<Game::SpriteData> mData;
  StrongPtr<Game::SpriteTile> mTile;
  StrongPtr<Game::SpritePose> mPose;
  StrongPtr<Game::SpriteSequence> mSequence;
  StrongPtr<Game::SpriteSequenceTrack> mTrack;
};

TEST_F(GameSequenceLua, NewPosesSequencesTracksAndKeysHoldTheirDefaults) {
  Expect({
      {"local p = Game.SpritePose._New() assert(p.Name == '' and p.SequenceDuration == 5 and p:_Size_Sequences() == 0) "
       "assert(p.Parent == Root.null and p.Index == -1 and p.Empty == 1)",
       ""},
      {"local s = Game.SpriteSequence._New() local o = s.Orientation "
       "assert(o.X == 0 and o.Y == 0 and o.Z == 0 and o.W == 1 and s:_Size_Tracks() == 0) "
       "assert(s.Parent == Root.null and s.Index == -1 and s.Empty == 1)",
       ""},
      {"local t = Game.SpriteSequenceTrack._New() "
       "assert(t.RenderLayer == 0 and t.TransitionCurve == 0 and t.RepeatingMethod == 0 and t.Shared == 0) "
       "assert(t.ImageIndex == -1 and t.AnimationIndex == -1 and t.ModelIndex == -1) "
       "assert(t.AttachmentIndex == -1 and t.PhysicsShapeIndex == -1 and t.Index == -1) "
       "assert(t.Parent == Root.null and t.EditorChainNext == Root.null and t.EditorChainPrevious == Root.null) "
       "local a = t.EditorTimelineArea assert(a.X == 0 and a.Y == 0 and a.Width == 0 and a.Height == 0) "
       "assert(t:_Size_KeysPosition() + t:_Size_KeysScale() + t:_Size_KeysOrientation() + t:_Size_KeysColor() == 0)",
       ""},
      {"local k = Game.SpriteSequenceKey._New() "
       "assert(k.Position.X == 0 and k.Scale.Y == 1 and k.Orientation.W == 1 and k.Orientation.X == 0) "
       "assert(k.Color.Red == 1 and k.Color.Alpha == 1)",
       ""},
      {"local p, s = Game.SpriteSequenceKeyPosition._New(), Game.SpriteSequenceKeyScale._New() "
       "local o, c = Game.SpriteSequenceKeyOrientation._New(), Game.SpriteSequenceKeyColor._New() "
       "assert(p.Time == 0 and s.Time == 0 and o.Time == 0 and c.Time == 0) "
       "assert(p.Value.X == 0 and s.Value.Z == 1 and o.Value.W == 1 and o.Value.Z == 0 and c.Value.Blue == 1)",
       ""},
      // The result: no sequence, flips read as integers, written as booleans are.
      {"local r = Game.SpriteSequenceResult._New() "
       "assert(r.Sequence == Root.null and r.FlipX == 0 and r.FlipY == 0 and r.FlipZ == 0) "
       "r.FlipX = 1 assert(r.FlipX == 1 and r.FlipY == 0) r.Sequence = seq assert(r.Sequence == seq)",
       ""},
  });
}

TEST_F(GameSequenceLua, ArraysAreReadAsCopiesAndWhatGoesInIsReparented) {
  Expect({
      // A changed table is not the object's array.
      {"local t = pose.Sequences t[2] = Game.SpriteSequence._New() assert(pose:_Size_Sequences() == 1)", ""},
      {"local t = seq.Tracks t[1] = nil assert(seq:_Size_Tracks() == 1 and seq.Tracks[1] == track)", ""},
      // Assigning a table replaces the array and makes this object each element's parent.
      {"local a, b = Game.SpriteSequence._New(), Game.SpriteSequence._New() local other = Game.SpritePose._New() "
       "a.Parent = other b.Parent = other pose.Sequences = {a, b} "
       "assert(a.Parent == pose and b.Parent == pose and a.Index == 0 and b.Index == 1 and seq.Index == -1)",
       ""},
      {"local a, b = Game.SpriteSequenceTrack._New(), Game.SpriteSequenceTrack._New() seq.Tracks = {a, b} "
       "assert(a.Parent == seq and b.Index == 1 and track.Index == -1 and track.Parent == seq)",
       ""},
      // Removal leaves the element's parent: it names an owner that no longer holds it.
      {"local s = pose:_GetAt_Sequences(0) pose:_RemoveAt_Sequences(0) "
       "assert(s.Parent == pose and s.Index == -1 and pose:_Size_Sequences() == 1)",
       ""},
      {"local t = seq:_GetBackAt_Tracks(0) seq:_RemoveAt_Tracks(1) "
       "assert(t.Parent == seq and t.Index == -1 and seq:_Size_Tracks() == 1)",
       ""},
      {"local t = seq:_GetAt_Tracks(0) seq:_Clear_Tracks() assert(t.Parent == seq and t.Index == -1 and seq.Empty == 1)",
       ""},
      // An _Insert_ whose first element is not held changes nothing.
      {"local t = Game.SpriteSequenceTrack._New() seq:_Insert_Tracks(Game.SpriteSequenceTrack._New(), t) "
       "assert(seq:_Size_Tracks() == 0 and t.Parent == Root.null)",
       ""},
      {"local a, b = Game.SpriteSequenceTrack._New(), Game.SpriteSequenceTrack._New() seq:_Add_Tracks(a) "
       "seq:_Insert_Tracks(a, b) assert(b.Parent == seq and b.Index == 0 and a.Index == 1)",
       ""},
      {"local s = Game.SpriteSequence._New() pose:_SetBackAt_Sequences(0, s) "
       "assert(s.Parent == pose and s.Index == pose:_Size_Sequences() - 1)",
       ""},
      // A parent assigned alone puts the element in no array.
      {"local t = Game.SpriteSequenceTrack._New() t.Parent = seq assert(t.Parent == seq and t.Index == -1)", ""},
  });
}

TEST_F(GameSequenceLua, OrientationIsLentInPlaceAndCopiedOnAssignment) {
  Expect({
      {"seq.Orientation.Z = 0.5 assert(seq.Orientation.Z == 0.5)", ""},
      {"local v = Root.Vector4._New2(0, 1, 0, 0) seq.Orientation = v v.X = 1 "
       "assert(seq.Orientation.X == 0 and seq.Orientation.Y == 1)",
       ""},
      {"seq.Orientation = Root.Vector3._New2(1, 2, 3)",
       "Value of type 'Root.Vector4' expected; found: Class__NewCPtr__Root__Vector3"},
  });
  EXPECT_EQ(mSequence->m_Orientation.m_Y, 1.f);
  EXPECT_EQ(mSequence->m_Orientation.m_W, 0.f);
}

TEST_F(GameSequenceLua, EmptyIsTrueUntilASequenceHasATrack) {
  Expect({
      {"assert(pose.Empty == 0 and seq.Empty == 0)", ""},
      // Read-only: an assignment changes nothing.
      {"pose.Empty = 1 seq.Empty = 1 assert(pose.Empty == 0 and seq.Empty == 0 and pose._Set_Empty == nil)", ""},
      {"local p = Game.SpritePose._New() p:_Add_Sequences(Game.SpriteSequence._New()) assert(p.Empty == 1)", ""},
      {"seq:_Clear_Tracks() assert(pose.Empty == 1 and seq.Empty == 1)", ""},
  });
}

// Tracks named by their RenderLayer: the pose's own sequence (1; 2 after 1
// in an editor chain), a second sequence of the pose facing elsewhere (3),
// and a pose "Idle" with a sequence facing as the first (4 to 6) and one
// facing elsewhere (7).
TEST_F(GameSequenceLua, GetAllTracksTakesItsOwnTracksAndThoseSharedWithItByFlag) {
  ASSERT_EQ(Try(
      "local function add(s, layer, shared) local t = Game.SpriteSequenceTrack._New() "
      "t.RenderLayer = layer t.Shared = shared s:_Add_Tracks(t) return t end "
      "track.RenderLayer = 1 add(seq, 2, 0).EditorChainPrevious = track "
      "local away = Game.SpriteSequence._New() away.Orientation = Root.Vector4._New2(0, 0, 1, 0) "
      "pose:_Add_Sequences(away) add(away, 3, 2) "
      "local idle = Game.SpritePose._New() tile:_Add_Poses(idle) "
      "local same, turned = Game.SpriteSequence._New(), Game.SpriteSequence._New() "
      "turned.Orientation = Root.Vector4._New2(0, 0, 1, 0) idle.Sequences = {same, turned} "
      "add(same, 4, 2) add(same, 5, 3) add(same, 6, 1) add(turned, 7, 1)"),
            "");
  const std::string layers =
      "local function layers(list) local r = {} for i, t in ipairs(list) do r[i] = t.RenderLayer end "
      "return table.concat(r, ',') end";
  Expect({
      {"assert(layers(seq:GetAllTracks()) == '1,2,3,5,6')", ""},
      {"assert(layers(seq:GetAllTracks(0)) == '1,2,3,5,6')", ""},
      // Chain heads only: 2 follows 1.
      {"assert(layers(seq:GetAllTracks(1)) == '1,3,5,6')", ""},
      // The other pose's second sequence: the AllOrientations track of its pose
      // comes; the one of the first pose facing as it does, not.
      {"assert(layers(tile:_GetAt_Poses(1):_GetAt_Sequences(1):GetAllTracks()) == '4,5,7')", ""},
      {"seq:GetAllTracks(1, 2)", "Function 'Game::SpriteSequence::GetAllTracks' expected 0 to 1 arguments, but 2 "
                                 "was provided."},
  },
         layers);
}

TEST_F(GameSequenceLua, BrokenOwnerChainsGiveEmptyAnswers) {
  LogCapture log;
  Expect({
      // A sequence outside a pose, and one in a pose outside a tile: no tracks at all.
      {"local s = Game.SpriteSequence._New() s:_Add_Tracks(Game.SpriteSequenceTrack._New()) "
       "assert(#s:GetAllTracks() == 0 and s.Index == -1) local p = Game.SpritePose._New() p:_Add_Sequences(s) "
       "assert(#s:GetAllTracks(1) == 0 and s.Index == 0 and p.Index == -1)",
       ""},
      // A pose outside a tile takes the nearest sequence and tries no mirror.
      {"local p = Game.SpritePose._New() local s = Game.SpriteSequence._New() s:_Add_Tracks(Game.SpriteSequenceTrack._New()) "
       "p:_Add_Sequences(s) local r = p:FindClosestSequence(Root.Vector4._New2(0, 0, 1, 0)) "
       "assert(r.Sequence == s and r.FlipX == 0 and r.FlipY == 0 and r.FlipZ == 0)",
       ""},
      // A track outside a sequence leaves the key as it was.
      {"local k = Game.SpriteSequenceKey._New() k.Position.X = 9 local t = Game.SpriteSequenceTrack._New() "
       "t:GetKeyframe(k, 1) assert(k.Position.X == 9 and t.Index == -1)",
       ""},
      // A frame and an animation outside their owners.
      {"assert(Game.SpriteAnimationFrame._New().Index == -1 and Game.SpriteAnimation._New().Index == -1)", ""},
  });
  EXPECT_EQ(log.Count(), 0u) << testing::PrintToString(log.Messages());
}

TEST_F(GameSequenceLua, FindClosestSequenceOfAPoseWithoutTracksFindsNothing) {
  Expect({
      {"seq:_Clear_Tracks() local r = pose:FindClosestSequence(Root.Vector4._New2(0, 0, 0, 1)) "
       "assert(r.Sequence == Root.null and r.FlipX == 0 and r.FlipY == 0 and r.FlipZ == 0)",
       ""},
      {"local r = pose:FindClosestSequence(Root.Vector4._New2(0, 0, 0, 1)) r.FlipX = 1 "
       "assert(pose:FindClosestSequence(Root.Vector4._New2(0, 0, 0, 1)).FlipX == 0)",
       ""},
      {"pose:FindClosestSequence()",
       "Function 'Game::SpritePose::FindClosestSequence' expected 1 argument(s), but 0 was provided."},
      {"pose:FindClosestSequence(Root.Vector3._New2(0, 0, 1))",
       "Value of type 'Root.Vector4' expected; found: Class__NewCPtr__Root__Vector3"},
  });
}

TEST_F(GameSequenceLua, GetKeyframeFillsTheKeyFromTheTrackAtATime) {
  mData->m_DefaultTrackOrientation = Root::Vector4(0.f, 0.6f, 0.f, 0.8f);
  Expect({
      // No keys: no move, no scale, white and the data's orientation, whatever the key held.
      {"local k = Game.SpriteSequenceKey._New() k.Position.X = 4 k.Scale.Y = 3 k.Color.Red = 0 "
       "k.Orientation = Root.Vector4._New2(1, 0, 0, 0) track:GetKeyframe(k, 2) "
       "assert(k.Position.X == 0 and k.Scale.Y == 1 and k.Color.Red == 1 and k.Color.Alpha == 1) "
       "local o = k.Orientation assert(o.X == 0 and math.abs(o.Y - 0.6) < 1e-6 and math.abs(o.W - 0.8) < 1e-6)",
       ""},
      // Between two position keys, the linear blend; the result is in the key, none is returned.
      {"local a, b = Game.SpriteSequenceKeyPosition._New(), Game.SpriteSequenceKeyPosition._New() "
       "a.Time = 1 b.Time = 3 b.Value.X = 10 track.KeysPosition = {a, b} local k = Game.SpriteSequenceKey._New() "
       "assert(select('#', track:GetKeyframe(k, 2)) == 0 and k.Position.X == 5)",
       ""},
      {"track:GetKeyframe(Game.SpriteSequenceKey._New())",
       "Function 'Game::SpriteSequenceTrack::GetKeyframe' expected 2 argument(s), but 1 was provided."},
      {"track:GetKeyframe(nil, 1)", "Value of type 'Game.SpriteSequenceKey' expected; found: void"},
      {"track:GetKeyframe(Game.SpriteSequenceKeyPosition._New(), 1)",
       "Value of type 'Game.SpriteSequenceKey' expected; found: Class__NewCPtr__Game__SpriteSequenceKeyPosition"},
  });
  LogCapture log;
  EXPECT_EQ(Try("track:GetKeyframe(Root.null, 1) track:SetKeyframe(Root.null, 1)"), "");
  EXPECT_EQ(log.Count(), 2u) << testing::PrintToString(log.Messages());
  EXPECT_TRUE(log.Has(TAV::Level::Error, "No key structure."));
  EXPECT_EQ(mTrack->m_KeysScale.size(), 0);
}

TEST_F(GameSequenceLua, SetKeyframeWritesThePropertiesItsNodeNames) {
  const StrongPtr<Game::SpriteSequenceKey> key = Game::SpriteSequenceKey::Func__New();
  key->m_Position.m_X = 2.f;
  key->m_Scale.m_X = 3.f;
  key->m_Orientation = Root::Vector4(0.f, 0.f, 1.f, 0.f);
  key->m_Color.m_Green = 0.f;
  Global("key", key);
  auto sizes = [this] {
    return std::to_string(mTrack->m_KeysPosition.size()) + " " + std::to_string(mTrack->m_KeysScale.size()) + " " +
           std::to_string(mTrack->m_KeysOrientation.size()) + " " + std::to_string(mTrack->m_KeysColor.size());
  };
  struct Case {
    const char* code;
    const char* sizes;
    bool warned;
  };
  const Case cases[] = {
      // Two arguments: all four properties.
      {"track:SetKeyframe(key, 1)", "1 1 1 1", false},
      // The node a script finds is the one the track compares with.
      {"track:SetKeyframe(key, 2, Root.APINode.FindURI('Game.SpriteSequenceKey.Scale'))", "0 1 0 0", false},
      {"track:SetKeyframe(key, 2, Root.APINode.FindURI('Game.SpriteSequenceKey.Color'))", "0 0 0 1", false},
      {"track:SetKeyframe(key, 2, Root.null)", "1 1 1 1", false},
      // A property of another class: the Warning, and nothing written.
      {"track:SetKeyframe(key, 2, Root.APINode.FindURI('Game.SpritePose.Name'))", "0 0 0 0", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    mTrack->m_KeysPosition.clear();
    mTrack->m_KeysScale.clear();
    mTrack->m_KeysOrientation.clear();
    mTrack->m_KeysColor.clear();
    LogCapture log;
    EXPECT_EQ(Try(c.code), "");
    EXPECT_EQ(sizes(), c.sizes);
    EXPECT_EQ(log.Has(TAV::Level::Warning, "Invalid property for setting sequence key frame: Game.SpritePose.Name"),
              c.warned)
        << testing::PrintToString(log.Messages());
  }
  Expect({
      // A default value adds no key to an empty array, but overwrites one at the same time.
      {"track:_Clear_KeysPosition() local k = Game.SpriteSequenceKey._New() "
       "local node = Root.APINode.FindURI('Game.SpriteSequenceKey.Position') track:SetKeyframe(k, 1, node) "
       "assert(track:_Size_KeysPosition() == 0) track:SetKeyframe(key, 1, node) track:SetKeyframe(key, 3, node) "
       "track:SetKeyframe(k, 1, node) assert(track:_Size_KeysPosition() == 2) "
       "local first = track:_GetAt_KeysPosition(0) assert(first.Time == 1 and first.Value.X == 0)",
       ""},
      {"track:SetKeyframe(key)",
       "Function 'Game::SpriteSequenceTrack::SetKeyframe' expected 2 to 3 arguments, but 1 was provided."},
  });
}

TEST_F(GameSequenceLua, KeysGoIntoTheArraysAsCopiesAndAreLentBackInPlace) {
  Expect({
      // One structure added twice: two copies, neither changed by the structure afterwards.
      {"local c = Game.SpriteSequenceKeyColor._New() c.Time = 1 track:_Add_KeysColor(c) track:_Add_KeysColor(c) "
       "c.Value.Red = 0.5 c.Time = 2 "
       "local a, b = track:_GetAt_KeysColor(0), track:_GetAt_KeysColor(1) "
       "assert(a.Value.Red == 1 and b.Value.Red == 1 and a.Time == 1 and b.Time == 1) "
       "a.Value.Red = 0.25 assert(track:_GetAt_KeysColor(1).Value.Red == 1)",
       ""},
      // Writing through an element read by _GetAt_ changes the track's key.
      {"track:_Add_KeysPosition(Game.SpriteSequenceKeyPosition._New()) track:_GetAt_KeysPosition(0).Time = 7 "
       "assert(track.KeysPosition[1].Time == 7)",
       ""},
      // _Remove_ takes only an exact match of time and every component.
      {"local k = Game.SpriteSequenceKeyColor._New() k.Time = 1 k.Value.Red = 0.25 k.Value.Alpha = 0.5 "
       "track:_Remove_KeysColor(k) k.Value.Alpha = 1 k.Time = 1.5 track:_Remove_KeysColor(k) "
       "assert(track:_Size_KeysColor() == 2) k.Time = 1 track:_Remove_KeysColor(k) "
       "assert(track:_Size_KeysColor() == 1 and track:_GetAt_KeysColor(0).Value.Red == 1)",
       ""},
      // A table assigned is copied: its structures stay the script's.
      {"local s = Game.SpriteSequenceKeyScale._New() track.KeysScale = {s, s} s.Value.X = 4 "
       "assert(track:_Size_KeysScale() == 2 and track.KeysScale[1].Value.X == 1 and track.KeysScale[2].Value.X == 1)",
       ""},
      // _Insert_ puts a copy before the first equal key, and nothing without one; _SetAt_ copies too.
      {"local a, b = Game.SpriteSequenceKeyOrientation._New(), Game.SpriteSequenceKeyOrientation._New() "
       "a.Time = 1 b.Time = 2 track:_Add_KeysOrientation(a) track:_Insert_KeysOrientation(a, b) "
       "track:_Insert_KeysOrientation(Game.SpriteSequenceKeyOrientation._New(), a) b.Time = 3 "
       "track:_SetAt_KeysOrientation(1, b) b.Time = 4 local keys = track.KeysOrientation "
       "assert(#keys == 2 and keys[1].Time == 2 and keys[2].Time == 3)",
       ""},
      // A key lent from an array that has since lost it is reported, not followed.
      {"local k = track:_GetAt_KeysOrientation(1) track:_Clear_KeysOrientation() k.Time = 5 "
       "assert(track:_Size_KeysOrientation() == 0)",
       ""},
      {"track:_Add_KeysScale(Game.SpriteSequenceKeyPosition._New())",
       "Value of type 'Game.SpriteSequenceKeyScale' expected; found: Class__NewCPtr__Game__SpriteSequenceKeyPosition"},
  });
  ASSERT_EQ(mTrack->m_KeysColor.size(), 1);
  EXPECT_EQ(mTrack->m_KeysPosition[0].m_Time, 7.f);
}

TEST_F(GameSequenceLua, DrawTakesSevenOrEightArgumentsAndDrawsNothingWithoutItsTargets) {
  const StrongPtr<CountedShape> shape = TAV::NewObject<CountedShape>();
  mData->Func__Add_PhysicsShapes(shape);
  mTrack->m_PhysicsShapeIndex = 0;
  const StrongPtr<GUI::RenderContext> context = GUI::RenderContext::Func__New();
  SetGlobal("context", context, context->GetType().lock());
  const std::string colors = "local white, clear = Root.ColorHDR._New2(1, 1, 1, 1), Root.ColorHDR._New2(1, 1, 1, 0) ";
  struct Case {
    const char* code;
    int draws;
    const char* error;
  };
  const Case cases[] = {
      // Seven arguments: shapes are not drawn; the eighth asks for them.
      {"track:Draw(context, data, pose, 0, white, white, white)", 0, ""},
      {"track:Draw(context, data, pose, 0, white, white, white, 0)", 0, ""},
      {"track:Draw(context, data, pose, 0, white, white, white, 1)", 1, ""},
      // A tint of alpha 0 draws nothing.
      {"track:Draw(context, data, pose, 0, clear, white, white, 1)", 0, ""},
      // Nothing to draw with, from or for: nothing drawn.
      {"track:Draw(Root.null, data, pose, 0, white, white, white, 1)", 0, "Game::SpriteSequenceTrack::Draw: no render context."},
      {"track:Draw(context, Root.null, pose, 0, white, white, white, 1)", 0, ""},
      {"track:Draw(context, data, Root.null, 0, white, white, white, 1)", 0, "Game::SpriteSequenceTrack::Draw: no pose."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    shape->draws = 0;
    LogCapture log;
    EXPECT_EQ(Try(colors + c.code), "");
    EXPECT_EQ(shape->draws, c.draws);
    if (*c.error) {
      EXPECT_TRUE(log.Has(TAV::Level::Error, c.error)) << testing::PrintToString(log.Messages());
    } else {
      EXPECT_EQ(log.Count(), 0u) << testing::PrintToString(log.Messages());
    }
  }
  Expect({
      {"track:Draw(context, data, pose, 0, white, white)",
       "Function 'Game::SpriteSequenceTrack::Draw' expected 7 to 8 arguments, but 6 was provided."},
      {"track:Draw(nil, data, pose, 0, white, white, white)", "Value of type 'GUI.RenderContext' expected; found: void"},
      {"track:Draw(context, data, pose, 0, white, white, Root.Vector4._New2(1, 1, 1, 1))",
       "Value of type 'Root.ColorHDR' expected; found: Class__NewCPtr__Root__Vector4"},
  },
         colors);
}

TEST_F(GameSequenceLua, TrackPropertiesStoreWhatTheyAreGivenAndLendTheirStructures) {
  Expect({
      // Enumerations and flags are stored without a test that they name a member.
      {"track.TransitionCurve = 7 track.RepeatingMethod = 2 track.Shared = 3 "
       "assert(track.TransitionCurve == 7 and track.RepeatingMethod == 2 and track.Shared == 3)",
       ""},
      // The hologram parameters are copied whole on assignment and lent on reading.
      {"local h = Game.HologramParameters._New() h.Detail = 4 h.PatchEdgeScale = 8 track.Hologram = h h.Detail = 5 "
       "assert(track.Hologram.Detail == 4 and track.Hologram.PatchEdgeScale == 8) track.Hologram.Detail = 6",
       ""},
      {"local r = Root.Rect._New2(1, 2, 3, 4) track.EditorTimelineArea = r r.X = 9 "
       "assert(track.EditorTimelineArea.X == 1) track.EditorTimelineArea.Height = 5",
       ""},
      {"local n = Game.SpriteSequenceTrack._New() track.EditorChainNext = n n.EditorChainPrevious = track "
       "assert(track.EditorChainNext == n and n.EditorChainPrevious == track and track.EditorChainPrevious == Root.null)",
       ""},
      {"track.Hologram = Root.Rect._New2(0, 0, 1, 1)",
       "Value of type 'Game.HologramParameters' expected; found: Class__NewCPtr__Root__Rect"},
  });
  EXPECT_EQ(mTrack->m_Hologram.m_Detail, 6);
  EXPECT_EQ(mTrack->m_EditorTimelineArea.m_Height, 5.f);
  // A key read at a bad position is reported and is none of the track's.
  LogCapture log;
  EXPECT_EQ(Try("local k = track:_GetAt_KeysPosition(3) k.Time = 4 assert(track:_Size_KeysPosition() == 0)"), "");
  EXPECT_TRUE(log.Contains("array index: 3, size: 0")) << testing::PrintToString(log.Messages());
}

TEST_F(GameSequenceLua, AnimationsOwnTheirFramesAndFramesNameTheirLastOwner) {
  Expect({
      // The float nearest 0.1, not 0.1 itself.
      {"local f = Game.SpriteAnimationFrame._New() "
       "assert(f.ImageIndex == 0 and string.format('%.17g', f.Time) == '0.10000000149011612') "
       "assert(f.Parent == Root.null and f.Index == -1)",
       ""},
      {"local a = Game.SpriteAnimation._New() assert(a:_Size_Frames() == 0 and a.Parent == Root.null and a.Index == -1)", ""},
      // A frame added to a second animation names it; the first keeps the frame.
      {"local a, b, f = Game.SpriteAnimation._New(), Game.SpriteAnimation._New(), Game.SpriteAnimationFrame._New() "
       "a:_Add_Frames(f) b:_Add_Frames(Game.SpriteAnimationFrame._New()) b:_Add_Frames(f) "
       "assert(f.Parent == b and f.Index == 1 and a:_Size_Frames() == 1 and a.Frames[1] == f)",
       ""},
      {"local a, f = Game.SpriteAnimation._New(), Game.SpriteAnimationFrame._New() a:_Add_Frames(f) "
       "a:_RemoveAt_Frames(0) assert(f.Parent == a and f.Index == -1)",
       ""},
      // A parent assigned alone adds nothing.
      {"local a, f = Game.SpriteAnimation._New(), Game.SpriteAnimationFrame._New() f.Parent = a "
       "assert(f.Parent == a and f.Index == -1 and a:_Size_Frames() == 0)",
       ""},
      {"local a, f, g = Game.SpriteAnimation._New(), Game.SpriteAnimationFrame._New(), Game.SpriteAnimationFrame._New() "
       "a.Frames = {f, g} local t = a.Frames t[3] = f assert(a:_Size_Frames() == 2 and f.Parent == a and g.Index == 1)",
       ""},
      {"local a = Game.SpriteAnimation._New() data:_Add_Animations(a) a.Parent = Root.null "
       "assert(a.Parent == Root.null and a.Index == -1 and data:_Size_Animations() == 1)",
       ""},
  });
}

// An empty element has no object to name its owner: the members that store
// one element refuse it, the whole-array setter stores it unlinked.
TEST_F(GameSequenceLua, EmptyElementsAreRefusedOneByOneAndStoredWithTheWholeArray) {
  struct Case {
    const char* code;
    const char* array;
  };
  const Case cases[] = {
      {"pose:_Add_Sequences(Root.null)", "Game.SpritePose.Sequences"},
      {"pose:_InsertAt_Sequences(0, Root.null)", "Game.SpritePose.Sequences"},
      {"pose:_Insert_Sequences(seq, Root.null)", "Game.SpritePose.Sequences"},
      {"pose:_SetAt_Sequences(0, Root.null)", "Game.SpritePose.Sequences"},
      {"seq:_SetBackAt_Tracks(0, Root.null)", "Game.SpriteSequence.Tracks"},
      {"seq:_Add_Tracks(Root.null)", "Game.SpriteSequence.Tracks"},
      {"local a = Game.SpriteAnimation._New() a:_Add_Frames(Game.SpriteAnimationFrame._New()) a:_SetAt_Frames(0, Root.null) "
       "assert(a:_GetAt_Frames(0) ~= Root.null)",
       "Game.SpriteAnimation.Frames"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    LogCapture log;
    EXPECT_EQ(Try(c.code), "");
    EXPECT_TRUE(log.Has(TAV::Level::Error, std::string("Cannot store an empty element in '") + c.array + "'."))
        << testing::PrintToString(log.Messages());
    ASSERT_EQ(mPose->m_Sequences.size(), 1);
    EXPECT_EQ(mPose->m_Sequences[0].Ptr(), mSequence.Ptr());
    ASSERT_EQ(mSequence->m_Tracks.size(), 1);
    EXPECT_EQ(mSequence->m_Tracks[0].Ptr(), mTrack.Ptr());
  }
  LogCapture log;
  Expect({
      {"local r = Game.SpriteSequenceResult._New() local s = Game.SpriteSequence._New() "
       "pose.Sequences = {r.Sequence, s} assert(pose:_Size_Sequences() == 2 and s.Parent == pose and s.Index == 1)",
       ""},
  });
  EXPECT_FALSE(mPose->m_Sequences[0]);
  EXPECT_EQ(log.Count(), 0u) << testing::PrintToString(log.Messages());
}

// What the registration gave some nodes of the stretch's eleven classes
// told here (their rows and counts: GameSequenceStretch below).
TEST_F(GameSequenceLua, TheClassesNodesAreBoundAsTheirKindsAsk) {
  // The four key properties the tracks compare with are the registry's own nodes.
  const std::pair<const char*, const NodePtr*> handles[] = {
      {"Game.SpriteSequenceKey.Position", &Game::g_property_Game_SpriteSequenceKey_Position},
      {"Game.SpriteSequenceKey.Scale", &Game::g_property_Game_SpriteSequenceKey_Scale},
      {"Game.SpriteSequenceKey.Orientation", &Game::g_property_Game_SpriteSequenceKey_Orientation},
      {"Game.SpriteSequenceKey.Color", &Game::g_property_Game_SpriteSequenceKey_Color},
  };
  for (const auto& [path, handle] : handles) {
    const NodePtr node = mAPI->Find(path);
    ASSERT_TRUE(node && *handle) << path;
    EXPECT_EQ(node.Ptr(), handle->Ptr()) << path;
  }
  // Booleans read through _Branch_ nodes; Empty is read-only.
  for (const char* path : {"Game.SpriteSequenceResult.FlipX", "Game.SpriteSequenceResult.FlipY",
                           "Game.SpriteSequenceResult.FlipZ", "Game.SpriteSequence.Empty", "Game.SpritePose.Empty"}) {
    const std::string text(path);
    const size_t dot = text.rfind('.');
    const std::string owner = text.substr(0, dot + 1), name = text.substr(dot + 1);
    const NodePtr node = mAPI->Find(path);
    const NodePtr branch = mAPI->Find(owner + "_Branch_" + name);
    ASSERT_TRUE(node && branch) << path;
    EXPECT_EQ(branch->m_ScripterFunction, node->m_ScripterFunction) << path;
    EXPECT_FALSE(mAPI->Find(owner + "_Get_" + name)) << path;
    EXPECT_EQ(bool(mAPI->Find(owner + "_Set_" + name)), name != "Empty") << path;
  }
  // Structures have a factory and no clone; the objects both, and only the factories run from node calls.
  const std::pair<const char*, bool> classes[] = {
      {"Game.SpriteSequenceKey", true},           {"Game.SpriteSequenceKeyPosition", false},
      {"Game.SpriteSequenceKeyScale", false},     {"Game.SpriteSequenceKeyOrientation", false},
      {"Game.SpriteSequenceKeyColor", false},     {"Game.SpriteSequenceTrack", true},
      {"Game.SpriteSequenceResult", false},       {"Game.SpriteSequence", true},
      {"Game.SpritePose", true},                  {"Game.SpriteAnimationFrame", true},
      {"Game.SpriteAnimation", true},
  };
  for (const auto& [path, object] : classes) {
    const NodePtr made = mAPI->Find(std::string(path) + "._New");
    ASSERT_TRUE(made) << path;
    EXPECT_TRUE(made->m_ScripterCaller && made->m_ScripterFunction) << path;
    const NodePtr clone = mAPI->Find(std::string(path) + "._Clone");
    EXPECT_EQ(bool(clone), object) << path;
    if (clone) {
      EXPECT_TRUE(clone->m_ScripterFunction && !clone->m_ScripterCaller) << path;
    }
  }
  // The copy and equality nodes are registered and bound to nothing.
  for (const char* path : {"Game.SpriteSequence._Copy", "Game.SpritePose._Copy", "Game.SpriteSequenceTrack._Equal"}) {
    const NodePtr node = mAPI->Find(path);
    ASSERT_TRUE(node) << path;
    EXPECT_TRUE(node->Has(Root::Enum_APINodeGeneratedFlags::E_registered)) << path;
    EXPECT_FALSE(node->m_ScripterFunction || node->m_ScripterSetter || node->m_ScripterCaller) << path;
  }
}

// The stretch's classes told here, each with its member nodes in order and
// the kind of each property among them: read and write (w), read-only (r),
// boolean (b), read-only boolean (o), array (a).
struct ClassRows {
  const char* path;
  const char* members;
  const char* properties;
  BlockCount count;
};

const ClassRows kClasses[] = {
    {"Game.SpriteSequenceKey", "Position Scale Orientation Color _New _Clone", "wwww", {14, 6, 8, 14, 4, 1, 0}},
    {"Game.SpriteSequenceKeyPosition", "Time Value _New", "ww", {7, 3, 4, 7, 2, 1, 0}},
    {"Game.SpriteSequenceKeyScale", "Time Value _New", "ww", {7, 3, 4, 7, 2, 1, 0}},
    {"Game.SpriteSequenceKeyOrientation", "Time Value _New", "ww", {7, 3, 4, 7, 2, 1, 0}},
    {"Game.SpriteSequenceKeyColor", "Time Value _New", "ww", {7, 3, 4, 7, 2, 1, 0}},
    {"Game.SpriteSequenceTrack",
     "_Equal RenderLayer TransitionCurve RepeatingMethod Hologram Shared ImageIndex AnimationIndex ModelIndex "
     "AttachmentIndex PhysicsShapeIndex Parent Index EditorChainNext EditorChainPrevious EditorTimelineArea "
     "KeysPosition KeysScale KeysOrientation KeysColor GetKeyframe SetKeyframe Draw _New _Clone",
     "wwwwwwwwwwwrwwwaaaa",
     {106, 25, 81, 105, 18, 1, 1}},
    {"Game.SpriteSequenceResult", "Sequence FlipX FlipY FlipZ _New", "wbbb", {13, 5, 8, 13, 4, 1, 0}},
    {"Game.SpriteSequence", "_Copy Orientation Tracks Parent Index Empty GetAllTracks _New _Clone", "wawro",
     {28, 9, 19, 27, 3, 1, 1}},
    {"Game.SpritePose", "_Copy Name SequenceDuration Sequences Parent FindClosestSequence Index Empty _New _Clone",
     "wwawro", {31, 10, 21, 30, 4, 1, 1}},
    {"Game.SpriteAnimationFrame", "ImageIndex Time Parent Index _New _Clone", "wwwr", {13, 6, 7, 13, 3, 1, 0}},
    {"Game.SpriteAnimation", "Frames Parent Index _New _Clone", "awr", {21, 5, 16, 21, 2, 1, 0}},
};

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find(' ', at), text.size());
    words.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

// The rows of a class: its members, then property by property the read
// node, the _Set_ node of a writable one and an array's eleven accessors.
std::vector<std::string> RowsOf(const ClassRows& c) {
  static const char* const kArray[] = {"_GetAt_", "_GetBackAt_", "_Size_",   "_Add_",   "_InsertAt_", "_Insert_",
                                       "_RemoveAt_", "_Remove_", "_SetAt_", "_SetBackAt_", "_Clear_"};
  const std::string at = std::string(c.path) + ".";
  std::vector<std::string> rows;
  std::vector<std::string> properties;
  for (const std::string& member : Words(c.members)) {
    rows.push_back(at + member);
    if (member[0] != '_' && member != "GetKeyframe" && member != "SetKeyframe" && member != "Draw" &&
        member != "GetAllTracks" && member != "FindClosestSequence")
      properties.push_back(member);
  }
  EXPECT_EQ(properties.size(), std::string(c.properties).size()) << c.path;
  for (size_t i = 0; i < properties.size() && i < std::string(c.properties).size(); ++i) {
    const char kind = c.properties[i];
    const std::string& name = properties[i];
    rows.push_back(at + (kind == 'b' || kind == 'o' ? "_Branch_" : "_Get_") + name);
    if (kind != 'r' && kind != 'o') rows.push_back(at + "_Set_" + name);
    if (kind == 'a') {
      for (const char* accessor : kArray) rows.push_back(at + accessor + name);
    }
  }
  return rows;
}

using GameSequenceStretch = GameSequenceLua;

// The classes' rows in the registration table's order, right after the
// physics interface's, the shared flags between the key structures and the
// tracks; each class's nodes given the entries of their kinds.
TEST_F(GameSequenceStretch, TheClassesRowsStandInTheirOrderWithTheEntriesOfTheirKinds) {
  std::vector<std::string> rows;
  for (const TAV::RegistrationRow& row : Game::Registrar().CurrentTable()->Rows())
    if (row.name) rows.push_back(row.name);
  std::vector<std::string> expected;
  for (const ClassRows& c : kClasses) {
    if (std::string(c.path) == "Game.SpriteSequenceTrack") expected.push_back("Game.SpriteSequenceShared");
    for (const std::string& row : RowsOf(c)) expected.push_back(row);
  }
  ASSERT_EQ(expected.size(), 255u);
  // The rows of these classes as the table has them.
  std::vector<std::string> listed;
  size_t first = rows.size();
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string& row = rows[i];
    const bool ours = row == "Game.SpriteSequenceShared" || [&] {
      for (const ClassRows& c : kClasses)
        if (row.rfind(std::string(c.path) + ".", 0) == 0) return true;
      return false;
    }();
    if (!ours) continue;
    if (listed.empty()) first = i;
    listed.push_back(row);
  }
  EXPECT_EQ(listed, expected);
  ASSERT_GT(first, 0u);
  ASSERT_LT(first, rows.size());
  EXPECT_EQ(rows[first - 1].rfind("Game.Physics.", 0), 0u) << rows[first - 1];
  std::vector<std::string> misflagged;
  BlockCount total;
  for (const ClassRows& c : kClasses) {
    const BlockCount count = CountBlock(*mAPI, c.path, misflagged);
    EXPECT_EQ(count, c.count) << c.path;
    total = total + count;
  }
  // Of the stretch's 480 nodes, these classes hold 254: 78 members, 176
  // accessors; 46 setters, 11 invokers and three nodes bound to nothing.
  EXPECT_EQ(total, (BlockCount{254, 78, 176, 251, 46, 11, 3}));
  EXPECT_EQ(misflagged, std::vector<std::string>());
}

// The whole stretch of the fifteen sprite classes: right after the physics
// interface's rows and right before the scene resource's, nothing between
// but the classes' rows, the shared flags and the sprite's URI step right
// before its FindURI row; 480 nodes, 142 members and 338 accessors, 81
// setters, the 15 factories' invokers and five nodes bound to nothing (four
// _Copy, one _Equal).
TEST_F(GameSequenceStretch, TheFifteenClassesStandAsOneStretch) {
  const char* const kOthers[] = {"Game.SpriteTile", "Game.SpriteAsset", "Game.SpriteData", "Game.Sprite"};
  std::vector<std::string> misflagged;
  BlockCount total;
  for (const ClassRows& c : kClasses) total = total + CountBlock(*mAPI, c.path, misflagged);
  for (const char* path : kOthers) total = total + CountBlock(*mAPI, path, misflagged);
  EXPECT_EQ(total, (BlockCount{480, 142, 338, 475, 81, 15, 5}));
  EXPECT_EQ(misflagged, std::vector<std::string>());

  const std::span<const TAV::RegistrationRow> rows = Game::Registrar().CurrentTable()->Rows();
  auto named = [&](size_t i) { return std::string(rows[i].name ? rows[i].name : ""); };
  size_t first = 0;
  while (first < rows.size() && named(first) != "Game.SpriteSequenceKey.Position") ++first;
  ASSERT_LT(first, rows.size());
  ASSERT_GT(first, 0u);
  EXPECT_EQ(named(first - 1).rfind("Game.Physics.", 0), 0u) << named(first - 1);
  size_t end = first;
  while (end < rows.size() && named(end).rfind("Game.SceneResource.", 0) != 0) ++end;
  ASSERT_LT(end, rows.size());
  size_t nodes = 0, steps = 0;
  for (size_t i = first; i < end; ++i) {
    if (!rows[i].name) {
      ++steps;
      ASSERT_LT(i + 1, end);
      EXPECT_EQ(named(i + 1), "Game.Sprite.FindURI");
      continue;
    }
    ++nodes;
  }
  EXPECT_EQ(nodes, 481u);
  EXPECT_EQ(steps, 1u);
}

}  // namespace sequence_binding
}  // namespace tavtest
