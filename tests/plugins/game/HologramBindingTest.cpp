// The script faces of hologram parameters, their resource metadata and the
// hologram object, driven from Lua on the live script host.
#include <gtest/gtest.h>

#include <string>

#include "ActiveRenderer.h"
#include "GameLuaHost.h"
#include "plugins/game/hologram/Hologram.h"
#include "plugins/game/scene/Scene.h"

namespace tavtest {
namespace hologram_binding {

struct HologramCase {
  const char* code;
  // The error the chunk raises, empty when it runs through.
  const char* error;
};

class GameHologramLua : public GameLuaHost {
 protected:
  void TearDown() override {
    // The program-wide list outlives the test's host: leave it as found.
    Game::HologramParameters::s_ManagedHolograms.clear();
    GameLuaHost::TearDown();
  }
  void Expect(std::initializer_list<HologramCase> cases) {
    for (const HologramCase& c : cases) EXPECT_EQ(Try(c.code), c.error) << c.code;
  }
};

TEST_F(GameHologramLua, NewParametersCarryTheirDefaults) {
  Expect({
      {"local p = Game.HologramParameters._New() assert(p.Type == 1 and p.Detail == 9 and p.Drawing == 13) "
       "assert(math.abs(p.PatchEdgeTexture - 1 / 3) < 1e-6 and p.PatchEdgeScale == 32) "
       "assert(p.Section.X == 0 and p.Section.Y == 0 and p.Section.Width == 1 and p.Section.Height == 1) "
       "assert(p.Scale.X == 1 and p.Scale.Y == 1 and p.Scale.Z == 1) "
       "assert(p.Cubemap == 0 and p.Rendering == 0 and p.AnimationRepeatingMethod == 0)",
       ""},
      // Enumerations are stored unchecked.
      {"local p = Game.HologramParameters._New() p.Type = 42 p.Cubemap = 1 "
       "assert(p.Type == 42 and p.Cubemap == 1 and p:_Branch_Cubemap() == 1)",
       ""},
  });
}

TEST_F(GameHologramLua, AHologramsParametersAreWrittenInPlaceOrCopiedWhole) {
  const TAV::StrongPtr<Game::Hologram> hologram = Game::Hologram::Func__New();
  SetGlobal("h", hologram, hologram->GetType().lock());
  Expect({
      {"h.Parameters.Detail = 4 assert(h.Parameters.Detail == 4)", ""},
      {"local p = Game.HologramParameters._New() p.Detail = 2 p.Type = 6 p.Siding = 2 h.Parameters = p "
       "p.Detail = 3 assert(h.Parameters.Detail == 2 and h.Parameters.Type == 6 and h.Parameters.Siding == 2)",
       ""},
      {"h.TintColor.Red = 0.5 assert(h.TintColor.Red == 0.5)", ""},
  });
  EXPECT_EQ(hologram->m_Parameters.m_Detail, 2);
  EXPECT_EQ(hologram->m_TintColor.m_Red, 0.5f);
  // An object of another class is refused and the image stays empty.
  EXPECT_NE(Try("h.Image = Game.Object._New()"), "");
  EXPECT_FALSE(hologram->m_Image.lock());
}

TEST_F(GameHologramLua, ManagedHologramsIsOneListForTheWholeProgram) {
  Expect({
      {"local m = Root.Model._New() Game.HologramParameters._Add_ManagedHolograms(m) "
       "local t = Game.HologramParameters._Get_ManagedHolograms() assert(#t == 1 and t[1] == m) "
       "assert(Game.HologramParameters.ManagedHolograms[1] == m) "
       "assert(Game.HologramParameters._Size_ManagedHolograms() == 1)",
       ""},
  });
  EXPECT_EQ(Game::HologramParameters::s_ManagedHolograms.size(), 1);
}

TEST_F(GameHologramLua, DrawingMembersCheckTheirCountsBeforeDrawing) {
  Expect({
      {"Game.HologramParameters._New():Draw(1, 2, 3, 4, 5, 6, 7, 8, 9)",
       "Function 'Game::HologramParameters::Draw' expected 10 argument(s), but 9 was provided."},
      {"Game.HologramParameters._New():DrawModel(1, 2, 3, 4, 5, 6, 7, 8)",
       "Function 'Game::HologramParameters::DrawModel' expected 9 argument(s), but 8 was provided."},
      {"Game.HologramParameters._New():DrawPost()",
       "Function 'Game::HologramParameters::DrawPost' expected 1 argument(s), but 0 was provided."},
      {"assert(Game.HologramParameters._Clone == nil)", ""},
      {"local m = Game.ResourceHologramParametersMetadata._New() m.Parameters.Detail = 5 "
       "local c = m:_Clone() assert(c.Parameters.Detail == 5 and c ~= m)",
       ""},
  });
}

// The hologram's own members as its block binds them: colours borrowed on
// read through the property and its accessors alike and copied on write,
// the image and model held weakly, the constructor reached from the class
// table, a clone with its own copies, and the members of the object it
// names again reaching the hologram's overrides.
class GameHologramObjectLua : public GameHologramLua {
 protected:
  void SetUp() override {
    GameHologramLua::SetUp();
    mHologram = Game::Hologram::Func__New();
    SetGlobal("h", mHologram, mHologram->GetType().lock());
  }
  TAV::StrongPtr<Game::Hologram> mHologram;
};

TEST_F(GameHologramObjectLua, ColoursAreBorrowedOnReadAndCopiedOnWriteThroughTheirAccessorsToo) {
  Expect({
      {"local t, s, l = h.TintColor, h.TintSpecular, h.LayerColor "
       "assert(t.Red == 1 and t.Alpha == 1 and s.Red == 0 and s.Blue == 0 and s.Alpha == 1 and l.Green == 1)",
       ""},
      {"h:_Get_LayerColor().Green = 0.5 assert(h.LayerColor.Green == 0.5)", ""},
      {"local c = Root.ColorHDR._New2(0.25, 0.5, 0.75, 1) h:_Set_TintSpecular(c) c.Red = 1 "
       "assert(h.TintSpecular.Red == 0.25 and h:_Get_TintSpecular().Blue == 0.75)",
       ""},
      {"h.LayerColor = Root.Vector3._New2(1, 2, 3)",
       "Value of type 'Root.ColorHDR' expected; found: Class__NewCPtr__Root__Vector3"},
      {"h.Model = Root.Image._New()", "Value of type 'Root.Model' expected; found: Class__StrongPtr__Root__Image"},
  });
  EXPECT_EQ(mHologram->m_LayerColor.m_Green, 0.5f);
  EXPECT_EQ(mHologram->m_LayerColor.m_Blue, 1.f);
  EXPECT_EQ(mHologram->m_TintSpecular.m_Red, 0.25f);
  EXPECT_FALSE(mHologram->m_Model.lock());
}

TEST_F(GameHologramObjectLua, TheImageAndTheModelAreWeakLinks) {
  Expect({
      // An empty link reads as a value holding nothing.
      {"assert(h.Image == Root.null and h.Model == Root.null)", ""},
      {"local i, m = Root.Image._New(), Root.Model._New() h.Image = i h:_Set_Model(m) "
       "assert(h.Image == i and h:_Get_Model() == m and h.Model == m)",
       ""},
  });
  // Only the hologram held them after the chunk: they are gone.
  EXPECT_EQ(Try("collectgarbage() collectgarbage() assert(h.Image == Root.null and h.Model == Root.null)"), "");
  EXPECT_FALSE(mHologram->m_Image.lock());
  EXPECT_FALSE(mHologram->m_Model.lock());
}

TEST_F(GameHologramObjectLua, TheClassTableMakesOneAndACloneHasItsOwnCopies) {
  Expect({
      {"local n = Game.Hologram() assert(n.Parameters.Type == 1 and n.TintColor.Red == 1 and not rawequal(n, h))",
       ""},
      {"h.TintColor.Red = 0.5 h.Parameters.Detail = 4 local c = h:_Clone() "
       "assert(c ~= h and c.TintColor.Red == 0.5 and c.Parameters.Detail == 4) "
       "c.Parameters.Detail = 7 c.TintColor.Red = 0.25 assert(h.Parameters.Detail == 4 and h.TintColor.Red == 0.5)",
       ""},
  });
}

// A hidden object (the game sample's coin once it is collected) reads
// Visible as 0: booleans reach scripts as 0 and 1, and a Lua condition takes
// 0 as true, so only a comparison with a number tells a hidden one. A Lua
// boolean written reads back as its number.
TEST_F(GameHologramObjectLua, AHiddenObjectReadsVisibleAsZeroWhichALuaConditionTakesAsTrue) {
  Expect({
      {"h.Visible = false assert(h.Visible == 0 and h.Visible ~= false) assert(h.Visible and true)", ""},
      {"h.Visible = true assert(h.Visible == 1)", ""},
  });
  EXPECT_TRUE(mHologram->m_Visible);
}

TEST_F(GameHologramObjectLua, NamedAgainMembersReachTheHologramsOverrides) {
  const TAV::StrongPtr<Game::Scene> scene = Game::Scene::Func__New();
  SetGlobal("scene", scene, scene->GetType().lock());
  // A record's depth is taken through the active renderer.
  ActiveRenderer active;
  active.Install(OpenGL::Renderer::Func__New());
  Expect({
      // The box of the flat plane, measured at the first read and kept.
      {"local b = h.BoundingBox assert(b.Width > 0 or b.Height > 0 or b.Depth > 0)", ""},
      {"h.BoundingBox = Root.Box._New2(1, 2, 3, 4, 5, 6) h.BoundingBox.Width = 8 "
       "assert(h.BoundingBox.X == 1 and h.BoundingBox.Width == 8)",
       ""},
      {"h:Tick(1, 2, 3) h:DrawProcess(scene)", ""},
      {"h:Draw()", "Function 'Game::Hologram::Draw' expected 1 argument(s), but 0 was provided."},
      {"h:DrawProcess()", "Function 'Game::Hologram::DrawProcess' expected 1 argument(s), but 0 was provided."},
      {"h.BoundingBox = Root.Vector3._New2(1, 2, 3)",
       "Value of type 'Root.Box' expected; found: Class__NewCPtr__Root__Vector3"},
  });
  EXPECT_EQ(mHologram->Get_BoundingBox(), Root::Box(1.f, 2.f, 3.f, 8.f, 5.f, 6.f));
  // The hologram's own DrawProcess: one record of it, at its position.
  ASSERT_EQ(scene->mRenderRecords.size(), 1u);
  EXPECT_EQ(scene->mRenderRecords[0].mObject, mHologram.Ptr());
  scene->mRenderRecords.clear();
  active.Restore();
}

}  // namespace hologram_binding
}  // namespace tavtest
