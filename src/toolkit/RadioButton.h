#pragma once
// The radio button: checking one unchecks the other radio buttons under the
// same parent (the layer's automatic grouping does it natively).
#include "toolkit/CheckButton.h"

using gui_radiobutton_impl = gui_check_impl;

class gui_radiobutton_native : public gui_check_native {
 public:
  gui_radiobutton_native();
};

// The custom-drawn radio button (custom/RadioButton.cpp).
std::unique_ptr<gui_check_impl> gui_make_radiobutton_custom();

class gui_radiobutton : public gui_check_widget {
 public:
  gui_radiobutton(const std::string& text, std::int32_t style);
  std::string get_type_name() const override { return "gui_radiobutton"; }
  std::int32_t get_type_id() const override { return gui_type::radiobutton; }
  void set_parent(gui_widget* parent) override;
  virtual void update_group() { impl().update_group(); }
};
