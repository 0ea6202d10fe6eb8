// An API node's Children through the serialisers: empty lists with and
// without omitted defaults, stored lists shorter and longer than the node's,
// the count bound counted in child objects, the property changer's moves and
// removals, the parent found while parenting, unchanged type links, and an
// absent default object.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "base/SerialMembers.h"
#include "base/serial/SerialBinary.h"
#include "base/serial/SerialVariant.h"
#include "base/serial/SerialXML.h"
#include "kit/LogCapture.h"
#include "kit/SmallAPI.h"
#include "model/script/Script.h"

namespace tavtest {
namespace {

using Root::Variant;
using TAV::Array;

class ChildrenSerial : public SmallAPI {
 protected:
  void SetUp() override {
    SmallAPI::SetUp();
    AddScriptClasses(*mAPI, mRoot);
  }
  // A class node with children named by the letters of `names`.
  static NodePtr Holder(const String& names) {
    NodePtr holder = MakeNode(Kind::E_class, "Holder");
    for (char name : names) AddNode(holder, Kind::E_class, String(1, name));
    return holder;
  }
  static String Names(const NodePtr& holder) {
    String names;
    for (const NodePtr& child : holder->m_Children) names += child ? child->m_Name : String("-");
    return names;
  }
  static void Read(TAV::Serial& serial, Array<NodePtr>& children) {
    serial.SerializeChildren("Children", children, Root::APINode::sType.lock(), &Root::APINode::Func__New);
  }
  // The property changer's change of the holder's Children.
  static bool Change(const NodePtr& holder, const Variant& value, int flags) {
    TAV::SerialVariantRead changer({"Children"}, {-1}, value);
    changer.mChangeFlags = flags;
    holder->Serialize(&changer);
    return changer.mChanged;
  }
};

TEST_F(ChildrenSerial, AnEmptyListIsLeftOutOnlyWhenDefaultsAreOmitted) {
  for (bool omit : {true, false}) {
    String bytes;
    TAV::SerialBinaryWrite writer(&bytes);
    writer.mOmitDefaults = omit;
    Array<NodePtr> children;
    Read(writer, children);
    EXPECT_EQ(bytes.size(), omit ? 0u : 4u) << omit;
  }
}

TEST_F(ChildrenSerial, AStoredListSetsTheSizeAndParentingFillsTheNewPlaces) {
  const NodePtr three = Holder("XYZ");
  String bytes;
  TAV::SerialBinaryWrite writer(&bytes);
  three->Serialize(&writer);

  const NodePtr five = Holder("ABCDE");
  const TAV::WeakPtr<Root::APINode> fifth = five->m_Children[4];
  TAV::SerialBinaryRead shorter(&bytes);
  shorter.mParenting = true;
  five->Serialize(&shorter);
  EXPECT_EQ(Names(five), "XYZ");
  EXPECT_TRUE(fifth.expired());

  const NodePtr longer = Holder("ABCDE");
  String five_bytes;
  TAV::SerialBinaryWrite fiveWriter(&five_bytes);
  longer->Serialize(&fiveWriter);
  const NodePtr grown = Holder("XYZ");
  TAV::SerialBinaryRead reader(&five_bytes);
  reader.mParenting = true;
  grown->Serialize(&reader);
  EXPECT_EQ(Names(grown), "ABCDE");
  for (const NodePtr& child : grown->m_Children) EXPECT_EQ(child->m_Parent.lock(), grown);
}

// A node read while parenting takes the node that holds the list as its
// parent; held by another kind of object, it has none.
TEST_F(ChildrenSerial, TheParentIsTheEnclosingNodeOnly) {
  TAV::StrongPtr<Root::Script> script = Root::Script::Func__New();
  script->m_API = Holder("A");
  const NodePtr outer = Holder("");
  script->m_API->m_Parent = outer;
  String bytes;
  TAV::SerialBinaryWrite writer(&bytes);
  script->Serialize(&writer);
  TAV::SerialBinaryRead reader(&bytes);
  reader.mParenting = true;
  script->Serialize(&reader);
  ASSERT_TRUE(script->m_API);
  EXPECT_FALSE(script->m_API->m_Parent.lock());
  EXPECT_EQ(script->m_API->m_Children[0]->m_Parent.lock(), script->m_API);
}

// The bound counts child objects; the product is taken in 64 bits, so no
// count slips under it by wrapping around.
TEST_F(ChildrenSerial, TheCountBoundIsCountedInChildObjects) {
  const uint64_t size = TAV::SerialElementSize<Root::APINode>();
  const int most = static_cast<int>(TAV::kMaxSerialBytes / size);
  const int wrapping = static_cast<int>((uint64_t{1} << 32) / size + 1);
  ASSERT_LT(static_cast<uint32_t>(uint64_t(wrapping) * size), TAV::kMaxSerialBytes);
  // Beyond the reader's own bound on element counts (or negative) the reader
  // refuses first and gives no elements.
  const struct {
    int count;
    bool accepted;
    int size;
  } kCounts[] = {{most, true, most}, {most + 1, false, 2}, {wrapping, false, 2}, {INT_MAX, false, 0}, {-1, false, 0}};
  for (const auto& c : kCounts) {
    String bytes;
    TAV::SerialBinaryWrite writer(&bytes);
    int count = c.count;
    writer.BeginMember("Children", count, true, false);
    int after = 42;
    writer.Serialize("After", after, 0);
    Array<NodePtr> children = Holder("WX")->m_Children;
    LogCapture log;
    TAV::SerialBinaryRead reader(&bytes);
    Read(reader, children);
    const String refusal = "Invalid count value for Children: " + std::to_string(c.count);
    EXPECT_EQ(log.Has(TAV::Level::Error, refusal), !c.accepted) << c.count;
    EXPECT_EQ(children.size(), c.size) << c.count;
    if (c.accepted) continue;
    int read = 0;
    reader.Serialize("After", read, 0);
    EXPECT_EQ(read, 42) << c.count;
  }
}

TEST_F(ChildrenSerial, TheChangerMovesAndRemovesChildren) {
  const struct {
    int from;
    int to;
    const char* names;
  } kMoves[] = {{0, 2, "XYWZ"}, {3, 1, "WZXY"}, {2, 2, "WXYZ"}};
  for (const auto& c : kMoves) {
    NodePtr holder = Holder("WXYZ");
    EXPECT_TRUE(Change(holder, Variant(Array<int>{c.from, c.to}), TAV::kChangeMove));
    EXPECT_EQ(Names(holder), c.names) << c.from << " to " << c.to;
  }
  NodePtr holder = Holder("WXY");
  EXPECT_TRUE(Change(holder, Variant(1), TAV::kChangeRemove));
  EXPECT_EQ(Names(holder), "WY");
  holder = Holder("WXY");
  LogCapture log;
  EXPECT_TRUE(Change(holder, Variant(3), TAV::kChangeRemove));
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Invalid 'Root::APINode' array remove index: 3, size: 3"));
  EXPECT_EQ(Names(holder), "WXY");
}

TEST_F(ChildrenSerial, MoveChildShiftsTheChildrenBetween) {
  NodePtr holder = Holder("WXYZ");
  TAV::MoveChild(holder->m_Children, 0, 2);
  EXPECT_EQ(Names(holder), "XYWZ");
  TAV::MoveChild(holder->m_Children, 3, 1);
  EXPECT_EQ(Names(holder), "XZYW");
}

// Reading the type a node already has leaves its link alone: the setter,
// which would name the type again, is not called.
TEST_F(ChildrenSerial, AnUnchangedTypeDoesNotCallTheSetter) {
  NodePtr node = AddNode(mRoot, Kind::E_property, "Probe", "Root.Script");
  String bytes;
  TAV::SerialBinaryWrite writer(&bytes);
  node->Serialize(&writer);
  node->m__TypeName_Type = "Marker";
  TAV::SerialBinaryRead same(&bytes);
  node->Serialize(&same);
  EXPECT_EQ(node->m__TypeName_Type, "Marker");
  EXPECT_EQ(node->Get_Type().lock(), Node("Root.Script"));

  NodePtr other = AddNode(mRoot, Kind::E_property, "Other", "Root.ScriptNode");
  TAV::SerialBinaryRead changed(&bytes);
  other->Serialize(&changed);
  EXPECT_EQ(other->m__TypeName_Type, "Root.Script");
  EXPECT_EQ(other->Get_Type().lock(), Node("Root.Script"));
}

TEST_F(ChildrenSerial, AnAbsentDefaultObjectKeepsTheDefault) {
  TAV::SerialXMLRead reader;
  reader.Parse("<Root/>");
  Variant value(3);
  reader.Serialize("DefaultObject", value, Variant(7));
  EXPECT_EQ(value, Variant(7));
}

}  // namespace
}  // namespace tavtest
