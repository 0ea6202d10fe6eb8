// How a script's call reaches a Game member and how the engine runs the
// Game nodes from an argument record: the counts and their messages, the
// value kinds of properties, the eleven array members, the class-table call,
// the callbacks of the entry points and ticks and what their callers do with
// a record or an object that does not fit; the plug-in-level nodes of the
// description in their order, with their enumerations.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameAPIFixture.h"
#include "GameLuaHost.h"
#include "bind/StreamArguments.h"
#include "kit/LogCapture.h"
#include "model/api/APINode.h"
#include "model/callback/WaitCallback.h"
#include "model/stream/StreamMemory.h"
#include "model/system/SystemInfo.h"
#include "plugins/game/actor/Actor.h"
#include "plugins/game/config/Config.h"
#include "plugins/game/enum/GameEnums.h"
#include "plugins/game/hologram/HologramParameters.h"
#include "plugins/game/input/Input.h"
#include "plugins/game/scene/Location.h"
#include "plugins/game/scene/Scene.h"
#include "plugins/game/state/GameState.h"
#include "plugins/gui/window/WindowResource.h"
#include "plugins/root/resource/InternalFormat.h"

namespace tavtest {
namespace {

using TAV::StrongPtr;

class GameFrame : public GameLuaHost {
 protected:
  void TearDown() override {
    Game::HologramParameters::s_ManagedHolograms.clear();
    Root::SystemInfo::s_WaitCallbacks.clear();
    Root::SystemInfo::Edit_Resources().clear();
    Root::SystemInfo::s_Ticks.clear();
    GameLuaHost::TearDown();
  }
  StrongPtr<Root::APINode> Node(const char* name) { return mAPI->Find(name); }
  // A window resource still loading: the plug-in's start waits for it, so a
  // start that ran leaves its wait behind instead of opening a game.
  void HoldTheStart() {
    const StrongPtr<GUI::WindowResource> resource = TAV::NewPtr<GUI::WindowResource>();
    const StrongPtr<Root::RFInternal> internal = Root::RFInternal::Func__New();
    internal->m_Status = Root::Enum_ResourceFormatStatus::E_Pending;
    resource->m_Formats.push_back(internal);
    Root::SystemInfo::Func__Add_Resources(resource);
    mHeld = resource;
  }
  // The configurations the held starts wait with, in order.
  std::vector<TAV::Abstract*> WaitingStarts() {
    std::vector<TAV::Abstract*> configs;
    for (Root::WaitCallback& wait : Root::SystemInfo::s_WaitCallbacks) {
      if (wait.m_Action.Get_Function().Ptr() != Node("Game.PluginStart").Ptr()) continue;
      Root::StreamMemory& parameters = wait.m_Action.m_Parameters;
      parameters.Set_Seek(0);
      configs.push_back(parameters.Func_ReadPointer().Ptr());
    }
    return configs;
  }
  void SetAppState(const StrongPtr<Game::GameState>& state) {
    TAV::gEngine->mScopes["App"].mValues["_GameState"] = Root::Variant(StrongPtr<TAV::Abstract>(state));
  }

  StrongPtr<Root::Resource> mHeld;
};

// The count of a call is that of the node: an instance member leaves its
// instance out, a static member and a callback maker count every value; a
// member without parameters takes any number; the message names the
// member, a callback maker by its own name.
TEST_F(GameFrame, EachEntryCountsItsArgumentsAsItsNodeCounts) {
  struct Case {
    const char* code;
    const char* error;
  };
  const Case cases[] = {
      {"Game.Actor._New():StopPose()", "Function 'Game::Actor::StopPose' expected 1 argument(s), but 0 was provided."},
      {"Game.Input.CreateInput('a', 'b')",
       "Function 'Game::Input::CreateInput' expected 1 argument(s), but 2 was provided."},
      {"Game.Actor._New():PlayPose()", "Function 'Game::Actor::PlayPose' expected 1 to 6 arguments, but 0 was provided."},
      {"Game.Actor._New():PlayPose('a', 1, 2, 3, 4, 5, 6)",
       "Function 'Game::Actor::PlayPose' expected 1 to 6 arguments, but 7 was provided."},
      {"Game.Actor._New():_InsertAt_Layers(0)",
       "Function 'Game::Actor::_InsertAt_Layers' expected 2 argument(s), but 1 was provided."},
      {"Game.ActorPose._New():_Set_Counter(1, 2)",
       "Setter function 'Game::ActorPose::Counter' expected 1 argument, but 2 was provided."},
      {"Game.ActorPose._New():_Set_Counter()",
       "Setter function 'Game::ActorPose::Counter' expected 1 argument, but 0 was provided."},
      {"Game.PluginStart()", "Function 'Game::_Callback_PluginStart' expected 1 argument(s), but 0 was provided."},
      {"Game.PluginStart(Game.Config._New(), 1)",
       "Function 'Game::_Callback_PluginStart' expected 1 argument(s), but 2 was provided."},
      {"Game.PluginValidate()",
       "Function 'Game::_Callback_PluginValidate' expected 1 argument(s), but 0 was provided."},
      {"Game.GameState._New():Tick(1)",
       "Function 'Game::GameState::_Callback_Tick' expected 1 argument(s), but 2 was provided."},
      {"Game.Scene._New():SceneTick(1)",
       "Function 'Game::Scene::_Callback_SceneTick' expected 1 argument(s), but 2 was provided."},
      // No parameters, no test.
      {"Game.Tilepatch._New():_Clear_Tiles(1, 2) Game.PluginStop(1, 2, 3) Game.Actor._New(1)", ""},
      // A trailing default is taken when its argument is left out.
      {"local s = Game.SpriteSequence._New() s:_Add_Tracks(Game.SpriteSequenceTrack._New()) "
       "assert(#s:GetAllTracks() == #s:GetAllTracks(0), #s:GetAllTracks())",
       ""},
      {"Game.SpriteSequence._New():GetAllTracks(1, 2)",
       "Function 'Game::SpriteSequence::GetAllTracks' expected 0 to 1 arguments, but 2 was provided."},
      // Getter and setter by property and by their own nodes alike.
      {"local p = Game.ActorPose._New() p.Counter = 4 assert(p:_Get_Counter() == 4) "
       "p:_Set_Counter(5) assert(p.Counter == 5)",
       ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Try(c.code), c.error) << c.code;
}

// A function value called with a number where its instance belongs is
// reported and calls nothing.
TEST_F(GameFrame, AMemberCalledWithoutItsInstanceIsLoggedAndChangesNothing) {
  LogCapture log;
  EXPECT_EQ(Try("local t = Game.Tilepatch._New() t._Set_TileCountX(5) assert(t.TileCountX == 0)"), "");
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Function expected instance: Game.Tilepatch._Set_TileCountX"))
      << ::testing::PrintToString(log.Messages());
}

// Values of each kind as properties store and give them.
TEST_F(GameFrame, PropertiesStoreEachKindByItsOwnRule) {
  const char* cases[] = {
      // int: the integer read of the value (a fraction reads 0).
      "local p = Game.ActorPose._New() p.Counter = 2.5 assert(p.Counter == 0, p.Counter)",
      "local p = Game.ActorPose._New() p.Counter = 3.0 assert(p.Counter == 3 and math.type(p.Counter) == 'integer')",
      "local p = Game.ActorPose._New() p.Counter = -1 assert(p.Counter == -1)",
      // An enumeration keeps any 32-bit value and gives it zero-extended.
      "local g = Game.RenderGroup._New() g.Sorting = -1 assert(g.Sorting == 4294967295, g.Sorting)",
      "local g = Game.RenderGroup._New() g.Sorting = 9 assert(g.Sorting == 9)",
      // A byte keeps the low 8 bits.
      "local t = Game.Tilepatch._New() t.TileSpanX1 = 300 assert(t.TileSpanX1 == 44, t.TileSpanX1)",
      // A boolean goes as 0 or 1; a Lua boolean reads as 1 or 0.
      "local k = Game.Keybind._New() k.PressHeld = 2 assert(k.PressHeld == 1) k.PressHeld = 0 "
      "assert(k.PressHeld == 0) k.PressHeld = true assert(k.PressHeld == 1)",
      // A held structure is lent: a change through it changes the owner; an
      // assignment copies.
      "local l = Game.Location._New() l.Position.X = 4 assert(l.Position.X == 4) "
      "local v = Root.Vector3(1, 2, 3) l.Position = v v.X = 9 assert(l.Position.X == 1)",
      // So is an element of a structure array.
      "local k = Game.Keybind._New() k:_Add_Inputs(Game.Input._New()) k:_GetAt_Inputs(0).Device = 3 "
      "assert(k.Inputs[1].Device == 3)",
      // An array property is a new table at each read.
      "local t = Game.Tilepatch._New() t:_Add_Tiles(7) local a, b = t.Tiles, t.Tiles "
      "assert(a ~= b and a[1] == 7 and b[1] == 7)",
  };
  for (const char* code : cases) EXPECT_EQ(Try(code), "") << code;
}

// The eleven members of an array on [a, b, c], for elements that are
// numbers, texts and objects; position errors are logged and change
// nothing but what their rule says.
TEST_F(GameFrame, TheElevenArrayMembersKeepTheirRulesForEveryElementKind) {
  struct Case {
    const char* owner;
    const char* array;
    const char* elements;  // a, b, c, d, e
    const char* fallback;  // what a bad position reads
  };
  const Case cases[] = {
      {"Game.SpriteAsset._New()", "ModelTextureImageIndices", "1, 2, 3, 4, 5", "0"},
      {"Game.SpriteAsset._New()", "ModelTexturePaths", "'a', 'b', 'c', 'd', 'e'", "''"},
      {"Game.SpriteSequence._New()", "Tracks",
       "Game.SpriteSequenceTrack._New(), Game.SpriteSequenceTrack._New(), Game.SpriteSequenceTrack._New(), "
       "Game.SpriteSequenceTrack._New(), Game.SpriteSequenceTrack._New()",
       "Root.null"},
  };
  const std::string body =
      "local function is(list, what) "
      "  assert(o:_Size_X() == #list, what .. ': size ' .. o:_Size_X()) "
      "  for i = 1, #list do assert(o:_GetAt_X(i - 1) == list[i], what .. ': at ' .. i) end "
      "end "
      "o:_Add_X(a) o:_Add_X(b) o:_Add_X(c) is({a, b, c}, 'add') "
      "assert(o:_GetBackAt_X(0) == c and o:_GetBackAt_X(2) == a, 'back') "
      "assert(o:_GetBackAt_X(3) == fallback, 'back past the front') "
      "o:_Insert_X(b, d) is({a, d, b, c}, 'insert') "
      "o:_Insert_X(e, d) is({a, d, b, c}, 'insert before none') "
      "o:_Remove_X(d) is({a, b, c}, 'remove') "
      "o:_Remove_X(e) is({a, b, c}, 'remove none') "
      "o:_SetAt_X(1, e) is({a, e, c}, 'set') "
      "o:_SetBackAt_X(0, b) is({a, e, b}, 'set back') "
      "o:_SetAt_X(3, d) is({a, e, b}, 'set past the end') "
      "o:_InsertAt_X(7, d) is({a, e, b, d}, 'insert past the end') "
      "o:_InsertAt_X(0, c) is({c, a, e, b, d}, 'insert at') "
      "o:_RemoveAt_X(-1) is({c, a, e, b, d}, 'remove before the front') "
      "o:_RemoveAt_X(1) is({c, e, b, d}, 'remove at') "
      "o:_Clear_X() assert(o:_Size_X() == 0, 'clear') "
      "o:_Add_X(b) o:_Add_X(a) o:_Add_X(b) o:_Remove_X(b) is({a, b}, 'remove the first')";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.array);
    std::string code = "local o = " + std::string(c.owner) + " local a, b, c, d, e = " + c.elements +
                       " local fallback = " + c.fallback + " " + body;
    for (size_t at; (at = code.find("_X")) != std::string::npos;) code.replace(at, 2, std::string("_") + c.array);
    LogCapture log;
    EXPECT_EQ(Try(code), "");
    for (const char* reported : {"' array index: 3, size: 3", "' array index: 3, size: 3", "' array insert index: 7",
                                 "' array remove index: 4294967295"})
      EXPECT_TRUE(log.Contains(reported)) << reported << ::testing::PrintToString(log.Messages());
  }
}

// The one static property with a setter takes one value through an object
// value, through the class and through its own node called with the value
// alone; its node called as a method counts the value below.
TEST_F(GameFrame, TheStaticHologramListTakesTheOneValueAssigned) {
  struct Case {
    const char* code;
    size_t size;
    const char* error;
  };
  const Case cases[] = {
      {"local hp = Game.HologramParameters._New() hp.ManagedHolograms = {Root.Model._New()}", 1, ""},
      {"Game.HologramParameters.ManagedHolograms = {Root.Model._New(), Root.Model._New()}", 2, ""},
      {"Game.HologramParameters._Set_ManagedHolograms({Root.Model._New(), Root.Model._New(), Root.Model._New()})", 3,
       ""},
      {"local hp = Game.HologramParameters._New() assert(#hp.ManagedHolograms == 3) hp.ManagedHolograms = {}", 0, ""},
      {"Game.HologramParameters._New():_Set_ManagedHolograms({Root.Model._New()})", 0,
       "Setter function 'Game::HologramParameters::ManagedHolograms' expected 1 argument, but 2 was provided."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Try(c.code), c.error) << c.code;
    EXPECT_EQ(Game::HologramParameters::s_ManagedHolograms.size(), c.size) << c.code;
  }
}

// Calling a class table takes the construction form the count admits.
TEST_F(GameFrame, TheClassCallPicksTheFactoryByCount) {
  EXPECT_EQ(Try("local s = Game.Scene._New() "
                "local l = Game.Location(s, Root.Vector3(1, 2, 3)) "
                "assert(getmetatable(l).__name == 'Class__NewCPtr__Game__Location', getmetatable(l).__name) "
                "assert(l.Scene == s and l.Position.X == 1 and l.Position.Z == 3, 'the second form') "
                "local d = Game.Location() "
                "assert(getmetatable(d).__name == 'Class__NewCPtr__Game__Location') "
                "assert(d.Position.X == 0 and d.Position.Y == 0, 'the first form') "
                "assert(getmetatable(Game.Actor()).__name == 'Class__StrongPtr__Game__Actor')"),
            "");
}

// A script calling an entry point gets its callback and starts nothing;
// the callback, called, runs the start with the script's configuration.
TEST_F(GameFrame, TheStartCallbackRunsTheStartWithItsConfiguration) {
  HoldTheStart();
  const StrongPtr<Game::Config> config = Game::Config::Func__New();
  SetGlobal("config", config, Game::Config::sType.lock());
  EXPECT_EQ(Try("local start = Game.PluginStart(config) rawset(_G, 'start', start) "
                "assert(getmetatable(start).__name == 'Class__NewCPtr__Root__Callback') "
                "assert(start.Function:GetURI() == 'Game.PluginStart') "
                "local v = Game.PluginValidate(config) "
                "assert(v.Function:GetURI() == 'Game.PluginValidate')"),
            "");
  EXPECT_EQ(WaitingStarts(), std::vector<TAV::Abstract*>());
  EXPECT_EQ(Try("start:CallVoid()"), "");
  EXPECT_EQ(WaitingStarts(), std::vector<TAV::Abstract*>{config.Ptr()});
}

// Game.State is the App object's game state while the system runs, else an
// empty value; Done answers 0 or 1; Stop takes anything and does nothing.
TEST_F(GameFrame, ThePluginLevelNodesAnswerFromTheLifecycle) {
  LogCapture log;
  EXPECT_EQ(Try("assert(Game.State == Root.null, 'no state') "
                "local done = Game.PluginDone() "
                "assert(math.type(done) == 'integer' and done == 0, 'not done')"),
            "");
  const StrongPtr<Game::GameState> state = Game::GameState::Func__New();
  SetAppState(state);
  SetGlobal("state", state, Game::GameState::sType.lock());
  EXPECT_EQ(Try("assert(Game.State == state, 'the state') assert(Game:_Get_State() == state, 'by its node') "
                "assert(Game.PluginDone() == 1, 'done') "
                "assert(getmetatable(Game.State).__name == 'Class__StrongPtr__Game__GameState')"),
            "");
  for (const Root::Enum_SystemState other : {Root::Enum_SystemState::E_Paused, Root::Enum_SystemState::E_Editing,
                                             Root::Enum_SystemState::E_Hybrid}) {
    Root::SystemInfo::Set_State(other);
    EXPECT_EQ(Try("assert(Game.State == Root.null) "
                  "assert(getmetatable(Game.State).__name == 'Class__StrongPtr__Game__GameState')"),
              "")
        << static_cast<int>(other);
  }
  Root::SystemInfo::Set_State(Root::Enum_SystemState::E_Running);
  EXPECT_EQ(Try("Game.PluginStop() Game.PluginStop(1, 'two', Game.Scene._New())"), "");
  Root::StreamMemory none;
  Node("Game.PluginStop")->Func_Call(none, {});
  EXPECT_EQ(Game::AppGameStateValue().Ptr(), state.Ptr());
  EXPECT_EQ(log.Count(), 0u) << ::testing::PrintToString(log.Messages());
}

// A tick's caller given no object of its class (a callback kept past its
// owner, called through its node) is reported and ticks nothing; the
// callback itself, its owner gone, is lost.
TEST_F(GameFrame, ATickCalledWithoutItsObjectIsReportedAndRunsNothing) {
  struct Case {
    const char* node;
    const char* maker;
    const char* type;
  };
  const Case cases[] = {
      {"Game.GameState.Tick", "Game.GameState._New():Tick()", "Game.GameState"},
      {"Game.Scene.SceneTick", "Game.Scene._New():SceneTick()", "Game.Scene"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.node);
    LogCapture log;
    EXPECT_EQ(Try(std::string("local kept = ") + c.maker + " collectgarbage() collectgarbage() "
                  "assert(kept.Valid == 0, 'the owner is gone') "
                  "kept.Function:Call(kept.Parameters, Root.null) "
                  "kept.Function:Call(kept.Parameters, Game.Actor._New()) "
                  "kept:CallVoid()"),
              "");
    const std::string missing = std::string("Unexpected null pointer of type: ") + c.type;
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{missing, missing, "Lost callback function: " + std::string(c.node)}));
    EXPECT_TRUE(log.Has(TAV::Level::Error, missing));
    Root::StreamMemory none;
    log.Reset();
    Node(c.node)->Func_Call(none, {});
    EXPECT_EQ(log.Messages(), std::vector<std::string>{missing});
  }
}

// A native call's record may be short or name an object of another class
// than a parameter's, in every plug-in: reported, and nothing is called.
TEST_F(GameFrame, ANativeCallRefusesARecordThatDoesNotFitItsParameters) {
  HoldTheStart();
  const StrongPtr<Game::Config> config = Game::Config::Func__New();
  const StrongPtr<Game::Scene> scene = Game::Scene::Func__New();
  struct Case {
    const char* node;
    std::vector<StrongPtr<TAV::Abstract>> objects;
    int rawBytes;  // bytes of a value cut short, after the objects
    const char* error;
  };
  const Case cases[] = {
      {"Game.PluginStart", {scene}, 0, "Native call argument of type 'Game.Scene' where 'Game.Config' is expected."},
      {"Game.PluginStart", {}, 0, "Native call arguments end before an object of type 'Game.Config'."},
      {"Game.PluginStart", {}, 2, "Native call arguments end before an object of type 'Game.Config'."},
      {"Game.PluginValidate", {scene}, 0, "Native call argument of type 'Game.Scene' where 'Game.Config' is expected."},
      {"GUI.PluginValidate", {config}, 0, "Native call argument of type 'Game.Config' where 'GUI.Config' is expected."},
      {"Game.Location._New2", {config}, 0, "Native call argument of type 'Game.Config' where 'Game.Scene' is expected."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.node);
    Root::StreamMemory arguments;
    for (const StrongPtr<TAV::Abstract>& object : c.objects) arguments.Func_WritePointer(object);
    const uint8_t bytes[] = {1, 0};
    if (c.rawBytes) arguments.WriteRaw(bytes, c.rawBytes);
    arguments.Set_Seek(0);
    LogCapture log;
    const Root::Variant result = Node(c.node)->m_ScripterCaller(arguments, {});
    EXPECT_TRUE(result.Get_IsEmpty());
    // A value cut short is the stream's to report too.
    ASSERT_FALSE(log.Messages().empty());
    EXPECT_EQ(log.Messages().back(), c.error);
    EXPECT_EQ(log.Messages().size(), c.rawBytes ? 3u : 1u) << ::testing::PrintToString(log.Messages());
    EXPECT_TRUE(log.Has(TAV::Level::Error, c.error));
  }
  EXPECT_EQ(WaitingStarts(), std::vector<TAV::Abstract*>());
  // What fits is called: an empty configuration among them.
  for (const StrongPtr<TAV::Abstract>& fits : {StrongPtr<TAV::Abstract>(config), StrongPtr<TAV::Abstract>()}) {
    Root::StreamMemory arguments;
    arguments.Func_WritePointer(fits);
    Node("Game.PluginStart")->Func_Call(arguments, {});
  }
  EXPECT_EQ(WaitingStarts(), (std::vector<TAV::Abstract*>{config.Ptr(), nullptr}));
  Root::StreamMemory located;
  located.Func_WritePointer(scene);
  Root::Vector3 position(1, 2, 3);
  TAV::StreamArgumentWriteStructure(located, &position, &TAV::TypeSerialize<Root::Vector3>);
  std::unique_ptr<Game::Location> location(
      static_cast<Game::Location*>(Node("Game.Location._New2")->CallVoidPointer(located, {})));
  ASSERT_TRUE(location);
  EXPECT_EQ(location->m_Scene.lock().Ptr(), scene.Ptr());
  EXPECT_EQ(location->m_Position, position);
}

// --- The plug-in level of the description ---

using GameDescription = GameAPI;

// The namespace's children in the table's order, the plug-in-level nodes
// among the classes where the table has them; the table runs each class's
// nodes unbroken in that order and ends with Game.State's accessor.
TEST_F(GameDescription, ThePluginLevelNodesStandInTheTablesOrder) {
  const std::vector<std::string> order = {
      "PluginValidate", "PluginStart", "PluginStop", "PluginDone", "GamepadAction", "CursorAction", "Input", "Keybind",
      "KeybindsData", "Keybinds", "GameCursor", "ConfigCanvas", "GameCanvas", "GameState", "State",
      "GetGridCoordByVector", "GetGridVectorByCoord", "HologramParameters", "ResourceHologramParametersMetadata",
      "Shape", "ShapeCapsule", "ShapeBox", "PhysicsType", "PhysicsQueued", "PhysicsShape", "Physics",
      "SpriteSequenceKey", "SpriteSequenceKeyPosition", "SpriteSequenceKeyScale", "SpriteSequenceKeyOrientation",
      "SpriteSequenceKeyColor", "SpriteSequenceShared", "SpriteSequenceTrack", "SpriteSequenceResult",
      "SpriteSequence", "SpritePose", "SpriteTile", "SpriteAnimationFrame", "SpriteAnimation", "SpriteAsset",
      "SpriteData", "Sprite", "SceneResource", "PhysicsForce", "Object", "RenderGroupSorting", "Light", "Scene",
      "ActorLayer", "ActorPose", "Actor", "Hologram", "Tilepatch", "Label", "Speaker", "CameraProjection", "Camera",
      "View", "Location", "RenderGroup", "Config"};
  const StrongPtr<Root::APINode> game = mAPI->Find("Game");
  ASSERT_TRUE(game);
  std::vector<std::string> described;
  for (const StrongPtr<Root::APINode>& child : game->m_Children)
    if (child && child->m_Name.rfind("_", 0) != 0) described.push_back(child->m_Name);
  EXPECT_EQ(described, order);
  // The owner of each node row, runs of one owner taken once.
  const TAV::RegistrationTable* table = Game::Registrar().CurrentTable();
  ASSERT_TRUE(table);
  std::vector<std::string> runs;
  std::string last;
  for (const TAV::RegistrationRow& row : table->Rows()) {
    if (!row.name || row.code[0] == 'C') continue;
    const std::string name = row.name;
    ASSERT_EQ(name.rfind("Game.", 0), 0u) << name;
    last = name;
    const std::string owner = name.substr(5, name.find('.', 5) == std::string::npos ? std::string::npos
                                                                                      : name.find('.', 5) - 5);
    if (runs.empty() || runs.back() != owner) runs.push_back(owner);
  }
  std::vector<std::string> expected = order;
  expected.push_back("_Get_State");
  EXPECT_EQ(runs, expected);
  EXPECT_EQ(last, "Game._Get_State");
}

// The seven enumerations of the namespace itself have their constants in
// the order of their C++ names; a plain one's value is its index, a flags
// one's 1 shifted by it.
TEST_F(GameDescription, ThePluginLevelEnumerationsHaveTheirConstants) {
  using Kind = Root::Enum_APINodeType;
  struct Case {
    const char* node;
    const TAV::StringArray& names;
    bool flags;
  };
  const Case cases[] = {
      {"Game.GamepadAction", Game::EnumNames_GamepadAction, false},
      {"Game.CursorAction", Game::EnumNames_CursorAction, false},
      {"Game.PhysicsType", Game::EnumNames_PhysicsType, false},
      {"Game.PhysicsQueued", Game::EnumNames_PhysicsQueued, true},
      {"Game.SpriteSequenceShared", Game::EnumNames_SpriteSequenceShared, true},
      {"Game.RenderGroupSorting", Game::EnumNames_RenderGroupSorting, false},
      {"Game.CameraProjection", Game::EnumNames_CameraProjection, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.node);
    const StrongPtr<Root::APINode> node = mAPI->Find(c.node);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->m_NodeType, c.flags ? Kind::E_flags : Kind::E_enum);
    TAV::StringArray names;
    std::vector<uint32_t> values, expected;
    for (const StrongPtr<Root::APINode>& child : node->m_Children) {
      if (!child || !child->Is(Kind::E_const)) continue;
      expected.push_back(c.flags ? 1u << names.size() : static_cast<uint32_t>(names.size()));
      names.push_back(child->m_Name);
      values.push_back(static_cast<uint32_t>(child->Get_ConstantValue()));
    }
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(values, expected);
  }
  EXPECT_EQ(Game::EnumNames_GamepadAction.size(), 209);
  EXPECT_EQ(Game::EnumNames_PhysicsQueued.size(), 20);
}

}  // namespace
}  // namespace tavtest
