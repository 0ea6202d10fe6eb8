/*
 * Checks the string-keyed maps for integer, float, string, strong pointer and weak pointer values.
 * The tests share no state: each fills its own maps through Func_Set and looks at them through
 * Func_Get, Func_Exists, the size or equality. The pointer cases use inner blocks to end object
 * lifetimes while the maps live on.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "base/Abstract.h"
#include "model/map/MapString.h"

namespace {

using TAV::Abstract;
using TAV::StrongPtr;
using TAV::WeakPtr;

TEST(MapString, AMissingKeyGivesTheValueOfItsType) {
  Root::MapStringInt ints;
  // The stored value equals the one a missing key gives, so Func_Get returns -1 for both keys and
  // only Func_Exists tells them apart.
  ints.Func_Set("known", -1);
  EXPECT_EQ(ints.Func_Get("unknown"), -1);
  EXPECT_EQ(ints.Func_Get("known"), -1);
  EXPECT_TRUE(ints.Func_Exists("known"));
  EXPECT_FALSE(ints.Func_Exists("unknown"));

  EXPECT_EQ(Root::MapStringFloat().Func_Get("x"), 0.0f);
  EXPECT_EQ(Root::MapStringString().Func_Get("x"), "");
  EXPECT_FALSE(Root::MapStringPointer().Func_Get("x"));
  EXPECT_TRUE(Root::MapStringWeak().Func_Get("x").expired());
}

TEST(MapString, SetReplacesAndKeysAreCaseSensitive) {
  Root::MapStringString texts;
  texts.Func_Set("Name", "a");
  texts.Func_Set("Name", "b");
  EXPECT_EQ(texts.Get_Size(), 1);
  EXPECT_EQ(texts.Func_Get("Name"), "b");
  texts.Func_Set("name", "c");
  EXPECT_EQ(texts.Get_Size(), 2);
  EXPECT_EQ(texts.Func_Get("Name"), "b");
  texts.Func_Clear();
  texts.Func_Clear();
  EXPECT_EQ(texts.Get_Size(), 0);
}

TEST(MapString, StrongValuesKeepTheirObjectsAndWeakOnesDoNot) {
  Root::MapStringPointer strong;
  Root::MapStringWeak weak;
  WeakPtr<Abstract> watched;
  {
    StrongPtr<Abstract> kept = Abstract::Func__New();
    StrongPtr<Abstract> dropped = Abstract::Func__New();
    // A weak watcher adds no owner, so once the block ends only the strong map can be keeping this
    // object alive.
    watched = kept;
    strong.Func_Set("kept", kept);
    weak.Func_Set("dropped", dropped);
    EXPECT_EQ(strong.Func_Get("kept"), kept);
    EXPECT_EQ(weak.Func_Get("dropped").lock(), dropped);
  }
  EXPECT_FALSE(watched.expired());
  EXPECT_TRUE(weak.Func_Get("dropped").expired());
  // The entry outlives its object: the key still exists and counts towards the size, though its
  // pointer has expired.
  EXPECT_TRUE(weak.Func_Exists("dropped"));
  EXPECT_EQ(weak.Get_Size(), 1);
}

TEST(MapString, EqualityComparesEveryEntry) {
  Root::MapStringFloat a, b;
  a.Func_Set("x", 1.0f);
  b.Func_Set("x", 1.0f);
  EXPECT_TRUE(a == b);
  b.Func_Set("y", 2.0f);
  EXPECT_TRUE(a != b);
  // Negative and positive zero have different bits but compare equal, so the maps match.
  a.Func_Set("y", -0.0f);
  b.Func_Set("y", 0.0f);
  EXPECT_TRUE(a == b);  // IEEE comparison
  // NaN is unequal even to itself, so one such entry makes maps with the same keys and values
  // differ.
  a.Func_Set("z", NAN);
  b.Func_Set("z", NAN);
  EXPECT_FALSE(a == b);

  // Pointers compare by the object they reach; two gone objects are equal.
  Root::MapStringWeak c, d;
  {
    StrongPtr<Abstract> one = Abstract::Func__New(), two = Abstract::Func__New();
    c.Func_Set("k", one);
    d.Func_Set("k", two);
    // Both objects are still alive here, so the entries reach different ones; after the block both
    // have expired and the maps become equal.
    EXPECT_FALSE(c == d);
  }
  EXPECT_TRUE(c == d);
  Root::MapStringPointer e, f;
  StrongPtr<Abstract> same = Abstract::Func__New();
  e.Func_Set("k", same);
  f.Func_Set("k", same);
  EXPECT_TRUE(e == f);
  f.Func_Set("k", Abstract::Func__New());
  EXPECT_FALSE(e == f);
}

TEST(MapString, ACopyHasItsOwnEntries) {
  Root::MapStringInt source;
  source.Func_Set("a", 1);
  Root::MapStringInt copy = source;
  copy.Func_Set("a", 2);
  EXPECT_EQ(source.Func_Get("a"), 1);
}

}  // namespace
