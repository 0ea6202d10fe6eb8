// The script faces of hologram parameters, their resource metadata and the
// hologram object, driven from Lua on the live script host.
#include <gtest/gtest.h>

#include <string>

#include "GameLuaHost.h"
#include "plugins/game/hologram/Hologram.h"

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

}  // namespace hologram_binding
}  // namespace tavtest
