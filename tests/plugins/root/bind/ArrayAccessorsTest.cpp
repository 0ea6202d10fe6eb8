// The eleven accessors of array properties, over the kinds of element they
// hold (texts, owned objects that point back, structures that point back,
// weak pointers edited as a whole, computed components).
#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

#include "base/Log.h"
#include "kit/LogCapture.h"
#include "model/api/APINode.h"
#include "plugins/root/config/Config.h"
#include "model/lifecycle/Lifecycle.h"
#include "model/log/Log.h"
#include "model/project/Plugin.h"
#include "model/project/Project.h"
#include "model/resource/Resource.h"
#include "model/script/ScriptNode.h"
#include "plugins/root/system/Cursor.h"
#include "model/value/Color.h"
#include "kit/RootAPIFixture.h"

namespace {

using tavtest::Flag;
using tavtest::LogCapture;
using tavtest::NodePtr;

// An accessor called on the kind's owner; a static one ignores it.
template <class Owner, class F, class... A> decltype(auto) Call(Owner& owner, F f, A&&... arguments) {
  // A pointer to a static function is not a member function pointer, so it takes the second branch
  // and `owner` goes unused. `if constexpr` matters here: for either kind of pointer the other
  // branch would not compile.
  if constexpr (std::is_member_function_pointer_v<F>) {
    return (owner.*f)(std::forward<A>(arguments)...);
  } else {
    return f(std::forward<A>(arguments)...);
  }
}

// Pasting the property name gives the accessor's own name, so `Keywords` makes `GetAt` point at
// `Func__GetAt_Keywords`. The tests can then use one set of names for every kind.
#define READERS(Owner, Name)                                        \
  static constexpr auto GetAt = &Owner::Func__GetAt_##Name;         \
  static constexpr auto GetBackAt = &Owner::Func__GetBackAt_##Name; \
  static constexpr auto Size = &Owner::Func__Size_##Name;
// Only a kind that can be written uses this one. The presence of `Add` is also what the reading
// test looks for to decide whether to fill the array.
#define ACCESSORS(Owner, Name)                                      \
  READERS(Owner, Name)                                              \
  static constexpr auto Add = &Owner::Func__Add_##Name;             \
  static constexpr auto InsertAt = &Owner::Func__InsertAt_##Name;   \
  static constexpr auto Insert = &Owner::Func__Insert_##Name;       \
  static constexpr auto SetAt = &Owner::Func__SetAt_##Name;         \
  static constexpr auto SetBackAt = &Owner::Func__SetBackAt_##Name; \
  static constexpr auto RemoveAt = &Owner::Func__RemoveAt_##Name;   \
  static constexpr auto Remove = &Owner::Func__Remove_##Name;       \
  static constexpr auto Clear = &Owner::Func__Clear_##Name;

// Each kind: an owner, distinct values Make(i), and whether the element at
// an index points back at the owner.
struct Texts {
  using E = String;
  ACCESSORS(Root::Plugin, Keywords)
  static constexpr const char* kTypeName = "String";
  static constexpr bool kLinks = false;
  TAV::StrongPtr<Root::Plugin> owner = Root::Plugin::Func__New();
  Root::Plugin& Owner() { return *owner; }
  // One letter per index: 0 gives "a" and 7 gives "h", so the small indices used below stay
  // distinct.
  E Make(int i) { return String(1, static_cast<char>('a' + i)); }
  // A text has no back pointer; answering true lets the shared link checks pass for this kind.
  bool LinkedAt(int) { return true; }
};

struct OwnedNodes {
  using E = TAV::StrongPtr<Root::ScriptNode>;
  ACCESSORS(Root::ScriptNode, Nodes)
  static constexpr const char* kTypeName = "Root::ScriptNode";
  static constexpr bool kLinks = true;
  TAV::StrongPtr<Root::ScriptNode> owner = Root::ScriptNode::Func__New();
  // Keeps each node by its index, because these elements are compared as pointers and a second
  // Make(i) has to return the same object.
  std::vector<E> made;
  Root::ScriptNode& Owner() { return *owner; }
  // Grows the list up to i and never replaces a node: Make(2) on an empty list creates three
  // nodes, and a later Make(0) returns the first of them.
  E Make(int i) {
    while (static_cast<int>(made.size()) <= i) made.push_back(Root::ScriptNode::Func__New());
    return made[i];
  }
  bool LinkedAt(int index) { return owner->Func__GetAt_Nodes(index)->m_Parent.lock() == owner; }
};

struct EntryValues {
  using E = Root::ScriptNodeEntry;
  ACCESSORS(Root::ScriptNode, Entries)
  static constexpr const char* kTypeName = "Root::ScriptNodeEntry";
  static constexpr bool kLinks = true;
  TAV::StrongPtr<Root::ScriptNode> owner = Root::ScriptNode::Func__New();
  Root::ScriptNode& Owner() { return *owner; }
  // Builds a fresh entry on each call, with no parent set. Stored entries do have a parent, so the
  // comparisons below hold only while entry equality leaves `m_Parent` out.
  E Make(int i) {
    E entry;
    entry.m_Node = "Node" + std::to_string(i);
    return entry;
  }
  // Looks at the stored element itself instead of going through GetAt.
  bool LinkedAt(int index) { return owner->m_Entries[index].m_Parent.lock() == owner; }
};

struct WeakTypes {
  using E = TAV::WeakPtr<Root::APINode>;
  ACCESSORS(Root::EditorToolbarTool, ReferenceTypes)
  static constexpr const char* kTypeName = "Root::APINode";
  static constexpr bool kLinks = false;
  Root::EditorToolbarTool owner;
  // The array holds weak pointers only, so these strong ones keep the nodes alive. Without them a
  // node would expire when Make returns, and the comparisons would no longer tell elements apart.
  std::vector<TAV::StrongPtr<Root::APINode>> made;
  Root::EditorToolbarTool& Owner() { return owner; }
  E Make(int i) {
    while (static_cast<int>(made.size()) <= i) made.push_back(Root::APINode::Func__New());
    return made[i];
  }
  bool LinkedAt(int) { return true; }
};

// No storage: the colour's four channels, read afresh on every call.
struct Components {
  using E = float;
  READERS(Root::ColorHDR, Array)
  static constexpr const char* kTypeName = "float";
  // Channel i holds the value i, which is what Make(i) returns, so this kind needs no filling.
  Root::ColorHDR owner{0.f, 1.f, 2.f, 3.f};
  Root::ColorHDR& Owner() { return owner; }
  E Make(int i) { return static_cast<float>(i); }
};

// Fills a writable kind with Make(0) ... Make(count - 1).
template <class K> void Fill(K& kind, int count) {
  for (int i = 0; i < count; ++i) Call(kind.Owner(), K::Add, kind.Make(i));
}
// Copies the array out through Size and GetAt, so each comparison of contents exercises those two
// accessors as well.
template <class K> std::vector<typename K::E> Elements(K& kind) {
  std::vector<typename K::E> elements;
  for (int i = 0; i < Call(kind.Owner(), K::Size); ++i) elements.push_back(Call(kind.Owner(), K::GetAt, i));
  return elements;
}
// The index is printed as unsigned, so -1 with size 3 reads "4294967295, size: 3". `what` brings
// its own colon and space.
template <class K> String IndexMessage(const char* what, int index, int size) {
  return String("Invalid '") + K::kTypeName + "' array " + what + std::to_string(static_cast<uint32_t>(index)) +
         ", size: " + std::to_string(size);
}

template <class K> class ArrayReading : public testing::Test {};
using AllKinds = testing::Types<Texts, OwnedNodes, EntryValues, WeakTypes, Components>;
TYPED_TEST_SUITE(ArrayReading, AllKinds);

TYPED_TEST(ArrayReading, GetBackAtCountsFromTheBackAndReportsTheComputedIndex) {
  using K = TypeParam;
  K kind;
  // `Components` has no `Add`, so the condition is false for it and the call to Fill is never
  // compiled.
  if constexpr (requires { K::Add; }) Fill(kind, 3);
  const int size = Call(kind.Owner(), K::Size);
  ASSERT_GE(size, 3);
  // The index used is size - 1 - i: with three elements, 0 reads index 2 and 2 reads index 0.
  EXPECT_TRUE(Call(kind.Owner(), K::GetBackAt, 0) == kind.Make(size - 1));
  EXPECT_TRUE(Call(kind.Owner(), K::GetBackAt, size - 1) == kind.Make(0));
  LogCapture log;
  // Index `size` is one before the front: -1, reported as a 32-bit unsigned number.
  EXPECT_TRUE(Call(kind.Owner(), K::GetBackAt, size) == typename K::E());
  EXPECT_TRUE(log.Has(TAV::Level::Error, IndexMessage<K>("index: ", -1, size)));
  EXPECT_EQ(log.Count(), 1u);
}

// A suite apart from the reading one, since its tests name writing accessors that `Components`
// lacks and would not compile with it.
template <class K> class ArrayWriting : public testing::Test {};
using WritableKinds = testing::Types<Texts, OwnedNodes, EntryValues, WeakTypes>;
TYPED_TEST_SUITE(ArrayWriting, WritableKinds);

TYPED_TEST(ArrayWriting, InsertAtLinksTheInsertedElementAndAppendsPastTheEnd) {
  using K = TypeParam;
  K kind;
  Fill(kind, 2);
  Call(kind.Owner(), K::InsertAt, 0, kind.Make(2));
  EXPECT_TRUE(Elements(kind) == (std::vector<typename K::E>{kind.Make(2), kind.Make(0), kind.Make(1)}));
  EXPECT_TRUE(kind.LinkedAt(0));

  // A second owner, so that the array has exactly two elements again when the bad index is tried.
  K other;
  Fill(other, 2);
  LogCapture log;
  // An index past the end is reported, yet the element is not lost: it lands at index 2 and is
  // linked like any other. The message gives the size before the insertion, 2.
  Call(other.Owner(), K::InsertAt, 7, other.Make(2));
  EXPECT_TRUE(log.Has(TAV::Level::Error, IndexMessage<K>("insert index: ", 7, 2)));
  EXPECT_TRUE(Elements(other) == (std::vector<typename K::E>{other.Make(0), other.Make(1), other.Make(2)}));
  EXPECT_TRUE(other.LinkedAt(2));
}

TYPED_TEST(ArrayWriting, InsertGoesBeforeTheFirstEqualElementOrNowhere) {
  using K = TypeParam;
  K kind;
  Fill(kind, 2);
  // The first argument is the element to look for, the second the one to put before it: [0, 1]
  // becomes [0, 2, 1].
  Call(kind.Owner(), K::Insert, kind.Make(1), kind.Make(2));
  EXPECT_TRUE(Elements(kind) == (std::vector<typename K::E>{kind.Make(0), kind.Make(2), kind.Make(1)}));
  EXPECT_TRUE(kind.LinkedAt(1));

  LogCapture log;
  // Make(5) is not in the array, so Make(3) is dropped without a message. InsertAt differs here,
  // as it logs and appends.
  Call(kind.Owner(), K::Insert, kind.Make(5), kind.Make(3));
  EXPECT_EQ(Call(kind.Owner(), K::Size), 3);
  EXPECT_EQ(log.Count(), 0u);
}

TYPED_TEST(ArrayWriting, SetAtOutsideTheArrayStoresNothing) {
  using K = TypeParam;
  K kind;
  Fill(kind, 2);
  LogCapture log;
  // Both calls miss a two-element array by one: SetAt uses index 2, SetBackAt computes 2 - 1 - 2 =
  // -1. Unlike InsertAt, neither appends.
  Call(kind.Owner(), K::SetAt, 2, kind.Make(2));
  Call(kind.Owner(), K::SetBackAt, 2, kind.Make(2));
  EXPECT_TRUE(log.Has(TAV::Level::Error, IndexMessage<K>("index: ", 2, 2)));
  EXPECT_TRUE(log.Has(TAV::Level::Error, IndexMessage<K>("index: ", -1, 2)));
  EXPECT_TRUE(Elements(kind) == (std::vector<typename K::E>{kind.Make(0), kind.Make(1)}));
  // The default that bad reads answer with is still the default.
  EXPECT_TRUE(Call(kind.Owner(), K::GetAt, 9) == typename K::E());

  // Counted from the back, 0 is index 1 here. The replacement has to be linked to the owner just
  // as an added element is.
  Call(kind.Owner(), K::SetBackAt, 0, kind.Make(2));
  EXPECT_TRUE(Elements(kind) == (std::vector<typename K::E>{kind.Make(0), kind.Make(2)}));
  EXPECT_TRUE(kind.LinkedAt(1));
}

TYPED_TEST(ArrayWriting, RemoveAndClear) {
  using K = TypeParam;
  K kind;
  Fill(kind, 3);
  Call(kind.Owner(), K::Remove, kind.Make(1));
  // Removing a value that is not there leaves the array as it was.
  Call(kind.Owner(), K::Remove, kind.Make(7));
  EXPECT_TRUE(Elements(kind) == (std::vector<typename K::E>{kind.Make(0), kind.Make(2)}));
  LogCapture log;
  // After the removal two elements remain, so index 2 is one past the end: it is logged and
  // nothing is removed, which the next removal relies on to leave only Make(2).
  Call(kind.Owner(), K::RemoveAt, 2);
  EXPECT_TRUE(log.Has(TAV::Level::Error, IndexMessage<K>("remove index: ", 2, 2)));
  Call(kind.Owner(), K::RemoveAt, 0);
  EXPECT_TRUE(Elements(kind) == (std::vector<typename K::E>{kind.Make(2)}));
  Call(kind.Owner(), K::Clear);
  EXPECT_EQ(Call(kind.Owner(), K::Size), 0);
}

}  // namespace
