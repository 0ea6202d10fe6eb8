// The script faces of Game.Scene, Game.Light and Game.SceneResource on the
// live script host, and the registration of the stretch of classes from the
// scene resource to the scene: which nodes are members and which accessors,
// what each node holds, the scene tick's callback entry and the resolver
// that stands before the scene resource's FindURI.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <map>
#include <string>
#include <vector>

#include "BlockCount.h"
#include "GameLuaHost.h"
#include "RecordingPhysics.h"
#include "base/Log.h"
#include "engine/RegistrationRule.h"
#include "engine/lua/LuaValues.h"
#include "kit/LogCapture.h"
#include "model/api/APINode.h"
#include "model/image/Image.h"
#include "plugins/game/light/Light.h"
#include "plugins/game/scene/Scene.h"
#include "plugins/game/scene/View.h"

namespace tavtest {
namespace {

using TAV::StrongPtr;
using NodePtr = StrongPtr<Root::APINode>;

constexpr int kLoggedError = static_cast<int>(TAV::Level::Error);
constexpr int kLoggedFatal = static_cast<int>(TAV::Level::Fatal);

struct Case {
  const char* code;
  const char* expected;
};

class SceneBindings : public GameLuaHost {
 protected:
  // Each case's result; an error case names the text its message begins with.
  void Expect(std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
      const std::string got = Run(c.code);
      EXPECT_EQ(got.substr(0, std::string(c.expected).size()), c.expected) << c.code << "\n got: " << got;
    }
  }
  void Collect() {
    lua_gc(mLua, LUA_GCCOLLECT, 0);
    lua_gc(mLua, LUA_GCCOLLECT, 0);
  }
  void Global(const char* name, const StrongPtr<TAV::Abstract>& object) {
    SetGlobal(name, object, object->GetType().lock());
  }
  // The chunk's results joined by spaces (an object value as the name of the
  // instance it holds, "empty" when it holds none, another userdata as its
  // type's name), or the error it raised.
  std::string Run(const std::string& code) {
    const int top = lua_gettop(mLua);
    if (luaL_loadstring(mLua, code.c_str()) != LUA_OK || lua_pcall(mLua, 0, LUA_MULTRET, 0) != LUA_OK) {
      const std::string message = lua_tostring(mLua, -1);
      lua_settop(mLua, top);
      const size_t at = message.find(": ");
      return at == std::string::npos ? message : message.substr(at + 2);
    }
    std::string text;
    for (int i = top + 1; i <= lua_gettop(mLua); ++i) {
      std::string value;
      if (const TAV::LuaPointerBlock* block = TAV::LuaTaggedPointerAt(mLua, i)) {
        const auto* instance = dynamic_cast<const Root::Instance*>(block->mObject.Ptr());
        value = !block->mObject ? "empty" : instance ? std::string(instance->m_Name) : "object";
      } else if (lua_type(mLua, i) == LUA_TUSERDATA) {
        value = TAV::LuaGetTypeName(mLua, i);
      } else {
        value = luaL_tolstring(mLua, i, nullptr);
        lua_pop(mLua, 1);
      }
      text += (text.empty() ? "" : " ") + value;
    }
    lua_settop(mLua, top);
    return text;
  }
  template <class T> StrongPtr<T> Named(const char* name) {
    StrongPtr<T> made = T::Func__New();
    made->m_Name = name;
    return made;
  }
};

// A scene's own properties and its tick node. SceneTick made from a script
// builds the tick's callback and leaves the scene as it was (no physics step
// though the scene would tick); gravity goes through the back-end, the raw
// form never; the managed view is the first focused one, read-only; a view
// that is gone keeps its place.
TEST_F(SceneBindings, TheScenesOwnPropertiesAndItsTickNode) {
  const StrongPtr<Game::Scene> scene = Named<Game::Scene>("scene");
  const StrongPtr<RecordingPhysics> physics = RecordingPhysics::Func__New();
  physics->mGravity = {0.f, -9.f, 0.f};
  scene->m_Physics = physics;
  scene->m_Frozen = false;
  scene->m_AlwaysProcess = true;
  Global("scene", scene);
  StrongPtr<Game::View> gone = Named<Game::View>("gone");
  Global("view", Named<Game::View>("view"));
  Expect({
      {"return scene:SceneTick()", "Class__NewCPtr__Root__Callback"},
      {"return scene:SceneTick(1)",
       "Function 'Game::Scene::_Callback_SceneTick' expected 1 argument(s), but 2 was provided."},
      {"return Game.Scene.SceneTick(scene)", "Class__NewCPtr__Root__Callback"},
      {"scene.RawGravity = Root.Vector3(1, 2, 3) return scene.RawGravity.Y", "2.0"},
      {"return scene.Gravity.Y, scene.RawGravity.Y", "-9.0 -9.0"},
      {"scene.Gravity = Root.Vector3(0, 4, 0) return scene.RawGravity.Y", "4.0"},
      {"scene.RawGravity.X = 5 return scene.RawGravity.X", "0.0"},
      {"scene.GridAxisX.X = 5 return scene.GridAxisX.X", "5.0"},
      {"return scene.ManagedView", "empty"},
      {"scene:_Add_FocusedViews(view) return scene.ManagedView", "view"},
      {"return scene.Frozen, scene.AlwaysProcess", "0 1"},
      {"return scene:Draw()", "Function 'Game::Scene::Draw' expected 1 argument(s), but 0 was provided."},
      {"return Game.Scene._New(1).Frozen", "1"},
  });
  EXPECT_TRUE(physics->mCalls.empty()) << physics->mCalls.front();
  EXPECT_EQ(physics->mGravity.m_Y, 4.f);
  scene->Func__Add_FocusedViews(gone);
  gone = nullptr;
  Collect();
  EXPECT_EQ(Run("local t = scene.FocusedViews return #t, t[1], t[2], scene:_Size_FocusedViews()"), "2 view empty 2");
}

// A script that adds an object to its own subtree (itself, its parent, the
// scene above it), by any of the three ways in, is refused with an Error:
// the loop would walk, tick and draw the subtree without end. The children
// stay as they were.
TEST_F(SceneBindings, AnObjectIsNotAddedToItsOwnSubtree) {
  Global("scene", Named<Game::Scene>("scene"));
  Global("a", Named<Game::Object>("a"));
  Global("b", Named<Game::Object>("b"));
  Expect({{"scene:_Add_Children(a) a:_Add_Children(b) return #scene.Children, #a.Children, b.Parent", "1 1 a"}});
  for (const char* code : {"a:_Add_Children(a)", "b:_Add_Children(a)", "b:_Add_Children(scene)",
                           "b:_InsertAt_Children(0, a)", "a:_InsertAt_Children(5, scene)", "b:_Add_Children(b)",
                           "a:_SetAt_Children(0, a)"}) {
    LogCapture log;
    Expect({{(std::string(code) + " return #scene.Children, #a.Children, #b.Children, a.Parent, b.Parent").c_str(),
             "1 1 0 scene a"}});
    EXPECT_TRUE(log.Has(TAV::Level::Error, "Cannot add an object to its own subtree.")) << code;
  }
  Expect({{"return #scene:GetAllChildren()", "2"}});
}

// The members listed again under Game.Scene and Game.Light are the nodes of
// the class itself: their physics setters store the member and tell the
// back-end nothing (Game.Object's do), their errors name the class, and
// Tick and Draw reach the instance's own overrides.
TEST_F(SceneBindings, MembersListedAgainStoreWithoutTheBackEnd) {
  const StrongPtr<Game::Scene> scene = Named<Game::Scene>("scene");
  const StrongPtr<RecordingPhysics> physics = RecordingPhysics::Func__New();
  scene->m_Physics = physics;
  const StrongPtr<Game::Light> light = Named<Game::Light>("light");
  const StrongPtr<Game::Object> object = Named<Game::Object>("object");
  object->m_PhysicsType = Game::Enum_PhysicsType::E_Dynamic;
  scene->Func__Add_Children(light);
  scene->Func__Add_Children(object);
  physics->mCalls.clear();
  Global("scene", scene);
  Global("light", light);
  Global("object", object);
  Expect({
      {"scene.PhysicsDensity = 2 return scene.PhysicsDensity", "2.0"},
      {"light.PhysicsFriction = 3 light.PhysicsType = 1 return light.PhysicsFriction, light.PhysicsType", "3.0 1"},
      {"light.PhysicsSolid = 0 return light.PhysicsSolid", "0"},
      {"light.RenderGroup = 'front' return light.RenderGroup", "front"},
      // The accessor nodes are the base's, under Game.Object.
      {"return light:_Set_PhysicsType(1, 2)", "Setter function 'Game::Object::PhysicsType' expected 1 argument"},
      {"light.BoundingBox.X = -3 return light.BoundingBox.X", "-3.0"},
      {"return light:Draw()", "Function 'Game::Light::Draw' expected 1 argument(s), but 0 was provided."},
      {"return light:DrawProcess(scene, 1)",
       "Function 'Game::Light::DrawProcess' expected 1 argument(s), but 2 was provided."},
      {"scene:Tick(1, 2) light:Tick() return 0", "0"},
      {"local c = Game.Camera() c:Tick() c.BoundingBox.X = 2 return c.BoundingBox.X", "2.0"},
      {"local a = Game.Actor() a:Tick() return a.BoundingBox.X", "0.0"},
  });
  EXPECT_EQ(scene->m_PhysicsDensity, 2.f);
  EXPECT_EQ(light->m_PhysicsFriction, 3.f);
  EXPECT_EQ(light->m_RenderGroup, String("front"));
  EXPECT_EQ(physics->mCalls, std::vector<std::string>());
  // The base's own node does tell the back-end.
  EXPECT_EQ(Run("object.PhysicsType = 1 return object.PhysicsType"), "1");
  EXPECT_EQ(physics->mCalls, std::vector<std::string>({"type object 1"}));
}

// A light's arrays: images entering ShadowTextures take the light as their
// ParentInstance and keep it when they leave; array getters build new
// tables; matrices and the colour are lent in place, assignments copy.
TEST_F(SceneBindings, ALightsShadowArraysAndColour) {
  const StrongPtr<Game::Light> light = Named<Game::Light>("light");
  Global("light", light);
  Global("a", Named<Root::Image>("a"));
  Global("b", Named<Root::Image>("b"));
  Expect({
      {"light.ShadowTextures = {a, b} local t = light.ShadowTextures return #t, t[1], t[2], a.ParentInstance, "
       "b.ParentInstance",
       "2 object object light light"},
      {"local t = light.ShadowTextures t[3] = a return #light.ShadowTextures, rawequal(t, light.ShadowTextures)",
       "2 false"},
      {"light:_RemoveAt_ShadowTextures(0) return light:_Size_ShadowTextures(), a.ParentInstance", "1 light"},
      {"light:_Add_MatrixShadows(Root.Matrix4x4()) light:_Add_MatrixShadows(Root.Matrix4x4()) "
       "light:_GetBackAt_MatrixShadows(0).M11 = 2 return light:_Size_MatrixShadows()",
       "2"},
      {"local m = Root.Matrix4x4() m.M11 = 9 light:_Insert_MatrixShadows(m, Root.Matrix4x4()) "
       "return light:_Size_MatrixShadows()",
       "2"},
      {"local m = light:_GetAt_MatrixShadows(0) m.M12 = 7 return light.MatrixShadows[1].M12", "7.0"},
      {"light.Color.Red = 0.5 return light.Color.Red", "0.5"},
      {"local c = Root.ColorHDR(1, 1, 1, 1) light.Color = c c.Red = 0.25 return light.Color.Red", "1.0"},
      {"light.Style = 7 return light.Style", "7"},
      {"return light:_InsertAt_MatrixShadows(0)",
       "Function 'Game::Light::_InsertAt_MatrixShadows' expected 2 argument(s), but 1 was provided."},
  });
  ASSERT_EQ(light->m_ShadowTextures.size(), 1);
  EXPECT_EQ(light->m_ShadowTextures[0]->m_Name, String("b"));
  ASSERT_EQ(light->m_MatrixShadows.size(), 2);
  EXPECT_EQ(light->m_MatrixShadows[0].m_M12, 7.f);
  EXPECT_EQ(light->m_MatrixShadows[1].m_M11, 2.f);
}

// The scene resource's operations reach its overrides through the virtual
// table; counts and defaults as the class declares them; the instances a
// script gives that the resource cannot answer for are logged errors with
// an empty answer (or skipped), never a stop.
TEST_F(SceneBindings, TheSceneResourcesOperations) {
  const StrongPtr<Game::SceneResource> resource = Named<Game::SceneResource>("level");
  const StrongPtr<Game::Scene> scene = Named<Game::Scene>("scene");
  const StrongPtr<Game::Object> a = Named<Game::Object>("a");
  const StrongPtr<Game::Object> b = Named<Game::Object>("b");
  scene->Func__Add_Children(a);
  Global("res", resource);
  Global("scene", scene);
  Global("a", a);
  Global("b", b);
  Global("stray", Named<Game::Object>("stray"));
  Expect({
      {"return res:ResourceChanged()",
       "Function 'Game::SceneResource::ResourceChanged' expected 1 to 2 arguments, but 0 was provided."},
      {"res:ResourceChanged(res) res:ResourceChanged(res, 1) return 0", "0"},
      {"return Game.SceneResource.FindURI()",
       "Function 'Game::SceneResource::FindURI' expected 1 to 3 arguments, but 0 was provided."},
      {"return Game.SceneResource.FindURI('a', nil, nil, 4)",
       "Function 'Game::SceneResource::FindURI' expected 1 to 3 arguments, but 4 was provided."},
      {"return Game.SceneResource.FindURI('nowhere')", "empty"},
      {"return res:GetSpawnInstance()", "empty"},
      {"return res:AddInstance(scene, b, 0), b.Parent, res:AddInstance(scene, Root.Instance(), 1)", "1 scene 0"},
      // The flag renames the instance after its class; a Lua boolean reads
      // as the number it stands for, true as 1 and false as 0.
      {"local t, f = Game.Object(), Game.Object() t.Name, f.Name = 't', 'f' "
       "local first, second = res:AddInstance(scene, t, true), res:AddInstance(scene, f, false) "
       "scene:_Remove_Children(t) scene:_Remove_Children(f) return first, t.Name, second, f.Name",
       "1 Object1 1 f"},
      {"local t = res:GetInstanceChildren(scene, scene) return #t, t[1], t[2], "
       "rawequal(t, res:GetInstanceChildren(scene, scene)), #res:GetInstanceChildren(scene, a)",
       "2 a b false 0"},
      {"return res:GetInstanceParent(scene, b)", "scene"},
      {"return res:RemoveInstances(1)", "Array expected but non-array was provided."},
      {"return res:PropertyChanged(1, {}, 1, 2, 0, 0)", "Array expected but non-array was provided."},
      {"return res:PropertyChanged({}, {}, 1, 2, 0)", "Function 'Game::SceneResource::PropertyChanged' expected 6 argument(s), but 5 was provided."},
      {"res:MoveInstances({b}, 3) return scene:_GetAt_Children(0)", "b"},
  });
  LogCapture log;
  EXPECT_EQ(Run("local none = res:GetSpawnInstance() return #res:GetInstanceChildren(scene, none), res:GetInstanceParent(scene, none)"), "0 empty");
  EXPECT_EQ(Run("res:MoveInstances({stray, a}, 3) return scene:_GetAt_Children(0), scene:_Size_Children()"),
            "a 2");
  EXPECT_EQ(Run("local none = res:GetSpawnInstance() return res:GetNextInstance(none, none)"), "empty");
  const std::vector<std::string> messages = log.Messages();
  EXPECT_EQ(std::count(messages.begin(), messages.end(), "No instance specified."), 2);
  EXPECT_EQ(std::count(messages.begin(), messages.end(), "Failed assertion: index != INVALID"), 1);
  EXPECT_TRUE(log.Has(kLoggedError, "No scene specified."));
  for (const Root::LogEntry& entry : log.Entries()) EXPECT_LT(entry.Level, kLoggedFatal) << entry.Message;
  // The flag of ResourceChanged is described false when left out.
  const NodePtr changed = mAPI->Find("Game.SceneResource.ResourceChanged");
  ASSERT_TRUE(changed);
  std::vector<std::string> defaults;
  for (const NodePtr& child : changed->m_Children)
    if (child && child->Is(Root::Enum_APINodeType::E_arg)) defaults.push_back(child->m_Name + "=" + child->m_Default);
  EXPECT_EQ(defaults.size(), 2u);
  if (defaults.size() == 2) EXPECT_EQ(defaults[1].substr(defaults[1].find('=')), "=false");
}

// The blocks of the scene resource, the light and the scene: member and
// accessor nodes, what each holds, and the registered flag on member nodes
// alone (the enumerations, events and _Copy hold nothing but the flag).
TEST_F(SceneBindings, TheSceneResourceLightAndSceneBlocks) {
  const struct {
    const char* name;
    BlockCount count;
  } blocks[] = {
      {"Game.SceneResource", {17, 17, 0, 17, 0, 1, 0}},
      {"Game.Light", {86, 44, 42, 75, 28, 1, 11}},
      {"Game.Scene", {147, 62, 85, 131, 38, 2, 16}},
  };
  std::vector<std::string> misflagged;
  for (const auto& block : blocks) EXPECT_EQ(CountBlock(*mAPI, block.name, misflagged), block.count) << block.name;
  EXPECT_EQ(misflagged, std::vector<std::string>());
}

// The whole stretch from the scene resource to the scene.
TEST_F(SceneBindings, TheStretchFromTheSceneResourceToTheScene) {
  std::vector<std::string> misflagged;
  BlockCount total;
  for (const char* name : {"Game.SceneResource", "Game.PhysicsForce", "Game.Object", "Game.Light", "Game.Scene"})
    total = total + CountBlock(*mAPI, name, misflagged);
  EXPECT_EQ(total, (BlockCount{477, 207, 270, 438, 116, 6, 39}));
  EXPECT_EQ(misflagged, std::vector<std::string>());
}

// The members listed again bound without accessor nodes of their own, the
// scene tick's callback entry after the block's last node and the scene
// resource's resolver before its FindURI.
TEST_F(SceneBindings, TheRowsThatTellTheStretch) {
  // Listed again: one node of the class's own, no accessor nodes, another
  // setter than the base's node (which tells the back-end).
  for (const char* scope : {"Game.Light.", "Game.Scene."}) {
    SCOPED_TRACE(scope);
    const NodePtr again = mAPI->Find(std::string(scope) + "PhysicsType");
    const NodePtr base = mAPI->Find("Game.Object.PhysicsType");
    ASSERT_TRUE(again && base);
    EXPECT_TRUE(again->m_ScripterSetter);
    EXPECT_NE(again->m_ScripterSetter, base->m_ScripterSetter);
    for (const char* accessor : {"_Get_PhysicsType", "_Set_PhysicsType", "_Get_BoundingBox", "_Branch_PhysicsSolid"})
      EXPECT_FALSE(mAPI->Find(std::string(scope) + accessor)) << accessor;
  }

  const TAV::RegistrationTable* table = Game::Registrar().CurrentTable();
  ASSERT_TRUE(table);
  const std::span<const TAV::RegistrationRow> rows = table->Rows();
  int findURI = -1, lastScene = -1, callback = -1, lookups = 0;
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    const std::string name = rows[i].name ? rows[i].name : "";
    if (name == "Game.SceneResource.FindURI") findURI = i;
    if (name == "Game.Scene._Clear_FocusedViews") lastScene = i;
    if (name == "Game.Scene.SceneTick" && std::string(rows[i].code).find('C') != std::string::npos) callback = i;
    if (name.starts_with("Game.Light._") && name.ends_with("_PhysicsType")) ++lookups;
  }
  ASSERT_GT(findURI, 0);
  EXPECT_TRUE(rows[findURI - 1].step) << "no resolver step before Game.SceneResource.FindURI";
  EXPECT_EQ(callback, lastScene + 1);
  EXPECT_EQ(lookups, 0);
  // The tick node's script function makes callbacks; its invoker ticks.
  const NodePtr tick = mAPI->Find("Game.Scene.SceneTick");
  const NodePtr maker = mAPI->Find("Game.Scene._Callback_SceneTick");
  ASSERT_TRUE(tick && maker);
  Root::APINode::ScripterFunction made = nullptr, ticks = nullptr;
  for (const TAV::BindingEntry& entry : Game::Registrar().Entries()) {
    if (std::string(entry.scope) != "Game.Scene") continue;
    if (std::string(entry.member) == "_Callback_SceneTick") made = entry.function;
    if (std::string(entry.member) == "SceneTick") ticks = entry.function;
  }
  ASSERT_TRUE(made && ticks);
  EXPECT_EQ(tick->m_ScripterFunction, made);
  EXPECT_NE(tick->m_ScripterFunction, ticks);
  EXPECT_TRUE(tick->m_ScripterCaller);
}

}  // namespace
}  // namespace tavtest
