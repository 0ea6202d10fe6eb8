// The serialisation test classes: defaults, equality, assignment, cloning,
// round trips through the XML and binary serialisers, and the array
// template instances they use.
#include <gtest/gtest.h>

#include "base/Log.h"
#include "base/SerialMembers.h"
#include "base/serial/SerialBinary.h"
#include "base/serial/SerialXML.h"
#include "kit/LogCapture.h"
#include "plugins/root/selftest/SelfTests.h"
#include "selftest/TestClassesFixture.h"

namespace {

using Root::TestClassesChild;
using Root::TestClassesParent;
using Root::TestSerialObject;
using TAV::Array;
using TAV::StrongPtr;

class TestClasses : public tavtest::TestClassesAPI {
 protected:
  // The elements own 0, 1 and 2 objects in that order, the sizes ExpectShape compares with the
  // index, so a reader that swaps or drops elements is noticed. The object's own m_Prop stays
  // unset.
  static StrongPtr<TestSerialObject> WithArray() {
    StrongPtr<TestSerialObject> object = TestSerialObject::Func__New();
    for (int i = 0; i < 3; ++i) {
      StrongPtr<TestSerialObject> element = TestSerialObject::Func__New();
      // Each element tells itself apart by how many elements it owns.
      for (int j = 0; j < i; ++j) element->m_Array.push_back(TestSerialObject::Func__New());
      object->m_Array.push_back(element);
    }
    return object;
  }
  // A failed ASSERT leaves only this helper, not the calling test, so callers run it as their last
  // step.
  static void ExpectShape(const StrongPtr<TestSerialObject>& read) {
    ASSERT_TRUE(read);
    // The callers set m_Prop on the object before reading, so this holds only if reading a stored
    // null clears the old pointer.
    EXPECT_FALSE(read->m_Prop);
    ASSERT_EQ(read->m_Array.size(), 3);
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(read->m_Array[i]);
      EXPECT_EQ(read->m_Array[i]->GetType(false).lock(), TestSerialObject::sType.lock());
      EXPECT_EQ(read->m_Array[i]->m_Array.size(), i);
    }
  }
};

TEST_F(TestClasses, AFreshChildHasItsDefaultsAndClonesEqual) {
  StrongPtr<TestClassesChild> child = TestClassesChild::Func__New();
  EXPECT_EQ(child->m_PropA, "A");
  EXPECT_EQ(child->m_PropB, "B");
  EXPECT_EQ(child->GetType(false).lock(), TestClassesChild::sType.lock());
  StrongPtr<TestClassesChild> clone = child->Func__Clone();
  ASSERT_TRUE(clone);
  EXPECT_NE(clone.Ptr(), child.Ptr());
  EXPECT_TRUE(*clone == *child);
  // The clone must refer to itself: a self reference copied along from the source would still lead
  // to the child.
  EXPECT_EQ(clone->GetThis().Ptr(), clone.Ptr());
}

TEST_F(TestClasses, ChildrenThatDifferOnlyInPropAAreNotEqual) {
  StrongPtr<TestClassesChild> a = TestClassesChild::Func__New();
  StrongPtr<TestClassesChild> b = TestClassesChild::Func__New();
  EXPECT_TRUE(*a == *b);
  b->Set_PropA("other");
  EXPECT_FALSE(*a == *b);
  EXPECT_TRUE(*a != *b);
  // Equality after the overwrite means that b's value went into a; the line before the last check
  // rules out that b was reset to the default instead.
  a->Overwrite(b);
  EXPECT_EQ(a->m_PropA, "other");
  EXPECT_TRUE(*a == *b);
}

TEST_F(TestClasses, PropPointersCompareByIdentityAndAssignmentSharesThem) {
  StrongPtr<TestSerialObject> a = TestSerialObject::Func__New();
  StrongPtr<TestSerialObject> b = TestSerialObject::Func__New();
  a->Set_Prop(TestSerialObject::Func__New());
  b->Set_Prop(TestSerialObject::Func__New());
  // Both props are fresh and equal in value, so the inequality of their owners on the next line
  // can only come from comparing the pointers.
  EXPECT_TRUE(*a->m_Prop == *b->m_Prop);
  EXPECT_FALSE(*a == *b);
  *b = *a;
  EXPECT_EQ(b->m_Prop.Ptr(), a->m_Prop.Ptr());
  EXPECT_TRUE(*a == *b);
  *a = *a;
  EXPECT_TRUE(*a == *b);
}

TEST_F(TestClasses, AnArrayOfThreeRoundTripsThroughXML) {
  StrongPtr<TestSerialObject> object = WithArray();
  TAV::SerialXMLWrite writer;
  object->Serialize(&writer);
  String text = writer.GetText();
  StrongPtr<TestSerialObject> read = TestSerialObject::Func__New();
  // Gives the reader something to clear, since the written object has no prop; on a fresh object a
  // reader that skips the null would pass unnoticed.
  read->m_Prop = TestSerialObject::Func__New();
  TAV::SerialXMLRead reader;
  reader.Parse(text);
  read->Serialize(&reader);
  ExpectShape(read);
}

TEST_F(TestClasses, AnArrayOfThreeRoundTripsThroughBinary) {
  StrongPtr<TestSerialObject> object = WithArray();
  String data;
  TAV::SerialBinaryWrite writer(&data);
  object->Serialize(&writer);
  StrongPtr<TestSerialObject> read = TestSerialObject::Func__New();
  read->m_Prop = TestSerialObject::Func__New();
  // The writer still exists when the reader opens the same string, so Serialize must have put all
  // its bytes into data by the time it returns.
  TAV::SerialBinaryRead reader(&data);
  read->Serialize(&reader);
  ExpectShape(read);
}

TEST_F(TestClasses, AParentAndItsChildRoundTripWithTheirStrings) {
  StrongPtr<TestClassesChild> child = TestClassesChild::Func__New();
  // Neither value is a default ("A" and "B"), so the fresh object equals this one only if both
  // strings were really stored and read back.
  child->Set_PropA("x");
  child->Set_PropB("y");
  String data;
  TAV::SerialBinaryWrite writer(&data);
  child->Serialize(&writer);
  StrongPtr<TestClassesChild> read = TestClassesChild::Func__New();
  TAV::SerialBinaryRead reader(&data);
  read->Serialize(&reader);
  EXPECT_TRUE(*read == *child);
}

TEST_F(TestClasses, TooManyStoredElementsAreRefused) {
  // No Prop, the refused count for "Array", no property scripts.
  String data;
  TAV::SerialBinaryWrite writer(&data);
  int count = 0;
  writer.Serialize(nullptr, count, 0);
  // The integer division gives the largest count whose elements fit the limit, and one more is the
  // smallest that passes it: with a limit of 100 bytes and elements of 8, 100 / 8 = 12, and 13
  // elements take 104 bytes.
  count = static_cast<int>(TAV::kMaxSerialBytes / sizeof(TestSerialObject)) + 1;
  writer.Serialize(nullptr, count, 0);
  int scripts = 0;
  writer.Serialize(nullptr, scripts, 0);
  tavtest::LogCapture log;
  StrongPtr<TestSerialObject> read = TestSerialObject::Func__New();
  TAV::SerialBinaryRead reader(&data);
  read->Serialize(&reader);
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Invalid count value for Array: " + std::to_string(count)));
  // A single entry means that what follows the refused count is read without a second message.
  EXPECT_EQ(log.Count(), 1u);
  EXPECT_TRUE(read->m_Array.empty());
}

TEST_F(TestClasses, ArrayEqualsOverACount) {
  StrongPtr<TestSerialObject> x = TestSerialObject::Func__New(), y = TestSerialObject::Func__New(),
                              z = TestSerialObject::Func__New();
  Array<StrongPtr<TestSerialObject>> three{x, y, z};
  Array<StrongPtr<TestSerialObject>> two{x, y};
  // A count of 2 compares just the first two elements, so the third one of the longer array does
  // not matter. With -1 the whole arrays are compared and sizes 3 and 2 differ; a count of 3
  // reaches past the end of the shorter array and gives false.
  EXPECT_TRUE(TAV::ArrayEquals(three, two, 2));
  EXPECT_FALSE(TAV::ArrayEquals(three, two, -1));
  EXPECT_FALSE(TAV::ArrayEquals(three, two, 3));
  // NaN is unequal to itself, so comparing the array with itself must still go through its
  // elements; a shortcut on the same address would give true.
  Array<float> nan{0.0f / 0.0f};
  EXPECT_FALSE(TAV::ArrayEquals(nan, nan));
}

TEST_F(TestClasses, MovingElementsShiftsTheOnesBetween) {
  StrongPtr<TestSerialObject> a = TestSerialObject::Func__New(), b = TestSerialObject::Func__New(),
                              c = TestSerialObject::Func__New();
  Array<StrongPtr<TestSerialObject>> items{a, b, c};
  // The destination is the index the element has after the move: a goes from 0 to 2, and b and c
  // each step down by one. In the opposite direction below, a and b step up.
  TAV::MoveChild(items, 0, 2);
  EXPECT_EQ(items, (Array<StrongPtr<TestSerialObject>>{b, c, a}));
  items = {a, b, c};
  TAV::MoveChild(items, 2, 0);
  EXPECT_EQ(items, (Array<StrongPtr<TestSerialObject>>{c, a, b}));
}

TEST_F(TestClasses, ACloneCopiesTheArrayAsSharedReferences) {
  StrongPtr<TestSerialObject> object = WithArray();
  StrongPtr<TestSerialObject> clone = object->Func__Clone();
  EXPECT_TRUE(*clone == *object);
  EXPECT_EQ(clone->m_Array[1].Ptr(), object->m_Array[1].Ptr());
  // Unlike the object's clone, CloneArray makes new elements. The last one still owns two objects,
  // so each element's own array comes along.
  Array<StrongPtr<TestSerialObject>> deep = TAV::CloneArray(object->m_Array);
  ASSERT_EQ(deep.size(), 3);
  EXPECT_NE(deep[1].Ptr(), object->m_Array[1].Ptr());
  EXPECT_EQ(deep[2]->m_Array.size(), 2);
}

// A round trip another plug-in adds: a child whose PropA was changed; what is
// read equals it when the serialisers keep PropA.
Root::SerialRoundTrip ChildRoundTrip(const String& name, bool (*equal)(const TAV::Abstract&, const TAV::Abstract&)) {
  // Static, so the lambdas can use it without a capture. It gives each made child another PropA,
  // "changed 1", then "changed 2", none of them the default "A" that the second maker's child
  // starts with.
  static int made = 0;
  return {name,
          [] {
            StrongPtr<TestClassesChild> child = TestClassesChild::Func__New();
            child->Set_PropA("changed " + std::to_string(++made));
            return StrongPtr<TAV::Abstract>(child);
          },
          [] { return StrongPtr<TAV::Abstract>(TestClassesChild::Func__New()); }, equal};
}

bool SameChild(const TAV::Abstract& written, const TAV::Abstract& read) {
  // The pointer form of dynamic_cast gives null for another class, so a wrongly typed object
  // compares as different instead of throwing.
  auto* a = dynamic_cast<const TestClassesChild*>(&written);
  auto* b = dynamic_cast<const TestClassesChild*>(&read);
  return a && b && *a == *b;
}

TEST_F(TestClasses, TestSerialRunsItsOwnRoundTripsAndEachAddedOne) {
  static int compared = 0;
  // The static keeps its value when the test is repeated in one process, so it is set back here.
  compared = 0;
  Root::AddSerialRoundTrip(ChildRoundTrip("Root.TestClassesChild", [](const TAV::Abstract& a, const TAV::Abstract& b) {
    ++compared;
    return SameChild(a, b);
  }));
  Root::Func_TestSerial();
  // The list is global: an entry left in it would run again in the next test that calls
  // Func_TestSerial.
  Root::gSerialRoundTrips.clear();
  // One added entry is compared twice in a run; the death test below shows the comparison after
  // the XML pass.
  EXPECT_EQ(compared, 2);
}

// A path check added runs its checks on what its maker gave, once: an entry
// added again under its name replaces the earlier one.
TEST_F(TestClasses, TestSerialRunsAnAddedPathCheckOnItsObject) {
  static int checked = 0;
  checked = 0;
  // An entry with a path check has null for both the second maker and the comparison. The check
  // adds 1 only when the path yields "A", so the final 1 fails for a wrong value (0) as well as
  // for a second run (2).
  const Root::SerialRoundTrip check{
      "Root.TestClassesChild paths", [] { return StrongPtr<TAV::Abstract>(TestClassesChild::Func__New()); }, nullptr,
      nullptr, [](TAV::Abstract& made) { checked += Root::ReadSerialPath(made, {"PropA"}, {-1}).Get_String() == "A"; }};
  Root::AddSerialRoundTrip(check);
  Root::AddSerialRoundTrip(check);
  EXPECT_EQ(Root::gSerialRoundTrips.size(), 1u);
  Root::Func_TestSerial();
  Root::gSerialRoundTrips.clear();
  EXPECT_EQ(checked, 1);
}

using TestClassesDeathTest = TestClasses;

TEST_F(TestClassesDeathTest, AnAddedRoundTripThatComesBackDifferentStops) {
  // The statement runs in a child process, so the entry never reaches this process's list and
  // needs no clearing. Its comparison is always false, and the expected message shows that the XML
  // pass comes first.
  EXPECT_DEATH(
      {
        Root::AddSerialRoundTrip(
            ChildRoundTrip("Lossy", [](const TAV::Abstract&, const TAV::Abstract&) { return false; }));
        Root::Func_TestSerial();
      },
      "Failed assertion: Lossy round trip through XML");
}

TEST_F(TestClassesDeathTest, MovingOutOfRangeStops) {
  Array<StrongPtr<TestSerialObject>> items{TestSerialObject::Func__New()};
  // With one element, index 1 equals the size and is the first one out of range. The message is
  // matched as a regular expression, hence the escaped parentheses.
  EXPECT_DEATH(TAV::MoveChild(items, 0, 1), "Failed assertion: indexDestination < children.size\\(\\)");
}

}  // namespace
