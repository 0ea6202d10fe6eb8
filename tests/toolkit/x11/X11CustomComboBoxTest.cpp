// The custom-drawn combo box's drop-down on a real display: opened and
// chosen from with the display's own pointer.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ToolkitX11Fixture.h"
#include "platform/kit/X11Fixture.h"
#include "platform/ui/Windows.h"
#include "toolkit/Application.h"
#include "toolkit/ComboBox.h"
#include "toolkit/Font.h"
#include "toolkit/ListBox.h"
#include "toolkit/Popup.h"
#include "toolkit/Window.h"
#include "toolkit/custom/ComboBox.h"

// Xlib last: its macros would rename the layer's names.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

namespace ui = platform::ui;

// Keeps the two kinds of event apart, so a test can require one and rule out the other.
class Changes : public gui_event_handler {
 public:
  int changes = 0;
  int selects = 0;
  void on_change(gui_event&, std::intptr_t) override { ++changes; }
  void on_select(gui_event&, std::intptr_t) override { ++selects; }
};

using ToolkitX11Combo = tavtest::ToolkitX11Fixture;

// Opens the list with a click on the arrow, checks the popup's place and size against the field,
// then clicks the third row and expects the list to close with that item chosen.
TEST_F(ToolkitX11Combo, TheDropDownMapsBelowTheFieldAndAClickOnAnItemChoosesIt) {
  gui_window window("toolkit combo", 100, 60, 240, 160, GUI_WINDOW_CAPTION, nullptr);
  gui_font font("DejaVu Sans", 12, 0);
  gui_combobox box(gui_style::custom);
  box.set_font(&font);
  for (const char* item : {"one", "two", "three", "four"}) box.append_item(item);
  box.set_size({150, 24});
  window.add_child(&box, 0, 0, true);
  Changes heard;
  box.add_listener(&heard, 0, false, false);
  window.show(true, nullptr);
  ASSERT_NE(MappedXWindow("toolkit combo"), 0u);
  // A cast to a reference throws when the box has some other implementation, so the test cannot go
  // on with a wrong one.
  auto& impl = dynamic_cast<gui_custom_combobox&>(box.get_impl());
  const gui_size size = box.get_client_size();
  const ui::Point arrow = ui::ClientToScreen(box.get_handle(), {size.x - 6, size.y / 2});
  FakeMotion(arrow.x, arrow.y);
  FakeButton(1, true);
  FakeButton(1, false);
  // The list must also have a height, or the lookup of a window below the field could come too
  // early.
  ASSERT_TRUE(RunUntil([&] { return impl.is_open() && impl.get_list()->get_client_size().y > 0; }));
  const ui::Point field = ui::ClientToScreen(box.get_handle(), {0, 0});
  // The popup is found by place, not by title: the point is 5 pixels in from the field's left edge
  // and 2 below its bottom edge.
  const std::uint64_t popup = XWindowAt({field.x + 5, field.y + size.y + 2});
  ASSERT_NE(popup, 0u);
  ASSERT_TRUE(RunUntil([&] { return IsMapped(popup); }));
  EXPECT_TRUE(IsOverrideRedirect(popup));
  EXPECT_EQ(ScreenPosition(popup).x, field.x);
  EXPECT_EQ(ScreenPosition(popup).y, field.y + size.y);
  EXPECT_EQ(XSize(popup).width, size.x);
  // The third row.
  const int row = gui_application::instance()->measure_text(&font, "M", 0).y;
  // Two whole rows and half of the next lead to index 2. With a row height of 14 the click lands
  // 28 + 7 = 35 pixels below the field.
  FakeMotion(field.x + 10, field.y + size.y + 2 * row + row / 2);
  FakeButton(1, true);
  FakeButton(1, false);
  EXPECT_TRUE(RunUntil([&] { return !impl.is_open() && !IsMapped(popup); }));
  EXPECT_EQ(box.get_selection(), 2);
  EXPECT_EQ(heard.changes, 1);
  EXPECT_EQ(heard.selects, 0);
  // heard was declared after box and is destroyed before it, so it is taken off while both exist.
  // Likewise the box leaves the window before its own destruction.
  box.remove_listener(&heard, 0);
  window.remove_child(&box);
}

TEST_F(ToolkitX11Combo, ControlCPutsTheSelectedFieldTextOnTheClipboardSelection) {
  Display* display = static_cast<Display*>(Peer());
  gui_window window("toolkit combo copy", 100, 60, 240, 160, GUI_WINDOW_CAPTION, nullptr);
  gui_combobox box(gui_style::custom);
  box.set_size({150, 24});
  window.add_child(&box, 0, 0, true);
  window.show(true, nullptr);
  ASSERT_NE(MappedXWindow("toolkit combo copy"), 0u);
  box.set_text("caf\xC3\xA9 au lait");
  // The click into the field comes before the keys, so that they go to this box.
  const ui::Point field = ui::ClientToScreen(box.get_handle(), {4, 4});
  FakeMotion(field.x, field.y);
  FakeButton(1, true);
  FakeButton(1, false);
  auto& impl = dynamic_cast<gui_custom_combobox&>(box.get_impl());
  // Control stays down over both letters: A selects the whole text, then C copies it.
  FakeKey(XK_Control_L, true);
  FakeKey(XK_a, true);
  FakeKey(XK_a, false);
  FakeKey(XK_c, true);
  FakeKey(XK_c, false);
  FakeKey(XK_Control_L, false);
  // A selection shows that Control and A were handled, but says nothing yet about C; the loop
  // below allows for that.
  ASSERT_TRUE(RunUntil([&] { return impl.has_text_selection(); }));
  XSetWindowAttributes attributes{};
  // An InputOnly window is enough to receive a property. X requires its depth and border width to
  // be 0.
  const Window peer = XCreateWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, InputOnly, CopyFromParent,
                                    0, &attributes);
  const Atom property = XInternAtom(display, "PEER_PASTE", False);
  std::string got;
  // Each round asks for the selection again. A refusal, or an answer from before the copy was
  // made, yields false and leads to a new request.
  ASSERT_TRUE(RunUntil([&] {
    XConvertSelection(display, XInternAtom(display, "CLIPBOARD", False), XInternAtom(display, "UTF8_STRING", False),
                      property, peer, CurrentTime);
    XEvent event;
    // The check does not block, so RunUntil can keep going round until the answer comes.
    if (!RunUntil([&] { return XCheckTypedWindowEvent(display, peer, SelectionNotify, &event); })) return false;
    if (event.xselection.property != property) return false;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The length is in units of 32 bits, so 1024 allows 4096 bytes. True deletes the property once
    // it has been read to its end, which leaves it clear for the next round.
    XGetWindowProperty(display, peer, property, 0, 1024, True, AnyPropertyType, &type, &format, &count, &after,
                       &data);
    got = data ? std::string(reinterpret_cast<char*>(data), count) : std::string();
    if (data) XFree(data);
    return got == "caf\xC3\xA9 au lait";
  }));
  EXPECT_EQ(got, "caf\xC3\xA9 au lait");
  XDestroyWindow(display, peer);
  window.remove_child(&box);
}

}  // namespace
