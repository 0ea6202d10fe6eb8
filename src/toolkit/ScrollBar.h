#pragma once
// The stand-alone scroll bar: a range, a position and a page, with on_change
// to its listeners whenever the position changes.
#include <cstdint>
#include <memory>
#include <string>

#include "toolkit/Widget.h"

// Orientation bits of the style; the horizontal one wins when both are set.
inline constexpr std::int32_t GUI_SCROLLBAR_HORIZONTAL = 0x1000000;
inline constexpr std::int32_t GUI_SCROLLBAR_VERTICAL = 0x2000000;

class gui_scrollbar_impl {
 public:
  virtual ~gui_scrollbar_impl() = default;
  virtual platform::ui::WindowHandle create(gui_widget* owner, std::int32_t style) = 0;
  virtual gui_size get_natural_size() const = 0;
  virtual void set_range(std::int32_t minimum, std::int32_t maximum) = 0;
  virtual void set_position(std::int32_t position) = 0;
  virtual std::int32_t get_position() const = 0;
  virtual void set_page(std::int32_t line_step, std::int32_t page) = 0;
  virtual void set_thickness(std::int32_t pixels) = 0;
  virtual void show_arrows(bool show) = 0;
  virtual bool is_native() const = 0;
};

// The layer's scroll bar control. Without an orientation bit it makes no
// window and every operation acts on none. The line step is not used: the
// control steps by 1.
class gui_scrollbar_native : public gui_scrollbar_impl {
 public:
  platform::ui::WindowHandle create(gui_widget* owner, std::int32_t style) override;
  gui_size get_natural_size() const override;
  void set_range(std::int32_t minimum, std::int32_t maximum) override;
  // Raises on_change on the owner when the (clamped) position changed.
  void set_position(std::int32_t position) override;
  std::int32_t get_position() const override;
  void set_page(std::int32_t line_step, std::int32_t page) override;
  void set_thickness(std::int32_t) override {}
  void show_arrows(bool) override {}
  bool is_native() const override { return true; }

 private:
  platform::ui::WindowHandle mHandle{};
  gui_widget* mOwner = nullptr;
};

// The custom-drawn bar (custom/ScrollBar.cpp): its own range and value on a
// canvas, with arrows, a thumb and a trough.
std::unique_ptr<gui_scrollbar_impl> gui_make_scrollbar_custom();

class gui_scrollbar : public gui_widget {
 public:
  // A negative style builds the custom-drawn bar, any other the layer's.
  explicit gui_scrollbar(std::int32_t style);
  ~gui_scrollbar() override;

  gui_size get_min_size() const override { return mImpl->get_natural_size(); }
  std::string get_type_name() const override { return "gui_scrollbar"; }
  std::int32_t get_type_id() const override { return gui_type::scrollbar; }

  virtual void set_scroll_range(std::int32_t minimum, std::int32_t maximum) { mImpl->set_range(minimum, maximum); }
  virtual void set_scroll_pos(std::int32_t position) { mImpl->set_position(position); }
  virtual std::int32_t get_scroll_pos() const { return mImpl->get_position(); }
  virtual void set_page(std::int32_t line_step, std::int32_t page) { mImpl->set_page(line_step, page); }
  virtual void set_thickness(std::int32_t pixels) { mImpl->set_thickness(pixels); }
  virtual void show_arrows(bool show) { mImpl->show_arrows(show); }

 private:
  std::unique_ptr<gui_scrollbar_impl> mImpl;
};
