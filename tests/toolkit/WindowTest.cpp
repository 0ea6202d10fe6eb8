/*
 * Checks top-level windows: how the toolkit's style bits become native styles, how showing, sizing
 * and closing behave, and who owns the icons. Make builds a hidden window from bits, a client size
 * and a position, and attaches the fixture's listener. Tests then call the window's methods or
 * send it native messages, and compare its answers with what the window layer reports for the
 * handle. One listener serves every window a test makes through Make, so it is cleared, or
 * filtered by window, between steps. Unlike other widgets, a window counts no borders in its
 * sizes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ToolkitFixture.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/Input.h"
#include "platform/ui/Queue.h"
#include "platform/ui/Windows.h"
#include "toolkit/Image.h"
#include "toolkit/Window.h"

namespace {

using namespace tavtest::window_test;
namespace gdi = platform::gdi;
using tavtest::RecordingListener;
using tavtest::TestWidget;
using Names = std::vector<std::string>;

// The handlers of the window rows, in the order raised (the focus and
// resize handlers of the widget's own procedure left out).
Names WindowRows(const Names& names) {
  static const Names rows = {"on_create", "on_destroy", "on_move", "on_close", "on_show", "on_hide"};
  Names out;
  for (const std::string& name : names) {
    if (std::find(rows.begin(), rows.end(), name) != rows.end()) out.push_back(name);
  }
  return out;
}

// The smallest set here that gives a caption, a system menu and a working Close; it has no sizing
// frame.
constexpr std::int32_t kDialogLike = GUI_WINDOW_SYSMENU | GUI_WINDOW_CLOSEBOX | GUI_WINDOW_CAPTION;

class Windows : public tavtest::ToolkitFixture {
 protected:
  // The size is that of the client area, while the position is the outer corner on the screen. The
  // listener is attached after construction, so events raised while the window is being made are
  // not recorded.
  std::unique_ptr<gui_window> Make(std::int32_t style, gui_size client = {200, 150}, gui_point at = {30, 40}) {
    auto window = std::make_unique<gui_window>("Window", at.x, at.y, client.x, client.y, style, nullptr);
    window->add_listener(&listener, 1, false, false);
    return window;
  }
  // The window's big icon, read by swapping it out and back.
  static ui::IconHandle BigIcon(WindowHandle window) {
    // Setting an icon answers the one it replaces. The first call takes the icon off to learn its
    // handle, and the second puts it back, leaving the window as it was.
    const auto big = static_cast<ui::WParam>(ui::IconSize::Big);
    const ui::LResult icon = ui::SendMessage(window, Message::SetIcon, big, 0);
    ui::SendMessage(window, Message::SetIcon, big, icon);
    return static_cast<ui::IconHandle>(icon);
  }
  static Rect ClientOnScreen(WindowHandle window) {
    const ui::Point origin = ui::ClientToScreen(window, {0, 0});
    const Rect client = ui::GetClientRect(window);
    return client.Offset(origin.x, origin.y);
  }

  RecordingListener listener;
};

TEST_F(Windows, TheStyleBitsGiveTheLayersStylesAndTheClientSizeAskedFor) {
  namespace S = ui::Style;
  namespace X = ui::ExStyle;
  // The part common to all rows; it is left out of their descriptions.
  constexpr std::uint32_t kBase = S::Popup | S::ClipChildren;
  // In this table closeWorks is true exactly where the close box bit is given, whether or not the
  // window gets a system menu.
  struct Row {
    const char* what;
    std::int32_t bits;
    std::uint32_t style;
    std::uint32_t exStyle;
    bool closeWorks;
  };
  // The bits do not map one to one. The system menu bit has no effect without the close box, a
  // maximise box brings a sizing frame along, and a border gives way to a sizing frame or a
  // minimise box. Rows with a sizing frame or a minimise box get the window edge; the others are
  // tool windows, unless the app window bit is set.
  const Row rows[] = {
      {"style 0: no caption, no border, a tool window", 0, kBase, X::ToolWindow, false},
      {"system menu alone: none, and Close greyed", GUI_WINDOW_SYSMENU, kBase, X::ToolWindow, false},
      {"close box alone: no system menu either", GUI_WINDOW_CLOSEBOX, kBase, X::ToolWindow, true},
      {"system menu with the close box", kDialogLike, kBase | S::SystemMenu | S::Caption, X::ToolWindow, true},
      {"maximise box: a sizing frame too", GUI_WINDOW_MAXIMIZEBOX, kBase | S::MaximizeBox | S::SizingFrame,
       X::WindowEdge, false},
      {"sizing frame: the border ignored", GUI_WINDOW_RESIZABLE | GUI_WINDOW_BORDER, kBase | S::SizingFrame,
       X::WindowEdge, false},
      {"minimise box: the border ignored", GUI_WINDOW_MINIMIZEBOX | GUI_WINDOW_BORDER, kBase | S::MinimizeBox,
       X::WindowEdge, false},
      {"border alone", GUI_WINDOW_BORDER, kBase | S::Border, X::ToolWindow, false},
      {"app window: no tool window", GUI_WINDOW_APPWINDOW | GUI_WINDOW_BORDER | GUI_WINDOW_CAPTION,
       kBase | S::Border | S::Caption, X::AppWindow, false},
      {"topmost", GUI_WINDOW_TOPMOST, kBase, X::ToolWindow | X::Topmost, false},
      {"maximised", GUI_WINDOW_MAXIMIZED | GUI_WINDOW_CAPTION, kBase | S::Caption | S::Maximized, X::ToolWindow,
       false},
      {"minimised", GUI_WINDOW_MINIMIZED | GUI_WINDOW_RESIZABLE, kBase | S::SizingFrame | S::Minimized,
       X::WindowEdge, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    auto window = Make(row.bits);
    const WindowHandle handle = window->get_handle();
    ASSERT_TRUE(ui::IsWindow(handle));
    EXPECT_EQ(ui::GetClassName(handle), "VELK Window");
    EXPECT_EQ(ui::GetWindowStyle(handle), row.style);
    EXPECT_EQ(ui::GetWindowExStyle(handle), row.exStyle);
    EXPECT_FALSE(ui::IsWindowVisible(handle));
    EXPECT_EQ(ui::IsCloseCommandEnabled(handle), row.closeWorks);
    // This holds even for the maximised and minimised rows, because the window has not been shown
    // yet.
    EXPECT_EQ(ui::GetClientRect(handle), (Rect{0, 0, 200, 150}));
    EXPECT_EQ(ui::GetWindowRect(handle).Origin(), (ui::Point{30, 40}));
    EXPECT_EQ(window->get_client_size(), gui_size(200, 150));
    // No border arithmetic for a window.
    EXPECT_EQ(window->get_size(), gui_size(200, 150));
    EXPECT_EQ(window->get_position(), gui_point(30, 40));
    // The bits come back as they were given, including those the native style ignored.
    EXPECT_EQ(window->get_style(), row.bits);
    EXPECT_EQ(window->get_type_name(), "gui_window");
    EXPECT_EQ(window->get_min_size(), gui_size(0, 0));
  }
}

TEST_F(Windows, ShowingCentresTheClientSizeOrKeepsThePositionAndSetsTheOwner) {
  const Rect desktop = ui::GetClientRect(ui::GetDesktopWindow());
  auto owner = Make(kDialogLike);
  auto centred = Make(kDialogLike | GUI_WINDOW_RESIZABLE);
  centred->show(true, owner.get());
  EXPECT_TRUE(ui::IsWindowVisible(centred->get_handle()));
  EXPECT_EQ(ui::GetPlacement(centred->get_handle()).state, ui::ShowState::Normal);
  // The client size of 200 by 150 is what gets centred, so the frame is not counted.
  EXPECT_EQ(ui::GetWindowRect(centred->get_handle()).Origin(),
            (ui::Point{(desktop.Width() - 200) / 2, (desktop.Height() - 150) / 2}));
  EXPECT_EQ(ui::GetOwner(centred->get_handle()), owner->get_handle());
  // Centring moves the window before it appears, so on_move comes before on_show.
  EXPECT_EQ(WindowRows(listener.Names(centred.get())), (Names{"on_move", "on_show"}));
  // Hiding keeps position and owner.
  const Rect shown = ui::GetWindowRect(centred->get_handle());
  // The owner passed is null, but hiding does not use it and the earlier owner stays.
  centred->show(false, nullptr);
  EXPECT_FALSE(ui::IsWindowVisible(centred->get_handle()));
  EXPECT_EQ(ui::GetWindowRect(centred->get_handle()), shown);
  EXPECT_EQ(ui::GetOwner(centred->get_handle()), owner->get_handle());

  auto kept = Make(kDialogLike);
  // Without alignment bits the window is not centred and keeps the position it was made with.
  kept->set_alignment(0);
  kept->show(true, nullptr);
  EXPECT_EQ(ui::GetWindowRect(kept->get_handle()).Origin(), (ui::Point{30, 40}));
  EXPECT_EQ(ui::GetOwner(kept->get_handle()), ui::kNoWindow);
}

TEST_F(Windows, MaximisedAndMinimisedStylesShowInThoseStates) {
  const struct {
    std::int32_t bits;
    ui::ShowState state;
  } rows[] = {{GUI_WINDOW_MAXIMIZED | GUI_WINDOW_RESIZABLE, ui::ShowState::Maximized},
              {GUI_WINDOW_MINIMIZED | GUI_WINDOW_MINIMIZEBOX, ui::ShowState::Minimized},
              {GUI_WINDOW_CAPTION, ui::ShowState::Normal}};
  for (const auto& row : rows) {
    auto window = Make(row.bits);
    window->show(true, nullptr);
    EXPECT_EQ(ui::GetPlacement(window->get_handle()).state, row.state) << row.bits;
  }
  // A maximised window's client size is what the layer gave it.
  auto window = Make(GUI_WINDOW_MAXIMIZED | GUI_WINDOW_RESIZABLE);
  window->show(true, nullptr);
  // The maximised size depends on the desktop, so the expected value is read from the window
  // layer.
  const Rect client = ui::GetClientRect(window->get_handle());
  EXPECT_EQ(window->get_client_size(), gui_size(client.Width(), client.Height()));
}

TEST_F(Windows, SizeLimitsKeepAWantedSizeUnlessBothComponentsAreSmaller) {
  // The minimum replaces the wanted size only when both components fall short. In the first row
  // 150 is above 100 and only 100 is below 200, so 150 by 100 stands even though its height is
  // under the minimum.
  const struct {
    gui_size minimum, wanted, got;
  } rows[] = {
      {{100, 200}, {150, 100}, {150, 100}},  // only the height is smaller: kept
      {{300, 200}, {150, 100}, {300, 200}},  // both smaller: the minimum
      {{-5, -7}, {250, 120}, {250, 120}},    // below -1 counts as unset
  };
  for (const auto& row : rows) {
    auto window = Make(GUI_WINDOW_RESIZABLE | GUI_WINDOW_CAPTION);
    window->apply_size_limits(row.minimum.x, row.minimum.y, row.wanted.x, row.wanted.y);
    EXPECT_EQ(window->get_client_size(), row.got);
    EXPECT_EQ(ui::GetClientRect(window->get_handle()), (Rect{0, 0, row.got.x, row.got.y}));
    // The hint keeps the minimum itself, not the size that resulted, with each component raised to
    // at least -1: {-5, -7} is stored as {-1, -1}.
    const gui_size track{std::max(row.minimum.x, -1), std::max(row.minimum.y, -1)};
    EXPECT_EQ(window->native().size_hint, track);
    ASSERT_FALSE(listener.sizes.empty());
    EXPECT_EQ(listener.sizes.back().size, row.got);
    // Emptied for the next row, so that its last size event is known to be its own.
    listener.Clear();
  }
  // The minimum size is kept as the requested size, which raises later
  // minimums; a wanted size that is the current one raises nothing.
  auto window = Make(GUI_WINDOW_RESIZABLE);
  window->set_minimum_size(180, 160);
  // The window stays at 200 by 150. Only its height is below 160, and one short component is not
  // enough to apply the minimum.
  EXPECT_EQ(window->get_client_size(), gui_size(200, 150));
  EXPECT_EQ(window->native().size_hint, gui_size(180, 160));
  EXPECT_TRUE(listener.sizes.empty());
  window->apply_size_limits(10, 10, 100, 100);
  // The earlier minimum of 180 by 160 wins over the 10 by 10 passed here. The wanted 100 by 100 is
  // smaller in both components, so the window takes the minimum.
  EXPECT_EQ(window->native().size_hint, gui_size(180, 160));
  EXPECT_EQ(window->get_client_size(), gui_size(180, 160));
}

TEST_F(Windows, TheMinimumSizeMessageAnswersTheAdjustedMinimumAndHoldsAResizeFromOutside) {
  auto window = Make(GUI_WINDOW_RESIZABLE | GUI_WINDOW_CAPTION);
  const WindowHandle handle = window->get_handle();
  // 7 and 9 are arbitrary markers: finding them again shows that the message left the limits
  // alone.
  ui::MinMaxInfo info{{7, 9}, {5000, 5000}};
  // No minimum yet, or one with a component of 0: the system's limits stay.
  EXPECT_EQ(ui::SendMessage(handle, Message::GetMinMaxInfo, 0, reinterpret_cast<ui::LParam>(&info)), 0);
  EXPECT_EQ(info.minTrackSize, (ui::Size{7, 9}));
  window->set_track_minimum(300, 0);
  ui::SendMessage(handle, Message::GetMinMaxInfo, 0, reinterpret_cast<ui::LParam>(&info));
  EXPECT_EQ(info.minTrackSize, (ui::Size{7, 9}));

  window->set_track_minimum(300, 220);
  EXPECT_EQ(ui::SendMessage(handle, Message::GetMinMaxInfo, 0, reinterpret_cast<ui::LParam>(&info)), 0);
  // The answer is an outer size: the 300 by 220 client area with the frame of an overlapped window
  // around it.
  const Rect adjusted = ui::AdjustWindowRect({0, 0, 300, 220}, ui::Style::OverlappedWindow | ui::Style::ClipChildren,
                                             ui::ExStyle::WindowEdge);
  EXPECT_EQ(info.minTrackSize, (ui::Size{adjusted.Width(), adjusted.Height()}));

  window->show(true, nullptr);
  listener.Clear();
  const Rect client = ClientOnScreen(handle);
  // Asks for a client area of 50 by 40, as if the user or another program had resized the window.
  // The minimum applies on this path, so the client area ends at 300 by 220.
  ui::MoveSizeFromOutside(handle, {client.left, client.top, client.left + 50, client.top + 40}, false);
  // A sizing frame with a caption is the overlapped window's frame: the client is held to the minimum.
  EXPECT_EQ(ui::GetClientRect(handle), (Rect{0, 0, 300, 220}));
  EXPECT_EQ(window->get_client_size(), gui_size(300, 220));
  ASSERT_FALSE(listener.sizes.empty());
  EXPECT_EQ(listener.sizes.back().size, gui_size(300, 220));
  // Above the minimum the wanted client size goes through unchanged.
  ui::MoveSizeFromOutside(handle, {client.left, client.top, client.left + 420, client.top + 330}, false);
  EXPECT_EQ(window->get_client_size(), gui_size(420, 330));
}

TEST_F(Windows, AHandledCloseKeepsTheWindowAndCloseAnswersZeroEitherWay) {
  auto window = Make(kDialogLike);
  const WindowHandle handle = window->get_handle();
  listener.handles = {"on_close"};
  // The answer is 0 whether or not the close was handled, so a sender cannot tell from it if the
  // window is still there.
  EXPECT_EQ(ui::SendMessage(handle, Message::Close, 0, 0), 0);
  EXPECT_TRUE(ui::IsWindow(handle));
  EXPECT_EQ(WindowRows(listener.Names()), (Names{"on_close"}));
  listener.handles.clear();
  listener.Clear();
  EXPECT_EQ(ui::SendMessage(handle, Message::Close, 0, 0), 0);
  // The native window is gone while the gui_window object lives on; an unhandled close destroys
  // the one and not the other.
  EXPECT_FALSE(ui::IsWindow(handle));
  EXPECT_EQ(WindowRows(listener.Names()), (Names{"on_close", "on_destroy"}));
}

TEST_F(Windows, TheSystemCloseCommandIsSwallowedWithoutTheCloseBox) {
  const auto close = static_cast<ui::WParam>(ui::SystemCommand::Close);
  auto boxless = Make(GUI_WINDOW_SYSMENU | GUI_WINDOW_CAPTION);
  EXPECT_EQ(ui::SendMessage(boxless->get_handle(), Message::SystemCommand, close, 0), 0);
  EXPECT_TRUE(ui::IsWindow(boxless->get_handle()));
  // The command is stopped before it becomes a close, so on_close is not raised either.
  EXPECT_TRUE(WindowRows(listener.Names()).empty());
  // Also where the system menu's Close is not greyed (a pop-up's window).
  ui::EnableCloseCommand(boxless->get_handle(), true);
  // With the menu item enabled the command is still refused, which shows that the refusal comes
  // from the toolkit and not from the greyed item.
  EXPECT_EQ(ui::SendMessage(boxless->get_handle(), Message::SystemCommand, close, 0), 0);
  EXPECT_TRUE(ui::IsWindow(boxless->get_handle()));
  // The program's own close message still closes it.
  ui::SendMessage(boxless->get_handle(), Message::Close, 0, 0);
  EXPECT_FALSE(ui::IsWindow(boxless->get_handle()));
  // The second window shares the listener, so the first one's close events have to go.
  listener.Clear();

  auto boxed = Make(kDialogLike);
  ui::SendMessage(boxed->get_handle(), Message::SystemCommand, close, 0);
  EXPECT_FALSE(ui::IsWindow(boxed->get_handle()));
  EXPECT_EQ(WindowRows(listener.Names()), (Names{"on_close", "on_destroy"}));
}

TEST_F(Windows, TheWindowRowsRaiseTheirHandlersAndAnswerByTheHandledFlag) {
  auto window = Make(kDialogLike);
  const WindowHandle handle = window->get_handle();
  struct Row {
    Message message;
    ui::WParam wParam;
    ui::LParam lParam;
    Names raised;
  };
  // For ShowWindow, wParam tells showing from hiding. A nonzero lParam means the change came about
  // for another reason than an explicit call, and then nothing is raised.
  const Row rows[] = {
      {Message::Create, 0, 0, {"on_create"}},
      {Message::Move, 0, ui::MakePointParam(3, 4), {"on_move"}},
      {Message::ShowWindow, 1, 0, {"on_show"}},
      {Message::ShowWindow, 0, 0, {"on_hide"}},
      {Message::ShowWindow, 1, 3, {}},  // not an explicit show: nothing
  };
  for (const Row& row : rows) {
    listener.Clear();
    // The messages are sent by hand, so each handler is tested alone, without a real move or
    // change of visibility.
    ui::SendMessage(handle, row.message, row.wParam, row.lParam);
    EXPECT_EQ(WindowRows(listener.Names()), row.raised) << static_cast<int>(row.message);
  }
  listener.Clear();
  window->show(true, nullptr);
  window->show(false, nullptr);
  // Real calls go the same way. The on_move in front comes from centring the window as it is
  // shown.
  EXPECT_EQ(WindowRows(listener.Names()), (Names{"on_move", "on_show", "on_hide"}));
}

TEST_F(Windows, ASizeMessageOfTheCurrentSizeDoesNotLayOutAgain) {
  auto window = Make(GUI_WINDOW_RESIZABLE);
  TestWidget child;
  window->add_child(&child, 0, 0, false);
  // Adding the child already laid it out to fill the window.
  EXPECT_EQ(child.get_client_size(), gui_size(200, 150));
  // A size that no layout would give serves as a marker: as long as the child is 20 by 10, no
  // layout has run since.
  child.apply_size({20, 10}, true);
  ui::SendMessage(window->get_handle(), Message::Size, 0, ui::MakeSizeParam(200, 150));
  EXPECT_EQ(child.get_client_size(), gui_size(20, 10));
  // A new size passes the check, is taken over by the window and lays the child out again.
  ui::SendMessage(window->get_handle(), Message::Size, 0, ui::MakeSizeParam(260, 170));
  EXPECT_EQ(window->get_client_size(), gui_size(260, 170));
  EXPECT_EQ(child.get_client_size(), gui_size(260, 170));
  // A size from the program lays out too, keeping the frame out of the client size.
  window->set_inner_size({310, 190});
  EXPECT_EQ(ui::GetClientRect(window->get_handle()), (Rect{0, 0, 310, 190}));
  EXPECT_EQ(child.get_client_size(), gui_size(310, 190));
  // A size set by the program also becomes the requested size.
  EXPECT_EQ(window->get_requested_size(), gui_size(310, 190));
  window->remove_child(&child);
}

TEST_F(Windows, FitTakesTheFirstChildsBestSizeAsMinimumAndGrowsToIt) {
  auto window = Make(GUI_WINDOW_RESIZABLE, {100, 80});
  TestWidget child;
  window->add_child(&child, 0, 0, false);
  child.set_inner_size({150, 60});
  window->fit(false);
  // The child's best size has its borders (5 on each side).
  EXPECT_EQ(window->get_content_minimum(), gui_size(160, 70));
  EXPECT_EQ(window->native().size_hint, gui_size(160, 70));
  // Each component grows by itself here: the width rises from 100 to 160, while the height of 80
  // already exceeds 70 and stays.
  EXPECT_EQ(window->get_client_size(), gui_size(160, 80));
  EXPECT_EQ(ui::GetClientRect(window->get_handle()), (Rect{0, 0, 160, 80}));
  window->remove_child(&child);
  // Without a child nothing happens.
  auto empty = Make(GUI_WINDOW_RESIZABLE, {100, 80});
  empty->fit(true);
  EXPECT_EQ(empty->get_client_size(), gui_size(100, 80));
  // The hint is still unset, so fit returned before it recorded a minimum.
  EXPECT_EQ(empty->native().size_hint, gui_unset_size);
}

TEST_F(Windows, SettingAnIconTwiceDestroysTheFirstAndTheWindowDestroysTheLast) {
  // The two images differ in width, so an icon's width tells which image it was made from.
  gui_image first(16, 16, gui_image_format::bgra), second(32, 32, gui_image_format::bgra);
  auto window = std::make_unique<gui_window>("Icons", 0, 0, 100, 100, kDialogLike, &first);
  const ui::IconHandle firstIcon = BigIcon(window->get_handle());
  ASSERT_NE(firstIcon, ui::IconHandle{});
  ASSERT_NE(gdi::GetIconSurface(firstIcon), nullptr);
  EXPECT_EQ(gdi::GetIconSurface(firstIcon)->width, 16);
  window->set_icon(&second);
  const ui::IconHandle secondIcon = BigIcon(window->get_handle());
  EXPECT_NE(secondIcon, firstIcon);
  // A handle without a surface shows that the icon was destroyed. The window owns the icons it
  // makes, so replacing one has to free it.
  EXPECT_EQ(gdi::GetIconSurface(firstIcon), nullptr);
  ASSERT_NE(gdi::GetIconSurface(secondIcon), nullptr);
  EXPECT_EQ(gdi::GetIconSurface(secondIcon)->width, 32);
  // Destroyed early, so that the last icon can be looked up afterwards.
  window.reset();
  EXPECT_EQ(gdi::GetIconSurface(secondIcon), nullptr);
}

TEST_F(Windows, SetFocusRestoresAMinimisedWindow) {
  auto window = Make(GUI_WINDOW_MINIMIZED | GUI_WINDOW_MINIMIZEBOX | GUI_WINDOW_CAPTION);
  window->show(true, nullptr);
  // Makes sure the window really starts out minimised; otherwise the check for the normal state
  // would prove nothing.
  ASSERT_EQ(ui::GetPlacement(window->get_handle()).state, ui::ShowState::Minimized);
  window->set_focus();
  EXPECT_EQ(ui::GetPlacement(window->get_handle()).state, ui::ShowState::Normal);
  EXPECT_EQ(ui::GetFocus(), window->get_handle());
}

TEST_F(Windows, TheCaptionIsTheWindowTextInTheToolkitsForm) {
  auto window = std::make_unique<gui_window>("Two\nlines & _one_", 0, 0, 100, 100, kDialogLike, nullptr);
  // A caption has no mnemonics, so the underscores and the & pass through and only the line end
  // changes. A lone CR, as in the next text, reads back as LF.
  EXPECT_EQ(ui::GetWindowText(window->get_handle()), "Two\r\nlines & _one_");
  EXPECT_EQ(window->get_text(), "Two\nlines & _one_");
  window->set_text("Caf\xC3\xA9\r");
  EXPECT_EQ(window->get_text(), "Caf\xC3\xA9\n");
  window->set_text("");
  EXPECT_EQ(window->get_text(), "");
}

TEST_F(Windows, SetPositionMovesInScreenCoordinatesWithoutBorders) {
  auto window = Make(kDialogLike);
  window->set_position({70, 90});
  // The position is the outer corner of the window, frame included, with nothing added or taken
  // off. Moving leaves the client size alone.
  EXPECT_EQ(ui::GetWindowRect(window->get_handle()).Origin(), (ui::Point{70, 90}));
  EXPECT_EQ(window->get_client_size(), gui_size(200, 150));
}

TEST_F(Windows, AWindowThatCouldNotBeMadeHasNoHandleAndKeepsNoSizes) {
  // Starting the window system again drops the registered window classes, so the creation below
  // fails.
  ui::StartWindowSystem(ui::BackendKind::Headless);  // the toolkit's classes are gone
  const std::string errors = ErrorsOf([&] {
    gui_window window("Lost", 10, 20, 200, 150, kDialogLike, nullptr);
    EXPECT_FALSE(window.has_handle());
    // The size and position asked for are not remembered: without a native window they read as 0.
    EXPECT_EQ(window.get_client_size(), gui_size(0, 0));
    EXPECT_EQ(window.get_position(), gui_point(0, 0));
    // Without a handle these calls have to do nothing and report nothing, which the empty error
    // text at the end confirms.
    window.show(true, nullptr);
    window.set_focus();
    EXPECT_EQ(window.get_text(), "");
  });
  EXPECT_EQ(errors, "");
}

}  // namespace
