// Grid coordinates and tile patches: the two grid conversions natively (the
// cells of positions, the positions of coordinates, a round trip, dependent
// axes, the saturated ends) and from scripts (results and count errors);
// tile patches filling themselves from their sprite's data, their slots and
// cell positions, reading and writing cells, spans, the cells a draw takes,
// their render records, the bounding box, the stored form with the sprite
// read back by its URI, and the one wait a patch keeps while its sprite
// loads.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "../opengl/RecordingGL.h"
#include "GameAPIFixture.h"
#include "kit/FakeFrame.h"
#include "kit/LogCapture.h"
#include "GameLuaHost.h"
#include "kit/PluginHost.h"
#include "model/project/Project.h"
#include "model/system/SystemInfo.h"
#include "plugins/game/scene/Scene.h"
#include "plugins/game/tile/Grid.h"
#include "plugins/game/tile/Tilepatch.h"
#include "plugins/gui/registration/Registration.h"
#include "plugins/gui/render/Renderer.h"
#include "plugins/opengl/registration/Registration.h"
#include "plugins/opengl/model/RFModel.h"
#include "plugins/opengl/renderer/RenderContext.h"
#include "plugins/opengl/renderer/Renderer.h"
#include "plugins/opengl/window/RendererWindow.h"
#include "plugins/root/resource/InternalFormat.h"

namespace tavtest {
namespace {

using Game::Sprite;
using Game::SpriteData;
using Game::Tilepatch;
using Root::Vector3;
using TAV::StrongPtr;
using Status = Root::Enum_ResourceFormatStatus;
using Cell = std::vector<int>;

constexpr int kError = TAV::Level::Error;
constexpr int kWarning = TAV::Level::Warning;

// Copies the engine's array into a std::vector, so that results compare with a braced Cell and a
// failed check prints the elements.
Cell Cells(const TAV::Array<int>& array) { return Cell(array.begin(), array.end()); }

const Vector3 kX(1, 0, 0), kY(0, 1, 0), kZ(0, 0, 1);

// --- Grid conversions ---

TEST(GameGrid, APositionLiesInTheCellItsCoordinatesRoundDownTo) {
  struct Case {
    Vector3 position, x, y, z;
    Cell cell;
  };
  // Each case gives a position, the three axes and the expected cell. With axes of length 2, (3.9,
  // 4, -0.1) comes to 1.95, 2 and -0.05, which round down to 1, 2 and -1: rounding goes towards
  // minus infinity, not towards zero. With the slanted axes, Y gives 3 / 2 = 1.5 and X then (5 -
  // 1.5) / 2 = 1.75, so both coordinates are 1.
  const Case cases[] = {
      {Vector3(2.5f, -0.5f, 0), kX, kY, kZ, {2, -1, 0}},
      {Vector3(3.9f, 4, -0.1f), Vector3(2, 0, 0), Vector3(0, 2, 0), Vector3(0, 0, 2), {1, 2, -1}},
      {Vector3(1.5f, -0.5f, 2), kX, kY, kZ, {1, -1, 2}},
      // A cell holds its lower bound, not its upper one.
      {Vector3(3, 2.999f, -3), kX, kY, kZ, {3, 2, -3}},
      // Axes that are neither unit nor orthogonal: (5, 3) is 1 * (2, 0) + 1.5 * (1, 2) ... in cells 2 and 1.
      {Vector3(5, 3, 0), Vector3(2, 0, 0), Vector3(1, 2, 0), kZ, {1, 1, 0}},
      // Linearly dependent axes raise nothing: the position is read as it is.
      {Vector3(2.5f, 3.5f, 1), kX, Vector3(2, 0, 0), kZ, {2, 3, 1}},
  };
  for (const Case& c : cases) {
    LogCapture log;
    EXPECT_EQ(Cells(Game::Func_GetGridCoordByVector(c.position, c.x, c.y, c.z)), c.cell)
        << c.position.m_X << ", " << c.position.m_Y << ", " << c.position.m_Z;
    // Holds for the dependent axes too: falling back to the plain position must not leave a
    // message behind.
    EXPECT_EQ(log.Count(), 0u);
  }
}

TEST(GameGrid, ACoordinateStandsForTheSumOfTheScaledAxes) {
  EXPECT_EQ(Game::Func_GetGridVectorByCoord(Vector3(1, 2, 3), kX, kY, kZ), Vector3(1, 2, 3));
  // The second and third axes point along Z and Y, which shows that each coordinate scales its own
  // axis and not a world direction: 1 * (2, 0, 0) + 2 * (0, 0, 1) + 3 * (0, 3, 0) = (2, 9, 2).
  EXPECT_EQ(Game::Func_GetGridVectorByCoord(Vector3(1, 2, 3), Vector3(2, 0, 0), Vector3(0, 0, 1), Vector3(0, 3, 0)),
            Vector3(2, 9, 2));
  // Coordinates here are floats and are not rounded: half a step along an axis of 32 is 16, the
  // middle of the cell.
  EXPECT_EQ(Game::Func_GetGridVectorByCoord(Vector3(0.5f, 0.5f, 0), Vector3(32, 0, 0), Vector3(0, 32, 0), kZ),
            Vector3(16, 16, 0));
}

TEST(GameGrid, AWholeCoordinateComesBackFromItsCorner) {
  // A corner lies exactly on its cell's lower bound, so the slightest error downwards would give
  // the cell before it. Lengths of 1 and 32 have reciprocals that a float holds exactly; other
  // lengths could bring in rounding that this exact comparison does not allow for.
  const Vector3 axes[][3] = {{kX, kY, kZ}, {Vector3(32, 0, 0), Vector3(0, 32, 0), Vector3(0, 0, 32)}};
  for (const auto& a : axes)
    for (int x = -3; x <= 3; ++x)
      for (int y = -3; y <= 3; ++y)
        for (int z = -3; z <= 3; ++z) {
          // Starting at -3 covers negative cells as well, where truncating towards zero instead of
          // rounding down would show up for anything below a corner.
          const Vector3 corner = Game::Func_GetGridVectorByCoord(Vector3(float(x), float(y), float(z)), a[0], a[1], a[2]);
          EXPECT_EQ(Cells(Game::Func_GetGridCoordByVector(corner, a[0], a[1], a[2])), (Cell{x, y, z}));
        }
}

TEST(GameGrid, CoordinatesPastTheIntRangeSaturateAndNotANumberIsZero) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  constexpr int kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();
  // 3e9 is above the largest int, 2147483647, so the coordinate stops there, and -3e9 stops at the
  // smallest. A plain cast of such a float to int is undefined in C++, so the range must be
  // checked before converting. The -0.25 beside them still rounds down to -1.
  EXPECT_EQ(Cells(Game::Func_GetGridCoordByVector(Vector3(3e9f, -3e9f, -0.25f), kX, kY, kZ)), (Cell{kMax, kMin, -1}));
  // Through the matrix a not-a-number (or an infinity times 0) reaches
  // every component.
  EXPECT_EQ(Cells(Game::Func_GetGridCoordByVector(Vector3(nan, 1, 2), kX, kY, kZ)), (Cell{0, 0, 0}));
  EXPECT_EQ(Game::GridCell(inf), kMax);
  EXPECT_EQ(Game::GridCell(-inf), kMin);
  EXPECT_EQ(Game::GridCell(nan), 0);
  // The ends of the range themselves: 2^31 is past it, -2^31 is in it; the
  // largest float below 2^31 converts as it is.
  EXPECT_EQ(Game::GridCell(2147483648.f), kMax);
  EXPECT_EQ(Game::GridCell(-2147483648.f), kMin);
  // Floats just below 2^31 are 128 apart, so this value, 2^31 - 128, is the last one that fits.
  // Below -2^31 they are 256 apart, which makes the next line's -2147483904 the first value past
  // the lower end.
  EXPECT_EQ(Game::GridCell(2147483520.f), 2147483520);
  EXPECT_EQ(Game::GridCell(-2147483904.f), kMin);
}

// The two conversions as scripts call them.
using GameGridLua = GameLuaHost;

TEST_F(GameGridLua, TheConversionsTakeFourVectorsAndGiveATableOrAVector) {
  struct Case {
    const char* code;
    const char* error;
  };
  // Stands in for the word UNITS in the cases, so that one case can pass the three axes without
  // spelling them out. It counts as three arguments: a position with UNITS makes the four that are
  // expected, and one more vector after it makes five.
  const char* units = "Root.Vector3(1, 0, 0), Root.Vector3(0, 1, 0), Root.Vector3(0, 0, 1)";
  const std::string u(units);
  const Case cases[] = {
      {"local t = Game.GetGridCoordByVector(Root.Vector3(1.5, -0.5, 2.0), UNITS) "
       "assert(#t == 3 and t[1] == 1 and t[2] == -1 and t[3] == 2, #t)",
       ""},
      {"local v = Game.GetGridVectorByCoord(Root.Vector3(2, 3, 0), UNITS) "
       "assert(v.X == 2 and v.Y == 3 and v.Z == 0)",
       ""},
      {"local v = Game.GetGridVectorByCoord(Root.Vector3(3, -2, 1), UNITS) "
       "local t = Game.GetGridCoordByVector(v, UNITS) assert(t[1] == 3 and t[2] == -2 and t[3] == 1)",
       ""},
      {"Game.GetGridCoordByVector(Root.Vector3(0, 0, 0))",
       "Function 'Game::GetGridCoordByVector' expected 4 argument(s), but 1 was provided."},
      {"Game.GetGridCoordByVector(Root.Vector3(0, 0, 0), UNITS, Root.Vector3(0, 0, 0))",
       "Function 'Game::GetGridCoordByVector' expected 4 argument(s), but 5 was provided."},
      {"Game.GetGridVectorByCoord()", "Function 'Game::GetGridVectorByCoord' expected 4 argument(s), but 0 was provided."},
  };
  for (const Case& c : cases) {
    std::string code = c.code;
    // Replaces every UNITS in the code, since a case may call both conversions. The loop ends
    // because the inserted text does not contain the word itself.
    for (size_t at; (at = code.find("UNITS")) != std::string::npos;) code.replace(at, 5, u);
    EXPECT_EQ(Try(code), c.error) << code;
  }
  // A number where a vector belongs is refused. Only the start of the type error is looked for, so
  // the check does not depend on how the found type is named.
  EXPECT_NE(Try("Game.GetGridVectorByCoord(1, " + u + ")").find("Value of type '"), std::string::npos);
}

TEST_F(GameGridLua, TilePatchMembersReadAndWriteCellsAndCheckTheirCounts) {
  struct Case {
    const char* code;
    const char* error;
  };
  // A new patch has counts of 0, so even coordinate (0, 0, 0) is outside it and gives -1. The
  // second case adds two cells by hand and then sets counts of 2 x 1 x 1 to match: tile 4 is
  // stored as byte 5, and coordinate (1, 0, 0) is slot 1.
  const Case cases[] = {
      {"local p = Game.Tilepatch._New() assert(p:GetSlotByCoord(0, 0, 0) == -1) assert(p.TileSpanX2 == 255) "
       "assert(p.TileCountX == 0)",
       ""},
      {"local p = Game.Tilepatch._New() p:_Add_Tiles(0) p:_Add_Tiles(0) p.TileCountX = 2 p.TileCountY = 1 "
       "p.TileCountZ = 1 p:SetTileSpriteTile(1, 4) assert(p:GetTileSpriteTile(1) == 4) "
       "assert(p:_GetAt_Tiles(1) == 5) assert(p:GetSlotByCoord(1, 0, 0) == 1)",
       ""},
      {"local t = Game.Tilepatch._New():GetTileCoordByVector(Root.Vector3(0, 0, 0), true) assert(#t == 3)", ""},
      {"Game.Tilepatch._New():GetSlotByCoord(1, 2)",
       "Function 'Game::Tilepatch::GetSlotByCoord' expected 3 argument(s), but 2 was provided."},
      {"Game.Tilepatch._New():GetTileCoordByVector(Root.Vector3(0, 0, 0))",
       "Function 'Game::Tilepatch::GetTileCoordByVector' expected 2 argument(s), but 1 was provided."},
      {"Game.Tilepatch._New():SetTileSpriteTile(0)",
       "Function 'Game::Tilepatch::SetTileSpriteTile' expected 2 argument(s), but 1 was provided."},
  };
  for (const Case& c : cases) EXPECT_EQ(Try(c.code), c.error) << c.code;
}

// --- Tile patches ---

class GameTilepatch : public FakeFrameOver<GameAPI> {
 protected:
  void SetUp() override {
    FakeFrameOver<GameAPI>::SetUp();
    // The tests that wait for a loading sprite step the frames by hand with RunFrame, so the
    // frames are started once the base fixture is up.
    StartFrames();
  }
  void TearDown() override {
    // The sprites are let go while the fixture they were made under is still standing, hence
    // before the base TearDown.
    mSprites.clear();
    FakeFrameOver<GameAPI>::TearDown();
  }

  // A sprite resource whose data has those counts and axes of 32 along the
  // world axes, its object kept in the internal format of that status.
  StrongPtr<Sprite> NewSprite(int32_t x, int32_t y, int32_t z, Status status = Status::E_Success) {
    const StrongPtr<Sprite> sprite = Sprite::Func__New();
    const StrongPtr<SpriteData> data = SpriteData::Func__New();
    data->m_TileAxisX = Vector3(32, 0, 0);
    data->m_TileAxisY = Vector3(0, 32, 0);
    data->m_TileAxisZ = Vector3(0, 0, 32);
    data->Set_TileCountX(x);
    data->Set_TileCountY(y);
    data->Set_TileCountZ(z);
    // The data and its resource refer to each other: the resource finds its data through m_Object,
    // and the data names its resource here.
    data->m_Resource = sprite;
    sprite->m_Object = data;
    // The status of this format decides what Set_Sprite does: with E_Success the patch fills
    // itself at once, with E_Pending it leaves a wait. Tests finish a load later by changing
    // m_Formats[0]->m_Status.
    const StrongPtr<Root::RFInternal> format = Root::RFInternal::Func__New();
    format->m_Status = status;
    sprite->Func__Add_Formats(format);
    // A patch refers to its sprite weakly, as the lock() calls on it show. Without this list a
    // sprite made inside a call such as Set_Sprite(NewSprite(...)) would be gone as soon as that
    // call ended.
    mSprites.push_back(sprite);
    return sprite;
  }
  static SpriteData& DataOf(const StrongPtr<Sprite>& sprite) {
    // The cast result is used unchecked, so the sprite must hold a SpriteData object when this is
    // called.
    return *TAV::DynamicCast<SpriteData>(sprite->Get_Object());
  }
  // A tile of the data: with a primary pose when `poses`, the pose with a
  // sequence when `sequence`.
  static void AddTile(SpriteData& data, bool poses, bool sequence, const Root::Box& box = Root::Box()) {
    const StrongPtr<Game::SpriteTile> tile = Game::SpriteTile::Func__New();
    if (poses) {
      const StrongPtr<Game::SpritePose> pose = Game::SpritePose::Func__New();
      if (sequence) pose->Func__Add_Sequences(Game::SpriteSequence::Func__New());
      tile->Func__Add_Poses(pose);
      // The cached primary pose is set by hand to the pose just added. Drawing is checked against
      // this cached pose, while the track test reaches the same pose as m_Poses[0], so the two
      // have to agree.
      tile->m_CachedPrimaryPose = pose;
    }
    tile->m_BoundingBox = box;
    // Tiles are numbered from 0 in the order they are added, and a cell stores that number plus
    // one. The first tile added is therefore byte 1 in m_Tiles.
    data.Func__Add_Tiles(tile);
  }
  // A patch filled from a sprite of those counts.
  StrongPtr<Tilepatch> FilledPatch(int32_t x, int32_t y, int32_t z) {
    const StrongPtr<Tilepatch> patch = Tilepatch::Func__New();
    patch->Set_Sprite(NewSprite(x, y, z));
    return patch;
  }
  // Widens the bytes to int, so that a failed check prints numbers and not characters.
  static std::vector<int> Bytes(const Tilepatch& patch) { return std::vector<int>(patch.m_Tiles.begin(), patch.m_Tiles.end()); }
  // The list of waits is shared by the whole process, so tests compare it with the size they noted
  // at their start and do not expect 0.
  static size_t Waits() { return Root::SystemInfo::s_WaitCallbacks.size(); }

  std::vector<StrongPtr<Sprite>> mSprites;
};

TEST_F(GameTilepatch, AnEmptyPatchFillsItselfFromItsSpritesCounts) {
  struct Case {
    const char* what;
    int32_t data[3];
    int loaded;  // cells read before the sprite, numbered 1, 2, ...
    int counts[3];
    Vector3 midpoint;
  };
  // The midpoint is the count halved in whole numbers times the axis: 8 cells of 32 give 4 * 32 =
  // 128, 5 cells give 2 * 32 = 64, and a single layer gives 0. The 100 loaded cells do not fit the
  // data's 8 * 8 * 1 = 64, so the counts become the smallest cube that holds them: 4 * 4 * 4 is
  // 64, 5 * 5 * 5 is 125.
  const Case cases[] = {
      {"8 x 8 x 1", {8, 8, 1}, 0, {8, 8, 1}, Vector3(128, 128, 0)},
      {"counts 0 become 1", {0, 0, 0}, 0, {1, 1, 1}, Vector3(0, 0, 0)},
      {"counts 100 become 64", {100, 100, 1}, 0, {64, 64, 1}, Vector3(1024, 1024, 0)},
      {"64 x 64 x 2 is too many cells: Z becomes 1", {64, 64, 2}, 0, {64, 64, 1}, Vector3(1024, 1024, 0)},
      {"100 loaded cells whose counts were lost: a cube", {8, 8, 1}, 100, {5, 5, 5}, Vector3(64, 64, 64)},
      {"64 loaded cells that fit the data's counts", {8, 8, 1}, 64, {8, 8, 1}, Vector3(128, 128, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const StrongPtr<Tilepatch> patch = Tilepatch::Func__New();
    // The cells are numbered from 1 so that a lost or moved one shows. They go in before the
    // sprite is set, as they would when a file is read.
    for (int i = 0; i < c.loaded; ++i) patch->m_Tiles.push_back(uint8_t(i + 1));
    patch->Set_Sprite(NewSprite(c.data[0], c.data[1], c.data[2]));
    EXPECT_EQ((std::vector<int>{patch->m_TileCountX, patch->m_TileCountY, patch->m_TileCountZ}),
              (std::vector<int>(c.counts, c.counts + 3)));
    const int cells = c.counts[0] * c.counts[1] * c.counts[2];
    std::vector<int> bytes(cells, 0);
    // Cells already loaded keep their place at the front, and the ones added to reach the counts
    // are empty: after 100 loaded cells in a cube of 125, the last 25 are 0.
    for (int i = 0; i < c.loaded; ++i) bytes[i] = i + 1;
    EXPECT_EQ(Bytes(*patch), bytes);
    EXPECT_EQ(patch->m_Midpoint, c.midpoint);
    EXPECT_EQ(patch->m_TileAxisX, Vector3(32, 0, 0));
    EXPECT_EQ(patch->m_TileAxisZ, Vector3(0, 0, 32));
  }
}

TEST_F(GameTilepatch, CountsAlreadySetStayAndTheAxesAndMidpointFollowTheSprite) {
  const StrongPtr<Tilepatch> patch = Tilepatch::Func__New();
  patch->m_TileCountX = 2;
  patch->m_TileCountY = 4;
  patch->m_TileCountZ = 1;
  // Three cells against counts of 2 * 4 * 1 = 8: with counts already set, the patch neither
  // resizes nor clears its cells, even when the two disagree.
  patch->m_Tiles = {1, 2, 3};
  const StrongPtr<Sprite> sprite = NewSprite(8, 8, 1);
  DataOf(sprite).m_TileAxisX = Vector3(16, 0, 0);
  patch->Set_Sprite(sprite);
  EXPECT_EQ(patch->m_TileCountX, 2);
  EXPECT_EQ(patch->m_TileCountY, 4);
  EXPECT_EQ(Bytes(*patch), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(patch->m_TileAxisX, Vector3(16, 0, 0));
  // Uses the patch's own counts with the sprite's axes: 2 / 2 * 16 = 16 along X and 4 / 2 * 32 =
  // 64 along Y. The single layer halves to 0.
  EXPECT_EQ(patch->m_Midpoint, Vector3(16, 64, 0));
}

TEST_F(GameTilepatch, SlotsNumberCellsRowByRowAndLayerByLayer) {
  const StrongPtr<Tilepatch> patch = FilledPatch(8, 8, 2);
  struct Case {
    int x, y, z, slot;
  };
  // A slot is x + y * 8 + z * 64 in this patch: (1, 2, 0) is 1 + 16 = 17 and (7, 7, 1) is 7 + 56 +
  // 64 = 127, the last one. Each coordinate is checked against its own count. Without that, (8, 0,
  // 0) would give 8, which is the slot of (0, 1, 0).
  const Case cases[] = {{0, 0, 0, 0},  {7, 0, 0, 7},  {1, 2, 0, 17},  {7, 7, 1, 127}, {-1, 0, 0, -1},
                        {8, 0, 0, -1}, {0, 8, 0, -1}, {0, 0, 2, -1}, {0, -1, 0, -1}, {0, 0, -1, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(patch->Func_GetSlotByCoord(c.x, c.y, c.z), c.slot) << c.x << ", " << c.y << ", " << c.z;
}

TEST_F(GameTilepatch, ACellsPositionIsItsCentreInXAndYAndItsBottomInZ) {
  const StrongPtr<Tilepatch> patch = FilledPatch(8, 8, 2);
  struct Case {
    int slot;
    Vector3 position;
  };
  // Midpoint (4, 4, 1) cells: (128, 128, 32).
  const Case cases[] = {{0, Vector3(-112, -112, -32)}, {9, Vector3(-80, -80, -32)}, {64 + 63, Vector3(112, 112, 0)}};
  for (const Case& c : cases) EXPECT_EQ(patch->Func_GetTilePosition(c.slot), c.position) << c.slot;
  patch->m_Midpoint = Vector3();
  EXPECT_EQ(patch->Func_GetTilePosition(0), Vector3(16, 16, 0));

  LogCapture log;
  // 128 is one past the last slot of 8 * 8 * 2 cells. A bad slot gives the zero vector, which can
  // also be the position of a real cell, so the logged error is what tells the two apart.
  EXPECT_EQ(patch->Func_GetTilePosition(128), Vector3());
  EXPECT_EQ(patch->Func_GetTilePosition(-1), Vector3());
  EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Invalid tile index.", "Invalid tile index."}));
  EXPECT_TRUE(log.Has(kError, "Invalid tile index."));

  // Cells whose counts are not set have no position, and no message.
  const StrongPtr<Tilepatch> unfilled = Tilepatch::Func__New();
  unfilled->m_Tiles = {1};
  // Drops the two messages above, so that the count below speaks for the unfilled patch alone.
  log.Reset();
  EXPECT_EQ(unfilled->Func_GetTilePosition(0), Vector3());
  EXPECT_EQ(log.Count(), 0u);
}

TEST_F(GameTilepatch, EveryCellsPositionFindsItsSlotWhereverThePatchStands) {
  const StrongPtr<Tilepatch> patch = FilledPatch(4, 3, 2);
  patch->Set_Position(Vector3(100, 50, -20));
  for (int slot = 0; slot < patch->m_Tiles.size(); ++slot) {
    // Func_GetTilePosition is relative to the patch, while Func_GetSlotByVector takes a world
    // position, so the patch's own position is added in between. Leaving it out would look up a
    // point 100 units off in X.
    const Vector3 world = Root::Vector3::Func_Add(patch->Func_GetTilePosition(slot), patch->Get_RawPosition());
    EXPECT_EQ(patch->Func_GetSlotByVector(world), slot);
    // The whole patch is one cell.
    EXPECT_EQ(Cells(patch->Func_GetTileCoordByVector(world, true)), (Cell{0, 0, 0})) << slot;
  }
  // The midpoint in X is 2 * 32 = 64, so the patch's left edge is at 100 - 64 = 36. This point, at
  // 16, lies 20 units to the left of it: no slot, and cell -1 when the whole patch counts as one
  // cell.
  EXPECT_EQ(patch->Func_GetSlotByVector(Vector3(100 - 2 * 32 - 20, 50, -20)), -1);
  EXPECT_EQ(Cells(patch->Func_GetTileCoordByVector(Vector3(100 - 2 * 32 - 20, 50, -20), true)), (Cell{-1, 0, 0}));
}

TEST_F(GameTilepatch, AZeroLengthAxisAddsNoHalfStep) {
  // The patch has no sprite, so its Z axis stays the zero vector. Had that axis brought a
  // not-a-number into the position, the conversion would have turned it into 0, so the 3 expected
  // in Z shows that it did not.
  const StrongPtr<Tilepatch> patch = Tilepatch::Func__New();
  patch->m_TileAxisX = Vector3(32, 0, 0);
  patch->m_TileAxisY = Vector3(0, 32, 0);
  // Axes that span no grid: the position (moved by the X and Y half steps
  // alone) is read as it is.
  EXPECT_EQ(Cells(patch->Func_GetTileCoordByVector(Vector3(40, 40, 3), false)), (Cell{40, 40, 3}));
}

TEST_F(GameTilepatch, CellsAreReadAndWrittenAsTileIndicesAndBadSlotsAreReported) {
  const StrongPtr<Tilepatch> patch = FilledPatch(8, 8, 1);
  struct Case {
    const char* what;
    int slot, tile;
    int read;   // the slot's tile afterwards
    int level;  // of the message, 0 for none
  };
  // The cases run in order on one patch, so the second empties the cell that the first filled. A
  // cell stores tile + 1 in a byte: 254 becomes 255, while 255 becomes 256, which wraps to 0 and
  // reads back as -1. Slot 64 is the first one past 8 * 8 * 1 cells.
  const Case cases[] = {
      {"a tile", 3, 5, 5, 0},
      {"-1 empties the cell", 3, -1, -1, 0},
      {"tile 254 is the last a byte holds", 4, 254, 254, 0},
      {"tile 255 wraps to an empty cell", 5, 255, -1, 0},
      {"past the end", 64, 2, -1, kError},
      {"before the start", -1, 2, -1, kError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<int> before = Bytes(*patch);
    LogCapture log;
    patch->Func_SetTileSpriteTile(c.slot, c.tile);
    if (c.level) {
      EXPECT_EQ(log.Messages(), std::vector<std::string>{"Invalid tile index."});
      EXPECT_TRUE(log.Has(c.level, "Invalid tile index."));
      // A refused write must leave every cell as it was, not just the neighbours of the bad slot.
      EXPECT_EQ(Bytes(*patch), before);
    } else {
      EXPECT_EQ(log.Count(), 0u);
    }
    // Writing and reading report the same text at different levels, an error for a write and a
    // warning for a read, so the log is emptied between the two.
    log.Reset();
    EXPECT_EQ(patch->Func_GetTileSpriteTile(c.slot), c.read);
    if (c.level) {
      EXPECT_EQ(log.Messages(), std::vector<std::string>{"Invalid tile index."});
      EXPECT_TRUE(log.Has(kWarning, "Invalid tile index."));
    }
  }
}

TEST_F(GameTilepatch, TheBoundingBoxGathersTheCellsTilesAndIsRebuiltAfterACellChanges) {
  const StrongPtr<Tilepatch> patch = FilledPatch(8, 8, 1);
  // With the midpoint at zero, cell 0 is centred at (16, 16) and the expected boxes can be worked
  // out without an offset. It is cleared before the box is first gathered.
  patch->m_Midpoint = Vector3();
  SpriteData& data = DataOf(patch->Get_Sprite().lock());
  AddTile(data, true, true, Root::Box(-8, -8, 0, 16, 16, 32));
  patch->Func_SetTileSpriteTile(0, 0);
  patch->Func_SetTileSpriteTile(9, 0);
  // A cell naming no tile of the data adds nothing.
  patch->Func_SetTileSpriteTile(10, 7);
  // The tile's box reaches 8 to each side of a cell's centre. Slot 0 at 16 covers 8 to 24 and slot
  // 9 at 48 covers 40 to 56, so together they run from 8 to 56, a width of 48.
  EXPECT_EQ(patch->Get_BoundingBox(), Root::Box(8, 8, 0, 48, 48, 32));
  patch->Func_SetTileSpriteTile(63, 0);
  // Writing a cell empties the stored box, and the field is read directly here to show it.
  // Get_BoundingBox then gathers it again: slot 63 is centred at 7.5 * 32 = 240 and reaches 248,
  // so the width is 248 - 8 = 240.
  EXPECT_EQ(patch->m_BoundingBox, Root::Box());
  EXPECT_EQ(patch->Get_BoundingBox(), Root::Box(8, 8, 0, 240, 240, 32));
}

TEST_F(GameTilepatch, SpansChooseTheDrawnCellsXOutermostAndZInnermost) {
  struct Case {
    uint8_t x1, x2;
    std::vector<int32_t> slots;
  };
  // 8 columns, 1 row, 1 layer.
  const Case columns[] = {
      {0, 255, {0, 1, 2, 3, 4, 5, 6, 7}}, {2, 3, {2, 3}}, {6, 255, {6, 7}}, {5, 2, {}}, {9, 255, {}}};
  const StrongPtr<Tilepatch> row = FilledPatch(8, 1, 1);
  for (const Case& c : columns) {
    row->m_TileSpanX1 = c.x1;
    row->m_TileSpanX2 = c.x2;
    // Both ends of a span are included, and an end past the last column is cut to it, so the
    // default 255 means up to the end. A start beyond the end or beyond the last column gives no
    // cells and no wrap-around.
    EXPECT_EQ(row->SpanSlots(), c.slots) << int(c.x1) << ".." << int(c.x2);
  }
  const StrongPtr<Tilepatch> cube = FilledPatch(2, 2, 2);
  // Slots are x + 2y + 4z here. With X held at 0, Z runs fastest: 0 and 4 for y = 0, then 2 and 6
  // for y = 1. The same follows for X = 1. This is the drawing order, not the order in m_Tiles.
  EXPECT_EQ(cube->SpanSlots(), (std::vector<int32_t>{0, 4, 2, 6, 1, 5, 3, 7}));
  cube->m_TileSpanY1 = 1;
  cube->m_TileSpanZ2 = 0;
  EXPECT_EQ(cube->SpanSlots(), (std::vector<int32_t>{2, 3}));
}

// Drawing through the renderer, over the recording GL table.
class GameTilepatchDraw : public GameTilepatch {
 protected:
  void SetUp() override {
    GameTilepatch::SetUp();
    mRenderer = OpenGL::Renderer::Func__New();
    // The active renderer is a global, so the one found here is kept and put back in TearDown.
    mPrevious = GUI::g_ActiveRenderer;
    GUI::g_ActiveRenderer = mRenderer;
    mWindow = OpenGL::RendererWindow::Func__New();
    mRenderer->m_CurrentRenderWindow = mWindow;
    // -1 stands for the whole object. A slot number here would make a draw take that one cell, as
    // for a split record.
    mRenderer->m_CurrentSubObjectIndex = -1;
    mContext = OpenGL::RenderContext::Func__New();
    mScene = Game::Scene::Func__New();
    mScene->m_Frozen = false;
    mScene->m_OwnerInstance = mScene;
  }
  void TearDown() override {
    mScene = {};
    mContext = {};
    mRenderer->m_CurrentRenderWindow = {};
    mWindow = {};
    // The global is put back before mRenderer is let go, so that it does not go on holding this
    // test's renderer.
    GUI::g_ActiveRenderer = mPrevious;
    mPrevious = {};
    mRenderer = {};
    GameTilepatch::TearDown();
  }
  // A patch of the scene with four cells in a row: tile 0 drawable, an
  // empty cell, tile 1 without poses, tile 2 whose pose has no sequence;
  // tile 3 is drawable too.
  StrongPtr<Tilepatch> RowPatch() {
    const StrongPtr<Tilepatch> patch = FilledPatch(6, 1, 1);
    SpriteData& data = DataOf(patch->Get_Sprite().lock());
    AddTile(data, true, true);
    AddTile(data, false, false);
    AddTile(data, true, false);
    AddTile(data, true, true);
    // Replaces the six empty cells with bytes of tile + 1, so slots 0 and 4 hold the drawable
    // tiles 0 and 3. The 9 in slot 5 names tile 8, which the data does not have: such a cell
    // counts as filled but has nothing to draw.
    patch->m_Tiles = {1, 0, 2, 3, 4, 9};
    mScene->Func__Add_Children(patch);
    return patch;
  }
  std::vector<Game::RenderRecord> Collect() {
    // Emptied first, so that what is returned comes from this one draw process and a test can
    // collect several times.
    mScene->mRenderRecords.clear();
    mScene->Func_DrawProcess(mScene);
    return std::vector<Game::RenderRecord>(mScene->mRenderRecords.begin(), mScene->mRenderRecords.end());
  }

  RecordingGL mGL;
  StrongPtr<OpenGL::Renderer> mRenderer;
  StrongPtr<GUI::Renderer> mPrevious;
  StrongPtr<OpenGL::RendererWindow> mWindow;
  StrongPtr<OpenGL::RenderContext> mContext;
  StrongPtr<Game::Scene> mScene;
};

TEST_F(GameTilepatchDraw, ADrawTakesTheCellsWithADrawablePoseAtTheirPositions) {
  const StrongPtr<Tilepatch> patch = RowPatch();
  patch->Set_Position(Vector3(10, 20, 30));
  const SpriteData& data = DataOf(patch->Get_Sprite().lock());
  LogCapture log;
  std::vector<int32_t> slots;
  for (const Tilepatch::DrawnCell& cell : patch->CellsToDraw(data, -1)) {
    slots.push_back(cell.slot);
    // Only slots 0 and 4 can be drawn, and slot 4 holds tile 3, so any slot but 0 is compared with
    // that tile's pose.
    EXPECT_EQ(cell.pose.Ptr(), data.m_Tiles[cell.slot == 0 ? 0 : 3]->m_CachedPrimaryPose.lock().Ptr());
    const Vector3 at = Root::Vector3::Func_Add(patch->Func_GetTilePosition(cell.slot), Vector3(10, 20, 30));
    EXPECT_EQ(cell.world, Root::Matrix4x4::Func_CreateTranslation(at)) << cell.slot;
  }
  EXPECT_EQ(slots, (std::vector<int32_t>{0, 4}));
  EXPECT_EQ(log.Count(), 0u);
  // A split record's cell is drawn alone, inside the spans or not.
  patch->m_TileSpanX1 = 2;
  // The span now starts at column 2, yet asking for slot 0 by number still gives it. Asking for
  // slot 2, which is inside the span, gives nothing, because its tile has no pose.
  ASSERT_EQ(patch->CellsToDraw(data, 0).size(), 1u);
  EXPECT_EQ(patch->CellsToDraw(data, 0)[0].slot, 0);
  EXPECT_TRUE(patch->CellsToDraw(data, 2).empty());

  // The draw leaves the renderer at the last cell drawn.
  patch->m_TileSpanX1 = 0;
  patch->Func_Draw(mContext);
  EXPECT_EQ(mRenderer->Get_MatrixWorld(), patch->CellsToDraw(data, -1).back().world);
}

// A render context that keeps the world matrix of each model draw.
class ModelDrawsContext : public OpenGL::RenderContext {
 public:
  std::vector<Root::Matrix4x4> worlds;
  void Func_DrawModel(const StrongPtr<Root::Model>&, int, double, int, const Root::ColorHDR&,
                      const Root::ColorHDR&) override {
    // The matrix is read at the moment of the call, because the next model drawn overwrites it.
    // This relies on the fixture having made its renderer the active one. The override stands in
    // for the real model draw.
    worlds.push_back(OpenGL::Renderer::Active()->Get_MatrixWorld());
  }
};

TEST_F(GameTilepatchDraw, EachDrawnCellDrawsTheTracksOfItsPosesFirstSequenceAtItsPlace) {
  const StrongPtr<Tilepatch> patch = RowPatch();
  patch->Set_Position(Vector3(10, 20, 30));
  SpriteData& data = DataOf(patch->Get_Sprite().lock());
  const StrongPtr<Root::Model> model = Root::Model::Func__New();
  model->Func__Add_Formats(OpenGL::RFModel::Func__New());
  // The model becomes number 0 of the data, which is what m_ModelIndex in the tracks below refers
  // to.
  data.Func__Add_Models(model);
  // Two tracks on the first drawn tile, one on the other.
  for (const int tile : {0, 0, 3}) {
    const StrongPtr<Game::SpriteSequenceTrack> track = Game::SpriteSequenceTrack::Func__New();
    track->m_ModelIndex = 0;
    data.m_Tiles[tile]->m_Poses[0]->m_Sequences[0]->Func__Add_Tracks(track);
  }
  const StrongPtr<ModelDrawsContext> context = TAV::NewObject<ModelDrawsContext>();
  patch->Func_Draw(context);
  const std::vector<Tilepatch::DrawnCell> cells = patch->CellsToDraw(data, -1);
  ASSERT_EQ(cells.size(), 2u);
  ASSERT_EQ(context->worlds.size(), 3u);
  // The hologram places each model inside its cell's matrix.
  for (size_t i = 0; i < 3; ++i) {
    const Root::Matrix4x4& cell = cells[i < 2 ? 0 : 1].world;
    EXPECT_FLOAT_EQ(context->worlds[i].m_M41, cell.m_M41) << i;
    EXPECT_FLOAT_EQ(context->worlds[i].m_M42, cell.m_M42) << i;
  }
  // The managed holograms are kept in a static container that outlives the fixture, so it is
  // emptied here to keep this test's entries from later ones.
  Game::HologramParameters::Edit_ManagedHolograms().clear();
}

TEST_F(GameTilepatchDraw, NothingIsDrawnWithoutSpriteDataCellsOrScale) {
  struct Case {
    const char* what;
    void (*spoil)(Tilepatch&);
  };
  const Case cases[] = {
      {"no sprite", [](Tilepatch& p) { p.m_Sprite = {}; }},
      {"no cells", [](Tilepatch& p) { p.m_Tiles.clear(); }},
      {"a zero scale", [](Tilepatch& p) { p.Set_Scale(Vector3(1, 0, 1)); }},
      {"an object that is no sprite data",
       [](Tilepatch& p) { p.m_Sprite.lock()->m_Object = Game::Scene::Func__New(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const StrongPtr<Tilepatch> patch = RowPatch();
    patch->Set_Position(Vector3(5, 5, 5));
    c.spoil(*patch);
    // A draw that reaches a cell sets the world matrix. A marker that matches no cell shows that
    // the draw ended before that point, since these cases have no other visible result.
    const Root::Matrix4x4 marker = Root::Matrix4x4::Func_CreateTranslation(Vector3(-1, -2, -3));
    mRenderer->Set_MatrixWorld(marker);
    patch->Func_Draw(mContext);
    EXPECT_EQ(mRenderer->Get_MatrixWorld(), marker);
  }
}

TEST_F(GameTilepatchDraw, ASplitPatchMakesARecordPerFilledCellOfTheSpans) {
  const StrongPtr<Tilepatch> patch = RowPatch();
  patch->Set_Position(Vector3(0, 0, 0.25f));
  mRenderer->m_ViewportMaxZ = 1.f;
  // Projects a world position as the renderer currently sees it, so the expected depths follow its
  // projection and are not fixed numbers.
  auto depth = [this](const Vector3& at) {
    return Root::Matrix4x4::Func_VectorProject(mRenderer->Get_ProjectionInfo(), at).m_Z;
  };

  patch->m_RenderSplit = true;
  // Ends the span at column 4, which leaves out the filled cell in slot 5. Slot 1 is inside the
  // span but empty, so four records remain.
  patch->m_TileSpanX2 = 4;
  std::vector<Game::RenderRecord> records = Collect();
  std::vector<int32_t> slots;
  for (size_t i = 0; i < records.size(); ++i) {
    slots.push_back(records[i].mSubObjectIndex);
    EXPECT_EQ(records[i].mIndex, int32_t(i));
    EXPECT_EQ(records[i].mObject, patch.Ptr());
    const Vector3 at = Root::Vector3::Func_Add(patch->Func_GetTilePosition(records[i].mSubObjectIndex),
                                               patch->Get_RawPositionWorld());
    // A split record covers a single point, so its start and end are the same depth: that of its
    // cell, with the patch's world position added.
    EXPECT_EQ(records[i].mDepthStart, depth(at));
    EXPECT_EQ(records[i].mDepthEnd, depth(at));
  }
  // Every filled cell of columns 0 to 4, drawable or not.
  EXPECT_EQ(slots, (std::vector<int32_t>{0, 2, 3, 4}));

  patch->m_RenderSplit = false;
  records = Collect();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].mSubObjectIndex, -1);
  const float d = depth(patch->Get_RawPositionWorld());
  // Guards the two checks below: with a depth of 0 they would also pass for a record that was
  // never given one.
  EXPECT_NE(d, 0.f);
  // The range of an unsplit record begins as 0 to 0 and is widened to take in the patch's depth,
  // so 0 stays one of its ends whichever side the depth falls on.
  EXPECT_EQ(records[0].mDepthStart, std::min(0.f, d));
  EXPECT_EQ(records[0].mDepthEnd, std::max(0.f, d));

  // Spans over empty cells only: the record stays at depth 0.
  patch->m_TileSpanX1 = patch->m_TileSpanX2 = 1;
  records = Collect();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].mDepthStart, 0.f);
  EXPECT_EQ(records[0].mDepthEnd, 0.f);
  // Split, the same empty span gives no record at all, while unsplit it still gave the one for the
  // whole patch.
  patch->m_RenderSplit = true;
  EXPECT_TRUE(Collect().empty());
}

TEST_F(GameTilepatchDraw, CountsSetFromAFileBeyondTheCellsKeepDrawsInsideTiles) {
  const StrongPtr<Tilepatch> patch = RowPatch();
  // With 200 columns counted and only six cells stored, the default span would run far past
  // m_Tiles. Slots have to be checked against the array as well as against the counts. Slot 5 gets
  // its record because it is filled, even though its tile does not exist.
  patch->m_TileCountX = 200;
  patch->m_RenderSplit = true;
  std::vector<int32_t> slots;
  for (const Game::RenderRecord& record : Collect()) slots.push_back(record.mSubObjectIndex);
  EXPECT_EQ(slots, (std::vector<int32_t>{0, 2, 3, 4, 5}));
}

TEST_F(GameTilepatchDraw, AnUnfilledPatchFillsItselfAtItsFirstDrawProcessOnceItsDataHasTiles) {
  const StrongPtr<Tilepatch> patch = Tilepatch::Func__New();
  const StrongPtr<Sprite> sprite = NewSprite(3, 2, 1);
  // The field is set directly, since Set_Sprite would fill the patch at once and leave nothing for
  // the draw process to do.
  patch->m_Sprite = sprite;
  mScene->Func__Add_Children(patch);
  Collect();
  // The data has counts but no tiles yet, so the first draw process leaves the patch alone. Once a
  // tile is added the next one fills it with 3 * 2 * 1 = 6 cells.
  EXPECT_EQ(patch->m_TileCountX, 0);
  AddTile(DataOf(sprite), true, true);
  Collect();
  EXPECT_EQ(patch->m_TileCountX, 3);
  EXPECT_EQ(patch->m_Tiles.size(), 6);
}

TEST_F(GameTilepatch, TheStoredFormKeepsCellsSpansAndCountsButNotTheAxes) {
  const StrongPtr<Tilepatch> patch = FilledPatch(2, 2, 1);
  patch->m_Tiles = {1, 0, 3, 255};
  patch->m_TileSpanX2 = 1;
  patch->m_TileSpanZ1 = 2;
  // Without a sprite, reading the file has nothing to work the axes and midpoint out from, so the
  // zero vectors below show that they are not stored themselves.
  patch->m_Sprite = {};
  const StrongPtr<Tilepatch> read = ReadXMLText<Tilepatch>(WriteXMLText(patch));
  ASSERT_TRUE(read);
  EXPECT_EQ(Bytes(*read), (std::vector<int>{1, 0, 3, 255}));
  EXPECT_EQ(read->m_TileSpanX2, 1);
  EXPECT_EQ(read->m_TileSpanY2, 255);
  EXPECT_EQ(read->m_TileSpanZ1, 2);
  EXPECT_EQ(read->m_TileCountY, 2);
  EXPECT_EQ(read->m_TileAxisX, Vector3());
  EXPECT_EQ(read->m_Midpoint, Vector3());
  const StrongPtr<Tilepatch> clone = TAV::StaticCast<Tilepatch>(patch->AbstractClone());
  EXPECT_TRUE(*clone == *patch);
  // Unlike the stored form, a clone carries the derived values over, and does so here without a
  // sprite to work them out again.
  EXPECT_EQ(clone->m_Midpoint, patch->m_Midpoint);
}

// The sprite is stored by its URI and read through Set_Sprite: read in the
// project that holds it, an empty patch fills itself from the data and a
// patch with stored counts keeps them; read where the URI names nothing
// loaded, the patch holds the URI's placeholder and stays empty until the
// sprite is set again (as the scene's content test does each frame) after
// the project has the real resource.
TEST_F(GameTilepatch, ASpriteReadByItsURIFromAFileFillsThePatchOnceTheResourceIsThere) {
  const StrongPtr<Sprite> sprite = NewSprite(3, 2, 1);
  sprite->m_Name = "floor";
  sprite->m_FolderPath = "Tiles";
  const StrongPtr<Root::Project> project = Root::Project::Func__New();
  project->Func__Add_Resources(sprite);
  const StrongPtr<Tilepatch> empty = Tilepatch::Func__New();
  // Set directly, so that the patch is written with no cells and no counts. Set_Sprite would have
  // filled it before it reached the file.
  empty->m_Sprite = sprite;
  const StrongPtr<Tilepatch> stored = Tilepatch::Func__New();
  stored->m_Sprite = sprite;
  stored->m_Tiles = {1, 0};
  stored->m_TileCountX = 2;
  stored->m_TileCountY = stored->m_TileCountZ = 1;

  const String emptyText = WriteXMLText(empty);
  EXPECT_NE(emptyText.find("Sprite=\"Tiles/floor\""), String::npos) << emptyText;
  // The project is passed in because the file holds only the text Tiles/floor, the folder and the
  // name, and that is looked up among the project's resources.
  const StrongPtr<Tilepatch> filled = ReadXMLText<Tilepatch>(emptyText, project);
  ASSERT_TRUE(filled);
  EXPECT_EQ(filled->Get_Sprite().lock(), sprite);
  EXPECT_EQ(Bytes(*filled), std::vector<int>(6, 0));
  EXPECT_EQ(filled->m_TileCountX, 3);
  EXPECT_EQ(filled->m_TileAxisY, Vector3(0, 32, 0));
  const StrongPtr<Tilepatch> kept = ReadXMLText<Tilepatch>(WriteXMLText(stored), project);
  ASSERT_TRUE(kept);
  EXPECT_EQ(Bytes(*kept), (std::vector<int>{1, 0}));
  EXPECT_EQ(kept->m_TileCountX, 2);
  // Worked out again on reading from the stored counts, not from the sprite's 3 x 2: 2 / 2 * 32 =
  // 32 in X, and the single row and layer give 0.
  EXPECT_EQ(kept->m_Midpoint, Vector3(32, 0, 0));

  const StrongPtr<Root::Project> later = Root::Project::Func__New();
  const StrongPtr<Tilepatch> waiting = ReadXMLText<Tilepatch>(emptyText, later);
  ASSERT_TRUE(waiting);
  const StrongPtr<Sprite> placeholder = waiting->Get_Sprite().lock();
  ASSERT_TRUE(placeholder);
  EXPECT_TRUE(placeholder->IsPlaceholder());
  EXPECT_EQ(placeholder->Func_GetURI(), "Tiles/floor");
  // While the project has no such resource, setting the placeholder again changes nothing, so it
  // can be repeated every frame.
  waiting->Set_Sprite(waiting->Get_Sprite());
  EXPECT_EQ(waiting->m_TileCountX, 0);
  const StrongPtr<Sprite> real = NewSprite(4, 4, 1);
  real->m_Name = "floor";
  real->m_FolderPath = "Tiles";
  later->Func__Add_Resources(real);
  // The same call as before, but now the URI names a resource of the project: the placeholder is
  // exchanged for it and the patch fills itself with 4 * 4 * 1 cells.
  waiting->Set_Sprite(waiting->Get_Sprite());
  EXPECT_EQ(waiting->Get_Sprite().lock(), real);
  EXPECT_EQ(waiting->m_TileCountX, 4);
  EXPECT_EQ(waiting->m_Tiles.size(), 16);
}

TEST_F(GameTilepatch, ALoadingSpriteLeavesOneWaitHoweverOftenItIsSet) {
  const StrongPtr<Sprite> sprite = NewSprite(4, 4, 1, Status::E_Pending);
  const StrongPtr<Tilepatch> patch = Tilepatch::Func__New();
  const size_t before = Waits();
  patch->Set_Sprite(sprite);
  // Set again to itself each frame, as the scene's content test does: the
  // wait stays the one it was, none is added beside it.
  for (int frame = 0; frame < 100; ++frame) {
    patch->Set_Sprite(patch->Get_Sprite());
    // Checked both before and after the frame runs: setting the sprite must not add a second wait,
    // and the frame must not drop the one still needed.
    ASSERT_EQ(Waits(), before + 1) << "frame " << frame;
    RunFrame(0.02);
    ASSERT_EQ(Waits(), before + 1) << "frame " << frame;
  }
  EXPECT_TRUE(patch->RefreshPending());
  EXPECT_EQ(patch->m_TileCountX, 0);
  // The load finishes between frames. The patch is not told, but its wait sees the new status in
  // the next frame, fills the patch and is removed.
  sprite->m_Formats[0]->m_Status = Status::E_Success;
  RunFrame(0.02);
  EXPECT_EQ(Waits(), before);
  EXPECT_FALSE(patch->RefreshPending());
  EXPECT_EQ(patch->m_TileCountX, 4);
  EXPECT_EQ(patch->m_Tiles.size(), 16);
}

TEST_F(GameTilepatch, AnotherSpriteOrAGonePatchRetiresTheWait) {
  const size_t before = Waits();
  const StrongPtr<Sprite> first = NewSprite(2, 2, 1, Status::E_Pending);
  const StrongPtr<Sprite> second = NewSprite(3, 3, 1, Status::E_Pending);
  const StrongPtr<Tilepatch> patch = Tilepatch::Func__New();
  patch->Set_Sprite(first);
  patch->Set_Sprite(second);
  RunFrame(0.02);
  // Counted after a frame: by then the wait for the first sprite is gone and only the second one's
  // is left.
  EXPECT_EQ(Waits(), before + 1);
  first->m_Formats[0]->m_Status = Status::E_Success;
  RunFrame(0.02);
  // The first sprite has loaded, but the patch no longer uses it. Filling from it would give 2
  // columns, and since counts already set are kept, the second sprite's 3 would then never be
  // taken.
  EXPECT_EQ(patch->m_TileCountX, 0);
  second->m_Formats[0]->m_Status = Status::E_Success;
  RunFrame(0.02);
  EXPECT_EQ(patch->m_TileCountX, 3);
  EXPECT_EQ(Waits(), before);

  StrongPtr<Tilepatch> gone = Tilepatch::Func__New();
  gone->Set_Sprite(NewSprite(2, 2, 1, Status::E_Pending));
  EXPECT_EQ(Waits(), before + 1);
  // Drops the only strong reference to the patch. The wait must not keep the patch alive, and it
  // goes in the next frame even though the sprite, held by mSprites, is still loading.
  gone = {};
  RunFrame(0.02);
  EXPECT_EQ(Waits(), before);
}

}  // namespace
}  // namespace tavtest
