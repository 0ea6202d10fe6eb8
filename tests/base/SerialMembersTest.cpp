// The member templates through the XML, binary and visitor serialisers, on
// small classes registered in a test registry.
#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

#include "base/Abstract.h"
#include "base/Log.h"
#include "base/SerialMembers.h"
#include "base/serial/SerialBinary.h"
#include "base/serial/SerialVisitor.h"
#include "base/serial/SerialXML.h"
#include "engine/API.h"
#include "kit/Iterations.h"
#include "kit/LogCapture.h"
#include "kit/SmallAPI.h"
#include "model/value/Vector.h"

namespace {

using TAV::Array;
using TAV::StrongPtr;
using TAV::WeakPtr;
using tavtest::Kind;

// The element class for the owned, listed and dynamic members of Holder. Special derives from it,
// which lets the tests store one type behind a pointer to the other.
struct Item : TAV::ApiObject<Item> {
  int mValue = 0;
  String mName;
  // Large objects make the count bound reachable in a test.
  char mPadding[4096] = {};

  // The pattern the classes here follow: SetThis names the object as the current one before any
  // member is handled, then come its own members, and the base class last. Reading and writing run
  // through this same function, so the order of the calls is also the order of the binary data.
  void Serialize(TAV::Serial* serial) override {
    serial->SetThis(*this);
    // The last argument is the default. XML leaves out a value equal to it, so an untouched Item
    // is written as an empty tag, while the binary form stores the value regardless.
    serial->Serialize("Value", mValue, 0);
    serial->Serialize("Name", mName, String());
    TAV::Abstract::Serialize(serial);
  }
  // Compares the stored fields alone; the padding is never serialised.
  bool operator==(const Item& other) const { return mValue == other.mValue && mName == other.mName; }
};

// Writes its own Speed before the members of Item, which is why Speed stands before Value in the
// expected XML.
struct Special : TAV::ApiObject<Special, Item> {
  float mSpeed = 0;
  void Serialize(TAV::Serial* serial) override {
    serial->SetThis(*this);
    serial->Serialize("Speed", mSpeed, 0.0f);
    Item::Serialize(serial);
  }
};

// Has a member for each way of serialising: owned, weak, listed, dynamic, plain values and nodes.
// The plain number mAfter comes after the others, so a member that reads too much or too little in
// the binary form shows up as a wrong value there.
struct Holder : TAV::ApiObject<Holder> {
  StrongPtr<Item> mChild;
  WeakPtr<Item> mRef;
  Array<StrongPtr<Item>> mItems;
  StrongPtr<Item> mDynamic;
  Array<StrongPtr<Item>> mDynamicItems;
  Root::Vector3 mPosition;
  Array<Root::Vector2> mPoints;
  WeakPtr<Root::APINode> mKind;
  Array<WeakPtr<Root::APINode>> mKinds;
  int mAfter = 0;
  // Counts the calls of SetKind, which lets the tests see whether reading went through the setter.
  int mKindSets = 0;

  WeakPtr<Root::APINode> GetKind() const { return mKind; }
  void SetKind(const WeakPtr<Root::APINode>& kind) {
    mKind = kind;
    ++mKindSets;
  }

  void Serialize(TAV::Serial* serial) override {
    serial->SetThis(*this);
    // Looked up at each call, since the type is bound to its node only when the fixture registers
    // it.
    StrongPtr<Root::APINode> itemType = Item::sType.lock();
    serial->SerializePointer("Child", mChild, itemType);
    // The same call as for the owned child, but with a weak pointer: the XML gets an empty tag,
    // and reading does not bring the target back.
    serial->SerializePointer("Ref", mRef, itemType);
    serial->SerializeChildren("Items", mItems, itemType, &Item::Func__New);
    // The dynamic forms store the name of the object's class with it, so a Special held through an
    // Item pointer is read back as a Special.
    serial->SerializeDynamic("Dynamic", mDynamic);
    serial->SerializeDynamicChildren("DynamicItems", mDynamicItems);
    serial->Serialize("Position", mPosition, Root::Vector3());
    serial->Serialize("Points", mPoints);
    // Goes through the getter and the setter instead of the field. When the stored node equals the
    // current one, the setter is not called.
    serial->SerializeAPINode("Kind", mKind, *this, &Holder::GetKind, &Holder::SetKind);
    serial->SerializeAPINode("Kinds", mKinds);
    serial->Serialize("After", mAfter, 0);
    TAV::Abstract::Serialize(serial);
  }
};

// A node of a graph whose Link names a sibling by its place in the owner's list.
struct GraphNode : TAV::ApiObject<GraphNode> {
  Array<StrongPtr<GraphNode>> mNodes;
  WeakPtr<GraphNode> mLink;

  // Turns a link into a number: the node's place in its parent's list, so the third of three nodes
  // gives 2. Without a parent, or when the node is not in the list, the result is -1.
  int Func_GetID(const StrongPtr<TAV::Abstract>& thisObject, const StrongPtr<TAV::Abstract>& parentObject) {
    if (!parentObject) return -1;
    auto& siblings = TAV::StaticCast<GraphNode>(parentObject)->mNodes;
    for (int i = 0; i < siblings.size(); ++i)
      if (siblings[i].Ptr() == this) return i;
    return -1;
  }
  // The way back from a number to a node of the parent's list. The -1 of an empty link, and a
  // number past the end of the list, give an empty pointer.
  static WeakPtr<TAV::Abstract> Func_FindID(StrongPtr<TAV::Abstract> thisObject, StrongPtr<TAV::Abstract> parentObject,
                                            int id) {
    if (id < 0 || !parentObject) return {};
    auto& siblings = TAV::StaticCast<GraphNode>(parentObject)->mNodes;
    return id < siblings.size() ? WeakPtr<TAV::Abstract>(siblings[id]) : WeakPtr<TAV::Abstract>();
  }
  void Serialize(TAV::Serial* serial) override {
    serial->SetThis(*this);
    serial->SerializeChildren("Nodes", mNodes, sType.lock(), &GraphNode::Func__New);
    serial->SerializeConnection("Link", mLink);
    TAV::Abstract::Serialize(serial);
  }
};

// Registers the four classes under the namespace Test and supplies a holder with its members
// filled in, together with the check that a copy matches it.
class SerialMembers : public tavtest::SmallAPI {
 protected:
  void SetUp() override {
    SmallAPI::SetUp();
    tavtest::NodePtr test = tavtest::AddNode(mAPI->GetRootNode(), Kind::E_namespace, "Test");
    tavtest::AddNode(test, Kind::E_class, "Item", "Root.Abstract");
    // Item's node is added before Special names it as base class. This relation is what makes a
    // Special acceptable where a Test.Item is asked for, and a Test.Holder not.
    tavtest::AddNode(test, Kind::E_class, "Special", "Test.Item");
    tavtest::AddNode(test, Kind::E_class, "Holder", "Root.Abstract");
    tavtest::AddNode(test, Kind::E_class, "GraphNode", "Root.Abstract");
    mAPI->RegisterType<Item>("Test.Item");
    mAPI->RegisterType<Special>("Test.Special");
    mAPI->RegisterType<Holder>("Test.Holder");
    mAPI->RegisterType<GraphNode>("Test.GraphNode");
  }

  // Works for Item and for classes derived from it, whose further fields keep their initial
  // values.
  template <class T> static StrongPtr<T> Make(int value, const String& name = "") {
    StrongPtr<T> item = T::Func__New();
    item->mValue = value;
    item->mName = name;
    return item;
  }

  // Fills the members with values that differ from their defaults, so one lost in a round trip is
  // noticed. A few fields stay at their defaults on purpose, such as the first dynamic item, to
  // show what XML leaves out.
  StrongPtr<Holder> FullHolder() {
    StrongPtr<Holder> holder = Holder::Func__New();
    holder->mChild = Make<Item>(1);
    holder->mRef = holder->mChild;
    holder->mItems.push_back(Make<Item>(2, "b"));
    holder->mItems.push_back(Make<Item>(3));
    StrongPtr<Special> dynamic = Special::Func__New();
    dynamic->mSpeed = 2;
    holder->mDynamic = dynamic;
    holder->mDynamicItems.push_back(Item::Func__New());
    StrongPtr<Special> special = Make<Special>(4);
    special->mSpeed = 1.5f;
    holder->mDynamicItems.push_back(special);
    holder->mPosition = Root::Vector3(1, 2, 3);
    holder->mPoints.push_back(Root::Vector2(1, 0));
    holder->mPoints.push_back(Root::Vector2(0, 1));
    holder->mKind = mActor;
    holder->mKinds.push_back(mMood);
    holder->mAfter = 7;
    return holder;
  }

  // The values for the dynamic members, 2, 1.5 and 4, are those of FullHolder, so b must have been
  // read from such a holder. mRef is not compared, because reading does not restore it. A failed
  // ASSERT leaves this function only; the calling test goes on.
  static void ExpectSameContent(const Holder& a, const Holder& b) {
    ASSERT_TRUE(a.mChild && b.mChild);
    EXPECT_EQ(*a.mChild, *b.mChild);
    ASSERT_EQ(a.mItems.size(), b.mItems.size());
    for (int i = 0; i < a.mItems.size(); ++i) EXPECT_EQ(*a.mItems[i], *b.mItems[i]);
    ASSERT_TRUE(b.mDynamic);
    EXPECT_EQ(b.mDynamic->GetType(false).lock(), Special::sType.lock());
    EXPECT_EQ(TAV::StaticCast<Special>(b.mDynamic)->mSpeed, 2.0f);
    ASSERT_EQ(b.mDynamicItems.size(), 2);
    EXPECT_EQ(b.mDynamicItems[1]->GetType(false).lock(), Special::sType.lock());
    EXPECT_EQ(TAV::StaticCast<Special>(b.mDynamicItems[1])->mSpeed, 1.5f);
    EXPECT_EQ(b.mDynamicItems[1]->mValue, 4);
    EXPECT_EQ(a.mPosition, b.mPosition);
    EXPECT_EQ(a.mPoints, b.mPoints);
    EXPECT_EQ(a.mKind.lock(), b.mKind.lock());
    ASSERT_EQ(b.mKinds.size(), 1);
    EXPECT_EQ(a.mKinds[0].lock(), b.mKinds[0].lock());
    EXPECT_EQ(a.mAfter, b.mAfter);
  }
};

// Single plain values become attributes, so After stands in the opening tag although it is
// serialised last. Objects become child elements: Items repeats its tag for each element, while
// DynamicItems is one tag around elements named by their class. Fields at their default are
// missing, as the Y of the first point.
const char kTypedHolder[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Root>\n"
    "    <Object>\n"
    "        <Test.Holder Kind=\"Game.Actor\" After=\"7\">\n"
    "            <Child Value=\"1\"/>\n"
    "            <Ref/>\n"
    "            <Items Value=\"2\" Name=\"b\"/>\n"
    "            <Items Value=\"3\"/>\n"
    "            <Dynamic>\n"
    "                <Test.Special Speed=\"2\"/>\n"
    "            </Dynamic>\n"
    "            <DynamicItems>\n"
    "                <Test.Item/>\n"
    "                <Test.Special Speed=\"1.5\" Value=\"4\"/>\n"
    "            </DynamicItems>\n"
    "            <Position X=\"1\" Y=\"2\" Z=\"3\"/>\n"
    "            <Points X=\"1\"/>\n"
    "            <Points Y=\"1\"/>\n"
    "            <Kinds Kinds=\"Game.Mood\"/>\n"
    "        </Test.Holder>\n"
    "    </Object>\n"
    "</Root>\n";

TEST_F(SerialMembers, TypedXMLIsExactAndReadsBack) {
  StrongPtr<TAV::Abstract> object = FullHolder();
  TAV::SerialXMLWrite writer;
  writer.SerializeDynamic("Object", object);
  String text = writer.GetText();
  // GetText ends with a null byte after the last newline, which the expected text does not have.
  text.pop_back();
  EXPECT_EQ(text, kTypedHolder);
  // Each member begun must have been ended again, also when its value was left out.
  EXPECT_EQ(writer.mDepth, 0);

  TAV::SerialXMLRead reader;
  reader.Parse(text);
  StrongPtr<TAV::Abstract> read;
  tavtest::LogCapture log;
  reader.SerializeDynamic("Object", read);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->GetType(false).lock(), Holder::sType.lock());
  StrongPtr<Holder> holder = TAV::StaticCast<Holder>(read);
  ExpectSameContent(*TAV::StaticCast<Holder>(object), *holder);
  // One stored node means one call of the setter, not a second one for clearing or for a default.
  EXPECT_EQ(holder->mKindSets, 1);
  EXPECT_TRUE(holder->mRef.expired());  // a weak target is never restored
  EXPECT_EQ(reader.mDepth, 0);
  EXPECT_EQ(log.Count(), 0u) << testing::PrintToString(log.Messages());
}

TEST_F(SerialMembers, BinaryRoundTrip) {
  StrongPtr<Holder> source = FullHolder();
  String bytes;
  TAV::SerialBinaryWrite writer(&bytes);
  // Called on the object directly, so no class name is stored. The reading side therefore has to
  // start from a Holder of its own.
  source->Serialize(&writer);

  StrongPtr<Holder> copy = Holder::Func__New();
  TAV::SerialBinaryRead reader(&bytes);
  copy->Serialize(&reader);
  ExpectSameContent(*source, *copy);
  // The reader must stop exactly at the end. Bytes left over would mean that reading and writing
  // disagree about some member.
  EXPECT_EQ(reader.GetSeek(), static_cast<int>(bytes.size()));

  // Reading the same URI again does not call the setter.
  TAV::SerialBinaryRead again(&bytes);
  // The members that own objects are emptied, but mKind keeps its node from the first read. The
  // stored node then equals the current one, and the count of setter calls stays at 1.
  copy->mItems.clear();
  copy->mDynamic = nullptr;
  copy->mDynamicItems.clear();
  copy->Serialize(&again);
  EXPECT_EQ(copy->mKindSets, 1);
}

TEST_F(SerialMembers, NullAndEmptyMembers) {
  StrongPtr<Holder> empty = Holder::Func__New();
  TAV::SerialXMLWrite xml;
  empty->Serialize(&xml);
  String text = xml.GetText();
  // No member differs from its default or holds anything, so not even empty tags are written and
  // the root closes itself.
  EXPECT_EQ(text, String("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Root/>\n") + '\0');

  // The binary form writes everything; a null dynamic member is count 1 and "void".
  String bytes;
  TAV::SerialBinaryWrite binary(&bytes);
  StrongPtr<Item> none;
  binary.SerializeDynamic("Dynamic", none);
  // Twelve bytes: the count 1 in four bytes, lowest first, the length 4 in the same form, then the
  // four letters without a terminator. The length is passed to String because the text contains
  // null bytes.
  EXPECT_EQ(bytes, String("\x01\x00\x00\x00\x04\x00\x00\x00void", 12));
  TAV::SerialBinaryRead reader(&bytes);
  // Starts with an object, so a reader that merely left the member alone would fail the check.
  StrongPtr<Item> back = Item::Func__New();
  reader.SerializeDynamic("Dynamic", back);
  EXPECT_FALSE(back);

  // A reader that finds no stored object clears the member.
  StrongPtr<Holder> full = FullHolder();
  TAV::SerialXMLRead plain;
  plain.Parse("<Root/>");
  full->Serialize(&plain);
  EXPECT_FALSE(full->mChild);
  EXPECT_EQ(full->mItems.size(), 0);
}

// The first case names a class that does not exist, the second one that exists but is not derived
// from Item. Both must leave the member empty with a warning and must not disturb the member after
// it.
TEST_F(SerialMembers, DynamicTypesThatCannotBeMade) {
  struct Case {
    const char* xml;
    const char* message;
  };
  const Case cases[] = {
      {"<Root><Dynamic><Test.Nothing/></Dynamic><Position X=\"5\"/></Root>", "Type does not exist: 'Test.Nothing'."},
      {"<Root><Dynamic><Test.Holder/></Dynamic><Position X=\"5\"/></Root>",
       "Dynamic type 'Test.Holder' is not a 'Test.Item'."},
  };
  for (const Case& c : cases) {
    StrongPtr<Holder> holder = Holder::Func__New();
    TAV::SerialXMLRead reader;
    reader.Parse(c.xml);
    tavtest::LogCapture log;
    holder->Serialize(&reader);
    EXPECT_TRUE(log.Has(TAV::Level::Warning, c.message)) << testing::PrintToString(log.Messages());
    EXPECT_FALSE(holder->mDynamic);
    // Position is absent by default, that is 0, so 5 proves that the reader found its way out of
    // the refused member.
    EXPECT_EQ(holder->mPosition.m_X, 5.0f) << "the next member reads normally";
  }
}

TEST_F(SerialMembers, RefusedCountsEndTheMemberAndReadingGoesOn) {
  // One object more than the bound allows, counted in objects of the element class.
  const int most = static_cast<int>(TAV::kMaxSerialBytes / sizeof(Item));
  String xml = "<Root>";
  // Runs up to and including most, which gives one element too many: most + 1, the number the
  // message names.
  for (int i = 0; i <= most; ++i) xml += "<Items/>";
  xml += "<Position X=\"4\"/></Root>";
  StrongPtr<Holder> holder = Holder::Func__New();
  TAV::SerialXMLRead reader;
  reader.Parse(xml);
  tavtest::LogCapture log;
  holder->Serialize(&reader);
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Invalid count value for Items: " + std::to_string(most + 1)));
  // A count over the bound refuses the whole member; the list is not cut down to the largest size
  // allowed.
  EXPECT_EQ(holder->mItems.size(), 0);
  EXPECT_EQ(holder->mPosition.m_X, 4.0f);
  EXPECT_EQ(reader.mDepth, 0);

  // The largest count that fits is accepted.
  String bytes;
  TAV::SerialBinaryWrite writer(&bytes);
  int count = most;
  // Writes the count alone, with no data for the elements behind it. The check concerns the count:
  // the reader still has to make that many items, though the bytes have run out.
  writer.BeginMember("Items", count, true, false);
  TAV::SerialBinaryRead binary(&bytes);
  Array<StrongPtr<Item>> items;
  // The message from the XML part has to go first, or it would be found again by the check below.
  log.Reset();
  binary.SerializeChildren("Items", items, Item::sType.lock());
  EXPECT_FALSE(log.Contains("Invalid count value"));
  EXPECT_EQ(items.size(), most);
  EXPECT_EQ(binary.mDepth, 0);
}

TEST_F(SerialMembers, DummyAbstractInstances) {
  String bytes;
  TAV::SerialBinaryWrite writer(&bytes);
  int count = 2;
  // The bytes are put together by hand: a list of two things, then for each of them an empty
  // _PropertyScripts member.
  writer.BeginMember("Things", count, true, false);
  int zero = 0;
  for (int i = 0; i < 2; ++i) writer.BeginMember("_PropertyScripts", zero, true, false);
  TAV::SerialBinaryRead reader(&bytes);
  Array<StrongPtr<TAV::Abstract>> things;
  tavtest::LogCapture log;
  // No function for making elements is passed, so the reader has to make them from the type node,
  // here that of Abstract itself.
  reader.SerializeChildren("Things", things, TAV::Abstract::sType.lock());
  ASSERT_EQ(things.size(), 2);
  EXPECT_TRUE(things[0] && things[1]);
  int warnings = 0;
  // Each comparison adds 0 or 1; the two elements must give one warning each.
  for (const std::string& m : log.Messages()) warnings += m == "Creating a dummy Abstract instance.";
  EXPECT_EQ(warnings, 2);
}

TEST_F(SerialMembers, ConnectionsLinkSiblingsAfterTheListIsRead) {
  StrongPtr<GraphNode> top = GraphNode::Func__New();
  for (int i = 0; i < 3; ++i) top->mNodes.push_back(GraphNode::Func__New());
  // A link forward: when the first node is read, the third does not exist yet. Its number can be
  // turned into a pointer only once the list is complete. The link in the next line points
  // backward, and the middle node has none.
  top->mNodes[0]->mLink = top->mNodes[2];
  top->mNodes[2]->mLink = top->mNodes[1];

  TAV::SerialXMLWrite xml;
  top->Serialize(&xml);
  String text = xml.GetText();
  EXPECT_NE(text.find("<Nodes Link=\"2\"/>"), String::npos) << text;
  String bytes;
  TAV::SerialBinaryWrite binary(&bytes);
  top->Serialize(&binary);

  // Form 0 reads the XML text and form 1 the binary data; both must give the same links.
  for (int form = 0; form < 2; ++form) {
    StrongPtr<GraphNode> copy = GraphNode::Func__New();
    if (form == 0) {
      TAV::SerialXMLRead reader;
      reader.Parse(text);
      copy->Serialize(&reader);
    } else {
      TAV::SerialBinaryRead reader(&bytes);
      copy->Serialize(&reader);
    }
    ASSERT_EQ(copy->mNodes.size(), 3);
    // Compared with the nodes of the copy: the links must lead to the new siblings and not to
    // those of the source.
    EXPECT_EQ(copy->mNodes[0]->mLink.lock(), copy->mNodes[2]) << form;
    EXPECT_EQ(copy->mNodes[2]->mLink.lock(), copy->mNodes[1]) << form;
    EXPECT_TRUE(copy->mNodes[1]->mLink.expired()) << form;
  }
  // An empty connection writes nothing in XML and -1 in binary.
  StrongPtr<GraphNode> lone = GraphNode::Func__New();
  String loneBytes;
  TAV::SerialBinaryWrite loneWriter(&loneBytes);
  lone->Serialize(&loneWriter);
  // The first four bytes are the count of Nodes, which is 0. The next four are the link, and -1 is
  // stored as four bytes of ff.
  EXPECT_EQ(loneBytes.substr(4, 4), String("\xff\xff\xff\xff", 4));
}

TEST_F(SerialMembers, VisitorReportsDerivedObjectsAndReplacesReferences) {
  StrongPtr<Holder> holder = FullHolder();
  std::vector<int> values;
  TAV::SerialVisitor objects(
      Item::sType.lock(), TAV::SerialVisitor::ObjectCallback(
                              [&](TAV::Serial*, const StrongPtr<TAV::Abstract>&, const char*, TAV::Abstract& object) {
                                // The cast holds because the visitor is given Item's type node and
                                // reports objects of that class and of classes derived from it.
                                values.push_back(static_cast<Item&>(object).mValue);
                              }));
  holder->Serialize(&objects);
  // In the order of serialising: the child 1, the items 2 and 3, the dynamic Special with its
  // value still 0, then the dynamic items 0 and 4. The weak mRef points at the child as well but
  // adds no second 1.
  EXPECT_EQ(values, (std::vector<int>{1, 2, 3, 0, 0, 4}));
  EXPECT_EQ(holder->mItems.size(), 2) << "a visit changes nothing by itself";

  // Every Special becomes a plain Item with value 99.
  TAV::SerialVisitor replace(Special::sType.lock(), TAV::SerialVisitor::ReferenceCallback(
                                                        [](TAV::Serial*, const StrongPtr<TAV::Abstract>&, const char*,
                                                           StrongPtr<TAV::Abstract>& pointer, bool*, bool reference) {
                                                          // The pointer is passed by reference, so assigning
                                                          // to it replaces the object in the holder itself.
                                                          // Calls with reference set change nothing.
                                                          if (!reference) pointer = Make<Item>(99);
                                                        }));
  holder->Serialize(&replace);
  EXPECT_EQ(holder->mDynamicItems[1]->mValue, 99);
  EXPECT_EQ(holder->mDynamic->mValue, 99);
  // A plain Item is not a Special, so it is passed over and keeps its value.
  EXPECT_EQ(holder->mItems[1]->mValue, 3);
}

// Random edits of a valid document: a few bytes changed, cut out, inserted,
// or the rest dropped.
String Mutate(std::mt19937& random, String text) {
  int edits = 1 + static_cast<int>(random() % 4);
  // Stops early once the text is empty, since the next line would otherwise take a remainder by
  // zero.
  for (int e = 0; e < edits && !text.empty(); ++e) {
    size_t at = random() % text.size();
    switch (random() % 4) {
      case 0:
        text[at] = static_cast<char>(random());
        break;
      case 1:
        // Cuts one to eight bytes; near the end erase takes just what is left.
        text.erase(at, 1 + random() % 8);
        break;
      case 2:
        // The literal has seven characters, so the index from 0 to 6 never picks its terminator.
        text.insert(at, 1, "<>/=\"\x01\xff"[random() % 7]);
        break;
      default:
        // Drops everything from this place on, which is the whole text when the place is 0.
        text.resize(at);
        break;
    }
  }
  return text;
}

TEST_F(SerialMembers, MutatedXMLNeverCrashes) {
  StrongPtr<TAV::Abstract> object = FullHolder();
  TAV::SerialXMLWrite writer;
  writer.SerializeDynamic("Object", object);
  String xml = writer.GetText();
  xml.pop_back();
  // A fixed seed gives the same edits in each run, so a failure can be repeated.
  std::mt19937 random(12345);
  Root::Log::SetObserver(nullptr);  // thousands of messages
  for (int i = 0, n = tavtest::Iterations(3000); i < n; ++i) {
    TAV::SerialXMLRead reader;
    reader.Parse(Mutate(random, xml));
    StrongPtr<TAV::Abstract> read;
    // Damage that already breaks the parsing ends the round here; the other documents go on to the
    // member templates.
    if (!reader.HasError()) reader.SerializeDynamic("Object", read);
    // However the reading ended, each member begun must have been closed.
    EXPECT_EQ(reader.mDepth, 0);
    // The entries are kept across rounds unless they are cleared, and would pile up over thousands
    // of damaged documents.
    Root::Log::s_Entries.clear();
  }
}

TEST_F(SerialMembers, MutatedBinaryNeverCrashes) {
  StrongPtr<Holder> source = FullHolder();
  String bytes;
  TAV::SerialBinaryWrite writer(&bytes);
  source->Serialize(&writer);
  std::mt19937 random(54321);
  Root::Log::SetObserver(nullptr);
  // A damaged count can make the reader fill a member up to the size limit,
  // up to seconds under the sanitizers: few damages here, more on request.
  for (int i = 0, n = tavtest::Iterations(30); i < n; ++i) {
    String damaged = Mutate(random, bytes);
    TAV::SerialBinaryRead reader(&damaged);
    // A fresh holder for each round, so nothing left by one damaged input affects the next.
    StrongPtr<Holder> holder = Holder::Func__New();
    holder->Serialize(&reader);
    EXPECT_EQ(reader.mDepth, 0);
    Root::Log::s_Entries.clear();
  }
}

}  // namespace

#include "model/value/Color.h"
#include "plugins/root/value/Matrix.h"
#include "plugins/root/value/Time.h"

namespace {

TEST(ValueTypeSerial, FieldsWithTheirStoredDefaults) {
  TAV::SerialXMLWrite writer;
  Root::Color red(255, 0, 0, 255);
  Root::Vector4 quaternion(0, 0, 0.5f, 1);
  Root::MatrixProjectionInfo projection;
  projection.m_Matrix.m_M11 = 2;
  projection.m_ViewportMaxZ = 1;
  Root::Time time;
  time.m_Value = 1500000000;
  // Against a default of four zeros, Green and Blue are left out, and Red and Alpha are written.
  writer.Serialize("Color", red, Root::Color(0, 0, 0, 0));
  writer.Serialize("Rotation", quaternion, Root::Vector4());
  writer.Serialize("Projection", projection, Root::MatrixProjectionInfo());
  writer.Serialize("Time", time, Root::Time());
  String text = writer.GetText();
  EXPECT_NE(text.find("<Color Red=\"255\" Alpha=\"255\"/>"), String::npos) << text;
  // X and Y are 0 and W is 1, and none of them is written: the default of W is 1, unlike the rest.
  EXPECT_NE(text.find("<Rotation Z=\"0.5\"/>"), String::npos) << text;
  // A nested value type becomes a child element, indented one level further, while the plain field
  // beside it is an attribute.
  EXPECT_NE(text.find("<Projection ViewportMaxZ=\"1\">\n        <Matrix M11=\"2\"/>"), String::npos) << text;
  EXPECT_NE(text.find("<Time Value=\"1500000000\"/>"), String::npos) << text;

  TAV::SerialXMLRead reader;
  reader.Parse(text);
  Root::Color color;
  Root::Vector4 rotation;
  Root::MatrixProjectionInfo info;
  Root::Time when;
  // The reader is given the same defaults as the writer. A field missing from the text takes its
  // default, so different ones would change the value without an error.
  reader.Serialize("Color", color, Root::Color(0, 0, 0, 0));
  reader.Serialize("Rotation", rotation, Root::Vector4());
  reader.Serialize("Projection", info, Root::MatrixProjectionInfo());
  reader.Serialize("Time", when, Root::Time());
  EXPECT_EQ(color, red);
  EXPECT_EQ(rotation, quaternion);
  EXPECT_EQ(info, projection);
  EXPECT_EQ(when, time);
}

}  // namespace

namespace {

TEST_F(SerialMembers, DeepChainsReportARecursion) {
  // 30 levels of owned children: the frames below level 25 are refused.
  StrongPtr<GraphNode> top = GraphNode::Func__New();
  StrongPtr<GraphNode> node = top;
  for (int i = 0; i < 30; ++i) {
    node->mNodes.push_back(GraphNode::Func__New());
    // Goes one level down in each round, so the result is a single chain with one child at each
    // level.
    node = node->mNodes[0];
  }
  String bytes;
  TAV::SerialBinaryWrite writer(&bytes);
  tavtest::LogCapture log;
  top->Serialize(&writer);
  EXPECT_TRUE(writer.HasError());
  // The message names the class of the owner and that of the refused child, which are the same in
  // this chain.
  EXPECT_EQ(writer.GetError(), "Recursive pointer detected during serialization: 'Test.GraphNode' to 'Test.GraphNode'");
  EXPECT_TRUE(log.Has(TAV::Level::Error, writer.GetError()));
  // The refused levels have to unwind like the others, or the depth would stay above 0 after the
  // error.
  EXPECT_EQ(writer.mDepth, 0);
  EXPECT_EQ(node->mNodes.size(), 0) << "the writer loses nothing";
}

// Notes, as it is serialised, what the serialiser names as its current
// object and its parent: copies taken from the slots a plain writer holds
// lent.
struct LendNotingNode : TAV::ApiObject<LendNotingNode> {
  using Seen = std::vector<std::pair<StrongPtr<TAV::Abstract>, StrongPtr<TAV::Abstract>>>;
  // Noting is on while this points at a list. The lists are locals of the test, so it must be set
  // back to null before they go.
  static inline Seen* sSeen = nullptr;
  Array<StrongPtr<LendNotingNode>> mChildren;

  void Serialize(TAV::Serial* serial) override {
    serial->SetThis(*this);
    // Both are stored as strong pointers, so each entry adds to the counts of the objects it
    // names; the test has to reckon with that.
    if (sSeen) sSeen->emplace_back(serial->GetThis(), serial->mParent);
    // The type node is empty because the test runs without a registry; when reading, the function
    // passed last makes the children.
    serial->SerializeChildren("Children", mChildren, StrongPtr<Root::APINode>(), &LendNotingNode::Func__New);
    TAV::Abstract::Serialize(serial);
  }
};

TEST(SerialLending, CurrentAndParentAreRightAndCountsComeBack) {
  // A root with two children, the first with a child of its own.
  StrongPtr<LendNotingNode> root = LendNotingNode::Func__New();
  for (int i = 0; i < 2; ++i) root->mChildren.push_back(LendNotingNode::Func__New());
  root->mChildren[0]->mChildren.push_back(LendNotingNode::Func__New());
  // The indices used below: 0 is the root, 1 and 2 are its children, and 3 is the child of 1.
  const std::vector<StrongPtr<LendNotingNode>> nodes = {root, root->mChildren[0], root->mChildren[1],
                                                       root->mChildren[0]->mChildren[0]};
  auto timesSeen = [](const LendNotingNode::Seen& seen, const StrongPtr<LendNotingNode>& node) {
    int count = 0;
    // A node can be noted in both roles. The root is seen once as the current object and twice as
    // a parent, which gives 3.
    for (const auto& [self, parent] : seen) count += (self.Ptr() == node.Ptr()) + (parent.Ptr() == node.Ptr());
    return count;
  };

  String bytes;
  {
    LendNotingNode::Seen seen;
    LendNotingNode::sSeen = &seen;
    {
      TAV::SerialBinaryWrite writer(&bytes);
      root->Serialize(&writer);
    }
    LendNotingNode::sSeen = nullptr;
    // In writing order: each object current, under its owner.
    ASSERT_EQ(seen.size(), 4u);
    const LendNotingNode* parents[] = {nullptr, nodes[0].Ptr(), nodes[0].Ptr(), nodes[1].Ptr()};
    // A child is written with everything below it before its next sibling, so node 3 comes before
    // node 2. The parents above are listed by node index, not in this order.
    const int order[] = {0, 1, 3, 2};
    for (size_t i = 0; i < seen.size(); ++i) {
      EXPECT_EQ(seen[i].first.Ptr(), nodes[order[i]].Ptr()) << i;
      EXPECT_EQ(seen[i].second.Ptr(), parents[order[i]]) << i;
    }
    // Each node is held by `nodes` and by its owner (the root by `root`),
    // and by each copy noted: the writer, gone, keeps no count nor lost one.
    for (const StrongPtr<LendNotingNode>& node : nodes) EXPECT_EQ(node.use_count(), 2 + timesSeen(seen, node));
  }
  // The notes are gone now, so two references are left for each node. More would be a leaked
  // count, fewer one released twice.
  for (const StrongPtr<LendNotingNode>& node : nodes) EXPECT_EQ(node.use_count(), 2);

  // A reader holds its objects counted, and lets them all go.
  LendNotingNode::Seen seen;
  LendNotingNode::sSeen = &seen;
  StrongPtr<LendNotingNode> copy = LendNotingNode::Func__New();
  {
    TAV::SerialBinaryRead reader(&bytes);
    copy->Serialize(&reader);
  }
  LendNotingNode::sSeen = nullptr;
  ASSERT_EQ(seen.size(), 4u);
  ASSERT_EQ(copy->mChildren.size(), 2);
  ASSERT_EQ(copy->mChildren[0]->mChildren.size(), 1);
  // Reading follows the order of writing: entry 1 is the first child, under the copy, and entry 2
  // is the grandchild, under that child.
  EXPECT_EQ(seen[1].second.Ptr(), copy.Ptr());
  EXPECT_EQ(seen[2].second.Ptr(), copy->mChildren[0].Ptr());
  // The notes hold references of their own and have to go before the counts are checked.
  seen.clear();
  EXPECT_EQ(copy.use_count(), 1);
  EXPECT_EQ(copy->mChildren[0].use_count(), 1);
  EXPECT_EQ(copy->mChildren[0]->mChildren[0].use_count(), 1);
}

TEST(SerialXMLEnumTags, DescriptionFileKindsAreQuiet) {
  const TAV::StringArray kinds = {"root", "node", "namespace"};
  struct Case {
    const char* xml;
    const char* member;
    bool logged;
  };
  // The last two cases have the same tag and differ in the member name alone. Whether an unlisted
  // tag is reported therefore depends on both together.
  const Case cases[] = {{"<APINode/>", "Object", false}, {"<API/>", "API", false}, {"<API/>", "Object", true}};
  for (const Case& c : cases) {
    TAV::SerialXMLRead reader;
    reader.Parse(c.xml);
    // Set by hand, since no member has been begun on this reader.
    reader.mMemberName = c.member;
    int kind = 1;
    tavtest::LogCapture log;
    reader.Serialize(nullptr, kinds, kind, 1);
    // None of the tags is in the list of kinds, so the value stays at the default 1, whether or
    // not a message is logged.
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(log.Count() > 0, c.logged) << c.xml << " " << c.member;
  }
}

}  // namespace
