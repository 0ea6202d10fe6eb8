#include "ControlFixture.h"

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
  return ui::CreateWindow(0, className, text, ui::Style::Child | ui::Style::Visible | style, rect.left, rect.top,
                          rect.Width(), rect.Height(), parent, id);
}

void ControlFixture::MoveTo(ui::WindowHandle window, ui::Point client) {
  ui::InjectPointerMove(ui::ClientToScreen(window, client));
  Drain();
}

void ControlFixture::Press(ui::WindowHandle window, ui::Point client) {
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
  mNow += std::int64_t{milliseconds} * 1000000;
  Drain();
}

ui::Surface ControlFixture::Picture(ui::WindowHandle window) {
  Drain();
  auto surface = ui::GetWindowSurface(window);
  return surface ? *surface : ui::Surface{};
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
