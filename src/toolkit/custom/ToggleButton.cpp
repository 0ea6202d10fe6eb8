// The custom-drawn toggle button.
#include "toolkit/custom/ToggleButton.h"

#include "toolkit/custom/EventForwarder.h"

namespace {

gui_event_forwarder gCustomToggleButtonForwarder;

// A press shows the pressed face on an unchecked button and the normal face
// on a checked one; that face stays after the click until the pointer
// leaves, which shows the check again. Every change repaints.
class gui_custom_togglebutton_handler : public gui_event_handler {
 public:
  void on_mouse_down(gui_mouse_event& event, std::intptr_t key) override {
    if (event.button == 1 && !of(key)->is_disabled()) {
      of(key)->set_state(of(key)->is_checked() ? state_normal : state_pressed);
    }
  }
  void on_mouse_up(gui_mouse_event& event, std::intptr_t key) override {
    if (event.button == 1 && !of(key)->is_disabled()) of(key)->refresh();
  }
  void on_mouse_enter(gui_mouse_event&, std::intptr_t key) override { of(key)->set_state(state_hover); }
  void on_mouse_leave(gui_mouse_event&, std::intptr_t key) override {
    of(key)->set_state(of(key)->is_checked() ? state_pressed : state_normal);
  }
  void on_click(gui_mouse_event& event, std::intptr_t key) override {
    if (event.button == 1 && !of(key)->is_disabled()) of(key)->toggle();
  }
  // Any button, whatever the state.
  void on_double_click(gui_mouse_event&, std::intptr_t key) override { of(key)->toggle(); }
  void on_paint(gui_paint_event& event, std::intptr_t key) override { of(key)->paint(event); }

 private:
  static gui_custom_togglebutton* of(std::intptr_t key) {
    return static_cast<gui_custom_togglebutton*>(reinterpret_cast<gui_custom_pressable*>(key));
  }
};

gui_custom_togglebutton_handler gCustomToggleButtonHandler;

}  // namespace

platform::ui::WindowHandle gui_custom_togglebutton::create(gui_widget* owner, const std::string& text) {
  return make_unchecked(owner, text, &gCustomToggleButtonForwarder, &gCustomToggleButtonHandler);
}

// The face follows at once: the one the button rests with (pressed while
// checked), as after the pointer leaves; a face drawn from the state alone
// would keep showing the old check.
void gui_custom_togglebutton::set_checked(bool checked) {
  mChecked = checked;
  set_state(checked ? state_pressed : state_normal);
}

gui_size gui_custom_togglebutton::get_best_size() const { return measure_label() + gui_size(8, 8); }

std::unique_ptr<gui_check_impl> gui_make_togglebutton_custom() { return std::make_unique<gui_custom_togglebutton>(); }
