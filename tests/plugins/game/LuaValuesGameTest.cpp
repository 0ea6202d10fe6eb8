// Game values across Lua: numbers, booleans, structures, object pointers and
// arrays of the Game types cross through the Game members' own wrappers on
// the live script host, with the kit's messages; what Lua keeps of a Game
// object or of one of its structures keeps it alive and never reaches freed
// memory (the test build runs under the sanitizers).
#include <gtest/gtest.h>

#include <lua.hpp>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "GameLuaHost.h"
#include "base/Log.h"
#include "bind/LuaFamilies.h"
#include "engine/lua/LuaAPI.h"
#include "engine/lua/LuaNames.h"
#include "engine/lua/LuaValues.h"
#include "kit/LogCapture.h"
#include "model/api/APINode.h"
#include "plugins/game/actor/Actor.h"
#include "plugins/game/camera/Camera.h"
#include "plugins/game/config/Config.h"
#include "plugins/game/hologram/Hologram.h"
#include "plugins/game/keybinds/Keybinds.h"
#include "plugins/game/light/Light.h"
#include "plugins/game/physics/Shape.h"
#include "plugins/game/scene/Scene.h"
#include "plugins/game/scene/View.h"
#include "plugins/game/sprite/Sprite.h"
#include "plugins/game/tile/Tilepatch.h"

namespace tavtest {
namespace {

using Root::Variant;
using TAV::StrongPtr;
using TAV::WeakPtr;
using NodePtr = StrongPtr<Root::APINode>;

class GameLuaValues : public GameLuaHost {
 protected:
  // The value on top of the stack as a global (a raw one: a global that a
  // script assigns is a script variable).
  void Keep(const char* name) { TAV::LuaSetField(mLua, name, true, true); }
  // The object as a global, a strong value of its own class.
  void Global(const char* name, const StrongPtr<TAV::Abstract>& object) {
    SetGlobal(name, object, object->GetType().lock());
  }
  // A weak value of the object, a kind only native code makes.
  void WeakGlobal(const char* name, const StrongPtr<TAV::Abstract>& object) {
    const NodePtr type = object->GetType().lock();
    TAV::LuaMirrorClass(mLua, *type);
    new (lua_newuserdata(mLua, sizeof(TAV::LuaWeakPointerBlock)))
        TAV::LuaWeakPointerBlock(WeakPtr<TAV::Abstract>(object), WeakPtr<Root::APINode>(type));
    luaL_setmetatable(mLua, TAV::LuaMetatableName(TAV::kWeakPtrPrefix, *type).c_str());
    Keep(name);
  }
  void VariantGlobal(const char* name, const Variant& value) {
    TAV::LuaPushNewCPtr(mLua, new Variant(value), Root::Variant::sType.lock());
    Keep(name);
  }
  void BorrowedGlobal(const char* name, void* address, const char* type) {
    TAV::LuaPushCPtr(mLua, address, mAPI->Find(type));
    Keep(name);
  }

  // The chunk's results joined by spaces, or the error it raised. A pointer
  // value reads as its metatable's name and what it holds: the class of its
  // object, the URI of an API node, or "empty".
  std::string Run(const std::string& code) {
    const int top = lua_gettop(mLua);
    if (luaL_loadstring(mLua, code.c_str()) != LUA_OK || lua_pcall(mLua, 0, LUA_MULTRET, 0) != LUA_OK) {
      std::string message = lua_tostring(mLua, -1);
      lua_settop(mLua, top);
      const size_t at = message.find(": ");
      return at == std::string::npos ? message : message.substr(at + 2);
    }
    std::string text;
    for (int i = top + 1; i <= lua_gettop(mLua); ++i) text += (text.empty() ? "" : " ") + Describe(i);
    lua_settop(mLua, top);
    return text;
  }
  std::string Describe(int index) {
    if (const TAV::LuaPointerBlock* block = TAV::LuaTaggedPointerAt(mLua, index)) {
      const StrongPtr<TAV::Abstract> object =
          block->mTag.mMark == TAV::LuaBlockMark::Weak
              ? reinterpret_cast<const TAV::LuaWeakPointerBlock*>(block)->mObject.lock()
              : block->mObject;
      std::string held = "empty";
      if (const auto node = TAV::DynamicCast<Root::APINode>(object)) {
        held = "node " + node->Func_GetURI();
      } else if (object) {
        held = object->GetType().lock()->Func_GetURI();
      }
      return TAV::LuaGetTypeName(mLua, index) + "(" + held + ")";
    }
    if (lua_type(mLua, index) == LUA_TUSERDATA) return TAV::LuaGetTypeName(mLua, index);
    std::string text = luaL_tolstring(mLua, index, nullptr);
    lua_pop(mLua, 1);
    return text;
  }
  void Collect() {
    lua_gc(mLua, LUA_GCCOLLECT, 0);
    lua_gc(mLua, LUA_GCCOLLECT, 0);
  }
};

struct Case {
  const char* code;
  const char* expected;
};

// Integers, floats and booleans written into Game properties and read back.
// A value that does not convert raises and stores nothing: the property
// keeps the value it had.
TEST_F(GameLuaValues, NumbersAndBooleansAreReadByTheKitsRules) {
  Global("light", Game::Light::Func__New());
  Global("actor", Game::Actor::Func__New());
  VariantGlobal("five", Variant(int64_t(5)));
  BorrowedGlobal("novariant", nullptr, "Root.Variant");
  struct Property {
    const char* name;
    const char* before;
    const char* read;
    std::vector<Case> cases;
  };
  const Property properties[] = {
      {"ShadowResolution",
       "99",
       "99",
       {{"7", "7"},
        {"3.0", "3"},
        {"'42'", "42"},
        {"2.5", "0"},
        {"nil", "0"},
        {"print", "0"},
        {"true", "1"},
        {"false", "0"},
        {"five", "5"},
        {"actor", "Integer value expected; found: Class__StrongPtr__Game__Actor"},
        {"Root.Vector3(1, 2, 3)", "Integer value expected; found: Class__NewCPtr__Root__Vector3"},
        {"novariant", "Structure of type 'Root.Variant' is null."},
        {"null", "Structure of type 'Root.Variant' is null."}}},
      {"EditorGlow",
       "9.5",
       "9.5",
       {{"3", "3.0"},
        {"'2.5'", "2.5"},
        {"nil", "0.0"},
        {"true", "1.0"},
        {"five", "5.0"},
        {"print", "Value cannot be converted to a number."},
        {"actor", "Floating-point value expected; found: Class__StrongPtr__Game__Actor"}}},
      // Booleans go to Lua as 0 and 1.
      {"Visible",
       "1",
       "1",
       {{"1", "1"},
        {"2", "1"},
        {"'1'", "1"},
        {"1 << 40", "1"},
        {"0", "0"},
        {"'0'", "0"},
        {"0.5", "0"},
        {"true", "1"},
        {"false", "0"},
        {"actor", "Integer value expected; found: Class__StrongPtr__Game__Actor"}}},
  };
  for (const Property& property : properties) {
    const std::string p = std::string("light.") + property.name;
    for (const Case& c : property.cases) {
      SCOPED_TRACE(p + " = " + c.code);
      ASSERT_EQ(Run(p + " = " + property.before), "");
      const std::string error = Run(p + " = " + c.code);
      if (error.empty()) {
        EXPECT_EQ(Run("return " + p), c.expected);
        EXPECT_EQ(Run("return math.type(" + p + ")"), std::string(property.name) == "EditorGlow" ? "float" : "integer");
      } else {
        EXPECT_EQ(error, c.expected);
        EXPECT_EQ(Run("return " + p), property.read);
      }
    }
  }
}

// A structure argument or value must be a structure userdata of its type:
// borrowed or owned, of the type or a type derived from it; a failed write
// leaves the property as it was.
TEST_F(GameLuaValues, StructuresArePulledStrictly) {
  Global("object", Game::Object::Func__New());
  Global("other", Game::Object::Func__New());
  Global("actor", Game::Actor::Func__New());
  BorrowedGlobal("novector", nullptr, "Root.Vector3");
  ASSERT_EQ(Run("other.Position = Root.Vector3(4, 5, 6)"), "");
  const Case positions[] = {
      {"Root.Vector3(1, 2, 3)", "1.0 2.0 3.0"},
      {"other.Position", "4.0 5.0 6.0"},
      {"nil", "Value of type 'Root.Vector3' expected; found: void"},
      {"5", "Value of type 'Root.Vector3' expected; found: void"},
      {"{}", "Value of type 'Root.Vector3' expected; found: void"},
      {"print", "Value of type 'Root.Vector3' expected; found: void"},
      {"'text'", "Value of type 'Root.Vector3' expected; found: "},
      {"novector", "Structure of type 'Root.Vector3' is null."},
      {"actor", "Value of type 'Root.Vector3' expected; found: Class__StrongPtr__Game__Actor"},
      {"Root.Vector4(1, 2, 3, 4)", "Value of type 'Root.Vector3' expected; found: Class__NewCPtr__Root__Vector4"},
      {"setmetatable({}, {__name = 'Class__CPtr__Root__Vector3'})",
       "Value of type 'Root.Vector3' expected to be a pointer."},
  };
  for (const Case& c : positions) {
    SCOPED_TRACE(c.code);
    ASSERT_EQ(Run("object.Position = Root.Vector3(9, 9, 9)"), "");
    const std::string error = Run(std::string("object.Position = ") + c.code);
    const std::string read = Run("local p = object.Position return p.X, p.Y, p.Z");
    if (error.empty()) {
      EXPECT_EQ(read, c.expected);
    } else {
      EXPECT_EQ(error, c.expected);
      EXPECT_EQ(read, "9.0 9.0 9.0");
    }
  }
  // A Game structure argument of a member.
  const Case layers[] = {
      {"Game.ActorLayer._New()", "1"},
      {"actor.Layers[1]", "2"},
      {"Game.ActorPose._New()", "Value of type 'Game.ActorLayer' expected; found: Class__NewCPtr__Game__ActorPose"},
      {"actor", "Value of type 'Game.ActorLayer' expected; found: Class__StrongPtr__Game__Actor"},
      {"nil", "Value of type 'Game.ActorLayer' expected; found: void"},
  };
  for (const Case& c : layers) {
    const std::string error = Run(std::string("actor:_Add_Layers(") + c.code + ")");
    EXPECT_EQ(error.empty() ? Run("return actor:_Size_Layers()") : error, c.expected) << c.code;
  }
}

// The structure pull below the wrappers, with Game classes: it accepts a
// borrowed value of a derived class and refuses a strong pointer of the same
// class; not strict, it gives nothing for a value of another kind, and a
// variant probe of a number gives nothing without raising.
TEST_F(GameLuaValues, TheStructurePullTakesDerivedTypesAndProbesForVariants) {
  const StrongPtr<Game::Camera> camera = Game::Camera::Func__New();
  TAV::Abstract* address = camera.Ptr();
  BorrowedGlobal("borrowedcamera", address, "Game.Camera");
  Global("camera", camera);
  BorrowedGlobal("novector", nullptr, "Root.Vector3");
  VariantGlobal("five", Variant(int64_t(5)));
  struct PullCase {
    const char* value;
    const char* type;
    bool strict;
    const char* expected;
  };
  const PullCase cases[] = {
      {"borrowedcamera", "Game.Object", true, "address"},
      {"borrowedcamera", "Game.Camera", true, "address"},
      {"borrowedcamera", "Game.Light", true, "Value of type 'Game.Light' expected; found: Class__CPtr__Game__Camera"},
      {"camera", "Game.Camera", true, "Value of type 'Game.Camera' expected; found: Class__StrongPtr__Game__Camera"},
      {"camera", "Game.Camera", false, "none"},
      {"nil", "Game.ActorLayer", true, "Value of type 'Game.ActorLayer' expected; found: void"},
      {"nil", "Game.ActorLayer", false, "none"},
      {"'text'", "Game.ActorLayer", false, "none"},
      {"novector", "Root.Vector3", false, "Structure of type 'Root.Vector3' is null."},
      {"5", "Root.Variant", false, "none"},
      {"five", "Root.Variant", false, "variant"},
  };
  // The pull runs as a C function called from Lua, so that its errors are
  // Lua errors of a protected call.
  struct Pull {
    NodePtr type;
    bool strict = false;
    void* result = nullptr;
  } pull;
  lua_pushlightuserdata(mLua, &pull);
  lua_pushcclosure(
      mLua,
      [](lua_State* state) {
        auto* p = static_cast<Pull*>(lua_touserdata(state, lua_upvalueindex(1)));
        p->result = TAV::LuaPullCPtr(state, 1, p->type, p->strict);
        return 0;
      },
      1);
  Keep("pull");
  for (const PullCase& c : cases) {
    SCOPED_TRACE(std::string(c.value) + " as " + c.type);
    pull = {mAPI->Find(c.type), c.strict, nullptr};
    ASSERT_TRUE(pull.type);
    std::string got = Run(std::string("pull(") + c.value + ")");
    if (got.empty()) {
      got = !pull.result ? "none" : pull.result == address ? "address" : "variant";
      if (got == "variant") {
        EXPECT_EQ(static_cast<Variant*>(pull.result)->Get_Long(), 5);
      }
    }
    EXPECT_EQ(got, c.expected);
  }
}

// Objects go to Lua as strong values of their own class, whatever the
// member's declared class; an empty or expired pointer as an empty value of
// the declared class. Structures held in storage are lent in place, computed
// ones copied; arrays are new tables with the array metatable.
TEST_F(GameLuaValues, PushesGiveEachValueItsOwnKind) {
  const Case cases[] = {
      {"local o = Game.Object() o:_Add_Children(Game.Camera()) return o.Children[1], o:_GetAt_Children(0)",
       "Class__StrongPtr__Game__Camera(Game.Camera) Class__StrongPtr__Game__Camera(Game.Camera)"},
      {"local c = Game.Camera() local o = Game.Light() o:_Add_Children(c) return c.Parent",
       "Class__StrongPtr__Game__Light(Game.Light)"},
      {"return Game.Light().ShadowSurface", "Class__StrongPtr__OpenGL__Surface(empty)"},
      {"return Game.View().FocusedScene", "Class__StrongPtr__Game__Scene(empty)"},
      {"local c = Game.Camera() do local o = Game.Object() o:_Add_Children(c) end collectgarbage() collectgarbage() "
       "return c.Parent",
       "Class__StrongPtr__Game__Object(empty)"},
      {"return Game.Object().Position, Game.Object().PositionWorld", "Class__CPtr__Root__Vector3 Class__NewCPtr__Root__Vector3"},
      {"return Game.Location._New()", "Class__NewCPtr__Game__Location"},
      // A lent structure is the object's own: a write through it changes the
      // object.
      {"local h = Game.Hologram() local p = h.Parameters p.Detail = 7 return h.Parameters.Detail", "7"},
      {"local t = Game.Object().Children return #t, t.Size, getmetatable(t) ~= nil", "0 0 true"},
      {"local o = Game.Object() for i = 1, 3 do o:_Add_Children(Game.Object()) end "
       "local keys = {} for k in pairs(o.Children) do keys[#keys + 1] = k end table.sort(keys) "
       "return table.concat(keys, ',')",
       "1,2,3"},
      {"local k = Game.Keybind() k.PlayerPresses = {true, false, 2} local t = k.PlayerPresses "
       "return t[1], t[2], t[3], math.type(t[1])",
       "1 0 1 integer"},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.code), c.expected) << c.code;
}

// A pushed object holds one strong reference for as long as the Lua value
// lives, a weak link pushed too; the reference goes when Lua collects it.
TEST_F(GameLuaValues, APushedObjectHoldsOneReferenceWhileTheValueLives) {
  const StrongPtr<Game::Object> parent = Game::Object::Func__New();
  const StrongPtr<Game::Object> child = Game::Object::Func__New();
  parent->Func__Add_Children(child);
  Global("parent", parent);
  Collect();
  const int parentUses = parent.use_count(), childUses = child.use_count();
  struct Kept {
    const char* code;
    const StrongPtr<Game::Object>* object;
    int uses;
  };
  const Kept kept[] = {
      {"rawset(_G, 'kept', parent.Children[1])", &child, childUses},
      {"rawset(_G, 'kept', parent.Children[1].Parent)", &parent, parentUses},
  };
  for (const Kept& k : kept) {
    SCOPED_TRACE(k.code);
    ASSERT_EQ(Run(k.code), "");
    Collect();
    EXPECT_EQ(k.object->use_count(), k.uses + 1);
    ASSERT_EQ(Run("rawset(_G, 'kept', nil)"), "");
    Collect();
    EXPECT_EQ(k.object->use_count(), k.uses);
  }
}

// A heap array of structures that a function makes for the script: each
// element goes as a copy the script owns (its shape shared, held by its
// strong pointer), the array is freed, and nothing of it stays once Lua lets
// the copies go. (The physics interface's shape list is such a result.)
StrongPtr<Game::ShapeBox>* gBox = nullptr;
Game::PhysicsShape* gPlaced = nullptr;
TAV::Array<Game::PhysicsShape>* MakeShapes() {
  auto* shapes = new TAV::Array<Game::PhysicsShape>();
  shapes->push_back(*gPlaced);
  shapes->push_back(*gPlaced);
  return shapes;
}

TEST_F(GameLuaValues, AHeapArrayResultGoesAsCopiesTheScriptOwns) {
  StrongPtr<Game::ShapeBox> box = Game::ShapeBox::Func__New();
  Game::PhysicsShape placed;
  placed.m_Shape = box;
  placed.m_Offset = Root::Vector3(1, 2, 3);
  gBox = &box;
  gPlaced = &placed;
  lua_pushcfunction(mLua, [](lua_State* state) { return TAV::OwnedResult<&MakeShapes>::kFunction(state, nullptr); });
  Keep("shapes");
  Global("box", box);
  Collect();
  const int uses = box.use_count();
  const Case cases[] = {
      {"local t = shapes() return #t, t[1], t[2]", "2 Class__NewCPtr__Game__PhysicsShape Class__NewCPtr__Game__PhysicsShape"},
      {"local t = shapes() t[1].Offset.X = 5 return t[1].Offset.X, t[2].Offset.X", "5.0 1.0"},
      {"local t = shapes() return t[1].Shape == box, t[2].Shape == box", "true true"},
      {"local a, b = shapes(), shapes() return rawequal(a, b), rawequal(a[1], b[1]), rawequal(a[1], a[2])",
       "false false false"},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.code), c.expected) << c.code;
  EXPECT_EQ(placed.m_Offset.m_X, 1.f);
  Collect();
  EXPECT_EQ(box.use_count(), uses);
  gBox = nullptr;
  gPlaced = nullptr;
}

// Object pointers from Lua, in the strong and the weak form, with their
// messages: nil and other plain values, texts, null, strong values of a
// derived or another class, weak values, borrowed structures, variants;
// for an API node also type names.
TEST_F(GameLuaValues, PointerPullsTakeObjectsOfTheClassNullAndVariants) {
  const StrongPtr<Game::Scene> scene = Game::Scene::Func__New();
  const StrongPtr<Game::Camera> camera = Game::Camera::Func__New();
  TAV::Abstract* sceneAddress = scene.Ptr();
  Global("scene", scene);
  Global("camera", camera);
  Global("actor", Game::Actor::Func__New());
  Global("object", Game::Object::Func__New());
  Global("view", Game::View::Func__New());
  Global("config", Game::Config::Func__New());
  WeakGlobal("weakscene", scene);
  {
    const StrongPtr<Game::Scene> gone = Game::Scene::Func__New();
    WeakGlobal("gonescene", gone);
  }
  BorrowedGlobal("borrowedscene", sceneAddress, "Game.Scene");
  VariantGlobal("variantscene", Variant(StrongPtr<TAV::Abstract>(scene)));
  VariantGlobal("variantcamera", Variant(StrongPtr<TAV::Abstract>(camera)));
  VariantGlobal("untyped", Variant(StrongPtr<TAV::Abstract>(scene), nullptr));
  const std::string none = "Value of type 'Game.Scene' expected; found: void";
  struct Target {
    const char* before;  // the statement that takes the value V
    const char* after;   // what it gave
    std::vector<Case> cases;
  };
  const Target targets[] = {
      // A strong Game.Scene argument.
      {"local l = Game.Location._New2(V, Root.Vector3(0, 0, 0))",
       "return l.Scene",
       {{"scene", "Class__StrongPtr__Game__Scene(Game.Scene)"},
        {"nil", none.c_str()},
        {"5", none.c_str()},
        {"true", none.c_str()},
        {"{}", none.c_str()},
        {"print", none.c_str()},
        {"'Game.Scene'", "Value of type 'Game.Scene' expected; found: "},
        {"null", "Class__StrongPtr__Game__Scene(empty)"},
        {"weakscene", "Class__StrongPtr__Game__Scene(Game.Scene)"},
        // A weak value whose object is gone stands for no object.
        {"gonescene", "Class__StrongPtr__Game__Scene(empty)"},
        {"actor", "Value of type 'Game.Scene' expected; found: Class__StrongPtr__Game__Actor"},
        {"borrowedscene", "Value of type 'Game.Scene' expected; found: Class__CPtr__Game__Scene"},
        // A second try finds the same answer.
        {"borrowedscene", "Value of type 'Game.Scene' expected; found: Class__CPtr__Game__Scene"},
        {"variantscene", "Class__StrongPtr__Game__Scene(Game.Scene)"},
        {"variantcamera", "Value of type 'Game.Scene' expected; found: Game.Camera"},
        {"untyped", none.c_str()}}},
      // A weak Game.Scene argument.
      {"view.LayeredScenesBelow = {} view:_Add_LayeredScenesBelow(V)",
       "return view.LayeredScenesBelow[1]",
       {{"scene", "Class__StrongPtr__Game__Scene(Game.Scene)"},
        {"weakscene", "Class__StrongPtr__Game__Scene(Game.Scene)"},
        {"gonescene", "Class__StrongPtr__Game__Scene(empty)"},
        {"null", "Class__StrongPtr__Game__Scene(empty)"},
        {"variantscene", "Class__StrongPtr__Game__Scene(Game.Scene)"},
        {"nil", none.c_str()},
        {"camera", "Value of type 'Game.Scene' expected; found: Class__StrongPtr__Game__Camera"}}},
      // A strong Game.Object argument takes every class derived from it.
      {"object.Children = {} object:_Add_Children(V)",
       "return object.Children[1]",
       {{"actor", "Class__StrongPtr__Game__Actor(Game.Actor)"},
        {"variantcamera", "Class__StrongPtr__Game__Camera(Game.Camera)"},
        {"borrowedscene", "Value of type 'Game.Object' expected; found: Class__CPtr__Game__Scene"}}},
      // A strong Game.Camera property refuses its base class.
      {"scene.DefaultCamera = V",
       "return scene.DefaultCamera",
       {{"camera", "Class__StrongPtr__Game__Camera(Game.Camera)"},
        {"object", "Value of type 'Game.Camera' expected; found: Class__StrongPtr__Game__Object"},
        {"variantscene", "Value of type 'Game.Camera' expected; found: Game.Scene"}}},
      // A weak Root.APINode property: a type name names its node.
      {"config.Physics = V",
       "return config.Physics",
       {{"borrowedscene", "Class__StrongPtr__Root__APINode(node Game.Scene)"},
        {"Game.Scene", "Class__StrongPtr__Root__APINode(node Game.Scene)"},
        {"Game.PhysicsType", "Class__StrongPtr__Root__APINode(node Game.PhysicsType)"},
        {"scene", "Class__StrongPtr__Root__APINode(node Class.StrongPtr.Game.Scene)"},
        {"null", "Class__StrongPtr__Root__APINode(empty)"},
        {"nil", "Could not resolve to type: void"},
        {"5", "Could not resolve to type: void"},
        {"'Game.Scene'", "Could not resolve to type: "}}},
      // A strong Root.APINode argument.
      {"local found = Game.Sprite.FindURI('', null, V)",
       "return 'converted'",
       {{"Game.Sprite", "converted"},
        {"nil", "Could not resolve to type: void"},
        {"'Game.Sprite'", "Could not resolve to type: "}}},
  };
  for (const Target& target : targets) {
    for (const Case& c : target.cases) {
      std::string code = std::string(target.before) + " " + target.after;
      code.replace(code.find('V'), 1, c.code);
      EXPECT_EQ(Run(code), c.expected) << code;
    }
  }
}

// Lua tables as Game arrays: elements in traversal order, each converted by
// its kind; anything else raises the array messages.
TEST_F(GameLuaValues, TablesBecomeGameArrays) {
  Global("patch", Game::Tilepatch::Func__New());
  Global("actor", Game::Actor::Func__New());
  Global("object", Game::Object::Func__New());
  Global("asset", Game::SpriteAsset::Func__New());
  Global("keybind", Game::Keybind::Func__New());
  Global("config", Game::Config::Func__New());
  VariantGlobal("numbers", Variant(TAV::Array<int>{4, 6}));
  const char* read = " local t = {} for _, v in ipairs(ARRAY) do t[#t + 1] = tostring(v) end return table.concat(t, ',')";
  struct ArrayCase {
    const char* array;
    const char* value;
    const char* expected;
  };
  const ArrayCase cases[] = {
      {"patch.Tiles", "{300, 5}", "44,5"},
      {"patch.Tiles", "{}", ""},
      {"asset.ModelTextureImageIndices", "{7, 8, x = 9}", "7,8,9"},
      {"asset.ModelTextureImageIndices", "numbers", "4,6"},
      {"keybind.PlayerValues", "{1.5, '2'}", "1.5,2.0"},
      {"config.SpritePoses", "{'Walk', 3}", "Walk,3"},
      {"asset.ModelTextureImageIndices", "nil", "Array expected but non-array was provided."},
      {"asset.ModelTextureImageIndices", "7", "Array expected but non-array was provided."},
      {"asset.ModelTextureImageIndices", "setmetatable({}, {__name = 'Named'})", "Array expected; found: Named"},
      {"object.Children", "Game", "Array expected; found: Namespace_Game"},
      {"actor.Layers", "actor", "Array of type 'Game.ActorLayer' expected but non-array was provided."},
      {"actor.Layers", "nil", "Array of type 'Game.ActorLayer' expected but non-array was provided."},
      {"actor.Layers", "{Game.ActorPose._New()}",
       "Value of type 'Game.ActorLayer' expected; found: Class__NewCPtr__Game__ActorPose"},
      {"object.Children", "{5}", "Value of type 'Game.Object' expected; found: void"},
  };
  for (const ArrayCase& c : cases) {
    std::string get = read;
    get.replace(get.find("ARRAY"), 5, c.array);
    const std::string error = Run(std::string(c.array) + " = " + c.value);
    EXPECT_EQ(error.empty() ? Run(get) : error, c.expected) << c.array << " = " << c.value;
  }
}

// A lent structure keeps the object it belongs to alive for as long as Lua
// holds it; an element lent from an array that shrank afterwards follows
// the array's rules for a bad index instead of reaching freed storage.
TEST_F(GameLuaValues, LentValuesOutliveTheirOwnersAndShrunkArraysSafely) {
  WeakPtr<Game::Object> owner;
  {
    const StrongPtr<Game::Object> object = Game::Object::Func__New();
    owner = object;
    Global("object", object);
  }
  ASSERT_EQ(Run("object.Position = Root.Vector3(1, 2, 3) rawset(_G, 'p', object.Position) rawset(_G, 'object', nil)"),
            "");
  Collect();
  EXPECT_FALSE(owner.expired());
  EXPECT_EQ(Run("p.X = 5 return p.X, p.Y"), "5.0 2.0");
  EXPECT_EQ(owner.lock()->Get_RawPosition().m_X, 5.f);
  ASSERT_EQ(Run("rawset(_G, 'p', nil)"), "");
  Collect();
  EXPECT_TRUE(owner.expired());

  Global("actor", Game::Actor::Func__New());
  ASSERT_EQ(Run("actor.Layers = {Game.ActorLayer._New(), Game.ActorLayer._New(), Game.ActorLayer._New()} "
                "rawset(_G, 'l', actor.Layers[3]) l.Tile = 4"),
            "");
  EXPECT_EQ(Run("return actor:_GetAt_Layers(2).Tile"), "4");
  LogCapture log;
  EXPECT_EQ(Run("actor.Layers = {} l.Tile = 6 return l.Tile, actor:_Size_Layers()"), "6 0");
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Invalid 'Game::ActorLayer' array index: 2, size: 0"));
}

// A structure lent from a lent structure (a field of an array element, of
// the parameters an object holds, of a structure the script owns) lives on
// what it was lent from: an array that shrank afterwards, or an owner the
// script let go, leaves it nothing freed to reach.
TEST_F(GameLuaValues, StructuresLentFromLentStructuresStaySafe) {
  const Case cases[] = {
      {"local t = Game.SpriteSequenceTrack() local K = Game.SpriteSequenceKeyPosition._New "
       "t.KeysPosition = {K(), K()} local v = t.KeysPosition[2].Value v.X = 3 local before = t.KeysPosition[2].Value.X "
       "t.KeysPosition = {} collectgarbage() v.X = 5 return before, v.X, t:_Size_KeysPosition()",
       "3.0 5.0 0"},
      {"local a = Game.Actor() a.Layers = {Game.ActorLayer._New()} local c = a.Layers[1].TintColor "
       "a.Layers = {Game.ActorLayer._New(), Game.ActorLayer._New(), Game.ActorLayer._New()} collectgarbage() "
       "c.Red = 0.5 return c.Red, a.Layers[1].TintColor.Red",
       "0.5 0.5"},
      {"local s = Game.Hologram().Parameters.Section collectgarbage() collectgarbage() s.X = 2 return s.X", "2.0"},
      {"local c = Game.ActorLayer._New().TintColor collectgarbage() collectgarbage() c.Green = 0.25 return c.Green", "0.25"},
  };
  LogCapture log;
  for (const Case& c : cases) EXPECT_EQ(Run(c.code), c.expected) << c.code;
}

// The kinds the Game members convert, read from their entries' shapes: every
// pull and push the plug-in needs is an instance of the kit's templates for
// a kind that some member table names, none a function written for a type.
std::string ValueName(const TAV::ValueShape& value) {
  if (value.scalar) return value.scalar;
  if (value.enumeration) return "enumeration";
  const NodePtr type = value.type ? value.type->lock() : NodePtr();
  if (!type) return "void";
  const std::string uri = type->Func_GetURI();
  if (value.flags & TAV::ValueShape::kPointer) return "strong " + uri;
  if (value.flags & TAV::ValueShape::kWeak) return "weak " + uri;
  // A variant argument takes any Lua value, a variant result goes by its
  // content: variants are no structure to the wrappers.
  return uri == "Root.Variant" ? "variant" : "structure " + uri;
}
void NoteKinds(std::set<std::string>& kinds, bool pushed, const TAV::ValueShape& value) {
  const std::string way = pushed ? "push " : "pull ";
  std::string name = ValueName(value);
  if (value.flags & TAV::ValueShape::kArray) kinds.insert(way + "array " + name);
  if (name.starts_with("structure ") && pushed)
    name.replace(0, 9, value.flags & TAV::ValueShape::kLent ? "lent" : "owned");
  kinds.insert(way + name);
  // Strong and weak links alike reach scripts as strong values of the
  // object's own class.
  if (pushed && (name.starts_with("strong ") || name.starts_with("weak ")))
    kinds.insert("push object " + name.substr(name.find(' ') + 1));
}

TEST_F(GameLuaValues, TheGameMembersNameEveryKindTheyConvert) {
  std::set<std::string> kinds;
  for (const TAV::BindingEntry& entry : Game::Registrar().Entries()) {
    for (const TAV::EntryShapeMaker maker : {entry.functionShape, entry.setterShape}) {
      if (!maker) continue;
      const TAV::EntryShape shape = maker();
      for (const TAV::ValueShape& argument : shape.arguments) NoteKinds(kinds, false, argument);
      if (shape.kind == TAV::EntryKind::CallbackMaker) {
        kinds.insert("push owned Root.Callback");
      } else if (shape.hasValue) {
        NoteKinds(kinds, shape.kind != TAV::EntryKind::Setter, shape.value);
      }
    }
  }
  struct Family {
    const char* kind;
    std::vector<const char*> names;
  };
  const Family families[] = {
      {"pull strong",
       {"Abstract", "GUI.RenderContext", "Game.Camera", "Game.Config", "Game.GameCanvas", "Game.GameCursor",
        "Game.GameState", "Game.Keybind", "Game.KeybindsData", "Game.Object", "Game.Physics", "Game.Scene",
        "Game.Shape", "Game.SpriteAnimation", "Game.SpriteAnimationFrame", "Game.SpriteAsset", "Game.SpriteData",
        "Game.SpritePose", "Game.SpriteSequence", "Game.SpriteSequenceKey", "Game.SpriteSequenceTrack",
        "Game.SpriteTile", "Game.View", "OpenGL.Surface", "Root.APINode", "Root.Image", "Root.ImageList",
        "Root.Instance", "Root.Model", "Root.Resource"}},
      {"pull weak",
       {"GUI.Canvas", "Game.Actor", "Game.Camera", "Game.GameCanvas", "Game.Keybinds", "Game.Object", "Game.Scene",
        "Game.SceneResource", "Game.Sprite", "Game.SpriteAnimation", "Game.SpriteData", "Game.SpritePose",
        "Game.SpriteSequence", "Game.SpriteSequenceTrack", "Game.SpriteTile", "Game.View", "Root.APINode",
        "Root.Image", "Root.Model", "Root.ObjectResource"}},
      {"pull array",
       {"structure Game.ActorLayer",
        "structure Game.ActorPose",
        "structure Game.ConfigCanvas",
        "structure Game.Input",
        "structure Root.Matrix4x4",
        "structure Game.PhysicsForce",
        "structure Game.RenderGroup",
        "structure Game.SpriteSequenceKeyColor",
        "structure Game.SpriteSequenceKeyOrientation",
        "structure Game.SpriteSequenceKeyPosition",
        "structure Game.SpriteSequenceKeyScale",
        "byte",
        "int",
        "float",
        "bool",
        "String",
        "strong Root.APINode",
        "strong Game.GameCanvas",
        "strong Game.GameCursor",
        "strong Root.Image",
        "strong Root.Instance",
        "strong Game.Keybind",
        "strong Game.KeybindsData",
        "strong Root.Model",
        "strong Game.Object",
        "strong Game.Scene",
        "strong Game.Shape",
        "strong Game.SpriteAnimation",
        "strong Game.SpriteAnimationFrame",
        "strong Game.SpriteAsset",
        "strong Game.SpritePose",
        "strong Game.SpriteSequence",
        "strong Game.SpriteSequenceTrack",
        "strong Game.SpriteTile",
        "strong Game.View",
        "weak Game.Keybinds",
        "weak Game.Object",
        "weak Game.Scene",
        "weak Game.SceneResource",
        "weak Game.View"}},
      {"pull structure",
       {"Game.ActorLayer", "Game.ActorPose", "Game.ConfigCanvas", "Game.HologramParameters", "Game.Input",
        "Game.PhysicsForce", "Game.RenderGroup", "Game.SpriteSequenceKeyColor", "Game.SpriteSequenceKeyOrientation",
        "Game.SpriteSequenceKeyPosition", "Game.SpriteSequenceKeyScale", "Root.Box", "Root.ColorHDR",
        "Root.Matrix4x4", "Root.Rect", "Root.Variant", "Root.Vector3", "Root.Vector4"}},
      {"push object",
       {"Root.APINode", "Abstract", "Game.Actor", "Game.Camera", "GUI.Canvas", "Game.Config", "Game.GameCanvas",
        "Game.GameCursor", "Game.GameState", "Game.Hologram", "Root.Image", "Root.ImageList", "Root.Instance",
        "Game.Keybind", "Game.Keybinds", "Game.KeybindsData", "Game.Label", "Game.Light", "Root.Model", "Game.Object",
        "Root.ObjectResource", "Game.Physics", "Game.ResourceHologramParametersMetadata", "Game.Scene",
        "Game.SceneResource", "Game.Shape", "Game.ShapeBox", "Game.ShapeCapsule", "Game.Speaker", "Game.Sprite",
        "Game.SpriteAnimation", "Game.SpriteAnimationFrame", "Game.SpriteAsset", "Game.SpriteData", "Game.SpritePose",
        "Game.SpriteSequence", "Game.SpriteSequenceKey", "Game.SpriteSequenceTrack", "Game.SpriteTile",
        "OpenGL.Surface", "Game.Tilepatch", "Game.View"}},
      {"push strong",
       {"Abstract", "Game.Actor", "Game.Camera", "Game.Config", "Game.GameCanvas", "Game.GameCursor", "Game.GameState",
        "Game.Hologram", "Root.Image", "Root.Instance", "Game.Keybind", "Game.Keybinds", "Game.KeybindsData",
        "Game.Label", "Game.Light", "Root.Model", "Game.Object", "Root.ObjectResource",
        "Game.ResourceHologramParametersMetadata", "Game.Scene", "Game.SceneResource", "Game.Shape", "Game.ShapeBox",
        "Game.ShapeCapsule", "Game.Speaker", "Game.Sprite", "Game.SpriteAnimation", "Game.SpriteAnimationFrame",
        "Game.SpriteAsset", "Game.SpriteData", "Game.SpritePose", "Game.SpriteSequence", "Game.SpriteSequenceKey",
        "Game.SpriteSequenceTrack", "Game.SpriteTile", "OpenGL.Surface", "Game.Tilepatch", "Game.View"}},
      {"push weak",
       {"Game.GameCanvas", "Root.Image", "Game.Keybinds", "Root.Model", "Game.Object", "Root.ObjectResource",
        "Game.Scene", "Game.SceneResource", "Game.Sprite", "Game.SpriteData", "Game.SpritePose", "Game.SpriteSequence",
        "Game.SpriteSequenceTrack", "Game.View"}},
      {"push lent",
       {"Game.ActorLayer", "Game.ActorPose", "Root.Box", "Root.ColorHDR", "Game.ConfigCanvas", "Root.FontParameters",
        "Game.HologramParameters", "Game.Input", "Root.Matrix4x4", "Game.PhysicsForce", "Root.Rect",
        "Game.RenderGroup", "Game.SpriteSequenceKeyColor", "Game.SpriteSequenceKeyOrientation",
        "Game.SpriteSequenceKeyPosition", "Game.SpriteSequenceKeyScale", "Root.Variant", "Root.Vector3",
        "Root.Vector4"}},
      {"push owned",
       {"Game.ActorLayer", "Game.ActorPose", "Root.Callback", "Game.Input", "Game.Location",
        "Game.SpriteSequenceResult", "Root.Vector3", "Root.Vector4"}},
      {"push array",
       {"int", "strong Root.Instance", "strong Root.Model", "strong Game.Object", "strong Game.SpriteSequenceTrack",
        "weak Game.Object", "weak Game.Scene", "String", "bool", "structure Game.PhysicsShape"}},
  };
  // Kinds that no member names as they are described now, each with why.
  const std::map<std::string, const char*> awaiting = {
      {"pull weak Game.Actor", "Game.View.FocusedActor is described as a weak Game.Object"},
      {"pull array strong Game.Scene", "Game.GameCanvas.Scenes is described as weak scenes"},
      {"push array structure Game.PhysicsShape", "Game.Physics.GetShapes is described, not yet bound"},
      // The kit's rule for variants: an argument takes any Lua value (the
      // typed pull of a variant is the number pulls' probe), a held variant
      // goes to Lua by its content.
      {"pull structure Root.Variant", "a variant argument takes any Lua value"},
      {"push lent Root.Variant", "a held variant goes to Lua by its content"},
  };
  for (const Family& family : families) {
    for (const char* name : family.names) {
      const std::string kind = std::string(family.kind) + " " + name;
      if (awaiting.contains(kind)) continue;
      EXPECT_TRUE(kinds.contains(kind)) << kind;
    }
  }
}

}  // namespace
}  // namespace tavtest
