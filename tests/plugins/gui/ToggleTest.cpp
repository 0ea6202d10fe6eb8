// GUI.Toggle on real toolkit check boxes and toggle buttons on the headless
// window system: its concrete theme, the widget its style makes (styles
// outside the two included), the caption and the state pushed and read back,
// what survives a change of style, its Changed event from injected clicks,
// cancelled or frozen, and its pictures against golden images.
#include <gtest/gtest.h>

#include "EventFixture.h"
#include "base/serial/SerialXML.h"
#include "model/system/SystemInfo.h"
#include "platform/kit/Golden.h"
#include "plugins/gui/controls/Toggle.h"
#include "toolkit/CheckButton.h"

namespace tavtest {
namespace {

using TogglePtr = TAV::StrongPtr<GUI::Toggle>;
using Theme = GUI::Control::Enum_ControlTheme;
using Style = GUI::Toggle::Enum_ToggleStyle;
namespace ui = platform::ui;

class Toggles : public GUIEvents {
 protected:
  void TearDown() override {
    Root::SystemInfo::Set_CancelEvent(false);
    GUIEvents::TearDown();
  }
  // A live toggle captioned "Option", set up by `prepare` before it gets its
  // widget.
  TogglePtr Child(const std::function<void(GUI::Toggle&)>& prepare = {}) {
    return PlaceChild<GUI::Toggle>(
        [&](GUI::Toggle& toggle) {
          toggle.m_Text = "Option";
          if (prepare) prepare(toggle);
        },
        {10, 10, 120, 26});
  }
  static gui_check_widget* Widget(const GUI::Toggle& toggle) {
    return dynamic_cast<gui_check_widget*>(toggle.GetWidget());
  }
  static bool Custom(const GUI::Control& control) {
    return control.GetWidget() && (control.GetWidget()->get_style() & gui_style::custom) != 0;
  }
  // A click in the middle of the toggle's widget.
  void Click(const GUI::Toggle& toggle) {
    const gui_size size = toggle.GetWidget()->get_size();
    MoveTo(*toggle.GetWidget(), {size.x / 2, size.y / 2});
    Button(ui::MouseButton::Left, true);
    Button(ui::MouseButton::Left, false);
  }
};

TEST_F(Toggles, TheConcreteThemeFollowsTheThemeAndTheTwoColours) {
  const Root::Color none(0, 0, 0, 0), shown(10, 20, 30, 255), hidden(255, 0, 0, 0);
  const struct {
    Theme theme;
    Root::Color background, text;
    Theme expected;
  } cases[] = {
      {Theme::E_Default, none, none, Theme::E_System},   {Theme::E_Default, none, shown, Theme::E_Custom},
      {Theme::E_Default, shown, none, Theme::E_Custom},  {Theme::E_Default, hidden, hidden, Theme::E_System},
      {Theme::E_System, shown, shown, Theme::E_System},  {Theme::E_Custom, none, none, Theme::E_Custom},
  };
  for (const auto& c : cases) {
    TogglePtr toggle = GUI::Toggle::Func__New();
    toggle->m_Theme = c.theme;
    toggle->m_BackgroundColor = c.background;
    toggle->m_TextColor = c.text;
    EXPECT_EQ(toggle->Get_ConcreteTheme(), c.expected) << static_cast<int>(c.theme);
  }
}

// A new toggle is an unchecked native check box; a visible text colour
// with theme Default makes it custom-drawn.
TEST_F(Toggles, ANewToggleIsAnUncheckedNativeCheckBox) {
  TogglePtr loose = GUI::Toggle::Func__New();
  EXPECT_EQ(loose->Get_Style(), Style::E_Checkbox);
  EXPECT_EQ(loose->Get_Text(), "");
  EXPECT_FALSE(loose->Get_Checked());
  TogglePtr toggle = Child();
  ASSERT_TRUE(Widget(*toggle));
  EXPECT_EQ(toggle->GetWidget()->get_type_id(), gui_type::checkbox);
  EXPECT_FALSE(Custom(*toggle));
  EXPECT_FALSE(Widget(*toggle)->is_checked());
  const gui_widget* native = toggle->GetWidget();
  toggle->Set_TextColor({0, 0, 200, 255});
  EXPECT_EQ(toggle->m_CurrentTheme, Theme::E_Custom);
  ASSERT_TRUE(toggle->GetWidget());
  EXPECT_NE(toggle->GetWidget(), native);
  EXPECT_TRUE(Custom(*toggle));
  EXPECT_EQ(toggle->GetWidget()->get_type_id(), gui_type::checkbox);
  EXPECT_EQ(toggle->Get_Text(), "Option");
}

// Checked before creation shows checked; the user's click reads back
// without the handler writing the member.
TEST_F(Toggles, TheStateIsPushedAndTheUsersStateReadBack) {
  for (const Theme theme : {Theme::E_Default, Theme::E_Custom}) {
    TogglePtr toggle = Child([&](GUI::Toggle& t) {
      t.Set_Theme(theme);
      t.Set_Checked(true);
    });
    ASSERT_TRUE(Widget(*toggle));
    EXPECT_TRUE(Widget(*toggle)->is_checked());
    Click(*toggle);
    EXPECT_TRUE(toggle->m_Checked);
    EXPECT_FALSE(toggle->Get_Checked()) << static_cast<int>(theme);
    toggle->Set_Checked(true);
    EXPECT_TRUE(Widget(*toggle)->is_checked());
    toggle->Func_Destroy();
  }
}

// The same caption still reaches the widget.
TEST_F(Toggles, TheSameCaptionIsPushedAgain) {
  TogglePtr toggle = Child();
  toggle->GetWidget()->set_text("Behind");
  toggle->m_Text = "Option";
  toggle->Set_Text("Option");
  EXPECT_EQ(toggle->GetWidget()->get_text(), "Option");
}

// Checkbox to Button on a live toggle makes a toggle button showing the
// caption and the state the user left; destroying keeps them as well.
TEST_F(Toggles, AStyleChangeKeepsTheUsersCaptionAndState) {
  TogglePtr toggle = Child();
  Click(*toggle);
  toggle->GetWidget()->set_text("Changed");
  const gui_widget* before = toggle->GetWidget();
  toggle->Set_Style(Style::E_Button);
  ASSERT_TRUE(Widget(*toggle));
  EXPECT_NE(toggle->GetWidget(), before);
  EXPECT_EQ(toggle->GetWidget()->get_type_id(), gui_type::togglebutton);
  EXPECT_TRUE(Widget(*toggle)->is_checked());
  EXPECT_EQ(toggle->GetWidget()->get_text(), "Changed");
  // The same style still makes the widget again.
  before = toggle->GetWidget();
  toggle->Set_Style(Style::E_Button);
  EXPECT_NE(toggle->GetWidget(), before);
  Click(*toggle);
  toggle->Func_Destroy();
  EXPECT_FALSE(toggle->Get_Checked());
  EXPECT_EQ(toggle->Get_Text(), "Changed");
}

// A style outside the two makes a check box and stays as written; the
// state and the caption work on it as on any check box.
TEST_F(Toggles, AStyleOutsideTheTwoMakesACheckBox) {
  for (const int value : {7, -1}) {
    TogglePtr toggle = Child([&](GUI::Toggle& t) { t.m_Style = static_cast<Style>(value); });
    ASSERT_TRUE(Widget(*toggle)) << value;
    EXPECT_EQ(toggle->GetWidget()->get_type_id(), gui_type::checkbox);
    EXPECT_EQ(static_cast<int>(toggle->Get_Style()), value);
    toggle->Set_Checked(true);
    EXPECT_TRUE(Widget(*toggle)->is_checked());
    Click(*toggle);
    EXPECT_FALSE(toggle->Get_Checked());
    toggle->Set_Text("Other");
    EXPECT_EQ(toggle->Get_Text(), "Other");
    toggle->Func_Destroy();
  }
}

void CancelToggle(TAV::StrongPtr<TAV::Abstract>, TAV::StrongPtr<TAV::Abstract>, const TAV::Array<Root::Variant>& arguments) {
  GUIEvents::Record({}, {}, arguments);
  Root::SystemInfo::Set_CancelEvent(true);
}

// A click raises Changed once with no arguments; a cancelling handler marks
// the event handled; a frozen toggle runs nothing and marks it.
TEST_F(Toggles, ChangedRunsOncePerUserChangeUnlessFrozen) {
  const struct {
    const char* what;
    Root::Script::InternalFunction handler;
    bool frozen;
    size_t runs;
    bool marked;
  } cases[] = {
      {"handler", &GUIEvents::Record, false, 1, false},
      {"cancelling handler", &CancelToggle, false, 1, true},
      {"frozen", &GUIEvents::Record, true, 0, true},
  };
  for (const auto& c : cases) {
    TogglePtr toggle = Child();
    toggle->evt_Changed = Internal(c.handler);
    toggle->m_Frozen = c.frozen;
    Runs().clear();
    Click(*toggle);
    ASSERT_EQ(Runs().size(), c.runs) << c.what;
    if (c.runs) {
      EXPECT_TRUE(Runs()[0].arguments.empty()) << c.what;
    }
    EXPECT_TRUE(toggle->Get_Checked()) << c.what;
    gui_event event(toggle->GetWidget());
    GUI::gToggleListener.on_toggle(event, reinterpret_cast<std::intptr_t>(&toggle->mWeakThis));
    EXPECT_EQ(event.is_handled(), c.marked) << c.what;
    toggle->m_Frozen = false;
    toggle->Func_Destroy();
  }
}

TEST_F(Toggles, TheStoredFormNamesTheStyle) {
  TogglePtr toggle = Child([](GUI::Toggle& t) { t.m_Style = Style::E_Button; });
  Click(*toggle);
  TAV::SerialXMLWrite xml;
  TAV::StrongPtr<TAV::Abstract> object = toggle;
  xml.SerializeDynamic("Object", object);
  EXPECT_NE(xml.GetText().find("Style=\"Button\""), String::npos) << xml.GetText();
  TAV::SerialXMLRead reader;
  reader.Parse(xml.GetText());
  TAV::StrongPtr<TAV::Abstract> read;
  reader.SerializeDynamic("Object", read);
  auto* copy = dynamic_cast<GUI::Toggle*>(read.Ptr());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->m_Style, Style::E_Button);
  EXPECT_TRUE(copy->m_Checked);
  EXPECT_EQ(copy->m_Text, "Option");
}

TEST_F(Toggles, NativeAndCustomDrawnTogglesLookAsBefore) {
  const struct {
    const char* golden;
    Theme theme;
    Style style;
  } cases[] = {{"toggle_checkbox_native", Theme::E_Default, Style::E_Checkbox},
               {"toggle_checkbox_custom", Theme::E_Custom, Style::E_Checkbox},
               {"toggle_button_native", Theme::E_Default, Style::E_Button},
               {"toggle_button_custom", Theme::E_Custom, Style::E_Button}};
  for (const auto& c : cases) {
    TogglePtr toggle = Child([&](GUI::Toggle& t) {
      t.Set_Theme(c.theme);
      t.m_Style = c.style;
      t.m_Checked = true;
    });
    EXPECT_TRUE(MatchesGolden(c.golden, Shown(*toggle->GetWidget()))) << c.golden;
    toggle->Func_Destroy();
  }
}

}  // namespace
}  // namespace tavtest
