// The script faces of locations and render groups, the two plain records
// of scenes and their drawing order, driven from Lua on the live script host.
#include <gtest/gtest.h>

#include <string>

#include "GameLuaHost.h"
#include "plugins/game/config/Config.h"
#include "plugins/game/scene/Location.h"
#include "plugins/game/scene/Scene.h"

namespace tavtest {
namespace location_binding {

using GameRecordLua = GameLuaHost;

// Construction takes a snapshot of the vector, while reading Position hands out a live view of the
// stored one. Setting v.X to 9 after _New2 leaves Position.X at 1, yet writing 5 through the local
// p changes the location's own Z from 3 to 5.
TEST_F(GameRecordLua, LocationsCopyWhatTheyAreMadeFromAndLendTheirPosition) {
  // An empty second string means the snippet must run without error; otherwise the whole message
  // has to match. The counts leave out the receiver of a colon call, so _Set_Scene(1, 2) reports
  // 2, and that count error comes up even though neither number is a scene.
  const LuaCase cases[] = {
      {"local s = Game.Scene._New() local v = Root.Vector3(1, 2, 3) local l = Game.Location._New2(s, v) "
       "v.X = 9 assert(l.Position.X == 1 and l.Position.Z == 3) assert(l.Scene == s) "
       "l.Position.Y = 7 assert(l.Position.Y == 7) local p = l.Position p.Z = 5 assert(l.Position.Z == 5)",
       ""},
      {"local l = Game.Location._New() assert(l.Position.X == 0 and l.Position.Y == 0 and l.Position.Z == 0)", ""},
      // The class table picks its form by the count of values.
      {"local s = Game.Scene._New() local a = Game.Location(s, Root.Vector3(4, 0, 0)) local b = Game.Location() "
       "assert(a.Scene == s and a.Position.X == 4 and b.Position.X == 0)",
       ""},
      {"local s = Game.Scene._New() local l = Game.Location._New() l:_Set_Scene(s) assert(l:_Get_Scene() == s) "
       "l:_Set_Position(Root.Vector3(0, 6, 0)) assert(l:_Get_Position().Y == 6)",
       ""},
      {"Game.Location._New2(Game.Scene._New())",
       "Function 'Game::Location::_New2' expected 2 argument(s), but 1 was provided."},
      {"Game.Location._New():_Set_Position()",
       "Setter function 'Game::Location::Position' expected 1 argument, but 0 was provided."},
      {"Game.Location._New():_Set_Scene(1, 2)",
       "Setter function 'Game::Location::Scene' expected 1 argument, but 2 was provided."},
      {"assert(Game.Location._Clone == nil and Game.RenderGroup._Clone == nil)", ""},
  };
  // EXPECT_EQ lets the remaining cases run after a mismatch, and streaming the snippet shows which
  // one failed.
  for (const LuaCase& c : cases) EXPECT_EQ(Try(c.code), c.error) << c.code;
}

// The inner block ends the life of the local s, leaving the location as the scene's one remaining
// holder in the script. The scene must still go away when collected, so a location must not keep
// its scene alive. Lua runs finalizers in one cycle and frees those objects in a later one, hence
// two collections.
TEST_F(GameRecordLua, ALocationWhoseSceneIsGoneHoldsNoScene) {
  // The value read is a scene value holding nothing, equal to Root.null;
  // the position is still there.
  EXPECT_EQ(Try("local l do local s = Game.Scene._New() l = Game.Location._New2(s, Root.Vector3(1, 2, 3)) end "
                "collectgarbage() collectgarbage() local gone = l.Scene "
                "assert(getmetatable(gone).__name == 'Class__StrongPtr__Game__Scene', getmetatable(gone).__name) "
                "assert(gone == Root.null and gone.Name == nil) assert(l.Position.Y == 2)"),
            "");
}

// Property assignment and the _Set_ methods must reach the same stored value: Sorting goes to 7 by
// assignment, then _Set_Sorting(2) replaces it.
TEST_F(GameRecordLua, RenderGroupsStoreWhatTheyAreGiven) {
  // The -3 case requires OrderIndex to keep its sign.
  const LuaCase cases[] = {
      {"local g = Game.RenderGroup._New() assert(g.Name == '' and g.Sorting == 0 and g.OrderIndex == 0)", ""},
      // The sorting is stored unchecked.
      {"local g = Game.RenderGroup._New() g.Sorting = 7 assert(g.Sorting == 7) g:_Set_Sorting(2) "
       "assert(g:_Get_Sorting() == 2)",
       ""},
      {"local g = Game.RenderGroup._New() g.Name = 'front' g.OrderIndex = -3 "
       "assert(g.Name == 'front' and g:_Get_Name() == 'front' and g.OrderIndex == -3)",
       ""},
      {"Game.RenderGroup._New():_Set_OrderIndex()",
       "Setter function 'Game::RenderGroup::OrderIndex' expected 1 argument, but 0 was provided."},
      {"Game.RenderGroup._New():_Set_Name('a', 'b')",
       "Setter function 'Game::RenderGroup::Name' expected 1 argument, but 2 was provided."},
  };
  // The snippets keep their objects in locals or temporaries, so no case depends on what an
  // earlier one left behind.
  for (const LuaCase& c : cases) EXPECT_EQ(Try(c.code), c.error) << c.code;
}

}  // namespace location_binding
}  // namespace tavtest
