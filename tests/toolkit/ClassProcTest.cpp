// The class procedure's routing rows: notifications that native controls
// send to the message window they were created under reach the controls'
// widgets. Each stand-in is a layer control made under the message window
// beneath a test widget of the row's type id.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ToolkitFixture.h"
#include "platform/ui/Queue.h"
#include "platform/ui/controls/Controls.h"
#include "toolkit/Window.h"

namespace {

using namespace tavtest::window_test;
using tavtest::BareWidget;
using tavtest::RecordingListener;
using tavtest::TestWidget;
using Names = std::vector<std::string>;

// A tool: a widget without window with a tooltip of its own.
class TipTool : public BareWidget {
 public:
  // Tests put the address of such a tool into toolbar buttons and notification records, so a tool
  // must outlive the messages that carry it.
  explicit TipTool(std::string tip = "") : BareWidget(gui_type::tool), mTip(std::move(tip)) {}
  std::string get_tooltip() const override { return mTip; }

 private:
  std::string mTip;
};

// Also keeps the tool of each tool click and the records of owner drawing.
class Listener : public RecordingListener {
 public:
  std::vector<gui_tool*> tools;
  // The events are copied, but their measure and draw pointers still refer to the sender's
  // records. Once the sending call has returned, compare these pointers and do not follow them.
  std::vector<gui_owner_draw_event> draws;
  // Stores the tool first and then calls the base, which logs the call; leaving the base out would
  // make the event vanish from the recorded names.
  void on_tool_click(gui_tool_event& e, std::intptr_t key) override {
    tools.push_back(e.tool);
    RecordingListener::on_tool_click(e, key);
  }
  void on_owner_draw(gui_owner_draw_event& e, std::intptr_t key) override {
    draws.push_back(e);
    RecordingListener::on_owner_draw(e, key);
  }
};

class ClassProc : public tavtest::ToolkitFixture {
 protected:
  // Sends straight to the message window and returns the class procedure's answer, so results can
  // be checked without a message loop.
  ui::LResult Send(Message message, ui::WParam wParam, ui::LParam lParam) {
    return ui::SendMessage(gui_message_window, message, wParam, lParam);
  }
  template <class Record>
  ui::LResult SendRecord(Message message, Record& record) {
    // The record travels as an address in lParam with wParam left at 0. It stays the caller's and
    // needs to live only until the send returns.
    return Send(message, 0, reinterpret_cast<ui::LParam>(&record));
  }
  // As a member of the fixture it outlives the widgets a test body declares, so none of them is
  // left with a dangling listener while it is destroyed.
  Listener listener;
};

TEST_F(ClassProc, CommandsAndScrollsReachTheControlsWidgetAsTheirEvents) {
  // One message and what it should raise. An empty list of names means that the message must raise
  // nothing on the control.
  struct Row {
    const char* what;
    std::int32_t type;
    Message message;
    std::uint16_t code;
    Names raised;
  };
  // The same numeric code means different things for different controls, so widget type and code
  // decide together. Code 1 selects in a list box but is ignored for a button, and code 5 is an
  // edit change for a combo box but nothing for a list box. The edit field's own change code is
  // the exception and works for a plain widget too.
  const Row rows[] = {
      {"list box selection", gui_type::listbox, Message::Command, ui::kListBoxSelectionChange, {"on_select"}},
      {"check list selection", gui_type::check_listbox, Message::Command, ui::kListBoxSelectionChange,
       {"on_check_select"}},
      {"combo box selection", gui_type::combobox, Message::Command, ui::kComboBoxSelectionChange, {"on_change"}},
      {"combo box edit", gui_type::combobox, Message::Command, ui::kComboBoxEditChange, {"on_change"}},
      {"edit change of a text box", gui_type::textbox, Message::Command, ui::kEditChange, {"on_change"}},
      {"edit change of any widget", gui_type::widget, Message::Command, ui::kEditChange, {"on_change"}},
      {"code 5 of a list box", gui_type::listbox, Message::Command, ui::kComboBoxEditChange, {}},
      {"code 1 of another widget", gui_type::button, Message::Command, ui::kListBoxSelectionChange, {}},
      {"slider, horizontal", gui_type::slider, Message::HorizontalScroll, 0, {"on_change"}},
      {"slider, vertical", gui_type::slider, Message::VerticalScroll, 0, {"on_change"}},
      {"scroll of another widget", gui_type::scrollbar, Message::VerticalScroll, 0, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TestWidget control(row.type);
    control.add_listener(&listener, 3, false, false);
    // Drops whatever was logged before the send, so that the comparison sees this row's message
    // alone.
    listener.Clear();
    // A command packs the notification code with a control id, a scroll packs the scroll code with
    // a position of 0. The id 7 has no relation to the widget; the handle sent in lParam is what
    // names the control.
    const ui::WParam wParam = row.message == Message::Command
                                  ? ui::MakeCommandParam(row.code, 7)
                                  : ui::MakeWords(static_cast<std::uint16_t>(ui::ScrollCode::LineDown), 0);
    Send(row.message, wParam, static_cast<ui::LParam>(control.get_handle()));
    EXPECT_EQ(listener.Names(&control), row.raised);
    control.remove_listener(&listener, 3);
  }
}

TEST_F(ClassProc, AnEditFieldsOwnChangeReachesItsWidget) {
  TestWidget edit(gui_type::textbox, ui::kEditClass);
  edit.add_listener(&listener, 3, false, false);
  // No message is sent by hand here: changing the text makes the edit control notify its parent by
  // itself, which tests the whole path.
  ui::SetWindowText(edit.get_handle(), "typed");
  EXPECT_EQ(listener.Names(&edit), (Names{"on_change"}));
}

TEST_F(ClassProc, ListsInsideAWindowNotifyTheirWidgetsThroughTheMessageWindow) {
  gui_window window("Lists", 600, 100, 300, 200, GUI_WINDOW_CAPTION, nullptr);
  window.show(true, nullptr);
  // The Notify style is what makes a list box report selection changes to its parent; without it
  // the click below would select silently.
  TestWidget list(gui_type::listbox, ui::kListBoxClass, ui::ListBoxStyle::Notify);
  ui::AddListBoxItem(list.get_handle(), "one");
  ui::AddListBoxItem(list.get_handle(), "two");
  window.add_child(&list, 0, 0, false);
  list.add_listener(&listener, 3, false, false);
  // Handles the messages still queued from showing and adding before the click is made.
  Drain();
  Click(list.get_handle(), {5, 5});
  EXPECT_EQ(ui::GetListBoxCurrentSelection(list.get_handle()), 0);
  const Names names = listener.Names(&list);
  // A click also raises mouse events, so the selection is counted and the list of names is not
  // compared as a whole.
  EXPECT_EQ(std::count(names.begin(), names.end(), "on_select"), 1);
  window.remove_child(&list);
  list.remove_listener(&listener, 3);

  // An owner-drawn list is measured while it is made and drawn when painted.
  BareWidget creating(gui_type::check_listbox);
  creating.add_listener(&listener, 4, false, false);
  // The measure request arrives while the list's constructor is still running, when no finished
  // widget can be found for the window. This global names the widget that gets it meanwhile. A
  // separate widget is used here because a listener cannot be added to one that is not yet
  // constructed.
  gui_check_listbox_creating = &creating;
  TestWidget checks(gui_type::check_listbox, ui::kListBoxClass,
                    ui::ListBoxStyle::Notify | ui::ListBoxStyle::MultipleSelection | ui::ListBoxStyle::OwnerDrawFixed);
  // Cleared at once, so that a later measure request is not sent to a widget that is no longer
  // being made.
  gui_check_listbox_creating = nullptr;
  ASSERT_EQ(listener.draws.size(), 1u);
  EXPECT_EQ(listener.draws[0].sender, &creating);
  EXPECT_NE(listener.draws[0].measure, nullptr);
  // An empty list would have no item to draw, so one is added before the paint.
  ui::AddListBoxItem(checks.get_handle(), "checked");
  checks.add_listener(&listener, 3, false, false);
  window.add_child(&checks, 0, 0, false);
  Drain();
  // At least two, since the number of paints is not fixed. The first entry is the measure request,
  // so index 1 is the first draw, and its sender is now the list itself.
  ASSERT_GE(listener.draws.size(), 2u);
  EXPECT_EQ(listener.draws[1].sender, &checks);
  ASSERT_NE(listener.draws[1].draw, nullptr);
  window.remove_child(&checks);
  checks.remove_listener(&listener, 3);
  creating.remove_listener(&listener, 4);
}

TEST_F(ClassProc, OwnerDrawingReachesACheckListBoxOnlyAndAnswersOne) {
  TestWidget checks(gui_type::check_listbox, ui::kListBoxClass);
  TestWidget plain(gui_type::listbox, ui::kListBoxClass);
  checks.add_listener(&listener, 3, false, false);
  plain.add_listener(&listener, 3, false, false);

  ui::DrawItemInfo draw;
  // Only the control is filled in, because the routing goes by that handle. The listener must get
  // this very record, which is why its address is compared.
  draw.control = checks.get_handle();
  EXPECT_EQ(SendRecord(Message::DrawItem, draw), 1);
  ASSERT_EQ(listener.draws.size(), 1u);
  EXPECT_EQ(listener.draws[0].draw, &draw);
  EXPECT_EQ(listener.draws[0].measure, nullptr);
  EXPECT_EQ(listener.draws[0].sender, &checks);
  // The same record now names an ordinary list box. The answer turns to 0 and the count of draws
  // stays at 1.
  draw.control = plain.get_handle();
  EXPECT_EQ(SendRecord(Message::DrawItem, draw), 0);
  EXPECT_EQ(listener.draws.size(), 1u);

  // Measuring comes while the check list box's window is being made.
  ui::MeasureItemInfo measure;
  // A measure record names no control here, so the global alone decides. With null it answers 0,
  // with a widget of the wrong type it answers 0 as well, and only a check list box gets the event
  // and the answer 1.
  EXPECT_EQ(SendRecord(Message::MeasureItem, measure), 0);
  gui_check_listbox_creating = &plain;
  EXPECT_EQ(SendRecord(Message::MeasureItem, measure), 0);
  gui_check_listbox_creating = &checks;
  EXPECT_EQ(SendRecord(Message::MeasureItem, measure), 1);
  gui_check_listbox_creating = nullptr;
  ASSERT_EQ(listener.draws.size(), 2u);
  EXPECT_EQ(listener.draws[1].measure, &measure);
  EXPECT_EQ(listener.draws[1].sender, &checks);
  checks.remove_listener(&listener, 3);
  plain.remove_listener(&listener, 3);
}

TEST_F(ClassProc, AToolbarClickRaisesTheToolsClickAtTheButtonAndThenTheToolClick) {
  TestWidget toolbar(gui_type::toolbar, ui::kToolbarClass);
  TipTool first, second;
  // Each button carries its tool's address twice, as the command id and as the item data. The id
  // lets the test ask for a button's rectangle, the data leads back to the tool.
  const ui::ToolbarButton buttons[] = {
      {ui::kToolbarNoImage, reinterpret_cast<std::uintptr_t>(&first), ui::ToolbarButtonState::Enabled, 0,
       reinterpret_cast<std::uintptr_t>(&first)},
      {ui::kToolbarNoImage, reinterpret_cast<std::uintptr_t>(&second), ui::ToolbarButtonState::Enabled, 0,
       reinterpret_cast<std::uintptr_t>(&second)},
  };
  ASSERT_TRUE(ui::AddToolbarButtons(toolbar.get_handle(), buttons, 2));
  Rect button;
  ASSERT_TRUE(ui::GetToolbarButtonRect(toolbar.get_handle(), reinterpret_cast<std::uintptr_t>(&second), &button));
  // The second button must start right of 0; otherwise a position relative to the toolbar could
  // not be told from one relative to the button.
  ASSERT_GT(button.left, 0);
  toolbar.add_listener(&listener, 3, false, false);
  second.add_listener(&listener, 4, false, false);

  ui::NotifyMouse click;
  click.header = {toolbar.get_handle(), 7, ui::NotifyCode::Click};
  click.itemSpec = click.itemData = reinterpret_cast<std::uintptr_t>(&second);
  // The point is given in toolbar coordinates. The tool's click must report (3, 4), which is this
  // point less the button's top left corner.
  click.point = {button.left + 3, button.top + 4};
  // Only after a press on the toolbar.
  SendRecord(Message::Notify, click);
  EXPECT_TRUE(listener.calls.empty());
  // Sets by hand the flag that stands for a press. The same record was ignored a moment ago, so
  // the flag makes the difference.
  toolbar.native().flags |= gui_native_flag::pressed;
  SendRecord(Message::Notify, click);
  // The order matters: the tool hears its own click first, then the toolbar reports which tool it
  // was.
  EXPECT_EQ(listener.Names(), (Names{"on_click", "on_tool_click"}));
  ASSERT_EQ(listener.mice.size(), 1u);
  EXPECT_EQ(listener.mice[0].sender, &second);
  EXPECT_EQ(listener.mice[0].position, gui_point(3, 4));
  EXPECT_EQ(listener.mice[0].button, 1);
  EXPECT_EQ(listener.calls[1].sender, &toolbar);
  ASSERT_EQ(listener.tools.size(), 1u);
  // The two pointers have different static types, so the bare addresses are compared.
  EXPECT_EQ(static_cast<void*>(listener.tools[0]), static_cast<void*>(&second));
  // A click beside every button carries no tool.
  listener.Clear();
  // All bits set is the value for no item, in place of a tool's address.
  click.itemSpec = click.itemData = ~std::uintptr_t{0};
  SendRecord(Message::Notify, click);
  EXPECT_TRUE(listener.calls.empty());
  toolbar.remove_listener(&listener, 3);
  second.remove_listener(&listener, 4);
}

TEST_F(ClassProc, TheTipTextIsCutAtACharacterBoundaryWithinTheCapacity) {
  TestWidget toolbar(gui_type::toolbar, ui::kToolbarClass);
  // The capacity counts bytes and includes the closing zero. With 6 there is room for 5 bytes of
  // text, and two-byte characters fit twice, giving 4 bytes. A four-byte character with capacity 4
  // has only 3 bytes of room, so nothing of it is written and the text is empty.
  const struct {
    const char* tip;
    int capacity;
    const char* got;
  } rows[] = {
      {"\xC3\xA9\xC3\xA9\xC3\xA9", 7, "\xC3\xA9\xC3\xA9\xC3\xA9"},  // fits with its zero byte
      {"\xC3\xA9\xC3\xA9\xC3\xA9", 6, "\xC3\xA9\xC3\xA9"},          // one byte short: a character less
      {"\xC3\xA9\xC3\xA9\xC3\xA9", 5, "\xC3\xA9\xC3\xA9"},          // odd: never half a character
      {"\xC3\xA9", 2, ""},
      {"\xE2\x82\xAC\xE2\x82\xAC", 6, "\xE2\x82\xAC"},
      {"\xF0\x9F\x99\x82x", 4, ""},
      {"plain", 4, "pla"},
      {"", 4, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.capacity);
    TipTool tool(row.tip);
    char buffer[16];
    // Filling with x makes a stray write visible. The 16 bytes exceed the largest capacity of 7,
    // so reading the byte just behind the limit stays inside the array.
    std::memset(buffer, 'x', sizeof buffer);
    ui::NotifyInfoTip tip;
    tip.header = {toolbar.get_handle(), 7, ui::NotifyCode::ToolbarGetInfoTip};
    tip.text = buffer;
    tip.capacity = row.capacity;
    tip.command = tip.data = reinterpret_cast<std::uintptr_t>(&tool);
    SendRecord(Message::Notify, tip);
    EXPECT_STREQ(buffer, row.got);
    EXPECT_EQ(buffer[row.capacity], 'x');  // nothing past the buffer
  }
}

TEST_F(ClassProc, NotificationsFromWindowsWithoutWidgetGoToTheDefaultProcedure) {
  // Made through the layer directly, so the window sits under the message window but no widget
  // belongs to it.
  const WindowHandle bare = ui::CreateWindow(0, ui::kListBoxClass, "", ui::Style::Child, 0, 0, 10, 10,
                                             gui_message_window, 9);
  ASSERT_NE(bare, ui::kNoWindow);
  ui::DrawItemInfo draw;
  draw.control = bare;
  EXPECT_EQ(SendRecord(Message::DrawItem, draw), 0);
  // This code is accepted for any widget type, so the answer 0 is owed to the missing widget and
  // not to the code.
  EXPECT_EQ(Send(Message::Command, ui::MakeCommandParam(ui::kEditChange, 9), static_cast<ui::LParam>(bare)), 0);
  ui::NotifyMouse click;
  click.header = {bare, 9, ui::NotifyCode::Click};
  EXPECT_EQ(SendRecord(Message::Notify, click), 0);
  // A tip request of a toolbar that is no widget writes nothing.
  char buffer[8] = "keep";
  TipTool tool("tip");
  ui::NotifyInfoTip tip;
  tip.header = {bare, 9, ui::NotifyCode::ToolbarGetInfoTip};
  tip.text = buffer;
  tip.capacity = sizeof buffer;
  // The data points to a real tool with a tip. Nothing but the sender's lack of a widget can
  // therefore keep the buffer unchanged.
  tip.data = reinterpret_cast<std::uintptr_t>(&tool);
  SendRecord(Message::Notify, tip);
  EXPECT_STREQ(buffer, "keep");
  // No widget owns this window, so the test has to destroy it.
  ui::DestroyWindow(bare);
}

}  // namespace
