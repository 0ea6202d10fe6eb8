// The custom-drawn radio button.
#include "toolkit/custom/RadioButton.h"

#include "toolkit/Application.h"
#include "toolkit/Container.h"
#include "toolkit/custom/EventForwarder.h"

namespace {

gui_event_forwarder gCustomRadioButtonForwarder;

// Asks the theme at each call and passes no widget, so get_best_size and paint share one source
// and no skin is kept here.
gui_skin radio_skin() { return gui_application::instance()->get_theme().get_radio_skin(nullptr); }

void raise_toggle(gui_widget* widget) {
  gui_event toggled(widget);
  gui_dispatch(toggled, &gui_event_handler::on_toggle);
}

// No double-click handler: a double click changes nothing.
class gui_custom_radiobutton_handler : public gui_custom_press_handler {
 public:
  void on_click(gui_mouse_event& event, std::intptr_t key) override {
    // The disabled test has to stand here, because click() itself makes none.
    if (event.button == 1 && !of(key)->is_disabled()) radio(key)->click();
  }
  void on_paint(gui_paint_event& event, std::intptr_t key) override { radio(key)->paint(event); }

 private:
  static gui_custom_radiobutton* radio(std::intptr_t key) { return static_cast<gui_custom_radiobutton*>(of(key)); }
};

gui_custom_radiobutton_handler gCustomRadioButtonHandler;

}  // namespace

platform::ui::WindowHandle gui_custom_radiobutton::create(gui_widget* owner, const std::string& text) {
  // Drops the group of an earlier create; click() looks it up when it is first needed.
  mGroup = nullptr;
  return make_unchecked(owner, text, &gCustomRadioButtonForwarder, &gCustomRadioButtonHandler);
}

gui_size gui_custom_radiobutton::get_best_size() const {
  const std::int32_t m = gui_application::instance()->measure_text(mFront->get_font(), "M", 0).get_height();
  return gui_check_metrics(radio_skin(), m).best_size(measure_label());
}

void gui_custom_radiobutton::update_group() {
  mGroup = nullptr;
  for (gui_widget* at = mFront ? mFront->get_parent() : nullptr; at; at = at->get_parent()) {
    if (at->is_container()) {
      mGroup = at;
      return;
    }
  }
}

void gui_custom_radiobutton::click() {
  if (mChecked) return;
  // A group once found is kept, so after a move to another container update_group must run again
  // before the next click.
  if (!mGroup) update_group();
  if (mGroup) {
    for (gui_widget* child : static_cast<gui_container*>(mGroup)->get_children()) {
      // The type test is what makes the static_cast below valid, since a container's children can
      // be widgets of other kinds.
      if (!child || child->get_type_id() != gui_type::radiobutton) continue;
      auto* sibling = static_cast<gui_radiobutton*>(child);
      if (!sibling->is_checked()) continue;
      sibling->set_checked(false);
      // Raised while mChecked is still false, so the sibling's listeners find neither button
      // checked. The break then ends the walk, and the child list is not read on after listeners
      // have run.
      raise_toggle(sibling);
      break;
    }
  }
  mChecked = true;
  refresh();
  raise_toggle(mFront);
}

void gui_custom_radiobutton::paint(gui_paint_event& event) {
  gui_custom_paint_check(event, mFront, radio_skin(), mState, mChecked, true, mText);
}

std::unique_ptr<gui_check_impl> gui_make_radiobutton_custom() { return std::make_unique<gui_custom_radiobutton>(); }
