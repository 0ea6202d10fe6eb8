// GUI.Textbox on real toolkit text boxes on the headless window system: the
// style word its flags make, the password character, the text and its
// HasChanged flag under scripts and injected typing, the selection views,
// the colours handed to the custom-drawn box, what survives its widget, its
// stored form, and its pictures against golden images.
#include <gtest/gtest.h>

#include "EventFixture.h"
#include "base/serial/SerialBinary.h"
#include "base/serial/SerialXML.h"
#include "model/system/SystemInfo.h"
#include "platform/kit/Golden.h"
#include "platform/ui/Key.h"
#include "platform/ui/controls/Controls.h"
#include "plugins/gui/controls/Textbox.h"
#include "plugins/gui/controls/Toggle.h"
#include "plugins/gui/window/Window.h"
#include "toolkit/CheckButton.h"
#include "toolkit/TextBox.h"

namespace tavtest {
namespace {

using TextboxPtr = TAV::StrongPtr<GUI::Textbox>;
using Theme = GUI::Control::Enum_ControlTheme;
namespace ui = platform::ui;

constexpr std::int32_t kCustom = gui_style::custom;

class Textboxes : public GUIEvents {
 protected:
  void TearDown() override {
    Root::SystemInfo::Set_CancelEvent(false);
    GUIEvents::TearDown();
  }
  // A live text box, set up by `prepare` before it gets its widget.
  TextboxPtr Child(const std::function<void(GUI::Textbox&)>& prepare = {}) {
    return PlaceChild<GUI::Textbox>(prepare, {10, 10, 160, 26});
  }
  static gui_textbox* Widget(const GUI::Textbox& box) { return static_cast<gui_textbox*>(box.GetWidget()); }
  // Types the text into the box as the user would.
  void Type(GUI::Textbox& box, std::u32string_view text) {
    box.Set_Focused(true);
    Drain();
    ui::InjectText(text);
    Drain();
  }
  static String Stored(const TextboxPtr& box) {
    TAV::SerialXMLWrite xml;
    TAV::StrongPtr<TAV::Abstract> object = box;
    xml.SerializeDynamic("Object", object);
    return xml.GetText();
  }
};

TEST_F(Textboxes, ANewBoxIsANativeSingleLineEditableFieldAndStoresNoneOfItsMembers) {
  TextboxPtr loose = GUI::Textbox::Func__New();
  EXPECT_EQ(loose->Get_Text(), "");
  EXPECT_FALSE(loose->Get_ReadOnly() || loose->Get_Multiline() || loose->Get_WordWrap() || loose->m_HasChanged);
  EXPECT_EQ(loose->Get_PasswordCharacter(), "");
  const String xml = Stored(loose);
  for (const char* name : {"Text", "ReadOnly", "Multiline", "WordWrap", "PasswordCharacter", "HasChanged", "ArrowColor",
                           "BorderDarkColor", "Event_Changed"})
    EXPECT_EQ(xml.find(String("<") + name), String::npos) << name << "\n" << xml;
  TextboxPtr box = Child();
  ASSERT_TRUE(Widget(*box));
  EXPECT_EQ(box->GetWidget()->get_type_id(), gui_type::textbox);
  EXPECT_EQ(box->GetWidget()->get_style(), 0);
  EXPECT_TRUE(Widget(*box)->get_impl()->is_native());
}

// ReadOnly, Multiline and "*" give 11, with the custom-drawn bit for theme
// Custom; the box masks from the start and reads "*" back. Every colour
// key reaches the widget, a colour that is not set included.
TEST_F(Textboxes, TheFlagsAndThePasswordMakeTheStyleWordAndMaskFromTheStart) {
  for (const Theme theme : {Theme::E_Default, Theme::E_Custom}) {
    TextboxPtr box = Child([&](GUI::Textbox& b) {
      b.Set_Theme(theme);
      b.m_ReadOnly = b.m_Multiline = true;
      b.m_PasswordCharacter = "*";
      b.m_ArrowColor = {1, 2, 3, 255};
    });
    const bool custom = theme == Theme::E_Custom;
    ASSERT_TRUE(Widget(*box));
    EXPECT_EQ(box->GetWidget()->get_style(), 11 | (custom ? kCustom : 0));
    EXPECT_EQ(Widget(*box)->get_impl()->is_native(), !custom);
    if (!custom) {
      EXPECT_EQ(ui::GetEditPasswordChar(box->GetWidget()->get_handle()), U'*');
    }
    EXPECT_EQ(box->Get_PasswordCharacter(), "*");
    EXPECT_TRUE(box->Get_ReadOnly() && box->Get_Multiline());
    EXPECT_FALSE(box->Get_WordWrap());
    const gui_property_map colors = box->GetWidget()->get_properties();
    EXPECT_EQ(colors.size(), 9u);
    for (const char* key : {"text-color", "background-color", "scrollbar-background-color", "scrollbar-scrollbar-color",
                            "scrollbar-arrow-color", "scrollbar-light-border-color", "scrollbar-dark-border-color",
                            "light-border-color", "dark-border-color"})
      EXPECT_EQ(colors.count(key), 1u) << key;
    EXPECT_EQ(std::get<gui_color>(colors.at("scrollbar-arrow-color")), gui_color::from_packed(box->m_ArrowColor.Get_ABGR()));
    box->Func_Destroy();
  }
}

// The first code point masks ("ab" with "a", "€" with "€"); an empty text
// clears the style bit and reads back empty. The custom-drawn box masks
// with "*" and reads back the first code point of the stored one.
TEST_F(Textboxes, ThePasswordCharacterIsItsFirstCodePointAndEmptyStopsMasking) {
  TextboxPtr native = Child();
  TextboxPtr custom = Child([](GUI::Textbox& b) { b.Set_Theme(Theme::E_Custom); });
  const struct {
    const char* given;
    const char* read;
    char32_t masked;
  } cases[] = {{"ab", "a", U'a'}, {"\u20ac", "\u20ac", U'\u20ac'}, {"", "", 0}, {"*", "*", U'*'}};
  for (const auto& c : cases) {
    for (const TextboxPtr& box : {native, custom}) {
      box->Set_PasswordCharacter(c.given);
      EXPECT_EQ((box->GetWidget()->get_style() & GUI_TEXTBOX_PASSWORD) != 0, c.masked != 0) << c.given;
      EXPECT_EQ(box->Get_PasswordCharacter(), c.read) << c.given;
    }
    EXPECT_EQ(ui::GetEditPasswordChar(native->GetWidget()->get_handle()), c.masked) << c.given;
  }
}

TEST_F(Textboxes, AFlagIsReadFromTheStyleWordAloneAndWordWrapMakesTheWidgetAgain) {
  TextboxPtr box = Child([](GUI::Textbox& b) { b.m_WordWrap = true; });
  // Behind the control's back: only the multi-line bit.
  box->GetWidget()->gui_widget::set_style(GUI_TEXTBOX_MULTILINE);
  EXPECT_TRUE(box->Get_Multiline());
  EXPECT_TRUE(box->m_WordWrap);
  box->Set_ReadOnly(true);
  EXPECT_EQ(box->GetWidget()->get_style(), GUI_TEXTBOX_MULTILINE | GUI_TEXTBOX_READONLY);
  const gui_widget* before = box->GetWidget();
  box->Set_Multiline(false);
  EXPECT_EQ(box->GetWidget(), before);
  box->Set_WordWrap(true);
  ASSERT_TRUE(box->GetWidget());
  EXPECT_NE(box->GetWidget(), before);
  EXPECT_EQ(box->GetWidget()->get_style(), GUI_TEXTBOX_READONLY | GUI_TEXTBOX_WORDWRAP);
}

// The same text calls the widget only while HasChanged is set, and clears
// it; a new text leaves it false even though the widget reports the change.
TEST_F(Textboxes, TheSameTextPushesAndClearsHasChangedOnlyWhileItIsSet) {
  TextboxPtr box = Child([](GUI::Textbox& b) { b.m_Text = "One"; });
  box->evt_Changed = Internal();
  Widget(*box)->set_text("Behind");
  Drain();
  box->m_HasChanged = false;
  box->Set_Text("One");
  EXPECT_EQ(Widget(*box)->get_text(), "Behind");
  box->m_HasChanged = true;
  box->Set_Text("One");
  EXPECT_EQ(Widget(*box)->get_text(), "One");
  EXPECT_FALSE(box->m_HasChanged);
  box->Set_Text("Two");
  Drain();
  EXPECT_EQ(box->Get_Text(), "Two");
  EXPECT_FALSE(box->m_HasChanged);
  TextboxPtr loose = GUI::Textbox::Func__New();
  loose->m_HasChanged = true;
  loose->Set_Text("");
  EXPECT_FALSE(loose->m_HasChanged);
}

void CancelTextbox(TAV::StrongPtr<TAV::Abstract>, TAV::StrongPtr<TAV::Abstract>, const TAV::Array<Root::Variant>& arguments) {
  GUIEvents::Record({}, {}, arguments);
  Root::SystemInfo::Set_CancelEvent(true);
}

// Typing into the box: without a handler HasChanged is set; a handler runs
// once per edit and sets it unless it cancels (the event is then marked
// handled); a frozen box with a handler runs nothing and leaves it.
TEST_F(Textboxes, AUserEditSetsHasChangedUnlessCancelledOrFrozen) {
  const struct {
    const char* what;
    Root::Script::InternalFunction handler;
    bool frozen;
    size_t runs;
    bool changed, marked;
  } cases[] = {
      {"no handler", nullptr, false, 0, true, false},
      {"handler", &GUIEvents::Record, false, 1, true, false},
      {"cancelling handler", &CancelTextbox, false, 1, false, true},
      {"frozen with a handler", &GUIEvents::Record, true, 0, false, true},
      {"frozen without a handler", nullptr, true, 0, true, false},
  };
  for (const auto& c : cases) {
    TextboxPtr box = Child();
    if (c.handler) box->evt_Changed = Internal(c.handler);
    box->m_Frozen = c.frozen;
    Runs().clear();
    Type(*box, U"x");
    EXPECT_EQ(Runs().size(), c.runs) << c.what;
    EXPECT_EQ(box->m_HasChanged, c.changed) << c.what;
    EXPECT_EQ(box->Get_Text(), "x") << c.what;
    // The mark, as the toolkit gets it back.
    box->m_HasChanged = false;
    gui_event event(box->GetWidget());
    GUI::gTextboxListener.on_change(event, reinterpret_cast<std::intptr_t>(&box->mWeakThis));
    EXPECT_EQ(event.is_handled(), c.marked) << c.what;
    EXPECT_EQ(box->m_HasChanged, c.changed) << c.what;
    box->m_Frozen = false;
    box->Func_Destroy();
  }
}

// Typing a character raises CharacterTyped, then the Changed the edit
// causes, the same in both looks; a CharacterTyped that cancels keeps the
// character out, so nothing changes.
TEST_F(Textboxes, CharacterTypedComesBeforeTheChangeItCausesInBothLooks) {
  const struct {
    Theme theme;
    Root::Script::InternalFunction typed;
    std::vector<String> events;
    String text;
  } cases[] = {
      {Theme::E_System, &GUIEvents::Record, {"CharacterTyped", "Changed"}, "x"},
      {Theme::E_Custom, &GUIEvents::Record, {"CharacterTyped", "Changed"}, "x"},
      {Theme::E_System, &CancelTextbox, {"CharacterTyped"}, ""},
      {Theme::E_Custom, &CancelTextbox, {"CharacterTyped"}, ""},
  };
  for (const auto& c : cases) {
    const char* look = c.theme == Theme::E_Custom ? "custom-drawn" : "native";
    TextboxPtr box = Child([&](GUI::Textbox& b) { b.Set_Theme(c.theme); });
    box->evt_CharacterTyped = Internal(c.typed);
    box->evt_Changed = Internal();
    // As the user types: a click into the box, then the key.
    MoveTo(*box->GetWidget(), {5, 5});
    Button(ui::MouseButton::Left, true);
    Button(ui::MouseButton::Left, false);
    Runs().clear();
    ui::InjectText(U"x");
    Drain();
    std::vector<String> events;
    // CharacterTyped alone carries an argument, the character.
    for (const HandlerRun& run : Runs()) events.push_back(run.arguments.size() == 1 ? "CharacterTyped" : "Changed");
    EXPECT_EQ(events, c.events) << look;
    EXPECT_EQ(box->Get_Text(), c.text) << look;
    Root::SystemInfo::Set_CancelEvent(false);
    box->Func_Destroy();
  }
}

TEST_F(Textboxes, TheSelectionIsAViewOfTheLiveWidget) {
  TextboxPtr loose = GUI::Textbox::Func__New();
  loose->m_Text = "Hello";
  loose->Set_SelectionStart(1);
  loose->Set_SelectionEnd(3);
  loose->Set_SelectionLength(2);
  loose->Set_SelectedText("X");
  EXPECT_EQ(loose->Get_SelectionStart(), -1);
  EXPECT_EQ(loose->Get_SelectionEnd(), -1);
  EXPECT_EQ(loose->Get_SelectionLength(), 0);
  EXPECT_EQ(loose->Get_SelectedText(), "");
  EXPECT_EQ(loose->m_Text, "Hello");

  for (const Theme theme : {Theme::E_Default, Theme::E_Custom}) {
    TextboxPtr box = Child([&](GUI::Textbox& b) {
      b.Set_Theme(theme);
      b.m_Text = "Hello world";
    });
    box->Set_SelectionStart(2);
    EXPECT_EQ(box->Get_SelectionLength(), 0);
    box->Set_SelectionLength(3);
    EXPECT_EQ(box->Get_SelectionStart(), 2);
    EXPECT_EQ(box->Get_SelectionEnd(), 5);
    EXPECT_EQ(box->Get_SelectedText(), "llo");
    box->Set_SelectedText("XY");
    EXPECT_EQ(box->Get_Text(), "HeXY world");
    // A length past the 32-bit range selects to the end.
    box->Set_SelectionStart(4);
    box->Set_SelectionLength(INT32_MAX);
    EXPECT_EQ(box->Get_SelectedText(), " world");
    box->Func_Destroy();
  }
}

// The colours reach the widget only when it is made.
TEST_F(Textboxes, AnArrowColourOnALiveBoxShowsOnlyAfterRecreation) {
  TextboxPtr box = Child([](GUI::Textbox& b) { b.Set_Theme(Theme::E_Custom); });
  const gui_color none = gui_color::from_packed(Root::Color(0, 0, 0, 0).Get_ABGR());
  box->m_ArrowColor = {200, 10, 10, 255};
  EXPECT_EQ(std::get<gui_color>(box->GetWidget()->get_properties().at("scrollbar-arrow-color")), none);
  box->Func_Recreate();
  ASSERT_TRUE(box->GetWidget());
  EXPECT_EQ(std::get<gui_color>(box->GetWidget()->get_properties().at("scrollbar-arrow-color")),
            gui_color::from_packed(box->m_ArrowColor.Get_ABGR()));
}

// What the user typed survives the widget made again for WordWrap, and the
// widget's destruction.
TEST_F(Textboxes, TypedTextSurvivesWordWrapAndDestroy) {
  TextboxPtr box = Child([](GUI::Textbox& b) { b.m_Text = "ab"; });
  box->Set_SelectionStart(2);
  Type(*box, U"cd");
  box->Set_WordWrap(true);
  ASSERT_TRUE(box->GetWidget());
  EXPECT_EQ(Widget(*box)->get_text(), "abcd");
  box->Set_SelectionStart(4);
  Type(*box, U"e");
  box->Func_Destroy();
  EXPECT_EQ(box->Get_Text(), "abcde");
  EXPECT_TRUE(box->m_HasChanged);
}

// The user closes the window: the text typed into its box and the state
// the user left on its toggle stay with the controls once the frame is gone.
TEST_F(Textboxes, TheUsersTextAndStateSurviveTheirWindowClosedByTheUser) {
  TAV::StrongPtr<GUI::Window> window = GUI::Window::Func__New();
  window->m_Name = "W";
  window->m_Size = {240, 120};
  TextboxPtr box = GUI::Textbox::Func__New();
  box->m_Name = "box";
  TAV::StrongPtr<GUI::Toggle> toggle = GUI::Toggle::Func__New();
  toggle->m_Name = "toggle";
  toggle->m_Text = "Option";
  window->Func__Add_Children(box);
  window->Func__Add_Children(toggle);
  window->Func_Show(nullptr, false);
  Drain();
  ASSERT_TRUE(box->GetWidget() && toggle->GetWidget());
  Type(*box, U"typed");
  // As a click leaves it, behind the control's back.
  static_cast<gui_check_widget*>(toggle->GetWidget())->set_checked(true);
  ui::SendMessage(window->GetWidget()->get_handle(), ui::Message::Close, 0, 0);
  Drain();
  ASSERT_EQ(box->GetWidget(), nullptr);
  EXPECT_EQ(box->Get_Text(), "typed");
  EXPECT_TRUE(toggle->Get_Checked());
  EXPECT_EQ(toggle->Get_Text(), "Option");
  GUI::Func_Tick();
}

// A password box writes no text into its stored forms; with the masking
// off the text is stored again, and a stored text reads back with the
// stored HasChanged.
TEST_F(Textboxes, APasswordBoxStoresNoText) {
  TextboxPtr box = Child([](GUI::Textbox& b) { b.m_PasswordCharacter = "*"; });
  Type(*box, U"secret");
  ASSERT_EQ(box->Get_Text(), "secret");
  String xml = Stored(box);
  EXPECT_EQ(xml.find("secret"), String::npos) << xml;
  EXPECT_NE(xml.find("PasswordCharacter"), String::npos) << xml;
  String bytes;
  {
    TAV::SerialBinaryWrite binary(&bytes);
    box->Serialize(&binary);
  }
  EXPECT_EQ(bytes.find("secret"), String::npos);
  EXPECT_EQ(box->Get_Text(), "secret");

  box->Set_PasswordCharacter("");
  xml = Stored(box);
  EXPECT_NE(xml.find("secret"), String::npos) << xml;
  TAV::SerialXMLRead reader;
  reader.Parse(xml);
  TAV::StrongPtr<TAV::Abstract> read;
  reader.SerializeDynamic("Object", read);
  auto* copy = dynamic_cast<GUI::Textbox*>(read.Ptr());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->m_Text, "secret");
  EXPECT_TRUE(copy->m_HasChanged);
}

TEST_F(Textboxes, NativeCustomDrawnAndMaskedBoxesLookAsBefore) {
  const struct {
    const char* golden;
    Theme theme;
    const char* password;
  } cases[] = {{"textbox_native", Theme::E_Default, ""},
               {"textbox_custom", Theme::E_Custom, ""},
               {"textbox_password_native", Theme::E_Default, "#"},
               {"textbox_password_custom", Theme::E_Custom, "#"}};
  for (const auto& c : cases) {
    TextboxPtr box = Child([&](GUI::Textbox& b) {
      b.Set_Theme(c.theme);
      b.m_Text = "Typed text";
      b.m_PasswordCharacter = c.password;
    });
    EXPECT_TRUE(MatchesGolden(c.golden, Shown(*box->GetWidget()))) << c.golden;
    box->Func_Destroy();
  }
}

}  // namespace
}  // namespace tavtest
