#include "toolkit/custom/Toolbar.h"

#include <algorithm>

#include "toolkit/Application.h"
#include "toolkit/Popup.h"
#include "toolkit/ThemePainter.h"
#include "toolkit/Tool.h"
#include "toolkit/custom/EventForwarder.h"

namespace ui = platform::ui;

namespace {

constexpr std::int32_t kEscape = 73;

gui_custom_toolbar* Bar(std::intptr_t key) { return reinterpret_cast<gui_custom_toolbar*>(key); }
gui_tool_group_panel* Panel(std::intptr_t key) { return reinterpret_cast<gui_tool_group_panel*>(key); }
gui_tool* ToolOf(const gui_event& e) { return static_cast<gui_tool*>(e.sender); }

class RowListener : public gui_event_handler {
 public:
  void on_resize(gui_size_event& e, std::intptr_t key) override { Bar(key)->row_resized(e.size); }
};

class CustomToolbarIdleListener : public gui_event_handler {
 public:
  void on_idle(gui_event&, std::intptr_t key) override { Bar(key)->idle(); }
};

class RowToolListener : public gui_event_handler {
 public:
  void on_click(gui_mouse_event& e, std::intptr_t key) override {
    if (Bar(key)->tool_clicked(ToolOf(e))) e.set_handled();
  }
  void on_resize(gui_size_event&, std::intptr_t key) override { Bar(key)->needs_layout = true; }
  void on_toggle(gui_event& e, std::intptr_t key) override {
    gui_custom_toolbar::toggled(ToolOf(e), Bar(key)->checked_radio);
  }
};

class GroupToolListener : public gui_event_handler {
 public:
  // Keys typed on a group tool reach the toolbar, not the pop-up: Escape closes it here.
  void on_key_down(gui_key_event& e, std::intptr_t key) override {
    if (e.code == kEscape) Panel(key)->popup->show(false);
  }
  void on_click(gui_mouse_event&, std::intptr_t key) override { Panel(key)->popup->show(false); }
  void on_resize(gui_size_event&, std::intptr_t key) override { Panel(key)->layout(); }
  void on_toggle(gui_event& e, std::intptr_t key) override {
    gui_custom_toolbar::toggled(ToolOf(e), Panel(key)->checked_radio);
  }
};

class PopupListener : public gui_event_handler {
 public:
  void on_key_down(gui_key_event& e, std::intptr_t key) override {
    if (e.code == kEscape) reinterpret_cast<gui_popup*>(key)->show(false);
  }
  void on_blur(gui_event&, std::intptr_t key) override {
    auto* popup = reinterpret_cast<gui_popup*>(key);
    if (!popup->has_focus()) popup->show(false);
  }
};

class PanelListener : public gui_event_handler {
 public:
  void on_paint(gui_paint_event& e, std::intptr_t key) override {
    gui_theme_painter painter(e, Panel(key), gui_style::custom);
    const gui_size size = painter.get_size();
    const gui_rect all{0, 0, size.x, size.y};
    painter.fill_face(all);
    const gui_color shadow = gui_color::from_system(16);
    painter.draw_frame(all, shadow, shadow, shadow, shadow);
  }
};

gui_event_forwarder gCustomToolbarForwarder;
RowListener gRowListener;
CustomToolbarIdleListener gCustomToolbarIdleListener;
RowToolListener gRowToolListener;
GroupToolListener gGroupToolListener;
PopupListener gPopupListener;
PanelListener gPanelListener;

gui_tool_group_panel* PanelOf(gui_popup* popup) {
  const auto& children = popup->get_children();
  return children.empty() ? nullptr : static_cast<gui_tool_group_panel*>(children.front());
}

// A tool taken out of a row or panel leaves its window too, so that it is
// no longer shown there and outlives the container's window.
void Detach(gui_container* container, gui_tool* tool) {
  const auto& children = container->get_children();
  if (std::find(children.begin(), children.end(), tool) == children.end()) return;
  container->remove_child(tool);
  ui::SetParent(tool->get_handle(), gui_message_window);
}

}  // namespace

// Buffered, so that its frame can be painted (an unbuffered sizer has no context to paint with).
gui_tool_group_panel::gui_tool_group_panel(gui_popup* holder)
    : gui_sizer(GUI_SIZER_VERTICAL | GUI_SIZER_BUFFERED, 1, 1), popup(holder) {}

void gui_tool_group_panel::layout() {
  std::int32_t y = 5;
  std::int32_t widest = 0;
  for (gui_widget* child : get_children()) {
    const std::int32_t width = child->get_client_size().x;
    child->move({5, y});
    child->apply_size({width, 30}, true);
    y += 35;
    child->refresh(0, nullptr);
    widest = std::max(widest, width);
  }
  const gui_size size{widest + 10, y};
  if (size != get_client_size()) {
    set_inner_size(size);
    popup->apply_size(size, true);
  }
  set_layout_pending(false);
}

gui_custom_toolbar::~gui_custom_toolbar() {
  gui_application::instance()->remove_listener(&gCustomToolbarIdleListener, reinterpret_cast<std::intptr_t>(this));
  // The front has cleared its entries by now: the row's children are the tools.
  for (gui_widget* child : std::vector<gui_widget*>(row->get_children())) {
    auto* tool = static_cast<gui_tool*>(child);
    Detach(row, tool);
    tool->remove_listener(&gRowToolListener, reinterpret_cast<std::intptr_t>(this));
  }
  row->set_parent(nullptr);
  delete row;
  for (const auto& [id, popup] : groups) {
    gui_tool_group_panel* panel = PanelOf(popup);
    for (gui_widget* child : std::vector<gui_widget*>(panel->get_children())) {
      auto* tool = static_cast<gui_tool*>(child);
      Detach(panel, tool);
      tool->remove_listener(&gGroupToolListener, reinterpret_cast<std::intptr_t>(panel));
    }
    popup->remove_child(panel);
    delete panel;
    delete popup;
  }
}

platform::ui::WindowHandle gui_custom_toolbar::create(gui_toolbar* owner) {
  const auto self = reinterpret_cast<std::intptr_t>(this);
  front = owner;
  row = new gui_sizer(GUI_SIZER_NONE, 1, 1);
  row->add_listener(&gCustomToolbarForwarder, reinterpret_cast<std::intptr_t>(owner), false, false);
  row->add_listener(&gRowListener, self, false, false);
  gui_application::instance()->add_listener(&gCustomToolbarIdleListener, self, false, false);
  window = row->get_handle();
  row->set_parent(owner);
  return window;
}

bool gui_custom_toolbar::add(gui_tool* tool, gui_tool* parent) {
  tool->apply_size({16, 24}, true);
  if (!parent) {
    row->add_child(tool, 2, 1, true);
    tool->set_parent(front);
    tool->add_listener(&gRowToolListener, reinterpret_cast<std::intptr_t>(this), false, true);
  } else {
    const std::int32_t id = front->get_tool_id(parent);
    gui_popup*& popup = groups[id];
    if (!popup) {
      popup = new gui_popup(0, 0, 100, 100, 0);
      popup->set_size({32, 32});
      auto* panel = new gui_tool_group_panel(popup);
      panel->add_listener(&gPanelListener, reinterpret_cast<std::intptr_t>(panel), false, false);
      popup->add_listener(&gPopupListener, reinterpret_cast<std::intptr_t>(popup), false, false);
      popup->add_child(panel, 2, 1, true);
    }
    gui_tool_group_panel* panel = PanelOf(popup);
    panel->add_child(tool, 2, 1, true);
    // As a row tool, it names the toolbar as its parent, so that a tool
    // destroyed while grouped leaves the toolbar (and its panel) first.
    tool->set_parent(front);
    tool->add_listener(&gGroupToolListener, reinterpret_cast<std::intptr_t>(panel), false, true);
    if (parent->get_kind() == GUI_TOOL_DROPDOWN) dropdown_members.insert(tool);
  }
  needs_layout = true;
  return true;
}

void gui_custom_toolbar::remove(gui_tool* tool) {
  // The front erases the entry itself once this returns.
  Detach(row, tool);
  tool->remove_listener(&gRowToolListener, reinterpret_cast<std::intptr_t>(this));
  if (checked_radio == tool) checked_radio = nullptr;
  // A grouped tool leaves its panel too, so that no panel lays out a tool
  // that may be destroyed after its removal.
  for (const auto& [id, popup] : groups) {
    gui_tool_group_panel* panel = PanelOf(popup);
    Detach(panel, tool);
    tool->remove_listener(&gGroupToolListener, reinterpret_cast<std::intptr_t>(panel));
    if (panel->checked_radio == tool) panel->checked_radio = nullptr;
  }
  dropdown_members.erase(tool);
  needs_layout = true;
}

gui_popup* gui_custom_toolbar::get_group(std::int32_t id) const {
  const auto found = groups.find(id);
  return found == groups.end() ? nullptr : found->second;
}

void gui_custom_toolbar::layout(gui_size size) {
  const std::int32_t right = size.x - 10;
  const std::int32_t height = size.y - 10;
  std::int32_t x = 5;
  for (const auto& [tool, id] : entries) {
    if (dropdown_members.count(tool)) continue;
    const std::int32_t width = tool->get_client_size().x;
    // A tool that does not fit is hidden; a later, narrower one may still fit.
    if (x + width > right) {
      tool->show(false);
      continue;
    }
    if (!tool->is_visible()) tool->show(true);
    tool->move({x, 5});
    tool->apply_size({width, height}, true);
    x += width + 5;
    tool->refresh(0, nullptr);
  }
  needs_layout = false;
}

void gui_custom_toolbar::idle() {
  // The row's window is the toolbar's: its size is the toolbar's.
  if (needs_layout) layout(row->get_client_size());
}

void gui_custom_toolbar::row_resized(gui_size size) {
  layout(size);
  needs_layout = true;
}

bool gui_custom_toolbar::tool_clicked(gui_tool* tool) {
  if (tool->get_kind() == GUI_TOOL_DROPDOWN)
    if (gui_popup* popup = get_group(front->get_tool_id(tool))) popup->show_at(true, tool, nullptr);
  // The toolbar hears the click as a native toolbar's listeners do.
  gui_tool_event clicked(front, tool, front->get_tool_id(tool));
  return gui_dispatch(clicked, &gui_event_handler::on_tool_click);
}

void gui_custom_toolbar::toggled(gui_tool* tool, gui_tool*& checked_radio) {
  if (tool->get_kind() != GUI_TOOL_RADIOBUTTON) return;
  // The last radio tool toggled is unchecked by the next toggle, itself included.
  if (checked_radio) checked_radio->set_state(false);
  checked_radio = tool;
}

std::unique_ptr<gui_toolbar_impl> gui_make_toolbar_custom() { return std::make_unique<gui_custom_toolbar>(); }
