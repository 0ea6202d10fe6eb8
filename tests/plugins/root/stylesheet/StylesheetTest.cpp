// Stylesheets: CSS text read into rules by the stylesheet format (selectors,
// values of every kind, the section rules and their published nodes, errors),
// and the rules applied to objects whose members are marked "style".
#include <gtest/gtest.h>

#include "base/SerialMembers.h"
#include "kit/FakeFrame.h"
#include "kit/LogCapture.h"
#include "model/image/Image.h"
#include "model/resource/Instance.h"
#include "model/script/Script.h"
#include "model/stylesheet/Stylesheet.h"
#include "model/text/Text.h"
#include "model/value/Color.h"
#include "plugins/root/resource/InternalFormat.h"
#include "plugins/root/stylesheet/StylesheetFormat.h"
#include "project/RootFolderFixture.h"

namespace StyleTest {

// Classes with members that styles reach (lower-case names marked "style")
// and members they must not reach.
class Styled : public TAV::ApiObject<Styled> {
 public:
  // Styles reach the members through these names, and the third argument is each member's default.
  // "Tint" comes before "tint" on purpose of the lookup test: the first match without regard to
  // case is then not the one spelt as written. The base class's members follow last.
  void Serialize(TAV::Serial* serial) override {
    serial->Serialize("opacity", m_Opacity, 1.f);
    serial->Serialize("label", m_Label, String());
    serial->Serialize("text-color", m_TextColor, Root::Color());
    serial->Serialize("font", m_Font, Root::FontParameters());
    serial->Serialize("Title", m_Title, String());
    serial->Serialize("caption", m_Caption, String());
    serial->Serialize("Name", m_Name, String());
    serial->Serialize("Tint", m_Tint, String());
    serial->Serialize("tint", m_LowerTint, String());
    TAV::Abstract::Serialize(serial);
  }
  float m_Opacity = 1.f;
  String m_Label;
  Root::Color m_TextColor;
  Root::FontParameters m_Font;
  String m_Title;
  String m_Caption;
  String m_Name;
  String m_Tint;
  String m_LowerTint;
};

// Adds nothing of its own; it is there to check that rules and members of a base class also reach
// a derived one.
class StyledButton : public TAV::ApiObject<StyledButton, Styled> {};
// A Styled in C++, but described to the API as a direct child of Root.Abstract with an unstyled
// label. It shows that the description decides what a rule reaches, not the C++ class.
class Plain : public TAV::ApiObject<Plain, Styled> {};

class StyledInstance : public TAV::ApiObject<StyledInstance, Root::Instance> {
 public:
  // Adds one styled member to a real Instance, whose own name and tags are what the selectors are
  // matched against.
  void Serialize(TAV::Serial* serial) override {
    serial->Serialize("opacity", m_Opacity, 1.f);
    Root::Instance::Serialize(serial);
  }
  float m_Opacity = 1.f;
};

}  // namespace StyleTest

namespace {

using Root::RFStylesheet;
using Root::Stylesheet;
using TAV::StrongPtr;
using tavtest::AddNode;
using tavtest::Kind;
using tavtest::NodePtr;
using Flag = Root::Enum_APINodeFlags;

// Describes the test classes to the API and turns CSS text into stylesheets. Most tests go through
// Sheet, which imports the text, and then either look at the parsed rules through Format or apply
// the sheet to an object.
class Stylesheets : public tavtest::FakeFrameOver<tavtest::RootFolder> {
 protected:
  void SetUp() override {
    FakeFrameOver::SetUp();
    // Images read through url() are cached beyond a single stylesheet. Clearing them before and
    // after each test keeps one test's images out of the next.
    Root::ClearStylesheetImages();
    NodePtr test = AddNode(mAPI->GetRootNode(), Kind::E_namespace, "Test");
    auto addStyled = [&](const char* name, const char* base) {
      NodePtr node = AddNode(test, Kind::E_class, name, base);
      return node;
    };
    // The nodes carry the same names as the Serialize calls of the C++ classes. "caption" and
    // "Name" are left without E_style, so a rule that names them must change nothing.
    NodePtr styled = addStyled("Styled", "Root.Abstract");
    AddNode(styled, Kind::E_property, "opacity", "float", Flag::E_style);
    AddNode(styled, Kind::E_property, "label", "String", Flag::E_style);
    AddNode(styled, Kind::E_property, "text-color", "Root.Color", Flag::E_style);
    AddNode(styled, Kind::E_property, "font", "Root.FontParameters", Flag::E_style);
    AddNode(styled, Kind::E_property, "Title", "String", Flag::E_style);
    AddNode(styled, Kind::E_property, "caption", "String");
    AddNode(styled, Kind::E_property, "Name", "String");
    AddNode(styled, Kind::E_property, "Tint", "String", Flag::E_style);
    AddNode(styled, Kind::E_property, "tint", "String", Flag::E_style);
    addStyled("StyledButton", "Test.Styled");
    NodePtr plain = addStyled("Plain", "Root.Abstract");
    AddNode(plain, Kind::E_property, "label", "String");
    NodePtr instance = addStyled("StyledInstance", "Root.Instance");
    AddNode(instance, Kind::E_property, "opacity", "float", Flag::E_style);
    // Binds each C++ class to the node of that URI, so the nodes have to exist by now.
    mAPI->RegisterType<StyleTest::Styled>("Test.Styled");
    mAPI->RegisterType<StyleTest::StyledButton>("Test.StyledButton");
    mAPI->RegisterType<StyleTest::Plain>("Test.Plain");
    mAPI->RegisterType<StyleTest::StyledInstance>("Test.StyledInstance");
  }
  void TearDown() override {
    // Done first, while everything the base fixture set up is still there.
    Root::ClearStylesheetImages();
    FakeFrameOver::TearDown();
  }

  // Makes one memory file for each text. An empty list or two texts give the sources that the
  // import refuses.
  static StrongPtr<Root::RFMemoryFiles> Files(std::initializer_list<String> texts) {
    StrongPtr<Root::RFMemoryFiles> files = Root::RFMemoryFiles::Func__New();
    for (const String& text : texts) {
      Root::ResourceMemoryFile file;
      file.m_Stream.Set_Data(text);
      files->m_Files.push_back(file);
    }
    return files;
  }
  // A stylesheet whose format has read the CSS text.
  static StrongPtr<Stylesheet> Sheet(const String& css) {
    StrongPtr<Stylesheet> sheet = Stylesheet::Func__New();
    StrongPtr<RFStylesheet> format = RFStylesheet::Func__New();
    format->m_Resource = sheet;
    // The two are linked both ways: the format finds its stylesheet through m_Resource, and the
    // stylesheet finds the format in its list, which Format and Func_Apply depend on.
    sheet->Func__Add_Formats(format);
    // The import also returns 1 for text with a faulty rule in it, as long as there is exactly one
    // text to read.
    EXPECT_EQ(format->Func_Import(Files({css})), 1) << css;
    return sheet;
  }
  // The reference points into a format owned by the sheet, so the caller must keep the sheet alive
  // while using it.
  static RFStylesheet& Format(const StrongPtr<Stylesheet>& sheet) {
    return *static_cast<RFStylesheet*>(sheet->Func_FindFormat(RFStylesheet::sType.lock()).Ptr());
  }
  // The first value of the last rule.
  static Root::Variant LastValue(const String& css) {
    // The sheet is gone when the function returns; only the copied variant remains, together with
    // any font or image it points to.
    StrongPtr<Stylesheet> sheet = Sheet(css);
    const auto& rules = Format(sheet).m_Rules;
    // A missing rule or declaration gives the same empty variant as a value that could not be
    // read, so an empty result alone does not tell the two apart.
    if (rules.size() == 0 || rules[rules.size() - 1].m_Declarations.size() == 0) return {};
    return rules[rules.size() - 1].m_Declarations[0].m_Value;
  }
  // The published node of that name: "type|default|editor flags", "none".
  static String Published(const StrongPtr<Stylesheet>& sheet, const String& name) {
    const NodePtr& api = Format(sheet).m_API;
    if (!api) return "no API";
    for (const NodePtr& child : api->m_Children)
      if (child->m_Name == name) {
        // A node whose type cannot be resolved is shown as "void". A node not marked as made by
        // the user gets an extra ending, so it cannot equal any of the expected texts.
        NodePtr type = child->Get_Type().lock();
        return (type ? type->Func_GetURI() : String("void")) + "|" + child->m_Default + "|" +
               std::to_string(static_cast<int>(child->m_EditorFlags)) +
               (child->m_GeneratedFlags == Root::Enum_APINodeGeneratedFlags::E_user ? "" : "|not user");
      }
    return "none";
  }
  // A number as the 32 bits of an ARGB word; -1 for any other value.
  static int64_t Int(const Root::Variant& value) {
    // The cast to unsigned comes before the widening. Without it a colour such as 0xFFA0B0C0 would
    // be negative as a 32-bit int and stay negative in 64 bits. It also keeps -1 free to mean "not
    // numeric".
    return value.Get_IsNumeric() ? int64_t{static_cast<uint32_t>(value.Get_Int())} : -1;
  }
  String Text(const Root::Variant& value) const {
    // Only a real string variant gives its text, so a number is not turned into text and mistaken
    // for one.
    return value.Get_Type().lock() == mAPI->mTypeString ? value.Get_String() : String();
  }
};

TEST_F(Stylesheets, SelectorsBecomeTypeAndNameSetsAndPropertiesLowerCase) {
  StrongPtr<Stylesheet> sheet = Sheet("GUI.Button, #ok { Visible: 0 }");
  const auto& rules = Format(sheet).m_Rules;
  ASSERT_EQ(rules.size(), 1);
  const Root::ResourceStylesheetRule& rule = rules[0];
  // The comma separates two selector sets, and a rule applies when any one of them matches. Mode 0
  // selects by type and mode 1 by name.
  ASSERT_EQ(rule.m_SelectorSets.size(), 2);
  ASSERT_EQ(rule.m_SelectorSets[0].m_Selectors.size(), 1);
  const Root::ResourceStylesheetRuleSelector& type = rule.m_SelectorSets[0].m_Selectors[0];
  EXPECT_EQ(type.m_Mode, 0);
  ASSERT_TRUE(type.m_Type);
  EXPECT_EQ(type.m_Type->Func_GetURI(), "GUI.Button");
  ASSERT_EQ(rule.m_SelectorSets[1].m_Selectors.size(), 1);
  EXPECT_EQ(rule.m_SelectorSets[1].m_Selectors[0].m_Mode, 1);
  EXPECT_EQ(rule.m_SelectorSets[1].m_Selectors[0].m_Text, "ok");
  ASSERT_EQ(rule.m_Declarations.size(), 1);
  // The property is kept as a list of names, here a single one in lower case. The number is stored
  // as a double even when it is written without a fraction.
  EXPECT_EQ(rule.m_Declarations[0].m_Property, TAV::Array<String>{"visible"});
  EXPECT_TRUE(rule.m_Declarations[0].m_Value.Get_Type().lock() == mAPI->mTypeDouble);
  EXPECT_EQ(rule.m_Declarations[0].m_Value.Get_Double(), 0.0);
}

TEST_F(Stylesheets, SectionRulesStoreVariablesAndPublishNodes) {
  StrongPtr<Stylesheet> sheet = Sheet(
      "Early { a: var(accent) }\n:variables { accent: #A0B0C0; white: rgb(1, 2); n: 2.5; s: \"x\"; f: font(a, 1, b) }\n"
      "Editor.ScripterStyles { Background: rgba(10, 20, 30, 0.5) }\n:constants { size: 4 }\n"
      "Late { a: var(accent); b: var(Accent) }");
  RFStylesheet& format = Format(sheet);
  // The section rules stay in the list with the others: Early, the variables, the editor styles,
  // the constants and Late make five, so Late is at index 4.
  ASSERT_EQ(format.m_Rules.size(), 5);
  EXPECT_EQ(format.m_Rules[1].m_SelectorSets.size(), 1);
  // A section such as ":variables" becomes one selector set without selectors. An empty set
  // matches every object, which is how such a section can also set members when the sheet is
  // applied.
  EXPECT_EQ(format.m_Rules[1].m_SelectorSets[0].m_Selectors.size(), 0);
  // Variables are looked up while the text is read, so a use ahead of the definition finds nothing
  // and stays empty.
  EXPECT_TRUE(format.m_Rules[0].m_Declarations[0].m_Value.Get_IsEmpty());
  EXPECT_EQ(Int(format.m_Rules[4].m_Declarations[0].m_Value), 0xFFA0B0C0);
  // Property names lose their case but variable names do not, so "Accent" does not find "accent".
  EXPECT_TRUE(format.m_Rules[4].m_Declarations[1].m_Value.Get_IsEmpty());
  struct Case {
    const char* name;
    const char* published;
  };
  // rgb(1, 2) lacks a channel and is published as white. The editor style's name is "Scripter"
  // followed by the property in lower case, with 128 as its editor flags, and its alpha of 0.5
  // becomes 127 because 127.5 is truncated. Constants are stored but not published under either
  // name.
  const Case cases[] = {
      {"accent", "Root.Color|{160,176,192,255}|0"},
      {"white", "Root.Color|{255,255,255}|0"},
      {"n", "double|2.500000|0"},
      {"s", "String|\"x\"|0"},
      {"f", "none"},  // fonts are not published
      {"Scripterbackground", "Root.Color|{10,20,30,127}|128"},
      {"size", "none"},
      {"constantssize", "none"},
  };
  for (const Case& c : cases) EXPECT_EQ(Published(sheet, c.name), c.published) << c.name;
}

TEST_F(Stylesheets, ValuesByKind) {
  struct Case {
    const char* css;
    int64_t integer;  // -1: not numeric
    const char* text;
  };
  // Channels keep their low byte: 300 - 256 = 44 = 0x2C, and 257.9 is cut to 257 and leaves 1. In
  // eight hex digits alpha comes first, and three digits are read as a plain number, so #abc gives
  // 0x000ABC and not a doubled aabbcc. The units px and % are dropped, while 12dp is unknown and
  // stays text. Rows with -1 and no text are neither a number nor a string.
  const Case cases[] = {
      {"a { c: rgb(300, 0, 0) }", 0xFF2C0000, ""},
      {"a { c: rgb(1, 2) }", -1, ""},
      {"a { c: rgba(1, 2, 3, 1) }", 0xFF010203, ""},
      // Numbers past any integer: truncated and reduced to the low byte as
      // small ones are (1e300 and 2^64 + 258 have zero low bytes past 2^61),
      // negative ones wrap, infinities clamp to their end of the channel.
      {"a { c: rgb(-1, 1e300, 18446744073709551874) }", 0xFFFF0000, ""},
      {"a { c: rgb(1e999, -1e999, 257.9) }", 0xFFFF0001, ""},
      {"a { c: rgba(0, 0, 0, 1e30) }", 0x00000000, ""},
      {"a { c: rgba(0, 0, 0, -1e999) }", 0x00000000, ""},
      {"a { c: #80ff0000 }", 0x80FF0000, ""},
      {"a { c: #ff0000 }", 0xFFFF0000, ""},
      {"a { c: #abc }", 0xFF000ABC, ""},
      {"a { w: 12px }", 12, ""},
      {"a { w: 50% }", 50, ""},
      {"a { w: 12dp }", -1, "12dp"},
      {"a { w: left }", -1, "left"},
      {"a { w: 'quoted' }", -1, "quoted"},
      {"a { w: calc(1) }", -1, ""},
      {"a { w: U+0025-00FF }", -1, ""},
      {"a { w: var() }", -1, ""},
      {"a { w: url(sound.xyz) }", -1, ""},
  };
  for (const Case& c : cases) {
    Root::Variant value = LastValue(c.css);
    EXPECT_EQ(Int(value), c.integer) << c.css;
    EXPECT_EQ(Text(value), c.text) << c.css;
  }
}

TEST_F(Stylesheets, FontsAreSharedInstantFonts) {
  // The arguments may come in any order: a number is the size, known words are flags and what
  // remains is the family. Family names are lowered and px is dropped, so both texts describe the
  // same font and must yield the same object.
  Root::Variant first = LastValue("a { f: font(Arial, 14, bold) }");
  Root::Variant second = LastValue("a { f: font(bold, 14px, 'ARIAL') }");
  auto* font = dynamic_cast<Root::Font*>(first.Get_Pointer().Ptr());
  ASSERT_TRUE(font);
  EXPECT_EQ(first.Get_Pointer(), second.Get_Pointer());
  EXPECT_EQ(font->m_Parameters.m_Family, "arial");
  EXPECT_EQ(font->m_Parameters.m_Size, 14);
  EXPECT_TRUE(font->m_Parameters.m_Bold);
  // A size without a family is not enough to make a font.
  EXPECT_TRUE(LastValue("a { f: font(12) }").Get_IsEmpty());
  // A size past the 32-bit range clamps to it.
  for (const auto& [css, size] : {std::pair{"a { f: font(x, 1e300) }", INT32_MAX},
                                  std::pair{"a { f: font(x, -1e999px) }", INT32_MIN}}) {
    auto* big = dynamic_cast<Root::Font*>(LastValue(css).Get_Pointer().Ptr());
    ASSERT_TRUE(big) << css;
    EXPECT_EQ(big->m_Parameters.m_Size, size) << css;
  }
}

TEST_F(Stylesheets, ImagesComeFromTheirOtherFormAndTheImageCache) {
  std::filesystem::create_directories(Absolute(mFolder + "/ui"));
  // Only the svg is created, while the CSS asks for a png of the same name, so the image has to be
  // found through the svg.
  Make("ui/close.svg");
  const String png = mFolder + "/ui/close.png";
  Root::Variant first = LastValue("a { i: url(" + png + ") }");
  auto* image = dynamic_cast<Root::Image*>(first.Get_Pointer().Ptr());
  ASSERT_TRUE(image);
  // A different stylesheet asking for the same path gets the same image object, which shows that
  // the cache is not kept per sheet.
  EXPECT_EQ(LastValue("b { i: url(" + png + ") }").Get_Pointer(), first.Get_Pointer());
  // Here no form of the file exists, and the value stays empty.
  EXPECT_TRUE(LastValue("a { i: url(" + mFolder + "/ui/none.png) }").Get_IsEmpty());
}

TEST_F(Stylesheets, SyntaxErrorsAreLoggedAndTheOtherRulesKept) {
  // Opened before the sheet is made, since the errors are logged during the import.
  tavtest::LogCapture log;
  // "c >" has nothing after its combinator. That rule alone is dropped and reading continues
  // behind it, so a, b and d remain. Line numbers in the message count from 1.
  StrongPtr<Stylesheet> sheet = Sheet("a { x: 1 }\nb { y: 2 }\nc > { z: 3 }\nd { w: 4 }");
  EXPECT_EQ(Format(sheet).m_Rules.size(), 3);
  ASSERT_EQ(log.Entries().size(), 1);
  EXPECT_EQ(log.Entries()[0].Level, TAV::Level::Error);
  EXPECT_EQ(log.Entries()[0].Message, "CSS error: Invalid selector\nLine: 3");
}

TEST_F(Stylesheets, SourcesWithoutOneTextFailAndKeepTheRules) {
  StrongPtr<Stylesheet> sheet = Sheet("a { x: 1 }");
  RFStylesheet& format = Format(sheet);
  // Held so that the check below can tell that the published nodes are still the same object and
  // were not rebuilt with equal contents.
  const NodePtr api = format.m_API;
  // Three sources are refused in turn: two texts, no text, and file names in place of memory
  // files. Each returns 0 and leaves the rules of the first import in place.
  EXPECT_EQ(format.Func_Import(Files({"b { y: 2 }", "c { z: 3 }"})), 0);
  EXPECT_EQ(format.Func_Import(Files({})), 0);
  EXPECT_EQ(format.Func_Import(Root::RFFilenames::Func__New()), 0);
  ASSERT_EQ(format.m_Rules.size(), 1);
  EXPECT_EQ(format.m_API, api);
  EXPECT_FALSE(format.Func_CanExport(Root::RFMemoryFiles::sType.lock()));
  EXPECT_EQ(format.Func_FileFilters(), "Cascading Stylesheet Files (*.css)|*.css|");
}

// A stylesheet whose text is its own CSS script, kept in its internal form.
TEST_F(Stylesheets, TheOwnScriptImportsFromTheInternalFormat) {
  StrongPtr<Stylesheet> sheet = Stylesheet::Func__New();
  sheet->m_Event_Stylesheet = Root::Script::Func__New();
  sheet->m_Event_Stylesheet->m_Language = Root::Enum_ScriptLanguage::E_CSS;
  sheet->m_Event_Stylesheet->m_Code = "a { x: 1 } b { y: 2 }";
  StrongPtr<RFStylesheet> format = RFStylesheet::Func__New();
  // The format is not in the sheet's list here; this link alone is enough for it to find the
  // script.
  format->m_Resource = sheet;
  EXPECT_TRUE(format->Func_CanImport(Root::RFInternal::sType.lock()));
  EXPECT_TRUE(format->Func_CanImport(Root::RFMemoryFiles::sType.lock()));
  EXPECT_FALSE(format->Func_CanImport(Root::RFFilenames::sType.lock()));
  // The internal source is passed without any text. The CSS is taken from the script of the
  // stylesheet that m_Resource points to.
  EXPECT_EQ(format->Func_Import(Root::RFInternal::Func__New()), 1);
  EXPECT_EQ(format->m_Rules.size(), 2);

  StrongPtr<Stylesheet> copy = sheet->Func__Clone();
  // After this call the copy has a Script object of its own with the same code, so changing one
  // stylesheet's script does not alter the other's.
  copy->CopyEvents();
  ASSERT_TRUE(copy->m_Event_Stylesheet);
  EXPECT_NE(copy->m_Event_Stylesheet, sheet->m_Event_Stylesheet);
  EXPECT_EQ(copy->m_Event_Stylesheet->m_Code, sheet->m_Event_Stylesheet->m_Code);
}

// ---- application ----

template <class T> StrongPtr<T> Made(const String& name = "") {
  StrongPtr<T> object = T::Func__New();
  // The name is used only for classes derived from Styled. For any other class the argument is
  // ignored and the test has to set the name itself.
  if constexpr (std::is_base_of_v<StyleTest::Styled, T>) object->m_Name = name;
  return object;
}

TEST_F(Stylesheets, RulesApplyToMatchingObjectsInTextOrder) {
  // Each matching rule is applied in turn and later ones overwrite earlier ones. The button gets
  // 'all', then 'styled' through its base class, then 'named', and its opacity goes from 0.5 to
  // 0.25. The unnamed object stops at 'styled' and 0.5. In "Test.Styled#ok" type and name must
  // both match.
  StrongPtr<Stylesheet> sheet = Sheet(
      ":variables { opacity: 0.5; label: 'all' }\n"
      "Test.Styled { label: 'styled'; caption: 'never' }\n"
      "#ok { label: 'named' }\n"
      "Test.Styled#ok { opacity: 0.25 }\n");
  auto styled = Made<StyleTest::Styled>();
  auto button = Made<StyleTest::StyledButton>("ok");
  auto plain = Made<StyleTest::Plain>();
  for (const auto& object : std::initializer_list<StrongPtr<TAV::Abstract>>{styled, button, plain})
    sheet->Func_Apply(object);
  EXPECT_EQ(styled->m_Opacity, 0.5f);
  EXPECT_EQ(styled->m_Label, "styled");
  EXPECT_EQ(button->m_Label, "named");
  EXPECT_EQ(button->m_Opacity, 0.25f);
  EXPECT_EQ(plain->m_Label, "");  // a member without "style"
  // The second rule matches both objects and names caption, but that member is not marked as a
  // style, so it keeps its default.
  for (const StyleTest::Styled* object : {styled.Ptr(), static_cast<StyleTest::Styled*>(button.Ptr())})
    EXPECT_EQ(object->m_Caption, "");
}

// A declaration names its member without regard to case (the reader gives
// CSS names in lower case, members keep the description's spelling), in the
// class or a base; a member spelt exactly as written comes first. Members
// without "style" and names that no member has change nothing and log
// nothing.
TEST_F(Stylesheets, PropertyNamesFindTheirMembersWithoutRegardToCase) {
  struct Case {
    const char* css;
    const char* title;
    const char* tint;     // "Tint"
    const char* lower;    // "tint"
    Root::Color color;
    float opacity;
  };
  const Root::Color none;
  // The rules are applied to a StyledButton, so the members are found in its base class, Styled.
  // "TINT" reaches the lookup as "tint" and must choose that member although "Tint" is declared
  // before it.
  const Case cases[] = {
      {"Test.Styled { Title: 'mixed' }", "mixed", "", "", none, 1.f},
      {"Test.Styled { TITLE: 'upper' }", "upper", "", "", none, 1.f},
      {"Test.Styled { title: 'lower' }", "lower", "", "", none, 1.f},
      {"Test.StyledButton { TiTlE: 'base'; OPACITY: 0.5 }", "base", "", "", none, 0.5f},
      {"Test.Styled { Text-Color: #80ff0000 }", "", "", "", Root::Color(255, 0, 0, 128), 1.f},
      {"Test.Styled { TINT: 'exact first' }", "", "", "exact first", none, 1.f},
      {"Test.Styled { Caption: 'not styled'; CAPTION: 'not styled'; Colour: 1; nothing: 'none' }", "", "", "",
       none, 1.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.css);
    auto object = Made<StyleTest::StyledButton>();
    tavtest::LogCapture log;
    // The temporary sheet lives only to the end of this statement. That is enough because the
    // rules are already read and are applied at once.
    Sheet(c.css)->Func_Apply(object);
    EXPECT_EQ(object->m_Title, c.title);
    EXPECT_EQ(object->m_Tint, c.tint);
    EXPECT_EQ(object->m_LowerTint, c.lower);
    EXPECT_EQ(object->m_TextColor, c.color);
    EXPECT_EQ(object->m_Opacity, c.opacity);
    EXPECT_EQ(object->m_Caption, "");
    // Ordinary stylesheets name members that a given class lacks, so the lookup has to pass over
    // them silently.
    EXPECT_EQ(log.Entries().size(), 0u);
  }
}

TEST_F(Stylesheets, InstancesMatchByNameAndTag) {
  auto instance = Made<StyleTest::StyledInstance>();
  // Set by hand because Made leaves the name out for this class.
  instance->m_Name = "ok";
  instance->m_Tags.push_back("big");
  StrongPtr<Stylesheet> sheet = Sheet("#ok { opacity: 0.5 }");
  sheet->Func_Apply(instance);
  EXPECT_EQ(instance->m_Opacity, 0.5f);

  // Tags have no CSS form; a rule built by hand reaches them.
  Root::ResourceStylesheetRuleSelector tag;
  // Mode 2 compares the text with the object's tags.
  tag.m_Mode = 2;
  tag.m_Text = "big";
  // Replaces the "#ok" selector, so the rule no longer looks at the name and a match can come only
  // from the tag.
  Format(sheet).m_Rules[0].m_SelectorSets[0].m_Selectors[0] = tag;
  Format(sheet).m_Rules[0].m_Declarations[0].m_Value = Root::Variant(0.75);
  sheet->Func_Apply(instance);
  EXPECT_EQ(instance->m_Opacity, 0.75f);
  tag.m_Text = "small";
  Format(sheet).m_Rules[0].m_SelectorSets[0].m_Selectors[0] = tag;
  // A new value makes a wrong match visible: with "small" missing from the tags, the opacity must
  // stay at 0.75 and not become 0.1.
  Format(sheet).m_Rules[0].m_Declarations[0].m_Value = Root::Variant(0.1);
  sheet->Func_Apply(instance);
  EXPECT_EQ(instance->m_Opacity, 0.75f);
}

TEST_F(Stylesheets, ColoursAndFontsAreWrittenMemberByMember) {
  auto object = Made<StyleTest::Styled>();
  // The first selector matches nothing here; the second one is enough for the rule to apply. Alpha
  // comes first in the hex digits, so 0x80 ends up as the last argument, 128, of the expected
  // colour.
  Sheet("a, Test.Styled { text-color: #80ff0000; font: font(Mono, 9, italics) }")->Func_Apply(object);
  EXPECT_EQ(object->m_TextColor, Root::Color(255, 0, 0, 128));
  EXPECT_EQ(object->m_Font.m_Family, "mono");
  EXPECT_EQ(object->m_Font.m_Size, 9);
  EXPECT_TRUE(object->m_Font.m_Italics);
  EXPECT_FALSE(object->m_Font.m_Bold);
  // A string is not a colour and a number is not a font, so both declarations are passed over and
  // the members keep what the first sheet wrote.
  Sheet("Test.Styled { text-color: 'red'; font: 12 }")->Func_Apply(object);
  EXPECT_EQ(object->m_TextColor, Root::Color(255, 0, 0, 128));
  EXPECT_EQ(object->m_Font.m_Family, "mono");
}

TEST_F(Stylesheets, ApplyingWaitsForTheRulesWithoutHoldingTheObject) {
  StrongPtr<Stylesheet> sheet = Sheet("Test.Styled { label: 'late' }");
  Root::ResourceFormat& format = Format(sheet);
  // Sets the loading state by hand, so applying has to wait even though the rules are already
  // there.
  format.m_Status = Root::Enum_ResourceFormatStatus::E_Pending;
  auto kept = Made<StyleTest::Styled>();
  auto gone = Made<StyleTest::Styled>();
  StartFrames();
  sheet->Func_Apply(kept);
  sheet->Func_Apply(gone);
  // Drops the only reference the test has. The wait must not keep the object alive, and must cope
  // with its absence once the rules are ready.
  gone = nullptr;
  EXPECT_EQ(kept->m_Label, "");
  // A frame that passes while the format is still pending changes nothing and keeps the wait
  // going.
  RunFrame(0.1);
  EXPECT_EQ(kept->m_Label, "");
  format.m_Status = Root::Enum_ResourceFormatStatus::E_Success;
  RunFrame(0.1);
  EXPECT_EQ(kept->m_Label, "late");
  // Both waits have ended, including the one whose object no longer exists.
  EXPECT_EQ(Root::SystemInfo::s_WaitCallbacks.size(), 0);
}

TEST_F(Stylesheets, NothingHappensWithoutFormats) {
  auto object = Made<StyleTest::Styled>();
  Stylesheet::Func__New()->Func_Apply(object);
  // Without a format there is nothing to wait for, so no callback may be left behind that would
  // run in every frame.
  EXPECT_EQ(Root::SystemInfo::s_WaitCallbacks.size(), 0);
}

TEST_F(Stylesheets, TheScriptSurvivesAnXMLRoundTrip) {
  StrongPtr<Stylesheet> sheet = Stylesheet::Func__New();
  sheet->m_Event_Stylesheet = Root::Script::Func__New();
  sheet->m_Event_Stylesheet->m_Language = Root::Enum_ScriptLanguage::E_CSS;
  sheet->m_Event_Stylesheet->m_Code = "a { x: 1 }";
  const String text = Root::Text::Func_WriteXMLObject(sheet, true);
  // Checks the written text by itself, so a script lost in writing can be told from one lost in
  // reading.
  EXPECT_NE(text.find("Event_Stylesheet"), String::npos) << text;
  StrongPtr<TAV::Abstract> read = Root::Text::Func_ReadXMLObject(text, Stylesheet::sType.lock(), true);
  auto* back = dynamic_cast<Stylesheet*>(read.Ptr());
  ASSERT_TRUE(back);
  // The cast shows that the right class was read back, and this check comes before the code is
  // compared because a lost script would leave a null pointer.
  ASSERT_TRUE(back->m_Event_Stylesheet);
  EXPECT_EQ(back->m_Event_Stylesheet->m_Code, "a { x: 1 }");
}

}  // namespace
