#pragma once
// The custom-drawn slider: a track, tick marks and a thumb painted on a
// canvas, moved by presses and drags along the track, the page keys, the
// arrow keys and the wheel, each move by the page size.
#include <cstdint>
#include <vector>

#include "toolkit/Slider.h"

class gui_canvas;
struct gui_mouse_event;
struct gui_key_event;
struct gui_wheel_event;
struct gui_paint_event;

// The slider's picture in an area of w x h: laid out for a cross size of 32
// with the track starting 6 pixels from each end.
struct gui_slider_geometry {
  gui_rect track;
  gui_rect thumb;
  // Tick marks, each a 1 x 4 (horizontal) or 4 x 1 (vertical) outline.
  std::vector<gui_rect> ticks;
};
gui_slider_geometry gui_slider_layout(gui_size area, bool horizontal, std::int32_t minimum, std::int32_t maximum,
                                      std::int32_t value, std::int32_t tick_frequency);
// The value a press or drag at `coordinate` along the slider asks for;
// false on a slider whose track has no length (12 pixels or less), which
// ignores the pointer.
bool gui_slider_value_at(std::int32_t coordinate, std::int32_t length, std::int32_t minimum, std::int32_t maximum,
                         std::int32_t& value);

class gui_custom_slider : public gui_slider_impl {
 public:
  ~gui_custom_slider() override;
  platform::ui::WindowHandle create(gui_widget* widget, std::int32_t style) override;
  gui_size get_best_size() override;
  void set_range(std::int32_t minimum, std::int32_t maximum) override;
  // Clamped to the range; on_change when it changed; repaints always.
  void set_value(std::int32_t value) override;
  std::int32_t get_value() override { return mValue; }
  void set_page_size(std::int32_t size) override { mPageSize = size; }
  void set_tick_frequency(std::int32_t frequency) override { mTickFrequency = frequency; }
  bool is_native() const override { return false; }

  gui_canvas* get_canvas() const { return mCanvas; }
  bool is_horizontal() const { return mHorizontal; }
  // The picture at the canvas's current size.
  gui_slider_geometry geometry() const;

  // The canvas's and the front widget's events.
  void pointer(const gui_mouse_event& event, bool press);
  void key_down(const gui_key_event& event);
  void wheel(const gui_wheel_event& event);
  void resized(gui_size size);
  void paint(gui_paint_event& event);

 private:
  void step(std::int64_t delta);
  void repaint();

  gui_widget* mFront = nullptr;
  gui_canvas* mCanvas = nullptr;
  std::int32_t mState = 0;
  bool mHorizontal = false;
  std::int32_t mMinimum = 0;
  std::int32_t mMaximum = 0;
  std::int32_t mValue = 0;
  std::int32_t mTickFrequency = 0;
  std::int32_t mPageSize = 1;
};
