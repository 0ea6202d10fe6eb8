#pragma once
// The toggle button: a push button that stays pressed while checked.
#include "toolkit/CheckButton.h"

using gui_togglebutton_impl = gui_check_impl;

class gui_togglebutton_native : public gui_check_native {
 public:
  gui_togglebutton_native();
};

// The custom-drawn toggle button (custom/ToggleButton.cpp).
std::unique_ptr<gui_check_impl> gui_make_togglebutton_custom();

class gui_togglebutton : public gui_check_widget {
 public:
  gui_togglebutton(const std::string& text, std::int32_t style);
  std::string get_type_name() const override { return "gui_togglebutton"; }
  std::int32_t get_type_id() const override { return gui_type::togglebutton; }
};
