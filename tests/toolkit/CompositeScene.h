#pragma once
// A window holding a vertical sizer with two canvases, the first (proportion
// 1) clearing to red, the second (proportion 3) to blue: the composite the
// headless tests keep as a golden image and the display tests read back.
#include <memory>

#include "toolkit/Canvas.h"
#include "toolkit/Painter.h"
#include "toolkit/Sizer.h"
#include "toolkit/Window.h"

namespace tavtest {

// Clears its widget to one colour on every paint.
class ClearPainter : public gui_event_handler {
 public:
  explicit ClearPainter(gui_color color) : mColor(color) {}
  void on_paint(gui_paint_event& event, std::intptr_t) override {
    ++paints;
    gui_painter painter(event);
    painter.clear(mColor);
  }
  int paints = 0;

 private:
  gui_color mColor;
};

struct CompositeScene {
  static constexpr std::int32_t kStyle =
      GUI_WINDOW_SYSMENU | GUI_WINDOW_CLOSEBOX | GUI_WINDOW_CAPTION | GUI_WINDOW_RESIZABLE | GUI_WINDOW_APPWINDOW;

  // Made hidden at the screen point with the client size.
  CompositeScene(const char* caption, gui_point at, gui_size client)
      : window(std::make_unique<gui_window>(caption, at.x, at.y, client.x, client.y, kStyle, nullptr)),
        sizer(GUI_SIZER_VERTICAL, 1) {
    for (gui_canvas* canvas : {&top, &bottom}) canvas->set_border(0);
    top.add_listener(&red, 0, false, false);
    bottom.add_listener(&blue, 0, false, false);
    window->add_child(&sizer, gui_align::fill_x | gui_align::fill_y, 1, false);
    sizer.add_child(&top, gui_align::fill_x | gui_align::fill_y, 1, true);
    sizer.add_child(&bottom, gui_align::fill_x | gui_align::fill_y, 3, true);
  }
  ~CompositeScene() {
    sizer.remove_child(&bottom);
    sizer.remove_child(&top);
    window->remove_child(&sizer);
  }

  std::unique_ptr<gui_window> window;
  gui_sizer sizer;
  gui_canvas top;
  gui_canvas bottom;
  ClearPainter red{gui_color(255, 0, 0)};
  ClearPainter blue{gui_color(0, 0, 255)};
};

}  // namespace tavtest
