/*
 * Pins down the edge behaviour of Array and its free functions. A bad index does not stop the
 * program: at() logs an error and hands out a default element shared between arrays of the same
 * element type, and insertat() appends instead. MoveChild is stricter and ends the process on a
 * bad index. AtOr and backat keep the first fallback they are given, so the order of those checks
 * matters. Pointer arrays are compared by the object pointed at, and reference counts show that
 * storage changes leak nothing.
 */
#include <gtest/gtest.h>

#include "base/Array.h"
#include "base/Log.h"
#include "base/Pointers.h"
#include "kit/LogCapture.h"
#include "model/ArrayAccessors.h"
#include "model/api/APINode.h"

namespace {

using TAV::Array;
using TAV::Level::Error;

TEST(Array, BadIndexMessagesNameTheElementType) {
  struct Case {
    // Deferred so that each call runs in the loop below, while its own LogCapture is active.
    std::function<void()> call;
    std::string message;
  };
  Array<TAV::StrongPtr<Root::APINode>> nodes;
  nodes.resize(3);
  Array<String> texts = {"a"};
  Array<int> numbers = {1, 2, 3};
  Array<TAV::WeakPtr<Root::APINode>> weaks;
  // Smart pointer arrays are reported by the type pointed at, without the wrapper. Indices are
  // printed as unsigned 32-bit numbers, so -1 appears as 4294967295.
  const Case cases[] = {
      {[&] { EXPECT_FALSE(nodes.at(5)); }, "Invalid 'Root::APINode' array index: 5, size: 3"},
      {[&] { (void)numbers.at(-1); }, "Invalid 'int' array index: 4294967295, size: 3"},
      {[&] { texts.insertat(3, "x"); }, "Invalid 'String' array insert index: 3, size: 1"},
      {[&] { weaks.remove(0); }, "Invalid 'Root::APINode' array remove index: 0, size: 0"},
      {[&] {
         Array<void*> p;
         (void)p.at(0);
       },
       "Invalid 'void *' array index: 0, size: 0"},
  };
  for (const Case& c : cases) {
    tavtest::LogCapture log;
    c.call();
    EXPECT_TRUE(log.Has(Error, c.message)) << c.message;
  }
  // The bad insert appended the value.
  EXPECT_EQ(texts.size(), 2);
  EXPECT_EQ(texts[1], "x");
}

TEST(Array, InsertRemoveAndTheSharedDefaultElement) {
  Array<int> a = {1, 2, 3};
  tavtest::LogCapture log;
  a.insertat(3, 4);  // equal to the size: appends silently
  a.insertat(0, 0);
  EXPECT_EQ(a, (Array<int>{0, 1, 2, 3, 4}));
  // Inserting at 3 into three elements and then at 0 are both in range, so neither may log.
  EXPECT_EQ(log.Count(), 0u);

  // A remove out of range leaves the array as it was.
  a.remove(7);
  EXPECT_EQ(a.size(), 5);
  Array<int> one = {9};
  one.remove(0);
  EXPECT_EQ(one.size(), 0);

  Array<int> other;
  a.at(100) = 42;  // the default element is shared by every bad access
  // This array is empty, yet it reads the 42 written through a bad index of another one.
  EXPECT_EQ(other.at(-5), 42);
  // Puts the shared element back to 0, as it would otherwise carry 42 into later bad reads of int
  // arrays.
  other.at(-5) = 0;

  // The argument refers into the storage that the insert shifts or reallocates, so its value, 4,
  // has to survive that move to land at index 1.
  a.insertat(1, a[4]);  // inserting an element of the array itself
  EXPECT_EQ(a, (Array<int>{0, 4, 1, 2, 3, 4}));
}

TEST(Array, BoolElementsAreReferencable) {
  Array<bool> flags;
  flags.resize(2);
  // std::vector<bool> packs its bits and returns proxy objects; here a write through at(1) must
  // reach that element and leave its neighbour false.
  flags.at(1) = true;
  EXPECT_FALSE(flags.at(0));
  EXPECT_TRUE(flags.at(1));
}

TEST(Array, FreeFunctions) {
  // With a count only the leading elements matter, but both arrays must hold that many: {1} fails
  // against {1, 2} for a count of 2. Without a count the sizes must match too.
  EXPECT_TRUE(TAV::ArrayEquals(Array<int>{1, 2, 3}, Array<int>{1, 2}, 2));
  EXPECT_FALSE(TAV::ArrayEquals(Array<int>{1, 2, 3}, Array<int>{1, 2}));
  EXPECT_FALSE(TAV::ArrayEquals(Array<int>{1}, Array<int>{1, 2}, 2));

  Array<String> words = {"a", "b", "c"};
  EXPECT_EQ(TAV::ArrayIndexOf(words, "b"), 1);
  EXPECT_EQ(TAV::ArrayIndexOf(words, "z"), -1);
  // The result keeps the order of the first list; "e" occurs only in the second and has no effect.
  EXPECT_EQ(TAV::ArrayDifference({"a", "b", "c", "d"}, {"b", "d", "e"}), (Array<String>{"a", "c"}));
  EXPECT_EQ(TAV::ArrayTransform(words, [](const String& s) { return s + s; }), (Array<String>{"aa", "bb", "cc"}));

  EXPECT_EQ(Array<String>::AtOr(words, 1, "x"), "b");
  EXPECT_EQ(Array<String>::AtOr(words, 5, "x"), "x");
  EXPECT_EQ(Array<String>::AtOr(words, -1, "y"), "x");  // the first default stays

  Array<int> numbers = {5, 6, 7};
  // Counts from the end, so 0 is the last element, 2 the first of three, and 3 is already out of
  // range.
  EXPECT_EQ(Array<int>::backat(numbers, 0, -1), 7);
  EXPECT_EQ(Array<int>::backat(numbers, 2, -1), 5);
  // Must run before the next check, which expects the -1 stored here and not its own 99.
  EXPECT_EQ(Array<int>::backat(numbers, 3, -1), -1);
  EXPECT_EQ(Array<int>::backat(numbers, -1, 99), -1);  // the spare keeps the first fallback

  tavtest::LogCapture log;
  // Appending an array to itself is refused with an error and leaves its three elements alone.
  TAV::ArrayAppend(words, words);
  EXPECT_TRUE(log.Has(Error, "Destination and source cannot be the same array."));
  EXPECT_EQ(words.size(), 3);
  Array<String> more = {"d"};
  TAV::ArrayAppend(words, more);
  EXPECT_EQ(words.size(), 4);
}

// Pointer arrays compare by the objects pointed at (weak ones locked); a
// count compares that many leading elements, which both arrays must hold.
TEST(Array, PointerArraysCompareByObjectUpToTheCount) {
  using Node = TAV::StrongPtr<Root::APINode>;
  using Weak = TAV::WeakPtr<Root::APINode>;
  Node a = TAV::NewPtr<Root::APINode>(), b = TAV::NewPtr<Root::APINode>();
  Node gone = TAV::NewPtr<Root::APINode>();
  // Taken from the sole owner, which is then reset, so this weak pointer once had an object and
  // now locks to null, just like an empty one.
  Weak expired = gone;
  gone.reset();
  // The comparisons run while this table is being built; the loop only checks the stored results
  // and names the row that failed.
  const struct {
    const char* name;
    bool equal;
    bool expected;
  } cases[] = {
      {"same objects", TAV::ArrayEquals(Array<Node>{a, b}, Array<Node>{a, b}), true},
      {"equal copies are other objects",
       TAV::ArrayEquals(Array<Node>{a}, Array<Node>{TAV::StaticCast<Root::APINode>(a->AbstractClone())}), false},
      {"other order", TAV::ArrayEquals(Array<Node>{a, b}, Array<Node>{b, a}), false},
      {"sizes differ", TAV::ArrayEquals(Array<Node>{a, b}, Array<Node>{a}), false},
      {"first element", TAV::ArrayEquals(Array<Node>{a, b}, Array<Node>{a}, 1), true},
      {"count past one end", TAV::ArrayEquals(Array<Node>{a, b}, Array<Node>{a}, 2), false},
      {"count zero", TAV::ArrayEquals(Array<Node>{a}, Array<Node>{b}, 0), true},
      {"weak, same objects", TAV::ArrayEquals(Array<Weak>{a, b}, Array<Weak>{a, b}), true},
      {"weak, expired equals empty", TAV::ArrayEquals(Array<Weak>{expired}, Array<Weak>{Weak()}), true},
      {"weak, expired is not a live one", TAV::ArrayEquals(Array<Weak>{expired}, Array<Weak>{a}), false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.equal, c.expected) << c.name;
}

// A weak element is found by the object it locks to; an expired one and an
// empty one are the same element.
TEST(Array, WeakElementsAreFoundByTheObjectTheyLockTo) {
  using Node = TAV::StrongPtr<Root::APINode>;
  using Weak = TAV::WeakPtr<Root::APINode>;
  Node a = TAV::NewPtr<Root::APINode>(), b = TAV::NewPtr<Root::APINode>(), absent = TAV::NewPtr<Root::APINode>();
  Node gone = TAV::NewPtr<Root::APINode>();
  Weak expired = gone;
  gone.reset();
  // Duplicates are placed so that the first match shows: a sits at 0 and 4, and the null-locking
  // elements at 1 and 3, so the searches must give 0 and 1.
  const Array<Weak> mixed = {a, expired, b, Weak(), a};
  const Array<Weak> live = {a, b};
  const struct {
    const char* name;
    const Array<Weak>& array;
    Weak value;
    int expected;
  } cases[] = {
      {"the first of a live one", mixed, a, 0},
      {"after an expired one", mixed, b, 2},
      {"a live one that is not there", mixed, absent, -1},
      {"an expired one finds the first expired", mixed, expired, 1},
      {"an empty one finds an expired one", mixed, Weak(), 1},
      {"an empty one among live ones", live, Weak(), -1},
      {"an expired one among live ones", live, expired, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(TAV::ArrayFind(c.array, c.value), c.expected) << c.name;
}

TEST(Array, MoveElementShiftsTheOthers) {
  // The destination is the index the element has afterwards. For 0 to 2, taking A out leaves B, C,
  // D, and putting it back at 2 gives B, C, A, D.
  struct Case {
    int from, to;
    Array<String> expected;
  };
  const Case cases[] = {
      {0, 2, {"B", "C", "A", "D"}},
      {3, 1, {"A", "D", "B", "C"}},
      {2, 2, {"A", "B", "C", "D"}},
  };
  for (const Case& c : cases) {
    Array<String> a = {"A", "B", "C", "D"};
    TAV::MoveChild(a, c.from, c.to);
    EXPECT_EQ(a, c.expected) << c.from << "->" << c.to;
  }
  Array<String> a = {"A"};
  EXPECT_EXIT(TAV::MoveChild(a, 1, 0), testing::ExitedWithCode(1),
              "Failed assertion: indexSource < children.size\\(\\)");
  // The source index is valid here, so the destination check is the one reached. For -1 to fail a
  // "less than size" test it must be compared as unsigned, where it becomes a huge value.
  EXPECT_EXIT(TAV::MoveChild(a, 0, -1), testing::ExitedWithCode(1),
              "Failed assertion: indexDestination < children.size\\(\\)");
}

TEST(Array, AssignBytesReplacesTheElements) {
  const int source[] = {7, 8, 9, 10, 11};
  // The count is in elements, not bytes: 3 takes 7, 8 and 9. Zero or a negative count leaves the
  // array empty.
  struct Case {
    Array<int> before;
    int count;
    Array<int> expected;
  };
  const Case cases[] = {
      {{}, 3, {7, 8, 9}},
      {{1, 2, 3, 4, 5, 6}, 2, {7, 8}},  // shorter than before: the rest goes
      {{1}, 5, {7, 8, 9, 10, 11}},      // longer than the storage: it grows
      {{1, 2}, 0, {}},
      {{1, 2}, -1, {}},
  };
  for (const Case& c : cases) {
    Array<int> a = c.before;
    a.AssignBytes(source, c.count);
    EXPECT_EQ(a, c.expected) << c.count;
  }
}

TEST(Array, PointerElementsKeepReferences) {
  TAV::StrongPtr<Root::APINode> node = TAV::NewPtr<Root::APINode>();
  {
    Array<TAV::StrongPtr<Root::APINode>> a;
    for (int i = 0; i < 20; ++i) a.push_back(node);  // grows several times
    Array<TAV::StrongPtr<Root::APINode>> copy = a;
    // One reference for node itself plus 20 in each array makes 41; clearing the copy gives back
    // its 20. A reference left behind in outgrown storage would push the count higher.
    EXPECT_EQ(node.use_count(), 41);
    copy.clear();
    EXPECT_EQ(node.use_count(), 21);
  }
  // The array's destructor has released the remaining 20, leaving node as the sole owner.
  EXPECT_EQ(node.use_count(), 1);
}

}  // namespace
