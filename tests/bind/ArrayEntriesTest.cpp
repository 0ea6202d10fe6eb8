// Arrays of every element type the Root classes keep in arrays, reached
// through the array entries of a member table (the test plug-in's
// Fixture.Shelf): the three bad-index messages with the element type's name
// and unsigned numbers, the fallbacks, the shared default element, and what
// clearing releases.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "FamiliesFixture.h"
#include "FixturePlugin.h"
#include "base/Log.h"
#include "base/Strings.h"
#include "kit/LogCapture.h"

namespace tavtest {
namespace {

using Fixture::Shelf;

class ArrayEntries : public Families {
 protected:
  void SetUp() override {
    Families::SetUp();
    mShelf = Shelf::Func__New();
    TAV::LuaPushStrongPtr(mLua, mShelf, Shelf::sType.lock());
    TAV::LuaSetField(mLua, "shelf", true, true);
  }
  void TearDown() override {
    mShelf.reset();
    Families::TearDown();
  }

  TAV::StrongPtr<Shelf> mShelf;
};

// Each array of the shelf and the name its element type shows.
struct Row {
  const char* property;
  const char* name;
};
#define FIXTURE_SHELF_ROW(C, kind, Name, E, storage, link, text) Row{#Name, text},
const Row kRows[] = {FIXTURE_SHELF_MEMBERS(FIXTURE_SHELF_ROW, )};

TEST_F(ArrayEntries, EveryElementTypeNamesItselfWithUnsignedNumbers) {
  // On an empty array: a read at 0, reads from the back at 0 and 3, a
  // removal at -1. Inserting at the size appends without a message, one past
  // it appends after its message; a read at -1 and a removal at the size
  // change nothing.
  const String code =
      "local s = shelf local v = s:_GetAt_P(0) s:_GetBackAt_P(0) s:_GetBackAt_P(3) s:_RemoveAt_P(-1) "
      "s:_InsertAt_P(0, v) s:_InsertAt_P(2, v) assert(s:_Size_P() == 2) "
      "s:_GetAt_P(-1) s:_RemoveAt_P(2) assert(s:_Size_P() == 2) s:_Clear_P() assert(s:_Size_P() == 0)";
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.property);
    const String invalid = String("Invalid '") + row.name + "' array ";
    const std::vector<std::string> expected = {
        invalid + "index: 0, size: 0",          invalid + "index: 4294967295, size: 0",
        invalid + "index: 4294967292, size: 0", invalid + "remove index: 4294967295, size: 0",
        invalid + "insert index: 2, size: 1",   invalid + "index: 4294967295, size: 2",
        invalid + "remove index: 2, size: 2",
    };
    LogCapture log;
    EXPECT_EQ(Try(TAV::ReplaceAll(code, "_P", String("_") + row.property)), "");
    EXPECT_EQ(log.Messages(), expected);
    for (const Root::LogEntry& entry : log.Entries()) EXPECT_EQ(entry.Level, TAV::Level::Error);
  }
}

// A strong and a weak array of one class show the same text.
TEST_F(ArrayEntries, StrongAndWeakArraysOfAClassReadAlike) {
  TAV::StrongPtr<Root::APINode> node = Root::APINode::Func__New();
  mShelf->m_Nodes = {node, node, node};
  mShelf->m_WeakNodes = {node, node, node};
  LogCapture log;
  EXPECT_EQ(Try("shelf:_RemoveAt_Nodes(3) shelf:_RemoveAt_WeakNodes(3)"), "");
  const std::string message = "Invalid 'Root::APINode' array remove index: 3, size: 3";
  EXPECT_EQ(log.Messages(), (std::vector<std::string>{message, message}));
}

TEST_F(ArrayEntries, ClearingReleasesTheObjects) {
  TAV::StrongPtr<Root::APINode> node = Root::APINode::Func__New();
  mShelf->m_Nodes = {node, node};
  EXPECT_EQ(node.use_count(), 3);
  EXPECT_EQ(Try("shelf:_Clear_Nodes()"), "");
  lua_gc(mLua, LUA_GCCOLLECT, 0);
  EXPECT_EQ(node.use_count(), 1);
}

// One default element serves every array of an element type at a bad index,
// and keeps what was written into it. The array entries do not write
// through a bad index: a script's bad write leaves the default as it is.
TEST_F(ArrayEntries, TheDefaultElementIsSharedAndKeepsAWrite) {
  Root::LogEntry kept;
  kept.Message = "kept";
  TAV::Array<Root::LogEntry> elsewhere;
  elsewhere.at(5) = kept;
  EXPECT_EQ(mShelf->Func__GetAt_Entries(9).Message, "kept");
  Root::LogEntry other;
  other.Message = "other";
  mShelf->Func__SetAt_Entries(9, other);
  EXPECT_EQ(elsewhere.at(0).Message, "kept");
  EXPECT_EQ(mShelf->Func__Size_Entries(), 0);

  TAV::StrongPtr<Root::APINode> node = Root::APINode::Func__New();
  TAV::Array<TAV::StrongPtr<Root::APINode>>().at(1) = node;
  EXPECT_EQ(Try("assert(shelf:_GetAt_Nodes(4) ~= null)"), "");
  // The shared elements go back to their defaults for the other tests.
  elsewhere.at(0) = Root::LogEntry();
  TAV::Array<TAV::StrongPtr<Root::APINode>>().at(0) = nullptr;
  lua_gc(mLua, LUA_GCCOLLECT, 0);
  EXPECT_EQ(node.use_count(), 1);
}

}  // namespace
}  // namespace tavtest
