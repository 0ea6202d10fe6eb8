// The script faces of the game state and its cursors, driven from Lua on
// the live script host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameLuaHost.h"
#include "kit/LogCapture.h"
#include "model/script/Script.h"
#include "model/system/SystemInfo.h"
#include "plugins/game/handles/GameHandles.h"
#include "plugins/game/scene/View.h"
#include "plugins/game/scene/Scene.h"
#include "plugins/game/state/GameCanvas.h"
#include "plugins/game/state/GameState.h"

namespace tavtest {
namespace state_binding {

using Game::GameCanvas;
using Game::GameCursor;
using Game::GameState;
using TAV::StrongPtr;

// Runs short Lua chunks against live game states, cursors and canvases, then checks both the error
// text each chunk raises and the C++ fields behind it. The fixtures put objects made in C++ into
// Lua globals, so a chunk and the assertions after it work on the same object. Cases of one list
// run in order on those shared objects, so later cases build on what earlier ones left. The canvas
// fixture adds three scenes whose open and close handlers write into one static list, which a test
// clears just before the step it measures.
struct LuaCase {
  const char* code;
  // The error the chunk raises, empty when it runs through.
  const char* error;
};

// The list is a function-local static because the handlers are plain functions with no fixture to
// write to. It outlives each test, so GameCanvasLua empties it on the way in and out.
std::vector<std::string>& SceneEvents() {
  static std::vector<std::string> events;
  return events;
}
// The word is a template argument so that each handler keeps the plain signature NewScript is
// given and still knows which event it stands for.
template <const char* kWhat>
void RecordSceneEvent(StrongPtr<TAV::Abstract> object, StrongPtr<TAV::Abstract>, const TAV::Array<Root::Variant>&) {
  // The cast is unchecked, so this handler may only be attached to scenes. Scene A closing adds
  // the line "A Closed".
  SceneEvents().push_back(static_cast<Game::Scene&>(*object).m_Name + " " + kWhat);
}
// Named arrays are needed here: a string literal cannot itself be a template argument for a
// pointer, while an array with static storage can.
constexpr char kOpened[] = "Opened";
constexpr char kClosed[] = "Closed";

// The callbacks on the game state's tick in the engine's tick list.
int StateTicks() {
  int count = 0;
  // Matches by the identity of the function object, not by owner. The count therefore covers every
  // registered state, and a test has to compare it with a count taken beforehand.
  for (const Root::Callback& tick : Root::SystemInfo::s_Ticks)
    if (tick.m_Function.lock().Ptr() == Game::g_function_Game_GameState_Tick.Ptr()) ++count;
  return count;
}

class GameStateLua : public GameLuaHost {
 protected:
  void SetUp() override {
    // The base comes first because Global needs the Lua host it sets up.
    GameLuaHost::SetUp();
    mState = GameState::Func__New();
    mOther = GameState::Func__New();
    mCursor = GameCursor::Func__New();
    Global("s", mState);
    Global("other", mOther);
    Global("cursor", mCursor);
  }
  void TearDown() override {
    // The references are dropped before the host goes down; as members they would otherwise last
    // until the fixture is destroyed, after the base teardown.
    mState = nullptr;
    mOther = nullptr;
    mCursor = nullptr;
    GameLuaHost::TearDown();
  }
  void Global(const char* name, const StrongPtr<TAV::Abstract>& object) {
    // Passes the object's run-time type, since the parameter only says Abstract and Lua needs the
    // members of the real class.
    SetGlobal(name, object, object->GetType().lock());
  }
  void Expect(std::initializer_list<LuaCase> cases) {
    // An empty expected error means the chunk must run through, which includes its own asserts. A
    // failing case prints its code and the remaining cases still run.
    for (const LuaCase& c : cases) EXPECT_EQ(Try(c.code), c.error) << c.code;
  }

  StrongPtr<GameState> mState;
  StrongPtr<GameState> mOther;
  StrongPtr<GameCursor> mCursor;
};

// The count in this message includes the object before the colon: s:Tick(1) passes s and 1, hence
// 2 provided against 1 expected. The generated array functions and EnsureView leave the object out
// of theirs.
TEST_F(GameStateLua, TickAnswersACallbackAndCountsTheWholeCall) {
  Expect({
      {"local c = s:Tick() assert(type(c) == 'userdata' and c ~= s)", ""},
      {"s:Tick(1)", "Function 'Game::GameState::_Callback_Tick' expected 1 argument(s), but 2 was provided."},
  });
}

// Flags reach Lua as numbers, so the chunks compare with 0; in Lua, 0 == false does not hold.
TEST_F(GameStateLua, NewStatesAndCursorsStartEmpty) {
  Expect({
      {"local n = Game.GameState._New() assert(n.BrandingSplashDone == 0 and n:_Branch_BrandingSplashDone() == 0) "
       "assert(n.BrandingSplashProgress == 0) "
       "assert(#n.Scenes == 0 and #n.Canvases == 0 and #n.KeybindsDatas == 0 and #n:_Branch_ValidGamepads() == 0)",
       ""},
      {"local c = Game.GameCursor._New() "
       "assert(c.Position.X == 0 and c.Position.Y == 0 and c.Position.Z == 0) "
       "assert(c.Delta.X == 0 and c.Delta.Y == 0 and c.Delta.Z == 0) "
       "assert(c.Valid == 0 and c:_Branch_Valid() == 0 and c.HitTestTimeLast == 0)",
       ""},
      {"assert(Game.GameState._Get_ValidGamepads == nil and Game.GameCursor._Get_Valid == nil)", ""},
  });
  EXPECT_FALSE(mState->m_CurrentCanvas.lock());
  EXPECT_FALSE(mCursor->m_HoveringObject.lock());
}

// A nonzero number of either sign is stored as true, so 2 and -3 both read back as 1. The progress
// value 0.25 is exact in a float, which allows the plain equality below.
TEST_F(GameStateLua, FlagsReadBackAsZeroOrOne) {
  Expect({
      {"s.BrandingSplashDone = 2 assert(s.BrandingSplashDone == 1)", ""},
      {"cursor.Valid = -3 assert(cursor.Valid == 1)", ""},
      {"s.BrandingSplashProgress = 0.25 assert(s.BrandingSplashProgress == 0.25)", ""},
  });
  EXPECT_TRUE(mState->m_BrandingSplashDone);
  EXPECT_EQ(mState->m_BrandingSplashProgress, 0.25f);
}

// Removal goes by value: taking 0 out of {1, 0, 0} drops one zero and leaves {1, 0}, where
// removing index 0 would have left {0, 0}. The insert then gives {1, 1, 0}, and _GetBackAt_ counts
// from the end.
TEST_F(GameStateLua, ValidGamepadsAreAnArrayOfFlags) {
  Expect({
      {"s.ValidGamepads = {1, 0, 0} assert(s:_GetBackAt_ValidGamepads(0) == 0) "
       "s:_Remove_ValidGamepads(0) local t = s:_Branch_ValidGamepads() assert(#t == 2 and t[1] == 1 and t[2] == 0) "
       "s:_Insert_ValidGamepads(0, 1) t = s.ValidGamepads assert(#t == 3 and t[1] == 1 and t[2] == 1 and t[3] == 0) "
       "assert(s:_Size_ValidGamepads() == 3)",
       ""},
      {"s:_Add_ValidGamepads()", "Function 'Game::GameState::_Add_ValidGamepads' expected 1 argument(s), but 0 was provided."},
  });
  EXPECT_EQ(mState->m_ValidGamepads, (TAV::Array<bool>{true, true, false}));
}

// Position.X = 4 writes through to the cursor's own vector. Assigning a whole vector copies it, so
// setting v.Y to 3 afterwards leaves Delta.Y at 2.
TEST_F(GameStateLua, TheCursorsVectorsAreWrittenInPlaceOrCopiedWhole) {
  Expect({
      {"cursor.Position.X = 4 assert(cursor.Position.X == 4)", ""},
      {"local v = Root.Vector3._New() v.Y = 2 cursor.Delta = v v.Y = 3 assert(cursor.Delta.Y == 2)", ""},
      {"cursor:Action(Game.Keybind._New())",
       "Function 'Game::GameCursor::Action' expected 2 argument(s), but 1 was provided."},
  });
  EXPECT_EQ(mCursor->m_Position.m_X, 4.f);
  EXPECT_EQ(mCursor->m_Delta.m_Y, 2.f);
}

TEST_F(GameStateLua, ADestroyedCurrentCanvasReadsEmpty) {
  StrongPtr<GameCanvas> canvas = GameCanvas::Func__New();
  Global("canvas", canvas);
  ASSERT_EQ(Try("s.CurrentCanvas = canvas canvas = nil"), "");
  EXPECT_EQ(mState->m_CurrentCanvas.lock().Ptr(), canvas.Ptr());
  canvas = nullptr;
  // Setting the Lua global to nil only makes its userdata collectable. The full collection
  // releases that last strong reference, so the state's weak member must now lock to nothing.
  lua_gc(mLua, LUA_GCCOLLECT, 0);
  ASSERT_FALSE(mState->m_CurrentCanvas.lock());
  // Read back through another state's weak member, which held a canvas.
  const StrongPtr<GameCanvas> held = GameCanvas::Func__New();
  // The other state starts with a living canvas, so an empty result below proves that the
  // assignment overwrote the member.
  mOther->m_CurrentCanvas = held;
  ASSERT_EQ(Try("other.CurrentCanvas = s.CurrentCanvas"), "");
  EXPECT_FALSE(mOther->m_CurrentCanvas.lock());
}

TEST_F(GameStateLua, EnsureViewMakesOneManagedViewAndLetsItGo) {
  const StrongPtr<GameCanvas> canvas = GameCanvas::Func__New();
  const StrongPtr<Game::Scene> scene = Game::Scene::Func__New();
  Global("canvas", canvas);
  Global("scene", scene);
  // Releasing a scene that was never shown does nothing, and asking twice for a view still leaves
  // one. The last case depends on the view made by the case before it.
  Expect({
      {"canvas:EnsureView(scene)",
       "Function 'Game::GameCanvas::EnsureView' expected 2 to 3 arguments, but 1 was provided."},
      {"canvas:EnsureView(scene, 0) assert(canvas:_Size_Views() == 0)", ""},
      {"canvas:EnsureView(scene, 1) canvas:EnsureView(scene, 1) assert(canvas:_Size_Views() == 1) "
       "assert(canvas.Views[1].Name == '_ManagedView' and canvas.Views[1].FocusedScene == scene)",
       ""},
      // Releasing the scene takes its managed view off the canvas.
      {"canvas:EnsureView(scene, 0) assert(canvas:_Size_Views() == 0)", ""},
  });
  // Letting the view go must also clear the link on the scene's side, not just the canvas's list.
  EXPECT_TRUE(scene->m_FocusedViews.empty());
}

TEST_F(GameStateLua, ScenesAndViewsMoveTogether) {
  const StrongPtr<GameCanvas> canvas = GameCanvas::Func__New();
  const StrongPtr<Game::Scene> scene = Game::Scene::Func__New();
  const StrongPtr<Game::Scene> stranger = Game::Scene::Func__New();
  Global("canvas", canvas);
  Global("scene", scene);
  Global("stranger", stranger);
  const StrongPtr<Game::View> plain = Game::View::Func__New();
  Global("plain", plain);
  // Adding the scene brings a managed view, and the plain view makes two. Clearing the scenes
  // removes only the managed one, so the plain view is then the last in the list.
  Expect({
      {"canvas:_Add_Scenes(scene) assert(canvas:_Size_Scenes() == 1 and canvas:_Size_Views() == 1)", ""},
      // Adding a view focuses it on nothing.
      {"canvas:_Add_Views(plain) assert(canvas:_Size_Views() == 2) "
       "assert(#scene.FocusedViews == 1)",
       ""},
      {"canvas:_Insert_Scenes(stranger, scene) assert(canvas:_Size_Scenes() == 1)", ""},
      {"assert(canvas:_Size_Views() == 2)", ""},
      {"canvas:_Clear_Scenes() assert(canvas:_Size_Scenes() == 0)", ""},
      // The view a script added stays.
      {"assert(canvas:_GetBackAt_Views(0) == plain)", ""},
  });
  EXPECT_TRUE(scene->m_FocusedViews.empty());
}

// A script can hand any view: one that is not on the canvas is refused and
// the canvas stays as it was.
TEST_F(GameStateLua, EnsureViewRefusesAViewOfAnotherCanvas) {
  const StrongPtr<GameCanvas> canvas = GameCanvas::Func__New();
  const StrongPtr<Game::Scene> scene = Game::Scene::Func__New();
  Global("canvas", canvas);
  Global("scene", scene);
  LogCapture log;
  // The refusal goes to the log and raises no Lua error, so the chunk is expected to run through.
  ASSERT_EQ(Try("canvas:EnsureView(scene, 1, Game.View._New())"), "");
  EXPECT_TRUE(log.Has(5, "The view given is not one of the canvas's Views."));
  EXPECT_EQ(canvas->m_Views.size(), 0);
  EXPECT_TRUE(scene->m_FocusedViews.empty());
}

// A state made or cloned from Lua ticks with the engine from the start,
// until the script lets it go.
TEST_F(GameStateLua, ANewStateIsRegisteredForTickingAtOnce) {
  const int before = StateTicks();
  ASSERT_EQ(Try("rawset(_G, 'made', Game.GameState._New())"), "");
  EXPECT_EQ(StateTicks(), before + 1);
  ASSERT_EQ(Try("rawset(_G, 'copy', rawget(_G, 'made'):_Clone())"), "");
  EXPECT_EQ(StateTicks(), before + 2);
  // Clearing the globals alone would leave both states alive as uncollected userdata; the
  // collection destroys them, and their callbacks leave the tick list with them.
  ASSERT_EQ(Try("rawset(_G, 'made', nil) rawset(_G, 'copy', nil) collectgarbage()"), "");
  EXPECT_EQ(StateTicks(), before);
}

class GameCanvasLua : public GameStateLua {
 protected:
  void SetUp() override {
    GameStateLua::SetUp();
    SceneEvents().clear();
    mCanvas = GameCanvas::Func__New();
    Global("canvas", mCanvas);
    // Each scene is reachable from Lua by its name and from C++ by index, so A is mScenes[0].
    for (const char* name : {"A", "B", "C"}) {
      const StrongPtr<Game::Scene> scene = Game::Scene::Func__New();
      scene->m_Name = name;
      scene->evt_Opened =
          Root::Script::NewScript(Root::Enum_ScriptLanguage::E_Internal, &RecordSceneEvent<kOpened>, String());
      scene->evt_Closed =
          Root::Script::NewScript(Root::Enum_ScriptLanguage::E_Internal, &RecordSceneEvent<kClosed>, String());
      Global(name, scene);
      mScenes.push_back(scene);
    }
  }
  void TearDown() override {
    mCanvas = nullptr;
    mScenes.clear();
    // Cleared after the canvas and scenes are released, so that events raised by their going do
    // not reach the next test.
    SceneEvents().clear();
    GameStateLua::TearDown();
  }
  StrongPtr<GameCanvas> mCanvas;
  std::vector<StrongPtr<Game::Scene>> mScenes;
};

// Removing the only scene lets its view go, closing the scene once; the
// setter lets every old scene go before any new one gets its view.
TEST_F(GameCanvasLua, RemovingClosesOnceAndTheSetterReleasesTheOldScenesFirst) {
  ASSERT_EQ(Try("canvas:_Add_Scenes(A)"), "");
  // Drops whatever the add recorded, so that the comparison below sees the removal alone.
  SceneEvents().clear();
  ASSERT_EQ(Try("canvas:_RemoveAt_Scenes(0) assert(canvas:_Size_Scenes() == 0)"), "");
  EXPECT_EQ(SceneEvents(), (std::vector<std::string>{"A Closed"}));
  EXPECT_TRUE(mScenes[0]->m_FocusedViews.empty());
  ASSERT_EQ(Try("canvas.Scenes = {A, B}"), "");
  SceneEvents().clear();
  ASSERT_EQ(Try("canvas.Scenes = {C, A} assert(canvas:_Size_Scenes() == 2 and canvas.Scenes[1] == C)"), "");
  // A is let go with B and shown again after C.
  EXPECT_EQ(SceneEvents(), (std::vector<std::string>{"A Closed", "B Closed", "C Opened", "A Opened"}));
  ASSERT_EQ(Try("canvas:_Add_Scenes()"),
            "Function 'Game::GameCanvas::_Add_Scenes' expected 1 argument(s), but 0 was provided.");
}

TEST_F(GameCanvasLua, TheLastSizeIsWrittenInPlaceOrCopiedWhole) {
  ASSERT_EQ(Try("canvas.LastCanvasSize.X = 5 assert(canvas:_Get_LastCanvasSize().X == 5)"), "");
  EXPECT_EQ(mCanvas->m_LastCanvasSize.m_X, 5.f);
  // The assignment replaces both components: X was 5 from the chunk before and becomes the 0 of
  // the new vector.
  ASSERT_EQ(Try("local v = Root.Vector2._New() v.Y = 2 canvas.LastCanvasSize = v v.Y = 3 "
                "assert(canvas.LastCanvasSize.Y == 2 and canvas.LastCanvasSize.X == 0)"),
            "");
  EXPECT_EQ(mCanvas->m_LastCanvasSize.m_Y, 2.f);
}

// The canvas holds its control weakly: once the control is gone the
// property reads an object value that holds nothing.
TEST_F(GameCanvasLua, ADestroyedCanvasControlReadsEmpty) {
  ASSERT_EQ(Try("local control = GUI.Canvas._New() canvas.Canvas = control "
                "assert(canvas.Canvas == control) control = nil collectgarbage()"),
            "");
  EXPECT_FALSE(mCanvas->m_Canvas.lock());
  const StrongPtr<GameCanvas> other = GameCanvas::Func__New();
  Global("other", other);
  // The canvas keeps its control weakly, so the global named held is what keeps this control alive
  // between the two chunks.
  ASSERT_EQ(Try("other.Canvas = GUI.Canvas._New() held = other.Canvas"), "");
  ASSERT_TRUE(other->m_Canvas.lock());
  // The empty property is still a userdata, not nil, and can be assigned. The variable held is
  // released only after the assignment, so the control was alive when the member was emptied.
  ASSERT_EQ(Try("assert(type(canvas.Canvas) == 'userdata') other.Canvas = canvas.Canvas held = nil"), "");
  EXPECT_FALSE(other->m_Canvas.lock());
}

}  // namespace state_binding
}  // namespace tavtest
