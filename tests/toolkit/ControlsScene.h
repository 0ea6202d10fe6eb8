#pragma once
// A window with a vertical sizer holding one of each simple control: a
// label, a push button, a check box, two radio buttons, a toggle button, a
// horizontal scroll bar and a panel scrolling a striped canvas. The headless
// tests keep it as a golden image; the display tests click it.
#include <array>
#include <memory>

#include "CompositeScene.h"
#include "toolkit/Button.h"
#include "toolkit/CheckBox.h"
#include "toolkit/Label.h"
#include "toolkit/Panel.h"
#include "toolkit/RadioButton.h"
#include "toolkit/ScrollBar.h"
#include "toolkit/ToggleButton.h"

namespace tavtest {

// White with a black line across every tenth row, and a red first row.
class StripePainter : public gui_event_handler {
 public:
  void on_paint(gui_paint_event& event, std::intptr_t) override {
    gui_painter painter(event);
    painter.clear(gui_color(255, 255, 255));
    const gui_size size = static_cast<gui_widget*>(event.sender)->get_client_size();
    for (std::int32_t y = 0; y < size.y; y += 10) {
      const gui_color color = y == 0 ? gui_color(255, 0, 0) : gui_color(0, 0, 0);
      painter.draw_line({0, y}, {size.x, y}, {color, color, false, 1});
    }
  }
};

struct ControlsScene {
  ControlsScene(const char* caption, gui_point at)
      : window(std::make_unique<gui_window>(caption, at.x, at.y, 160, 300, CompositeScene::kStyle, nullptr)) {
    constexpr std::uint8_t kFillX = gui_align::fill_x | gui_align::center_y;
    window->add_child(&sizer, gui_align::fill_x | gui_align::fill_y, 1, false);
    content.set_border(0);
    content.set_inner_size({300, 300});
    content.add_listener(&stripes, 0, false, false);
    panel.set_content(&content, gui_align::left | gui_align::top);
    bar.set_scroll_range(0, 10);
    bar.set_page(1, 4);
    bar.set_scroll_pos(3);
    for (gui_widget* w : parts()) sizer.add_child(w, w == &label ? gui_align::left : kFillX, 0, true);
    sizer.add_child(&panel, gui_align::fill_x | gui_align::fill_y, 1, true);
  }
  ~ControlsScene() {
    sizer.remove_child(&panel);
    for (gui_widget* w : parts()) sizer.remove_child(w);
    window->remove_child(&sizer);
  }
  std::array<gui_widget*, 7> parts() { return {&label, &button, &check, &one, &two, &toggle, &bar}; }

  std::unique_ptr<gui_window> window;
  gui_sizer sizer{GUI_SIZER_VERTICAL, 1};
  gui_label label{"_Label", 0};
  gui_button button{"_Push", 0};
  gui_checkbox check{"Check & see", 0};
  gui_radiobutton one{"One", 0};
  gui_radiobutton two{"Two", 0};
  gui_togglebutton toggle{"Toggle", 0};
  gui_scrollbar bar{GUI_SCROLLBAR_HORIZONTAL};
  gui_canvas content;
  StripePainter stripes;
  gui_panel panel{GUI_SCROLL_VERTICAL};
};

}  // namespace tavtest
