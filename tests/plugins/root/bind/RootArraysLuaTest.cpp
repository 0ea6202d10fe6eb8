// Root values across Lua with the real description: array pulls and pushes
// of Root types, as the script wrappers make them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <new>

#include "base/AbstractMeta.h"
#include "base/NumberText.h"
#include "bind/LuaWrappers.h"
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

// Array pulls: the elements as text, or the error.
class RootArrays : public RootLua {
 protected:
  // Evaluates the expression so that its value is at index 1, pulls it as an array of T in a
  // protected call and gives the elements joined by commas. A raised error comes back through the
  // same String, so a case can expect either. Types without a text form show as "element", which
  // checks their count but not their content.
  template <class T, class Policy = TAV::LuaValueTraits<T>> String PullText(const char* expression) {
    Eval(expression);
    TAV::Array<T> values;
    String error = Protected(
        [&](lua_State* state) {
          const int top = lua_gettop(state);
          TAV::LuaPullArray<T, Policy>(state, 1, values);
          // A pull has to leave the stack at the height it found. Dropping the values otherwise
          // makes the text empty, so a case that expects elements fails.
          if (lua_gettop(state) != top) values.clear();
          return 0;
        },
        1);
    // The protected call has to take its one argument with it, since the next Eval relies on its
    // value landing at index 1.
    EXPECT_EQ(lua_gettop(mLua), 0);
    if (!error.empty()) return error;
    String text;
    for (int i = 0; i < values.size(); ++i) {
      // The separator depends on the index and not on the text so far, so an empty element still
      // shows as a gap between commas.
      if (i > 0) text += ",";
      if constexpr (std::is_same_v<T, Variant>) {
        text += values[i].Get_String();
      } else if constexpr (std::is_same_v<T, String>) {
        text += values[i];
      } else if constexpr (std::is_same_v<T, void*>) {
        // An address differs from run to run, so the text tells only whether there is one.
        text += values[i] ? "address" : "null";
      } else if constexpr (std::is_arithmetic_v<T>) {
        // std::to_string writes six decimals for a float, hence "0.500000", and promotes bool and
        // uint8_t to int, so they print as numbers.
        text += std::to_string(values[i]);
      } else {
        text += "element";
      }
    }
    return text;
  }
};

// Covers conversion, narrowing and refusal in one table. Integers wrap to the element's width: as
// uint8_t 256 becomes 0 and -1 becomes 255, and as short 70000 becomes 70000 - 65536 = 4464. A nil
// inside a table is passed over, so {1, nil, 3} gives two elements.
TEST_F(RootArrays, ConvertEachElementOrRaiseTheGroupsMessage) {
  // A variant that holds an array is accepted in place of a table and gives its elements, 7 and 8.
  // The variant below holds a plain 7 and is refused as a non-array.
  TAV::LuaPushNewCPtr(mLua, new Variant(TAV::Array<int>{7, 8}), Node("Root.Variant"));
  SetGlobal("heldInts");
  TAV::LuaPushNewCPtr(mLua, new Variant(7), Node("Root.Variant"));
  SetGlobal("heldInt");
  // An element that satisfies the strict variant rule, where the bare number 1 does not.
  TAV::LuaPushNewCPtr(mLua, new Variant(1), Node("Root.Variant"));
  SetGlobal("one");
  // Lua gets the address of this local, so it must outlive the pulls made below.
  Root::Vector2 vector(3, 4);
  TAV::LuaPushCPtr(mLua, &vector, Node("Root.Vector2"));
  SetGlobal("vector");
  // The pulls run while this array is being initialized, so the globals they name have to be set
  // before it. The loop afterwards only compares texts.
  const struct {
    String actual;
    const char* expected;
  } cases[] = {
      {PullText<int>("{10, 20, 30}"), "10,20,30"},
      {PullText<int>("{}"), ""},
      {PullText<int>("{1, nil, 3}"), "1,3"},
      {PullText<uint8_t>("{256, -1}"), "0,255"},
      {PullText<short>("{70000}"), "4464"},
      {PullText<bool>("{1, 0, 2}"), "1,0,1"},
      // Lua booleans read as 1 and 0.
      {PullText<bool>("{true, false}"), "1,0"},
      {PullText<int>("{true, false}"), "1,0"},
      {PullText<float>("{0.5, '2'}"), "0.500000,2.000000"},
      {PullText<String>("{'a', 5}"), "a,5"},
      {PullText<String>("nil"), "Array expected but non-array was provided."},
      {PullText<String>("5"), "Array expected but non-array was provided."},
      {PullText<String>("'text'"), "Array expected but non-array was provided."},
      {PullText<Root::Callback>("nil"), "Array of type 'Root.Callback' expected but non-array was provided."},
      {PullText<Root::Callback>("5"), "Array of type 'Root.Callback' expected but non-array was provided."},
      {PullText<int>("heldInts"), "7,8"},
      {PullText<int>("heldInt"), "Array expected but non-array was provided."},
      {PullText<int>("Root.Vector2"), "Array expected; found: Class__CPtr__Root__Vector2"},
      {PullText<int>("{vector}"), "Integer value expected; found: Class__CPtr__Root__Vector2"},
      {PullText<Root::Vector2>("{vector, vector}"), "element,element"},
      {PullText<Root::Vector2>("{5}"), "Value of type 'Root.Vector2' expected; found: void"},
      // Variants: by the strict rule every element must be a variant; by
      // the lenient one any value becomes one.
      {PullText<Variant, TAV::LuaStrictVariants>("{1, 2}"), "Value of type 'Root.Variant' expected; found: void"},
      {PullText<Variant, TAV::LuaStrictVariants>("{one, one}"), "1,1"},
      {PullText<Variant, TAV::LuaStrictVariants>("5"),
       "Array of type 'Root.Variant' expected but non-array was provided."},
      {PullText<Variant>("{1, 'b'}"), "1,b"},
      // Raw pointers: a value that is no structure userdata is a null one.
      {PullText<void*>("{5, vector, {}}"), "null,address,null"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

// Shows the strict variant rule at work behind a script function: a bare number in the argument
// table raises, and a variant holding the same number passes.
TEST_F(RootArrays, CallByNameTakesItsArgumentsAsVariantsOnly) {
  TAV::LuaPushNewCPtr(mLua, new Variant(1), Node("Root.Variant"));
  SetGlobal("one");
  // Has to stop here if no error was raised, because the next check builds a String from the
  // message on the stack and would get a null pointer.
  ASSERT_NE(luaL_dostring(mLua, "Root.Structure.CallByName('Root.Quit', {1}, null)"), LUA_OK);
  // Looks for the message as a part of the text, so a position in front of it does not matter.
  EXPECT_NE(String(lua_tostring(mLua, -1)).find("Value of type 'Root.Variant' expected; found: void"), String::npos)
      << lua_tostring(mLua, -1);
  // Removes the message, so that index -1 after the next chunk can only be something that chunk
  // left.
  lua_settop(mLua, 0);
  // The same call but for its element, which shows that the error above came from the number and
  // not from the function name or the null.
  EXPECT_EQ(luaL_dostring(mLua, "Root.Structure.CallByName('Root.Quit', {one}, null)"), LUA_OK)
      << lua_tostring(mLua, -1);
  lua_settop(mLua, 0);
}

// A table with string keys has no sequence part, so reading indices 1, 2 and on would find
// nothing; both values have to come out all the same.
TEST_F(RootArrays, TakeEveryValueOfATableWithStringKeys) {
  String text = PullText<int>("{a = 1, b = 2}");
  // Lua leaves the order of string keys open, so the text is "1,2" or "2,1". Sorting its
  // characters turns both into ",12", as the comma sorts before the digits.
  std::sort(text.begin(), text.end());
  EXPECT_EQ(text, ",12");
}

// Each push leaves its table on top, where the pull at -1 reads it. The four tables pile up and
// are dropped when the protected function returns no results.
TEST_F(RootArrays, PushedArraysComeBackEqual) {
  // 70000 does not fit in 16 bits and -1 has a sign to lose, so a narrowing on either way would
  // show.
  const TAV::Array<int> ints{3, -1, 70000};
  // The empty string in the middle has to come back as an element of its own, unlike a nil, which
  // is passed over.
  const TAV::StringArray texts{"a", "", "c"};
  const TAV::Array<Root::Vector2> vectors{{1, 2}, {3, 4}};
  const TAV::Array<bool> flags{true, false, true};
  TAV::Array<int> intsBack;
  TAV::StringArray textsBack;
  TAV::Array<Root::Vector2> vectorsBack;
  TAV::Array<bool> flagsBack;
  EXPECT_EQ(Protected([&](lua_State* state) {
              TAV::LuaPushArray(state, ints);
              TAV::LuaPullArray(state, -1, intsBack);
              TAV::LuaPushArray(state, texts);
              TAV::LuaPullArray(state, -1, textsBack);
              TAV::LuaPushArray(state, vectors);
              TAV::LuaPullArray(state, -1, vectorsBack);
              TAV::LuaPushArray(state, flags);
              TAV::LuaPullArray(state, -1, flagsBack);
              return 0;
            }),
            "");
  EXPECT_EQ(intsBack, ints);
  EXPECT_EQ(textsBack, texts);
  EXPECT_EQ(vectorsBack, vectors);
  EXPECT_EQ(flagsBack, flags);
}

// The pull goes by the object and not just by the type it was pushed with. The entry is accepted
// although its userdata is typed as the object base, while a timer pushed under that same base
// type is refused.
TEST_F(RootArrays, ACacheEntryIsTakenOnlyFromACacheEntry) {
  const StrongPtr<Root::APINode> abstract = Node("Root.Abstract");
  StrongPtr<Root::ResourceCacheFile> entry = Root::ResourceCacheFile::Func__New();
  entry->m_Hash = "h";
  // The cast comes before the push because the address travels untyped: it has to be the address
  // of the base whose node goes with it.
  TAV::LuaPushCPtr(mLua, static_cast<TAV::Abstract*>(entry.Ptr()), abstract, entry);
  SetGlobal("entry");
  // Another object class, pushed as the object base's and as its own.
  StrongPtr<Root::Timer> timer = Root::Timer::Func__New();
  TAV::LuaPushCPtr(mLua, static_cast<TAV::Abstract*>(timer.Ptr()), abstract, timer);
  SetGlobal("timerAsBase");
  // The same timer under its own type. It is refused as before, and only the type named in the
  // message differs.
  TAV::LuaPushCPtr(mLua, static_cast<TAV::Abstract*>(timer.Ptr()), Node("Root.Timer"), timer);
  SetGlobal("timer");
  Root::Vector2 vector;
  TAV::LuaPushCPtr(mLua, &vector, Node("Root.Vector2"));
  SetGlobal("vector");
  EXPECT_EQ(PullText<Root::ResourceCacheFile>("{entry}"), "element");
  EXPECT_EQ(PullText<Root::ResourceCacheFile>("{timerAsBase}"),
            "Value of type 'Abstract' expected; found: Class__CPtr__Abstract");
  EXPECT_EQ(PullText<Root::ResourceCacheFile>("{timer}"),
            "Value of type 'Abstract' expected; found: Class__CPtr__Root__Timer");
  EXPECT_EQ(PullText<Root::ResourceCacheFile>("{vector}"),
            "Value of type 'Abstract' expected; found: Class__CPtr__Root__Vector2");
  // PullText shows an entry only as "element", so the table is evaluated again to look inside the
  // pulled value.
  Eval("{entry}");
  TAV::Array<Root::ResourceCacheFile> entries;
  EXPECT_EQ(Protected(
                [&](lua_State* state) {
                  TAV::LuaPullArray(state, 1, entries);
                  return 0;
                },
                1),
            "");
  ASSERT_EQ(entries.size(), 1);
  // The hash set at the top proves that the element was filled from the entry and is not a default
  // one.
  EXPECT_EQ(entries[0].m_Hash, "h");
}

// Pushes: what Lua gets.
using RootPushes = RootLua;

// An empty pointer does not become nil. With no object to ask, the name comes from the pointer's
// static type, and a weak pointer is pushed under the strong pointer's name.
TEST_F(RootPushes, EmptyPointersAreUserdataOfTheirStaticType) {
  TAV::wrapper::PushValue(mLua, StrongPtr<Root::Image>());
  EXPECT_EQ(lua_type(mLua, -1), LUA_TUSERDATA);
  EXPECT_EQ(TopTypeName(), "Class__StrongPtr__Root__Image");
  // The new instance is held only by a temporary, which dies at the end of this statement and
  // leaves the weak pointer expired.
  WeakPtr<Root::Instance> expired(Root::Instance::Func__New());
  ASSERT_TRUE(expired.expired());
  TAV::wrapper::PushValue(mLua, expired);
  EXPECT_EQ(lua_type(mLua, -1), LUA_TUSERDATA);
  EXPECT_EQ(TopTypeName(), "Class__StrongPtr__Root__Instance");
  lua_settop(mLua, 0);
}

// Pushing null gives a typed userdata without complaint; the error is raised later, by the pull
// that needs the structure.
TEST_F(RootPushes, ANullStructureComesBackAsTheNullMessage) {
  TAV::LuaPushCPtr(mLua, nullptr, Node("Root.Rect"));
  EXPECT_EQ(TopTypeName(), "Class__CPtr__Root__Rect");
  EXPECT_EQ(Protected(
                [&](lua_State* state) {
                  TAV::wrapper::Pull<Root::Rect>(state, 1);
                  return 0;
                },
                1),
            "Structure of type 'Root.Rect' is null.");
}

TEST_F(RootPushes, AStrictStructurePullRaisesAndALenientOneGivesNull) {
  // Starts as its own address, so the null expected at the end can only have been written by the
  // pull.
  void* lenient = &lenient;
  lua_pushinteger(mLua, 5);
  lua_pushinteger(mLua, 5);
  EXPECT_EQ(Protected(
                [&](lua_State* state) {
                  // The lenient pull has to come first, because the strict one raises and leaves
                  // the function. Its result survives the error through the captured reference.
                  lenient = TAV::LuaPullCPtr(state, 1, Root::Rect::sType.lock(), false);
                  TAV::LuaPullCPtr(state, 2, Root::Rect::sType.lock(), true);
                  return 0;
                },
                2),
            "Value of type 'Root.Rect' expected; found: void");
  EXPECT_EQ(lenient, nullptr);
}

TEST_F(RootPushes, AnOverrideTypeIsUsedWhileItsNodeLives) {
  StrongPtr<Root::Instance> instance = Root::Instance::Func__New();
  // The registry keeps this node alive, so the instance is pushed under the timer's name although
  // its class is Instance.
  instance->GetMeta().SetOverrideType(Node("Root.Timer"));
  TAV::wrapper::PushValue(mLua, instance);
  EXPECT_EQ(TopTypeName(), "Class__StrongPtr__Root__Timer");
  // A node of no name is not looked up again once it is gone.
  StrongPtr<Root::APINode> passing = Root::APINode::Func__New();
  instance->GetMeta().SetOverrideType(passing);
  // Drops the last strong reference to the node. The override does not keep it alive, so the next
  // push falls back to the object's own class.
  passing = nullptr;
  TAV::wrapper::PushValue(mLua, instance);
  EXPECT_EQ(TopTypeName(), "Class__StrongPtr__Root__Instance");
  lua_settop(mLua, 0);
}

TEST_F(RootPushes, ArraysKeepTheirMetatableAndScalarForms) {
  TAV::LuaPushArray(mLua, TAV::Array<int>{});
  // Without a metatable nothing would be pushed, and the field read below would look at the array
  // itself, so the test stops here.
  ASSERT_TRUE(lua_getmetatable(mLua, -1));
  lua_getfield(mLua, -1, "__index");
  EXPECT_EQ(lua_type(mLua, -1), LUA_TFUNCTION);
  lua_settop(mLua, 0);
  TAV::LuaPushArray(mLua, TAV::Array<bool>{true, false, true});
  SetGlobal("flags");
  TAV::LuaPushArray(mLua, TAV::Array<short>{-1});
  SetGlobal("shorts");
  // Lua cannot concatenate booleans, so flags pushed as such would make this expression raise.
  // They arrive as the integers 1 and 0, and the short keeps its sign.
  Eval("flags[1] .. ',' .. flags[2] .. ',' .. flags[3] .. ',' .. math.type(flags[1]) .. ',' .. shorts[1]");
  EXPECT_EQ(String(lua_tostring(mLua, -1)), "1,0,1,integer,-1");
  lua_settop(mLua, 0);
}

// Contrasts two element forms: file entries point into the C++ list, while the variants of a
// temporary array are values of their own.
TEST_F(RootPushes, FileEntriesAreBorrowedAndVariantArraysOwned) {
  StrongPtr<Root::RFFilenames> format = Root::RFFilenames::Func__New();
  format->m_Files.push_back(Root::ResourceFilename());
  format->m_Files[0].m_Path = "a.txt";
  // The list must not change between this push and the address check, since the elements in Lua
  // point into it.
  TAV::wrapper::PushHeld<Root::RFFilenames>(mLua, format->m_Files,
                                            TAV::wrapper::HeldOwner<Root::RFFilenames>{format.Ptr()});
  // Lua index 1 is C++ index 0. The raw read goes past the metatable's __index function.
  lua_rawgeti(mLua, -1, 1);
  EXPECT_EQ(TopTypeName(), "Class__CPtr__Root__ResourceFilename");
  EXPECT_EQ(static_cast<TAV::LuaStructureBlock*>(lua_touserdata(mLua, -1))->Address(), &format->m_Files[0]);
  lua_settop(mLua, 0);
  // The array is gone after this statement, so the elements read below cannot be borrowed from it.
  TAV::wrapper::PushValue(mLua, TAV::Array<Variant>{Variant(1), Variant("b")});
  ASSERT_EQ(lua_rawlen(mLua, -1), 2u);
  lua_rawgeti(mLua, -1, 2);
  EXPECT_EQ(TopTypeName(), "Class__NewCPtr__Root__Variant");
  EXPECT_EQ(TAV::LuaPullVariantPointer(mLua, -1, false)->Get_String(), "b");
  lua_settop(mLua, 0);
}

TEST_F(RootPushes, ADerivedClassIsTakenAsItsBase) {
  Root::StreamMemory stream("data");
  TAV::LuaPushCPtr(mLua, &stream, Node("Root.StreamMemory"));
  void* address = nullptr;
  EXPECT_EQ(Protected(
                [&](lua_State* state) {
                  // The strict flag makes an unrelated type raise, so an empty error means the
                  // derived class was accepted as a stream.
                  address = TAV::LuaPullCPtr(state, 1, Node("Root.Stream"), true);
                  return 0;
                },
                1),
            "");
  EXPECT_EQ(address, &stream);
}

}  // namespace
}  // namespace tavtest
