// The tile patch's script face driven from Lua on the live script host: its
// slot functions, the byte properties and Tiles elements, the borrowed and
// fresh values it hands out, the slot faults it logs rather than raises,
// its sprite, its box, the object members it names again and its clone.
#include <gtest/gtest.h>

#include <string>

#include "GameLuaHost.h"
#include "base/Log.h"
#include "kit/LogCapture.h"
#include "plugins/game/sprite/Sprite.h"
#include "plugins/game/tile/Tilepatch.h"
#include "plugins/root/resource/InternalFormat.h"

namespace tavtest {
namespace tilepatch_binding {

// A patch of 4 x 3 x 2 empty cells as the global "t".
class GameTilepatchLua : public GameLuaHost {
 protected:
  void SetUp() override {
    GameLuaHost::SetUp();
    mPatch = Game::Tilepatch::Func__New();
    mPatch->m_TileCountX = 4;
    mPatch->m_TileCountY = 3;
    mPatch->m_TileCountZ = 2;
    mPatch->m_Tiles.resize(24);
    SetGlobal("t", mPatch, mPatch->GetType().lock());
  }
  TAV::StrongPtr<Game::Tilepatch> mPatch;
};

TEST_F(GameTilepatchLua, SlotsFollowTheGridAndCoordinatesOutsideItGiveMinusOne) {
  ExpectLua({
      {"assert(t:GetSlotByCoord(1, 2, 1) == 21)", ""},
      {"assert(t:GetSlotByCoord(0, 0, 0) == 0 and t:GetSlotByCoord(3, 2, 1) == 23)", ""},
      {"assert(t:GetSlotByCoord(4, 0, 0) == -1 and t:GetSlotByCoord(0, -1, 0) == -1)", ""},
      {"assert(t:GetSlotByCoord(0, 3, 0) == -1 and t:GetSlotByCoord(0, 0, 2) == -1)", ""},
      {"t:GetSlotByCoord(1, 2)", "Function 'Game::Tilepatch::GetSlotByCoord' expected 3 argument(s), but 2 was provided."},
      {"t:SetTileSpriteTile(1)",
       "Function 'Game::Tilepatch::SetTileSpriteTile' expected 2 argument(s), but 1 was provided."},
      {"t:GetTilePosition()", "Function 'Game::Tilepatch::GetTilePosition' expected 1 argument(s), but 0 was provided."},
      {"t:_SetAt_Tiles(1)", "Function 'Game::Tilepatch::_SetAt_Tiles' expected 2 argument(s), but 1 was provided."},
      {"t._Set_TileCountX(t)", "Setter function 'Game::Tilepatch::TileCountX' expected 1 argument, but 0 was provided."},
  });
}

TEST_F(GameTilepatchLua, ASlotsSpriteTileIsItsByteLessOneAndMinusOneEmptiesIt) {
  ExpectLua({
      {"t:SetTileSpriteTile(5, 7) assert(t:GetTileSpriteTile(5) == 7 and t:_GetAt_Tiles(5) == 8)", ""},
      {"t:SetTileSpriteTile(5, -1) assert(t:_GetAt_Tiles(5) == 0 and t:GetTileSpriteTile(5) == -1)", ""},
      // Tile 254 is the last one a byte holds.
      {"t:SetTileSpriteTile(6, 254) assert(t:_GetAt_Tiles(6) == 255 and t:GetTileSpriteTile(6) == 254)", ""},
  });
  EXPECT_EQ(mPatch->m_Tiles[5], 0);
  EXPECT_EQ(mPatch->m_Tiles[6], 255);
}

TEST_F(GameTilepatchLua, SlotsOutsideTilesAreLoggedByTheNativesNotRaised) {
  struct FaultCase {
    const char* code;
    int level;
  };
  const FaultCase cases[] = {
      {"assert(t:GetTileSpriteTile(t:_Size_Tiles()) == -1)", TAV::Level::Warning},
      {"assert(t:GetTileSpriteTile(-1) == -1)", TAV::Level::Warning},
      {"t:SetTileSpriteTile(t:_Size_Tiles(), 0)", TAV::Level::Error},
      {"local p = t:GetTilePosition(24) assert(p.X == 0 and p.Y == 0 and p.Z == 0)", TAV::Level::Error},
  };
  for (const FaultCase& c : cases) {
    LogCapture log;
    EXPECT_EQ(Try(c.code), "") << c.code;
    EXPECT_TRUE(log.Has(c.level, "Invalid tile index.")) << c.code;
  }
  ASSERT_EQ(mPatch->m_Tiles.size(), 24);
  for (const uint8_t tile : mPatch->m_Tiles) EXPECT_EQ(tile, 0);
}

TEST_F(GameTilepatchLua, BytesKeepTheLowEightBitsAndCountsDoNotResizeTiles) {
  ExpectLua({
      {"t.TileCountX = 300 assert(t.TileCountX == 44 and t:_Size_Tiles() == 24 and #t.Tiles == 24)", ""},
      {"t.TileSpanX1 = -1 t.TileSpanZ2 = 256 assert(t.TileSpanX1 == 255 and t.TileSpanZ2 == 0)", ""},
      {"t:_SetAt_Tiles(0, 300) t:_Add_Tiles(-1) assert(t:_GetAt_Tiles(0) == 44 and t:_GetBackAt_Tiles(0) == 255)", ""},
      // The whole array read is a copy until it is written back.
      {"local a = t.Tiles a[2] = 9 assert(t:_GetAt_Tiles(1) == 0) t.Tiles = {300, -1, 7} "
       "assert(t:_Size_Tiles() == 3 and t:_GetAt_Tiles(0) == 44 and t:_GetAt_Tiles(1) == 255)",
       ""},
  });
  EXPECT_EQ(mPatch->m_TileCountX, 44);
  EXPECT_EQ(mPatch->m_Tiles, (TAV::Array<uint8_t>{44, 255, 7}));
}

TEST_F(GameTilepatchLua, HeldVectorsAreBorrowedAndComputedOnesFresh) {
  mPatch->m_TileAxisX = Root::Vector3(1, 0, 0);
  mPatch->m_TileAxisY = Root::Vector3(0, 1, 0);
  mPatch->m_TileAxisZ = Root::Vector3(0, 0, 1);
  ExpectLua({
      {"local v = Root.Vector3._New2(0.5, 0.5, 0) local a = t:GetTileCoordByVector(v, false) "
       "local b = t:GetTileCoordByVector(v, false) assert(not rawequal(a, b) and #a == 3 and #b == 3) "
       "for i = 1, 3 do assert(math.type(a[i]) == 'integer' and a[i] == b[i]) end a[1] = 99 "
       "assert(t:GetTileCoordByVector(v, false)[1] ~= 99)",
       ""},
      {"t.Midpoint.X = 1 t.TileAxisY.Y = 2", ""},
      {"local p = t:GetTilePosition(5) local x = p.X p.X = x + 50 assert(t:GetTilePosition(5).X == x) "
       "assert(not rawequal(t:GetTilePosition(5), t:GetTilePosition(5)))",
       ""},
      {"t.Midpoint = Root.Vector2._New2(1, 2)",
       "Value of type 'Root.Vector3' expected; found: Class__NewCPtr__Root__Vector2"},
  });
  EXPECT_EQ(mPatch->m_Midpoint.m_X, 1.f);
  EXPECT_EQ(mPatch->m_TileAxisY.m_Y, 2.f);
}

// A patch given a loaded sprite of 2 x 2 x 1 tiles along axes of 8, whose
// one tile has a box of its own, as the global "p"; the sprite is "sprite".
class GameTilepatchSpriteLua : public GameLuaHost {
 protected:
  void SetUp() override {
    GameLuaHost::SetUp();
    mSprite = Game::Sprite::Func__New();
    const TAV::StrongPtr<Game::SpriteData> data = Game::SpriteData::Func__New();
    data->m_TileAxisX = Root::Vector3(8, 0, 0);
    data->m_TileAxisY = Root::Vector3(0, 8, 0);
    data->m_TileAxisZ = Root::Vector3(0, 0, 8);
    data->Set_TileCountX(2);
    data->Set_TileCountY(2);
    data->Set_TileCountZ(1);
    const TAV::StrongPtr<Game::SpriteTile> tile = Game::SpriteTile::Func__New();
    tile->m_BoundingBox = Root::Box(-4, -4, 0, 8, 8, 8);
    data->Func__Add_Tiles(tile);
    data->m_Resource = mSprite;
    mSprite->m_Object = data;
    mSprite->Func__Add_Formats(Root::RFInternal::Func__New());
    mPatch = Game::Tilepatch::Func__New();
    SetGlobal("p", mPatch, mPatch->GetType().lock());
    SetGlobal("sprite", mSprite, mSprite->GetType().lock());
  }
  void TearDown() override {
    mPatch = {};
    mSprite = {};
    GameLuaHost::TearDown();
  }
  TAV::StrongPtr<Game::Sprite> mSprite;
  TAV::StrongPtr<Game::Tilepatch> mPatch;
};

TEST_F(GameTilepatchSpriteLua, TheSpriteSetFromLuaSizesAnEmptyPatchAndASpriteOfAnotherClassIsRefused) {
  ExpectLua({
      {"p.Sprite = Game.Object._New()", "Value of type 'Game.Sprite' expected; found: Class__StrongPtr__Game__Object"},
      {"assert(p.Sprite == Root.null and p:_Size_Tiles() == 0)", ""},
      // The counts, the cells, the axes and the midpoint follow the sprite.
      {"p.Sprite = sprite assert(p.Sprite == sprite and p:_Get_Sprite() == sprite) "
       "assert(p.TileCountX == 2 and p.TileCountY == 2 and p.TileCountZ == 1 and p:_Size_Tiles() == 4) "
       "assert(p.TileAxisX.X == 8 and p.TileAxisY.Y == 8 and p.TileAxisZ.Z == 8) "
       "assert(p.Midpoint.X == 8 and p.Midpoint.Y == 8 and p.Midpoint.Z == 0)",
       ""},
  });
  EXPECT_EQ(mPatch->m_Tiles.size(), 4u);
}

TEST_F(GameTilepatchSpriteLua, TheBoxIsGatheredFromTheCellsAgainAfterACellChanges) {
  mPatch->Set_Sprite(mSprite);
  mPatch->m_Tiles[0] = 1;
  ExpectLua({
      {"local w = p.BoundingBox.Width p:SetTileSpriteTile(3, 0) assert(p.BoundingBox.Width > w)", ""},
      // Given a box of its own, the patch keeps it: borrowed on read.
      {"p.BoundingBox = Root.Box._New2(1, 2, 3, 4, 5, 6) p.BoundingBox.Width = 9 "
       "assert(p.BoundingBox.X == 1 and p.BoundingBox.Width == 9)",
       ""},
  });
  EXPECT_EQ(mPatch->Get_BoundingBox(), Root::Box(1, 2, 3, 9, 5, 6));
}

// The object members the patch names again, and its constructor and clone:
// the counts name the patch; a draw given a context value that holds
// nothing and a draw process given the scene of an object outside any scene
// (an empty one) run through, the empty value passed on, and raise nothing;
// a clone's cells are its own.
TEST_F(GameTilepatchSpriteLua, NamedAgainMembersCountAsThePatchsOwnAndEmptyValuesRaiseNothing) {
  mPatch->Set_Sprite(mSprite);
  mPatch->m_Tiles[0] = 1;
  SetGlobal("nocontext", TAV::StrongPtr<TAV::Abstract>(), mAPI->Find("OpenGL.RenderContext"));
  ExpectLua({
      {"p:Draw()", "Function 'Game::Tilepatch::Draw' expected 1 argument(s), but 0 was provided."},
      {"p:DrawProcess()", "Function 'Game::Tilepatch::DrawProcess' expected 1 argument(s), but 0 was provided."},
      {"p:Tick(1, 2, 3)", ""},
      {"p:Draw(nocontext) p:DrawProcess(p.Scene)", ""},
      {"local c = p:_Clone() assert(c ~= p and c:_GetAt_Tiles(0) == 1 and c.Sprite == sprite) "
       "c:SetTileSpriteTile(0, 5) assert(p:GetTileSpriteTile(0) == 0)",
       ""},
      {"local n = Game.Tilepatch() assert(n:_Size_Tiles() == 0 and n.TileSpanX2 == 255 and n.TileSpanX1 == 0)", ""},
  });
}

}  // namespace tilepatch_binding
}  // namespace tavtest
