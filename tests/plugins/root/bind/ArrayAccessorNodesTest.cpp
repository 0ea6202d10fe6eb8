// The array accessors case by case: empty and refused elements of parented
// arrays, the process-wide and namespace arrays, computed arrays, arrays
// that move their elements between owners, and the accessor nodes that the
// spawn pass makes from the description file.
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

// An empty pointer has no object to link: it is stored as it is.
TEST(ParentedArrays, EmptyPointersAreStoredUnlinked) {
  TAV::StrongPtr<Root::ScriptNode> node = Root::ScriptNode::Func__New();
  TAV::StrongPtr<Root::ScriptNode> child = Root::ScriptNode::Func__New();
  node->Func__Add_Nodes(nullptr);
  node->Func__InsertAt_Nodes(0, nullptr);
  node->Func__Add_Nodes(child);
  // By now the array holds two empty pointers and the child at index 2, so this overwrites the
  // child.
  node->Func__SetAt_Nodes(2, nullptr);
  EXPECT_EQ(node->Func__Size_Nodes(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(node->Func__GetAt_Nodes(i));
  // Overwriting the element does not undo the link: the child has left the array but still names
  // the node as its parent.
  EXPECT_EQ(child->m_Parent.lock(), node);

  TAV::StrongPtr<Root::Resource> resource = Root::Resource::Func__New();
  resource->Func__Add_Formats(nullptr);
  // Index 5 lies past the end of a one-element array. The element is added all the same, giving a
  // size of 2.
  resource->Func__InsertAt_Formats(5, nullptr);
  EXPECT_EQ(resource->Func__Size_Formats(), 2);
}

// The node's own placement rule stays: no empty child, never the node itself.
TEST(ParentedArrays, NodeChildrenAreAdmittedByTheNode) {
  TAV::StrongPtr<Root::APINode> node = Root::APINode::Func__New();
  TAV::StrongPtr<Root::APINode> child = Root::APINode::Func__New();
  node->Func__Add_Children(nullptr);
  LogCapture log;
  node->Func__InsertAt_Children(0, node);
  EXPECT_TRUE(log.Contains("Cannot place a node below itself"));
  // The empty child was refused above, so there is no element to insert before, and the child is
  // not added either.
  node->Func__Insert_Children(nullptr, child);
  EXPECT_EQ(node->Func__Size_Children(), 0);
  node->Func__Add_Children(child);
  EXPECT_EQ(child->Get_Parent().lock(), node);
}

TEST(StaticArrays, ClearedLogEntriesReportTheIndex) {
  Root::Log::Func__Clear_Entries();
  EXPECT_EQ(Root::Log::Func__Size_Entries(), 0);
  LogCapture log;
  // Counting from the back gives 0 - 1 - 0 = -1, which the message shows as the unsigned
  // 4294967295. The caller gets a default entry.
  Root::LogEntry entry = Root::Log::Func__GetBackAt_Entries(0);
  EXPECT_TRUE(entry == Root::LogEntry());
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Invalid 'Root::LogEntry' array index: 4294967295, size: 0"));
}

TEST(StaticArrays, NamespaceArraysHaveFreeAccessors) {
  Root::Cursor first, second;
  // Makes the two cursors differ, so that the comparison below can tell which one came back.
  second.m_Polled = 1;
  Root::Func__Add_Cursors(first);
  Root::Func__Add_Cursors(second);
  EXPECT_TRUE(Root::Func__GetBackAt_Cursors(0) == second);
  // The first argument is the element to insert before, not a position: first goes in ahead of
  // second, which makes three.
  Root::Func__Insert_Cursors(second, first);
  EXPECT_EQ(Root::Func__Size_Cursors(), 3);
  // The array belongs to the namespace and outlives the test, so it is emptied again.
  Root::Func__Clear_Cursors();
  EXPECT_EQ(Root::g_Cursors.size(), 0);
}

TEST(ComputedArrays, EachReadMakesTheArrayAfresh) {
  Root::ColorHDR color;
  EXPECT_EQ(color.Func__GetAt_Array(0), 1.f);
  color.m_Red = 0.25f;
  EXPECT_EQ(color.Func__GetAt_Array(0), 0.25f);
}

class ArrayAccessors : public tavtest::RootAPI {};

TEST_F(ArrayAccessors, AResourceInTwoProjectsBelongsToTheSecond) {
  TAV::StrongPtr<Root::Project> first = Root::Project::Func__New();
  TAV::StrongPtr<Root::Project> second = Root::Project::Func__New();
  TAV::StrongPtr<Root::Resource> resource = Root::Resource::Func__New();
  first->Func__Add_Resources(resource);
  second->Func__Add_Resources(resource);
  // The second add moves the parent link but takes nothing out of the first project, whose array
  // still holds the resource.
  EXPECT_EQ(resource->m_ParentProject.lock(), second);
  EXPECT_EQ(first->Func__GetAt_Resources(0), resource);
  EXPECT_EQ(second->Func__GetAt_Resources(0), resource);
}

TEST_F(ArrayAccessors, ResourcesOfTheProcessFollowTheFamilysRules) {
  TAV::StrongPtr<Root::Resource> a = Root::Resource::Func__New();
  TAV::StrongPtr<Root::Resource> b = Root::Resource::Func__New();
  const int size = Root::SystemInfo::Func__Size_Resources();
  ASSERT_GE(size, 2);
  // Creating a resource also enters it in this list, so the latest one, b, is at the back.
  EXPECT_EQ(Root::SystemInfo::Func__GetBackAt_Resources(0).lock(), b);
  Root::SystemInfo::Func__Insert_Resources(b, a);
  EXPECT_EQ(Root::SystemInfo::Func__GetBackAt_Resources(1).lock(), a);
  LogCapture log;
  // The insert made the list one longer, so the index is (size + 1) - 1 - (size + 1) = -1 and an
  // empty pointer comes back.
  EXPECT_TRUE(Root::SystemInfo::Func__GetBackAt_Resources(size + 1).expired());
  EXPECT_TRUE(log.Contains("array index: 4294967295, size: " + std::to_string(size + 1)));
  Root::SystemInfo::Func__Remove_Resources(a);
}

// The variant's own array members follow the same rules.
TEST_F(ArrayAccessors, VariantArraysFollowTheFamilysRules) {
  Root::Variant array(0);  // not an array yet: the first element replaces the value
  for (int i = 0; i < 3; ++i) array.Func__Add_Array(Root::Variant(i));
  EXPECT_EQ(array.Func__GetBackAt_Array(0), Root::Variant(2));
  LogCapture log;
  array.Func__GetBackAt_Array(3);
  EXPECT_TRUE(log.Contains("array index: 4294967295, size: 3"));
  log.Reset();
  // No element equals 9, so nothing is inserted and nothing is logged.
  array.Func__Insert_Array(Root::Variant(9), Root::Variant(5));
  EXPECT_EQ(log.Count(), 0u);
  // Index 3 is just past the last of three elements; setting it does not make the array grow.
  array.Func__SetAt_Array(3, Root::Variant(5));
  EXPECT_EQ(array.Func__Size_Array(), 3);
  // Puts 5 before the element equal to 1: 0, 1, 2 becomes 0, 5, 1, 2.
  array.Func__Insert_Array(Root::Variant(1), Root::Variant(5));
  EXPECT_EQ(array.Func__GetAt_Array(1), Root::Variant(5));
}

// Which accessor nodes a property of the real description file has, and
// their flags.
TEST_F(ArrayAccessors, TheSpawnPassMakesTheElevenAccessorNodes) {
  // The order matters: the three reading accessors must stay in front, because the loop below
  // takes an index under the row's count to mean that the node exists.
  const char* const kAll[] = {"GetAt",    "GetBackAt", "Size",  "Add",       "InsertAt", "Insert",
                              "RemoveAt", "Remove",    "SetAt", "SetBackAt", "Clear"};
  const struct {
    const char* property;
    int accessors;  // readonly (computed) arrays get only the first three
    bool isStatic;
  } kCases[] = {
      {"Root.Project.Resources", 11, false},
      {"Root.Log.Entries", 11, true},
      {"Root.Cursors", 11, true},
      {"Root.ColorHDR.Array", 3, false},
      {"Root.APINode.ConcreteTypeChain", 3, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.property);
    const String uri = c.property;
    // Splits at the last dot, because the accessor sits beside its property:
    // "Root.Project.Resources" leads to "Root.Project._GetAt_Resources", and "Root.Cursors" to
    // "Root._GetAt_Cursors".
    const size_t dot = uri.rfind('.');
    const String holder = uri.substr(0, dot), name = uri.substr(dot + 1);
    for (int i = 0; i < 11; ++i) {
      NodePtr accessor = mAPI->Find(holder + "._" + kAll[i] + "_" + name);
      // Tests both ways: for a computed array, finding a fourth accessor is as much a failure as
      // missing one of the first three.
      EXPECT_EQ(static_cast<bool>(accessor), i < c.accessors) << kAll[i];
      if (accessor) {
        EXPECT_EQ(accessor->Has(Flag::E_static), c.isStatic) << kAll[i];
      }
    }
  }
}

}  // namespace
