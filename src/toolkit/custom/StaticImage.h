#pragma once
// The custom-drawn static image: one image (not owned) drawn at its own size
// at the top left of a canvas.
#include "toolkit/StaticImage.h"
#include "toolkit/custom/DrawnCanvas.h"

struct gui_paint_event;

class gui_custom_staticimage : public gui_staticimage_impl {
 public:
  // The value is no image: the widget starts without one.
  platform::ui::WindowHandle create(gui_widget* owner, std::int32_t value) override;
  // Each repaints at once.
  void clear_image() override;
  void set_image(gui_image* image) override;
  gui_image* get_image() const override { return mImage; }
  // The image's size; (0, 0) without one.
  gui_size get_best_size() const override;
  bool is_native() const override { return false; }

  void paint(gui_paint_event& event);
  gui_canvas* get_canvas() const { return mCanvas.get(); }

 private:
  gui_widget* mFront = nullptr;
  gui_image* mImage = nullptr;
  gui_custom_canvas mCanvas;
};
