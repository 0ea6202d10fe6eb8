// API description files into the registry, and nodes through the serialisers.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>

#include "base/AbstractMeta.h"
#include "base/Log.h"
#include "base/serial/SerialBinary.h"
#include "base/serial/SerialXML.h"
#include "engine/API.h"
#include "engine/Files.h"
#include "kit/Paths.h"
#include "kit/LogCapture.h"
#include "kit/SmallAPI.h"
#include "model/script/Script.h"

namespace {

using tavtest::Kind;
using tavtest::NodePtr;

// Fixture that feeds description text to the small registry and looks at the nodes it leaves. A
// test calls Add first and then reaches the result by LastTop or by mAPI->Find.
class Descriptions : public tavtest::SmallAPI {
 protected:
  // ASSERT_FALSE returns from this helper only, not from the calling test. Text that does not
  // parse is reported here and never reaches AddDescription, and the test then goes on without its
  // nodes.
  void Add(const String& text) {
    TAV::SerialXMLRead reader;
    reader.Parse(text);
    ASSERT_FALSE(reader.HasError()) << reader.GetError();
    mAPI->AddDescription(&reader);
  }
  // Relies on AddDescription putting a new top at the end of the root's children, so it must be
  // called before anything else is added there. The root needs at least one child, as the index is
  // size() - 1.
  NodePtr LastTop() {
    const auto& tops = mAPI->GetRootNode()->Get_Children();
    return tops[tops.size() - 1];
  }
};

TEST_F(Descriptions, ElementsBecomeNodesWithTagsAsKinds) {
  Add("<namespace Name=\"Demo\"><class Name=\"Thing\" Type=\"Root.Abstract\" Flags=\"struct,pointer\">"
      "<property Name=\"Size\" Type=\"int\" Visibility=\"design\"/><function Name=\"Go\"><arg Name=\"speed\" "
      "Type=\"float\"/></function></class></namespace>");
  NodePtr top = LastTop();
  EXPECT_EQ(top->m_NodeType, Kind::E_namespace);
  EXPECT_EQ(top->Get_Parent().lock(), mAPI->GetRootNode());
  NodePtr thing = mAPI->Find("Demo.Thing");
  ASSERT_TRUE(thing);
  EXPECT_EQ(thing->m_NodeType, Kind::E_class);
  EXPECT_EQ(thing->Get_Parent().lock(), top);
  // Links are compared as pointers: the type must be the very node the registry finds, not an
  // equal copy of it.
  EXPECT_EQ(thing->Get_Type().lock(), mAPI->Find("Root.Abstract"));
  // The comma-separated names are joined into one bit set, so both flags must be present and no
  // other.
  EXPECT_EQ(static_cast<uint32_t>(thing->m_Flags),
            static_cast<uint32_t>(tavtest::Flag::E_struct) | static_cast<uint32_t>(tavtest::Flag::E_pointer));
  NodePtr size = mAPI->Find("Demo.Thing.Size");
  ASSERT_TRUE(size);
  // "int" is written without "Root.", yet it leads to the registry's own int node.
  EXPECT_EQ(size->Get_Type().lock(), mAPI->mTypeInt);
  EXPECT_EQ(size->m_Visibility, Root::Enum_APINodeVisibility::E_design);
  // The element has no TickCallInterval, so the member keeps its default of 0.015.
  EXPECT_EQ(size->m_TickCallInterval, 0.015f);
  NodePtr speed = mAPI->Find("Demo.Thing.Go.speed");
  ASSERT_TRUE(speed);
  EXPECT_EQ(speed->m_NodeType, Kind::E_arg);
  EXPECT_EQ(speed->m_Visibility, Root::Enum_APINodeVisibility::E_normal);
}

TEST_F(Descriptions, TypesOfLaterFilesResolveOnceTheyArrive) {
  Add("<namespace Name=\"First\"><property Name=\"Link\" Type=\"Second.Target\"/></namespace>");
  NodePtr link = mAPI->Find("First.Link");
  ASSERT_TRUE(link);
  // Get_Type must give a placeholder here, not null: the link is dereferenced at once to read its
  // kind.
  EXPECT_EQ(link->Get_Type().lock()->m_NodeType, Kind::E_unresolved);
  Add("<namespace Name=\"Second\"><class Name=\"Target\"/></namespace>");
  NodePtr target = mAPI->Find("Second.Target");
  ASSERT_TRUE(target);
  // The first description is not read again. The link held since then gives the real node as soon
  // as the second description has brought it in.
  EXPECT_EQ(link->Get_Type().lock(), target);
}

// A type link read from a description is the node its name finds (a
// placeholder for one not there yet, none for "void"), and keeps that
// node's dotted name, whether the text is that name or one found below
// "Root".
TEST_F(Descriptions, ATypeLinkKeepsTheDottedNameOfItsNode) {
  // One name for each way a lookup can end: a full path, two names found below "Root", the same
  // node by its full name, a name that nothing has, and "void", which gives no node.
  const char* const names[] = {"Game.Actor", "int", "Abstract", "Root.Abstract", "Later.Thing", "void"};
  String text = "<namespace Name=\"Links\">";
  // The index becomes the property's name, so the second loop can find each one again: i = 2 makes
  // "P2" with the type "Abstract".
  for (size_t i = 0; i < std::size(names); ++i)
    text += "<property Name=\"P" + std::to_string(i) + "\" Type=\"" + names[i] + "\"/>";
  Add(text + "</namespace>");
  for (size_t i = 0; i < std::size(names); ++i) {
    SCOPED_TRACE(names[i]);
    NodePtr property = mAPI->Find("Links.P" + std::to_string(i));
    ASSERT_TRUE(property);
    // Reads the member itself instead of calling Get_Type, which may look the name up again. That
    // way the link is seen just as the reader left it.
    const NodePtr type = property->m_Type.lock();
    EXPECT_EQ(type, Root::APINode::Func_FindURI(names[i], {}, {}));
    // The stored name is the node's own, not the text: "Abstract" becomes "Root.Abstract", while
    // "int" stays "int", since that is the dotted name of Root.int. With "void" there is no node
    // and the name is empty.
    EXPECT_EQ(property->m__TypeName_Type, type ? type->Func_GetURI() : String());
  }
}

TEST_F(Descriptions, TheSameFileTwiceGivesTwoTopsAndLookupsFindTheFirst) {
  const String text = "<namespace Name=\"Twice\"><class Name=\"A\" Alias=\"first\"/></namespace>";
  Add(text);
  NodePtr first = LastTop();
  Add(text);
  NodePtr second = LastTop();
  EXPECT_NE(first, second);
  // The children are dereferenced, so this compares their contents: two reads of one text give
  // equal nodes, although the tops are separate objects.
  EXPECT_TRUE(*first->Func__GetAt_Children(0) == *second->Func__GetAt_Children(0));
  // With two nodes of the same dotted name in the registry, the one added first answers the
  // lookup.
  EXPECT_EQ(mAPI->Find("Twice.A"), first->Func__GetAt_Children(0));
}

TEST_F(Descriptions, UnknownNamesKeepDefaults) {
  tavtest::LogCapture log;
  Add("<namespace Name=\"Odd\"><class Name=\"C\" Flags=\"struct,bogus\" Visibility=\"nowhere\"/></namespace>");
  NodePtr c = mAPI->Find("Odd.C");
  ASSERT_TRUE(c);
  // Only the unknown part of the list is dropped; "struct" before it still counts. The unknown
  // enum name has nothing to fall back on but the default. The two cases are also logged at
  // different levels, Verbose for a flag and Warning for an enum.
  EXPECT_EQ(c->m_Flags, tavtest::Flag::E_struct);
  EXPECT_EQ(c->m_Visibility, Root::Enum_APINodeVisibility::E_normal);
  EXPECT_TRUE(log.Has(TAV::Level::Verbose, "Unknown XML flag constant for 'Flags': bogus."));
  EXPECT_TRUE(log.Has(TAV::Level::Warning, "Unknown XML enum constant for 'Visibility': nowhere."));
}

// Reading a node again from an element: every member the element lacks
// takes its default (the type link and a script are cleared), every member
// it has is read, scripts and property scripts included.
TEST_F(Descriptions, ReadingANodeAgainGivesEveryMissingMemberItsDefault) {
  // The members checked below are first given values other than their defaults, so one that the
  // reader leaves untouched shows up as a leftover.
  NodePtr node = tavtest::MakeNode(Kind::E_property, "Old");
  node->m_Alias = "alias";
  node->m_Description = "described";
  node->m_Union = "union";
  node->m_Flags = tavtest::Flag::E_struct;
  node->m_Visibility = Root::Enum_APINodeVisibility::E_design;
  node->m_TickCallInterval = 2.f;
  node->m_NetworkFunctionID = 7;
  node->Set_Type(mAPI->mTypeInt);
  node->m_GetterScript = Root::Script::Func__New();
  // A node with a script and a property script, as the writer stores it.
  NodePtr scripted = tavtest::MakeNode(Kind::E_function, "Scripted");
  scripted->m_Script = Root::Script::Func__New();
  scripted->m_Script->m_Code = "return 2";
  scripted->GetMeta().mPropertyScripts[TAV::PropertyPath{{"Name"}, {-1}}] = Root::Script::Func__New();
  TAV::SerialXMLWrite writer;
  scripted->Serialize(&writer);
  const String scriptedText = writer.GetText();
  struct Case {
    String text;
    const char* name;
    bool typed, getter, script, propertyScripts;
  } const cases[] = {
      {"<Children NodeType=\"function\" Name=\"New\"/>", "New", false, false, false, false},
      {"<Children NodeType=\"function\" Name=\"Typed\" Type=\"int\"><GetterScript Code=\"return 1\"/>"
       "</Children>",
       "Typed", true, true, false, false},
      {scriptedText, "Scripted", false, false, true, true},
  };
  // The same node is read in every pass without being reset. The third text therefore also has to
  // clear the type and the getter script that the second one set.
  for (const Case& c : cases) {
    TAV::SerialXMLRead reader;
    reader.Parse(c.text);
    ASSERT_FALSE(reader.HasError()) << reader.GetError();
    node->Serialize(&reader);
    EXPECT_EQ(node->m_Name, c.name);
    // The node was made as a property; the NodeType attribute of the element turns it into a
    // function.
    EXPECT_EQ(node->m_NodeType, Kind::E_function) << c.name;
    EXPECT_EQ(node->m_Alias, "") << c.name;
    EXPECT_EQ(node->m_Description, "") << c.name;
    EXPECT_EQ(node->m_Union, "") << c.name;
    EXPECT_EQ(node->m_Flags, tavtest::Flag{}) << c.name;
    EXPECT_EQ(node->m_Visibility, Root::Enum_APINodeVisibility::E_normal) << c.name;
    EXPECT_EQ(node->m_TickCallInterval, 0.015f) << c.name;
    EXPECT_EQ(node->m_NetworkFunctionID, 0) << c.name;
    EXPECT_EQ(node->Get_Type().lock(), c.typed ? mAPI->mTypeInt : NodePtr()) << c.name;
    // An ASSERT, because the next step dereferences the script when one is expected.
    ASSERT_EQ(bool(node->m_GetterScript), c.getter) << c.name;
    if (c.getter) {
      EXPECT_EQ(node->m_GetterScript->m_Code, "return 1");
    }
    ASSERT_EQ(bool(node->m_Script), c.script) << c.name;
    if (c.script) {
      EXPECT_EQ(node->m_Script->m_Code, "return 2");
    }
    // The meta object may be absent on a node without property scripts, so the pointer is tested
    // before the map.
    EXPECT_EQ(node->mMeta != nullptr && !node->mMeta->mPropertyScripts.empty(), c.propertyScripts) << c.name;
  }
}

// A small tree with a property default object, through both stored forms.
TEST_F(Descriptions, NodesRoundTripWithTheirDefaultObjects) {
  // The two defaults hold different types, an int and a string, so the stored forms must keep the
  // type of a value as well as its content.
  NodePtr top = tavtest::MakeNode(Kind::E_node, "Saved");
  NodePtr cls = tavtest::AddNode(top, Kind::E_class, "Box", "Root.Abstract");
  NodePtr count = tavtest::AddNode(cls, Kind::E_property, "Count", "int");
  count->m_DefaultObject = Root::Variant(42);
  count->m_Description = "how many";
  NodePtr label = tavtest::AddNode(cls, Kind::E_property, "Label", "String");
  label->m_DefaultObject = Root::Variant(String("none"));

  // Form 0 goes through XML text and form 1 through bytes; the checks after the branch are the
  // same for both.
  for (int form = 0; form < 2; ++form) {
    NodePtr copy = Root::APINode::Func__New();
    if (form == 0) {
      TAV::SerialXMLWrite writer;
      top->Serialize(&writer);
      String text = writer.GetText();
      // Pins the order of the attributes and shows that members at their default, such as the
      // flags, are not written. The element stays open after the description because the default
      // object follows inside it.
      EXPECT_NE(text.find("<Children NodeType=\"property\" Name=\"Count\" Type=\"int\" Description=\"how many\">"),
                String::npos)
          << text;
      TAV::SerialXMLRead reader;
      reader.Parse(text);
      copy->Serialize(&reader);
    } else {
      String bytes;
      TAV::SerialBinaryWrite writer(&bytes);
      top->Serialize(&writer);
      TAV::SerialBinaryRead reader(&bytes);
      copy->Serialize(&reader);
      // The reader must end exactly at the last byte. A smaller position would mean that writer
      // and reader disagree about the layout, even if the values looked right.
      EXPECT_EQ(reader.GetSeek(), static_cast<int>(bytes.size()));
    }
    ASSERT_EQ(copy->Func__Size_Children(), 1) << form;
    NodePtr box = copy->Func__GetAt_Children(0);
    // The copy's children were made by the reader, so it is also the reader that has to set their
    // parent links.
    EXPECT_EQ(box->Get_Parent().lock(), copy) << form;
    ASSERT_EQ(box->Func__Size_Children(), 2) << form;
    NodePtr readCount = box->Func__GetAt_Children(0);
    EXPECT_EQ(readCount->m_Description, "how many") << form;
    EXPECT_EQ(readCount->Get_Type().lock(), mAPI->mTypeInt) << form;
    EXPECT_EQ(readCount->m_DefaultObject, Root::Variant(42)) << form;
    EXPECT_EQ(box->Func__GetAt_Children(1)->m_DefaultObject, Root::Variant(String("none"))) << form;
  }
}

// A reader that is not the XML reader itself: a node asks it for every
// member, where the XML reader's own element is matched to the members it
// has. Both reads give the same nodes, type links and messages, for the
// descriptions and for elements with every member, unknown names and tags, many
// attributes and script elements.
struct AskingReader : TAV::SerialXMLRead {};

TEST_F(Descriptions, TheReaderMatchingAttributesReadsAsAReaderAskingForEach) {
  // The namespace is left open here on purpose: the first entry of texts joins this string, the
  // next one and the closing tag into one document.
  String many = "<namespace Name=\"Many\"><class Name=\"C\" Type=\"Game.Later\" Default=\"1\" Alias=\"a\" MAlias=\"m\" "
                "Section=\"s\" Category=\"c\" Description=\"d\" MDescription=\"md\" Union=\"u\" Extra=\"x\"/>";
  // The NodeType attribute disagrees with the tag, some flag names are unknown and one flag list
  // is empty, so both readers must settle each of these in the same way.
  String every = "<class NodeType=\"enum\" Name=\"Every\" Flags=\"struct,nowhere\" NetworkFlags=\"bogus\" "
                 "GeneratedFlags=\"user\" EditorFlags=\"\" Type=\"Root.Abstract\" TickCallInterval=\"0.5\" "
                 "NetworkFunctionID=\"-1\" Visibility=\"design\" Difficulty=\"expert\"/>";
  const String texts[] = {
      many + every + "</namespace>",
      "<namespace Name=\"Odd\" Nam=\"n\" Typo=\"t\" NodeTyp=\"x\"><property Name=\"P\" Type=\"Odd.Q\" "
      "Visibility=\"nowhere\" TickCallInterval=\"soon\"/><function Name=\"F\"><Script Code=\"return 1\"/>"
      "<GetterScript Code=\"return 2\"/><arg Name=\"a\" Type=\"int\"/></function><class Name=\"Q\"/></namespace>",
      // Tags and flag names that are no kind or flag, next to known ones.
      "<namespace Name=\"Tags\"><widget Name=\"W\" Flags=\"pointer,static\"/><class Name=\"C\" "
      "Flags=\"struct,,bogus\" GeneratedFlags=\"user,spawn\" NetworkFlags=\"server\" Visibility=\"design\"/>"
      "<Property Name=\"P\" Flags=\"\" Type=\"Tags.C\"/><const/></namespace>",
      TAV::ReadFile(String(TAV_API_DIR) + "/Root.xml"),
      TAV::ReadFile(String(TAV_API_DIR) + "/GUI.xml"),
  };
  for (const String& text : texts) {
    String written[2];
    std::vector<std::string> messages[2];
    for (int asking = 0; asking < 2; ++asking) {
      // A capture of its own for each read keeps the messages of the two readers apart.
      tavtest::LogCapture log;
      // AskingReader adds nothing to its base, so the two objects differ only in their dynamic
      // type. A difference in the results can then come only from how a node treats that type.
      std::unique_ptr<TAV::SerialXMLRead> reader =
          asking ? std::make_unique<AskingReader>() : std::make_unique<TAV::SerialXMLRead>();
      reader->Parse(text);
      ASSERT_FALSE(reader->HasError()) << reader->GetError();
      // The nodes of the first read stay in the registry during the second. Each read adds its own
      // top at the end, so LastTop gives the right tree, and the trees are compared as text, where
      // a type link is a name and not a pointer.
      mAPI->AddDescription(reader.get());
      messages[asking] = log.Messages();
      TAV::SerialXMLWrite writer;
      LastTop()->Serialize(&writer);
      written[asking] = writer.GetText();
    }
    // The start of the text names the failing case; whole description files would flood the
    // output.
    EXPECT_EQ(written[0], written[1]) << text.substr(0, 80);
    EXPECT_EQ(messages[0], messages[1]) << text.substr(0, 80);
  }
}

}  // namespace
