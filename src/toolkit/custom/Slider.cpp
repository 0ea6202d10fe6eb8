/*
 * Lays out, paints and drives a slider on a canvas of its own. Pointer, key and wheel handlers
 * work out a wanted value and hand it to set_value, which clamps it, raises on_change on the front
 * widget if it moved, and repaints. Painting keeps no picture between calls: it derives track,
 * ticks and thumb afresh from the fields and the canvas size. The listeners are shared static
 * objects that find their slider through the key, its address, so create must run before any event
 * arrives.
 */
#include "toolkit/custom/Slider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/ui/SystemValues.h"
#include "toolkit/Application.h"
#include "toolkit/Canvas.h"
#include "toolkit/ThemePainter.h"

namespace {

// Ends of the track and the cross size the slider is laid out for.
constexpr std::int32_t kEnd = 6;
constexpr std::int32_t kCross = 32;

gui_color CustomSliderSystem(platform::ui::SystemColor index) { return gui_color::from_system(static_cast<int>(index)); }

std::int32_t ClampToInt(double v) {
  // The test is negated so that NaN, which fails every comparison, ends at the minimum too;
  // casting NaN or an out-of-range double to an integer is undefined.
  if (!(v > std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
  if (v >= std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(v);
}

// trunc(part / whole x length) in single precision, as the thumb and the
// ticks place themselves.
std::int32_t Along(std::int64_t part, std::int64_t whole, std::int32_t length) {
  // 25 of 100 on a track of 188 gives 47. Single precision holds whole numbers exactly only up to
  // 2^24, so larger ranges are placed approximately.
  return ClampToInt(std::trunc(static_cast<float>(part) / static_cast<float>(whole) * static_cast<float>(length)));
}

class gui_custom_slider_handler : public gui_event_handler {
 public:
  static gui_custom_slider* of(std::intptr_t key) { return reinterpret_cast<gui_custom_slider*>(key); }
  void on_mouse_down(gui_mouse_event& e, std::intptr_t key) override { of(key)->pointer(e, true); }
  void on_mouse_drag(gui_mouse_event& e, std::intptr_t key) override { of(key)->pointer(e, false); }
  void on_resize(gui_size_event& e, std::intptr_t key) override { of(key)->resized(e.size); }
  void on_key_down(gui_key_event& e, std::intptr_t key) override { of(key)->key_down(e); }
  void on_wheel(gui_wheel_event& e, std::intptr_t key) override { of(key)->wheel(e); }
  void on_paint(gui_paint_event& e, std::intptr_t key) override { of(key)->paint(e); }
};

// On the front widget: a wheel event dispatched to it moves the slider.
class gui_custom_slider_wheel_handler : public gui_event_handler {
 public:
  void on_wheel(gui_wheel_event& e, std::intptr_t key) override { gui_custom_slider_handler::of(key)->wheel(e); }
};

gui_custom_slider_handler gCustomSliderHandler;
gui_custom_slider_wheel_handler gWheelHandler;

}  // namespace

gui_slider_geometry gui_slider_layout(gui_size area, bool horizontal, std::int32_t minimum, std::int32_t maximum,
                                      std::int32_t value, std::int32_t tick_frequency) {
  gui_slider_geometry out;
  const std::int32_t w = area.x;
  const std::int32_t h = area.y;
  const std::int32_t length = (horizontal ? w : h) - 2 * kEnd;
  const std::int64_t range = static_cast<std::int64_t>(maximum) - minimum;
  if (horizontal) {
    out.track = {kEnd, (h - kCross) / 2 + kEnd, length, 4};
  } else {
    out.track = {(w - kCross) / 2 + kEnd, kEnd, 4, length};
  }
  // The thumb's left or top edge, without kEnd added: the thumb is 12 long, so its middle is 6
  // further on. In a width of 200 with value 50 in 0 to 100, the edge is at 94 and the middle at
  // 100, the track's own middle.
  const std::int32_t t =
      range != 0 ? Along(static_cast<std::int64_t>(value) - minimum, range, length) : kEnd;
  const gui_point centre{out.track.x + out.track.width / 2, out.track.y + out.track.height / 2};
  out.thumb = horizontal ? gui_rect{t, centre.y - 10, 12, 20} : gui_rect{centre.x - 10, t, 20, 12};
  if (tick_frequency <= 0 || range <= 0) return out;
  // The horizontal slider has a tick at the maximum, the vertical one not.
  std::int32_t previous = 0;
  // u is 64-bit so that adding the frequency near the top of a large range cannot overflow.
  for (std::int64_t u = 0; horizontal ? u <= range : u < range; u += tick_frequency) {
    const std::int32_t at = Along(u, range, length) + kEnd;
    // Ticks that fall on the pixel of the one before are dropped. The first is exempt, as previous
    // holds no position yet.
    if (u != 0 && at == previous) continue;
    previous = at;
    out.ticks.push_back(horizontal ? gui_rect{at, out.track.get_bottom() + kEnd, 1, 4}
                                   : gui_rect{out.track.get_right() + kEnd, at, 4, 1});
  }
  return out;
}

bool gui_slider_value_at(std::int32_t coordinate, std::int32_t length, std::int32_t minimum, std::int32_t maximum,
                         std::int32_t& value) {
  const std::int32_t track = length - 2 * kEnd;
  if (track <= 0) return false;
  // A press before the track counts as its start; one past the end gives a value beyond the
  // maximum, which set_value clamps. With length 200 and 0 to 100, coordinate 100 gives 94 / 188 x
  // 100 = 50.
  const float p = std::max(static_cast<float>(coordinate) - static_cast<float>(kEnd), 0.0f);
  const float range = static_cast<float>(static_cast<std::int64_t>(maximum) - minimum);
  value = ClampToInt(std::trunc(static_cast<float>(minimum) + p / static_cast<float>(track) * range));
  return true;
}

gui_custom_slider::~gui_custom_slider() {
  // The front holds this slider's address as a key, so a later wheel event would reach freed
  // memory. The front must still exist here.
  if (mFront) mFront->remove_listener(&gWheelHandler, reinterpret_cast<std::intptr_t>(this));
  delete mCanvas;
}

platform::ui::WindowHandle gui_custom_slider::create(gui_widget* widget, std::int32_t style) {
  mFront = widget;
  mHorizontal = (style & gui_slider_style::horizontal) != 0;
  mState = 0;
  mCanvas = new gui_canvas();
  const auto key = reinterpret_cast<std::intptr_t>(this);
  mCanvas->add_listener(&gCustomSliderHandler, key, false, false);
  widget->add_listener(&gWheelHandler, key, false, false);
  mValue = 0;
  mTickFrequency = 0;
  set_range(0, 0);
  set_page_size(1);
  repaint();
  return mCanvas->get_handle();
}

gui_size gui_custom_slider::get_best_size() { return mHorizontal ? gui_size{24, 12} : gui_size{12, 24}; }

void gui_custom_slider::set_range(std::int32_t minimum, std::int32_t maximum) {
  mMinimum = minimum;
  mMaximum = maximum;
  // Clamps the old value into the new range, which can raise on_change: 80 becomes 50 when the
  // maximum drops to 50.
  set_value(mValue);
}

void gui_custom_slider::set_value(std::int32_t value) {
  // Above the maximum first, so that an inverted range ends at its minimum.
  const std::int32_t clamped = std::max(std::min(value, mMaximum), mMinimum);
  const bool changed = clamped != mValue;
  // Stored before the event goes out, so a listener that calls get_value sees the new value.
  mValue = clamped;
  if (changed && mFront) {
    gui_event event(mFront);
    gui_dispatch(event, &gui_event_handler::on_change);
  }
  repaint();
}

gui_slider_geometry gui_custom_slider::geometry() const {
  return gui_slider_layout(mCanvas->get_client_size(), mHorizontal, mMinimum, mMaximum, mValue, mTickFrequency);
}

void gui_custom_slider::pointer(const gui_mouse_event& event, bool press) {
  if (event.button != 1 || (press && mState == state_disabled)) return;
  const gui_size size = mCanvas->get_client_size();
  std::int32_t value = 0;
  if (!gui_slider_value_at(mHorizontal ? event.position.x : event.position.y, mHorizontal ? size.x : size.y,
                           mMinimum, mMaximum, value)) {
    return;
  }
  set_value(value);
}

void gui_custom_slider::step(std::int64_t delta) {
  // A double holds the sum of two 32-bit numbers exactly, so a step past either end of the integer
  // range is clamped rather than wrapped.
  set_value(ClampToInt(static_cast<double>(mValue) + static_cast<double>(delta)));
}

void gui_custom_slider::key_down(const gui_key_event& event) {
  const std::int32_t forward = mHorizontal ? 110 : 112;  // Right, Down
  const std::int32_t back = mHorizontal ? 109 : 111;     // Left, Up
  if (event.code == 107 || event.code == forward) {
    step(mPageSize);
  } else if (event.code == 106 || event.code == back) {
    // Widened before the sign changes, because the smallest 32-bit number has no positive
    // counterpart.
    step(-static_cast<std::int64_t>(mPageSize));
  }
}

void gui_custom_slider::wheel(const gui_wheel_event& event) {
  // A turn of less than one whole unit moves nothing and is not carried over. With page size 5, a
  // vertical turn of 1 alone lowers the value by 5.
  const double turns = std::trunc(event.horizontal - event.vertical);
  const double wanted = static_cast<double>(mValue) + turns * static_cast<double>(mPageSize);
  set_value(ClampToInt(wanted));
}

void gui_custom_slider::resized(gui_size size) {
  mFront->apply_size(size, false);
  repaint();
}

void gui_custom_slider::repaint() {
  if (mCanvas) mCanvas->refresh(0, nullptr);
}

void gui_custom_slider::paint(gui_paint_event& event) {
  const gui_property_map style = mFront->get_properties();
  const gui_color shadow = CustomSliderSystem(platform::ui::SystemColor::ButtonShadow);
  const gui_color highlight = CustomSliderSystem(platform::ui::SystemColor::ButtonHighlight);
  // One property, slider-color, sets fill and outline alike; without it the two fall back to
  // different system colours.
  const gui_color track_fill = gui_style::get_color(style, "slider-color", highlight);
  const gui_color track_line = gui_style::get_color(style, "slider-color", shadow);
  const gui_color thumb_line =
      gui_style::get_color(style, "thumb-border-color", CustomSliderSystem(platform::ui::SystemColor::DarkShadow3D));
  const gui_color thumb_fill =
      gui_style::get_color(style, "thumb-color", CustomSliderSystem(platform::ui::SystemColor::ScrollBar));
  const gui_slider_geometry g = geometry();
  gui_theme_painter painter(event, mFront, gui_style::custom);
  painter.fill_face({{0, 0}, mCanvas->get_client_size()});
  painter.draw_rectangle(g.track, {track_line, track_fill, true, 1});
  for (const gui_rect& tick : g.ticks) painter.draw_rectangle(tick, {track_line, track_line, false, 1});
  painter.draw_rectangle(g.thumb, {thumb_line, thumb_fill, true, 1});
}

std::unique_ptr<gui_slider_impl> gui_make_slider_custom() { return std::make_unique<gui_custom_slider>(); }
