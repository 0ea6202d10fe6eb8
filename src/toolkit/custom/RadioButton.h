#pragma once
// The custom-drawn radio button: the check box's look with the radio skin
// and mark; a click only ever checks it, and unchecks the first checked radio
// button among the direct children of its group, the nearest container above
// it.
#include "toolkit/RadioButton.h"
#include "toolkit/custom/Button.h"

// set_checked leaves the other radio buttons alone.
class gui_custom_radiobutton : public gui_custom_check_button {
 public:
  platform::ui::WindowHandle create(gui_widget* owner, const std::string& text) override;
  gui_size get_best_size() const override;
  // The group: the nearest container among the front widget's ancestors, or none.
  void update_group() override;
  gui_widget* get_group() const { return mGroup; }
  // A click: checks an unchecked radio button, unchecking one sibling first.
  void click();
  void paint(gui_paint_event& event);

 private:
  gui_widget* mGroup = nullptr;
};
