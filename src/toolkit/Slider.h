#pragma once
// The slider: a thumb moved along a horizontal or vertical scale with tick
// marks, over an implementation (the native one over the window system's
// trackbar).
#include <cstdint>
#include <memory>

#include "toolkit/Widget.h"

// Orientation bits of the style: horizontal wins; a native slider with
// neither gets no window, and its operations then change nothing.
namespace gui_slider_style {
inline constexpr std::int32_t horizontal = 0x1000000;
inline constexpr std::int32_t vertical = 0x2000000;
}  // namespace gui_slider_style

class gui_slider_impl {
 public:
  virtual ~gui_slider_impl() = default;
  virtual platform::ui::WindowHandle create(gui_widget* widget, std::int32_t style) = 0;
  virtual gui_size get_best_size() = 0;
  // Each bound is cut to 16 bits by the window system.
  virtual void set_range(std::int32_t minimum, std::int32_t maximum) = 0;
  // Raises on_change when the position read back changed.
  virtual void set_value(std::int32_t value) = 0;
  virtual std::int32_t get_value() = 0;
  virtual void set_page_size(std::int32_t size) = 0;
  virtual void set_tick_frequency(std::int32_t frequency) = 0;
  virtual bool is_native() const = 0;
};

class gui_slider : public gui_widget {
 public:
  explicit gui_slider(std::int32_t style);
  ~gui_slider() override;

  gui_size get_min_size() const override { return mImpl->get_best_size(); }
  std::string get_type_name() const override { return "gui_slider"; }
  std::int32_t get_type_id() const override { return gui_type::slider; }
  gui_slider_impl& get_impl() const { return *mImpl; }

  virtual void set_range(std::int32_t minimum, std::int32_t maximum) { mImpl->set_range(minimum, maximum); }
  virtual void set_value(std::int32_t value) { mImpl->set_value(value); }
  virtual std::int32_t get_value() const { return mImpl->get_value(); }
  virtual void set_page_size(std::int32_t size) { mImpl->set_page_size(size); }
  virtual void set_tick_frequency(std::int32_t frequency) { mImpl->set_tick_frequency(frequency); }

 private:
  std::unique_ptr<gui_slider_impl> mImpl;
};

std::unique_ptr<gui_slider_impl> gui_make_slider_native();
// The custom-drawn slider (custom/Slider.h).
std::unique_ptr<gui_slider_impl> gui_make_slider_custom();
