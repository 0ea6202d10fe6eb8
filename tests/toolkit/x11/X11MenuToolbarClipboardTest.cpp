// Menus and toolbar buttons chosen with the display's own input, and
// clipboard text read by another program through the CLIPBOARD selection.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ToolkitX11Fixture.h"
#include "platform/kit/X11Fixture.h"
#include "platform/ui/SystemValues.h"
#include "platform/ui/Windows.h"
#include "platform/ui/clipboard/Clipboard.h"
#include "platform/ui/controls/Controls.h"
#include "toolkit/Application.h"
#include "toolkit/Clipboard.h"
#include "toolkit/Menu.h"
#include "toolkit/MenuBar.h"
#include "toolkit/Tool.h"
#include "toolkit/Toolbar.h"
#include "toolkit/Window.h"

// Xlib last: its macros would rename the layer's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

using namespace tavtest::window_test;

// Clicks are counted and tool identifiers kept in order of arrival, instead of setting a flag, so
// a test can tell one command from two.
class Clicks : public gui_event_handler {
 public:
  int clicks = 0;
  std::vector<std::int32_t> tools;
  void on_click(gui_mouse_event&, std::intptr_t) override { ++clicks; }
  void on_tool_click(gui_tool_event& e, std::intptr_t) override { tools.push_back(e.identifier); }
};

class ToolkitX11Commands : public tavtest::ToolkitX11Fixture {
 protected:
  // The clipboard is reset first, while what the base fixture set up still stands; otherwise the
  // text of the copy test would outlast its test.
  void TearDown() override {
    ui::ResetClipboard();
    ToolkitX11Fixture::TearDown();
  }
  Display* D() const { return static_cast<Display*>(Peer()); }
};

// The open menu pop-up window; none while no menu is open.
WindowHandle OpenPopup() {
  // A pop-up window that exists but is hidden does not count, so callers can poll this until a
  // menu is really shown.
  for (WindowHandle window : ui::GetTopLevelWindows()) {
    if (ui::GetClassName(window) == "MenuPopup" && ui::IsWindowVisible(window)) return window;
  }
  return ui::kNoWindow;
}

TEST_F(ToolkitX11Commands, AMenuBarEntryChosenWithClicksRaisesOnClickOnce) {
  gui_window window("toolkit menus", 100, 60, 240, 120,
                    GUI_WINDOW_SYSMENU | GUI_WINDOW_CLOSEBOX | GUI_WINDOW_CAPTION, nullptr);
  gui_menubar bar(0);
  gui_menu file(GUI_MENU_SUBMENU, "&File", nullptr, 0);
  gui_menu entry(GUI_MENU_NORMAL, "Go", nullptr, 0);
  Clicks clicks;
  entry.add_listener(&clicks, 1, false, false);
  bar.insert(&file, nullptr);
  bar.insert(&entry, &file);
  window.add_child(&bar, 0, 0, false);
  window.show(true, nullptr);
  ASSERT_NE(MappedXWindow("toolkit menus"), 0u);
  // The menu bar lies above the client area, so its middle is half its height above the client
  // origin: with an origin at y 100 and a bar of 20, the pointer goes to y 90.
  const ui::Point origin = ui::ClientToScreen(window.get_handle(), {0, 0});
  FakeMotion(origin.x + 10, origin.y - ui::GetMetric(ui::Metric::MenuBarHeight) / 2);
  FakeButton(1, true);
  FakeButton(1, false);
  // The fake input only takes effect while events are handled, so the pop-up has to be waited for
  // before its frame can be read.
  ASSERT_TRUE(RunUntil([&] { return OpenPopup() != ui::kNoWindow; }));
  const ui::Rect frame = ui::GetWindowRect(OpenPopup());
  FakeMotion(frame.left + 20, frame.top + 8);
  FakeButton(1, true);
  FakeButton(1, false);
  EXPECT_TRUE(RunUntil([&] { return clicks.clicks > 0; }));
  // A while longer: no second command follows.
  int rounds = 0;
  // The predicate counts its own calls and ends the wait at the 50th, which gives a repeated
  // command time to arrive.
  RunUntil([&] { return ++rounds == 50; });
  EXPECT_EQ(clicks.clicks, 1);
  // The bar and the entry are detached by hand because locals are destroyed in reverse order: the
  // bar goes before the window, and the listener before the entry that points to it.
  window.remove_child(&bar);
  entry.remove_all_listeners();
}

TEST_F(ToolkitX11Commands, AToolbarButtonClickedOnTheDisplayRaisesOnToolClick) {
  gui_window window("toolkit tools", 100, 60, 240, 80,
                    GUI_WINDOW_SYSMENU | GUI_WINDOW_CLOSEBOX | GUI_WINDOW_CAPTION, nullptr);
  gui_toolbar bar(0);
  gui_tool tool(GUI_TOOL_BUTTON, "Go", nullptr, 0);
  bar.add_tool(&tool, 7, 0);
  window.add_child(&bar, 0, 0, false);
  Clicks clicks;
  bar.add_listener(&clicks, 1, false, false);
  window.show(true, nullptr);
  ASSERT_NE(MappedXWindow("toolkit tools"), 0u);
  ui::Rect button{};
  // The platform's toolbar finds the button by the address of its gui_tool; the 7 given to
  // add_tool is what the event reports.
  ASSERT_TRUE(ui::GetToolbarButtonRect(bar.get_handle(), reinterpret_cast<std::uintptr_t>(&tool), &button));
  // The rectangle is relative to the toolbar, while fake motion takes screen positions; 4 pixels
  // in from the corner is inside the button.
  const ui::Point at = ui::ClientToScreen(bar.get_handle(), {button.left + 4, button.top + 4});
  FakeMotion(at.x, at.y);
  FakeButton(1, true);
  FakeButton(1, false);
  EXPECT_TRUE(RunUntil([&] { return !clicks.tools.empty(); }));
  // Comparing the whole list fails on a second click as well as on a wrong identifier.
  EXPECT_EQ(clicks.tools, std::vector<std::int32_t>{7});
  bar.remove_all_listeners();
  window.remove_child(&bar);
}

TEST_F(ToolkitX11Commands, CopiedTextIsReadByAnotherProgramAsUtf8) {
  // The last letter takes two bytes in UTF-8, so the text is 5 bytes long; a Latin-1 answer would
  // have 4 and fail the comparison.
  const std::string text = "caf\xC3\xA9";
  gui_clipboard_copy(text);
  XSetWindowAttributes attributes{};
  // An InputOnly window must have depth 0. It is never mapped: it only serves as the requestor
  // that holds the property and receives the answer.
  const Window peer = XCreateWindow(D(), DefaultRootWindow(D()), 0, 0, 1, 1, 0, 0, InputOnly, CopyFromParent, 0,
                                    &attributes);
  const Atom property = XInternAtom(D(), "PEER_PASTE", False);
  XConvertSelection(D(), XInternAtom(D(), "CLIPBOARD", False), XInternAtom(D(), "UTF8_STRING", False), property,
                    peer, CurrentTime);
  XEvent event;
  // The check does not block, so RunUntil can go on handling events, among them the request that
  // the copying side has to answer.
  ASSERT_TRUE(RunUntil([&] { return XCheckTypedWindowEvent(D(), peer, SelectionNotify, &event); }));
  // An owner that cannot convert the selection answers with the property None.
  ASSERT_EQ(event.xselection.property, property);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // The length counts 32-bit units, so up to 4096 bytes are read. Any type is accepted here so
  // that the real one can be checked below, and True deletes the property once it is read.
  ASSERT_EQ(XGetWindowProperty(D(), peer, property, 0, 1024, True, AnyPropertyType, &type, &format, &count, &after,
                               &data),
            Success);
  const std::string got = data ? std::string(reinterpret_cast<char*>(data), count) : std::string();
  if (data) XFree(data);
  EXPECT_EQ(type, XInternAtom(D(), "UTF8_STRING", False));
  EXPECT_EQ(got, text);
  XDestroyWindow(D(), peer);
}

}  // namespace
