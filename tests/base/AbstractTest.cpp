/*
 * Pins down how the object base behaves: how a new object gets its self pointer, how the type it
 * reports is chosen, and what comparison, copying, assignment and cloning do to its meta record.
 * That record is absent until GetMeta() is first called; it holds the user values and an optional
 * override type. Creature::sType is static and so shared between tests, which is why the test that
 * sets it clears it again. The closing tests cover the per-type callbacks and the equality and
 * hash of property paths.
 */
#include <gtest/gtest.h>

#include "base/Abstract.h"
#include "base/AbstractMeta.h"
#include "base/Log.h"
#include "base/PropertyPath.h"
#include "base/TypeCallbacks.h"
#include "kit/LogCapture.h"
#include "kit/SmallAPI.h"
#include "model/api/APINode.h"

namespace {

using TAV::Abstract;
using TAV::StrongPtr;

// An API class made with the shared members of every class.
class Creature : public TAV::ApiObject<Creature> {
 public:
  void Constructor() { constructed = true; }
  void PostInit() {
    // Read before the base PostInit runs, so the flag records only whether Constructor had already
    // been called.
    postInitAfterConstructor = constructed;
    Abstract::PostInit();
  }
  bool constructed = false;
  bool postInitAfterConstructor = false;
  int legs = 4;
};

// A plain record with the members type registration asks for.
struct Coord {
  int x = 0;
  int y = 0;
  // Being defaulted, this compares serialized as well, so a Coord whose counter has moved no
  // longer equals an untouched one with the same x and y.
  bool operator==(const Coord&) const = default;
  void Serialize(TAV::Serial* serial) { ++serialized; }
  int serialized = 0;
};

TEST(Abstract, NewObjectRunsConstructorThenPostInitAndPointsAtItself) {
  StrongPtr<Creature> creature = Creature::Func__New();
  EXPECT_TRUE(creature->constructed);
  EXPECT_TRUE(creature->postInitAfterConstructor);
  EXPECT_EQ(creature->GetThis(), creature);
  EXPECT_EQ(creature->GetThisStrong(), creature);
  // No record exists yet: it is created on demand by GetMeta(), so code reading mMeta directly
  // must expect null.
  EXPECT_EQ(creature->mMeta, nullptr);

  StrongPtr<Abstract> plain = Abstract::Func__New();
  EXPECT_EQ(plain->GetThis().lock(), plain);
  EXPECT_EQ(plain->mMeta, nullptr);
  EXPECT_TRUE(plain->GetType(false).lock() == Abstract::sType.lock());
}

TEST(Abstract, GetTypeAnswersALiveOverrideUnlessTheBaseTypeIsAsked) {
  StrongPtr<Root::APINode> creatureClass = Root::APINode::Func__New();
  Creature::sType = creatureClass;
  StrongPtr<Creature> creature = Creature::Func__New();
  EXPECT_EQ(creature->GetType(false).lock(), creatureClass);

  StrongPtr<Root::APINode> userClass = Root::APINode::Func__New();
  userClass->m_Name = "Dragon";
  // The record keeps the override as a weak pointer together with the node's name, so the name is
  // still there once the node is gone.
  creature->GetMeta().SetOverrideType(userClass);
  EXPECT_EQ(creature->mMeta->mOverrideTypeURI, "Dragon");
  EXPECT_EQ(creature->GetType(false).lock(), userClass);
  // Passing true skips the override and answers with the class's own static type.
  EXPECT_EQ(creature->GetType(true).lock(), creatureClass);
  // The EXPECT checks above do not abort the test, so this cleanup is reached even when one of
  // them fails.
  Creature::sType.reset();
}

TEST(Abstract, AnExpiredOverrideThatNamesNothingIsReportedAndFallsBack) {
  tavtest::LogCapture log;
  StrongPtr<Creature> creature = Creature::Func__New();
  StrongPtr<Root::APINode> userClass = Root::APINode::Func__New();
  userClass->m_Name = "void";  // a name that never resolves
  creature->GetMeta().SetOverrideType(userClass);
  // Drops the last strong reference, so the override expires and only its kept name is left.
  // GetType then warns with that name and answers with the class type.
  userClass.reset();
  EXPECT_TRUE(creature->GetType(false).expired());  // Creature::sType is empty
  EXPECT_TRUE(log.Has(TAV::Level::Warning, "Instance type expired: void"));
}

// User values are variants, whose kinds come from the registry's type nodes.
class AbstractValues : public tavtest::SmallAPI {};

// Equality is one-sided: each value of the left object must be found equal in the right one, and
// extras on the right are ignored. With a = {A:1} and ab = {A:1, B:2}, a matches ab, but ab does
// not match a because B is missing there. An object without a record has nothing to look for, so
// it matches anything here.
TEST_F(AbstractValues, EqualityLooksOnlyAtThisObjectsValues) {
  StrongPtr<Abstract> bare = Abstract::Func__New();
  StrongPtr<Abstract> a = Abstract::Func__New();
  StrongPtr<Abstract> ab = Abstract::Func__New();
  a->GetMeta().mValues["A"] = Root::Variant(1);
  ab->GetMeta().mValues["A"] = Root::Variant(1);
  ab->GetMeta().mValues["B"] = Root::Variant(2);
  StrongPtr<Abstract> otherA = Abstract::Func__New();
  otherA->GetMeta().mValues["A"] = Root::Variant(4);

  EXPECT_TRUE(bare->Equality(*ab));
  EXPECT_TRUE(a->Equality(*ab));
  EXPECT_FALSE(ab->Equality(*a));
  EXPECT_FALSE(a->Equality(*bare));
  EXPECT_FALSE(a->Equality(*otherA));  // same key, another value
  EXPECT_TRUE(*a == *a);
}

TEST_F(AbstractValues, ACopyHasItsOwnMetaRecordAndNoSelfPointer) {
  StrongPtr<Abstract> source = Abstract::Func__New();
  source->GetMeta().mValues["Speed"] = Root::Variant(3);
  source->GetMeta().mFlag = 7;
  // Indexing inserts an entry, so the source's guards are not empty and the check on the copy
  // proves that they were left behind.
  source->mMeta->mScriptGuards[nullptr].mBusy = true;
  StrongPtr<Root::APINode> userClass = Root::APINode::Func__New();
  userClass->m_Name = "Ship";
  source->mMeta->SetOverrideType(userClass);

  // The copy lives on the stack with no strong pointer owning it, so its self pointer stays empty
  // instead of naming the source.
  Abstract copy(*source);
  EXPECT_TRUE(copy.GetThis().expired());
  ASSERT_NE(copy.mMeta, source->mMeta);
  // Writing 9 here must leave the source at 3, which shows that the values were copied and not
  // shared.
  copy.mMeta->mValues["Speed"] = Root::Variant(9);
  EXPECT_EQ(source->mMeta->mValues["Speed"], Root::Variant(3));
  EXPECT_EQ(copy.mMeta->mFlag, 7);
  EXPECT_EQ(copy.mMeta->mOverrideType.lock(), userClass);
  EXPECT_TRUE(copy.mMeta->mScriptGuards.empty());     // guards stay per record
  EXPECT_TRUE(copy.mMeta->mOverrideTypeURI.empty());  // and so does the kept name

  Abstract noMeta;
  Abstract copyOfNoMeta(noMeta);
  EXPECT_EQ(copyOfNoMeta.mMeta, nullptr);
}

TEST_F(AbstractValues, ACopyKeepsTheOverrideTypeWithoutASelfPointer) {
  StrongPtr<Creature> source = Creature::Func__New();
  StrongPtr<Root::APINode> userClass = Root::APINode::Func__New();
  userClass->m_Name = "Dragon";
  source->GetMeta().SetOverrideType(userClass);
  Creature copy(*source);
  EXPECT_EQ(copy.GetType(false).lock(), userClass);
  EXPECT_TRUE(copy.mWeakThis.expired());
}

// Assignment, copying or moving, replaces the meta record by a copy of the
// source's and leaves each object's weak self pointer its own.
TEST_F(AbstractValues, AssignmentCopiesTheMetaRecordEvenWhenMoving) {
  for (bool move : {false, true}) {
    StrongPtr<Creature> source = Creature::Func__New();
    source->GetMeta().mValues["Speed"] = Root::Variant(3);
    StrongPtr<Creature> target = Creature::Func__New();
    target->GetMeta().mValues["Old"] = Root::Variant(1);
    if (move) {
      *target = std::move(*source);
    } else {
      *target = *source;
    }
    // Reading the source after std::move is deliberate. The ASSERT stops the test before the lines
    // below would dereference a null record.
    ASSERT_NE(source->mMeta, nullptr) << move;  // not taken over
    ASSERT_NE(target->mMeta, source->mMeta) << move;
    // Both maps now hold just Speed = 3; the target's Old is gone, so values are replaced, not
    // merged.
    EXPECT_EQ(target->mMeta->mValues, source->mMeta->mValues) << move;
    EXPECT_EQ(target->GetThis(), target) << move;
    EXPECT_EQ(source->GetThis(), source) << move;
  }
  StrongPtr<Creature> bare = Creature::Func__New();
  StrongPtr<Creature> target = Creature::Func__New();
  target->GetMeta().mValues["Old"] = Root::Variant(1);
  *target = std::move(*bare);
  EXPECT_EQ(target->mMeta, nullptr);  // a source without a record leaves none
}

TEST_F(AbstractValues, CloneCopiesTheValuesIntoANewObject) {
  StrongPtr<Abstract> source = Abstract::Func__New();
  source->GetMeta().mValues["Lives"] = Root::Variant(2);
  // Unlike a copy on the stack, a clone is owned by a strong pointer, so it has a self pointer,
  // and that refers to the clone.
  StrongPtr<Abstract> clone = source->AbstractClone();
  ASSERT_TRUE(clone);
  EXPECT_NE(clone, source);
  EXPECT_EQ(clone->GetThis().lock(), clone);
  EXPECT_TRUE(clone->Equality(*source));
}

TEST(Abstract, OverwriteIsNotImplementedForThePlainBase) {
  tavtest::LogCapture log;
  StrongPtr<Abstract> target = Abstract::Func__New();
  target->Overwrite(Abstract::Func__New());
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Overwrite() not implemented for this type."));
}

TEST(Abstract, TypeCallbacksConstructCompareAndSerializeTheirClass) {
  Coord source{3, 4};
  // The callbacks work on untyped pointers: a given source is copied, while null gives a default
  // object. The caller owns the result and must cast it back to Coord before deleting it.
  auto* copy = static_cast<Coord*>(TAV::TypeConstruct<Coord>(&source));
  auto* fresh = static_cast<Coord*>(TAV::TypeConstruct<Coord>(nullptr));
  EXPECT_EQ(*copy, source);
  EXPECT_EQ(*fresh, Coord());
  EXPECT_TRUE(TAV::TypeEqual<Coord>(copy, &source));
  EXPECT_FALSE(TAV::TypeEqual<Coord>(fresh, &source));
  // A null serializer will do because Coord's Serialize only counts the call.
  TAV::TypeSerialize<Coord>(copy, nullptr);
  EXPECT_EQ(copy->serialized, 1);
  delete copy;
  delete fresh;

  StrongPtr<Abstract> made = TAV::TypeNew<Creature>();
  EXPECT_TRUE(static_cast<Creature*>(made.Ptr())->constructed);
}

TEST(PropertyPath, EqualityAndHashFollowNamesAndIndices) {
  TAV::PropertyPath a{{"Items", "Name"}, {2}};
  TAV::PropertyPath same{{"Items", "Name"}, {2}};
  TAV::PropertyPath otherIndex{{"Items", "Name"}, {3}};
  // Same index list as the first path but one name fewer, so the names alone must make the two
  // differ.
  TAV::PropertyPath shorter{{"Items"}, {2}};
  EXPECT_EQ(a, same);
  EXPECT_EQ(std::hash<TAV::PropertyPath>()(a), std::hash<TAV::PropertyPath>()(same));
  EXPECT_FALSE(a == otherIndex);
  EXPECT_FALSE(a == shorter);
  EXPECT_NE(std::hash<TAV::PropertyPath>()(a), std::hash<TAV::PropertyPath>()(otherIndex));
  EXPECT_EQ(std::hash<TAV::PropertyPath>()(TAV::PropertyPath()), 0u);
}

}  // namespace
