// The custom-drawn scroll bar: its own range, value and page on a canvas of
// its own, two arrow buttons, a thumb and a trough, driven by the left
// button, the arrow and page keys and the wheel.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/ui/SystemValues.h"
#include "toolkit/Application.h"
#include "toolkit/Canvas.h"
#include "toolkit/ScrollBar.h"
#include "toolkit/Theme.h"
#include "toolkit/ThemePainter.h"
#include "toolkit/custom/EventForwarder.h"

namespace ui = platform::ui;

namespace {

// Toolkit key codes.
constexpr std::int32_t kPageUp = 106, kPageDown = 107, kLeft = 109, kRight = 110, kUp = 111, kDown = 112;
// The longest arrow button, and the inset of its triangle from then on.
constexpr std::int32_t kArrowLength = 20, kLongInset = 4;
// The shortest thumb, unless the track is shorter.
constexpr std::int32_t kSmallestThumb = 8;

// Lets callers add and subtract in 64 bits and come back to 32 without wrapping; a result out of
// range becomes the nearest limit.
std::int32_t Clamp32(std::int64_t value) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}
// Truncated toward zero, held within 32 bits (NaN gives 0).
std::int32_t Trunc32(double value) {
  // NaN is the one value that differs from itself.
  if (!(value == value)) return 0;
  // The clamp comes before the cast because converting a double outside the target's range is
  // undefined; both 32-bit limits are exact as doubles.
  return static_cast<std::int32_t>(std::clamp(std::trunc(value), double{std::numeric_limits<std::int32_t>::min()},
                                              double{std::numeric_limits<std::int32_t>::max()}));
}

gui_color CustomScrollBarSystem(ui::SystemColor which) { return gui_color::from_system(static_cast<int>(which)); }

}  // namespace

// Holds mValue between mMinimum and upper(). Each route that changes the value, set_position or
// step, also places the thumb anew and repaints, and anything that alters the bounds goes through
// set_position to bring the value back inside.
class gui_custom_scrollbar : public gui_scrollbar_impl {
 public:
  ~gui_custom_scrollbar() override;
  ui::WindowHandle create(gui_widget* owner, std::int32_t style) override;
  gui_size get_natural_size() const override {
    // 40 pixels along the bar is just two arrow buttons at the default thickness of 20, with no
    // track between them.
    return mHorizontal ? gui_size(40, mThickness) : gui_size(mThickness, 40);
  }
  void set_range(std::int32_t minimum, std::int32_t maximum) override {
    mMinimum = minimum;
    mMaximum = maximum;
    // Setting the old value again clamps it to the new bounds, which can raise on_change.
    set_position(mValue);
  }
  void set_position(std::int32_t value) override;
  std::int32_t get_position() const override { return mValue; }
  void set_page(std::int32_t wheel_step, std::int32_t page) override {
    mWheelStep = wheel_step;
    mPage = page;
    // A larger page lowers upper(): with range 0 to 100 and value 90, going from page 10 to page
    // 30 moves the value to 70 and raises on_change.
    set_position(mValue);
  }
  // To be called after create, which sets the thickness back to 20. The arrow boxes take up the
  // new value when place_arrows next runs.
  void set_thickness(std::int32_t pixels) override { mThickness = pixels; }
  void show_arrows(bool show) override {
    mArrowsShown = show;
    place_thumb();
    place_arrows();
    repaint();
  }
  bool is_native() const override { return false; }

  void press(const gui_mouse_event& event);
  void drag(const gui_mouse_event& event);
  void release(const gui_mouse_event& event);
  void resize(gui_size size);
  void key(std::int32_t code);
  void wheel(const gui_wheel_event& event);
  void paint(gui_paint_event& event);

 private:
  // The highest value leaves one page in view: range 0 to 100 with page 10 gives 90. A page longer
  // than the range gives the minimum, so the value cannot move.
  std::int32_t upper() const { return Clamp32(std::max<std::int64_t>(mMinimum, std::int64_t{mMaximum} - mPage)); }
  // Back or forward by one or by a page, within the range; on_change follows
  // also when the value stayed.
  void step(bool forward, bool page);
  // Before the thumb a page back, beyond it a page forward.
  void trough(gui_point point);
  std::int32_t along(gui_point point) const { return mHorizontal ? point.x : point.y; }
  std::int32_t arrow_length() const { return std::min(mThickness, kArrowLength); }
  std::int32_t track_length() const {
    const gui_size size = mFront->get_client_size();
    const std::int32_t a = mArrowsShown ? arrow_length() : 0;
    // Goes negative when the bar is shorter than its two arrows; place_thumb and drag allow for
    // that.
    return Clamp32(std::int64_t{mHorizontal ? size.x : size.y} - 2 * std::int64_t{a});
  }
  void place_arrows();
  void place_thumb();
  void repaint() { mCanvas->refresh(0, nullptr); }
  void raise_change() {
    gui_event event(mFront);
    gui_dispatch(event, &gui_event_handler::on_change);
  }

  ui::WindowHandle mHandle{};
  gui_widget* mFront = nullptr;
  gui_canvas* mCanvas = nullptr;
  gui_custom_state mState = state_normal;
  bool mHorizontal = false;
  std::int32_t mMinimum = 0, mMaximum = 0, mValue = 0;
  std::int32_t mWheelStep = 0;
  // Serves both as the distance of a page step and as the part upper() holds back from the
  // maximum.
  std::int32_t mPage = 0;
  std::int32_t mThickness = 20;
  gui_rect mIncrementBox;
  bool mIncrementPressed = false;
  std::vector<gui_point> mIncrementTriangle;
  gui_rect mDecrementBox;
  bool mDecrementPressed = false;
  std::vector<gui_point> mDecrementTriangle;
  // In client coordinates and written only by place_thumb; a length of zero along the bar means no
  // thumb is drawn.
  gui_rect mThumb;
  bool mDragging = false;
  // Pointer coordinate along the bar and value at the moment the thumb was pressed; drag measures
  // from these.
  std::int32_t mDragStart = 0, mDragValue = 0;
  bool mArrowsShown = true;
};

namespace {

// The canvas's events for the implementation (the registration's data).
class scroll_canvas_listener : public gui_event_handler {
  // The key is the address of the bar given at registration, so this one stateless listener can
  // serve every bar.
  static gui_custom_scrollbar& bar(std::intptr_t key) { return *reinterpret_cast<gui_custom_scrollbar*>(key); }

 public:
  void on_mouse_down(gui_mouse_event& e, std::intptr_t key) override { bar(key).press(e); }
  void on_mouse_up(gui_mouse_event& e, std::intptr_t key) override { bar(key).release(e); }
  void on_mouse_drag(gui_mouse_event& e, std::intptr_t key) override { bar(key).drag(e); }
  // Leaving counts as a release of the event's button (which it never carries).
  void on_mouse_leave(gui_mouse_event& e, std::intptr_t key) override { bar(key).release(e); }
  void on_resize(gui_size_event& e, std::intptr_t key) override { bar(key).resize(e.size); }
  void on_key_down(gui_key_event& e, std::intptr_t key) override { bar(key).key(e.code); }
  void on_wheel(gui_wheel_event& e, std::intptr_t key) override { bar(key).wheel(e); }
  void on_paint(gui_paint_event& e, std::intptr_t key) override { bar(key).paint(e); }
};

// On the front widget: another widget scrolls the bar by dispatching a wheel
// event to it.
class scroll_wheel_listener : public gui_event_handler {
 public:
  void on_wheel(gui_wheel_event& e, std::intptr_t key) override {
    reinterpret_cast<gui_custom_scrollbar*>(key)->wheel(e);
  }
};

gui_event_forwarder gCustomScrollBarForwarder;
scroll_canvas_listener gCanvasListener;
scroll_wheel_listener gWheelListener;

}  // namespace

gui_custom_scrollbar::~gui_custom_scrollbar() {
  // The front widget's registration holds this object's address as its key, so it must go before
  // the object does; the same key is needed to find it.
  if (mFront) mFront->remove_listener(&gWheelListener, reinterpret_cast<std::intptr_t>(this));
  if (!mCanvas) return;
  mCanvas->set_parent(nullptr);
  // The canvas came from new in create and belongs to this object.
  delete mCanvas;
}

ui::WindowHandle gui_custom_scrollbar::create(gui_widget* owner, std::int32_t style) {
  // The front widget, orientation and canvas must be in place before set_range below, which ends
  // up measuring the front widget and refreshing the canvas.
  mFront = owner;
  mArrowsShown = true;
  mThickness = 20;
  mHorizontal = (style & GUI_SCROLLBAR_HORIZONTAL) != 0;
  mState = state_normal;
  mCanvas = new gui_canvas();
  gCustomScrollBarForwarder.listen(*mCanvas, owner, &gCanvasListener, this);
  owner->add_listener(&gWheelListener, reinterpret_cast<std::intptr_t>(this), false, false);
  mHandle = mCanvas->get_handle();
  // With the value already 0, the set_range and set_page calls below leave it there and raise no
  // on_change.
  mValue = 0;
  set_range(0, 0);
  const std::int32_t lines = gui_application::get_wheel_lines();
  set_page(lines, lines);
  place_arrows();
  place_thumb();
  repaint();
  return mHandle;
}

void gui_custom_scrollbar::set_position(std::int32_t value) {
  const std::int32_t previous = mValue;
  // upper() is never below mMinimum, so the result lies within both. With range 0 to 100 and page
  // 10, 95 becomes 90 and -5 becomes 0.
  mValue = value < mMinimum ? mMinimum : std::min(value, upper());
  // Raised before the thumb is placed: if a listener sets another value, place_thumb below reads
  // that final one.
  if (mValue != previous) raise_change();
  place_thumb();
  repaint();
}

void gui_custom_scrollbar::step(bool forward, bool page) {
  // Being 64 bits wide, it keeps the sums below from overflowing near the 32-bit limits.
  const std::int64_t amount = page ? mPage : 1;
  if (forward) {
    mValue = Clamp32(std::min<std::int64_t>(mValue + amount, upper()));
  } else {
    mValue = Clamp32(std::max<std::int64_t>(mValue - amount, mMinimum));
  }
  place_thumb();
  repaint();
  raise_change();
}

void gui_custom_scrollbar::trough(gui_point point) {
  const std::int32_t at = along(point);
  const std::int32_t start = mHorizontal ? mThumb.x : mThumb.y;
  const std::int64_t end = std::int64_t{start} + (mHorizontal ? mThumb.width : mThumb.height);
  // Compares only the coordinate along the bar. For a thumb starting at 120 with length 20, 119
  // pages back, 141 pages forward, and 120 to 140 do nothing.
  if (at < start) {
    step(false, true);
  } else if (at > end) {
    step(true, true);
  }
}

void gui_custom_scrollbar::place_arrows() {
  if (!mArrowsShown) return;
  const gui_size size = mFront->get_client_size();
  const std::int32_t w = size.x, h = size.y, a = arrow_length();
  // Distance from the box's centre to the triangle's edges: 4 from thickness 20 up, and for
  // example 3 at thickness 12.
  const std::int32_t i = mThickness >= kArrowLength ? kLongInset : mThickness / 4;
  if (mHorizontal) {
    mDecrementBox = {0, 0, a, h};
    mIncrementBox = {w - a, 0, a, h};
  } else {
    mDecrementBox = {0, 0, w, a};
    mIncrementBox = {0, h - a - 1, w, a};
  }
  const gui_point d = mDecrementBox.get_center(), n = mIncrementBox.get_center();
  if (mHorizontal) {
    // The first point is the tip, toward the low end. A 20 by 20 box centred on (10, 10) gives (6,
    // 10), (14, 6) and (14, 14), pointing left.
    mDecrementTriangle = {{d.x - i, d.y}, {d.x + i, d.y - i}, {d.x + i, d.y + i}};
    mIncrementTriangle = {{n.x + i, n.y}, {n.x - i, n.y - i}, {n.x - i, n.y + i}};
  } else {
    mDecrementTriangle = {{d.x, d.y - i}, {d.x - i, d.y + i}, {d.x + i, d.y + i}};
    mIncrementTriangle = {{n.x, n.y + i}, {n.x - i, n.y - i}, {n.x + i, n.y - i}};
  }
}

void gui_custom_scrollbar::place_thumb() {
  const gui_size size = mFront->get_client_size();
  const std::int32_t a = mArrowsShown ? arrow_length() : 0;
  const std::int32_t track = track_length();
  const std::int64_t range = std::int64_t{mMaximum} - mMinimum;
  std::int32_t length = 0, start = a;
  // With an empty range, or one smaller than the page, there is nothing to scroll and the thumb
  // keeps length 0; the test also prevents a division by zero.
  if (range != 0 && range >= mPage) {
    // Pixels per unit of value. A track of 200 for range 0 to 100 gives 2, so after a 20-pixel
    // arrow, value 50 with page 10 puts the thumb at 120 with length 20; at the top value 90 it
    // runs from 200 to 220, the track's end.
    const double k = track / static_cast<double>(range);
    start = Clamp32(std::int64_t{a} + Trunc32((std::int64_t{mValue} - mMinimum) * k));
    // At least 8 pixels, or the whole track if that is shorter, and never below 0 for a negative
    // track.
    length = std::max(Trunc32(mPage * k), std::clamp(track, 0, kSmallestThumb));
  }
  mThumb = mHorizontal ? gui_rect(start, 0, length, size.y) : gui_rect(0, start, size.x, length);
}

void gui_custom_scrollbar::press(const gui_mouse_event& event) {
  // The tests below run in order, arrows, thumb, then trough, so a point in two areas goes to the
  // first. Arrows and trough act at once on the press; the thumb only records where the drag
  // begins.
  if (mState == state_disabled || event.button != 1) return;
  // Hidden arrows keep their last boxes but take no presses: nothing is drawn there.
  if (mArrowsShown && mDecrementBox.contains(event.position)) {
    mDecrementPressed = true;
    step(false, false);
  } else if (mArrowsShown && mIncrementBox.contains(event.position)) {
    mIncrementPressed = true;
    step(true, false);
  } else if (mThumb.contains(event.position)) {
    mDragging = true;
    mDragStart = along(event.position);
    mDragValue = mValue;
  } else {
    trough(event.position);
  }
  repaint();
}

void gui_custom_scrollbar::drag(const gui_mouse_event& event) {
  if (event.button != 1) return;
  if (mDragging) {
    // A track of no length maps no travel to a value: the value stays.
    const std::int32_t track = track_length();
    if (track <= 0) return;
    const double travel = std::int64_t{along(event.position)} - mDragStart;
    const double range = std::int64_t{mMaximum} - mMinimum;
    // Counted from the start of the drag rather than the last event, so rounding does not add up.
    // On a track of 200 with range 0 to 100, 30 pixels of travel give 15, and a drag begun at 50
    // reaches 65.
    const double delta = std::round(travel / track * range);
    // The bounds of 2 to the 32nd exceed any 32-bit range and keep the cast to 64 bits defined;
    // set_position then holds the value inside the range.
    set_position(Clamp32(mDragValue + static_cast<std::int64_t>(std::clamp(delta, -4294967296.0, 4294967296.0))));
  } else if (!mDecrementPressed && !mIncrementPressed) {
    // Moving with the button held in the trough goes on paging until the thumb reaches the
    // pointer. A press that began on an arrow is kept out, so sliding off it does not page.
    trough(event.position);
  }
}

void gui_custom_scrollbar::release(const gui_mouse_event& event) {
  if (mState == state_disabled || event.button != 1) return;
  mDecrementPressed = mIncrementPressed = mDragging = false;
  repaint();
}

void gui_custom_scrollbar::resize(gui_size size) {
  // Must come first, as place_arrows and place_thumb take their size from the front widget, not
  // from the argument.
  mFront->apply_size(size, false);
  place_arrows();
  place_thumb();
  repaint();
}

void gui_custom_scrollbar::key(std::int32_t code) {
  // Only the arrow keys along the bar's own direction count; the page keys work in both.
  const std::int32_t back = mHorizontal ? kLeft : kUp, forward = mHorizontal ? kRight : kDown;
  if (code == kPageDown || code == kPageUp) {
    step(code == kPageDown, true);
  } else if (code == back || code == forward) {
    step(code == forward, false);
  }
}

void gui_custom_scrollbar::wheel(const gui_wheel_event& event) {
  // Turning away from the user (positive vertical notches) lowers the value;
  // fractions of a notch are lost.
  const std::int64_t notches = Trunc32(event.horizontal - event.vertical);
  // One notch away from the user with a wheel step of 3 takes 50 to 47. Unlike the keys, the wheel
  // raises on_change only if the value moved.
  set_position(Clamp32(mValue + notches * mWheelStep));
}

void gui_custom_scrollbar::paint(gui_paint_event& event) {
  gui_theme_painter painter(event, mFront, gui_style::custom);
  const gui_property_map style = mFront->get_properties();
  // Style properties of the front widget win over the system colours, and are read again at each
  // paint.
  const gui_color dark = gui_style::get_color(style, "dark-border-color", CustomScrollBarSystem(ui::SystemColor::ButtonShadow));
  const gui_color light = gui_style::get_color(style, "light-border-color", CustomScrollBarSystem(ui::SystemColor::ButtonHighlight));
  const gui_color arrow = gui_style::get_color(style, "arrow-color", gui_color(0, 0, 0, 255));
  const gui_color bar = gui_style::get_color(style, "scrollbar-color", CustomScrollBarSystem(ui::SystemColor::ScrollBar));
  painter.fill_face(gui_rect({0, 0}, mFront->get_client_size()));
  if (mArrowsShown) {
    // The triangles go by pointer to avoid copying their points; each is drawn after its box so
    // that it lies on top.
    for (const auto& [box, triangle] : {std::pair{mDecrementBox, &mDecrementTriangle},
                                        std::pair{mIncrementBox, &mIncrementTriangle}}) {
      painter.draw_button(box, 4);
      painter.draw_polygon(*triangle, {arrow, arrow, true, 1});
    }
  }
  if (mThumb.width > 0 && mThumb.height > 0) {
    painter.draw_rectangle(mThumb, {bar, bar, true, 1});
    if (mDragging) {
      // Swapping dark and light makes the thumb look sunken while it is dragged.
      painter.draw_frame(mThumb, dark, dark, light, light);
    } else {
      painter.draw_frame(mThumb, light, light, dark, dark);
    }
  }
}

std::unique_ptr<gui_scrollbar_impl> gui_make_scrollbar_custom() { return std::make_unique<gui_custom_scrollbar>(); }
