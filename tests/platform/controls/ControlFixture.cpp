/*
 * Gives control tests a parent window, controls under it, injected input, pictures and a count of
 * notifications. Input goes in as screen positions and button or key events, and each helper then
 * runs the queue, so its effects are complete when it returns. What reaches a recording window is
 * kept in the log, which the counting methods filter without changing it.
 */
#include "ControlFixture.h"

#include "platform/ui/Key.h"

namespace tavtest {

namespace ui = platform::ui;

void ControlFixture::SetUp() {
  WindowFixture::SetUp();
  mParent = MakeParent();
}

ui::WindowHandle ControlFixture::MakeParent(const ui::Rect& rect) {
  ui::WindowHandle parent = MakeWindow(ui::Style::Popup | ui::Style::Visible, rect);
  ui::SetFocus(parent);
  Drain();
  return parent;
}

ui::WindowHandle ControlFixture::MakeControl(const char* className, std::uint32_t style, const std::string& text,
                                             const ui::Rect& rect, ui::WindowHandle parent, std::uintptr_t id) {
  // The rectangle holds edges, while window creation wants a size: {10, 10, 130, 32} becomes 120
  // by 22 at (10, 10). The queue is not run here, so messages from creation wait for the next
  // helper that drains.
  return ui::CreateWindow(0, className, text, ui::Style::Child | ui::Style::Visible | style, rect.left, rect.top,
                          rect.Width(), rect.Height(), parent, id);
}

void ControlFixture::MoveTo(ui::WindowHandle window, ui::Point client) {
  // The window serves to work out the screen point and is not named as the receiver; a window that
  // holds the capture can get the input instead.
  ui::InjectPointerMove(ui::ClientToScreen(window, client));
  Drain();
}

void ControlFixture::Press(ui::WindowHandle window, ui::Point client) {
  // A button event carries no position, so the pointer must be in place first.
  MoveTo(window, client);
  ui::InjectButton(ui::MouseButton::Left, true);
  Drain();
}

void ControlFixture::Release() {
  ui::InjectButton(ui::MouseButton::Left, false);
  Drain();
}

void ControlFixture::Click(ui::WindowHandle window, ui::Point client) {
  Press(window, client);
  Release();
}

void ControlFixture::Key(int virtualKey, bool down) {
  ui::InjectKey(virtualKey, down);
  Drain();
}

void ControlFixture::Advance(int milliseconds) {
  // The clock counts nanoseconds, so 500 milliseconds add 500,000,000. Widening before the
  // multiplication matters: in 32 bits anything above 2147 milliseconds would overflow. Draining
  // afterwards lets timers that have come due run.
  mNow += std::int64_t{milliseconds} * 1000000;
  Drain();
}

ui::Surface ControlFixture::Picture(ui::WindowHandle window) {
  Drain();
  auto surface = ui::GetWindowSurface(window);
  // A window without a surface gives an empty picture instead of a null dereference.
  return surface ? *surface : ui::Surface{};
}

ui::Surface ControlFixture::Composed(ui::WindowHandle window) {
  Drain();
  ui::WindowHandle root = window;
  while (ui::GetParent(root) != ui::kNoWindow) root = ui::GetParent(root);
  const ui::Surface whole = ui::TopLevelPicture(root);
  const ui::Point at = ui::ClientToScreen(window, {0, 0});
  const ui::Point origin = ui::ClientToScreen(root, {0, 0});
  const ui::Rect client = ui::GetClientRect(window);
  ui::Surface cut(client.Width(), client.Height());
  for (int y = 0; y < cut.height; ++y) {
    // A control whose client origin lies at (10, 10) in the root has its pixel (0, 0) read from
    // (10, 10) of the whole picture. Nothing is clipped here, so the control must lie fully inside
    // its top-level window.
    for (int x = 0; x < cut.width; ++x) cut.At(x, y) = whole.At(at.x - origin.x + x, at.y - origin.y + y);
  }
  return cut;
}

void ControlFixture::ControlKey(int virtualKey) {
  // Shift or another key held by the caller stays down throughout, which is how Shift+Control
  // combinations are made.
  Key(ui::Key::Control, true);
  Key(virtualKey, true);
  Key(virtualKey, false);
  Key(ui::Key::Control, false);
}

std::size_t ControlFixture::CommandsFrom(ui::WindowHandle control, std::uint16_t code) const {
  std::size_t count = 0;
  for (const LoggedMessage& entry : Notifications(mParent)) {
    const auto id = static_cast<std::uint16_t>(ui::GetControlId(control) & 0xFFFF);
    // The whole message is compared: receiver, code, id and sender. Controls made with the default
    // id 7 are thus still told apart by their handle. The comparison adds 1 or 0.
    count += entry == LoggedMessage{mParent, ui::Message::Command, ui::MakeCommandParam(code, id),
                                    static_cast<ui::LParam>(control)};
  }
  return count;
}

std::vector<LoggedMessage> ControlFixture::Notifications(ui::WindowHandle window) const {
  std::vector<LoggedMessage> found;
  for (const LoggedMessage& entry : Log()) {
    if (entry.window == window &&
        (entry.message == ui::Message::Command || entry.message == ui::Message::HorizontalScroll ||
         entry.message == ui::Message::VerticalScroll)) {
      found.push_back(entry);
    }
  }
  return found;
}

}  // namespace tavtest
