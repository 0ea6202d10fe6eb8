/*
 * Exercises the toolbar and its tools against the native toolbar control. The tests change the
 * toolkit's objects and then ask the control itself for button rectangles, states, texts and
 * counts, so both sides must agree. A tool's address is its command in the control, which is how
 * the helpers find its button. The toolbar holds pointers to tools that the tests own, so removal
 * and either order of destruction are covered too. Tests that need painting or mouse input put the
 * bar in a shown window and drain the queue first.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ToolkitFixture.h"
#include "platform/kit/Golden.h"
#include "platform/ui/Queue.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/controls/Themes.h"
#include "toolkit/Image.h"
#include "toolkit/Tool.h"
#include "toolkit/Toolbar.h"
#include "toolkit/Window.h"

namespace {

namespace ui = platform::ui;
using tavtest::RecordingListener;
using Names = std::vector<std::string>;

constexpr std::int32_t kDialogLike = GUI_WINDOW_SYSMENU | GUI_WINDOW_CLOSEBOX | GUI_WINDOW_CAPTION;

// Also keeps each tool click's tool and identifier.
class ToolListener : public RecordingListener {
 public:
  std::vector<std::pair<gui_tool*, std::int32_t>> tools;
  void on_tool_click(gui_tool_event& e, std::intptr_t key) override {
    // The pair is stored first, then the base class records the call, so the tool click also
    // appears in the common list in its order.
    tools.emplace_back(e.tool, e.identifier);
    RecordingListener::on_tool_click(e, key);
  }
};

class Toolbars : public tavtest::ToolkitFixture {
 protected:
  // The address is unique and stable for as long as the tool lives, which makes it usable as the
  // button's command.
  static std::uintptr_t Command(const gui_tool& tool) { return reinterpret_cast<std::uintptr_t>(&tool); }
  // Fails the test when the control has no button for the tool, so a bare call with its result
  // unused is a check that the button still exists.
  static ui::Rect Button(const gui_toolbar& bar, const gui_tool& tool) {
    ui::Rect rect{};
    EXPECT_TRUE(ui::GetToolbarButtonRect(bar.get_handle(), Command(tool), &rect));
    return rect;
  }
  static ui::ToolbarButtonInfo Info(const gui_toolbar& bar, const gui_tool& tool) {
    ui::ToolbarButtonInfo info;
    // The mask selects what the control fills in: just the style and the text may be read from the
    // result.
    info.mask = ui::ToolbarInfoMask::Style | ui::ToolbarInfoMask::Text;
    ui::GetToolbarButtonInfo(bar.get_handle(), Command(tool), &info);
    return info;
  }
  // A member of the fixture, so it outlives the toolbars and tools declared inside a test.
  ToolListener listener;
};

TEST_F(Toolbars, ASeparatorIsEightWideAndHasNoLabelTooltipOrIcon) {
  gui_toolbar bar(0);
  // The label passed here is not kept: the first case below reads an empty one.
  gui_tool line(GUI_TOOL_SEPARATOR, "ignored", nullptr, 0);
  bar.add_tool(&line, 0, 0);
  EXPECT_EQ(Button(bar, line).Width(), 8);
  struct Case {
    // Each call holds its own check of the returned value, and what it writes to standard error is
    // compared as well. A getter therefore has to report the misuse and still return something
    // empty.
    std::function<void()> call;
    const char* report;
  } cases[] = {
      {[&] { EXPECT_EQ(line.get_text(), ""); }, "GUI_TOOL_SEPARATOR does not have a label property.\n"},
      {[&] { line.set_text("x"); }, "GUI_TOOL_SEPARATOR does not have a label property.\n"},
      {[&] { EXPECT_EQ(line.get_tooltip(), ""); }, "GUI_TOOL_SEPARATOR does not have a tooltip property.\n"},
      {[&] { line.set_tooltip("x"); }, "GUI_TOOL_SEPARATOR does not have a tooltip property.\n"},
      {[&] { EXPECT_EQ(line.get_icon(), nullptr); }, "GUI_TOOL_SEPARATOR does not have an icon property.\n"},
      {[&] { EXPECT_FALSE(line.get_state()); },
       "Only GUI_TOOL_RADIOBUTTON and GUI_TOOL_TOGGLEBUTTON have a state property.\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorsOf(c.call), c.report);
}

TEST_F(Toolbars, StateExistsOnlyOnTheToolbar) {
  gui_toolbar bar(0);
  gui_tool toggle(GUI_TOOL_TOGGLEBUTTON, "T", nullptr, 0);
  // Both settings come before the tool has a button and are not remembered: after add_tool it is
  // unchecked and enabled. A caller has to add the tool first and set its state afterwards.
  toggle.set_state(true);
  toggle.enable(false);
  EXPECT_FALSE(toggle.get_state());
  EXPECT_FALSE(toggle.is_enabled());
  bar.add_tool(&toggle, 1, 0);
  EXPECT_FALSE(toggle.get_state());
  EXPECT_TRUE(toggle.is_enabled());
  toggle.set_state(true);
  EXPECT_TRUE(toggle.get_state());
  EXPECT_EQ(ui::GetToolbarButtonState(bar.get_handle(), Command(toggle)) & ui::ToolbarButtonState::Checked,
            ui::ToolbarButtonState::Checked);
  toggle.enable(false);
  EXPECT_FALSE(toggle.is_enabled());
}

TEST_F(Toolbars, EveryIconIsAppendedAndALabelSetLaterShowsText) {
  gui_image icon(16, 16, 3);
  gui_toolbar bar(0);
  gui_tool first(GUI_TOOL_BUTTON, "", &icon, 0);
  gui_tool second(GUI_TOOL_BUTTON, "", &icon, 0);
  bar.add_tool(&first, 1, 0);
  bar.add_tool(&second, 2, 0);
  // Setting a list hands back the previous one, so an empty handle is put in to get at the current
  // list. It must be set again afterwards, or the bar would be left without its icons.
  ui::ImageListHandle list = ui::SetToolbarImageList(bar.get_handle(), ui::ImageListHandle{});
  // The same image given to two tools makes two entries; it is not shared.
  EXPECT_EQ(ui::ImageListCount(list), 2);
  ui::SetToolbarImageList(bar.get_handle(), list);
  EXPECT_EQ(Info(bar, first).style & ui::ToolbarButtonStyle::ShowText, 0);
  const int narrow = Button(bar, first).Width();
  // The first label turns on the ShowText style, which an empty label had left off, and the button
  // grows to fit. The LF is stored in the control as CR LF.
  first.set_text("Go\nOn");
  EXPECT_EQ(Info(bar, first).style & ui::ToolbarButtonStyle::ShowText, ui::ToolbarButtonStyle::ShowText);
  EXPECT_EQ(Info(bar, first).text, "Go\r\nOn");
  EXPECT_GT(Button(bar, first).Width(), narrow);
  first.set_text("");
  EXPECT_EQ(Info(bar, first).style & ui::ToolbarButtonStyle::ShowText, 0);
}

TEST_F(Toolbars, ALabelSetLaterIsShownBesideTheIcon) {
  gui_image icon(16, 16, 3);
  // Every byte of the 16 x 16 image is written, four per pixel, so the golden picture does not
  // depend on what a new image holds.
  for (int i = 0; i < 16 * 16; ++i) {
    // Opaque green (red, green, blue, alpha bytes).
    icon.get_data()[4 * i] = 0;
    icon.get_data()[4 * i + 1] = 160;
    icon.get_data()[4 * i + 2] = 0;
    icon.get_data()[4 * i + 3] = 255;
  }
  gui_window window("Tools", 30, 40, 160, 60, kDialogLike, nullptr);
  gui_toolbar bar(0);
  gui_tool tool(GUI_TOOL_BUTTON, "", &icon, 0);
  bar.add_tool(&tool, 1, 0);
  window.add_child(&bar, 0, 0, false);
  window.show(true);
  // The window is drawn once without the label, so that the later set_text has to update a button
  // already on screen.
  Drain();
  tool.set_text("Go");
  Drain();
  EXPECT_TRUE(tavtest::MatchesGolden("toolbar-label-later", Picture(bar.get_handle())));
  // The bar is declared after the window and is destroyed before it, so it is taken out while both
  // still exist.
  window.remove_child(&bar);
}

TEST_F(Toolbars, TheEntryListKeepsItsOrderWhileButtonsAreAppended) {
  gui_toolbar bar(0);
  gui_tool a(GUI_TOOL_BUTTON, "a", nullptr, 0), b(GUI_TOOL_BUTTON, "b", nullptr, 0),
      c(GUI_TOOL_BUTTON, "c", nullptr, 0);
  bar.add_tool(&a, 0, 0);
  bar.add_tool(&b, 5, 0);
  bar.add_tool(&c, 6, 5);  // before b: still appended
  EXPECT_EQ(bar.get_tools(), (std::vector<gui_tool*>{&a, &b, &c}));
  EXPECT_LT(Button(bar, b).top, Button(bar, c).top);  // each button ends its row
  // Tool a was added with identifier 0, yet looking up 0 finds nothing. The same 0 is the answer
  // of get_tool_id_at for a position past the end, so 0 cannot tell a tool apart.
  EXPECT_EQ(bar.find_tool(0), nullptr);
  EXPECT_EQ(bar.find_tool(6), &c);
  EXPECT_EQ(bar.get_tool_at(3), nullptr);
  EXPECT_EQ(bar.get_tool_id(&b), 5);
  EXPECT_EQ(bar.get_tool_id_at(2), 6);
  EXPECT_EQ(bar.get_tool_id_at(9), 0);
  EXPECT_EQ(bar.get_tool_index(&c), 2);
  // An unknown identifier gives the number of tools, 3, one past the last index; callers must
  // compare before using it.
  EXPECT_EQ(bar.get_id_index(42), 3);
  // Removing the first keeps the others' buttons.
  bar.remove_tool_at(0);
  EXPECT_EQ(bar.get_tools(), (std::vector<gui_tool*>{&b, &c}));
  EXPECT_EQ(ui::GetToolbarButtonCount(bar.get_handle()), 2);
  ui::Rect gone{};
  // The button of a removed tool is gone from the control as well as from the entry list, and the
  // tool, which lives on, has no handle any more.
  EXPECT_FALSE(ui::GetToolbarButtonRect(bar.get_handle(), Command(a), &gone));
  EXPECT_EQ(a.get_handle(), ui::kNoWindow);
  bar.remove_tool_by_id(6);
  EXPECT_EQ(bar.get_tools(), std::vector<gui_tool*>{&b});
  Button(bar, b);
}

TEST_F(Toolbars, AClickRaisesTheToolsClickThenTheToolClickWithItsIdentifier) {
  gui_window window("Tools", 30, 40, 300, 100, kDialogLike, nullptr);
  gui_toolbar bar(0);
  gui_tool a(GUI_TOOL_BUTTON, "a", nullptr, 0), b(GUI_TOOL_BUTTON, "bee", nullptr, 0);
  bar.add_tool(&a, 3, 0);
  bar.add_tool(&b, 4, 0);
  window.add_child(&bar, 0, 0, false);
  window.show(true);
  Drain();
  // The keys 1 and 2 tell in the recorded calls which registration was reached: the toolbar's or
  // the tool's.
  bar.add_listener(&listener, 1, false, false);
  b.add_listener(&listener, 2, false, false);
  const ui::Rect button = Button(bar, b);
  // The point is 3 right of and 4 below the button's corner. The click event below reports (3, 4),
  // so its position is relative to the button and not to the bar.
  Click(bar.get_handle(), {button.left + 3, button.top + 4});
  // The tool's click, then the toolbar's tool click (the toolbar's own window raises its own events too).
  std::vector<tavtest::HandlerCall> clicks;
  for (const tavtest::HandlerCall& call : listener.calls) {
    if (call.name == "on_tool_click" || (call.name == "on_click" && call.sender == &b)) clicks.push_back(call);
  }
  EXPECT_EQ(clicks, (std::vector<tavtest::HandlerCall>{{"on_click", &b, 2}, {"on_tool_click", &bar, 1}}));
  ASSERT_FALSE(listener.mice.empty());
  const gui_mouse_event* click = nullptr;
  // Keeps the last mouse event that b sent. The pointer refers into the listener's vector and is
  // not used after the Clear below.
  for (const gui_mouse_event& e : listener.mice) {
    if (e.sender == &b) click = &e;
  }
  ASSERT_NE(click, nullptr);
  EXPECT_EQ(click->position, gui_point(3, 4));
  EXPECT_EQ(click->button, 1);
  ASSERT_EQ(listener.tools.size(), 1u);
  EXPECT_EQ(listener.tools[0], std::make_pair(&b, 4));
  // A press that began elsewhere raises nothing.
  listener.Clear();
  listener.tools.clear();
  // Pressed on the window outside the bar, then moved onto the button and released there.
  Press(window.get_handle(), {250, 80});
  MoveTo(bar.get_handle(), {button.left + 3, button.top + 4});
  Release();
  EXPECT_TRUE(listener.tools.empty());
  bar.remove_all_listeners();
  b.remove_all_listeners();
  window.remove_child(&bar);
}

TEST_F(Toolbars, TheTipRequestGetsTheToolsTooltipCutAtACharacter) {
  gui_toolbar bar(0);
  gui_tool tool(GUI_TOOL_BUTTON, "t", nullptr, 0);
  tool.set_tooltip("caf\xC3\xA9");
  bar.add_tool(&tool, 1, 0);
  // The tooltip needs five bytes and a terminator, one more than fits. Cutting at four bytes would
  // split the two-byte last character, so just "caf" may remain. The x filling shows whether the
  // buffer was written at all.
  char text[5] = "xxxx";
  ui::NotifyInfoTip tip;
  tip.header = {bar.get_handle(), reinterpret_cast<std::uintptr_t>(&bar), ui::NotifyCode::ToolbarGetInfoTip};
  tip.text = text;
  tip.capacity = sizeof text;
  tip.command = tip.data = Command(tool);
  // The request goes straight to the message window that receives the toolbar's notifications, so
  // no pointer has to hover over the button.
  ui::SendMessage(gui_message_window, ui::Message::Notify, 0, reinterpret_cast<ui::LParam>(&tip));
  EXPECT_STREQ(text, "caf");
}

class NotNativeTool : public gui_tool_impl {
 public:
  ui::WindowHandle create(gui_tool*, std::int32_t, const std::string&, gui_image*) override { return ui::kNoWindow; }
  void set_label(const std::string&) override {}
  void set_tooltip(const std::string&) override {}
  gui_size get_min_size() const override { return {0, 0}; }
  std::string get_label() const override { return {}; }
  std::string get_tooltip() const override { return {}; }
  std::int32_t get_kind() const override { return GUI_TOOL_BUTTON; }
  void set_icon(gui_image*) override {}
  gui_image* get_icon() const override { return nullptr; }
  bool get_state() const override { return false; }
  void set_state(bool) override {}
  void set_enabled(bool) override {}
  bool is_enabled() const override { return true; }
  bool is_native() const override { return false; }
};

TEST_F(Toolbars, ARefusedCustomDrawnToolKeepsNoEntry) {
  gui_toolbar bar(0);
  gui_tool a(GUI_TOOL_BUTTON, "a", nullptr, 0), b(GUI_TOOL_BUTTON, "b", nullptr, 0);
  gui_tool drawn(std::make_unique<NotNativeTool>(), GUI_TOOL_BUTTON, "d", nullptr);
  bar.add_tool(&a, 1, 0);
  // The tool is refused with a report. An entry left behind would shift b's position in the list
  // against its button in the control, and removing b would then hit the wrong button.
  EXPECT_EQ(ErrorsOf([&] { bar.add_tool(&drawn, 2, 0); }),
            "An Owner Drawn tool cannot be placed on a native toolbar.\n");
  bar.add_tool(&b, 3, 0);
  EXPECT_EQ(bar.get_tools(), (std::vector<gui_tool*>{&a, &b}));
  bar.remove_tool(&b);  // the second button, not the first
  EXPECT_EQ(ui::GetToolbarButtonCount(bar.get_handle()), 1);
  Button(bar, a);
}

TEST_F(Toolbars, ToolsAndToolbarDestroyedInEitherOrderLeaveNothingBehind) {
  // A tool goes first: its button and entry go with it.
  auto bar = std::make_unique<gui_toolbar>(0);
  // Both objects are held by pointer so the test can choose which one goes first.
  auto tool = std::make_unique<gui_tool>(GUI_TOOL_TOGGLEBUTTON, "t", nullptr, 0);
  gui_tool kept(GUI_TOOL_TOGGLEBUTTON, "k", nullptr, 0);
  bar->add_tool(tool.get(), 1, 0);
  bar->add_tool(&kept, 2, 0);
  // Taken while the tool exists; afterwards it is used as a plain number to ask for the button and
  // is not turned back into a pointer.
  const std::uintptr_t gone = Command(*tool);
  tool.reset();
  EXPECT_EQ(bar->get_tools(), std::vector<gui_tool*>{&kept});
  EXPECT_EQ(ui::GetToolbarButtonCount(bar->get_handle()), 1);
  ui::Rect rect{};
  EXPECT_FALSE(ui::GetToolbarButtonRect(bar->get_handle(), gone, &rect));
  // The toolbar goes first: its tools are left without it.
  bar.reset();
  EXPECT_EQ(kept.get_parent(), nullptr);
  EXPECT_EQ(kept.get_handle(), ui::kNoWindow);
  // Calls on a tool whose toolbar is gone must be harmless. It then reads as disabled, like a tool
  // that was never added.
  kept.set_text("later");
  kept.set_state(true);
  EXPECT_FALSE(kept.is_enabled());
}

}  // namespace
