#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <vector>

#include "base/Abstract.h"
#include "base/PointerArrayRemove.h"
#include "base/Pointers.h"
#include "kit/LogCapture.h"
#include "model/api/APINode.h"

namespace {

int gDestroyed = 0;

struct Base {
  virtual ~Base() { ++gDestroyed; }
  int value = 1;
};
struct Derived : Base {
  int extra = 2;
};

// A class bound to a class node, as API classes are.
struct Scene : Base {
  static TAV::WeakPtr<Root::APINode> sType;
};
TAV::WeakPtr<Root::APINode> Scene::sType;

struct Unregistered : Base {
  static TAV::WeakPtr<Root::APINode> sType;
};
TAV::WeakPtr<Root::APINode> Unregistered::sType;

TEST(Pointers, CountsFollowCopiesAndReleases) {
  gDestroyed = 0;
  TAV::StrongPtr<Derived> a = TAV::NewPtr<Derived>();
  EXPECT_EQ(a.use_count(), 1);
  {
    TAV::StrongPtr<Base> b = a;  // converting copy shares the block
    EXPECT_EQ(a.use_count(), 2);
    TAV::WeakPtr<Base> w = b;
    EXPECT_EQ(a.Block()->WeakCount(), 2);  // one weak + one while alive
    EXPECT_FALSE(w.expired());
  }
  EXPECT_EQ(a.use_count(), 1);
  EXPECT_EQ(a.Block()->WeakCount(), 1);
  TAV::StrongPtr<Derived> moved = std::move(a);
  EXPECT_FALSE(a);
  EXPECT_EQ(moved.use_count(), 1);
  moved = moved;  // self-assignment keeps the object
  EXPECT_EQ(moved.use_count(), 1);
  EXPECT_EQ(gDestroyed, 0);
}

TEST(Pointers, LastStrongReleaseDestroysWhileWeaksRemain) {
  gDestroyed = 0;
  TAV::WeakPtr<Base> weak1, weak2;
  {
    TAV::StrongPtr<Base> a = TAV::NewPtr<Base>();
    TAV::StrongPtr<Base> b = TAV::NewPtr<Base>();
    weak1 = a;
    weak2 = b;
    EXPECT_FALSE(weak1 == weak2);
  }
  EXPECT_EQ(gDestroyed, 2);
  EXPECT_TRUE(weak1.expired());
  EXPECT_FALSE(weak1.lock());
  // Two expired weak pointers to different objects compare equal, and equal an empty pointer.
  EXPECT_TRUE(weak1 == weak2);
  EXPECT_TRUE(weak1 == TAV::StrongPtr<Base>());
}

// A copy of a weak pointer observes only a living object: the copy of an
// expired one is empty and holds no reference to the dead block, while an
// assignment keeps the expired reference it is given.
TEST(Pointers, ACopyOfAnExpiredWeakPointerIsEmpty) {
  TAV::WeakPtr<Derived> expired;
  {
    TAV::StrongPtr<Derived> object = TAV::NewPtr<Derived>();
    expired = object;
    const TAV::WeakPtr<Derived> live(expired);
    const TAV::WeakPtr<Base> liveBase(expired);
    EXPECT_EQ(live.Block(), object.Block());
    EXPECT_EQ(liveBase.Block(), object.Block());
  }
  ASSERT_TRUE(expired.expired());
  TAV::CountBlock* block = expired.Block();
  ASSERT_TRUE(block);
  const int32_t weaks = block->WeakCount();
  const TAV::WeakPtr<Derived> copy(expired);
  const TAV::WeakPtr<Base> converted(expired);
  EXPECT_EQ(copy.Block(), nullptr);
  EXPECT_EQ(converted.Block(), nullptr);
  EXPECT_EQ(block->WeakCount(), weaks);
  TAV::WeakPtr<Derived> assigned;
  assigned = expired;
  EXPECT_EQ(assigned.Block(), block);
  EXPECT_TRUE(assigned.expired());
}

// A process-wide holder whose release destroys the object (as at exit):
// the destructor reads the holder and finds it empty, so it neither takes a
// reference to itself nor runs twice.
struct ReadsItsHolder : Base {
  ~ReadsItsHolder() override;
};
TAV::StrongPtr<ReadsItsHolder> gHolder;
bool gHolderSeenEmpty = false;
ReadsItsHolder::~ReadsItsHolder() {
  TAV::StrongPtr<ReadsItsHolder> copy = gHolder;
  gHolderSeenEmpty = !copy;
}

TEST(Pointers, TheLastReleaseEmptiesThePointerBeforeTheObjectGoes) {
  gDestroyed = 0;
  gHolder = TAV::NewPtr<ReadsItsHolder>();
  gHolder.~StrongPtr();  // what the holder's own destruction at exit does
  new (&gHolder) TAV::StrongPtr<ReadsItsHolder>();
  EXPECT_EQ(gDestroyed, 1);
  EXPECT_TRUE(gHolderSeenEmpty);
}

// An element whose destructor reads the array it was removed from.
struct Watcher : Base {
  TAV::Array<TAV::StrongPtr<Watcher>>* array = nullptr;
  std::vector<int>* report = nullptr;  // the values left in the array when it went
  ~Watcher() override {
    if (!array || !report) return;
    for (const TAV::StrongPtr<Watcher>& w : *array) report->push_back(w ? w->value : -1);
  }
};

// The removal that moves the tail as bytes keeps the order and every count,
// and lets the removed reference go once the array is whole again.
TEST(Pointers, RemovingKeepingOrderMovesTheTailAndReleasesLast) {
  for (int index : {0, 2, 4}) {
    gDestroyed = 0;
    std::vector<int> report;
    TAV::Array<TAV::StrongPtr<Watcher>> array;
    TAV::Array<TAV::WeakPtr<Watcher>> weaks;
    for (int i = 0; i < 5; ++i) {
      TAV::StrongPtr<Watcher> w = TAV::NewPtr<Watcher>();
      w->value = i;
      array.push_back(w);
      weaks.push_back(w);
    }
    array[index]->array = &array;
    array[index]->report = &report;
    TAV::RemoveKeepingOrder(array, index);
    EXPECT_EQ(gDestroyed, 1) << index;
    std::vector<int> left;
    for (const TAV::StrongPtr<Watcher>& w : array) {
      left.push_back(w->value);
      EXPECT_EQ(w.use_count(), 1) << index;  // no count lost or doubled by the byte move
    }
    EXPECT_EQ(report, left) << index;
    EXPECT_EQ(left.size(), 4u);
    EXPECT_TRUE(std::is_sorted(left.begin(), left.end()));
    // The weak list loses the dead entry the same way.
    TAV::RemoveKeepingOrder(weaks, index);
    ASSERT_EQ(weaks.size(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(weaks[i].lock()->value, left[static_cast<std::size_t>(i)]) << index;
  }
}

TEST(Pointers, RemovingKeepingOrderReportsABadIndex) {
  TAV::Array<TAV::StrongPtr<Derived>> array;
  array.push_back(TAV::NewPtr<Derived>());
  tavtest::LogCapture log;
  TAV::RemoveKeepingOrder(array, 3);
  EXPECT_EQ(array.size(), 1);
  EXPECT_TRUE(log.Contains("Invalid")) << log.Count();
}

TEST(Pointers, StaticCastSharesTheBlock) {
  TAV::StrongPtr<Base> base = TAV::NewPtr<Derived>();
  TAV::StrongPtr<Derived> derived = TAV::StaticCast<Derived>(base);
  EXPECT_EQ(derived->extra, 2);
  EXPECT_EQ(base.use_count(), 2);
  EXPECT_EQ(derived.Block(), base.Block());
  EXPECT_TRUE(derived == base);

  TAV::StrongPtr<Base> empty;
  TAV::StrongPtr<Derived> castEmpty = TAV::StaticCast<Derived>(empty);
  EXPECT_FALSE(castEmpty);
  EXPECT_EQ(castEmpty.Block(), nullptr);
}

TEST(Pointers, AssignmentTakesNewReferenceBeforeReleasingOld) {
  // Assigning a pointer that is only kept alive by the target itself.
  struct Holder : Base {
    TAV::StrongPtr<Base> next;
  };
  TAV::StrongPtr<Holder> head = TAV::NewPtr<Holder>();
  head->next = TAV::NewPtr<Base>();
  TAV::StrongPtr<Base> alias = head;
  TAV::WeakPtr<Base> inner = head->next;
  alias = head->next;  // head still owns next
  EXPECT_FALSE(inner.expired());
  head.reset();  // holder goes; alias keeps next alive
  EXPECT_FALSE(inner.expired());
}

TEST(Pointers, WeakDereferenceLocksAndReturnsObject) {
  TAV::StrongPtr<Derived> a = TAV::NewPtr<Derived>();
  TAV::WeakPtr<Derived> w = a;
  EXPECT_EQ(w->extra, 2);
  EXPECT_EQ(a.use_count(), 1);  // the temporary reference is gone again
}

// An object with a weak self pointer, as API objects have.
struct Owned : TAV::Abstract {
  ~Owned() override { ++gDestroyed; }
};
struct OwnedChild : Owned {};

TEST(Pointers, TakingOwnershipPointsTheObjectAtItsOwnBlock) {
  TAV::StrongPtr<Owned> owned = TAV::NewPtr<Owned>();
  EXPECT_EQ(owned.use_count(), 1);
  EXPECT_EQ(owned.Block()->WeakCount(), 2);  // the owners' one and mWeakThis
  ASSERT_FALSE(owned->mWeakThis.expired());
  TAV::StrongPtr<TAV::Abstract> self = owned->mWeakThis.lock();
  EXPECT_EQ(self.Ptr(), owned.Ptr());
  EXPECT_EQ(self.Block(), owned.Block());
}

TEST(Pointers, TheObjectIsDestroyedWhenItsCountBlockCannotBeMade) {
  gDestroyed = 0;
  TAV::CountBlock::sFailNextAllocation = true;
  EXPECT_THROW(TAV::NewPtr<Owned>(), std::bad_alloc);
  EXPECT_EQ(gDestroyed, 1);
  EXPECT_FALSE(TAV::CountBlock::sFailNextAllocation);
  TAV::StrongPtr<Owned> next = TAV::NewPtr<Owned>();  // later allocations succeed
  EXPECT_TRUE(next);
}

TEST(Pointers, ConvertingAnEmptyPointerChangesNoCount) {
  TAV::StrongPtr<Owned> owned = TAV::NewPtr<Owned>();
  TAV::WeakPtr<Owned> weak;
  TAV::StrongPtr<TAV::Abstract> empty;
  TAV::StrongPtr<Owned> cast = TAV::StaticCast<Owned>(empty);
  EXPECT_FALSE(cast);
  EXPECT_EQ(cast.Block(), nullptr);
  EXPECT_FALSE(TAV::StaticCast<Owned>(weak));
  cast = empty;  // assignment of an empty pointer of another class empties
  weak = empty;
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(owned.use_count(), 1);
  EXPECT_EQ(owned.Block()->WeakCount(), 2);
}

TEST(Pointers, CastingToAClassAndBackKeepsAddressAndBlock) {
  TAV::StrongPtr<TAV::Abstract> start = TAV::NewPtr<OwnedChild>();
  TAV::StrongPtr<OwnedChild> child = TAV::StaticCast<OwnedChild>(start);
  EXPECT_EQ(start.use_count(), 2);
  TAV::StrongPtr<TAV::Abstract> back = TAV::StaticCast<TAV::Abstract>(child);
  EXPECT_EQ(back.Ptr(), start.Ptr());
  EXPECT_EQ(back.Block(), start.Block());
  EXPECT_EQ(start.use_count(), 3);
  // A temporary hands its reference over: no count changes on the way.
  TAV::StrongPtr<Owned> moved = TAV::StaticCast<Owned>(std::move(back));
  EXPECT_FALSE(back);
  EXPECT_EQ(start.use_count(), 3);
  // Through a weak pointer: locked, then converted.
  TAV::WeakPtr<TAV::Abstract> weak = start;
  EXPECT_EQ(TAV::StaticCast<OwnedChild>(weak).Ptr(), child.Ptr());
}

TEST(Pointers, AssignmentAcrossClassesSharesTheBlock) {
  TAV::StrongPtr<TAV::Abstract> object = TAV::NewPtr<OwnedChild>();
  TAV::StrongPtr<TAV::Abstract> other = TAV::NewPtr<OwnedChild>();

  TAV::StrongPtr<OwnedChild> strong = TAV::StaticCast<OwnedChild>(other);
  strong = object;  // from a base-class pointer: converted statically
  EXPECT_EQ(strong.Ptr(), object.Ptr());
  EXPECT_EQ(object.use_count(), 2);
  EXPECT_EQ(other.use_count(), 1);  // the old reference is released

  TAV::WeakPtr<OwnedChild> weak = strong;
  TAV::WeakPtr<Owned> weakBase;
  weakBase = weak;  // weak from weak of another class
  EXPECT_EQ(weakBase.lock().Ptr(), object.Ptr());
  TAV::WeakPtr<OwnedChild> weakDerived;
  weakDerived = TAV::WeakPtr<TAV::Abstract>(object);  // weak from weak of a base class
  EXPECT_EQ(weakDerived.lock().Ptr(), object.Ptr());
  weakDerived = other;  // weak from strong of a base class
  EXPECT_EQ(weakDerived.lock().Ptr(), other.Ptr());
  EXPECT_EQ(object.Block()->WeakCount(), 4);  // mWeakThis, weak, weakBase, owners
  EXPECT_EQ(other.Block()->WeakCount(), 3);   // mWeakThis, weakDerived, owners
  EXPECT_EQ(object.use_count(), 2);
}

TEST(Pointers, AStrongPointerEqualsADeadWeakOneOnlyWhenEmpty) {
  TAV::WeakPtr<Owned> dead;
  {
    TAV::StrongPtr<Owned> gone = TAV::NewPtr<Owned>();
    dead = gone;
  }
  TAV::StrongPtr<Owned> live = TAV::NewPtr<Owned>();
  TAV::WeakPtr<TAV::Abstract> liveWeak = live;
  const struct {
    TAV::StrongPtr<Owned> strong;
    TAV::WeakPtr<Owned> weak;
    bool equal;
  } cases[] = {
      {live, dead, false},
      {{}, dead, true},
      {{}, TAV::WeakPtr<Owned>(), true},
      {live, TAV::WeakPtr<Owned>(live), true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.strong == c.weak, c.equal);
    EXPECT_EQ(c.weak == c.strong, c.equal);
  }
  EXPECT_TRUE(live == liveWeak);
  EXPECT_FALSE(dead == liveWeak);
}

using PointersDeathTest = testing::Test;

TEST_F(PointersDeathTest, EmptyPointerNamesTheClassNode) {
  TAV::StrongPtr<Root::APINode> game = TAV::NewPtr<Root::APINode>();
  game->m_Name = "Game";
  TAV::StrongPtr<Root::APINode> scene = TAV::NewPtr<Root::APINode>();
  scene->m_Name = "Scene";
  scene->m_Parent = game;
  Scene::sType = scene;

  TAV::StrongPtr<Scene> empty;
  EXPECT_EXIT(empty->value = 3, testing::ExitedWithCode(1), "\\[Fatal\\] Unexpected null pointer of type: Game.Scene");
  TAV::WeakPtr<Scene> expired;
  EXPECT_EXIT((void)expired->value, testing::ExitedWithCode(1), "Unexpected null pointer of type: Game.Scene");
  TAV::StrongPtr<Unregistered> unknown;
  EXPECT_EXIT((void)unknown->value, testing::ExitedWithCode(1), "Unexpected null pointer of unknown type\\.");
}

}  // namespace
