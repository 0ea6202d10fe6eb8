// Toolkit windows shown on the X display: what the window manager's
// requests (another client's) do to them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ToolkitX11Fixture.h"
#include "platform/kit/X11Fixture.h"
#include "toolkit/Application.h"
#include "toolkit/Window.h"

namespace {

using namespace tavtest::window_test;

// A widget over a window of the fixture's class that fills itself with one colour.
class FilledWidget : public gui_widget {
 public:
  // The window starts at 1 by 1, so any larger filled area comes from the parent's layout. The
  // colour is stored in the property's pointer value itself, which leaves nothing to free.
  explicit FilledWidget(ui::Pixel fill) {
    adopt_window(ui::CreateWindow(0, "Filled", "", ui::Style::Child | ui::Style::ClipSiblings, 0, 0, 1, 1,
                                  gui_message_window, reinterpret_cast<std::uintptr_t>(this)),
                 true);
    ui::SetWindowProperty(get_handle(), "fill", reinterpret_cast<void*>(static_cast<std::uintptr_t>(fill)));
  }
};

// Records the handlers of closing and sizing; `keepOpen` marks the close handled.
class Listener : public gui_event_handler {
 public:
  std::vector<std::string> names;
  std::vector<gui_size> sizes;
  bool keepOpen = false;
  // The name is recorded whether or not the close is handled, so a refused close can be seen too.
  void on_close(gui_event& e, std::intptr_t) override {
    names.push_back("on_close");
    if (keepOpen) e.set_handled();
  }
  void on_destroy(gui_event&, std::intptr_t) override { names.push_back("on_destroy"); }
  void on_resize(gui_size_event& e, std::intptr_t) override { sizes.push_back(e.size); }
  bool Has(const std::string& name) const {
    for (const std::string& n : names) {
      if (n == name) return true;
    }
    return false;
  }
};

constexpr std::int32_t kFramed =
    GUI_WINDOW_SYSMENU | GUI_WINDOW_CLOSEBOX | GUI_WINDOW_CAPTION | GUI_WINDOW_RESIZABLE | GUI_WINDOW_APPWINDOW;

class ToolkitX11 : public tavtest::ToolkitX11Fixture {
 protected:
  // The listener is attached before the window is shown and so may record sizes from the showing
  // itself. It belongs to the fixture and outlives the window, which the test body owns.
  std::unique_ptr<gui_window> Show(const char* title, gui_size client = {120, 80}) {
    auto window = std::make_unique<gui_window>(title, 100, 60, client.x, client.y, kFramed, nullptr);
    window->add_listener(&listener, 1, false, false);
    window->show(true, nullptr);
    return window;
  }
  Listener listener;
};

TEST_F(ToolkitX11, ThePeersDeleteWindowRequestReachesOnClose) {
  auto window = Show("toolkit close");
  const std::uint64_t xwindow = MappedXWindow("toolkit close");
  ASSERT_NE(xwindow, 0u);
  // Handled: the window stays.
  listener.keepOpen = true;
  // The request is only sent here; on_close runs while RunUntil handles events.
  SendDeleteWindow(xwindow);
  EXPECT_TRUE(RunUntil([&] { return listener.Has("on_close"); }));
  EXPECT_TRUE(ui::IsWindow(window->get_handle()));
  EXPECT_FALSE(listener.Has("on_destroy"));
  EXPECT_TRUE(IsMapped(xwindow));
  // Not handled: destroyed, and its X window goes.
  listener.keepOpen = false;
  // The first on_close is dropped, so the comparison below sees the second request alone.
  listener.names.clear();
  SendDeleteWindow(xwindow);
  EXPECT_TRUE(RunUntil([&] { return !ui::IsWindow(window->get_handle()); }));
  // Has ignores order and number; this comparison wants each handler once, the closing before the
  // destruction.
  EXPECT_EQ(listener.names, (std::vector<std::string>{"on_close", "on_destroy"}));
  // The X window is waited for separately, since the server may drop it later than the toolkit
  // drops its handle.
  EXPECT_TRUE(RunUntil([&] { return FindXWindow("toolkit close") == 0; }));
}

TEST_F(ToolkitX11, APeersResizeGivesOnResizeAndTheNewLayoutInThePixels) {
  auto window = Show("toolkit resize");
  FilledWidget content(kRed);
  window->add_child(&content, 0, 0, false);
  const std::uint64_t xwindow = MappedXWindow("toolkit resize");
  ASSERT_NE(xwindow, 0u);
  ui::Surface read;
  // Pixel (119, 79) is the last one of a 120 by 80 window, so red there means that the content
  // fills the client area before the resize starts.
  EXPECT_TRUE(RunUntil([&] {
    read = ReadPixels(xwindow);
    return read.width == 120 && read.height == 80 && read.At(119, 79) == kRed;
  }));
  // Sizes recorded while the window was being shown must not satisfy the wait below.
  listener.sizes.clear();
  ResizeXWindow(xwindow, 200, 150);
  // Only the latest size has to match, so sizes reported on the way there do no harm.
  EXPECT_TRUE(RunUntil([&] { return !listener.sizes.empty() && listener.sizes.back() == gui_size(200, 150); }));
  EXPECT_EQ(window->get_client_size(), gui_size(200, 150));
  EXPECT_EQ(content.get_client_size(), gui_size(200, 150));
  // Painting may follow the size event, so the picture is read again until it is right; the last
  // one read is kept for the check of the opposite corner.
  EXPECT_TRUE(RunUntil([&] {
    read = ReadPixels(xwindow);
    return read.width == 200 && read.height == 150 && read.At(199, 149) == kRed;
  }));
  EXPECT_EQ(read.At(0, 0), kRed);
  // The content is declared after the window and is destroyed first, so it leaves its parent
  // beforehand.
  window->remove_child(&content);
}

}  // namespace
