#include "toolkit/Application.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "base/Strings.h"
#include "platform/gdi/Text.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Input.h"
#include "platform/ui/Key.h"
#include "platform/ui/Queue.h"
#include "platform/ui/SystemValues.h"
#include "platform/ui/Windows.h"
#include "platform/ui/controls/Controls.h"
#include "toolkit/Container.h"
#include "toolkit/Font.h"

namespace ui = platform::ui;
namespace gdi = platform::gdi;

bool gui_quit_flag = false;
ui::WindowHandle gui_message_window{};

namespace {

// The key table: toolkit code and virtual key, both ways unless noted.
struct KeyPair {
  std::int32_t code;
  std::int32_t vk;
};

constexpr std::array<KeyPair, 108> MakeKeyTable() {
  std::array<KeyPair, 108> table{};
  std::size_t n = 0;
  auto add = [&](std::int32_t code, std::int32_t vk) { table[n++] = {code, vk}; };
  for (int i = 0; i < 26; ++i) add(1 + i, ui::Key::A + i);
  add(27, ui::Key::Grave);
  for (int i = 1; i <= 9; ++i) add(27 + i, ui::Key::Digit(i));
  add(37, ui::Key::Digit0);
  add(38, ui::Key::Minus);
  add(39, ui::Key::Equals);
  add(40, ui::Key::RightBracket);
  add(41, ui::Key::LeftBracket);
  add(42, ui::Key::Backslash);
  add(43, ui::Key::Semicolon);
  add(44, ui::Key::Apostrophe);
  add(45, ui::Key::Comma);
  add(46, ui::Key::Period);
  add(47, ui::Key::Oem102);
  for (int i = 0; i < 20; ++i) add(48 + i, ui::Key::F1 + i);
  add(68, ui::Key::Return);
  add(69, ui::Key::Tab);
  add(70, ui::Key::Space);
  add(71, ui::Key::Backspace);
  add(72, ui::Key::Delete);
  add(73, ui::Key::Escape);
  add(75, ui::Key::Shift);
  add(76, ui::Key::CapsLock);
  add(77, ui::Key::LeftAlt);
  add(78, ui::Key::Control);
  add(79, ui::Key::RightShift);
  add(80, ui::Key::RightAlt);
  add(81, ui::Key::RightControl);
  add(82, ui::Key::LeftWindows);
  add(83, ui::Key::Divide);
  add(85, ui::Key::Subtract);
  for (int i = 0; i < 10; ++i) add(87 + i, ui::Key::Numpad0 + i);
  add(97, ui::Key::Decimal);
  add(98, ui::Key::Multiply);
  add(99, ui::Key::Add);
  add(100, ui::Key::Clear);
  add(103, ui::Key::NumLock);  // code to key only
  add(104, ui::Key::Help);
  add(105, ui::Key::Home);
  add(106, ui::Key::PageUp);
  add(107, ui::Key::PageDown);
  add(108, ui::Key::End);
  add(109, ui::Key::Left);
  add(110, ui::Key::Right);
  add(111, ui::Key::Up);
  add(112, ui::Key::Down);
  add(115, ui::Key::Kana);
  return table;
}
constexpr std::array<KeyPair, 108> kKeys = MakeKeyTable();

// Widgets Tab never focuses, by type id.
bool NeverTabbed(std::int32_t type) {
  switch (type) {
    case gui_type::window:
    case gui_type::popup:
    case gui_type::sizer:
    case gui_type::frame:
    case gui_type::separator:
    case gui_type::spacer:
    case gui_type::label:
    case gui_type::staticimage:
      return true;
    default:
      return false;
  }
}

const std::vector<gui_widget*>* SiblingsOf(const gui_widget* w) {
  gui_widget* parent = w->get_parent();
  if (!parent || !parent->is_container()) return nullptr;
  return &static_cast<gui_container*>(parent)->get_children();
}

gui_widget* Sibling(const gui_widget* w, int step) {
  const std::vector<gui_widget*>* siblings = SiblingsOf(w);
  if (!siblings) return nullptr;
  for (std::size_t i = 0; i < siblings->size(); ++i) {
    if ((*siblings)[i] != w) continue;
    const std::size_t j = i + static_cast<std::size_t>(step);
    return j < siblings->size() ? (*siblings)[j] : nullptr;
  }
  return nullptr;
}

const std::vector<gui_widget*>* ChildrenOf(const gui_widget* w) {
  if (!w->is_container()) return nullptr;
  const auto& children = static_cast<const gui_container*>(w)->get_children();
  return children.empty() ? nullptr : &children;
}

gui_widget* Root(gui_widget* w) {
  while (gui_widget* parent = w->get_parent()) w = parent;
  return w;
}

gui_widget* DeepestLast(gui_widget* w) {
  while (const std::vector<gui_widget*>* children = ChildrenOf(w)) w = children->back();
  return w;
}

gui_widget* NextInTabOrder(gui_widget* w, bool forward) {
  if (forward) {
    if (const std::vector<gui_widget*>* children = ChildrenOf(w)) return children->front();
    for (gui_widget* at = w; at; at = at->get_parent()) {
      if (gui_widget* next = Sibling(at, 1)) return next;
    }
    return Root(w);
  }
  if (gui_widget* previous = Sibling(w, -1)) return DeepestLast(previous);
  if (gui_widget* parent = w->get_parent()) return parent;
  return DeepestLast(w);
}

std::size_t TreeSize(const gui_widget* w) {
  std::size_t count = 1;
  if (const std::vector<gui_widget*>* children = ChildrenOf(w)) {
    for (const gui_widget* child : *children) count += TreeSize(child);
  }
  return count;
}

// The walk ends at the first widget that takes the focus, or when it comes
// back to the start, or after it has met every widget of the tree once: a
// start widget its parent no longer lists is never met again.
void WalkFocus(gui_widget* start, bool forward) {
  const std::size_t limit = TreeSize(Root(start)) + 1;
  gui_widget* candidate = start;
  for (std::size_t step = 0; step < limit; ++step) {
    candidate = NextInTabOrder(candidate, forward);
    if (candidate->is_visible() && candidate->is_enabled() && !NeverTabbed(candidate->get_type_id()) &&
        candidate->get_handle() != ui::kNoWindow) {
      ui::SetFocus(candidate->get_handle());
      return;
    }
    if (candidate == start) return;
  }
}

void Tab(ui::WindowHandle window) {
  gui_widget* start = gui_widget::from_handle(window);
  if (!start && window != ui::kNoWindow) start = gui_widget::from_handle(ui::GetParent(window));
  if (!start) return;
  WalkFocus(start, !(ui::GetKeyState(ui::Key::Shift) & ui::KeyHeld));
}

}  // namespace

std::int32_t gui_key_from_vk(std::int32_t virtual_key) {
  if (virtual_key == ui::Key::NumLock) return 0;
  for (const KeyPair& pair : kKeys) {
    if (pair.vk == virtual_key) return pair.code;
  }
  return 0;
}

std::int32_t gui_key_to_vk(std::int32_t code) {
  for (const KeyPair& pair : kKeys) {
    if (pair.code == code) return pair.vk;
  }
  return 0;
}

std::int32_t gui_modifier_bits() {
  std::int32_t bits = 0;
  if (ui::GetKeyState(ui::Key::Shift) & ui::KeyHeld) bits |= 1;
  if (ui::GetKeyState(ui::Key::Control) & ui::KeyHeld) bits |= 2;
  if (ui::GetKeyState(ui::Key::Alt) & ui::KeyHeld) bits |= 4;
  return bits;
}

ui::LResult gui_class_window_proc(ui::WindowHandle window, ui::Message message, ui::WParam wParam,
                                  ui::LParam lParam) {
  return ui::DefaultWindowProcedure(window, message, wParam, lParam);
}

gui_application* gui_application::instance() {
  static gui_application* application = new gui_application();
  return application;
}

void gui_application::initialize(int, char**) {
  const ui::CursorHandle arrow = ui::LoadCursor(ui::CursorKind::Arrow);
  const ui::IconHandle icon = ui::LoadModuleIcon(ui::ProgramModule(), 32512);
  ui::RegisterWindowClass({"VELK Message", 0, &gui_class_window_proc});
  ui::RegisterWindowClass({"VELK Widget", ui::ClassStyle::DoubleClicks, &gui_class_window_proc, arrow});
  ui::RegisterWindowClass({"VELK Window", ui::ClassStyle::RedrawOnResize, &gui_class_window_proc, arrow, icon, icon});
  gui_message_window = ui::CreateWindow(0, "VELK Message", "", 0, 0, 0, 0, 0, ui::kMessageOnlyParent, 0);
  ui::InitCommonControls();
}

void gui_application::do_events() {
  ui::QueuedMessage message;
  while (ui::PeekMessage(message)) {
    if (message.message == ui::Message::KeyDown && message.wParam == ui::Key::Tab) {
      Tab(message.window);
      continue;
    }
    ui::TranslateMessage(message);
    ui::DispatchMessage(message);
    if (message.message == ui::Message::Quit) gui_quit_flag = true;
  }
  if (!gui_quit_flag) idle();
}

void gui_application::run() {
  do {
    do_events();
  } while (!gui_quit_flag);
}

void gui_application::post_quit() { ui::PostQuitMessage(0); }

void gui_application::idle() {
  gui_event event(this);
  gui_dispatch(event, &gui_event_handler::on_idle);
}

bool gui_application::is_key_down(std::int32_t code) const {
  return (ui::GetKeyState(gui_key_to_vk(code)) & ui::KeyHeld) != 0;
}

gui_size gui_application::measure_text(gui_font* font, const std::string& text, std::int32_t wrap_width) const {
  static gdi::DeviceContext* const screen = gdi::GetDC(ui::kNoWindow);
  gdi::ObjectHandle previous = gdi::kSelectFailed;
  if (font) {
    previous = gdi::SelectObject(screen, font->get_handle());
    if (previous == gdi::kSelectFailed) report_error("Could not select font.");
  }
  const std::string measured = TAV::ToControlText(text.empty() ? std::string(" ") : text, false);
  ui::Rect rect{0, 0, wrap_width, 0};
  gdi::DrawText(screen, measured, &rect,
                gdi::TextFormat::CalculateRect | (wrap_width > 0 ? gdi::TextFormat::WordBreak : 0));
  if (previous != gdi::kSelectFailed && gdi::SelectObject(screen, previous) == gdi::kSelectFailed) {
    report_error("Could not select old font.");
  }
  return {rect.right, rect.bottom};
}

void gui_application::report_error(const std::string& message) {
  std::fputs(message.c_str(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

void gui_application::report_error_format(const char* format, ...) {
  char buffer[1024];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(buffer, sizeof buffer, format, arguments);
  va_end(arguments);
  report_error(buffer);
}

std::int32_t gui_application::get_wheel_lines() {
  const int lines = ui::WheelScrollLines();
  return lines > 0 ? lines : 1;
}
