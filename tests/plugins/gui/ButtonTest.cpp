// GUI.Button on real toolkit buttons on the headless window system: its
// concrete theme, the widget made again as its border colours come and go,
// its caption, its stored forms, its clicks, keys and focus as the events
// of the control, and its pictures against golden images.
#include <gtest/gtest.h>

#include "EventFixture.h"
#include "base/serial/SerialBinary.h"
#include "base/serial/SerialXML.h"
#include "platform/kit/Golden.h"
#include "platform/ui/Key.h"

namespace tavtest {
namespace {

using ButtonPtr = TAV::StrongPtr<GUI::Button>;
using Theme = GUI::Control::Enum_ControlTheme;
namespace ui = platform::ui;

class Buttons : public GUIEvents {
 protected:
  // A button under a live box, at the rectangle (API units at 96 DPI).
  ButtonPtr Child(const String& name, const Root::Rect& rect, const String& caption = "Go") {
    if (mBoxes.empty()) PlaceBox();
    ButtonPtr button = GUI::Button::Func__New();
    button->m_Name = name;
    button->m_Text = caption;
    button->m_Position = {rect.m_X, rect.m_Y};
    button->m_Size = {rect.m_Width, rect.m_Height};
    mBoxes.front()->Func__Add_Children(button);
    Drain();
    return button;
  }
  static bool Custom(const GUI::Control& control) {
    return control.GetWidget() && (control.GetWidget()->get_style() & gui_style::custom) != 0;
  }
};

TEST_F(Buttons, TheConcreteThemeFollowsTheThemeAndTheFourColours) {
  const Root::Color none(0, 0, 0, 0), shown(10, 20, 30, 255), redOnly(255, 0, 0, 0);
  const struct {
    Theme theme;
    Root::Color light, dark;
    Theme expected;
  } cases[] = {
      {Theme::E_Default, none, none, Theme::E_System},     {Theme::E_Default, shown, none, Theme::E_Custom},
      {Theme::E_Default, none, shown, Theme::E_Custom},    {Theme::E_Default, redOnly, redOnly, Theme::E_System},
      {Theme::E_System, shown, shown, Theme::E_System},    {Theme::E_System, none, none, Theme::E_System},
      {Theme::E_Custom, none, none, Theme::E_Custom},      {Theme::E_Custom, shown, redOnly, Theme::E_Custom},
  };
  for (const auto& c : cases) {
    ButtonPtr button = GUI::Button::Func__New();
    button->m_Theme = c.theme;
    button->m_BorderLightColor = c.light;
    button->m_BorderDarkColor = c.dark;
    EXPECT_EQ(button->Get_ConcreteTheme(), c.expected) << static_cast<int>(c.theme);
  }
  // The control's own two colours count too.
  ButtonPtr button = GUI::Button::Func__New();
  button->m_TextColor = {1, 2, 3, 4};
  EXPECT_EQ(button->Get_ConcreteTheme(), Theme::E_Custom);
}

// With theme Default a visible border colour makes the widget again as a
// custom-drawn one, clearing it makes a native one again; a colour that
// leaves the concrete theme alone only repaints.
TEST_F(Buttons, ABorderColourSwitchesTheWidgetBetweenNativeAndCustomDrawn) {
  ButtonPtr button = Child("B", {10, 10, 80, 30});
  ASSERT_TRUE(button->GetWidget());
  EXPECT_FALSE(Custom(*button));
  const gui_widget* native = button->GetWidget();
  button->Set_BorderLightColor({200, 0, 0, 255});
  EXPECT_EQ(button->m_CurrentTheme, Theme::E_Custom);
  ASSERT_TRUE(button->GetWidget());
  EXPECT_NE(button->GetWidget(), native);
  EXPECT_TRUE(Custom(*button));
  const gui_widget* custom = button->GetWidget();
  button->Set_BorderDarkColor({0, 0, 200, 255});
  EXPECT_EQ(button->GetWidget(), custom);
  button->Set_BorderLightColor({0, 0, 0, 0});
  button->Set_BorderDarkColor({7, 7, 7, 0});
  EXPECT_EQ(button->m_CurrentTheme, Theme::E_System);
  ASSERT_TRUE(button->GetWidget());
  EXPECT_FALSE(Custom(*button));
  EXPECT_EQ(button->Get_Text(), "Go");
}

TEST_F(Buttons, TheSameCaptionCallsNothingOnTheWidget) {
  ButtonPtr button = Child("B", {10, 10, 80, 30}, "One");
  button->GetWidget()->set_text("Behind");
  button->Set_Text("One");
  EXPECT_EQ(button->GetWidget()->get_text(), "Behind");
  button->Set_Text("Two");
  EXPECT_EQ(button->GetWidget()->get_text(), "Two");
  EXPECT_EQ(button->Get_Text(), "Two");
  // Without a widget the caption is only stored.
  ButtonPtr loose = GUI::Button::Func__New();
  loose->Set_Text("Stored");
  EXPECT_EQ(loose->Get_Text(), "Stored");
}

// A stored button without "BorderDarkColor" reads it as (0, 0, 0, 0) with
// its override flag false, in XML and in the binary form.
TEST_F(Buttons, AStoredFormWithoutTheDarkColourReadsItUnset) {
  ButtonPtr written = GUI::Button::Func__New();
  written->m_Text = "Caption";
  written->m_BorderLightColor = {1, 2, 3, 255};
  written->m__Override_BorderLightColor = true;
  TAV::SerialXMLWrite xml;
  TAV::StrongPtr<TAV::Abstract> object = written;
  xml.SerializeDynamic("Object", object);
  EXPECT_EQ(xml.GetText().find("BorderDarkColor"), String::npos) << xml.GetText();
  EXPECT_NE(xml.GetText().find("BorderLightColor"), String::npos) << xml.GetText();
  TAV::SerialXMLRead reader;
  reader.Parse(xml.GetText());
  TAV::StrongPtr<TAV::Abstract> read;
  reader.SerializeDynamic("Object", read);
  auto* fromXml = dynamic_cast<GUI::Button*>(read.Ptr());
  ASSERT_TRUE(fromXml);
  String bytes;
  {
    TAV::SerialBinaryWrite binary(&bytes);
    written->Serialize(&binary);
  }
  ButtonPtr fromBinary = GUI::Button::Func__New();
  TAV::SerialBinaryRead binaryReader(&bytes);
  fromBinary->Serialize(&binaryReader);
  for (const GUI::Button* button : {static_cast<const GUI::Button*>(fromXml), static_cast<const GUI::Button*>(fromBinary.Ptr())}) {
    EXPECT_EQ(button->m_BorderDarkColor, Root::Color(0, 0, 0, 0));
    EXPECT_FALSE(button->m__Override_BorderDarkColor);
    EXPECT_EQ(button->m_BorderLightColor, Root::Color(1, 2, 3, 255));
    EXPECT_TRUE(button->m__Override_BorderLightColor);
    EXPECT_EQ(button->m_Text, "Caption");
  }
}

// A click raises Clicked; so does Space on the focused button, once; Tab to
// the next button raises LostFocus on the first and GotFocus on the second.
TEST_F(Buttons, ClicksSpaceAndTabRaiseTheControlsEvents) {
  ButtonPtr first = Child("first", {10, 10, 80, 30});
  ButtonPtr second = Child("second", {10, 60, 80, 30});
  first->evt_Clicked = Internal();
  MoveTo(*first->GetWidget(), {20, 10});
  Button(ui::MouseButton::Left, true);
  Button(ui::MouseButton::Left, false);
  ASSERT_EQ(Runs().size(), 1u);
  EXPECT_EQ(Runs()[0].object, first.Ptr());
  EXPECT_EQ(Runs()[0].arguments[1].Get_Int(), 1);

  Runs().clear();
  first->Set_Focused(true);
  Drain();
  Key(ui::Key::Space, true);
  Key(ui::Key::Space, false);
  EXPECT_EQ(Runs().size(), 1u);

  Runs().clear();
  first->evt_Clicked.reset();
  first->evt_LostFocus = Internal();
  second->evt_GotFocus = Internal();
  first->evt_GotFocus = Internal();
  second->evt_LostFocus = Internal();
  ui::InjectKey(ui::Key::Tab, true);
  ui::InjectKey(ui::Key::Tab, false);
  Pump();
  Drain();
  ASSERT_EQ(Runs().size(), 2u);
  EXPECT_EQ(Runs()[0].object, first.Ptr());
  EXPECT_EQ(Runs()[1].object, second.Ptr());
  EXPECT_TRUE(second->Get_Focused());
}

TEST_F(Buttons, NativeAndCustomDrawnButtonsLookAsBefore) {
  ButtonPtr native = Child("native", {10, 10, 90, 28}, "Native");
  ButtonPtr custom = GUI::Button::Func__New();
  custom->m_Name = "custom";
  custom->m_Text = "Custom";
  custom->m_Position = {10, 50};
  custom->m_Size = {90, 28};
  custom->Set_BorderLightColor({255, 255, 0, 255});
  custom->Set_BorderDarkColor({0, 0, 160, 255});
  mBoxes.front()->Func__Add_Children(custom);
  ASSERT_TRUE(Custom(*custom));
  EXPECT_TRUE(MatchesGolden("button_native", Picture(*native->GetWidget())));
  EXPECT_TRUE(MatchesGolden("button_custom_borders", Picture(*custom->GetWidget())));
}

}  // namespace
}  // namespace tavtest
