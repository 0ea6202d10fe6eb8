#pragma once
// The custom-drawn frame: an etched group box with its caption at the top
// left, which places its first child inside the box at every paint.
#include <cstdint>
#include <string>

#include "toolkit/Container.h"
#include "toolkit/Theme.h"
#include "toolkit/custom/DrawnCanvas.h"

struct gui_paint_event;

class gui_custom_frame : public gui_frame_impl {
 public:
  platform::ui::WindowHandle create(gui_widget* owner, const std::string& caption) override;
  // Not repainted: the caption (and its height) change at the next paint.
  void set_text(const std::string& caption) override { mCaption = caption; }
  // The unset size.
  gui_size get_size() const override { return {}; }
  std::string get_text() const override { return mCaption; }
  // The caption height + 5 and 5, as the container reads them (side, top).
  void get_insets(std::int32_t& side, std::int32_t& top) const override;
  // (20, caption height + 20).
  gui_size get_natural_size() const override { return {20, mCaptionHeight + 20}; }
  bool is_native() const override { return false; }

  void paint(gui_paint_event& event);
  gui_canvas* get_canvas() const { return mCanvas.get(); }
  std::int32_t get_caption_height() const { return mCaptionHeight; }
  std::int32_t get_state() const { return mState; }
  void set_state(std::int32_t state) { mState = state; }

 private:
  gui_widget* mFront = nullptr;
  gui_custom_canvas mCanvas;
  std::string mCaption;
  std::int32_t mCaptionHeight = 0;
  std::int32_t mState = state_normal;
};
