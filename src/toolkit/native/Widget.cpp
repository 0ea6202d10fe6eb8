// The native half of the widget base: subclassing, the window operations,
// tooltips, cursors, brushes, painting, and the window procedure that turns
// a widget window's messages into events for its listeners.
#include "toolkit/Widget.h"

#include "platform/gdi/Gdi.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Input.h"
#include "platform/ui/Key.h"
#include "platform/ui/Queue.h"
#include "platform/ui/SystemValues.h"
#include "platform/ui/controls/Controls.h"
#include "toolkit/Application.h"
#include "toolkit/BackBuffer.h"
#include "toolkit/Font.h"
#include "toolkit/Menu.h"
#include "toolkit/Window.h"
#include "toolkit/Text.h"
#include "toolkit/Theme.h"

namespace ui = platform::ui;
namespace gdi = platform::gdi;

namespace {

// The window property that leads from a window back to its widget: init_events sets it,
// from_handle reads it and destroy_native removes it.
constexpr const char* kProperty = "velk";

// The mouse buttons that went down on some widget and have not come up.
std::uint32_t gMouseButtons = 0;
// The one tooltip window of the process (made again when the window system
// restarted).
ui::WindowHandle gTooltipWindow{};

ui::WindowHandle TooltipWindow() {
  if (gTooltipWindow == ui::kNoWindow || !ui::IsWindow(gTooltipWindow)) {
    gTooltipWindow = ui::CreateWindow(ui::ExStyle::ToolWindow, ui::kTooltipClass, "",
                                      ui::Style::Popup | ui::TooltipStyle::NoPrefix | ui::TooltipStyle::AlwaysTip,
                                      ui::kDefaultPosition, ui::kDefaultPosition, ui::kDefaultPosition,
                                      ui::kDefaultPosition, ui::kNoWindow, 0);
  }
  return gTooltipWindow;
}

// Lets get_tooltip and destroy_native look for the tooltip window without making one.
bool HasTooltipWindow() { return gTooltipWindow != ui::kNoWindow && ui::IsWindow(gTooltipWindow); }

// Kinds outside this range leave the pointer to the window's kept procedure.
bool HasSystemCursor(std::int32_t kind) { return kind >= 1 && kind < ui::kCursorKinds; }

// Handler bits of dispatch_mouse.
constexpr std::uint32_t kDown = 0x1, kUp = 0x2, kDrag = 0x4, kMove = 0x8, kClick = 0x10;
// The five bits above together.
constexpr std::uint32_t kAllHandlers = 0x1f;
enum class MouseKind { Move, Down, Up };

// Buttons count from 1, so the left one is 0x2, the middle one 0x4 and the right one 0x8.
std::uint32_t ButtonBit(std::int32_t button) { return 1u << button; }

// Read as signed, because a captured pointer can be left of or above the window: a low word of
// 0xFFFB means -5, not 65531.
gui_point PointOf(ui::LParam lParam) { return {ui::SignedLowWord(lParam), ui::SignedHighWord(lParam)}; }

}  // namespace

// The window procedure's rows, with access to the widget's private state.
struct gui_native {
  static bool raise_mouse(gui_widget* w, void (gui_event_handler::*slot)(gui_mouse_event&, std::intptr_t),
                          gui_point position, std::int32_t button) {
    gui_mouse_event event(w, position, button);
    return gui_dispatch(event, slot);
  }

  // The first button pressed takes the capture; another pressed while it is down finds a bit in
  // gMouseButtons and does not take it again.
  static bool should_capture(const gui_widget* w) { return gMouseButtons == 0 && takes_capture(w); }

  // The controls that handle the pointer's capture themselves (a combo box
  // holds it while its drop-down is open) never have it taken or released.
  static bool takes_capture(const gui_widget* w) {
    switch (w->get_type_id()) {
      case gui_type::checkbox:
      case gui_type::togglebutton:
      case gui_type::listbox:
      case gui_type::check_listbox:
      case gui_type::combobox:
        return false;
      default:
        return true;
    }
  }

  // Raises the events that belong to one mouse action, as far as bits allows, and answers whether
  // any was handled. A release can raise two, on_mouse_up and then on_click; the second is raised
  // even when the first was handled.
  static bool dispatch_mouse(gui_widget* w, MouseKind kind, std::uint32_t bits, gui_point position,
                             std::int32_t button) {
    bool handled = false;
    switch (kind) {
      case MouseKind::Move:
        // A movement with a button held is a drag and otherwise a move, never both.
        if (button != 0) {
          if (bits & kDrag) handled |= raise_mouse(w, &gui_event_handler::on_mouse_drag, position, button);
        } else if (bits & kMove) {
          handled |= raise_mouse(w, &gui_event_handler::on_mouse_move, position, 0);
        }
        break;
      case MouseKind::Down:
        if (bits & kDown) handled |= raise_mouse(w, &gui_event_handler::on_mouse_down, position, button);
        break;
      case MouseKind::Up:
        if (bits & kUp) handled |= raise_mouse(w, &gui_event_handler::on_mouse_up, position, button);
        if (bits & kClick) handled |= raise_mouse(w, &gui_event_handler::on_click, position, button);
        break;
    }
    return handled;
  }

  // Raises the event on the widget and then on each parent until one handles
  // it. A parent sharing the widget's window is passed over: that is a
  // custom-drawn front widget over its canvas, whose event forwarder already
  // raised the key or the character on it, and a key pressed once must be
  // heard once.
  template <class Event, class... Args>
  static bool bubble(gui_widget* w, void (gui_event_handler::*slot)(Event&, std::intptr_t), Args... args) {
    for (gui_widget* at = w; at;) {
      // Built anew for each widget on the way up, so sender names the widget whose listeners are
      // being asked.
      Event event(at, args...);
      if (gui_dispatch(event, slot)) return true;
      // Widgets without a window share the empty handle, which is why the loop below compares only
      // real handles; otherwise they would be taken for one shared window and skipped.
      const ui::WindowHandle window = at->get_handle();
      at = at->get_parent();
      while (at && window != ui::WindowHandle{} && at->get_handle() == window) at = at->get_parent();
    }
    return false;
  }

  static bool bubble_key(gui_widget* w, ui::WParam vk, void (gui_event_handler::*slot)(gui_key_event&, std::intptr_t)) {
    const std::int32_t key = static_cast<std::int32_t>(vk);
    const std::int32_t code = gui_key_from_vk(key);
    // These two codes go out as on_modifier_key on press and release alike, in place of the slot
    // passed in.
    if (code == 75 || code == 78) slot = &gui_event_handler::on_modifier_key;
    return bubble<gui_key_event>(w, slot, key, code, gui_modifier_bits());
  }

  // Handles a press or release of any of the three buttons. Each press case marks down and falls
  // into its release case, so both share one button number.
  static ui::LResult mouse_button(gui_widget* w, ui::WindowHandle window, ui::Message message, ui::LParam lParam,
                                  bool& handled) {
    using M = ui::Message;
    const gui_point position = PointOf(lParam);
    std::int32_t button = 0;
    bool down = false;
    switch (message) {
      case M::LeftButtonDown: down = true; [[fallthrough]];
      case M::LeftButtonUp: button = 1; break;
      case M::MiddleButtonDown: down = true; [[fallthrough]];
      case M::MiddleButtonUp: button = 2; break;
      case M::RightButtonDown: down = true; [[fallthrough]];
      default: button = 3; break;
    }
    if (down) {
      // Captured before the listeners run, so the drag and the release reach this window even when
      // the pointer leaves it. It also has to precede the change to gMouseButtons below, since
      // should_capture asks for no button down.
      if (should_capture(w)) ui::SetCapture(window);
      handled |= dispatch_mouse(w, MouseKind::Down, kAllHandlers, position, button);
      w->mNative.flags |= gui_native_flag::pressed;
      gMouseButtons |= ButtonBit(button);
      return 0;
    }
    const bool capture = should_capture(w);
    const bool inside = gui_rect({0, 0}, w->get_client_size()).contains(position);
    // A click needs the button's press on record and a release inside the client area. In a client
    // area of 80 by 24, a release at 90, 10 raises on_mouse_up without on_click.
    const std::uint32_t bits = (gMouseButtons & ButtonBit(button)) && inside ? kAllHandlers : kAllHandlers & ~kClick;
    gMouseButtons &= ~ButtonBit(button);
    handled |= dispatch_mouse(w, MouseKind::Up, bits, position, button);
    if (capture && gMouseButtons == 0) ui::ReleaseCapture();
    return 0;
  }

  static bool scroll(ui::LParam lParam, ui::WParam wParam) {
    // Zero means the window's own scroll bar rather than a control, and the kept procedure deals
    // with that.
    if (lParam == 0) return false;
    const auto bar = static_cast<ui::WindowHandle>(lParam);
    ui::ScrollInfo info;
    info.mask = ui::ScrollInfoMask::All;
    ui::GetScrollInfo(bar, &info);
    const int old = info.position;
    int position = old;
    switch (static_cast<ui::ScrollCode>(ui::LowWord(wParam))) {
      case ui::ScrollCode::LineUp: position = old - 1; break;
      case ui::ScrollCode::LineDown: position = old + 1; break;
      case ui::ScrollCode::PageUp: position = old - info.page; break;
      case ui::ScrollCode::PageDown: position = old + info.page; break;
      // Taken from the scroll info because the message itself has room for just 16 bits of
      // position.
      case ui::ScrollCode::ThumbTrack: position = info.trackPosition; break;
      case ui::ScrollCode::Top: position = info.minimum; break;
      case ui::ScrollCode::Bottom: position = info.maximum; break;
      // Other codes, such as the one that ends a scroll, leave the position as it was and so raise
      // nothing.
      default: break;
    }
    // The new position may lie outside the range; the control limits it. With a page of 10 and an
    // end of 100, a page down from 95 asks for 105 and stops at the end, and a further one changes
    // nothing and raises no event.
    ui::SetScrollPosition(bar, position, true);
    gui_widget* s = gui_widget::from_handle(bar);
    if (!s || ui::GetScrollPosition(bar) == old) return false;
    // Raised on the scroll bar's own widget, although the message came to the window around it.
    gui_event event(s);
    return gui_dispatch(event, &gui_event_handler::on_change);
  }

  // Answers the brush for a control's colours, or none for the default ending.
  static bool control_color(ui::Message message, ui::WParam wParam, ui::LParam lParam, ui::LResult& answer) {
    const auto control = static_cast<ui::WindowHandle>(lParam);
    gui_widget* c = gui_widget::from_handle(control);
    // A control inside another, such as the edit field of a combo box, has no widget of its own
    // and takes its parent's colours.
    if (!c) c = gui_widget::from_handle(ui::GetParent(control));
    if (!c) return false;
    auto* dc = reinterpret_cast<ui::DeviceContext*>(wParam);
    gdi::SetTextColor(dc, c->mForeground.to_colorref());
    if (c->mNative.brush != gdi::kNoObject) {
      gdi::SetBackgroundColor(dc, c->mBackground.to_colorref());
      answer = static_cast<ui::LResult>(c->mNative.brush);
      return true;
    }
    // Without a brush of its own, just a static control gets an answer, the button face colour;
    // other controls go to the default ending.
    if (message != ui::Message::ControlColorStatic) return false;
    constexpr int kButtonFace = static_cast<int>(ui::SystemColor::ButtonFace);
    gdi::SetBackgroundColor(dc, gui_color::from_system(kButtonFace).to_colorref());
    // A system colour brush belongs to the window system and is never deleted by its user.
    answer = static_cast<ui::LResult>(gdi::GetSystemColorBrush(kButtonFace));
    return true;
  }

  // Sorts one message to its events. A handled event ends the message with 0; an unhandled one
  // goes on to the procedure the window had before init_events. Cases that return directly answer
  // the window system themselves, whatever the listeners would say.
  static ui::LResult procedure(gui_widget* w, ui::WindowHandle window, ui::Message message, ui::WParam wParam,
                               ui::LParam lParam) {
    using M = ui::Message;
    bool handled = false;
    switch (message) {
      case M::Size: {
        const gui_size size{ui::LowWord(static_cast<ui::WParam>(lParam)),
                            ui::HighWord(static_cast<ui::WParam>(lParam))};
        // A listener that resizes the widget from within on_resize brings the message here again.
        // That is reported, yet the inner size is still processed.
        if (w->mNative.flags & gui_native_flag::in_size) gui_application::report_error("Recursive WM_SIZE.");
        w->mNative.flags |= gui_native_flag::in_size;
        // A top-level window hears of the size before its listeners do, and mCurrentSize is set
        // before on_resize, so a listener finds the new size in place.
        if (auto* top = dynamic_cast<gui_window*>(w)) top->on_system_resize(size);
        w->mCurrentSize = size;
        gui_size_event event(w, size);
        handled |= gui_dispatch(event, &gui_event_handler::on_resize);
        w->mNative.flags &= ~gui_native_flag::in_size;
        break;
      }
      case M::SetFocus: {
        gui_event event(w);
        handled |= gui_dispatch(event, &gui_event_handler::on_focus);
        break;
      }
      case M::KillFocus: {
        gui_event event(w);
        handled |= gui_dispatch(event, &gui_event_handler::on_blur);
        break;
      }
      case M::Paint: {
        ui::Rect area = ui::GetUpdateRect(window);
        // Without an update area the whole client area counts as due for painting.
        if (area.IsEmpty()) area = ui::GetClientRect(window);
        gui_paint_event event(w, {area.left, area.top, area.Width(), area.Height()});
        // Ends the painting when the case is left, by an exception too. It is declared after the
        // event, so it is destroyed first and the event is still there to finish. The paint is
        // thus over before the kept procedure can run for an unhandled message.
        struct Finish {
          gui_paint_event& event;
          ~Finish() { event.finish(); }
        } finish{event};
        handled |= gui_dispatch(event, &gui_event_handler::on_paint);
        break;
      }
      case M::EraseBackground: {
        const gui_widget* container = w->get_parent_container();
        // Erases with the widget's own brush when its colour differs from its container's.
        // Answering 1 says the background is done, which keeps the default from painting over it.
        if (w->mNative.brush != gdi::kNoObject && (!container || w->mBackground != container->get_background())) {
          gdi::FillRect(reinterpret_cast<ui::DeviceContext*>(wParam), ui::GetClientRect(window), w->mNative.brush);
          return 1;
        }
        break;
      }
      case M::SetCursor:
        if (HasSystemCursor(w->mCursor)) {
          ui::SetCursor(ui::LoadCursor(static_cast<ui::CursorKind>(w->mCursor)));
          // Answering 1 stops the default processing, which would put the class's pointer back.
          return 1;
        }
        break;
      case M::MouseActivate:
        // A click anywhere on the widget gives it the keyboard; the answer activates the window
        // and still lets the click through.
        ui::SetFocus(window);
        return static_cast<ui::LResult>(ui::MouseActivation::Activate);
      case M::HitTest:
        // The types listed have parts outside the client area, such as frames and scroll bars, and
        // need the usual answer for them. For the rest the whole window counts as client area,
        // without which static controls would let the mouse pass through them.
        switch (w->get_type_id()) {
          case gui_type::window:
          case gui_type::listbox:
          case gui_type::check_listbox:
          case gui_type::combobox:
          case gui_type::textbox:
            break;
          default:
            return static_cast<ui::LResult>(ui::HitArea::Client);
        }
        break;
      case M::GetDialogCode:
        // Keeps dialog navigation from taking keys such as Tab and the arrows before the widget
        // sees them.
        return ui::DialogCode::WantAllKeys;
      case M::KeyDown:
        // Return clicks a button as soon as it goes down, while Space clicks on its release. Any
        // other key pressed in between clears the flag and so calls the click off.
        if (wParam == ui::Key::Space) {
          w->mNative.flags |= gui_native_flag::space_down;
        } else {
          w->mNative.flags &= ~gui_native_flag::space_down;
          if (wParam == ui::Key::Return && w->get_type_id() == gui_type::button) {
            handled |= raise_mouse(w, &gui_event_handler::on_click, {0, 0}, 1);
          }
        }
        handled |= bubble_key(w, wParam, &gui_event_handler::on_key_down);
        break;
      case M::KeyUp:
        // The flag shows that Space was the last key pressed on this widget, so a release whose
        // press went elsewhere does not by itself click. The click comes before on_key_up.
        if (wParam == ui::Key::Space && (w->mNative.flags & gui_native_flag::space_down) &&
            w->get_type_id() == gui_type::button) {
          handled |= raise_mouse(w, &gui_event_handler::on_click, {0, 0}, 1);
        }
        handled |= bubble_key(w, wParam, &gui_event_handler::on_key_up);
        break;
      case M::Char:
        handled |= bubble<gui_char_event>(w, &gui_event_handler::on_char, static_cast<std::int32_t>(wParam));
        break;
      case M::Command:
        // Menu commands (no control) go to the entry of their identifier;
        // one that names no live entry goes on to the default processing.
        if (ui::HighWord(wParam) == 0 && lParam == 0) {
          gui_menu_route_command(ui::LowWord(wParam), handled);
        } else if (ui::HighWord(wParam) == 0) {
          gui_widget* control = gui_widget::from_handle(static_cast<ui::WindowHandle>(lParam));
          // Controls report a click to the window around them, so the toggle is raised on the
          // control's widget and not on w. Other types are left to the default ending.
          if (control && (control->get_type_id() == gui_type::checkbox ||
                          control->get_type_id() == gui_type::togglebutton)) {
            gui_event event(control);
            handled |= gui_dispatch(event, &gui_event_handler::on_toggle);
          }
        }
        break;
      case M::HorizontalScroll:
      case M::VerticalScroll:
        handled |= scroll(lParam, wParam);
        break;
      case M::ControlColorEdit:
      case M::ControlColorButton:
      case M::ControlColorStatic: {
        ui::LResult answer = 0;
        if (control_color(message, wParam, lParam, answer)) return answer;
        break;
      }
      case M::MouseMove: {
        const gui_point position = PointOf(lParam);
        // One button is reported per movement: with left and right both held, the drag counts as
        // the left button's.
        const std::int32_t button = (wParam & ui::MouseKey::Left)     ? 1
                                    : (wParam & ui::MouseKey::Middle) ? 2
                                    : (wParam & ui::MouseKey::Right)  ? 3
                                                                      : 0;
        // on_mouse_enter is raised once per visit, as the flag stays set until MouseLeave clears
        // it. The window system drops its leave request after serving it, so it is asked for again
        // at each entry.
        if (!(w->mNative.flags & gui_native_flag::pointer_inside)) {
          w->mNative.flags |= gui_native_flag::pointer_inside;
          handled |= raise_mouse(w, &gui_event_handler::on_mouse_enter, position, 0);
          ui::TrackMouseLeave(window);
        }
        // A release that no widget saw would leave a stale bit in gMouseButtons. A movement
        // without buttons proves that none is held, so the record and the capture are cleared
        // here. Types that run their own capture keep it, or a combo box would lose its open list.
        if (button == 0) {
          w->mNative.flags &= ~gui_native_flag::pressed;
          gMouseButtons = 0;
          if (takes_capture(w)) ui::ReleaseCapture();
        }
        handled |= dispatch_mouse(w, MouseKind::Move, kAllHandlers, position, button);
        break;
      }
      case M::LeftButtonDown:
      case M::MiddleButtonDown:
      case M::RightButtonDown:
      case M::LeftButtonUp:
      case M::MiddleButtonUp:
      case M::RightButtonUp:
        mouse_button(w, window, message, lParam, handled);
        break;
      case M::LeftButtonDoubleClick:
      case M::MiddleButtonDoubleClick:
      case M::RightButtonDoubleClick: {
        const std::int32_t button = message == M::LeftButtonDoubleClick ? 1 : message == M::MiddleButtonDoubleClick ? 2 : 3;
        // The window system sends this in place of the second press, so gMouseButtons gets no bit
        // and the release that follows raises on_mouse_up without on_click.
        handled |= raise_mouse(w, &gui_event_handler::on_double_click, PointOf(lParam), button);
        break;
      }
      case M::MouseWheel:
      case M::MouseHorizontalWheel: {
        // Signed, because turning the other way gives negative steps: 0xFF88 is -120 and becomes
        // -1.0. Fine wheels send parts of a step, so 60 becomes 0.5.
        const double steps = static_cast<std::int16_t>(ui::HighWord(wParam)) / 120.0;
        const bool horizontal = message == M::MouseHorizontalWheel;
        gui_wheel_event event(w, PointOf(lParam), horizontal ? steps : 0.0, horizontal ? 0.0 : steps);
        handled |= gui_dispatch(event, &gui_event_handler::on_wheel);
        break;
      }
      case M::MouseLeave:
        // Cleared before the listeners run, so the next movement counts as a new entry.
        w->mNative.flags &= ~gui_native_flag::pointer_inside;
        handled |= raise_mouse(w, &gui_event_handler::on_mouse_leave, {0, 0}, 0);
        break;
      default:
        break;
    }
    if (handled) return 0;
    return ui::CallWindowProcedure(w->mNative.kept_procedure, window, message, wParam, lParam);
  }
};

// Answers null for no window and for a window that no widget has adopted, so callers have to
// check.
gui_widget* gui_widget::from_handle(ui::WindowHandle window) {
  return window == ui::kNoWindow ? nullptr : static_cast<gui_widget*>(ui::GetWindowProperty(window, kProperty));
}

ui::LResult gui_widget::window_proc(ui::WindowHandle window, ui::Message message, ui::WParam wParam,
                                    ui::LParam lParam) {
  gui_widget* w = from_handle(window);
  // The property can be missing while the procedure is still in place, so the message gets the
  // system's default processing.
  if (!w) return ui::DefaultWindowProcedure(window, message, wParam, lParam);
  // The procedure reads the widget after its handlers ran: a release queue
  // keeps it until the procedure has returned.
  const gui_delivery delivery(w);
  return gui_native::procedure(w, window, message, wParam, lParam);
}

gui_widget::~gui_widget() {
  // The window goes first: once its property is removed, no message can reach this widget while
  // the rest of it is taken down.
  destroy_native();
  remove_all_listeners();
  // Per-widget skins are kept by address: a later widget made at this one's
  // address must not inherit its skin.
  gui_theme::clear_widget_skin(this);
}

void gui_widget::destroy_native() {
  // A widget that still has a parent leaves its window and resources to
  // whoever detaches it; its window no longer leads to it.
  const bool ours = mHandle != ui::kNoWindow && from_handle(mHandle) == this;
  if (ours) {
    // The kept procedure goes back before the property is removed, so messages sent by later steps
    // reach the control's own code.
    ui::SetWindowProcedure(mHandle, mNative.kept_procedure);
    ui::RemoveWindowProperty(mHandle, kProperty);
  }
  if (has_parent()) return;
  // The tooltip window knows the tool by its window handle, so it is removed while that handle
  // still names a window.
  if (!mNative.tooltip.empty() && HasTooltipWindow()) ui::DeleteTool(gTooltipWindow, mHandle);
  if (mNative.brush != gdi::kNoObject) {
    if (!gdi::DeleteObject(mNative.brush)) gui_application::report_error("Could not delete old background brush.");
    mNative.brush = gdi::kNoObject;
  }
  mNative.paint_record.reset();
  if (mHandle != ui::kNoWindow) {
    ui::DestroyWindow(mHandle);
    mHandle = ui::kNoWindow;
  }
}

// Takes on a window that exists already. One that is not native is just recorded: it gets no
// property and no new procedure, and so raises no events through window_proc.
void gui_widget::adopt_window(ui::WindowHandle window, bool native) {
  mHandle = window;
  if (native) init_events(true);
}

void gui_widget::init_events(bool show_window) {
  if (mHandle == ui::kNoWindow) return;
  gui_widget* earlier = from_handle(mHandle);
  if (earlier) gui_application::report_error("Already intialized.");
  // Set before the procedure is exchanged, so the first message to arrive there already finds its
  // widget.
  ui::SetWindowProperty(mHandle, kProperty, this);
  const ui::WindowProcedure previous = ui::SetWindowProcedure(mHandle, &window_proc);
  // Subclassing twice must not keep the toolkit's own procedure behind
  // itself: every message would call it again without end.
  if (previous != &window_proc) {
    mNative.kept_procedure = previous;
  } else if (earlier && earlier != this) {
    // A second widget on the same window takes over the control's own procedure from the first.
    // When the same widget is set up twice, neither branch runs and its kept procedure stays.
    mNative.kept_procedure = earlier->mNative.kept_procedure;
  }
  show(show_window);
}

// Moves the window when the position really changes. A check list box is redrawn on every call,
// moved or not.
void gui_widget::move(gui_point position) {
  if (position != mPosition) {
    mPosition = position;
    place_window();
  }
  if (get_type_id() == gui_type::check_listbox) refresh(0, nullptr);
}

void gui_widget::place_window() {
  // The parent's shift moves the window but not the recorded position: at 50 with a shift of 20
  // the window stands at 30, and mPosition still says 50.
  const gui_point shift = mParent ? mParent->mChildShift : gui_point{};
  ui::SetWindowPosition(mHandle, ui::kNoWindow, gui_detail::wrap_sub(mPosition.x, shift.x),
                        gui_detail::wrap_sub(mPosition.y, shift.y), 0, 0,
                        ui::PositionFlag::NoSize | ui::PositionFlag::NoZOrder | ui::PositionFlag::NoActivate |
                            ui::PositionFlag::NoOwnerZOrder | ui::PositionFlag::NoSendChanging);
}

void gui_widget::native_resize(gui_size size) {
  ui::Rect rect{0, 0, size.x, size.y};
  // The size is that of the client area, so a top-level window is enlarged by its frame. With 8 on
  // three sides and 31 on top, 300 by 200 becomes 316 by 239. Width and Height are used because
  // the adjusted rectangle starts at negative coordinates.
  if (is_window()) rect = ui::AdjustWindowRect(rect, ui::GetWindowStyle(mHandle), ui::GetWindowExStyle(mHandle));
  ui::SetWindowPosition(mHandle, ui::kNoWindow, 0, 0, rect.Width(), rect.Height(),
                        ui::PositionFlag::NoMove | ui::PositionFlag::NoZOrder | ui::PositionFlag::NoRedraw |
                            ui::PositionFlag::NoActivate | ui::PositionFlag::NoCopyBits |
                            ui::PositionFlag::NoOwnerZOrder | ui::PositionFlag::NoSendChanging |
                            ui::PositionFlag::DeferErase);
}

void gui_widget::show(bool show_window) {
  ui::ShowWindow(mHandle, show_window ? ui::ShowCommand::Show : ui::ShowCommand::Hide);
  // Paints at once instead of waiting for the message queue to run empty.
  if (show_window) ui::UpdateWindow(mHandle);
}

void gui_widget::set_font(gui_font* font) {
  mFont = font;
  // A null font sends 0, which brings back the system's font; the last argument asks the control
  // to redraw itself.
  ui::SendMessage(mHandle, ui::Message::SetFont, font ? static_cast<ui::WParam>(font->get_handle()) : 0, 1);
  // The cached size was measured with the old font.
  mNative.best_size = gui_unset_size;
}

void gui_widget::set_cursor(std::int32_t kind) {
  mCursor = kind;
  // Changes the pointer at once; later SetCursor messages bring the same kind back from mCursor.
  if (HasSystemCursor(kind)) ui::SetCursor(ui::LoadCursor(static_cast<ui::CursorKind>(kind)));
}

void gui_widget::set_background(gui_color color) {
  if (color != mBackground) {
    mBackground = color;
    // The widget owns its brush, so the old one is deleted before its handle is overwritten. A
    // failure is reported and the new brush is made all the same.
    if (mNative.brush != gdi::kNoObject && !gdi::DeleteObject(mNative.brush)) {
      gui_application::report_error("Could not delete old background brush.");
    }
    mNative.brush = gdi::CreateSolidBrush(color.to_colorref());
  }
  // Set even when the colour is unchanged, since choosing a colour equal to the present one still
  // counts as a choice.
  mStyle |= gui_style::background_set;
}

void gui_widget::clear_background() {
  if (mNative.brush != gdi::kNoObject) {
    if (!gdi::DeleteObject(mNative.brush)) gui_application::report_error("Could not delete old background brush.");
    // Without a brush, erasing and control colours go back to their default treatment.
    mNative.brush = gdi::kNoObject;
  }
  mBackground = gui_color();
  mStyle &= ~gui_style::background_set;
}

void gui_widget::set_foreground(gui_color color) {
  // Neither colour setter repaints; the colour shows at the next painting or refresh.
  mForeground = color;
  mStyle |= gui_style::foreground_set;
}

void gui_widget::enable(bool enable_window) { ui::EnableWindow(mHandle, enable_window); }
bool gui_widget::is_enabled() const { return ui::IsWindowEnabled(mHandle); }
bool gui_widget::is_visible() const { return ui::IsWindowVisible(mHandle); }

void gui_widget::refresh(std::int32_t flags, const gui_rect* area) {
  // A hidden window is passed over, because showing it paints it anyway.
  if (!ui::IsWindowVisible(mHandle)) return;
  const ui::Rect rect = area ? ui::Rect{area->x, area->y, area->get_right(), area->get_bottom()} : ui::Rect{};
  // A null area means the whole client area, and bit 0x2 in flags also has the background erased.
  // The update that follows paints at once.
  ui::InvalidateRect(mHandle, area ? &rect : nullptr, (flags & 0x2) != 0);
  ui::UpdateWindow(mHandle);
}

void gui_widget::set_focus() { ui::SetFocus(mHandle); }
// The window system answers no window when the focus is in another program, which would match a
// widget without a window.
bool gui_widget::has_focus() const { return mHandle != ui::kNoWindow && ui::GetFocus() == mHandle; }

void gui_widget::set_tooltip(const std::string& text) {
  const ui::WindowHandle tooltip = TooltipWindow();
  // The same text again leaves the tool as it is, so a tip on display is not disturbed.
  if (text == mNative.tooltip) return;
  // One tool per window: the old one is taken out before another is added, and an empty text stops
  // after the removal.
  if (!mNative.tooltip.empty()) {
    ui::DeleteTool(tooltip, mHandle);
    mNative.tooltip.clear();
  }
  if (text.empty()) return;
  ui::AddTool(tooltip, mHandle, gui_to_native_text(text, false));
  ui::SetTooltipAutoPopTime(tooltip, 32000);
  // Kept in the toolkit's form, for the comparison above and so that destroy_native knows there is
  // a tool to remove.
  mNative.tooltip = text;
}

std::string gui_widget::get_tooltip() const {
  std::string text;
  // The text is asked of the tooltip window and not taken from mNative, so without that window the
  // answer is empty.
  if (HasTooltipWindow() && ui::GetToolText(gTooltipWindow, mHandle, 80, &text)) {
    return gui_from_native_text(text, false);
  }
  return {};
}

gui_point gui_widget::get_screen_position() const {
  // A widget without a living window answers 0, 0, the same as one whose client area starts at the
  // screen's corner.
  if (!ui::IsWindow(mHandle)) return {0, 0};
  // The corner of the client area, so a top-level window's frame and title lie above and left of
  // it.
  const ui::Point point = ui::ClientToScreen(mHandle, {0, 0});
  return {point.x, point.y};
}

namespace {

// A canvas or a sizer paints into its back buffer; one without a buffer (an
// unbuffered sizer, a canvas without a size yet) has no context to hand out.
bool PaintsBuffered(const gui_widget* widget) {
  const std::int32_t type = widget->get_type_id();
  return type == gui_type::canvas || type == gui_type::sizer;
}

}  // namespace

// Begins the painting on the first request and answers the same context afterwards. The result can
// be null, when painting could not begin or a buffered widget has no buffer, so callers have to
// check it.
ui::DeviceContext* gui_paint_event::get_dc() {
  auto* widget = static_cast<gui_widget*>(sender);
  if (!dc) {
    // The record lives in the widget because finish has to end the painting with the same record
    // that began it.
    auto& record = widget->native().paint_record;
    if (!record) record = std::make_unique<ui::PaintRecord>();
    dc = ui::BeginPaint(widget->get_handle(), *record);
    if (dc) {
      began = true;
    } else {
      gui_application::report_error("Could not begin painting.");
    }
  }
  // Checked after painting has begun, because finish needs the window's own context to copy the
  // buffer into.
  if (PaintsBuffered(widget)) {
    const gui_back_buffer* buffer = widget->native().back_buffer;
    return buffer ? buffer->get_dc() : nullptr;
  }
  return dc;
}

void gui_paint_event::finish() {
  // When nobody asked for the context, no painting was begun and there is nothing to copy or end.
  if (!dc) return;
  auto* widget = static_cast<gui_widget*>(sender);
  const gui_back_buffer* buffer = PaintsBuffered(widget) ? widget->native().back_buffer : nullptr;
  if (buffer && buffer->get_dc()) {
    const gui_size size = widget->get_client_size();
    // Copied before EndPaint, which gives the window's context back.
    gdi::BitBlt(dc, {0, 0, size.x, size.y}, buffer->get_dc(), {0, 0});
  }
  // Just a painting begun by get_dc is ended here, and clearing the flag keeps a second call from
  // ending it twice.
  if (!began) return;
  if (widget->native().paint_record) ui::EndPaint(widget->get_handle(), *widget->native().paint_record);
  began = false;
}
