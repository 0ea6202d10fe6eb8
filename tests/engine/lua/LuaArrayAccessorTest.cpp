// The array accessors: every element category under every accessor code,
// the table accessor behind the array-function dispatcher, borrowed
// structure values, and element moves.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "base/Array.h"
#include "base/Log.h"
#include "kit/LogCapture.h"
#include "kit/LuaBindFixture.h"

namespace tavtest {
namespace {

using Root::Variant;
using TAV::Array;
using TAV::LuaAccessor;
using TAV::StrongPtr;
using TAV::Level::Error;
using ObjectPtr = StrongPtr<TAV::Abstract>;

// Makes a variant with a type and flags but no value. With E_array it is an empty array to fill;
// without, it tells LuaPullIntoVariant which kind of element to read.
Variant Declared(const NodePtr& type, Flag flags = Flag{}) {
  Variant v;
  v.Set_Flags(flags);
  v.Set_Type(type);
  return v;
}

// Pointers compare by the object they reach, everything else by value.
bool Same(const Variant& a, const Variant& b) {
  // One pointer is enough to choose this path, so a pointer and a non-pointer are compared as
  // pointers too.
  if (a.Get_IsPointer() || b.Get_IsPointer()) return a.Get_Pointer() == b.Get_Pointer();
  return a == b;
}

// Fixture that drives LuaVariantArrayAccessor directly from C++, without a script. Access builds
// the stack a method call would have and converts the result back, so that tests can compare
// variants instead of Lua values.
class Accessors : public LuaBind {
 protected:
  // The kept actors are released first, while everything LuaBind set up still exists.
  void TearDown() override {
    mActors.clear();
    LuaBind::TearDown();
  }
  // Calls the variant accessor with the arguments pushed as Lua values; the
  // one result it pushed, read back as an element of the target's kind.
  Variant Access(Variant& target, LuaAccessor code, const std::vector<Variant>& arguments) {
    // The accessor counts its arguments from the bottom of the stack, so leftovers from an earlier
    // call would be taken for arguments.
    lua_settop(mLua, 0);
    lua_pushnil(mLua);  // the array itself
    for (const Variant& argument : arguments) TAV::LuaPushVariant(mLua, argument);
    int results = 0;
    // The call goes through Protected so that a Lua error comes back as text; the empty text means
    // success. The count passed is one more than the arguments because of the nil that stands for
    // the array.
    EXPECT_EQ(Protected(
                  [&](lua_State* state) {
                    // Kept outside the lambda, since the end of Access must tell an accessor that
                    // pushed nothing from one that pushed nil.
                    results = TAV::LuaVariantArrayAccessor(state, static_cast<int>(code), target);
                    return results;
                  },
                  static_cast<int>(arguments.size()) + 1, 1),
              "");
    // The element has the array's type and flags except E_array, so a value pulled into it is read
    // as one element and not as a whole array.
    Variant element = Declared(target.Get_Type().lock(), target.Get_Flags() & ~Flag::E_array);
    // The size is an integer whatever the elements are, so it must not be pulled as an element:
    // the size of a string array would otherwise be read as a string.
    if (code == LuaAccessor::E_arrayer_size) element = Variant(static_cast<int>(lua_tointeger(mLua, -1)));
    if (results == 1 && code != LuaAccessor::E_arrayer_size) {
      EXPECT_EQ(Protected(
                    [&](lua_State* state) {
                      TAV::LuaPullIntoVariant(state, element);
                      return 0;
                    },
                    1),
                "");
    }
    lua_settop(mLua, 0);
    // Operations without a result give an empty variant, which is also what the mirror functions
    // of Operation return for them.
    return results == 1 ? element : Variant();
  }
  // Holds a strong reference until TearDown, so that objects in an array of weak pointers do not
  // rely on that array to stay alive.
  ObjectPtr Keep(ObjectPtr object) {
    mActors.push_back(object);
    return object;
  }
  Array<ObjectPtr> mActors;
};

// One element category: the declared kind of the array, three elements and
// a fourth value.
struct Category {
  const char* name;
  // A function, because the type nodes belong to the running fixture and are looked up when the
  // category is used.
  std::function<NodePtr(Accessors&)> type;
  Flag flags;
  // Values 0 to 2 fill the array; value 3 is the one that add, insert and set write.
  std::function<std::vector<Variant>(Accessors&)> values;
};

// Runs one accessor through Lua on the array and the same operation on a
// native copy; the two must agree.
struct Operation {
  LuaAccessor code;
  std::function<std::vector<Variant>(const std::vector<Variant>&)> arguments;
  std::function<Variant(Variant&, const std::vector<Variant>&)> mirror;  // the result, if any
};

// Runs each of the 11 operations on each of the 12 categories. The expected outcome is not written
// down: the variant's own Func__ methods, called on a copy, supply it. A fault shared by both
// paths would therefore pass here; the tests below use literal values.
TEST_F(Accessors, EveryCategoryUnderEveryCode) {
  // Each argument keeps its own C++ type, so a uint8_t, a short or a float reaches the matching
  // Variant constructor instead of being widened to a common type.
  auto numbers = [](auto a, auto b, auto c, auto x) {
    return [=](Accessors&) { return std::vector<Variant>{Variant(a), Variant(b), Variant(c), Variant(x)}; };
  };
  auto actors = [&](Accessors&) {
    return std::vector<Variant>{Variant(Keep(NewActor())), Variant(Keep(NewPlayer())), Variant(Keep(NewActor())),
                                Variant(Keep(NewActor()))};
  };
  const Category categories[] = {
      {"Weak", [&](Accessors&) { return mActor; }, Flag::E_weak, actors},
      {"Strong", [&](Accessors&) { return mActor; }, Flag::E_pointer, actors},
      {"Bool", [&](Accessors&) { return mAPI->mTypeBool; }, Flag{}, numbers(true, false, false, true)},
      {"Byte", [&](Accessors&) { return mAPI->mTypeByte; }, Flag{},
       numbers(uint8_t(1), uint8_t(2), uint8_t(255), uint8_t(9))},
      {"Short", [&](Accessors&) { return mAPI->mTypeShort; }, Flag{}, numbers(short(1), short(-2), short(3), short(9))},
      {"Int", [&](Accessors&) { return mAPI->mTypeInt; }, Flag{}, numbers(1, 2, 3, 9)},
      {"Enum", [&](Accessors&) { return mMood; }, Flag{}, numbers(0, 1, 2, 4)},
      {"Long", [&](Accessors&) { return mAPI->mTypeLong; }, Flag{},
       numbers(int64_t(1), int64_t(1) << 40, int64_t(3), int64_t(9))},
      {"Float", [&](Accessors&) { return mAPI->mTypeFloat; }, Flag{}, numbers(0.5f, 0.1f, 2.f, 9.f)},
      {"Double", [&](Accessors&) { return mAPI->mTypeDouble; }, Flag{}, numbers(0.5, 0.1, 2.0, 9.0)},
      {"String", [&](Accessors&) { return mAPI->mTypeString; }, Flag{},
       numbers(String("a"), String("b"), String(""), String("x"))},
      {"Structure", [&](Accessors&) { return mPoint; }, Flag::E_cpointer,
       [&](Accessors&) {
         std::vector<Variant> values;
         // The y coordinate is the negated x, so the two members of a point differ and a mix-up
         // between them would show.
         for (float x : {1.f, 2.f, 3.f, 9.f}) values.push_back(Variant(new Point(x, -x), mPoint));
         return values;
       }},
  };
  using V = std::vector<Variant>;
  // The mirrors use the comma operator to make a call for its effect and then yield an empty
  // variant. The codes that give a result, the two getters and size, return the call's value
  // instead.
  const Operation operations[] = {
      {LuaAccessor::E_arrayer_add, [](const V& v) { return V{v[3]}; },
       [](Variant& m, const V& v) { return m.Func__Add_Array(v[3]), Variant(); }},
      {LuaAccessor::E_arrayer_insertat,
       [](const V& v) {
         return V{Variant(1), v[3]};
       },
       [](Variant& m, const V& v) { return m.Func__InsertAt_Array(1, v[3]), Variant(); }},
      {LuaAccessor::E_arrayer_insert,
       [](const V& v) {
         // Insert takes the element to insert before and then the new value, while InsertAt takes
         // an index. Among the bools v[1] occurs twice, and the mirror settles which occurrence
         // counts.
         return V{v[1], v[3]};
       },
       [](Variant& m, const V& v) { return m.Func__Insert_Array(v[1], v[3]), Variant(); }},
      {LuaAccessor::E_arrayer_removeat, [](const V&) { return V{Variant(0)}; },
       [](Variant& m, const V&) { return m.Func__RemoveAt_Array(0), Variant(); }},
      {LuaAccessor::E_arrayer_remove, [](const V& v) { return V{v[1]}; },
       [](Variant& m, const V& v) { return m.Func__Remove_Array(v[1]), Variant(); }},
      {LuaAccessor::E_arrayer_getat, [](const V&) { return V{Variant(1)}; },
       [](Variant& m, const V&) { return m.Func__GetAt_Array(1); }},
      {LuaAccessor::E_arrayer_getbackat, [](const V&) { return V{Variant(0)}; },
       [](Variant& m, const V&) { return m.Func__GetBackAt_Array(0); }},
      {LuaAccessor::E_arrayer_setat,
       [](const V& v) {
         return V{Variant(0), v[3]};
       },
       [](Variant& m, const V& v) { return m.Func__SetAt_Array(0, v[3]), Variant(); }},
      {LuaAccessor::E_arrayer_setbackat,
       [](const V& v) {
         // Indices of the back variants count from the last element, so 0 replaces the third value
         // here, where SetAt with 0 replaces the first.
         return V{Variant(0), v[3]};
       },
       [](Variant& m, const V& v) { return m.Func__SetBackAt_Array(0, v[3]), Variant(); }},
      {LuaAccessor::E_arrayer_clear, [](const V&) { return V{}; },
       [](Variant& m, const V&) { return m.Func__Clear_Array(), Variant(); }},
      {LuaAccessor::E_arrayer_size, [](const V&) { return V{}; },
       [](Variant& m, const V&) { return Variant(m.Func__Size_Array()); }},
  };
  for (const Category& category : categories) {
    std::vector<Variant> values = category.values(*this);
    for (const Operation& operation : operations) {
      SCOPED_TRACE(String(category.name) + " " + std::to_string(static_cast<int>(operation.code)));
      // The array is rebuilt for each operation, since most of them change it; the values are made
      // once per category and reused.
      Variant target = Declared(category.type(*this), category.flags | Flag::E_array);
      for (int i = 0; i < 3; ++i) target.Func__Add_Array(values[i]);
      ASSERT_EQ(target.Func__Size_Array(), 3);
      // The copy must be taken before Access changes the target, so that both start from the same
      // three elements.
      Variant mirror = target;
      Variant result = Access(target, operation.code, operation.arguments(values));
      Variant expected = operation.mirror(mirror, values);
      if (operation.code == LuaAccessor::E_arrayer_size) {
        EXPECT_EQ(result.Get_Int(), expected.Get_Int());
      } else {
        EXPECT_TRUE(Same(result, expected));
      }
      // A difference in size ends the test here, because the loop below reads the target at the
      // indices of the mirror.
      ASSERT_EQ(target.Func__Size_Array(), mirror.Func__Size_Array());
      for (int i = 0; i < mirror.Func__Size_Array(); ++i)
        EXPECT_TRUE(Same(target.Func__GetAt_Array(i), mirror.Func__GetAt_Array(i))) << i;
    }
  }
}

TEST_F(Accessors, ReadArgumentsByTheElementKind) {
  Variant ints(Array<int>{1, 2, 3});
  EXPECT_EQ(Access(ints, LuaAccessor::E_arrayer_getat, {Variant(0)}), Variant(1));
  EXPECT_EQ(Access(ints, LuaAccessor::E_arrayer_getbackat, {Variant(0)}), Variant(3));
  // The 9 goes in front of the element equal to 2: 1, 2, 3 becomes 1, 9, 2, 3.
  Access(ints, LuaAccessor::E_arrayer_insert, {Variant(2), Variant(9)});
  EXPECT_EQ(ints, Variant(Array<int>{1, 9, 2, 3}));
  Access(ints, LuaAccessor::E_arrayer_remove, {Variant(9)});
  // Index 3 equals the size at this point, after the 9 is gone. InsertAt accepts it and appends,
  // whereas SetAt refuses an index equal to the size.
  Access(ints, LuaAccessor::E_arrayer_insertat, {Variant(3), Variant(4)});
  EXPECT_EQ(ints, Variant(Array<int>{1, 2, 3, 4}));

  Variant bools(Array<bool>{});
  // A number given to a bool array is read as a truth value: 5 is stored as true.
  Access(bools, LuaAccessor::E_arrayer_add, {Variant(5)});
  Access(bools, LuaAccessor::E_arrayer_add, {Variant(true)});
  EXPECT_EQ(bools, Variant(Array<bool>{true, true}));
  lua_pushnil(mLua);
  lua_pushinteger(mLua, 0);
  // Called without Access, which would convert the result to a bool and hide its Lua type. A bool
  // element reaches Lua as the integer 1, not as a Lua boolean.
  TAV::LuaVariantArrayAccessor(mLua, static_cast<int>(LuaAccessor::E_arrayer_getat), bools);
  EXPECT_EQ(lua_tointeger(mLua, -1), 1);
  EXPECT_TRUE(lua_isinteger(mLua, -1));

  Variant bytes(Array<uint8_t>{});
  // The value is cut to eight bits: 300 - 256 = 44.
  Access(bytes, LuaAccessor::E_arrayer_add, {Variant(300)});
  EXPECT_EQ(bytes, Variant(Array<uint8_t>{44}));

  Variant moods = Declared(mMood, Flag::E_array);
  Access(moods, LuaAccessor::E_arrayer_add, {Variant(4)});
  // The elements of an enum array are stored as ints, so they are read from the int array.
  EXPECT_EQ(moods.Get_ValueArrayInt(), (Array<int>{4}));
}

TEST_F(Accessors, WrongCountsBadIndicesAndUnknownCodesAreLogged) {
  Variant ints(Array<int>{1, 2, 3});
  LogCapture log;
  Access(ints, LuaAccessor::E_arrayer_add, {Variant(1), Variant(2)});
  EXPECT_TRUE(log.Has(Error, "Function 'array add' expected 1 argument(s), but 2 was provided."));
  Access(ints, LuaAccessor::E_arrayer_clear, {Variant(1)});
  EXPECT_TRUE(log.Has(Error, "Function 'array clear' expected 0 argument(s), but 1 was provided."));
  Access(ints, LuaAccessor::E_arrayer_setat, {Variant(3), Variant(7)});
  EXPECT_TRUE(log.Has(Error, "Invalid 'int' array index: 3, size: 3"));
  // None of the three refused calls changed the array: the add stored nothing, the clear with an
  // extra argument cleared nothing, and the set past the end wrote nothing.
  EXPECT_EQ(ints, Variant(Array<int>{1, 2, 3}));
  // The stack is empty after Access, so this makes one nil, the place of the array, with no
  // arguments after it.
  lua_settop(mLua, 1);
  EXPECT_EQ(TAV::LuaVariantArrayAccessor(mLua, 1, ints), 0);
  EXPECT_TRUE(log.Has(Error, "Unimplemented accessor: 1"));
}

TEST_F(Accessors, StructuresAreFoundByTheirValueAndCopiesAreFreed) {
  Variant points = Declared(mPoint, Flag::E_array | Flag::E_cpointer);
  for (float x : {1.f, 3.f}) points.Func__Add_Array(Variant(new Point(x, x), mPoint));
  // The argument is a separate Point at another address, so finding the element depends on
  // comparing its contents.
  Access(points, LuaAccessor::E_arrayer_remove, {Variant(new Point(3, 3), mPoint)});
  ASSERT_EQ(points.Func__Size_Array(), 1);
  Access(points, LuaAccessor::E_arrayer_insert, {Variant(new Point(1, 1), mPoint), Variant(new Point(5, 5), mPoint)});
  ASSERT_EQ(points.Func__Size_Array(), 2);
  // The new point stands in front of the one equal to (1, 1), which moves to index 1.
  EXPECT_EQ(static_cast<Point*>(points.Func__ElementAddress_Array(0))->X, 5);
  // Userdata made for the arguments free their points when collected, so a full collection must
  // come before the count of live points is checked.
  lua_gc(mLua, LUA_GCCOLLECT, 0);
  EXPECT_EQ(Point::sLive, 2);  // only the array's own elements
}

TEST_F(Accessors, GetterAndSetterReadAndWriteTheVariable) {
  StrongPtr<Actor> holder = NewActor();
  Variant ints(Array<int>{1, 2});
  lua_settop(mLua, 0);
  // With a holder the getter pushes a reference to the variable itself, as the pointer comparison
  // below shows, and not a copy of its elements.
  ASSERT_EQ(TAV::LuaVariantArrayAccessor(mLua, static_cast<int>(LuaAccessor::E_getter), ints, holder), 1);
  EXPECT_EQ(TAV::LuaGetTypeName(mLua, -1), "Class__CPtr__Root__Variant");
  EXPECT_EQ(TAV::LuaPullVariantPointer(mLua, -1, true), &ints);
  ASSERT_EQ(TAV::LuaVariantArrayAccessor(mLua, static_cast<int>(LuaAccessor::E_getter), ints), 1);
  EXPECT_TRUE(lua_istable(mLua, -1));  // without a holder to keep alive: the value

  Variant number = Declared(mAPI->mTypeShort);
  lua_pushinteger(mLua, 70000);
  TAV::LuaVariantArrayAccessor(mLua, static_cast<int>(LuaAccessor::E_setter), number);
  // The value is cut to 16 bits: 70000 - 65536 = 4464.
  EXPECT_EQ(number, Variant(short(4464)));

  Variant point(new Point(1, 2), mPoint);
  ASSERT_EQ(TAV::LuaVariantArrayAccessor(mLua, static_cast<int>(LuaAccessor::E_getter), point, holder), 1);
  static_cast<Point*>(TAV::LuaPullCPtr(mLua, -1, mPoint, true))->X = 8;  // writes through
  EXPECT_EQ(static_cast<Point*>(point.Get_VoidPointer())->X, 8);
  // The userdata pushed above refer to local variables of this test. Emptying the stack, dropping
  // the holder and collecting lets them go before those variables end.
  lua_settop(mLua, 0);
  holder = nullptr;
  lua_gc(mLua, LUA_GCCOLLECT, 0);
}

using Borrowed = Accessors;

TEST_F(Borrowed, AFieldKeepsItsOwnerAlive) {
  StrongPtr<Actor> actor = NewActor();
  TAV::WeakPtr<Actor> watch(actor);
  // Pushes the address of a member together with its owner. The userdata then holds the actor,
  // without which the address would dangle once the last C++ reference is gone.
  TAV::LuaPushCPtr(mLua, &actor->m_Spot, mPoint, actor);
  actor = nullptr;
  lua_gc(mLua, LUA_GCCOLLECT, 0);
  ASSERT_FALSE(watch.expired());
  static_cast<Point*>(TAV::LuaPullCPtr(mLua, -1, mPoint, true))->X = 7;
  EXPECT_EQ(watch.lock()->m_Spot.X, 7);
  // The userdata was the last thing that kept the actor alive, so removing it and collecting must
  // destroy the actor. This shows that the borrowed field leaves no lasting reference.
  lua_settop(mLua, 0);
  lua_gc(mLua, LUA_GCCOLLECT, 0);
  EXPECT_TRUE(watch.expired());
}

TEST_F(Borrowed, AnElementIsReachedThroughItsArrayAtEachAccess) {
  StrongPtr<Actor> actor = NewActor();
  actor->m_Path = {Point(1, 1), Point(2, 2)};
  // The userdata gets the array, the index and a function that finds the element, not the
  // element's address. Each pull looks the element up again, which is what makes it survive a
  // reallocation.
  TAV::LuaPushCPtrElement(mLua, mPoint, actor, &TAV::LuaArrayElement<Point>, &actor->m_Path, 1);
  for (int i = 0; i < 100; ++i) actor->m_Path.push_back(Point());  // moves the elements
  EXPECT_EQ(TAV::LuaPullCPtr(mLua, 1, mPoint, true), &actor->m_Path[1]);
  actor->m_Path.clear();
  LogCapture log;
  void* spare = TAV::LuaPullCPtr(mLua, 1, mPoint, true);
  EXPECT_TRUE(log.Contains("' array index: 1, size: 0"));
  static_cast<Point*>(spare)->X = 3;  // the array's spare element, not freed memory
  EXPECT_TRUE(actor->m_Path.empty());
  lua_settop(mLua, 0);
  actor = nullptr;
  lua_gc(mLua, LUA_GCCOLLECT, 0);
  Point::sLive -= 1;  // the spare element lives as long as the program
}

// Unlike the typed array above, a variant array has no spare element to hand out: after the index
// message the pull finds null and raises a Lua error, so it has to run under Protected.
TEST_F(Borrowed, AnElementOfAVariantArrayThatWasClearedIsNull) {
  Variant points = Declared(mPoint, Flag::E_array | Flag::E_cpointer);
  points.Func__Add_Array(Variant(new Point(1, 1), mPoint));
  lua_settop(mLua, 0);
  lua_pushnil(mLua);
  lua_pushinteger(mLua, 0);
  StrongPtr<Actor> holder = NewActor();
  ASSERT_EQ(TAV::LuaVariantArrayAccessor(mLua, static_cast<int>(LuaAccessor::E_arrayer_getat), points, holder), 1);
  // Access empties the stack, so the element waits in a global variable until the array has been
  // cleared.
  TAV::LuaSetField(mLua, "element", true, true);
  Access(points, LuaAccessor::E_arrayer_clear, {});
  Eval("element");
  LogCapture log;
  EXPECT_EQ(Protected(
                [&](lua_State* state) {
                  TAV::LuaPullCPtr(state, 1, mPoint, true);
                  return 0;
                },
                1),
            "Structure of type 'Game.Point' is null.");
  EXPECT_TRUE(log.Contains("' array index: 0, size: 0"));
  // The element refers to the local variable points, so the global is reset and collected before
  // that variable ends.
  Run("element = nil");
  holder = nullptr;
  lua_gc(mLua, LUA_GCCOLLECT, 0);
}

using Tables = LuaBind;

TEST_F(Tables, ServeGetAtAndInsertAtThroughTheDispatcher) {
  TAV::LuaPushVariant(mLua, Variant(Array<int64_t>{10, 20}));
  TAV::LuaSetField(mLua, "t", true, true);
  LogCapture log;
  // The methods count from 0 and the brackets from 1: InsertAt(1, 15) makes 10, 15, 20, then t[1]
  // is 10 and GetAt(2) is 20. The InsertAt call is not last in the list, so Lua adjusts it to
  // exactly one value, a nil at stack index 1, and the checked results start at index 2.
  Eval("t:InsertAt(1, 15), t[1] .. ',' .. t[2] .. ',' .. t[3], t:GetAt(2), t.Size, t[10]");
  EXPECT_STREQ(lua_tostring(mLua, 2), "10,15,20");
  EXPECT_EQ(lua_tointeger(mLua, 3), 20);
  EXPECT_EQ(lua_tointeger(mLua, 4), 3);
  // Reading past the end with brackets gives nil, as with a plain Lua table, and logs nothing.
  EXPECT_TRUE(lua_isnil(mLua, 5));
  EXPECT_EQ(log.Count(), 0u);
  // The three faulty uses share one chunk, so finding all three messages also shows that they are
  // logged without stopping the script.
  Run("t:Add(1) local f = t.Foo t:GetAt()");
  EXPECT_TRUE(log.Has(Error, "Unimplemented Lua table accessor: 512"));
  EXPECT_TRUE(log.Has(Error, "Unknown array function: Foo"));
  EXPECT_TRUE(log.Has(Error, "Function 'Lua table get at' expected 1 argument(s), but 0 was provided."));
  Eval("#t");
  // The size is still 3, so the unimplemented Add left the table unchanged.
  EXPECT_EQ(lua_tointeger(mLua, -1), 3);
}

// Moving one element keeps the others in order.
TEST(ElementMoves, ShiftTheElementsBetween) {
  Array<int> values = {10, 20, 30, 40};
  // The destination is the index the element has after the move: 10 ends at index 2, and 20 and 30
  // each shift down by one. The second move goes the other way and shifts elements up.
  TAV::MoveChild(values, 0, 2);
  EXPECT_EQ(values, (Array<int>{20, 30, 10, 40}));
  values = {10, 20, 30, 40};
  TAV::MoveChild(values, 3, 1);
  EXPECT_EQ(values, (Array<int>{10, 40, 20, 30}));

  Array<bool> bits;
  for (int i = 0; i < 40; ++i) bits.push_back(i % 3 == 0);
  Array<bool> expected = bits;
  // Bits 30 to 33 are 1, 0, 0, 1 and must become 0, 0, 1, 1, with the bits on both sides of the
  // boundary unchanged.
  TAV::MoveChild(bits, 30, 33);  // across a 32-bit word boundary
  bool moved = expected[30];
  expected.remove(30);
  // With the element already removed, inserting at 33 puts it at its final index, so no correction
  // for the gap is needed.
  expected.insertat(33, moved);
  EXPECT_EQ(bits, expected);

  // The destination must be below the size, so 4 is refused for four elements. The statement runs
  // in a child process and the pattern is a regular expression, hence the escaped parentheses.
  EXPECT_DEATH(TAV::MoveChild(values, 0, 4), "Failed assertion: indexDestination < children.size\\(\\)");
}

}  // namespace
}  // namespace tavtest
