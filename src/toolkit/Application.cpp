/*
 * Drains the message queue, moves the keyboard focus and turns native window messages into widget
 * events. do_events takes the queued messages; Tab and the dialog keys can be used up there, and
 * the rest are dispatched to gui_class_window_proc. That raises events on the window's own widget
 * or, for a window without one, on the control the message speaks of, and leaves unanswered
 * messages to the system default. initialize must run before windows of its classes are created. A
 * Quit message sets gui_quit_flag, which ends run.
 */
#include "toolkit/Application.h"

#include <algorithm>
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
#include "toolkit/TextBox.h"
#include "toolkit/Tool.h"
#include "toolkit/Toolbar.h"
#include "toolkit/Window.h"

namespace ui = platform::ui;
namespace gdi = platform::gdi;

bool gui_quit_flag = false;
ui::WindowHandle gui_message_window{};
// Takes the place of the handle lookup for MeasureItem, which names no control window and arrives
// while the list box is still being created. While it is null, that message goes to the default
// procedure.
gui_widget* gui_check_listbox_creating = nullptr;

namespace {

// The key table: toolkit code and virtual key, both ways unless noted.
struct KeyPair {
  std::int32_t code;
  std::int32_t vk;
};

// Exactly 108 pairs are added, so the array size must follow every row added or removed: one too
// many fails to compile, one too few leaves a pair of zeros. The codes have gaps, such as 74 and
// 84, so a code is not an index into the table.
constexpr std::array<KeyPair, 108> MakeKeyTable() {
  std::array<KeyPair, 108> table{};
  std::size_t n = 0;
  auto add = [&](std::int32_t code, std::int32_t vk) { table[n++] = {code, vk}; };
  // i = 0 pairs code 1 with A, and i = 25 pairs code 26 with Z.
  for (int i = 0; i < 26; ++i) add(1 + i, ui::Key::A + i);
  add(27, ui::Key::Grave);
  for (int i = 1; i <= 9; ++i) add(27 + i, ui::Key::Digit(i));
  // The digit 0 comes after 9 in the codes, at 37, so it stands outside the loop that fills 28 to
  // 36.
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

// Null for a root widget and for one whose parent is not a container; callers take both as having
// no siblings.
const std::vector<gui_widget*>* SiblingsOf(const gui_widget* w) {
  gui_widget* parent = w->get_parent();
  if (!parent || !parent->is_container()) return nullptr;
  return &static_cast<gui_container*>(parent)->get_children();
}

// Finds the neighbour by searching the parent's list for w. The result is null at either end of
// the list and also when the parent does not list w.
gui_widget* Sibling(const gui_widget* w, int step) {
  const std::vector<gui_widget*>* siblings = SiblingsOf(w);
  if (!siblings) return nullptr;
  for (std::size_t i = 0; i < siblings->size(); ++i) {
    if ((*siblings)[i] != w) continue;
    // A step of -1 becomes the largest size_t, and the unsigned sum wraps: index 2 gives 1, while
    // index 0 gives a huge value that the bounds check below turns into null.
    const std::size_t j = i + static_cast<std::size_t>(step);
    return j < siblings->size() ? (*siblings)[j] : nullptr;
  }
  return nullptr;
}

// An empty list is reported as null too, so callers may use front() and back() without a check of
// their own.
const std::vector<gui_widget*>* ChildrenOf(const gui_widget* w) {
  if (!w->is_container()) return nullptr;
  const auto& children = static_cast<const gui_container*>(w)->get_children();
  return children.empty() ? nullptr : &children;
}

gui_widget* Root(gui_widget* w) {
  while (gui_widget* parent = w->get_parent()) w = parent;
  return w;
}

// Follows the last child down to a leaf, which is the widget that a forward walk of this subtree
// meets last.
gui_widget* DeepestLast(gui_widget* w) {
  while (const std::vector<gui_widget*>* children = ChildrenOf(w)) w = children->back();
  return w;
}

// Walks the tree parent first, then children in list order, and wraps at both ends. For a root R
// with children A and B, where A holds A1, forward gives R, A, A1, B and R again; backward from B
// gives A1.
gui_widget* NextInTabOrder(gui_widget* w, bool forward) {
  if (forward) {
    if (const std::vector<gui_widget*>* children = ChildrenOf(w)) return children->front();
    // Without children the next widget is the following sibling of w or of its nearest ancestor
    // that has one; when none has, w was the last and the walk returns to the root.
    for (gui_widget* at = w; at; at = at->get_parent()) {
      if (gui_widget* next = Sibling(at, 1)) return next;
    }
    return Root(w);
  }
  if (gui_widget* previous = Sibling(w, -1)) return DeepestLast(previous);
  if (gui_widget* parent = w->get_parent()) return parent;
  // Only a root gets here, and before it comes the last widget of the whole tree.
  return DeepestLast(w);
}

// Counts w and all its descendants through the same child lists the walk uses, so WalkFocus can
// take it as a bound.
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
    // The start is tested like any other candidate when the walk returns to it, before the loop
    // gives up, so it can receive the focus again if nothing else takes it.
    if (candidate->is_visible() && candidate->is_enabled() && !NeverTabbed(candidate->get_type_id()) &&
        candidate->get_handle() != ui::kNoWindow) {
      ui::SetFocus(candidate->get_handle());
      return;
    }
    if (candidate == start) return;
  }
}

// The widget whose window has the keys: that of the window itself, or of
// its parent (a window inside a native control).
gui_widget* KeysWidget(ui::WindowHandle window) {
  gui_widget* widget = gui_widget::from_handle(window);
  // Only the direct parent is tried, so a window nested two levels inside a control yields null.
  if (!widget && window != ui::kNoWindow) widget = gui_widget::from_handle(ui::GetParent(window));
  return widget;
}

// Return and Escape while the focus is in a window with dialog buttons
// click its default and its cancel button; Return stays the focused
// button's own and a new line in a multi-line text box. True when taken.
bool DialogKey(const ui::QueuedMessage& message) {
  const bool cancel = message.wParam == ui::Key::Escape;
  if (!cancel && message.wParam != ui::Key::Return) return false;
  gui_widget* focus = KeysWidget(message.window);
  if (!focus) return false;
  // A custom-drawn widget's canvas stands for the front widget over it.
  while (gui_widget* parent = focus->get_parent()) {
    // A parent with the same window handle is the same window on screen; the climb stops at the
    // first parent that has its own, so the type test below sees the front widget.
    if (parent->get_handle() != focus->get_handle()) break;
    focus = parent;
  }
  const std::int32_t type = focus->get_type_id();
  // The exceptions hold for Return alone: Escape reaches the cancel button from a button or a
  // multi-line text box as well.
  if (!cancel && (type == gui_type::button ||
                  (type == gui_type::textbox && (focus->get_style() & GUI_TEXTBOX_MULTILINE) != 0))) {
    return false;
  }
  const auto* window = dynamic_cast<const gui_window*>(Root(focus));
  gui_widget* button = window ? window->get_dialog_button(cancel) : nullptr;
  // With no usable button the key is not taken, and dispatch_pending sends it on to the focused
  // window.
  if (!button || !button->is_visible() || !button->is_enabled()) return false;
  // The click is raised directly as an event at the button's corner, without mouse messages. The
  // key counts as taken whether or not a listener handles it.
  gui_mouse_event click(button, {0, 0}, 1);
  gui_dispatch(click, &gui_event_handler::on_click);
  return true;
}

void Tab(ui::WindowHandle window) {
  gui_widget* start = KeysWidget(window);
  if (!start) return;
  WalkFocus(start, !(ui::GetKeyState(ui::Key::Shift) & ui::KeyHeld));
}

}  // namespace

// Returns 0 for a key outside the table. NumLock is refused before the search, because its row
// would otherwise match.
std::int32_t gui_key_from_vk(std::int32_t virtual_key) {
  if (virtual_key == ui::Key::NumLock) return 0;
  for (const KeyPair& pair : kKeys) {
    if (pair.vk == virtual_key) return pair.code;
  }
  return 0;
}

// Returns 0 for an unknown code; NumLock's code 103 does translate in this direction.
std::int32_t gui_key_to_vk(std::int32_t code) {
  for (const KeyPair& pair : kKeys) {
    if (pair.code == code) return pair.vk;
  }
  return 0;
}

// Shift is 1, Control 2 and Alt 4, added together: Control with Alt gives 6.
std::int32_t gui_modifier_bits() {
  std::int32_t bits = 0;
  if (ui::GetKeyState(ui::Key::Shift) & ui::KeyHeld) bits |= 1;
  if (ui::GetKeyState(ui::Key::Control) & ui::KeyHeld) bits |= 2;
  if (ui::GetKeyState(ui::Key::Alt) & ui::KeyHeld) bits |= 4;
  return bits;
}

namespace {

// The rows of a window that carries its widget (a top-level window): each
// raises one handler on the widget's listeners; `answered` says whether the
// row decided the result.
ui::LResult WindowRow(gui_widget* w, ui::WindowHandle window, ui::Message message, ui::WParam wParam,
                      ui::LParam lParam, bool& answered) {
  using M = ui::Message;
  // Rows that return early keep this true; rows that break fall through to the end, where it is
  // reset and the default procedure runs.
  answered = true;
  const auto raise = [w](void (gui_event_handler::*slot)(gui_event&, std::intptr_t)) {
    gui_event event(w);
    return gui_dispatch(event, slot);
  };
  switch (message) {
    case M::Create:
      if (raise(&gui_event_handler::on_create)) return 0;
      break;
    case M::Destroy:
      // The listeners' answer is ignored, so the default procedure sees the destruction in every
      // case.
      raise(&gui_event_handler::on_destroy);
      break;
    case M::Move:
      if (raise(&gui_event_handler::on_move)) return 0;
      break;
    case M::Close:
      // A listener that handles the event keeps the window open. The row answers either way, so
      // the default procedure cannot destroy the window by itself.
      if (!raise(&gui_event_handler::on_close)) ui::DestroyWindow(window);
      return 0;
    case M::ShowWindow:
      // Only an explicit show or hide (not one that follows the owner).
      if (lParam == 0 && raise(wParam != 0 ? &gui_event_handler::on_show : &gui_event_handler::on_hide)) return 0;
      break;
    case M::GetMinMaxInfo: {
      // The hint is a client size, while the system wants the outer one, so the frame is added
      // before it is stored. Both sides must be positive, or the system's own minimum stays.
      const gui_size minimum = w->native().size_hint;
      if (minimum.x > 0 && minimum.y > 0 && lParam != 0) {
        const ui::Rect outer = ui::AdjustWindowRect({0, 0, minimum.x, minimum.y},
                                                    ui::Style::OverlappedWindow | ui::Style::ClipChildren,
                                                    ui::ExStyle::WindowEdge);
        reinterpret_cast<ui::MinMaxInfo*>(lParam)->minTrackSize = {outer.Width(), outer.Height()};
      }
      return 0;
    }
    case M::SystemCommand:
      // Without the close box style the close command is swallowed here, before it could become a
      // Close message; a Close message sent directly is still obeyed.
      if (wParam == static_cast<ui::WParam>(ui::SystemCommand::Close) && !(w->get_style() & GUI_WINDOW_CLOSEBOX)) {
        return 0;
      }
      break;
    default:
      break;
  }
  answered = false;
  return 0;
}

// Copies the text into a buffer of `capacity` bytes with its zero byte,
// cut before the first character that would not fit whole.
void CopyCutAtCharacter(const std::string& text, char* buffer, int capacity) {
  if (!buffer || capacity <= 0) return;
  // One byte is kept for the zero. With capacity 4 and the bytes 61 62 C3 A9, length starts at 3,
  // byte 3 is a continuation byte, so it drops to 2 and only "ab" is copied.
  std::size_t length = std::min(text.size(), static_cast<std::size_t>(capacity) - 1);
  // Back off over continuation bytes to the start of the character that was cut.
  if (length < text.size()) {
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
  }
  text.copy(buffer, length);
  buffer[length] = '\0';
}

// Owner drawing reaches check list boxes only; answers whether it did.
bool OwnerDraw(gui_widget* list, ui::MeasureItemInfo* measure, ui::DrawItemInfo* draw) {
  // Callers pass either measure or draw and null for the other, so the listener can tell the two
  // requests apart. True means the event was raised, not that a listener handled it.
  if (!list || list->get_type_id() != gui_type::check_listbox) return false;
  gui_owner_draw_event event(list, measure, draw);
  gui_dispatch(event, &gui_event_handler::on_owner_draw);
  return true;
}

// The notification rows of windows without a widget (the message window
// that native controls are created under): each reaches the control's
// widget. `answered` says whether a row decided the result.
ui::LResult RoutingRow(ui::Message message, ui::WParam wParam, ui::LParam lParam, bool& answered) {
  using M = ui::Message;
  // Here a row must set this itself, the reverse of WindowRow, so a plain break leaves the message
  // to the default procedure.
  answered = false;
  const auto raise = [](gui_widget* w, void (gui_event_handler::*slot)(gui_event&, std::intptr_t)) {
    gui_event event(w);
    return gui_dispatch(event, slot);
  };
  // Gives -1 for a missing widget, so one comparison covers both the null and the type check.
  const auto type_of = [](const gui_widget* w) { return w ? w->get_type_id() : -1; };
  switch (message) {
    case M::DrawItem: {
      auto* info = reinterpret_cast<ui::DrawItemInfo*>(lParam);
      if (info && info->kind == ui::OwnerDrawKind::ListBox &&
          OwnerDraw(gui_widget::from_handle(info->control), nullptr, info)) {
        answered = true;
        return 1;
      }
      break;
    }
    case M::MeasureItem: {
      auto* info = reinterpret_cast<ui::MeasureItemInfo*>(lParam);
      // Relies on gui_check_listbox_creating being set around the creation of the native control.
      if (info && info->kind == ui::OwnerDrawKind::ListBox && OwnerDraw(gui_check_listbox_creating, info, nullptr)) {
        answered = true;
        return 1;
      }
      break;
    }
    case M::Notify: {
      auto* header = reinterpret_cast<ui::NotifyHeader*>(lParam);
      if (!header) break;
      gui_widget* toolbar = gui_widget::from_handle(header->from);
      if (type_of(toolbar) != gui_type::toolbar) break;
      if (header->code == ui::NotifyCode::ToolbarGetInfoTip) {
        auto* tip = reinterpret_cast<ui::NotifyInfoTip*>(lParam);
        // The toolbar keeps each tool's address as its button's data.
        if (auto* tool = reinterpret_cast<gui_widget*>(tip->data)) {
          CopyCutAtCharacter(tool->get_tooltip(), tip->text, tip->capacity);
        }
        // Leaves the message unanswered even after the text was copied, so the default procedure
        // still runs.
        break;
      }
      if (header->code != ui::NotifyCode::Click) break;
      auto* click = reinterpret_cast<ui::NotifyMouse*>(lParam);
      // The click counts only while the toolbar's pressed flag is set, and an item value of all
      // ones means that no button was hit.
      if (!(toolbar->native().flags & gui_native_flag::pressed) || click->itemData == ~std::uintptr_t{0}) break;
      auto* tool = reinterpret_cast<gui_widget*>(click->itemData);
      if (!tool) break;
      ui::Rect button;
      ui::GetToolbarButtonRect(header->from, click->itemData, &button);
      // The point arrives relative to the toolbar and is made relative to the button: x 50 on a
      // button starting at 46 becomes 4.
      gui_mouse_event event(tool, {click->point.x - button.left, click->point.y - button.top}, 1);
      bool handled = gui_dispatch(event, &gui_event_handler::on_click);
      // A tool is a widget of its own class alone, so its address is the
      // tool's; the toolbar's entry list gives the identifier.
      auto* the_tool = reinterpret_cast<gui_tool*>(tool);
      const auto* bar = dynamic_cast<const gui_toolbar*>(toolbar);
      gui_tool_event tool_event(toolbar, the_tool, bar ? bar->get_tool_id(the_tool) : 0);
      // The tool's listeners hear the click first, then the toolbar's. The |= evaluates its right
      // side always, so the toolbar is told even when the tool has handled the click.
      handled |= gui_dispatch(tool_event, &gui_event_handler::on_tool_click);
      if (handled) {
        answered = true;
        return 0;
      }
      break;
    }
    case M::Command: {
      gui_widget* control = gui_widget::from_handle(static_cast<ui::WindowHandle>(lParam));
      if (!control) break;
      // The high word carries the notification code. Such codes are unique only within one kind of
      // control, so list and combo box codes are tested together with the widget's type.
      const std::uint16_t code = ui::HighWord(wParam);
      bool handled = false;
      if (code == ui::kListBoxSelectionChange && control->get_type_id() == gui_type::listbox) {
        handled = raise(control, &gui_event_handler::on_select);
      } else if (code == ui::kListBoxSelectionChange && control->get_type_id() == gui_type::check_listbox) {
        handled = raise(control, &gui_event_handler::on_check_select);
      } else if ((code == ui::kComboBoxSelectionChange || code == ui::kComboBoxEditChange) &&
                 control->get_type_id() == gui_type::combobox) {
        handled = raise(control, &gui_event_handler::on_change);
      } else if (code == ui::kEditChange) {
        handled = raise(control, &gui_event_handler::on_change);
      }
      if (handled) {
        answered = true;
        return 0;
      }
      break;
    }
    case M::HorizontalScroll:
    case M::VerticalScroll: {
      gui_widget* control = gui_widget::from_handle(static_cast<ui::WindowHandle>(lParam));
      // Scroll messages from anything but a slider fall to the default procedure, as do those no
      // listener handles.
      if (type_of(control) == gui_type::slider && raise(control, &gui_event_handler::on_change)) {
        answered = true;
        return 0;
      }
      break;
    }
    default:
      break;
  }
  return 0;
}

}  // namespace

// Serves all three window classes. The handle lookup alone decides between the two tables, so the
// same message can take a different row once a window carries a widget.
ui::LResult gui_class_window_proc(ui::WindowHandle window, ui::Message message, ui::WParam wParam,
                                  ui::LParam lParam) {
  bool answered = false;
  ui::LResult answer = 0;
  if (gui_widget* w = gui_widget::from_handle(window)) {
    answer = WindowRow(w, window, message, wParam, lParam, answered);
  } else {
    answer = RoutingRow(message, wParam, lParam, answered);
  }
  return answered ? answer : ui::DefaultWindowProcedure(window, message, wParam, lParam);
}

gui_application* gui_application::instance() {
  // Created at the first call and not deleted, so no destructor runs at exit while other static
  // objects may still use it.
  static gui_application* application = new gui_application();
  return application;
}

// The classes come first, because a window can only be created from a registered class. The
// command line is not used.
void gui_application::initialize(int, char**) {
  const ui::CursorHandle arrow = ui::LoadCursor(ui::CursorKind::Arrow);
  const ui::IconHandle icon = ui::LoadModuleIcon(ui::ProgramModule(), 32512);
  ui::RegisterWindowClass({"VELK Message", 0, &gui_class_window_proc});
  ui::RegisterWindowClass({"VELK Widget", ui::ClassStyle::DoubleClicks, &gui_class_window_proc, arrow});
  ui::RegisterWindowClass({"VELK Window", ui::ClassStyle::RedrawOnResize, &gui_class_window_proc, arrow, icon, icon});
  // A message-only window is never shown; it exists to receive the notifications of the controls
  // created under it.
  gui_message_window = ui::CreateWindow(0, "VELK Message", "", 0, 0, 0, 0, 0, ui::kMessageOnlyParent, 0);
  ui::InitCommonControls();
}

void gui_application::do_events() {
  dispatch_pending();
  // Idle work waits until the queue is empty and is skipped once a Quit message was met.
  if (!gui_quit_flag) idle();
}

void gui_application::dispatch_pending() {
  ui::QueuedMessage message;
  while (ui::PeekMessage(message)) {
    // Tab is used up even when no widget can take the focus, so no control receives it as a typed
    // character.
    if (message.message == ui::Message::KeyDown && message.wParam == ui::Key::Tab) {
      Tab(message.window);
      continue;
    }
    // Must come before TranslateMessage, which would queue a character for a Return or Escape
    // already spent on a button.
    if (message.message == ui::Message::KeyDown && DialogKey(message)) continue;
    ui::TranslateMessage(message);
    ui::DispatchMessage(message);
    // The loop does not stop here: messages still queued behind Quit are handled before the caller
    // sees the flag.
    if (message.message == ui::Message::Quit) gui_quit_flag = true;
  }
}

void gui_application::run() {
  // Tests the flag after the pass, so the queue is drained at least once even if the flag was
  // already set.
  do {
    do_events();
  } while (!gui_quit_flag);
}

// Only posts the message; gui_quit_flag changes later, when dispatch_pending takes it from the
// queue.
void gui_application::post_quit() { ui::PostQuitMessage(0); }

void gui_application::idle() {
  gui_event event(this);
  gui_dispatch(event, &gui_event_handler::on_idle);
}

bool gui_application::is_key_down(std::int32_t code) const {
  // The key state is a set of bits, so the held bit is masked out.
  return (ui::GetKeyState(gui_key_to_vk(code)) & ui::KeyHeld) != 0;
}

gui_size gui_application::measure_text(gui_font* font, const std::string& text, std::int32_t wrap_width) const {
  // One screen context is obtained at the first call and kept for all later ones, so a font
  // selected here must be taken out again before returning.
  static gdi::DeviceContext* const screen = gdi::GetDC(ui::kNoWindow);
  // This value doubles as the mark that nothing was selected: without a font, or after a failed
  // selection, the text is measured in the context's current font and the restore below is
  // skipped.
  gdi::ObjectHandle previous = gdi::kSelectFailed;
  if (font) {
    previous = gdi::SelectObject(screen, font->get_handle());
    if (previous == gdi::kSelectFailed) report_error("Could not select font.");
  }
  // An empty text is measured as one space, so it still has the height of a line.
  const std::string measured = TAV::ToControlText(text.empty() ? std::string(" ") : text, false);
  ui::Rect rect{0, 0, wrap_width, 0};
  // CalculateRect only enlarges the rectangle and draws nothing. A wrap width of 0 or less leaves
  // out word breaking, so long lines keep their full width.
  gdi::DrawText(screen, measured, &rect,
                gdi::TextFormat::CalculateRect | (wrap_width > 0 ? gdi::TextFormat::WordBreak : 0));
  // The second half of the condition does the restoring; it runs only if a font was selected
  // above.
  if (previous != gdi::kSelectFailed && gdi::SelectObject(screen, previous) == gdi::kSelectFailed) {
    report_error("Could not select old font.");
  }
  return {rect.right, rect.bottom};
}

void gui_application::report_error(const std::string& message) {
  std::fputs(message.c_str(), stderr);
  std::fputc('\n', stderr);
  // Flushed at once, so the message is out even if the program ends abruptly afterwards.
  std::fflush(stderr);
}

void gui_application::report_error_format(const char* format, ...) {
  char buffer[1024];
  va_list arguments;
  va_start(arguments, format);
  // Cuts the text at 1023 characters and always ends it with a zero byte.
  std::vsnprintf(buffer, sizeof buffer, format, arguments);
  va_end(arguments);
  report_error(buffer);
}

std::int32_t gui_application::get_wheel_lines() {
  const int lines = ui::WheelScrollLines();
  // A zero or negative setting becomes 1, so callers can multiply or divide by the result.
  return lines > 0 ? lines : 1;
}
