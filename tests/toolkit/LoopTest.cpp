/*
 * Exercises the application's message loop: when a pass goes idle, how a quit ends it, how Tab
 * moves the focus, how key codes map to virtual keys, and how text is measured. The fixture hangs
 * a recorder on the application singleton, so idles can be counted afterwards. A test posts
 * messages or injects keys, pumps the queue, then compares the recorder, the message log and the
 * focus window. The Tab tests add a widget tree whose shape fixes the expected order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ToolkitFixture.h"
#include "platform/ui/Input.h"
#include "platform/ui/Key.h"
#include "platform/ui/Queue.h"
#include "toolkit/Font.h"

namespace {

using namespace tavtest::window_test;
using tavtest::BareWidget;
using tavtest::RecordingListener;
using tavtest::TestBox;
using tavtest::TestWidget;

class Loop : public tavtest::ToolkitFixture {
 protected:
  void SetUp() override {
    ToolkitFixture::SetUp();
    // Whatever setup left in the queue is taken out before the recorder is attached, so a test's
    // idle count starts at zero.
    Drain();
    gui_application::instance()->add_listener(&mIdle, 0, false, false);
  }
  int Idles() const {
    int n = 0;
    for (const auto& call : mIdle.calls) n += call.name == "on_idle" ? 1 : 0;
    return n;
  }
  RecordingListener mIdle;
};

TEST_F(Loop, AnEmptyQueueGivesExactlyOneIdle) {
  Pump();
  EXPECT_EQ(Idles(), 1);
  ASSERT_EQ(mIdle.calls.size(), 1u);
  EXPECT_EQ(mIdle.calls[0].sender, gui_application::instance());
}

// The quit sits between two timers, and both must come through in the one pass. The log is not
// cleared here, so the third timer brings the count from 2 to 3, and run, entered with the quit
// flag already set, adds neither a message nor an idle.
TEST_F(Loop, MessagesBehindTheQuitAreDispatchedAndNoIdleFollows) {
  const WindowHandle window = MakeWindow(0, {0, 0, 10, 10});
  ui::PostMessage(window, Message::Timer, 1, 0);
  gui_application::instance()->post_quit();
  ui::PostMessage(window, Message::Timer, 2, 0);
  Pump();
  EXPECT_TRUE(gui_quit_flag);
  EXPECT_EQ(Only(Message::Timer, window).size(), 2u);
  EXPECT_EQ(Idles(), 0);
  // Later passes still drain, never idle; run returns after one pass.
  ui::PostMessage(window, Message::Timer, 3, 0);
  Pump();
  gui_application::instance()->run();
  EXPECT_EQ(Only(Message::Timer, window).size(), 3u);
  EXPECT_EQ(Idles(), 0);
}

TEST_F(Loop, RunEndsAtThePassThatTakesTheQuit) {
  // The recorder stores a call before it runs this hook, so the count is already 3 inside the
  // third idle. The pass that takes the quit gives no idle, and the count stays at 3.
  mIdle.also = [this](const std::string&) {
    if (Idles() == 3) gui_application::instance()->post_quit();
  };
  gui_application::instance()->run();
  EXPECT_EQ(Idles(), 3);
  EXPECT_TRUE(gui_quit_flag);
}

// The tree of the Tab walk: widgets of every kind Tab skips, nested
// containers, and four focusable widgets a, b, c, d.
struct Tree {
  Tree() {
    root.add(&a);
    root.add(&label);
    root.add(&inner);
    inner.add(&b);
    inner.add(&hidden);
    inner.add(&disabled);
    inner.add(&separator);
    inner.add(&image);
    inner.add(&spacer);
    root.add(&bare);
    root.add(&frame);
    frame.add(&c);
    root.add(&popup);
    root.add(&d);
    // These two are of the same default kind as a, c and d, so only their state can make Tab pass
    // over them.
    hidden.show(false);
    disabled.enable(false);
  }
  ~Tree() {
    // The widgets are plain members, so the boxes are emptied before any member is destroyed and
    // no box still lists a widget that is gone.
    for (TestBox* box : {&inner, &frame, &root}) {
      while (!box->get_children().empty()) box->remove_child(box->get_children().back());
    }
  }
  TestBox root{gui_type::window, true};
  TestWidget a, label{gui_type::label};
  TestBox inner{gui_type::sizer};
  TestWidget b{gui_type::button}, hidden, disabled, separator{gui_type::separator}, image{gui_type::staticimage},
      spacer{gui_type::spacer};
  BareWidget bare;
  TestBox frame{gui_type::frame};
  TestWidget c, popup{gui_type::popup}, d;
};

class TabWalk : public Loop {
 protected:
  void SetUp() override {
    Loop::SetUp();
    tree = std::make_unique<Tree>();
    for (gui_widget* w : {&tree->a, &tree->b, &tree->c, &tree->d}) w->add_listener(&keys, 0, false, false);
    ui::SetFocus(tree->a.get_handle());
    Pump();
  }
  void TearDown() override {
    // The tree has to go here: keys is declared after tree and would otherwise be destroyed first,
    // while the widgets still had it registered.
    tree.reset();
    Loop::TearDown();
  }
  void Tab(bool shift = false) { TypeTab(shift); }

  std::unique_ptr<Tree> tree;
  RecordingListener keys;
};

TEST_F(TabWalk, TabAndShiftTabVisitTheFocusableWidgetsInTreeOrderWithWrapAround) {
  Tree& t = *tree;
  // Focus starts on a, so five steps give b, c, d, the wrap to a, then b. The backward loop
  // carries on from that b: a, the wrap to d, then c, b and a.
  for (gui_widget* expected : {&t.b, &t.c, &t.d, &t.a, &t.b}) {
    Tab();
    EXPECT_EQ(ui::GetFocus(), expected->get_handle()) << "forward";
  }
  for (gui_widget* expected : {&t.a, &t.d, &t.c, &t.b, &t.a}) {
    Tab(true);
    EXPECT_EQ(ui::GetFocus(), expected->get_handle()) << "backward";
  }
  // No Tab key-down (nor its character) ever reached a widget or its window.
  for (const std::string& name : keys.Names()) EXPECT_NE(name, "on_key_down");
  for (const LoggedMessage& entry : Only(Message::KeyDown)) EXPECT_NE(entry.wParam, ui::WParam{ui::Key::Tab});
  EXPECT_TRUE(Only(Message::Char).empty());
}

TEST_F(TabWalk, TheFieldInsideAComboBoxStartsTheWalkFromIt) {
  TestWidget combo(gui_type::combobox);
  tree->inner.add(&combo);
  // A bare child window with no widget of its own, so the walk must start from the combo box
  // around it. The combo box was added last in inner, which makes c the next focusable widget.
  const WindowHandle field = ui::CreateWindow(0, "Recorded", "", ui::Style::Child | ui::Style::Visible, 0, 0, 5, 5,
                                              combo.get_handle(), 0);
  ui::SetFocus(field);
  Tab();
  EXPECT_EQ(ui::GetFocus(), tree->c.get_handle());
  tree->inner.remove_child(&combo);
  // A Tab in a window that is no widget and lies in none goes nowhere.
  const WindowHandle stray = MakeWindow(ui::Style::Popup | ui::Style::Visible, {0, 0, 10, 10});
  ui::SetFocus(stray);
  Tab();
  EXPECT_EQ(ui::GetFocus(), stray);
}

TEST_F(Loop, ALoneFocusableWidgetKeepsTheFocus) {
  TestBox root(gui_type::window, true);
  TestWidget only;
  TestWidget label(gui_type::label);
  root.add(&label);
  root.add(&only);
  ui::SetFocus(only.get_handle());
  ui::InjectKey(ui::Key::Tab, true);
  Pump();
  EXPECT_EQ(ui::GetFocus(), only.get_handle());
  root.remove_child(&only);
  root.remove_child(&label);
}

// A start widget its parent no longer lists is never met again: the walk
// ends after every widget of the tree and leaves the focus alone.
TEST_F(Loop, TheWalkFromADetachedWidgetEnds) {
  TestBox root(gui_type::window, true);
  TestBox inner(gui_type::sizer);
  TestWidget detached;
  root.add(&inner);
  root.add(&detached);
  // Removal by handle drops the widget from the child list but leaves its parent pointer, as the
  // assertion below confirms. The walk can reach the root from it, yet never comes back to where
  // it began.
  root.remove_child_by_handle(detached.get_handle());
  ASSERT_EQ(detached.get_parent(), &root);
  ui::SetFocus(detached.get_handle());
  for (bool shift : {false, true}) {
    if (shift) ui::InjectKey(ui::Key::Shift, true);
    ui::InjectKey(ui::Key::Tab, true);
    Pump();
    EXPECT_EQ(ui::GetFocus(), detached.get_handle());
  }
  root.remove_child(&inner);
  detached.set_parent(nullptr);
}

TEST(Keys, TheKeyTableBothWays) {
  // A row stands for a run of consecutive codes and keys: {1, 0x41, 26} pairs code 1 with 0x41 and
  // ends at code 26 with 0x5A.
  struct Row {
    int code;
    int vk;
    int count;
  };
  // The virtual keys by their numbers, so the table is checked against them.
  const Row rows[] = {{1, 0x41, 26},  {27, 0xC0, 1},  {28, 0x31, 9},  {37, 0x30, 1},   {38, 0xBD, 1},  {39, 0xBB, 1},
                      {40, 0xDD, 1},  {41, 0xDB, 1},  {42, 0xDC, 1},  {43, 0xBA, 1},   {44, 0xDE, 1},  {45, 0xBC, 1},
                      {46, 0xBE, 1},  {47, 0xE2, 1},  {48, 0x70, 20}, {68, 0x0D, 1},   {69, 0x09, 1},  {70, 0x20, 1},
                      {71, 0x08, 1},  {72, 0x2E, 1},  {73, 0x1B, 1},  {75, 0x10, 1},   {76, 0x14, 1},  {77, 0xA4, 1},
                      {78, 0x11, 1},  {79, 0xA1, 1},  {80, 0xA5, 1},  {81, 0xA3, 1},   {82, 0x5B, 1},  {83, 0x6F, 1},
                      {85, 0x6D, 1},  {87, 0x60, 10}, {97, 0x6E, 1},  {98, 0x6A, 1},   {99, 0x6B, 1},  {100, 0x0C, 1},
                      {104, 0x2F, 1}, {105, 0x24, 1}, {106, 0x21, 1}, {107, 0x22, 1},  {108, 0x23, 1}, {109, 0x25, 1},
                      {110, 0x27, 1}, {111, 0x26, 1}, {112, 0x28, 1}, {115, 0x15, 1}};
  int rowsChecked = 0;
  for (const Row& row : rows) {
    for (int i = 0; i < row.count; ++i, ++rowsChecked) {
      EXPECT_EQ(gui_key_to_vk(row.code + i), row.vk + i) << "code " << row.code + i;
      EXPECT_EQ(gui_key_from_vk(row.vk + i), row.code + i) << "key " << row.vk + i;
    }
  }
  // The runs of 26, 9, 20 and 10 make 65 and the 42 single rows bring it to 107, so a dropped row
  // shows up here.
  EXPECT_EQ(rowsChecked, 107);
  // Num Lock: the code asks the key, the key gives no code.
  EXPECT_EQ(gui_key_to_vk(103), 0x90);
  EXPECT_EQ(gui_key_from_vk(0x90), 0);
  for (int code : {0, 74, 84, 86, 101, 102, 113, 114, 116, -1}) EXPECT_EQ(gui_key_to_vk(code), 0) << code;
  for (int vk : {0, 0x2D, 0xBF, 0xA0, 0xA2, 0x12, 0xFF}) EXPECT_EQ(gui_key_from_vk(vk), 0) << vk;
}

// The query goes from code to key, so 103 works although Num Lock itself yields no code. Code 74
// has no key and reads as not pressed.
TEST_F(Loop, IsKeyDownAsksTheKeyOfTheCode) {
  ui::SetFocus(mParent);
  ui::InjectKey(ui::Key::NumLock, true);
  ui::InjectKey(ui::Key::A, true);
  Pump();
  EXPECT_TRUE(gui_application::instance()->is_key_down(103));
  EXPECT_TRUE(gui_application::instance()->is_key_down(1));
  EXPECT_FALSE(gui_application::instance()->is_key_down(2));
  EXPECT_FALSE(gui_application::instance()->is_key_down(74));
  ui::InjectKey(ui::Key::NumLock, false);
  ui::InjectKey(ui::Key::A, false);
  Pump();
}

TEST_F(Loop, MeasureText) {
  gui_application* app = gui_application::instance();
  const gui_size space = app->measure_text(nullptr, " ", 0);
  // Empty text measures like one space, so it still has the height of a line.
  EXPECT_EQ(app->measure_text(nullptr, "", 0), space);
  EXPECT_GT(space.y, 0);
  const gui_size one = app->measure_text(nullptr, "a", 0);
  const gui_size two = app->measure_text(nullptr, "a\nb", 0);
  EXPECT_EQ(two.y, 2 * one.y);
  // Wrapping at a width: the words go on lines of their own.
  EXPECT_EQ(app->measure_text(nullptr, "aaaa bbbb", 1).y, 2 * one.y);
  EXPECT_EQ(app->measure_text(nullptr, "aaaa bbbb", 0).y, one.y);
  // Mnemonic markers are measured as they are.
  EXPECT_GT(app->measure_text(nullptr, "_a", 0).x, one.x);

  gui_font big("DejaVu Sans", 40, 0);
  EXPECT_GT(app->measure_text(&big, "a", 0).y, one.y);
  gui_font broken("DejaVu Sans", -5, 0);
  gui_size measured;
  // The failed font is reported, and the text is then measured as with no font given.
  EXPECT_EQ(ErrorsOf([&] { measured = app->measure_text(&broken, "a", 0); }), "Could not select font.\n");
  EXPECT_EQ(measured, one);
}

TEST(Errors, ReportErrorFormatCutsAt1023Characters) {
  const std::string longText(2000, 'x');
  testing::internal::CaptureStderr();
  // Of the 2000 characters 1023 are kept and the newline follows them; the second, short message
  // comes out whole.
  gui_application::report_error_format("%s", longText.c_str());
  gui_application::report_error_format("%d and %s", 42, "more");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(1023, 'x') + "\n42 and more\n");
  EXPECT_EQ(gui_application::get_wheel_lines(), 3);
}

}  // namespace
