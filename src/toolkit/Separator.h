/*
 * Declares a separator widget that leaves its window and its size to an implementation chosen at
 * construction. The widget's constructor has the implementation create the window and adopts the
 * result; later minimum size queries go straight to the implementation.
 */
#pragma once
// The divider between controls.
#include <cstdint>
#include <memory>
#include <string>

#include "toolkit/Widget.h"

class gui_separator_impl {
 public:
  virtual ~gui_separator_impl() = default;
  virtual platform::ui::WindowHandle create(gui_widget* owner) = 0;
  virtual gui_size get_best_size() const = 0;
  virtual bool is_native() const = 0;
};

// Natively a separator has no window, draws nothing and needs no space.
class gui_separator_native : public gui_separator_impl {
 public:
  platform::ui::WindowHandle create(gui_widget* owner) override;
  gui_size get_best_size() const override { return {0, 0}; }
  bool is_native() const override { return true; }

 private:
  // A plain back pointer: the widget owns the implementation, not the reverse.
  gui_widget* mOwner = nullptr;
};

// The custom-drawn separator (custom/Separator.cpp).
std::unique_ptr<gui_separator_impl> gui_make_separator_custom();

class gui_separator : public gui_widget {
 public:
  explicit gui_separator(std::int32_t style);
  ~gui_separator() override;

  // Asked afresh on each call, so a native separator reports zero space to whatever lays it out.
  gui_size get_min_size() const override { return mImpl->get_best_size(); }
  std::string get_type_name() const override { return "gui_separator"; }
  std::int32_t get_type_id() const override { return gui_type::separator; }

 private:
  std::unique_ptr<gui_separator_impl> mImpl;
};
