// Root values across Lua with the real description: pointer pulls of Root
// types, as the script wrappers make them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <new>

#include "base/AbstractMeta.h"
#include "base/NumberText.h"
#include "bind/LuaWrappers.h"
#include "engine/lua/LuaAPI.h"
#include "engine/lua/LuaArrays.h"
#include "kit/RootLuaFixture.h"
#include "model/callback/Callback.h"
#include "model/image/Image.h"
#include "model/resource/Instance.h"
#include "model/resource/Resource.h"
#include "model/stream/StreamMemory.h"
#include "model/value/Rect.h"
#include "model/value/Vector.h"
#include "plugins/root/resource/CacheFiles.h"
#include "plugins/root/timer/Timer.h"

namespace tavtest {
namespace {

using Root::Variant;
using TAV::StrongPtr;
using TAV::WeakPtr;

// A class whose type handle nothing fills.
struct Unbound {
  // Stays empty, so locking it gives no node. The last test uses it to reach the assertion on a
  // missing type.
  static inline TAV::WeakPtr<Root::APINode> sType;
};

// What a pointer pull gives, as text: the dotted name of the object's class
// (of the node for node pulls), "null" for an empty pointer.
template <class P> String PulledText(lua_State* state) {
  P pointer;
  TAV::LuaPullPointer(state, 1, pointer);
  StrongPtr<TAV::Abstract> object;
  // A weak pointer has to be locked before its object can be asked for a name; one that expired
  // gives an empty object and reads as "null".
  if constexpr (TAV::wrapper::IsStrongPtr<P>::value) {
    object = pointer;
  } else {
    object = pointer.lock();
  }
  if (!object) return "null";
  // A node is an object too, and the general line below would name its class. Testing for it first
  // gives the node's own path, such as Root.Vector2.
  if (auto* node = dynamic_cast<Root::APINode*>(object.Ptr())) return node->Func_GetURI();
  // Asks the object and not the pointer type, so an image pulled as a resource still reads as
  // Root.Image.
  return object->GetType().lock()->Func_GetURI();
}

using PullText = String (*)(lua_State*);

// Provides one Lua global for each form a pointer can arrive in: strong userdata, borrowed
// structure, variants holding an object, a number or nothing, and a weak userdata whose object is
// gone.
class RootPulls : public RootLua {
 protected:
  void SetUp() override {
    RootLua::SetUp();
    // Kept in the fixture as well as in Lua, so tests can compare addresses and count references
    // from the C++ side.
    mImage = Root::Image::Func__New();
    TAV::LuaPushStrongPtr(mLua, mImage, Node("Root.Image"));
    SetGlobal("image");
    TAV::LuaPushStrongPtr(mLua, Root::Font::Func__New(), Node("Root.Font"));
    SetGlobal("font");
    // Lua gets the address of the fixture's member, which lives as long as the test.
    TAV::LuaPushCPtr(mLua, &mVector, Node("Root.Vector2"));
    SetGlobal("vector");
    // The image is wrapped as its object base, so a pull has to look inside the variant to find
    // that it is a resource.
    TAV::LuaPushNewCPtr(mLua, new Variant(StrongPtr<TAV::Abstract>(mImage)), Node("Root.Variant"));
    SetGlobal("heldImage");
    TAV::LuaPushNewCPtr(mLua, new Variant(3), Node("Root.Variant"));
    SetGlobal("heldNumber");
    TAV::LuaPushNewCPtr(mLua, new Variant(), Node("Root.Variant"));
    SetGlobal("heldNothing");
    // A weak userdata of an object that is gone.
    StrongPtr<Root::Image> gone = Root::Image::Func__New();
    // Builds the block in memory that Lua owns. The strong pointer is a local of this function, so
    // by the time a test runs the object is dead and the userdata holds an expired pointer.
    new (lua_newuserdata(mLua, sizeof(TAV::LuaWeakPointerBlock))) TAV::LuaWeakPointerBlock(WeakPtr<TAV::Abstract>(gone));
    TAV::LuaMirrorClass(mLua, *Root::Image::sType.lock());  // as when a value of the class is first pushed
    // The metatable is looked up by name, and a name not yet registered would leave the userdata
    // without one. The class therefore has to be mirrored first.
    luaL_setmetatable(mLua, "Class__WeakPtr__Root__Image");
    SetGlobal("gone");
  }

  StrongPtr<Root::Image> mImage;
  Root::Vector2 mVector{1, 2};
};

// Runs each expression through a pull of a chosen pointer type. The global null gives an empty
// pointer for strong and weak pulls alike, while nil raises, and an expired weak userdata gives an
// empty pointer instead of an error.
TEST_F(RootPulls, GiveThePointerOrRaiseTheExactError) {
  // The instantiations share one signature, so plain function pointers let a single table mix
  // strong and weak pulls of different classes.
  const PullText strongFont = &PulledText<StrongPtr<Root::Font>>;
  const PullText strongResource = &PulledText<StrongPtr<Root::Resource>>;
  const PullText weakResource = &PulledText<WeakPtr<Root::Resource>>;
  const PullText strongNode = &PulledText<StrongPtr<Root::APINode>>;
  const PullText weakNode = &PulledText<WeakPtr<Root::APINode>>;
  const PullText strongObject = &PulledText<StrongPtr<TAV::Abstract>>;
  const PullText weakObject = &PulledText<WeakPtr<TAV::Abstract>>;
  const struct {
    const char* expression;
    PullText pull;
    const char* result;  // or the error
  } cases[] = {
      {"null", strongFont, "null"},
      {"null", weakResource, "null"},
      {"null", strongNode, "null"},
      {"null", weakNode, "null"},
      {"null", strongObject, "null"},
      {"null", weakObject, "null"},
      {"nil", strongFont, "Value of type 'Root.Font' expected; found: void"},
      {"nil", strongNode, "Could not resolve to type: void"},
      {"'text'", strongNode, "Could not resolve to type: "},
      {"5", weakNode, "Could not resolve to type: void"},
      {"image", strongResource, "Root.Image"},
      {"image", weakResource, "Root.Image"},
      {"image", strongObject, "Root.Image"},
      {"image", strongFont, "Value of type 'Root.Font' expected; found: Class__StrongPtr__Root__Image"},
      {"heldImage", strongResource, "Root.Image"},
      {"heldImage", weakResource, "Root.Image"},
      {"heldNumber", strongFont, "Value of type 'Root.Font' expected; found: int"},
      {"heldNothing", strongFont, "Value of type 'Root.Font' expected; found: void"},
      {"vector", strongNode, "Root.Vector2"},
      {"Root.Vector2", strongNode, "Root.Vector2"},
      {"Root.Vector2", weakNode, "Root.Vector2"},
      {"Root.VariantType", strongNode, "Root.VariantType"},
      {"Root.VariantType", weakNode, "Root.VariantType"},
      // No pointer of the node class: the node its type name names, an
      // unresolved placeholder.
      {"font", strongNode, "Class.StrongPtr.Root.Font"},
      {"vector", strongFont, "Value of type 'Root.Font' expected; found: Class__CPtr__Root__Vector2"},
      {"gone", strongResource, "null"},
      {"gone", weakResource, "null"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression);
    Eval(c.expression);
    String result;
    String error = Protected(
        [&](lua_State* state) {
          // A changed stack height is written into the result, so the comparison fails with its
          // reason in the text.
          const int top = lua_gettop(state);
          result = c.pull(state);
          if (lua_gettop(state) != top) result += " (the stack changed)";
          return 0;
        },
        1);
    // When the pull raises, the assignment to result never happens, so the error is the only text
    // there is to compare.
    EXPECT_EQ(error.empty() ? result : error, c.result);
    EXPECT_EQ(lua_gettop(mLua), 0);
  }
}

// Checks the node behind the text "Class.StrongPtr.Root.Font" in the table above: its kind marks
// it as a placeholder and not as a registered type.
TEST_F(RootPulls, AnUnresolvedTypeNameIsAPlaceholderNode) {
  Eval("font");
  StrongPtr<Root::APINode> node;
  EXPECT_EQ(Protected(
                [&](lua_State* state) {
                  TAV::LuaPullPointer(state, 1, node);
                  return 0;
                },
                1),
            "");
  ASSERT_TRUE(node);
  EXPECT_TRUE(node->Is(Root::Enum_APINodeType::E_unresolved));
}

TEST_F(RootPulls, AStrongPullTakesAReferenceAndAWeakOneDoesNot) {
  // The absolute count depends on what the fixture and Lua hold, so the test compares only
  // differences from this value.
  const int strong = mImage.use_count();
  Eval("image");
  // Puts the same global on the stack again, which gives the strong pull index 1 and the weak pull
  // index 2.
  Eval("image");
  StrongPtr<Root::Resource> held;
  WeakPtr<Root::Resource> watched;
  EXPECT_EQ(Protected(
                [&](lua_State* state) {
                  TAV::LuaPullPointer(state, 1, held);
                  TAV::LuaPullPointer(state, 2, watched);
                  return 0;
                },
                2),
            "");
  EXPECT_EQ(held.Ptr(), mImage.Ptr());
  EXPECT_EQ(watched.lock().Ptr(), mImage.Ptr());
  // Two pointers were filled but the count rose by one: the strong one holds a reference and the
  // weak one does not.
  EXPECT_EQ(mImage.use_count(), strong + 1);
  held = nullptr;
  EXPECT_EQ(mImage.use_count(), strong);
  // The fixture still owns the image, so the weak pointer outlives the strong one that was
  // dropped.
  EXPECT_FALSE(watched.expired());
}

TEST_F(RootPulls, AFailedPullLeavesThePointerAsItWas) {
  Eval("image");
  StrongPtr<Root::Font> font = Root::Font::Func__New();
  const Root::Font* before = font.Ptr();
  // An image is no font, so this has to raise. The exact text is checked in the table of pulls;
  // here it matters only that the target is untouched.
  EXPECT_NE(Protected(
                [&](lua_State* state) {
                  TAV::LuaPullPointer(state, 1, font);
                  return 0;
                },
                1),
            "");
  EXPECT_EQ(font.Ptr(), before);
}

TEST_F(RootPulls, AnEmptyTypeHandleStops) {
  Eval("image");
  // The assertion ends the process instead of raising a Lua error, so the statement runs in a
  // child process and its output is matched against the text.
  EXPECT_DEATH(TAV::LuaPullPointerOf(mLua, 1, TAV::LuaTypeOf<Unbound>()), "Failed assertion: type");
}

}  // namespace
}  // namespace tavtest
