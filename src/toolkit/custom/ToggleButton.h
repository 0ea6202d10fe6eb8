#pragma once
// The custom-drawn toggle button: a push button that shows itself pressed
// while checked; clicks and double clicks flip it, keys do nothing.
#include "toolkit/ToggleButton.h"
#include "toolkit/custom/Button.h"

class gui_custom_togglebutton : public gui_custom_check_button {
 public:
  platform::ui::WindowHandle create(gui_widget* owner, const std::string& text) override;
  // Shows the resting face of the check at once; raises nothing.
  void set_checked(bool checked) override;
  // The label measured plus 8 each way.
  gui_size get_best_size() const override;
  void paint(gui_paint_event& event) { gui_custom_paint_push(event, mFront, mState, mText); }
};
