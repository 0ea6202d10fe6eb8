#pragma once
// The custom-drawn label: its text drawn from the top left, wrapped at words
// to the label's width and cut with an ellipsis where it does not fit.
#include <cstdint>
#include <string>

#include "toolkit/Label.h"
#include "toolkit/Theme.h"
#include "toolkit/custom/DrawnCanvas.h"

struct gui_paint_event;

class gui_custom_label : public gui_label_impl {
 public:
  platform::ui::WindowHandle create(gui_widget* owner, const std::string& text) override;
  void set_text(const std::string& text) override;
  // The text in the front widget's font, without wrapping.
  gui_size get_best_size() const override;
  std::string get_text() const override { return mText; }
  // Kept only: painting does not use it.
  void set_style(std::int32_t flags) override { mFlags = flags; }
  bool is_native() const override { return false; }

  void paint(gui_paint_event& event);
  gui_canvas* get_canvas() const { return mCanvas.get(); }
  std::int32_t get_flags() const { return mFlags; }
  std::int32_t get_state() const { return mState; }
  void set_state(std::int32_t state) { mState = state; }

 private:
  gui_widget* mFront = nullptr;
  std::int32_t mFlags = 0;
  gui_custom_canvas mCanvas;
  std::string mText;
  std::int32_t mState = state_normal;
};
