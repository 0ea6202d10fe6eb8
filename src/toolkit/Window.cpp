/*
 * Creates a top-level window from style bits and manages its size, position, icon and focus. Sizes
 * kept here are client sizes; the frame is added only when the window system is called. Changes
 * made by the program are recorded and then applied to the window, while on_system_resize records
 * a size the window already has and lays out the children. Fitting and minimum sizes both go
 * through apply_size_limits, which also keeps the tracking minimum.
 */
#include "toolkit/Window.h"

#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/ui/Input.h"
#include "platform/ui/Queue.h"
#include "platform/ui/Windows.h"
#include "toolkit/Image.h"
#include "toolkit/Text.h"

namespace ui = platform::ui;
namespace gdi = platform::gdi;

namespace {

bool Has(std::int32_t style, std::int32_t bit) { return (style & bit) != 0; }

gui_size WindowLarger(gui_size a, gui_size b) {
  a.grow_to(b);
  return a;
}

// -1 is the lowest value a size component may have here; anything below is raised to it.
gui_size AtLeastUnset(gui_size size) {
  if (size.x < -1) size.x = -1;
  if (size.y < -1) size.y = -1;
  return size;
}

}  // namespace

gui_window_styles gui_window_styles_of(std::int32_t style) {
  gui_window_styles out;
  out.style = ui::Style::Popup | ui::Style::ClipChildren;
  // The system menu needs both bits; either one alone adds nothing.
  if (Has(style, GUI_WINDOW_SYSMENU) && Has(style, GUI_WINDOW_CLOSEBOX)) out.style |= ui::Style::SystemMenu;
  if (Has(style, GUI_WINDOW_MINIMIZEBOX)) out.style |= ui::Style::MinimizeBox;
  if (Has(style, GUI_WINDOW_MAXIMIZEBOX)) out.style |= ui::Style::MaximizeBox;
  // A maximize box brings the sizing frame even when the resizable bit is absent.
  if (Has(style, GUI_WINDOW_MAXIMIZEBOX) || Has(style, GUI_WINDOW_RESIZABLE)) {
    out.style |= ui::Style::SizingFrame;
    out.ex_style = ui::ExStyle::WindowEdge;
  } else if (Has(style, GUI_WINDOW_MINIMIZEBOX)) {
    out.ex_style = ui::ExStyle::WindowEdge;
  } else {
    // Reached only without maximize box, minimize box and resizable bit. Such a window becomes a
    // tool window unless it asks to be an application window, and only here does the border bit
    // count.
    out.ex_style = Has(style, GUI_WINDOW_APPWINDOW) ? 0 : ui::ExStyle::ToolWindow;
    if (Has(style, GUI_WINDOW_BORDER)) out.style |= ui::Style::Border;
  }
  if (Has(style, GUI_WINDOW_CAPTION)) out.style |= ui::Style::Caption;
  if (Has(style, GUI_WINDOW_MAXIMIZED)) out.style |= ui::Style::Maximized;
  if (Has(style, GUI_WINDOW_MINIMIZED)) out.style |= ui::Style::Minimized;
  if (Has(style, GUI_WINDOW_TOPMOST)) out.ex_style |= ui::ExStyle::Topmost;
  if (Has(style, GUI_WINDOW_APPWINDOW)) out.ex_style |= ui::ExStyle::AppWindow;
  return out;
}

gui_window::gui_window(const std::string& caption, std::int32_t x, std::int32_t y, std::int32_t width,
                       std::int32_t height, std::int32_t style, gui_image* icon) {
  set_style(style);
  const gui_window_styles styles = gui_window_styles_of(style);
  // The width and height given are for the client area, so the frame is added around them before
  // the window is made.
  const ui::Rect outer = ui::AdjustWindowRect({0, 0, width, height}, styles.style, styles.ex_style);
  set_handle(ui::CreateWindow(styles.ex_style, "VELK Window", gui_to_native_text(caption, false), styles.style, x, y,
                              outer.Width(), outer.Height(), ui::kNoWindow, 0));
  if (!Has(style, GUI_WINDOW_CLOSEBOX)) ui::EnableCloseCommand(get_handle(), false);
  if (icon) set_icon(icon);
  if (!has_handle()) return;
  init_events(false);
  // Records the client size and position the window was created with; nothing is resized or moved.
  set_current_size({width, height});
  set_stored_position({x, y});
}

// Setting no icon makes set_icon destroy the one the window still holds. This has to happen here,
// while the handle is still there to send to.
gui_window::~gui_window() { set_icon(nullptr); }

void gui_window::set_dialog_buttons(gui_widget* default_button, gui_widget* cancel_button) {
  mDefaultButton = default_button;
  mCancelButton = cancel_button;
}

// Searches the window's tree from the top and answers the button only while it is still in it. The
// stored pointer is compared but not followed, so a button that has left the tree gives null.
gui_widget* gui_window::get_dialog_button(bool cancel) const {
  const gui_widget* wanted = cancel ? mCancelButton : mDefaultButton;
  if (!wanted) return nullptr;
  std::vector<const gui_widget*> pending{this};
  while (!pending.empty()) {
    const gui_widget* at = pending.back();
    pending.pop_back();
    if (at == wanted) return const_cast<gui_widget*>(at);
    // The cast below relies on this check: a widget that answers true must be a gui_container.
    if (!at->is_container()) continue;
    for (const gui_widget* child : static_cast<const gui_container*>(at)->get_children()) pending.push_back(child);
  }
  return nullptr;
}

void gui_window::show(bool visible, gui_widget* owner) {
  const ui::WindowHandle window = get_handle();
  // Any alignment places the window on the desktop again at each showing; alignment 0 leaves it
  // where it is. An 800 by 600 client area centred on a 1920 by 1080 desktop goes to (560, 240).
  // The frame is not counted, and a size changed by filling is not applied.
  if (visible && get_alignment() != 0) {
    const ui::Rect desktop = ui::GetClientRect(ui::GetDesktopWindow());
    gui_point position;
    gui_size size = get_client_size();
    place_in_cell(get_alignment(), {0, 0}, {desktop.Width(), desktop.Height()}, position, size);
    move(position);
  }
  if (visible && owner) ui::SetOwner(window, owner->get_handle());
  ui::ShowCommand command = ui::ShowCommand::Hide;
  if (visible) {
    // The style bits decide, not the window's present state, and maximized wins when both are set.
    command = Has(get_style(), GUI_WINDOW_MAXIMIZED)   ? ui::ShowCommand::ShowMaximized
              : Has(get_style(), GUI_WINDOW_MINIMIZED) ? ui::ShowCommand::ShowMinimized
                                                       : ui::ShowCommand::ShowNormal;
  }
  ui::ShowWindow(window, command);
  if (visible) ui::UpdateWindow(window);
}

void gui_window::set_minimum_size(std::int32_t width, std::int32_t height) {
  // Stored first because apply_size_limits raises its minimum to the requested size through
  // best_of.
  set_requested_size({width, height});
  const gui_size current = get_client_size();
  apply_size_limits(width, height, current.x, current.y);
}

void gui_window::apply_size_limits(std::int32_t min_width, std::int32_t min_height, std::int32_t width,
                                   std::int32_t height) {
  const gui_size minimum = best_of(AtLeastUnset({min_width, min_height}));
  gui_size wanted = AtLeastUnset({width, height});
  if (wanted < minimum) wanted = minimum;
  // Set before the early return, so a new minimum takes hold even when the size stays the same.
  set_track_minimum(minimum.x, minimum.y);
  if (wanted == get_client_size()) return;
  apply_size(wanted, true);
  gui_size_event event(this, get_client_size());
  gui_dispatch(event, &gui_event_handler::on_resize);
}

// Only stores the limit; the window keeps its size.
void gui_window::set_track_minimum(std::int32_t width, std::int32_t height) { native().size_hint = {width, height}; }

void gui_window::set_icon(gui_image* image) {
  ui::IconHandle icon{};
  if (image) {
    const gdi::ObjectHandle bitmap = image->get_bitmap();
    gdi::DeviceContext* screen = gdi::GetDC(ui::kNoWindow);
    const gui_size size = image->get_size();
    const gdi::ObjectHandle mask = gdi::CreateCompatibleBitmap(screen, size.x, size.y);
    gdi::ReleaseDC(ui::kNoWindow, screen);
    icon = gdi::CreateIconFromBitmaps(bitmap, mask);
    if (mask != gdi::kNoObject) gdi::DeleteObject(mask);
  }
  const ui::WindowHandle window = get_handle();
  // The message answers the icon it replaces.
  const auto previous = static_cast<ui::IconHandle>(ui::SendMessage(
      window, ui::Message::SetIcon, static_cast<ui::WParam>(ui::IconSize::Big), static_cast<ui::LParam>(icon)));
  ui::SendMessage(window, ui::Message::SetIcon, static_cast<ui::WParam>(ui::IconSize::Small),
                  static_cast<ui::LParam>(icon));
  // Both sizes share one icon, so only the handle returned for the big one is destroyed, and only
  // after the small one has been replaced too.
  if (previous != ui::IconHandle{}) gdi::DestroyIcon(previous);
}

void gui_window::on_system_resize(gui_size size) {
  // A size already recorded needs no layout. This also ends the round trip when the window system
  // reports back a size that apply_size has just set.
  if (size == get_client_size()) return;
  apply_size(size, false);
  layout();
}

void gui_window::set_position(gui_point position) {
  // The zero width and height are ignored because of NoSize.
  ui::SetWindowPosition(get_handle(), ui::kNoWindow, position.x, position.y, 0, 0,
                        ui::PositionFlag::NoSize | ui::PositionFlag::NoZOrder | ui::PositionFlag::NoActivate);
}

void gui_window::set_inner_size(gui_size size) {
  set_requested_size(size);
  apply_size(size, true);
  // Laid out here explicitly, since on_system_resize skips a size that is already recorded.
  layout();
}

// Unlike the base, this does not stop at an equal size, so callers that want to avoid a needless
// resize compare first. The size is recorded before the window changes, so a report arriving
// during the resize finds it up to date.
void gui_window::apply_size(gui_size size, bool apply) {
  set_current_size(size);
  if (apply) native_resize(size);
}

void gui_window::native_resize(gui_size size) {
  const ui::WindowHandle window = get_handle();
  const ui::Rect client = ui::GetClientRect(window);
  const ui::Rect outer = ui::GetWindowRect(window);
  // The frame's thickness is the outer size less the client size. With 816 by 639 outside, 800 by
  // 600 inside and 1000 by 700 wanted, the window becomes 1016 by 739.
  ui::SetWindowPosition(window, ui::kNoWindow, 0, 0, outer.Width() + size.x - client.Width(),
                        outer.Height() + size.y - client.Height(),
                        ui::PositionFlag::NoActivate | ui::PositionFlag::NoZOrder | ui::PositionFlag::NoMove);
}

void gui_window::set_focus() {
  const ui::WindowHandle window = get_handle();
  // A minimized window is restored before it takes the focus.
  if (ui::GetPlacement(window).state == ui::ShowState::Minimized) ui::ShowWindow(window, ui::ShowCommand::Restore);
  ui::SetFocus(window);
}

void gui_window::set_text(const std::string& text) {
  ui::SetWindowText(get_handle(), gui_to_native_text(text, false));
  // Drops the kept best size, which belonged to the old text.
  native().best_size = gui_unset_size;
}

std::string gui_window::get_text() const { return gui_read_window_text(get_handle()); }

void gui_window::fit(bool) {
  if (get_children().empty()) return;
  // Only the first child counts as the window's content.
  const gui_size minimum = get_children().front()->get_best_size();
  store_content_minimum(minimum);
  // The window may grow but does not shrink to its content: a minimum of 300 by 200 and a client
  // area of 400 by 150 give 400 by 200.
  const gui_size wanted = WindowLarger(minimum, get_client_size());
  apply_size_limits(minimum.x, minimum.y, wanted.x, wanted.y);
}
