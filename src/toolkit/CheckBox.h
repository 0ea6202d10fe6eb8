#pragma once
// The check box: on_toggle reaches its listeners when the user flips it.
#include "toolkit/CheckButton.h"

using gui_checkbox_impl = gui_check_impl;

class gui_checkbox_native : public gui_check_native {
 public:
  gui_checkbox_native();
};

// The custom-drawn check box (custom/Button.cpp).
std::unique_ptr<gui_check_impl> gui_make_checkbox_custom();

class gui_checkbox : public gui_check_widget {
 public:
  gui_checkbox(const std::string& text, std::int32_t style);
  std::string get_type_name() const override { return "gui_checkbox"; }
  std::int32_t get_type_id() const override { return gui_type::checkbox; }
};
