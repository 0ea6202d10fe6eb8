/*
 * Shows one toolbar tool on a canvas of its own and turns the canvas's mouse events into looks and
 * toggles. The listeners hold no state: each receives the tool's address as its key, so one set
 * serves every tool. Mouse events change look or checked and ask for a repaint, and paint reads
 * those fields back. Paint also settles the width; a change found while the window is being
 * resized waits in resize_pending for the application's idle event. The setters that repaint need
 * create to have run, since front and canvas are null until then.
 */
#include "toolkit/custom/Tool.h"

#include "toolkit/Application.h"
#include "toolkit/Canvas.h"
#include "toolkit/Image.h"
#include "toolkit/ThemePainter.h"
#include "toolkit/custom/EventForwarder.h"

namespace {

gui_custom_tool* Tool(std::intptr_t key) { return reinterpret_cast<gui_custom_tool*>(key); }

class CustomToolIdleListener : public gui_event_handler {
 public:
  void on_idle(gui_event&, std::intptr_t key) override { Tool(key)->idle(); }
};

class ToolListener : public gui_event_handler {
 public:
  void on_mouse_down(gui_mouse_event& e, std::intptr_t key) override { Tool(key)->press(e.button); }
  void on_mouse_up(gui_mouse_event& e, std::intptr_t key) override { Tool(key)->release(e.button); }
  void on_mouse_enter(gui_mouse_event&, std::intptr_t key) override { Tool(key)->hover(true); }
  void on_mouse_leave(gui_mouse_event&, std::intptr_t key) override { Tool(key)->hover(false); }
  void on_click(gui_mouse_event&, std::intptr_t key) override { Tool(key)->clicked(false); }
  void on_double_click(gui_mouse_event&, std::intptr_t key) override { Tool(key)->clicked(true); }
  void on_paint(gui_paint_event& e, std::intptr_t key) override { Tool(key)->paint(e); }
};

gui_event_forwarder gCustomToolForwarder;
ToolListener gToolListener;
CustomToolIdleListener gCustomToolIdleListener;

constexpr std::int32_t kPressed = 3, kHover = 2, kNormal = 0;

}  // namespace

// A null canvas means create never ran, so no idle listener was registered. Otherwise the listener
// has to go first: the application would keep calling idle with this address as its key.
gui_custom_tool::~gui_custom_tool() {
  if (!canvas) return;
  gui_application::instance()->remove_listener(&gCustomToolIdleListener, reinterpret_cast<std::intptr_t>(this));
  canvas->set_parent(nullptr);
  delete canvas;
}

platform::ui::WindowHandle gui_custom_tool::create(gui_tool* owner, std::int32_t tool_kind, const std::string& text,
                                                   gui_image* image) {
  front = owner;
  kind = tool_kind;
  checked = false;
  // The canvas has to exist before the label and icon are set, because both setters refresh it.
  canvas = new gui_canvas();
  canvas->set_border(0);
  set_label(text);
  set_icon(image);
  enabled = true;
  gCustomToolForwarder.listen(*canvas, owner, &gToolListener, this);
  gui_application::instance()->add_listener(&gCustomToolIdleListener, reinterpret_cast<std::intptr_t>(this), false, false);
  window = canvas->get_handle();
  return window;
}

void gui_custom_tool::refresh() { canvas->refresh(0, nullptr); }

void gui_custom_tool::idle() {
  if (!resize_pending) return;
  // Cleared before the refresh, so that a paint which again meets a window being resized can set
  // it anew.
  resize_pending = false;
  refresh();
}

void gui_custom_tool::set_label(const std::string& text) {
  label = text;
  refresh();
}

void gui_custom_tool::set_icon(gui_image* image) {
  icon = image;
  refresh();
}

void gui_custom_tool::set_state(bool state) {
  checked = state;
  front->refresh(0, nullptr);
}

void gui_custom_tool::set_enabled(bool value) {
  enabled = value;
  front->refresh(0, nullptr);
}

void gui_custom_tool::press(std::int32_t button) {
  if (button != 1 || !enabled) return;
  // A checked toggle tool goes to the normal look, since the click to follow unchecks it; an
  // unchecked one goes to pressed. Release leaves toggle tools alone, so that look stays until the
  // pointer enters or leaves again.
  look = kind == GUI_TOOL_TOGGLEBUTTON && checked ? kNormal : kPressed;
  refresh();
}

void gui_custom_tool::release(std::int32_t button) {
  if (button != 1 || !enabled || kind == GUI_TOOL_TOGGLEBUTTON) return;
  look = kNormal;
  refresh();
}

void gui_custom_tool::hover(bool inside) {
  // A disabled tool still shows the hover look.
  if (inside) {
    look = kHover;
  } else {
    // A checked toggle tool returns to look 3 when the pointer leaves, so its state stays visible
    // at rest; the others return to 0.
    look = kind == GUI_TOOL_TOGGLEBUTTON && checked ? kPressed : kNormal;
  }
  refresh();
}

void gui_custom_tool::clicked(bool twice) {
  if (!enabled) return;
  // A single click passes for toggle and radio tools, a double click for toggle tools only. The
  // other kinds raise no on_toggle.
  if (twice ? kind != GUI_TOOL_TOGGLEBUTTON : kind != GUI_TOOL_TOGGLEBUTTON && kind != GUI_TOOL_RADIOBUTTON) return;
  // A click never unchecks a radio tool here, and it raises on_toggle even when the tool was
  // checked already. The new value is stored before the event, so listeners read it through
  // get_state.
  checked = kind == GUI_TOOL_RADIOBUTTON ? true : !checked;
  refresh();
  gui_event event(front);
  gui_dispatch(event, &gui_event_handler::on_toggle);
}

gui_size gui_custom_tool::label_size() const {
  if (label.empty()) return {0, 0};
  return gui_application::instance()->measure_text(front->get_font(), label, 0);
}

// The fixed part is the room for icon and margins, and for the circle of a radio tool: its circle
// fills 0 to 14, its icon 21 to 37, and its label starts at 40. A kind not listed gets no width.
std::int32_t gui_custom_tool::width_for(gui_size text) const {
  switch (kind) {
    case GUI_TOOL_BUTTON:
    case GUI_TOOL_TOGGLEBUTTON:
    case GUI_TOOL_DROPDOWN:
      return text.x + 26;
    case GUI_TOOL_RADIOBUTTON:
      return text.x + 40;
    case GUI_TOOL_SEPARATOR:
      return 8;
    default:
      return 0;
  }
}

void gui_custom_tool::paint(gui_paint_event& event) {
  const gui_size text = label_size();
  // The width is settled before painting begins: a resize remakes the
  // canvas's buffer, which must not happen under a painter drawing into it.
  // A paint within the window's own resize leaves it to the next idle step.
  const std::int32_t width = width_for(text);
  const gui_size current = canvas->get_client_size();
  if (current.x != width) {
    if (canvas->native().flags & gui_native_flag::in_size) {
      resize_pending = true;
    } else {
      // Only the width follows the label; the height stays as the container set it. The toolbar's
      // listeners answer on_resize by marking the row for layout or by laying out the group panel.
      const gui_size size{width, current.y};
      front->apply_size(size, true);
      gui_size_event resized(front, size);
      gui_dispatch(resized, &gui_event_handler::on_resize);
    }
  }
  gui_theme_painter painter(event, front, gui_style::custom);
  const gui_size area = painter.get_size();
  const gui_rect all{0, 0, area.x, area.y};
  const gui_color face = gui_color::from_system(15);
  painter.draw_rectangle(all, {face, face, true, 1});
  const gui_draw_style text_style{gui_color::from_system(enabled ? 18 : 17), gui_color(), false, 1};
  auto draw_label = [&](gui_point at) {
    if (!label.empty()) painter.draw_text({at.x, at.y, text.x, text.y}, label, text_style, gui_text_align::simple, false);
  };
  auto draw_icon = [&](gui_point at) {
    if (icon) painter.draw_image_part(at, {0, 0, 16, 16}, *icon);
  };
  switch (kind) {
    case GUI_TOOL_BUTTON:
    case GUI_TOOL_TOGGLEBUTTON:
    case GUI_TOOL_DROPDOWN: {
      // Centres the label in the space right of the icon. A label 40 wide gives a width of 66, so
      // dx is 66 - 40 - 22 = 4 and the label starts at 19 + 2 = 21. Pressed adds 2 before the
      // halving, which moves it one pixel right and down, to 22.
      std::int32_t dx = area.x - text.x - 22;
      std::int32_t dy = area.y - text.y;
      if (look == kPressed) {
        dx += 2;
        dy += 2;
      }
      // A disabled tool gets no button frame even though hover still changes its look.
      if (enabled && look != kNormal) painter.draw_button(all, look);
      draw_label({19 + dx / 2, dy / 2});
      draw_icon({3, (area.y - 16) / 2});
      break;
    }
    case GUI_TOOL_RADIOBUTTON:
      painter.draw_radio({0, (area.y - 14) / 2, 14, 14}, look, checked ? 1 : 0);
      draw_label({40, (area.y - text.y) / 2});
      draw_icon({21, (area.y - 16) / 2});
      break;
    case GUI_TOOL_SEPARATOR: {
      const gui_color shadow = gui_color::from_system(16);
      painter.draw_line({4, 0}, {4, area.y}, {shadow, shadow, false, 1});
      break;
    }
    default:
      break;
  }
}

std::unique_ptr<gui_tool_impl> gui_make_tool_custom() { return std::make_unique<gui_custom_tool>(); }
