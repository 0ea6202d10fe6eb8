/*
 * Drives the window procedure behind the widgets with injected input and directly sent messages,
 * and checks which handlers run, in what order and with what values. The WindowProc fixture makes
 * a root window, and Add puts a widget into it with a listener attached and both records emptied.
 * From there input goes to the native window, the listener keeps the toolkit's events and the
 * fixture's log keeps the native messages, so a test can tell a toolkit click from the command the
 * native control sends. The last test needs no window and converts text between the toolkit's form
 * and the native one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ToolkitFixture.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/Input.h"
#include "platform/ui/Key.h"
#include "platform/ui/Queue.h"
#include "platform/ui/SystemValues.h"
#include "platform/ui/controls/Controls.h"
#include "toolkit/Text.h"

namespace {

using namespace tavtest::window_test;
namespace gdi = platform::gdi;
using tavtest::RecordingListener;
using tavtest::TestBox;
using tavtest::TestWidget;
using Names = std::vector<std::string>;

// The names without the paints the button's own state changes ask for.
Names WithoutPaints(Names names) {
  // The list was passed by value, so the listener's own record stays as it was.
  names.erase(std::remove(names.begin(), names.end(), "on_paint"), names.end());
  return names;
}

bool Has(const Names& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// A window of test widgets over the layer's controls, away from the
// fixture's own parent window.
class WindowProc : public tavtest::ToolkitFixture {
 protected:
  // The base fixture goes first, since the root needs its window system. Drain then delivers what
  // creating the root left in the queue.
  void SetUp() override {
    ToolkitFixture::SetUp();
    root = std::make_unique<TestBox>(gui_type::window, true, Rect{600, 100, 900, 400});
    root->add_listener(&rootListener, 1, false, false);
    Drain();
  }
  // Order matters: each widget leaves the root before it is freed, because a widget destroyed
  // while it has a parent leaves its window alive. The root follows, and the base fixture comes
  // last.
  void TearDown() override {
    for (auto& w : added) root->remove_child(w.get());
    added.clear();
    root.reset();
    ToolkitFixture::TearDown();
  }
  // Puts the widget into the window at the rectangle and listens to it; the
  // fixture takes it out and destroys it at the end.
  template <class Widget>
  Widget& Add(std::unique_ptr<Widget> widget, Rect rect) {
    // The reference is taken before the pointer moves into added; the widget itself stays where it
    // is, so the returned reference holds until TearDown.
    Widget& w = *widget;
    root->add(&w);
    w.move({rect.left, rect.top});
    w.set_inner_size({rect.Width(), rect.Height()});
    w.add_listener(&listener, 2, false, false);
    added.push_back(std::move(widget));
    // Draining comes before clearing. The other way round, messages still queued from the setup
    // would turn up in the test's own records.
    Drain();
    listener.Clear();
    Log().clear();
    return w;
  }
  // The position is in the window's client coordinates. The button stays pressed, so the test
  // decides where the release happens.
  void Down(WindowHandle window, ui::Point at) {
    MoveTo(window, at);
    ui::InjectButton(ui::MouseButton::Left, true);
    Drain();
  }

  std::unique_ptr<TestBox> root;
  std::vector<std::unique_ptr<gui_widget>> added;
  RecordingListener listener, rootListener;
};

TEST_F(WindowProc, PressOnAButtonAndReleaseOutsideGivesNoClick) {
  auto widget = std::make_unique<TestWidget>(gui_type::button, ui::kButtonClass, 0, "OK");
  TestWidget& button = Add(std::move(widget), {10, 10, 90, 34});
  Down(button.get_handle(), {5, 5});
  // The capture is what brings the later moves and the release to the button although the pointer
  // has left it.
  EXPECT_EQ(ui::GetCapture(), button.get_handle());
  // The button is 80 by 24, so this point lies well outside it. The move still arrives, as a drag,
  // and the release raises on_mouse_up without a click.
  MoveTo(button.get_handle(), {200, 150});
  Release();
  const Names names = listener.Names();
  EXPECT_TRUE(Has(names, "on_mouse_down"));
  EXPECT_TRUE(Has(names, "on_mouse_drag"));
  EXPECT_TRUE(Has(names, "on_mouse_up"));
  EXPECT_FALSE(Has(names, "on_click"));
  EXPECT_TRUE(Only(Message::Command, root->get_handle()).empty());
}

TEST_F(WindowProc, PressOutsideAndReleaseOnAButtonGivesNoClick) {
  auto widget = std::make_unique<TestWidget>(gui_type::button, ui::kButtonClass, 0, "OK");
  TestWidget& button = Add(std::move(widget), {10, 10, 90, 34});
  // The press goes to the fixture's own window. The button then sees a release without a press of
  // its own, which is not a click.
  Down(mParent, {20, 20});
  MoveTo(button.get_handle(), {5, 5});
  Release();
  const Names names = listener.Names();
  EXPECT_TRUE(Has(names, "on_mouse_up"));
  EXPECT_FALSE(Has(names, "on_click"));
  EXPECT_FALSE(Has(names, "on_mouse_down"));
}

TEST_F(WindowProc, AClickRaisesDownUpAndClick) {
  auto widget = std::make_unique<TestWidget>(gui_type::button, ui::kButtonClass, 0, "OK");
  TestWidget& button = Add(std::move(widget), {10, 10, 90, 34});
  Click(button.get_handle(), {5, 5});
  // The press activates and focuses the widget first.
  EXPECT_EQ(WithoutPaints(listener.Names()),
            (Names{"on_mouse_enter", "on_mouse_move", "on_focus", "on_mouse_down", "on_mouse_up", "on_click"}));
  // Of the six events above, on_focus is the one without mouse data. That leaves five entries, and
  // index 4 is the click.
  ASSERT_EQ(listener.mice.size(), 5u);
  EXPECT_EQ(listener.mice[4].position, gui_point(5, 5));
  EXPECT_EQ(listener.mice[4].button, 1);
  // One command at the root shows that the native button saw the click too, and saw it once.
  EXPECT_EQ(Only(Message::Command, root->get_handle()).size(), 1u);
  // Leaving the widget raises the leave event once.
  listener.Clear();
  MoveTo(root->get_handle(), {250, 250});
  EXPECT_EQ(listener.Names(), Names{"on_mouse_leave"});
}

TEST_F(WindowProc, TheCaptureOfAClickLastsUntilAMoveWithoutButtons) {
  auto widget = std::make_unique<TestWidget>();
  TestWidget& w = Add(std::move(widget), {10, 10, 90, 90});
  Down(w.get_handle(), {5, 5});
  EXPECT_EQ(ui::GetCapture(), w.get_handle());
  Release();
  EXPECT_TRUE(Has(listener.Names(), "on_click"));
  // The release raises the click but does not give the capture back; the next move, with no button
  // down, does.
  EXPECT_EQ(ui::GetCapture(), w.get_handle());
  MoveTo(w.get_handle(), {6, 6});
  EXPECT_EQ(ui::GetCapture(), ui::kNoWindow);
}

TEST_F(WindowProc, AListenerHandlingTheMouseDownKeepsTheClickFromTheButton) {
  auto widget = std::make_unique<TestWidget>(gui_type::button, ui::kButtonClass, 0, "OK");
  TestWidget& button = Add(std::move(widget), {10, 10, 90, 34});
  // Handling the press keeps it from the native button, so no command is sent. The toolkit still
  // raises on_click, since it does not depend on the native control.
  listener.handles = {"on_mouse_down"};
  Click(button.get_handle(), {5, 5});
  EXPECT_TRUE(Has(listener.Names(), "on_click"));
  EXPECT_TRUE(Only(Message::Command, root->get_handle()).empty());
}

TEST_F(WindowProc, SpaceClicksAButtonOnKeyUpAndEnterOnKeyDown) {
  auto widget = std::make_unique<TestWidget>(gui_type::button, ui::kButtonClass, 0, "OK");
  TestWidget& button = Add(std::move(widget), {10, 10, 90, 34});
  auto otherWidget = std::make_unique<TestWidget>(gui_type::widget);
  // A plain widget beside the button, used at the end to show that the space key clicks by the
  // kind of widget.
  TestWidget& other = Add(std::move(otherWidget), {10, 60, 90, 84});
  ui::SetFocus(button.get_handle());
  Key(ui::Key::Space, true);
  EXPECT_FALSE(Has(listener.Names(), "on_click"));
  Key(ui::Key::Space, false);
  // The listener hears both widgets, so the names are filtered by the button. The click comes with
  // the release of the key and before on_key_up.
  EXPECT_EQ(WithoutPaints(listener.Names(&button)),
            (Names{"on_focus", "on_key_down", "on_char", "on_click", "on_key_up"}));
  listener.Clear();
  Key(ui::Key::Return, true);
  // Return clicks at once, and on_click is raised even before on_key_down.
  EXPECT_EQ(WithoutPaints(listener.Names()), (Names{"on_click", "on_key_down", "on_char"}));
  Key(ui::Key::Return, false);
  // Space on another kind of widget clicks nothing.
  ui::SetFocus(other.get_handle());
  // Clearing after the focus change leaves just the events of the key.
  listener.Clear();
  Key(ui::Key::Space, true);
  Key(ui::Key::Space, false);
  EXPECT_FALSE(Has(listener.Names(), "on_click"));
}

TEST_F(WindowProc, UnhandledKeysBubbleToTheContainersAndShiftIsAModifierOnly) {
  auto innerBox = std::make_unique<TestBox>(gui_type::sizer);
  TestBox& inner = Add(std::move(innerBox), {10, 10, 200, 200});
  auto field = std::make_unique<TestWidget>(gui_type::textbox, ui::kEditClass);
  // Added by hand because its parent is the inner box, while Add would put it straight into the
  // root. For the same reason the test removes it itself before the field is freed.
  inner.add(field.get());
  field->add_listener(&listener, 3, false, false);
  ui::SetFocus(field->get_handle());
  Drain();
  listener.Clear();
  rootListener.Clear();
  Key(ui::Key::A, true);
  // One listener serves both the field and the inner box, so the names are asked for per widget.
  // The same two events then reach the root, which has its own listener.
  EXPECT_EQ(listener.Names(field.get()), (Names{"on_key_down", "on_char"}));
  EXPECT_EQ(listener.Names(&inner), (Names{"on_key_down", "on_char"}));
  EXPECT_EQ(rootListener.Names(root.get()), (Names{"on_key_down", "on_char"}));
  ASSERT_FALSE(listener.keys.empty());
  EXPECT_EQ(listener.keys[0].code, 1);
  EXPECT_EQ(listener.keys[0].virtual_key, ui::Key::A);
  Key(ui::Key::A, false);

  // A handled key goes no further.
  listener.Clear();
  rootListener.Clear();
  listener.handles = {"on_key_down"};
  Key(ui::Key::Letter('B'), true);
  EXPECT_EQ(listener.Names(field.get()), (Names{"on_key_down", "on_char"}));
  // Handling on_key_down stops that event at the field, but on_char is an event of its own and
  // still climbs to the root.
  EXPECT_EQ(rootListener.Names(), Names{"on_char"});
  Key(ui::Key::Letter('B'), false);

  listener.handles.clear();
  listener.Clear();
  Key(ui::Key::Shift, true);
  Key(ui::Key::Shift, false);
  EXPECT_EQ(listener.Names(field.get()), (Names{"on_modifier_key", "on_modifier_key"}));
  // The press and the release of Shift are each heard at the field and again at the inner box,
  // which makes four entries. Neither raises on_key_down.
  ASSERT_EQ(listener.keys.size(), 4u);
  EXPECT_EQ(listener.keys[0].code, 75);
  EXPECT_EQ(listener.keys[0].modifiers, 1);
  inner.remove_child(field.get());
}

TEST_F(WindowProc, WheelStepsAreDeltasOver120) {
  auto widget = std::make_unique<TestWidget>();
  TestWidget& w = Add(std::move(widget), {10, 10, 90, 90});
  // Pointer and focus are both put on the widget, so the test does not depend on which of them the
  // wheel follows.
  MoveTo(w.get_handle(), {5, 5});
  ui::SetFocus(w.get_handle());
  listener.Clear();
  // A delta of 240 is 240 / 120 = 2 steps. The flag chooses the horizontal wheel, and the other
  // axis has to stay at 0.
  ui::InjectWheel(240, false);
  ui::InjectWheel(-240, true);
  Drain();
  ASSERT_EQ(listener.wheels.size(), 2u);
  EXPECT_EQ(listener.wheels[0].vertical, 2.0);
  EXPECT_EQ(listener.wheels[0].horizontal, 0.0);
  EXPECT_EQ(listener.wheels[1].horizontal, -2.0);
  EXPECT_EQ(listener.wheels[1].vertical, 0.0);
}

TEST_F(WindowProc, ControlColoursFallBackToTheFaceForStaticsOnly) {
  TestWidget& label = Add(std::make_unique<TestWidget>(gui_type::label, ui::kStaticClass, 0, "Label"), {10, 10, 90, 30});
  TestWidget& edit = Add(std::make_unique<TestWidget>(gui_type::textbox, ui::kEditClass), {10, 40, 90, 60});
  // A scratch device context: the handler leaves its text and background colours in it, where they
  // can be read back.
  gdi::DeviceContext* dc = gdi::GetDC(ui::kNoWindow);
  label.set_foreground(gui_color(1, 2, 3));
  // Controls ask their parent for colours, so the message goes to the root with the control's
  // handle in lParam. The answer is the brush to fill with. The label has a foreground but no
  // background, so its text colour is its own and the rest falls back to the face colour.
  const ui::LResult face = ui::SendMessage(root->get_handle(), Message::ControlColorStatic,
                                           reinterpret_cast<ui::WParam>(dc), static_cast<ui::LParam>(label.get_handle()));
  EXPECT_EQ(face, static_cast<ui::LResult>(gdi::GetSystemColorBrush(15)));
  EXPECT_EQ(gdi::GetTextColor(dc), gdi::MakeColorRef(1, 2, 3));
  EXPECT_EQ(gdi::GetBackgroundColor(dc), gui_color::from_system(15).to_colorref());
  // An edit field without a brush keeps its own background.
  EXPECT_EQ(ui::SendMessage(root->get_handle(), Message::ControlColorEdit, reinterpret_cast<ui::WParam>(dc),
                            static_cast<ui::LParam>(edit.get_handle())),
            0);
  // With a background set, the answer is the widget's own brush, and the background colour behind
  // the text follows it.
  edit.set_background(gui_color(0, 0, 200));
  EXPECT_EQ(ui::SendMessage(root->get_handle(), Message::ControlColorEdit, reinterpret_cast<ui::WParam>(dc),
                            static_cast<ui::LParam>(edit.get_handle())),
            static_cast<ui::LResult>(edit.native().brush));
  EXPECT_EQ(gdi::GetBackgroundColor(dc), gdi::MakeColorRef(0, 0, 200));
  gdi::ReleaseDC(ui::kNoWindow, dc);
}

TEST_F(WindowProc, ACheckBoxCommandAtItsContainerRaisesToggle) {
  auto widget = std::make_unique<TestWidget>(gui_type::checkbox, ui::kButtonClass, ui::ButtonStyle::AutoCheckBox, "Check");
  TestWidget& box = Add(std::move(widget), {10, 10, 90, 34});
  // The control flips its own check mark and sends a command to its container, and from that
  // command the toolkit raises on_toggle.
  Click(box.get_handle(), {5, 5});
  EXPECT_TRUE(Has(listener.Names(), "on_toggle"));
  EXPECT_EQ(ui::GetButtonCheck(box.get_handle()), ui::CheckState::Checked);
  // A check box never takes the capture.
  EXPECT_EQ(ui::GetCapture(), ui::kNoWindow);
}

TEST_F(WindowProc, ScrollMessagesMoveTheBarAndAnUnchangedPositionRaisesNothing) {
  auto widget = std::make_unique<TestWidget>(gui_type::scrollbar, ui::kScrollBarClass, ui::ScrollBarStyle::Vertical);
  TestWidget& bar = Add(std::move(widget), {10, 10, 20, 110});
  ui::SetScrollRange(bar.get_handle(), 0, 10, false);
  ui::SetScrollPosition(bar.get_handle(), 5, false);
  struct Case {
    ui::ScrollCode code;
    int position;
    bool change;
  };
  // The rows depend on their order, since each starts where the one before left the bar. From 5
  // the bar goes to 6, back to 5 and down to 10; one more line down stays at 10, the end of the
  // range, and so raises no on_change.
  const Case cases[] = {{ui::ScrollCode::LineDown, 6, true},   {ui::ScrollCode::LineUp, 5, true},
                        {ui::ScrollCode::Bottom, 10, true},    {ui::ScrollCode::LineDown, 10, false},
                        {ui::ScrollCode::Top, 0, true},        {ui::ScrollCode::LineUp, 0, false},
                        {ui::ScrollCode::EndScroll, 0, false}};
  for (const Case& c : cases) {
    listener.Clear();
    // The scroll code travels in the low word and the bar's handle in lParam, as a bar reports to
    // its parent.
    ui::SendMessage(root->get_handle(), Message::VerticalScroll, ui::MakeWords(static_cast<std::uint16_t>(c.code), 0),
                    static_cast<ui::LParam>(bar.get_handle()));
    EXPECT_EQ(ui::GetScrollPosition(bar.get_handle()), c.position) << int(c.code);
    EXPECT_EQ(Has(listener.Names(), "on_change"), c.change) << int(c.code);
  }
  // A window's own scroll bars (no bar) change nothing.
  listener.Clear();
  ui::SendMessage(root->get_handle(), Message::VerticalScroll, 1, 0);
  EXPECT_TRUE(listener.calls.empty());
}

TEST_F(WindowProc, TheSameTooltipTwiceLeavesTheToolAloneAndAnEmptyOneRemovesIt) {
  auto widget = std::make_unique<TestWidget>();
  TestWidget& w = Add(std::move(widget), {10, 10, 90, 90});
  w.set_tooltip("Tip _one\nline");
  EXPECT_EQ(w.get_tooltip(), "Tip _one\nline");
  WindowHandle tooltip{};
  // The tooltip window belongs to the toolkit and is not handed out, so it is looked up by its
  // class among the top-level windows.
  for (WindowHandle top : ui::GetTopLevelWindows()) {
    if (ui::GetClassName(top) == ui::kTooltipClass) tooltip = top;
  }
  ASSERT_NE(tooltip, ui::kNoWindow);
  // The tool's text as the tooltip holds it, changed behind the widget's back.
  ASSERT_TRUE(ui::AddTool(tooltip, w.get_handle(), "changed"));
  // Had this call written the text again, "changed" would be gone. It survives, and get_tooltip
  // returns it because it reads the tool itself.
  w.set_tooltip("Tip _one\nline");
  EXPECT_EQ(w.get_tooltip(), "changed");
  w.set_tooltip("");
  EXPECT_EQ(w.get_tooltip(), "");
  std::string text;
  // An empty tooltip removes the tool rather than blanking its text, so the lookup fails.
  EXPECT_FALSE(ui::GetToolText(tooltip, w.get_handle(), 80, &text));
}

TEST_F(WindowProc, ASecondInitEventsIsReportedAndTheWindowStillWorks) {
  auto widget = std::make_unique<TestWidget>();
  TestWidget& w = Add(std::move(widget), {10, 10, 90, 90});
  EXPECT_EQ(ErrorsOf([&] { w.init_events(true); }), "Already intialized.\n");
  ui::SendMessage(w.get_handle(), Message::KeyDown, ui::Key::A, 0);
  // Events hooked up twice would give two entries here. The key is sent straight to the window, so
  // no on_char follows.
  EXPECT_EQ(listener.Names(), Names{"on_key_down"});
  EXPECT_EQ(Only(Message::KeyDown, w.get_handle()).size(), 1u);
}

TEST_F(WindowProc, AResizeHandlerThatResizesAgainIsReported) {
  auto widget = std::make_unique<TestWidget>();
  TestWidget& w = Add(std::move(widget), {10, 10, 90, 90});
  // Lets the handler resize a single time; without it each nested resize could start another.
  bool again = true;
  listener.also = [&](const std::string& name) {
    if (name == "on_resize" && again) {
      again = false;
      w.set_inner_size({30, 30});
    }
  };
  EXPECT_EQ(ErrorsOf([&] { w.set_inner_size({50, 50}); }), "Recursive WM_SIZE.\n");
  // The nested request for 30 by 30 is reported and dropped, and the outer size stands.
  EXPECT_EQ(w.get_client_size(), gui_size(50, 50));
  // The guard is released after the first resize, so a later one passes without a report.
  EXPECT_EQ(ErrorsOf([&] { w.set_inner_size({60, 60}); }), "");
}

TEST(NativeText, ConversionsBothWays) {
  struct Case {
    const char* toolkit;
    bool mnemonics;
    const char* native;
    const char* back;  // what reading the native text gives
  };
  // Line ends of each kind become CR LF and come back as a plain LF, so "a\r\nb\rc" does not
  // return as it was. With mnemonics on, a single underscore turns into &, a literal & is doubled
  // and a doubled underscore means one real underscore; with them off, all of these pass
  // unchanged.
  const Case cases[] = {
      {"", true, "", ""},
      {"a\nb", false, "a\r\nb", "a\nb"},
      {"a\r\nb\rc", false, "a\r\nb\r\nc", "a\nb\nc"},
      {"_File & more", true, "&File && more", "_File & more"},
      {"_File & more", false, "_File & more", "_File & more"},
      {"a__b", true, "a_b", "a__b"},
      {"a__b", false, "a__b", "a__b"},
      {"\xC3\xA9t\xC3\xA9_x", true, "\xC3\xA9t\xC3\xA9&x", "\xC3\xA9t\xC3\xA9_x"},
  };
  for (const Case& c : cases) {
    const std::string native = gui_to_native_text(c.toolkit, c.mnemonics);
    EXPECT_EQ(native, c.native) << c.toolkit;
    EXPECT_EQ(gui_from_native_text(native, c.mnemonics), c.back) << c.toolkit;
  }
}

}  // namespace
