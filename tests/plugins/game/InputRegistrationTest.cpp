// The registration of inputs, keybinds, keybind sets, keybinds resources,
// cursors, canvas entries, game canvases and the game state: the stretch of
// the table their nodes fill and what each kind of node receives there
// (the stop at a missing "Game.Input.CreateInput" stands with the other
// descriptions that lack a node, SchemeRegistrationTest.cpp).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "GameAPIFixture.h"
#include "kit/RegistrationTableFile.h"
#include "model/api/APINode.h"

namespace tavtest {
namespace input_registration {

using NodePtr = TAV::StrongPtr<Root::APINode>;
using Lines = std::vector<std::string>;
using GameInputStretch = GameAPI;

const std::set<std::string> kClasses = {"Game.Input",      "Game.Keybind",      "Game.KeybindsData",
                                        "Game.Keybinds",   "Game.GameCursor",   "Game.ConfigCanvas",
                                        "Game.GameCanvas", "Game.GameState"};

// The table's node entries are counted from 1 (the URI step and the
// callback entries are no node entries); each of the stretch's entries
// with its position and code, the URI step as "URI" and a callback entry
// as "C <method>" where they stand.
struct Stretch {
  int first = 0, last = 0;
  int members = 0, accessors = 0, invokers = 0, functions = 0, setters = 0;
  Lines unbound;
  Lines order;  // the member rows, the steps and the callback entries
};

Stretch StretchOf(const TAV::RegistrationTable& table) {
  Stretch s;
  int position = 0;
  bool inside = false;
  for (const TAV::RegistrationRow& row : table.Rows()) {
    if (row.step) {
      if (inside) s.order.push_back("URI");
      continue;
    }
    const std::string code = row.code;
    if (code == "C") {
      if (inside) s.order.push_back("C " + std::string(row.name));
      continue;
    }
    ++position;
    inside = kClasses.count(ScopeOfRow(row.name)) > 0;
    if (!inside) continue;
    if (!s.first) s.first = position;
    s.last = position;
    const bool held = code[0] == 'h';
    (held ? s.members : s.accessors) += 1;
    s.invokers += code.find('N') != std::string::npos;
    s.functions += code.find('S') != std::string::npos;
    s.setters += code.find('W') != std::string::npos;
    if (code == "h") s.unbound.push_back(row.name);
    if (held) s.order.push_back(row.name);
  }
  return s;
}

// Positions 7 to 291, between "Game.CursorAction" and "Game.State": 79
// member and 206 accessor nodes, 9 invokers (the eight factories and the
// tick), 36 setters, a script function on every node but the keybind's
// three events and the set's copy; the resolver of the keybinds resource
// right before its FindURI, the tick's callback entry right after the
// game state's clone, before its first accessor.
TEST_F(GameInputStretch, TheStretchHoldsItsNodesInOrderWithTheirEntries) {
  const TAV::RegistrationTable* table = Game::Registrar().CurrentTable();
  ASSERT_TRUE(table);
  const Stretch s = StretchOf(*table);
  EXPECT_EQ(s.first, 7);
  EXPECT_EQ(s.last, 291);
  EXPECT_EQ(s.members, 79);
  EXPECT_EQ(s.accessors, 206);
  EXPECT_EQ(s.invokers, 9);
  EXPECT_EQ(s.setters, 36);
  EXPECT_EQ(s.functions, 281);
  EXPECT_EQ(s.unbound, (Lines{"Game.Keybind.Pressed", "Game.Keybind.Held", "Game.Keybind.Released",
                              "Game.KeybindsData._Copy"}));
  const Lines expected = {
      "Game.Input.KeyboardKey", "Game.Input.CursorAction", "Game.Input.GamepadAction", "Game.Input.Device",
      "Game.Input.Player", "Game.Input.Factor", "Game.Input.Valid", "Game.Input.CreateInput", "Game.Input._New",
      "Game.Keybind.OwnerResource", "Game.Keybind.PlayerValues", "Game.Keybind.PlayerPresses",
      "Game.Keybind.Inputs", "Game.Keybind.PressHeld", "Game.Keybind.ReleaseHeld", "Game.Keybind.FindInput",
      "Game.Keybind.IsHeld", "Game.Keybind.GetValue", "Game.Keybind.Pressed", "Game.Keybind.Held",
      "Game.Keybind.Released", "Game.Keybind._New", "Game.Keybind._Clone", "Game.KeybindsData._Copy",
      "Game.KeybindsData.Resource", "Game.KeybindsData.Frozen", "Game.KeybindsData.Enabled",
      "Game.KeybindsData.LastEnabled", "Game.KeybindsData.Keybinds", "Game.KeybindsData.Tick",
      "Game.KeybindsData._New", "Game.KeybindsData._Clone", "Game.Keybinds._New", "Game.Keybinds._Clone",
      "Game.Keybinds.ApplyDefault", "Game.Keybinds.GetNextInstance", "Game.Keybinds.GetInstanceParent",
      "Game.Keybinds.GetInstanceChildren", "Game.Keybinds.Finish", "Game.Keybinds.GetSpawnInstance",
      "Game.Keybinds.Select", "Game.Keybinds.AddInstance", "Game.Keybinds.RemoveInstances",
      "Game.Keybinds.MoveInstances", "Game.Keybinds.PropertyChanged", "Game.Keybinds.ResourceChanged", "URI",
      "Game.Keybinds.FindURI", "Game.Keybinds.GetURI", "Game.Keybinds.UpdateAPI", "Game.GameCursor.Position",
      "Game.GameCursor.Delta", "Game.GameCursor.HoveringObject", "Game.GameCursor.Valid",
      "Game.GameCursor.HitTestTimeLast", "Game.GameCursor.Action", "Game.GameCursor._New",
      "Game.GameCursor._Clone", "Game.ConfigCanvas.ControlName", "Game.ConfigCanvas.Scenes",
      "Game.ConfigCanvas._New", "Game.GameCanvas.Canvas", "Game.GameCanvas.Scenes", "Game.GameCanvas.Views",
      "Game.GameCanvas.Cursors", "Game.GameCanvas.LastCanvasSize", "Game.GameCanvas.ConfigCanvas",
      "Game.GameCanvas.EnsureView", "Game.GameCanvas._New", "Game.GameCanvas._Clone", "Game.GameState.Tick",
      "Game.GameState.CurrentCanvas", "Game.GameState.BrandingSplashProgress", "Game.GameState.BrandingSplashDone",
      "Game.GameState.Scenes", "Game.GameState.Canvases", "Game.GameState.KeybindsDatas",
      "Game.GameState.ValidGamepads", "Game.GameState._New", "Game.GameState._Clone", "C Game.GameState.Tick",
  };
  // The callback entry precedes the state's accessors, which close the
  // stretch: nothing of the stretch follows it in the member order.
  EXPECT_EQ(s.order, expected);
}

// What the kinds of node receive: a property's read node shares its
// function and its _Set_ node takes its setter; the two ticks differ (the
// state's keeps its invoker under its callback maker's function, the set's
// is a plain method); the structures have no clone; the keybind's events
// are registered with nothing to call.
TEST_F(GameInputStretch, EachKindOfNodeReceivesItsEntries) {
  const TAV::BindingTable& bindings = Game::Registrar().Bindings();
  const NodePtr key = mAPI->Find("Game.Input.KeyboardKey");
  ASSERT_TRUE(key && key->m_ScripterFunction && key->m_ScripterSetter);
  EXPECT_EQ(mAPI->Find("Game.Input._Get_KeyboardKey")->m_ScripterFunction, key->m_ScripterFunction);
  EXPECT_EQ(mAPI->Find("Game.Input._Set_KeyboardKey")->m_ScripterFunction, key->m_ScripterSetter);
  const NodePtr stateTick = mAPI->Find("Game.GameState.Tick");
  const NodePtr setTick = mAPI->Find("Game.KeybindsData.Tick");
  ASSERT_TRUE(stateTick && setTick);
  EXPECT_TRUE(stateTick->m_ScripterCaller);
  EXPECT_EQ(stateTick->m_ScripterFunction, bindings.Offered("Game.GameState._Callback_Tick").function);
  EXPECT_NE(stateTick->m_ScripterFunction, bindings.Offered("Game.GameState.Tick").function);
  EXPECT_FALSE(setTick->m_ScripterCaller);
  EXPECT_EQ(setTick->m_ScripterFunction, bindings.Offered("Game.KeybindsData.Tick").function);
  // Boolean arrays read through _Branch_ nodes and still have all eleven
  // element accessors.
  for (const char* scope : {"Game.Keybind", "Game.GameState"}) {
    const std::string property = std::string(scope) == "Game.Keybind" ? "PlayerPresses" : "ValidGamepads";
    SCOPED_TRACE(property);
    EXPECT_TRUE(mAPI->Find(std::string(scope) + "._Branch_" + property));
    EXPECT_FALSE(mAPI->Find(std::string(scope) + "._Get_" + property));
    for (const char* op : {"_Add_", "_Clear_", "_GetAt_", "_GetBackAt_", "_InsertAt_", "_Insert_", "_RemoveAt_",
                           "_Remove_", "_SetAt_", "_SetBackAt_", "_Size_"})
      EXPECT_TRUE(mAPI->Find(std::string(scope) + "." + op + property)) << op;
  }
  for (const char* scope : {"Game.Input", "Game.Keybind", "Game.KeybindsData", "Game.Keybinds", "Game.GameCursor",
                            "Game.ConfigCanvas", "Game.GameCanvas", "Game.GameState"}) {
    const std::string name = scope;
    const bool structure = name == "Game.Input" || name == "Game.ConfigCanvas";
    EXPECT_TRUE(mAPI->Find(name + "._New") && mAPI->Find(name + "._New")->m_ScripterCaller) << name;
    EXPECT_EQ(static_cast<bool>(mAPI->Find(name + "._Clone")), !structure) << name;
  }
  EXPECT_TRUE(mAPI->Find("Game.Keybinds")->m_TypeFindURI);
  for (const char* path : {"Game.Keybind.Pressed", "Game.Keybind.Held", "Game.Keybind.Released",
                           "Game.KeybindsData._Copy"}) {
    const NodePtr node = mAPI->Find(path);
    ASSERT_TRUE(node) << path;
    EXPECT_TRUE(node->Has(Root::Enum_APINodeGeneratedFlags::E_registered)) << path;
    EXPECT_FALSE(node->m_ScripterFunction || node->m_ScripterSetter || node->m_ScripterCaller) << path;
  }
}

}  // namespace input_registration
}  // namespace tavtest
