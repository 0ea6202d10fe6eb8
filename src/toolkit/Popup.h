#pragma once
// Pop-ups: frameless top-level containers that float beside another widget
// and never take the activation.
#include <cstdint>
#include <memory>
#include <string>

#include "toolkit/Container.h"

// What makes and shows a pop-up's window.
class gui_popup_impl {
 public:
  virtual ~gui_popup_impl() = default;
  virtual platform::ui::WindowHandle create(gui_widget* owner, std::int32_t x, std::int32_t y, std::int32_t width,
                                            std::int32_t height, std::int32_t style) = 0;
  virtual void show(bool visible, gui_widget* owner) = 0;
  virtual gui_size get_natural_size() const = 0;
  virtual bool is_native() const = 0;
};

// The only implementation: a "VELK Window" that never activates. It ignores
// the position, size and style given to create (they come later through
// move and apply_size); its natural size is (0, 0).
class gui_popup_native : public gui_popup_impl {
 public:
  platform::ui::WindowHandle create(gui_widget* owner, std::int32_t x, std::int32_t y, std::int32_t width,
                                    std::int32_t height, std::int32_t style) override;
  // Showing with an owner makes the owner's window own the pop-up; hiding
  // keeps the owner.
  void show(bool visible, gui_widget* owner) override;
  gui_size get_natural_size() const override { return {0, 0}; }
  bool is_native() const override { return true; }

 private:
  platform::ui::WindowHandle mHandle{};
  gui_widget* mOwner = nullptr;
};

class gui_popup : public gui_container {
 public:
  // Created hidden; the style word stays 0.
  gui_popup(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, std::int32_t style);
  ~gui_popup() override;

  gui_size get_min_size() const override { return mImpl->get_natural_size(); }
  std::string get_type_name() const override { return "gui_popup"; }
  std::int32_t get_type_id() const override { return gui_type::popup; }

  using gui_widget::show;
  virtual void show(bool visible, gui_widget* owner);
  // Opens just below the anchor, at its left edge; without an owner the
  // window holding the anchor owns it. Without an anchor the pop-up neither
  // moves nor looks for an owner.
  virtual void show_at(bool visible, gui_widget* anchor, gui_widget* owner);

 private:
  std::unique_ptr<gui_popup_impl> mImpl;
};
