/*
 * Writes scripts and nodes to the binary and XML forms, reads them back into new objects and
 * compares the results. A connection is stored as the index of its target among the siblings, so a
 * link survives only within one parent; parents and the script link are set anew while reading.
 * Further cases patch stored bytes to go past the limits on array counts, hand the reader a
 * project, and check the factory for scripts without a graph.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "ScriptFixture.h"
#include "base/Log.h"
#include "base/serial/SerialBinary.h"
#include "base/serial/SerialXML.h"
#include "kit/LogCapture.h"
#include "model/project/Project.h"

namespace tavtest {
namespace {

class ScriptStored : public ScriptFixture {
 protected:
  // The script written and read back through the XML or the binary form.
  ScriptPtr RoundTrip(const ScriptPtr& script, bool binary, const TAV::StrongPtr<TAV::Abstract>& project = {}) {
    ScriptPtr copy = Root::Script::Func__New();
    if (binary) {
      // Writer and reader both work on this string through its address, so it is declared ahead of
      // them and outlives both.
      String bytes;
      TAV::SerialBinaryWrite writer(&bytes);
      script->Serialize(&writer);
      TAV::SerialBinaryRead reader(&bytes);
      reader.SetProject(project);
      copy->Serialize(&reader);
    } else {
      TAV::SerialXMLWrite writer;
      script->Serialize(&writer);
      // Kept in a member so that a test can look at the stored text after the round trip; the
      // binary branch leaves it alone.
      mText = writer.GetText();
      TAV::SerialXMLRead reader;
      reader.Parse(mText);
      reader.SetProject(project);
      copy->Serialize(&reader);
    }
    return copy;
  }
  String mText;
};

TEST_F(ScriptStored, AGraphRoundTripsWithItsLinks) {
  ScriptPtr script = MakeFlow(3);
  GraphPtr first = Child(script, 0), second = Child(script, 1), third = Child(script, 2);
  GraphPtr nested = Graph({"Game.Group"});
  third->Func__Add_Nodes(nested);
  Connect(first, second);   // forward: the sibling is read after the node
  Connect(first, nullptr);  // an open output
  Connect(third, first);    // backward
  Connect(nested, second);  // another branch: stored as -1
  Connect(second, second);  // the node itself
  // The array is copied out of a temporary node that is gone after this statement. The parent
  // checked further down is the one the reader gives the entry.
  first->m_Entries = Graph({"Game.Actor.Jump"})->m_Entries;
  first->m_Entries[0].m_Arguments = {"1.5", "true"};
  first->m_Entries[0].Set_OverrideType(mPoint);
  first->m_Entries[0].m_OverrideFlags = 0x900;
  second->m_Wait = true;
  second->m_Comment = "waits";
  second->m_Position = Root::Vector2(3, 4);
  script->m_Code = "unused";

  for (bool binary : {false, true}) {
    ScriptPtr copy = RoundTrip(script, binary);
    ASSERT_TRUE(copy->m_RootNode) << binary;
    EXPECT_EQ(copy->m_Language, Root::Enum_ScriptLanguage::E_Flow);
    EXPECT_EQ(copy->m_Code, "unused");
    EXPECT_TRUE(copy->m_RootNode->m_Parent.expired());
    ASSERT_EQ(copy->m_RootNode->m_Nodes.size(), 3);
    GraphPtr c1 = Child(copy, 0), c2 = Child(copy, 1), c3 = Child(copy, 2);
    EXPECT_EQ(c1->m_Parent.lock(), copy->m_RootNode);
    EXPECT_EQ(c1->m_Script.lock(), copy);
    ASSERT_EQ(c1->m_Connections.size(), 2) << binary;
    // The forward link was stored as index 1, and the node with that index comes later in the data
    // than the node holding the link.
    EXPECT_EQ(c1->m_Connections[0].m_Node.lock(), c2) << binary;
    EXPECT_EQ(c1->m_Connections[0].m_Parent.lock(), c1);
    // An open output keeps its place in the list, so the order of a node's connections survives.
    EXPECT_TRUE(c1->m_Connections[1].m_Node.expired());
    EXPECT_EQ(c3->m_Connections[0].m_Node.lock(), c1);
    EXPECT_EQ(c2->m_Connections[0].m_Node.lock(), c2);
    ASSERT_EQ(c3->m_Nodes.size(), 1);
    GraphPtr cn = c3->m_Nodes[0];
    EXPECT_EQ(cn->m_Parent.lock(), c3);
    ASSERT_EQ(cn->m_Connections.size(), 1);
    // The target, second, is a child of the root, while nested is a child of third, so no index
    // among nested's siblings could name it.
    EXPECT_TRUE(cn->m_Connections[0].m_Node.expired()) << "a link out of the siblings comes back open";
    ASSERT_EQ(c1->m_Entries.size(), 1);
    const Root::ScriptNodeEntry& entry = c1->m_Entries[0];
    EXPECT_EQ(entry.m_Node, "Game.Actor.Jump");
    EXPECT_EQ(entry.m_Arguments, (TAV::Array<String>{"1.5", "true"}));
    EXPECT_EQ(entry.m_OverrideType.lock(), mPoint);
    EXPECT_EQ(entry.m__TypeName_OverrideType, "Game.Point");
    EXPECT_EQ(entry.m_OverrideFlags, 0x900);
    EXPECT_EQ(entry.m_Parent.lock(), c1);
    EXPECT_TRUE(c2->m_Wait);
    EXPECT_EQ(c2->m_Comment, "waits");
    EXPECT_EQ(c2->m_Position, Root::Vector2(3, 4));
    EXPECT_TRUE(copy->m_Project.expired()) << "no project on the reader";
  }
  // The XML form names the sibling by index, the language and flags by name.
  RoundTrip(script, false);
  // Index 1 is second, the target of two links. The flags 0x900 consist of two bits, 0x800 and
  // 0x100, and so come out as two names.
  EXPECT_NE(mText.find("Language=\"Flow\""), String::npos) << mText;
  EXPECT_NE(mText.find("Node=\"1\""), String::npos) << mText;
  EXPECT_EQ(mText.find("Node=\"-1\""), String::npos) << "-1 is the default: " << mText;
  EXPECT_NE(mText.find("OverrideFlags=\"pointer,array\""), String::npos) << mText;
}

TEST_F(ScriptStored, AReaderGivesTheScriptItsProject) {
  ScriptPtr script = MakeFlow(1);
  // The script links to its project weakly, so this local keeps the project alive for the
  // comparison.
  TAV::StrongPtr<Root::Project> project = Root::Project::Func__New();
  EXPECT_EQ(RoundTrip(script, true, project)->m_Project.lock(), project);
  // Not a project: the link stays empty rather than pointing at another class.
  EXPECT_TRUE(RoundTrip(script, false, TAV::Abstract::Func__New())->m_Project.expired());
}

// The stored count of each array is bounded: 1048576 connections, 762600
// entries and 364722 nodes.
TEST_F(ScriptStored, OversizedArraysAreRefused) {
  const struct {
    const char* member;
    int count;
  } cases[] = {{"Connections", 1048577}, {"Entries", 762601}, {"Nodes", 364723}};
  // Each count is one above its limit, for example 1048577 against 1048576. The node has exactly
  // one connection, one entry and one child, so each stored count is 1 and can be located by the
  // bytes that follow it.
  for (const auto& c : cases) {
    GraphPtr node = Graph({"Zq"});
    Connect(node, nullptr);
    node->Func__Add_Nodes(Graph());
    String bytes;
    TAV::SerialBinaryWrite writer(&bytes);
    node->Serialize(&writer);
    // Patch the count of the member: nodes come first, then an entry named
    // "Zq", then the connection's -1.
    String marker = String(c.member) == "Nodes"     ? String("\x01\0\0\0", 4)
                    : String(c.member) == "Entries" ? String("\x01\0\0\0\x02\0\0\0Zq", 10)
                                                    : String("\x01\0\0\0\xff\xff\xff\xff", 8);
    // The markers contain zero bytes and therefore carry explicit lengths: the one for Entries is
    // 4 bytes of count, 4 of name length and 2 of name, 10 in all. For Nodes the count alone will
    // do, because the first match is the right one.
    size_t at = bytes.find(marker);
    ASSERT_NE(at, String::npos) << c.member;
    // Only the four count bytes change and no elements are added, so the reader has to judge the
    // count itself and not the data after it.
    std::memcpy(bytes.data() + at, &c.count, 4);
    GraphPtr copy = Graph();
    LogCapture log;
    TAV::SerialBinaryRead reader(&bytes);
    copy->Serialize(&reader);
    EXPECT_TRUE(
        log.Has(TAV::Level::Error, String("Invalid count value for ") + c.member + ": " + std::to_string(c.count)))
        << c.member;
  }
}

TEST_F(ScriptStored, ConnectionsUpToTheBoundAreRead) {
  GraphPtr node = Graph();
  // The limit itself is still accepted. Default connections have no target, so no sibling is
  // needed.
  node->m_Connections.resize(1048576);
  String bytes;
  TAV::SerialBinaryWrite writer(&bytes);
  node->Serialize(&writer);
  GraphPtr copy = Graph();
  LogCapture log;
  TAV::SerialBinaryRead reader(&bytes);
  copy->Serialize(&reader);
  EXPECT_EQ(copy->m_Connections.size(), 1048576);
  // An empty log shows that the count was not reported as invalid.
  EXPECT_TRUE(log.Messages().empty());
}

// The factory of plug-ins' scripts: language, function and code set in
// place of the construction step, so neither form has a Flow tree.
void Handler(TAV::StrongPtr<TAV::Abstract>, TAV::StrongPtr<TAV::Abstract>, const TAV::Array<Root::Variant>&) {}

TEST_F(ScriptStored, NewScriptTakesTheLanguageTheFunctionAndTheCode) {
  const struct {
    Root::Enum_ScriptLanguage language;
    Root::Script::InternalFunction function;
    const char* code;
  } cases[] = {
      {Root::Enum_ScriptLanguage::E_GLSL, nullptr, "void main() {}"},
      {Root::Enum_ScriptLanguage::E_Internal, &Handler, ""},
  };
  // One case has code and no function, the other a function and no code; both have to count as
  // valid.
  for (const auto& c : cases) {
    const ScriptPtr script = Root::Script::NewScript(c.language, c.function, c.code);
    ASSERT_TRUE(script);
    // The factory has to leave the object able to hand out a strong pointer to itself, as the
    // usual construction does.
    EXPECT_EQ(script->GetThis(), script);
    EXPECT_EQ(script->m_Language, c.language);
    EXPECT_EQ(script->m_InternalFunction, c.function);
    EXPECT_EQ(script->m_Code, c.code);
    EXPECT_FALSE(script->m_RootNode);
    EXPECT_TRUE(script->Func_Valid());
  }
}

}  // namespace
}  // namespace tavtest
