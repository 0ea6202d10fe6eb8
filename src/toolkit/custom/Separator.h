#pragma once
// The custom-drawn separator: an empty canvas that needs no space. It has no
// event forwarder, so its front widget hears no pointer events.
#include "toolkit/Separator.h"
#include "toolkit/custom/DrawnCanvas.h"

struct gui_paint_event;

class gui_custom_separator : public gui_separator_impl {
 public:
  platform::ui::WindowHandle create(gui_widget* owner) override;
  gui_size get_best_size() const override { return {0, 0}; }
  bool is_native() const override { return false; }
  void paint(gui_paint_event& event);
  gui_canvas* get_canvas() const { return mCanvas.get(); }

 private:
  gui_custom_canvas mCanvas;
};
