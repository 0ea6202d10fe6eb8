// The cursor update on Mesa: a bound canvas whose one view draws stand-in
// objects (recording their mouse events) into the hit-test pass, and the
// hover update and a keybind's press and release as tables of cases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameCanvasFixture.h"
#include "engine/lua/LuaNames.h"
#include "engine/lua/LuaValues.h"
#include "engine/lua/NativeCallGuard.h"
#include "engine/lua/ScripterLua.h"
#include "plugins/game/keybinds/Keybind.h"
#include "plugins/game/object/Object.h"
#include "plugins/game/scene/Scene.h"
#include "plugins/game/scene/View.h"
#include "plugins/gui/render/Renderer.h"

namespace tavtest {
namespace {

using Game::GameCursor;
using Game::Object;
using Lines = std::vector<std::string>;
using Phase = OpenGL::Renderer::Enum_RenderPhase;
using TAV::StrongPtr;

// One list shared by all handlers: they are plain functions without state of their own, so they
// need a fixed place to write to. Each case clears it before acting.
Lines& MouseEvents() {
  static Lines events;
  return events;
}

// "MouseMoved A 0", with " K" for the keybind of a press or release.
template <const char* kEvent>
void RecordMouse(StrongPtr<TAV::Abstract> object, StrongPtr<TAV::Abstract>, const TAV::Array<Root::Variant>& arguments) {
  // The cast is unchecked and relies on the handlers being set only by Place, which makes nothing
  // but game objects.
  std::string line = std::string(kEvent) + " " + static_cast<Object&>(*object).m_Name;
  // The first argument is the cursor's index in the canvas's list, -1 for a cursor that is not in
  // it.
  if (arguments.size() > 0) line += " " + std::to_string(arguments[0].Get_SafeInt());
  if (arguments.size() > 1) {
    // A second argument comes with presses and releases only. One that is null or no keybind is
    // written as "none", so it shows up in the comparison instead of crashing the test.
    const auto* keybind = dynamic_cast<const Game::Keybind*>(arguments[1].Get_Pointer().Ptr());
    line += " " + (keybind ? keybind->m_Name : String("none"));
  }
  MouseEvents().push_back(line);
}
// Named arrays, because a string literal cannot be a template argument while the address of a
// constant with static storage can.
constexpr char kEntered[] = "MouseEntered";
constexpr char kLeft[] = "MouseLeft";
constexpr char kMoved[] = "MouseMoved";
constexpr char kPressed[] = "MousePressed";
constexpr char kReleased[] = "MouseReleased";

StrongPtr<Root::Script> MouseRecording(Root::Script::InternalFunction function) {
  return Root::Script::NewScript(Root::Enum_ScriptLanguage::E_Internal, function, "");
}

// A view that draws its objects' rectangles, each registered for the
// hit-test pass just before it is drawn (later ones over earlier ones).
class ObjectsView : public Game::View {
 public:
  // The object is held by its general base type so that something other than a game object, here
  // the GUI canvas, can be placed as well.
  struct Placed {
    StrongPtr<TAV::Abstract> object;
    Root::Rect rect;
  };
  void Func_Draw(const StrongPtr<OpenGL::RenderContext>& context) override {
    const StrongPtr<OpenGL::Renderer> renderer = OpenGL::Renderer::Active();
    // The rectangles are drawn in whichever phase calls, but the objects are registered in the
    // hit-test phase only. Each registration has to come directly before its own rectangle, or the
    // rectangle would count for another object.
    const bool hitTest = renderer->m_CurrentPhase == Phase::E_HitTest;
    for (const Placed& placed : mPlaced) {
      if (hitTest) renderer->Func_CreateHitTestResult(placed.object, 0);
      context->Func_DrawFilledRectangle(placed.rect, Root::Color(200, 0, 0, 255));
    }
  }
  std::vector<Placed> mPlaced;
};

// A 64 × 32 canvas: A and B side by side at the top left, then C hidden
// under N (which a cursor may not select), then something that is no game
// object; nothing below y = 16.
class GameCursors : public GameCanvasBinding {
 protected:
  // Binding comes first because the view and the scene are added to the bound game canvas, and the
  // pass comes last because it has to draw everything placed before it. The tests then only move
  // cursors over that result.
  void SetUp() override {
    GameCanvasBinding::SetUp();
    MouseEvents().clear();
    Bind({64, 32});
    mScene = Game::Scene::Func__New();
    mView = TAV::NewObject<ObjectsView>();
    mView->m_FocusedScene = mScene;
    mGameCanvas->m_Views.push_back(mView);
    mGameCanvas->m_Scenes.push_back(mScene);
    // The rectangles stand in columns 16 wide: A covers x from 0 to 15, B from 16 to 31, C and N
    // both from 32 to 47. N is placed after C and so covers it completely.
    mA = Place("A", {0, 0, 16, 16});
    mB = Place("B", {16, 0, 16, 16});
    mC = Place("C", {32, 0, 16, 16});
    mN = Place("N", {32, 0, 16, 16}, false);
    // Added by hand and not through Place, since the GUI canvas is no game object and has no mouse
    // events to record.
    mView->mPlaced.push_back({mCanvas, {48, 0, 16, 16}});
    mKeybind = Game::Keybind::Func__New();
    mKeybind->m_Name = "K";
    Pass();
  }
  void TearDown() override {
    MouseEvents().clear();
    mA = mB = mC = mN = {};
    // The canvas's own entry holds the canvas, which holds the game state.
    mView->mPlaced.clear();
    mView = {};
    mScene = {};
    mKeybind = {};
    GameCanvasBinding::TearDown();
  }
  // Sets a recording handler for each of the five mouse events, so an event that a case does not
  // expect is noticed too. The order of the calls is the drawing order.
  StrongPtr<Object> Place(const String& name, const Root::Rect& rect, bool selectable = true) {
    StrongPtr<Object> object = Object::Func__New();
    object->m_Name = name;
    object->m_Selectable = selectable;
    object->evt_MouseEntered = MouseRecording(&RecordMouse<kEntered>);
    object->evt_MouseLeft = MouseRecording(&RecordMouse<kLeft>);
    object->evt_MouseMoved = MouseRecording(&RecordMouse<kMoved>);
    object->evt_MousePressed = MouseRecording(&RecordMouse<kPressed>);
    object->evt_MouseReleased = MouseRecording(&RecordMouse<kReleased>);
    mView->mPlaced.push_back({object, rect});
    return object;
  }
  StrongPtr<GameCursor> Cursor() const { return mGameCanvas->m_Cursors[0]; }
  // Names in place of pointers make a failed comparison readable, and "none" stands for no object.
  static std::string NameOf(const StrongPtr<Object>& object) { return object ? object->m_Name : "none"; }

  StrongPtr<Game::Scene> mScene;
  StrongPtr<ObjectsView> mView;
  StrongPtr<Object> mA, mB, mC, mN;
  StrongPtr<Game::Keybind> mKeybind;
};

TEST_F(GameCursors, TheHoverUpdateLeavesEntersAndMovesOverTheSelectableGameObjects) {
  // Appended behind the canvas's own cursor, so its events carry index 1. The stray cursor below
  // is not added to the list, and its events carry -1.
  const StrongPtr<GameCursor> second = GameCursor::Func__New();
  mGameCanvas->m_Cursors.push_back(second);
  const StrongPtr<GameCursor> stray = GameCursor::Func__New();
  // Each case gives the object hovered before, the new position and movement, then the events in
  // their order and the object hovered afterwards. From A to (20, 4) the cursor is in B's column,
  // so A is left first, then B is entered, then the movement is reported to B. With a movement of
  // zero the entering is still reported but no move follows, while a movement along z alone is
  // enough for one.
  const struct {
    const char* name;
    StrongPtr<GameCursor> cursor;
    StrongPtr<Object> hovering;
    Root::Vector3 position, delta;
    Lines events;
    StrongPtr<Object> hovered;
  } cases[] = {
      {"from A to B", Cursor(), mA, {20, 4, 0}, {1, 0, 0}, {"MouseLeft A 0", "MouseEntered B 0", "MouseMoved B 0"}, mB},
      {"off every object", Cursor(), mA, {4, 24, 0}, {0, 1, 0}, {"MouseLeft A 0"}, nullptr},
      {"within one object", Cursor(), mA, {8, 8, 0}, {0, 0, 1}, {"MouseMoved A 0"}, mA},
      {"onto A standing still", Cursor(), nullptr, {8, 8, 0}, {0, 0, 0}, {"MouseEntered A 0"}, mA},
      {"the second cursor", second, mA, {20, 4, 0}, {1, 0, 0}, {"MouseLeft A 1", "MouseEntered B 1", "MouseMoved B 1"},
       mB},
      {"a cursor not in the list", stray, mA, {20, 4, 0}, {1, 0, 0},
       {"MouseLeft A -1", "MouseEntered B -1", "MouseMoved B -1"}, mB},
      // The unselectable object is never entered and hides the one behind it.
      {"onto N over C", Cursor(), nullptr, {40, 8, 0}, {1, 0, 0}, {}, nullptr},
      {"from A onto N over C", Cursor(), mA, {40, 8, 0}, {1, 0, 0}, {"MouseLeft A 0"}, nullptr},
      // What is no game object counts as nothing.
      {"onto the canvas's own entry", Cursor(), nullptr, {56, 8, 0}, {1, 0, 0}, {}, nullptr},
      {"from A onto the canvas's own entry", Cursor(), mA, {56, 8, 0}, {1, 0, 0}, {"MouseLeft A 0"}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MouseEvents().clear();
    // The earlier state is set by hand for every case, so no case depends on what the one before
    // it left hovered.
    c.cursor->m_HoveringObject = c.hovering;
    c.cursor->m_Position = c.position;
    c.cursor->m_Delta = c.delta;
    // Direction 0 without a keybind is the plain hover update.
    Game::CursorUpdate(c.cursor, {}, 0);
    EXPECT_EQ(MouseEvents(), c.events);
    // The cursor holds its hovered object weakly, hence the lock.
    EXPECT_EQ(NameOf(c.cursor->m_HoveringObject.lock()), NameOf(c.hovered));
  }
}

TEST_F(GameCursors, AKeybindActingAsTheButtonPressesAndReleasesTheObjectUnderTheCursorOnly) {
  // The expected events name only the topmost selectable object at the position. Over N nothing is
  // fired, not even for the selectable C behind it.
  const struct {
    const char* name;
    Root::Vector3 position;
    bool pressed;
    Lines events;
  } cases[] = {
      {"pressed over A", {4, 4, 0}, true, {"MousePressed A 0 K"}},
      {"released over B", {20, 4, 0}, false, {"MouseReleased B 0 K"}},
      {"over nothing", {4, 24, 0}, true, {}},
      {"over N, which hides C", {40, 4, 0}, true, {}},
      {"released over N", {40, 4, 0}, false, {}},
      {"over what is no game object", {56, 4, 0}, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MouseEvents().clear();
    // C is hidden and so never the object under the cursor. An event sent to the hovered object
    // instead of the one at the position would therefore name C and fail the case.
    Cursor()->m_HoveringObject = mC;
    Cursor()->m_Position = c.position;
    // A movement that is not zero, so that a hover update run along with the press would show up
    // as extra events.
    Cursor()->m_Delta = {1, 1, 0};
    Cursor()->Func_Action(mKeybind, c.pressed);
    EXPECT_EQ(MouseEvents(), c.events);
    // A press leaves the hovered object as it was.
    EXPECT_EQ(NameOf(Cursor()->m_HoveringObject.lock()), "C");
  }
  // Any other direction fires nothing.
  MouseEvents().clear();
  Cursor()->m_Position = {4, 4, 0};
  // The cursor stands over A with a keybind at hand, so only the direction 2 keeps the update from
  // firing.
  Game::CursorUpdate(Cursor(), mKeybind, 2);
  EXPECT_EQ(MouseEvents(), Lines());
}

// From Lua the flag of Action is read as an integer: non-zero presses
// (the direction +1), 0 releases (-1) the object under the cursor.
TEST_F(GameCursors, AnActionFromLuaPressesForANonZeroFlagAndReleasesForZero) {
  auto* scripter = static_cast<TAV::ScripterLua*>(TAV::gEngine->GetScripter(3));
  // The API's types are registered with the scripter before the objects are pushed, since the code
  // below calls a method on one of them.
  scripter->RegisterType(mAPI->GetRootNode());
  lua_State* lua = scripter->mLuaState;
  // The first pair spells out its type so that both entries of the list share it. The names are
  // the ones the Lua code below uses.
  for (const auto& [name, object] : {std::pair<const char*, StrongPtr<TAV::Abstract>>{"cursor", Cursor()},
                                     {"k", mKeybind}}) {
    TAV::LuaPushStrongPtr(lua, object, object->GetType().lock());
    TAV::LuaSetField(lua, name, true, true);
  }
  // Native calls are let through while the cases run, as the Action call has to reach the real
  // cursor. The earlier value is put back at the end.
  const bool suppressed = TAV::gSuppressNativeCalls;
  TAV::gSuppressNativeCalls = false;
  // The value -2 shows that the sign does not matter: what is not zero presses.
  const struct {
    const char* code;
    Lines events;
  } cases[] = {
      {"cursor:Action(k, 1)", {"MousePressed A 0 K"}},
      {"cursor:Action(k, 0)", {"MouseReleased A 0 K"}},
      {"cursor:Action(k, -2)", {"MousePressed A 0 K"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    MouseEvents().clear();
    Cursor()->m_Position = {4, 4, 0};
    // On failure Lua leaves its error text on top of the stack, which is printed here.
    ASSERT_EQ(luaL_dostring(lua, c.code), LUA_OK) << lua_tostring(lua, -1);
    EXPECT_EQ(MouseEvents(), c.events);
  }
  TAV::gSuppressNativeCalls = suppressed;
}

TEST_F(GameCursors, WithoutRendererGameStateOrCurrentCanvasTheUpdateDoesNothing) {
  // Each case takes away exactly one of the four things the update needs, the one whose flag is
  // false, and leaves the other three in place.
  const struct {
    const char* name;
    bool renderer, state, current, control;
  } cases[] = {
      {"no active OpenGL renderer", false, true, true, true},
      {"no game state", true, false, true, true},
      {"no current canvas", true, true, false, true},
      {"the current canvas's GUI canvas gone", true, true, true, false},
  };
  const TAV::StrongPtr<GUI::Renderer> renderer = GUI::g_ActiveRenderer;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MouseEvents().clear();
    // Replaced by a plain GUI renderer and not by null: there is an active renderer, only not an
    // OpenGL one.
    if (!c.renderer) GUI::g_ActiveRenderer = GUI::Renderer::Func__New();
    // The game state is looked up by this name in the engine's "App" scope, so removing the entry
    // leaves the update without one although mState still holds the object.
    if (!c.state) TAV::gEngine->mScopes["App"].mValues.erase("_GameState");
    if (!c.current) mState->m_CurrentCanvas = {};
    if (!c.control) mGameCanvas->m_Canvas = {};
    // Hovering A, standing over B and moving: with everything in place this would leave A, enter B
    // and move over it, and the press below would go to B. No events and A still hovered thus mean
    // that both calls stopped early.
    Cursor()->m_HoveringObject = mA;
    Cursor()->m_Position = {20, 4, 0};
    Cursor()->m_Delta = {1, 0, 0};
    Game::CursorUpdate(Cursor(), {}, 0);
    Cursor()->Func_Action(mKeybind, true);
    EXPECT_EQ(MouseEvents(), Lines());
    EXPECT_EQ(NameOf(Cursor()->m_HoveringObject.lock()), "A");
    // All four are put back after every case, whichever was taken away, so that the next case and
    // the teardown find the usual state.
    GUI::g_ActiveRenderer = renderer;
    TAV::gEngine->mScopes["App"].mValues["_GameState"] = Root::Variant(TAV::StrongPtr<TAV::Abstract>(mState));
    mState->m_CurrentCanvas = mGameCanvas;
    mGameCanvas->m_Canvas = mCanvas;
  }
}

}  // namespace
}  // namespace tavtest
