#include <gtest/gtest.h>

#include "base/Pointers.h"
#include "kit/LogCapture.h"
#include "plugins/root/api/APINode.h"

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
