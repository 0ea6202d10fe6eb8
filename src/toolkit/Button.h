#pragma once
// The push button: a clickable control with a label whose "_" marks the
// access key; clicks reach its listeners as on_click through the widget's
// window procedure.
#include <cstdint>
#include <memory>
#include <string>

#include "toolkit/Widget.h"

class gui_button_impl {
 public:
  virtual ~gui_button_impl() = default;
  virtual platform::ui::WindowHandle create(gui_widget* owner, const std::string& text) = 0;
  virtual void set_text(const std::string& text) = 0;
  virtual gui_size get_best_size() const = 0;
  virtual std::string get_text() const = 0;
  virtual void apply_properties() = 0;
  virtual bool is_native() const = 0;
};

// The layer's multi-line push button.
class gui_button_native : public gui_button_impl {
 public:
  platform::ui::WindowHandle create(gui_widget* owner, const std::string& text) override;
  void set_text(const std::string& text) override;
  // The label's ideal size; without a label two edges each way.
  gui_size get_best_size() const override;
  std::string get_text() const override;
  void apply_properties() override {}
  bool is_native() const override { return true; }

 private:
  platform::ui::WindowHandle mHandle{};
  gui_widget* mOwner = nullptr;
};

// The custom-drawn push button (custom/Button.cpp).
std::unique_ptr<gui_button_impl> gui_make_button_custom();

class gui_button : public gui_widget {
 public:
  gui_button(const std::string& text, std::int32_t style);
  ~gui_button() override;

  void set_properties(const gui_property_map& properties) override;
  gui_size get_min_size() const override { return mImpl->get_best_size(); }
  void set_text(const std::string& text) override { mImpl->set_text(text); }
  std::string get_text() const override { return mImpl->get_text(); }
  std::string get_type_name() const override { return "gui_button"; }
  std::int32_t get_type_id() const override { return gui_type::button; }

 private:
  std::unique_ptr<gui_button_impl> mImpl;
};
