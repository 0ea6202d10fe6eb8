// The member-table rows of a GUI class through their consumers, on a fixture
// class declared only by rows: defaults, equality, the XML and binary stored
// forms, accessor reads, refused child counts, events across clones and
// copies, and the array whose element bodies its class writes.
#include <gtest/gtest.h>

#include <cstring>

#include "kit/GeneratedNames.h"
#include "SchemeFixture.h"
#include "base/SerialMembers.h"
#include "base/serial/SerialBinary.h"
#include "base/serial/SerialXML.h"
#include "bind/LuaFamilies.h"
#include "kit/LogCapture.h"
#include "kit/RootAPIFixture.h"
#include "model/ArrayAccessors.h"
#include "bind/StreamArguments.h"
#include "engine/Files.h"
#include "model/log/Log.h"
#include "model/project/Project.h"
#include "model/stream/StreamMemory.h"
#include "model/script/Script.h"

namespace SchemeTest {

// Runs one fixture widget and one array holder through everything that consumes their rows. The
// row macros expand here into the name tables and member bodies, and Holder adds hand-written
// element bodies that count their calls. For each test the Scheme fixture builds the class nodes
// and binds both types, and it sets gClickedNode, which is null outside a test. Most tests then
// take the widget from Changed, pass it through a writer and a reader, and compare the result with
// ExpectSameTree or operator==. The last test leaves that fixture aside and checks the rows
// against the names the generator derives from a description file.
TAV::StrongPtr<Root::APINode> gClickedNode;

TAV_MEMBER_ENUM_NAMES(Widget, Layout, SCHEME_LAYOUT_NAMES);
// Each name takes one bit in list order, from ExpandH = 1 to Bottom = 128, while the Layout names
// count up from Fixed = 0. The tests below expect these numbers, so reordering either list breaks
// them.
TAV_MEMBER_ENUM_NAMES(Widget, Alignment, SCHEME_ALIGNMENT_NAMES);
TAV_DEFINE_OBJECT_SCHEME(Widget, TAV::Abstract, SCHEME_WIDGET_MEMBERS)

TAV_DEFINE_MEMBERS(Holder, SCHEME_HOLDER_MEMBERS)
TAV::StrongPtr<Widget> Holder::Func__GetAt_Items(int index) const {
  // The map is mutable so that this const body can count too. Indexing a key that is not there yet
  // creates it at 0, so the first call leaves 1.
  ++mCalls["GetAt"];
  return m_Items.at(index);
}
void Holder::Func__Add_Items(const TAV::StrongPtr<Widget>& value) {
  ++mCalls["Add"];
  m_Items.push_back(value);
}
void Holder::Func__InsertAt_Items(int index, const TAV::StrongPtr<Widget>& value) {
  ++mCalls["InsertAt"];
  m_Items.insertat(index, value);
}
void Holder::Func__SetAt_Items(int index, const TAV::StrongPtr<Widget>& value) {
  ++mCalls["SetAt"];
  // The one body that goes through the kit's helper instead of calling the array directly. It
  // passes the same kUnlinked as the ARRAY row does.
  TAV::ArraySetAt(this, m_Items, index, value, TAV::kUnlinked);
}
void Holder::Func__RemoveAt_Items(int index) {
  ++mCalls["RemoveAt"];
  m_Items.remove(index);
}
void Holder::Func__Clear_Items() {
  ++mCalls["Clear"];
  m_Items.clear();
}

}  // namespace SchemeTest

namespace {

using SchemeTest::Holder;
using SchemeTest::Widget;
using Align = Widget::Enum_Alignment;
using Layout = Widget::Enum_Layout;
using tavtest::Kind;
using WidgetPtr = TAV::StrongPtr<Widget>;

// A binary writer that notes where the outermost children's count is written.
class CountNotingWriter : public TAV::SerialBinaryWrite {
 public:
  using SerialBinaryWrite::SerialBinaryWrite;
  // The position is taken before the base class writes, so it is the offset of the count itself. A
  // parent's Children member begins before its elements are written, so the first match is the
  // outermost one, and the test for a negative value keeps the children's own Children members
  // from overwriting it.
  void BeginMember(const char* name, int& count, bool array, bool dynamic) override {
    if (mChildrenCount < 0 && name && std::strcmp(name, "Children") == 0) mChildrenCount = Position();
    SerialBinaryWrite::BeginMember(name, count, array, dynamic);
  }
  int mChildrenCount = -1;
};

class Scheme : public tavtest::RootAPI {
 protected:
  void SetUp() override {
    // The base set-up comes first because the nodes below are added under mAPI's root. Widget's
    // node must exist before the event node is added to it.
    RootAPI::SetUp();
    tavtest::NodePtr space = tavtest::AddNode(mAPI->GetRootNode(), Kind::E_namespace, "SchemeTest");
    tavtest::NodePtr widget = tavtest::AddNode(space, Kind::E_class, "Widget", "Root.Abstract");
    SchemeTest::gClickedNode = tavtest::AddNode(widget, Kind::E_event, "Clicked");
    tavtest::AddNode(space, Kind::E_class, "Holder", "Root.Abstract");
    mAPI->RegisterType<Widget>("SchemeTest.Widget");
    mAPI->RegisterType<Holder>("SchemeTest.Holder");
  }
  void TearDown() override {
    // The handle is a global strong pointer, so without this reset it would keep a node of this
    // test's registry alive after the test.
    SchemeTest::gClickedNode.reset();
    RootAPI::TearDown();
  }

  static TAV::StrongPtr<Root::Script> NewScript(const String& code) {
    TAV::StrongPtr<Root::Script> script = Root::Script::Func__New();
    script->m_Code = code;
    return script;
  }

  // A widget with every stored row away from its default and two children.
  static WidgetPtr Changed() {
    // The fields are written directly, not through Set_Text, so mTextSets stays 0 and a test that
    // counts setter calls sees only those of the reader.
    WidgetPtr widget = Widget::Func__New();
    widget->m_Count = 7;
    widget->m_Text = "xyz";
    widget->m_Layout = Layout::E_FlexGrid;
    // ExpandH is 1 and CenterV is 8, so the stored value is 9, the number the round-trip tests
    // look for.
    widget->m_Alignment = Align::E_ExpandH | Align::E_CenterV;
    widget->m_TextColor = Root::Color(1, 2, 3, 4);
    widget->m__Override_TextColor = true;
    widget->m_Area = Root::Rect(1.f, 2.f, 3.f, 4.f);
    widget->m_Note = "note";
    widget->m_Tail = 9;
    for (int i = 0; i < 2; ++i) {
      WidgetPtr child = Widget::Func__New();
      // The counts 10 and 11 tell the two children apart, so a reader that swapped them would fail
      // the comparison one by one.
      child->m_Count = 10 + i;
      widget->m_Children.push_back(child);
    }
    return widget;
  }

  static String WriteXML(const WidgetPtr& widget) {
    TAV::StrongPtr<TAV::Abstract> object = widget;
    TAV::SerialXMLWrite writer;
    // The dynamic form stores the class name with the object, as in <Object><SchemeTest.Widget
    // .../></Object>, which lets ReadXML start from an empty pointer. It takes a pointer to the
    // base class, hence the local copy.
    writer.SerializeDynamic("Object", object);
    return writer.GetText();
  }
  static WidgetPtr ReadXML(const String& text) {
    TAV::SerialXMLRead reader;
    reader.Parse(text);
    TAV::StrongPtr<TAV::Abstract> object;
    reader.SerializeDynamic("Object", object);
    return TAV::StaticCast<Widget>(object);
  }
  static String WriteBinary(const WidgetPtr& widget) {
    String bytes;
    TAV::SerialBinaryWrite writer(&bytes);
    widget->Serialize(&writer);
    return bytes;
  }
  // The bytes come by value because the reader wants a pointer to a string it may change. The
  // target must exist already, since Serialize fills an object and does not create one.
  static void ReadBinary(String bytes, const WidgetPtr& into) {
    TAV::SerialBinaryRead reader(&bytes);
    into->Serialize(&reader);
    // The reader must end exactly at the last byte. A member read with another width or left
    // unread would show here even if the compared values happened to agree.
    EXPECT_EQ(reader.GetSeek(), static_cast<int>(bytes.size()));
  }
  // Equal apart from the children, which a reader makes anew: theirs
  // compared one by one.
  static void ExpectSameTree(const Widget& read, const Widget& source) {
    // Only the copies lose their children, so the arrays of the two arguments are still whole for
    // the loop below.
    Widget a = read, b = source;
    a.m_Children.clear();
    b.m_Children.clear();
    EXPECT_EQ(a, b);
    // A size mismatch must stop here, because the loop indexes both arrays by the size of the
    // first. The assertion leaves only this helper, and the calling test goes on.
    ASSERT_EQ(read.m_Children.size(), source.m_Children.size());
    for (int i = 0; i < read.m_Children.size(); ++i) {
      EXPECT_EQ(*read.m_Children[i], *source.m_Children[i]) << i;
      // Equality ignores the parent link, so it needs its own check: the reader must have linked
      // each child to the very object that was read.
      EXPECT_EQ(read.m_Children[i]->m_Parent.lock().Ptr(), &read) << i;
    }
  }
};

TEST_F(Scheme, EveryRowStartsAtItsDefault) {
  Widget widget;
  EXPECT_EQ(widget.m_Count, 5);
  EXPECT_EQ(widget.m_Text, "abc");
  EXPECT_EQ(widget.m_Layout, Layout::E_Fixed);
  EXPECT_EQ(static_cast<int>(widget.m_Alignment), 0);
  EXPECT_EQ(widget.m_TextColor, Root::Color(0, 0, 0, 0));
  EXPECT_FALSE(widget.m__Override_TextColor);
  EXPECT_FALSE(widget.evt_Clicked);
  EXPECT_TRUE(widget.m_Parent.expired());
  EXPECT_EQ(widget.m_Children.size(), 0);
  EXPECT_TRUE(widget.m_Picture.expired());
  EXPECT_EQ(widget.m_Area, Root::Rect(0.f, 0.f, 1.f, 1.f));
  EXPECT_EQ(widget.m_Cache, 0);
  EXPECT_EQ(widget.m_Note, "");
}

TEST_F(Scheme, EqualityTakesTheComparedRowsInOrder) {
  WidgetPtr parent = Widget::Func__New();
  WidgetPtr base = Changed();
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas can capture nothing. The parent widget therefore
    // reaches them as an argument.
    void (*change)(Widget& widget, const WidgetPtr& other);
    bool equal;
  };
  const Case cases[] = {
      {"nothing", [](Widget&, const WidgetPtr&) {}, true},
      {"a plain value", [](Widget& w, const WidgetPtr&) { w.m_Count = 1; }, false},
      {"the override flag alone", [](Widget& w, const WidgetPtr&) { w.m__Override_TextColor = false; }, false},
      {"the style value alone", [](Widget& w, const WidgetPtr&) { w.m_TextColor = Root::Color(); }, false},
      {"an event", [](Widget& w, const WidgetPtr&) { w.evt_Clicked = NewScript("x = 1"); }, true},
      {"the parent link", [](Widget& w, const WidgetPtr& p) { w.m_Parent = p; }, true},
      {"a not-compared row", [](Widget& w, const WidgetPtr&) { w.m_Note = "other"; }, true},
      {"running state", [](Widget& w, const WidgetPtr&) { w.m_Cache = 1; }, false},
      {"a child by an equal object", [](Widget& w, const WidgetPtr&) { w.m_Children[0] = Widget::Func__New(); }, false},
      {"the flags", [](Widget& w, const WidgetPtr&) { w.m_Alignment = Align::E_Top; }, false},
      {"a nested structure", [](Widget& w, const WidgetPtr&) { w.m_Area.m_X = 5.f; }, false},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case keeps one change from leaking into the next.
    Widget copy = *base;  // the children are the same objects
    c.change(copy, parent);
    EXPECT_EQ(copy == *base, c.equal) << c.what;
  }
}

TEST_F(Scheme, XMLLeavesDefaultsOutAndStoresEnumerationsByName) {
  WidgetPtr widget = Changed();
  const String text = WriteXML(widget);
  EXPECT_NE(text.find("Layout=\"FlexGrid\""), String::npos) << text;
  EXPECT_NE(text.find("Alignment=\"ExpandH,CenterV\""), String::npos) << text;
  EXPECT_EQ(text.find("Cache"), String::npos) << text;
  EXPECT_EQ(text.find("Parent"), String::npos) << text;

  WidgetPtr read = ReadXML(text);
  ASSERT_TRUE(read);
  ExpectSameTree(*read, *widget);
  // 9 is ExpandH (1) plus CenterV (8), and the 4 below is FlexGrid, fifth in a list that starts at
  // 0.
  EXPECT_EQ(static_cast<int>(read->m_Alignment), 9);
  EXPECT_EQ(static_cast<int>(read->m_Layout), 4);
  EXPECT_TRUE(read->m__Override_TextColor);
  // The note takes no part in equality, so ExpectSameTree would not notice its loss.
  EXPECT_EQ(read->m_Note, "note");

  // A widget at its defaults stores none of its rows.
  const String plain = WriteXML(Widget::Func__New());
  for (const char* name : {"Count", "Text", "Layout", "Alignment", "TextColor", "Area", "Note", "Tail", "Children"})
    EXPECT_EQ(plain.find(name), String::npos) << name << " in " << plain;
  WidgetPtr fresh = ReadXML(plain);
  ASSERT_TRUE(fresh);
  EXPECT_EQ(static_cast<int>(fresh->m_Alignment), 0);
  EXPECT_EQ(*fresh, *Widget::Func__New());
}

TEST_F(Scheme, FlagAndEnumerationNamesReadBack) {
  struct Case {
    const char* attributes;
    int alignment;
    int layout;
  };
  // Names may come in any order, as Bottom (128) and ExpandV (2) give 130. An unknown name is
  // skipped and the known ones beside it are kept, so "ExpandH,Sideways" reads as 1.
  const Case cases[] = {
      {"Alignment=\"Top\"", 64, 0},
      {"Alignment=\"Bottom,ExpandV\"", 130, 0},
      {"Layout=\"Grid\"", 0, 3},
      {"Alignment=\"ExpandH,Sideways\"", 1, 0},
  };
  for (const Case& c : cases) {
    tavtest::LogCapture log;
    const String text = String("<Root><Object><SchemeTest.Widget ") + c.attributes + "/></Object></Root>";
    WidgetPtr read = ReadXML(text);
    ASSERT_TRUE(read) << c.attributes;
    EXPECT_EQ(static_cast<int>(read->m_Alignment), c.alignment) << c.attributes;
    EXPECT_EQ(static_cast<int>(read->m_Layout), c.layout) << c.attributes;
  }
  tavtest::LogCapture log;
  ReadXML("<Root><Object><SchemeTest.Widget Alignment=\"Sideways\"/></Object></Root>");
  EXPECT_TRUE(log.Contains("Unknown XML flag constant for 'Alignment': Sideways.")) << testing::PrintToString(log.Messages());
}

TEST_F(Scheme, BinaryRoundTripIsEqual) {
  WidgetPtr widget = Changed();
  WidgetPtr read = Widget::Func__New();
  ReadBinary(WriteBinary(widget), read);
  ExpectSameTree(*read, *widget);
  EXPECT_EQ(static_cast<int>(read->m_Alignment), 9);
}

TEST_F(Scheme, AStoredValueEqualToTheMemberCallsNoSetter) {
  const String bytes = WriteBinary(Changed());
  WidgetPtr same = Widget::Func__New();
  same->m_Text = "xyz";
  ReadBinary(bytes, same);
  // The text was set directly and equals the stored one, so the reader leaves it alone. The count
  // going from 5 to 7 shows that the other members were still read.
  EXPECT_EQ(same->mTextSets, 0);
  EXPECT_EQ(same->m_Count, 7);

  WidgetPtr other = Widget::Func__New();
  ReadBinary(bytes, other);
  EXPECT_EQ(other->mTextSets, 1);
  EXPECT_EQ(other->m_Text, "xyz");
  // A reader made object goes through the setter once, with the stored value.
  WidgetPtr read = ReadXML(WriteXML(Changed()));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->mTextSets, 1);
  // A text at its default is left out of the XML, so the reader has nothing to set.
  EXPECT_EQ(ReadXML(WriteXML(Widget::Func__New()))->mTextSets, 0);
}

TEST_F(Scheme, ARefusedChildCountReadsEmptyAndTheNextMembersStillRead) {
  WidgetPtr widget = Changed();
  String bytes;
  CountNotingWriter writer(&bytes);
  widget->Serialize(&writer);
  ASSERT_GE(writer.mChildrenCount, 0);
  // The count alone is changed to one whose elements could never fit the
  // bound; the elements that follow are cut away, the rest kept.
  String damaged = bytes;
  // The largest signed int, 2147483647. It is positive, so the refusal cannot come from a mere
  // check for negative counts.
  const int huge = 0x7fffffff;
  std::memcpy(damaged.data() + writer.mChildrenCount, &huge, sizeof(huge));
  {
    // A second widget with the same values but no children. Its stored form differs in length only
    // by the two children, so the difference of the sizes below is exactly their bytes.
    WidgetPtr empty = Changed();
    empty->m_Children.clear();
    String emptyBytes;
    CountNotingWriter emptyWriter(&emptyBytes);
    empty->Serialize(&emptyWriter);
    // Between the count and the tail: the two children's bytes.
    const size_t childBytes = bytes.size() - emptyBytes.size();
    // The cut starts just after the count, so the members that follow Children in row order come
    // next in the stream. A reader that takes the refused count as no elements is then at the
    // right place for them.
    damaged.erase(writer.mChildrenCount + sizeof(int), childBytes);
  }
  tavtest::LogCapture log;
  WidgetPtr read = Widget::Func__New();
  TAV::SerialBinaryRead reader(&damaged);
  read->Serialize(&reader);
  EXPECT_TRUE(log.Has(5, "Invalid count value for Children: 2147483647")) << testing::PrintToString(log.Messages());
  EXPECT_EQ(read->m_Children.size(), 0);
  // Area, Note and Tail all come after Children in the rows. Their right values show that the
  // reader did not lose its place.
  EXPECT_EQ(read->m_Area, widget->m_Area);
  EXPECT_EQ(read->m_Note, "note");
  EXPECT_EQ(read->m_Tail, 9);
}

TEST_F(Scheme, ACloneSharesNoEventScriptWhileCopiesDo) {
  WidgetPtr widget = Changed();
  widget->evt_Clicked = NewScript("x = 1");
  // No meta record: the class's own events are copied all the same.
  ASSERT_EQ(widget->mMeta, nullptr);
  WidgetPtr clone = widget->Func__Clone();
  ASSERT_TRUE(clone && clone->evt_Clicked);
  // A different script object with the same code: the clone owns its copy, so editing one handler
  // leaves the other as it was.
  EXPECT_NE(clone->evt_Clicked, widget->evt_Clicked);
  EXPECT_EQ(clone->evt_Clicked->m_Code, "x = 1");
  EXPECT_EQ(*clone, *widget);

  Widget copy = *widget;
  // Copy construction and assignment are checked apart, since both copy the pointer and share the
  // script, unlike the clone.
  EXPECT_EQ(copy.evt_Clicked, widget->evt_Clicked);
  Widget assigned;
  assigned = *widget;
  EXPECT_EQ(assigned.evt_Clicked, widget->evt_Clicked);

  // An unset event stays unset in the clone.
  WidgetPtr bare = Widget::Func__New();
  EXPECT_FALSE(bare->Func__Clone()->evt_Clicked);
}

TEST_F(Scheme, EventsAreStoredUnderTheirNames) {
  WidgetPtr widget = Widget::Func__New();
  widget->evt_Clicked = NewScript("x = 1");
  const String text = WriteXML(widget);
  EXPECT_NE(text.find("Event_Clicked"), String::npos) << text;
  WidgetPtr read = ReadXML(text);
  ASSERT_TRUE(read && read->evt_Clicked) << text;
  EXPECT_EQ(read->evt_Clicked->m_Code, "x = 1");
}

TEST_F(Scheme, AResourceReferenceIsStoredByURI) {
  TAV::StrongPtr<Root::Project> project = Root::Project::Func__New();
  TAV::StrongPtr<Root::Resource> picture = Root::Resource::Func__New();
  picture->m_Name = "Picture";
  project->m_Resources.push_back(picture);
  WidgetPtr widget = Widget::Func__New();
  widget->m_Picture = picture;
  const String text = WriteXML(widget);
  EXPECT_NE(text.find("Picture=\"Picture\""), String::npos) << text;
  TAV::SerialXMLRead reader;
  reader.Parse(text);
  // The reference is stored only as a name, so the reader needs the project to find the resource
  // in. ReadXML sets no domain, which is why this test drives the reader itself, and the domain
  // must be set before the object is read.
  reader.SetDomain(project);
  TAV::StrongPtr<TAV::Abstract> object;
  reader.SerializeDynamic("Object", object);
  ASSERT_TRUE(object);
  EXPECT_EQ(static_cast<Widget&>(*object).m_Picture.lock(), picture);
}

// A structure argument that the stream lacks keeps the class's registry
// default: a log entry read for "GUI.LogCallback" is an Info entry of the
// application, not process 0 at level 0.
TEST_F(Scheme, AStructureReadFromAStreamStartsFromTheRegistryDefault) {
  Root::StreamMemory empty;
  Root::LogEntry entry = TAV::StreamRead<Root::LogEntry>(empty);
  EXPECT_EQ(entry.Process, 2);
  EXPECT_EQ(entry.Level, 3);
  EXPECT_EQ(entry.Message, "");

  Root::StreamMemory stream;
  // All three fields differ from the default entry, so a read that left any of them at its default
  // would fail.
  Root::LogEntry written(1, 5, "Broken.");
  TAV::StreamArgumentWriteStructure(stream, &written, &TAV::TypeSerialize<Root::LogEntry>);
  // Back to the start, so that the read begins at the first byte written.
  stream.Set_Seek(0);
  EXPECT_EQ(TAV::StreamRead<Root::LogEntry>(stream), written);
  // The registry's construct callback makes the same default.
  std::unique_ptr<Root::LogEntry> made(static_cast<Root::LogEntry*>(TAV::TypeConstruct<Root::LogEntry>(nullptr)));
  ASSERT_TRUE(made);
  EXPECT_EQ(made->Process, 2);
  EXPECT_EQ(made->Level, 3);
}

TEST_F(Scheme, AnAPINodeReferenceIsStoredByItsDottedName) {
  WidgetPtr widget = Widget::Func__New();
  widget->m_Kind = mAPI->Find("Root.Vector2");
  // Two empty references would compare equal below, so the test first makes sure that the node was
  // found.
  ASSERT_FALSE(widget->m_Kind.expired());
  const String text = WriteXML(widget);
  EXPECT_NE(text.find("Kind=\"Root.Vector2\""), String::npos) << text;
  WidgetPtr read = ReadXML(text);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->m_Kind.lock(), widget->m_Kind.lock());
  EXPECT_EQ(*read, *widget);
}

// The replaced array: the kit's members go through the class's own bodies.
TEST_F(Scheme, ReplacedArrayMembersGoThroughTheClassBodies) {
  TAV::StrongPtr<Holder> holder = Holder::Func__New();
  WidgetPtr a = Widget::Func__New(), b = Widget::Func__New(), c = Widget::Func__New();
  holder->Func__Add_Items(a);
  holder->Func__Add_Items(b);
  // The two additions above went through the counting body, so the counts start again from zero
  // here.
  holder->mCalls.clear();

  // _Insert_ before the first equal element; nothing when none is equal.
  holder->Func__Insert_Items(b, c);
  EXPECT_EQ(holder->mCalls["InsertAt"], 1);
  ASSERT_EQ(holder->Func__Size_Items(), 3);
  EXPECT_EQ(holder->m_Items[1], c);
  holder->Func__Insert_Items(Widget::Func__New(), c);
  EXPECT_EQ(holder->mCalls["InsertAt"], 1);
  EXPECT_EQ(holder->Func__Size_Items(), 3);

  // _Remove_ the first equal element only.
  holder->Func__Add_Items(c);
  // The items were a, c, b, c. The first c goes and leaves a, b, c.
  holder->Func__Remove_Items(c);
  EXPECT_EQ(holder->mCalls["RemoveAt"], 1);
  ASSERT_EQ(holder->Func__Size_Items(), 3);
  EXPECT_EQ(holder->m_Items[1], b);
  EXPECT_EQ(holder->m_Items[2], c);

  // _GetBackAt_(0) is the last, through _GetAt_; _SetBackAt_ through _SetAt_.
  EXPECT_EQ(holder->Func__GetBackAt_Items(0), c);
  EXPECT_EQ(holder->mCalls["GetAt"], 1);
  holder->Func__SetBackAt_Items(0, a);
  EXPECT_EQ(holder->mCalls["SetAt"], 1);
  EXPECT_EQ(holder->m_Items[2], a);

  holder->Func__RemoveAt_Items(2);
  tavtest::LogCapture log;
  // Two items are left, and counting back by -1 gives 2 - 1 + 1 = 2, one past the last. The read
  // is refused with a log entry and returns an empty pointer.
  EXPECT_FALSE(holder->Func__GetBackAt_Items(-1));
  EXPECT_TRUE(log.Has(5, "Invalid 'SchemeTest::Widget' array index: 2, size: 2"))
      << testing::PrintToString(log.Messages());

  // The binding entries of the row: all eleven.
  const TAV::BindingEntry entries[] = {TAV_ARRAY_BINDING_ENTRIES(Holder, "SchemeTest.Holder", SCHEME_HOLDER_MEMBERS)};
  EXPECT_EQ(std::size(entries), 11u);
}

// The generator, run over the fixture class's description, stores and
// compares the same names in the same order as the rows.
using SchemeGenerator = tavtest::RootAPI;

// Uses the bare registry fixture, because the description brings the SchemeTest nodes that the
// Scheme fixture would otherwise have added by hand.
TEST_F(SchemeGenerator, TheRowsStoreAndCompareWhatTheGeneratorWritesFromTheDescription) {
  TAV::SerialXMLRead reader;
  reader.Parse(TAV::ReadFile(String(TAV_SCHEME_DESCRIPTION)));
  ASSERT_FALSE(reader.HasError()) << reader.GetError();
  mAPI->AddDescription(&reader);
  const auto& plugins = mAPI->GetRootNode()->Get_Children();
  // The description just added is the last child of the root, and the name check below guards that
  // assumption.
  tavtest::NodePtr plugin = plugins[plugins.size() - 1];
  ASSERT_EQ(plugin->m_Name, "SchemeTest");
  mAPI->Spawn(plugin);
  const std::vector<tavtest::GeneratedNames> generated = tavtest::GenerateNames(plugin, {"SchemeTest::Widget"});
  ASSERT_TRUE(generated[0].found);
  const std::vector<std::string> stored = {TAV_STORED_NAMES(SCHEME_WIDGET_MEMBERS)};
  const std::vector<std::string> compared = {TAV_COMPARED_NAMES(SCHEME_WIDGET_MEMBERS)};
  // Both comparisons go into one list, so a single failure prints the stored and the compared
  // differences together.
  std::vector<std::string> differences = tavtest::NameDifferences("stored", stored, generated[0].stored);
  for (const std::string& line : tavtest::NameDifferences("compared", compared, generated[0].compared))
    differences.push_back(line);
  EXPECT_TRUE(differences.empty()) << testing::PrintToString(differences);
}

}  // namespace
