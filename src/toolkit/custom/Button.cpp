// The custom-drawn push button and check box.
#include "toolkit/custom/Button.h"

#include <algorithm>

#include "platform/ui/SystemValues.h"
#include "toolkit/Application.h"
#include "toolkit/CheckBox.h"
#include "toolkit/ThemePainter.h"
#include "toolkit/custom/EventForwarder.h"

namespace {

using gui_detail::wrap_add;
using gui_detail::wrap_div;
using gui_detail::wrap_mul;
using gui_detail::wrap_sub;

// One forwarder serves the push buttons and the check boxes; what differs between them is the
// listener and the key handed over in create.
gui_event_forwarder gCustomButtonForwarder;

// The label of a check box or radio button: left aligned, centred vertically.
constexpr std::uint32_t kLeftMiddle = 0x11;
// The toolkit's key codes of Enter and Space.
constexpr std::int32_t kEnter = 68;
constexpr std::int32_t kSpace = 70;

}  // namespace

// The box height is three quarters of the height of "M", raised to the skin's minimum and then cut
// to its maximum, so the maximum wins if the two conflict. With "M" 16 high and a minimum of 13,
// the 12 becomes 13. The width starts from the finished height, which makes the box square unless
// the skin's width limits change it.
gui_check_metrics::gui_check_metrics(const gui_skin& skin, std::int32_t m_height) : margins(skin.margins) {
  box_height = std::max(skin.min_size.get_height(), wrap_div(wrap_mul(m_height, 3), 4));
  // A maximum below 0 sets no limit, while 0 is a limit.
  if (skin.max_size.get_height() > -1) box_height = std::min(box_height, skin.max_size.get_height());
  box_width = std::max(box_height, skin.min_size.get_width());
  if (skin.max_size.get_width() > -1) box_width = std::min(box_width, skin.max_size.get_width());
}

// The box's right margin and a second left margin separate it from the label: margins of 2 and 3
// around a box 13 wide put the label at 2 * 2 + 3 + 13 = 20.
std::int32_t gui_check_metrics::label_x() const {
  return wrap_add(wrap_add(wrap_mul(2, margins.x), margins.width), box_width);
}

// A box 13 high in a height of 20 with a top margin of 1 starts at (20 - 13 + 1) / 2 = 4.
gui_rect gui_check_metrics::box_in(gui_size size) const {
  return {margins.x, wrap_div(wrap_add(wrap_sub(size.get_height(), box_height), margins.y), 2), box_width, box_height};
}

gui_rect gui_check_metrics::label_in(gui_size size) const {
  const std::int32_t x = label_x();
  return {x, wrap_div(margins.y, 2), wrap_sub(wrap_sub(wrap_sub(size.get_width(), x), margins.x), margins.width),
          wrap_sub(size.get_height(), margins.y)};
}

// The counterpart of label_in, to be changed together with it. A text 50 wide beside a box 13 wide
// with margins of 2 and 3 needs 50 + 13 + 6 + 6 = 75, and in that width label_in leaves 75 - 20 -
// 2 - 3 = 50, just the text.
gui_size gui_check_metrics::best_size(gui_size text) const {
  const std::int32_t width =
      wrap_add(wrap_add(wrap_add(text.get_width(), box_width), wrap_mul(3, margins.x)), wrap_mul(2, margins.width));
  return {width, std::max(text.get_height(), box_height)};
}

platform::ui::WindowHandle gui_custom_pressable::make(gui_widget* front, const std::string& text,
                                                      gui_event_forwarder* forwarder, gui_event_handler* own) {
  mFront = front;
  mState = state_normal;
  mText = text;
  // The key is the address of the gui_custom_pressable part, which is what the handlers cast it
  // back to. It is a second base class, so the address of the whole button can differ and must not
  // be passed instead.
  return mCanvas.make(front, forwarder, own, this);
}

gui_size gui_custom_pressable::measure_label() const {
  return gui_application::instance()->measure_text(mFront->get_font(), mText, 0);
}

void gui_custom_press_handler::on_mouse_down(gui_mouse_event& event, std::intptr_t key) {
  if (event.button == 1 && !of(key)->is_disabled()) of(key)->set_state(state_pressed);
}

void gui_custom_press_handler::on_mouse_up(gui_mouse_event& event, std::intptr_t key) {
  if (event.button == 1 && !of(key)->is_disabled()) of(key)->set_state(state_hover);
}

void gui_custom_press_handler::on_mouse_enter(gui_mouse_event&, std::intptr_t key) { of(key)->set_state(state_hover); }

void gui_custom_press_handler::on_mouse_leave(gui_mouse_event&, std::intptr_t key) { of(key)->set_state(state_normal); }

void gui_custom_paint_push(gui_paint_event& event, gui_widget* front, std::int32_t state, const std::string& text) {
  gui_theme_painter painter(event, front, gui_style::custom);
  const gui_skin skin = gui_application::instance()->get_theme().get_button_skin(front);
  const gui_rect face({0, 0}, painter.get_size());
  painter.draw_button(face, state);
  // Pressed, the label's rectangle moves 2 pixels right and down at the same
  // size, so a centred or wrapped label moves by exactly 2 pixels (shrunk by
  // 2 more as well, a centred one would move by 1 only).
  const std::int32_t inset = state == state_pressed ? 6 : 4;
  // The size is the same in both states: a face of 52 by 26 has a label of 44 by 18, which ends at
  // 48 normally and at 50 while pressed, still inside the face.
  const gui_rect label(inset, inset, wrap_sub(face.width, 8), wrap_sub(face.height, 8));
  gui_color color = (front->get_style() & gui_style::foreground_set) ? front->get_foreground() : skin.foreground_color;
  // The colour chosen so far goes in as the fallback, so it stays when the property is not set.
  color = gui_style::get_color(front->get_properties(), "text-color", color);
  painter.draw_text(label, text, {color, color, false, 1}, gui_text_align::center_x | gui_text_align::center_y, true);
}

void gui_custom_paint_check(gui_paint_event& event, gui_widget* front, const gui_skin& skin, std::int32_t state,
                            bool checked, bool radio, const std::string& text) {
  gui_theme_painter painter(event, front, gui_style::custom);
  const gui_size size = painter.get_size();
  painter.fill_face({{0, 0}, size});
  // get_best_size builds the same metrics from the height of "M" in the front widget's font; both
  // must measure alike, or the label would not fit the size asked for.
  const gui_check_metrics metrics(skin, painter.measure_text("M", 0).get_height());
  const gui_rect box = metrics.box_in(size);
  if (radio) {
    painter.draw_radio(box, state, checked ? 1 : 0);
  } else {
    painter.draw_check(box, state, checked ? 1 : 0);
  }
  gui_color color = state == state_disabled
                        ? gui_color::from_system(static_cast<int>(platform::ui::SystemColor::GrayText))
                        : skin.foreground_color;
  if (front->get_style() & gui_style::foreground_set) color = front->get_foreground();
  painter.draw_text(metrics.label_in(size), text, {color, color, false, 1}, kLeftMiddle, true);
}

namespace {

// Enter or Space pressed shows the button pressed; released, hover, and the
// front widget's on_click (the canvas is no push button to the window
// procedure, so this is the only click a key makes).
class gui_custom_button_handler : public gui_custom_press_handler {
 public:
  void on_key_down(gui_key_event& event, std::intptr_t key) override {
    if (!of(key)->is_disabled() && is_press_key(event)) of(key)->set_state(state_pressed);
  }
  void on_key_up(gui_key_event& event, std::intptr_t key) override {
    if (of(key)->is_disabled() || !is_press_key(event)) return;
    // The state changes before the click is raised, so a listener already finds the button
    // released.
    of(key)->set_state(state_hover);
    gui_mouse_event click(of(key)->get_front(), {0, 0}, 1);
    gui_dispatch(click, &gui_event_handler::on_click);
  }
  void on_paint(gui_paint_event& event, std::intptr_t key) override {
    // The cast down is valid because this handler is only ever paired with a gui_custom_button, in
    // its create.
    static_cast<gui_custom_button*>(of(key))->paint(event);
  }

 private:
  static bool is_press_key(const gui_key_event& event) { return event.code == kEnter || event.code == kSpace; }
};

// Every click and every double click flips the check.
class gui_custom_checkbox_handler : public gui_custom_press_handler {
 public:
  void on_click(gui_mouse_event&, std::intptr_t key) override {
    if (!of(key)->is_disabled()) box(key)->toggle();
  }
  void on_double_click(gui_mouse_event&, std::intptr_t key) override { box(key)->toggle(); }
  void on_paint(gui_paint_event& event, std::intptr_t key) override { box(key)->paint(event); }

 private:
  // Valid only for a gui_custom_checkbox, so another kind of check button needs a handler of its
  // own.
  static gui_custom_checkbox* box(std::intptr_t key) { return static_cast<gui_custom_checkbox*>(of(key)); }
};

// The handlers have no fields of their own and find the widget through the key, so one object of
// each kind is enough.
gui_custom_button_handler gButtonHandler;
gui_custom_checkbox_handler gCheckboxHandler;

}  // namespace

platform::ui::WindowHandle gui_custom_button::create(gui_widget* owner, const std::string& text) {
  return make(owner, text, &gCustomButtonForwarder, &gButtonHandler);
}

void gui_custom_button::set_text(const std::string& text) {
  mText = text;
  refresh();
}

// The painted label lies 4 pixels inside the face on each side, which takes 8 of the 12; the other
// 4 are spare room.
gui_size gui_custom_button::get_best_size() const { return measure_label() + gui_size(12, 12); }

platform::ui::WindowHandle gui_custom_check_button::make_unchecked(gui_widget* front, const std::string& text,
                                                                   gui_event_forwarder* forwarder,
                                                                   gui_event_handler* own) {
  // Cleared before the canvas exists, so the first paint already shows the box unchecked.
  mChecked = false;
  return make(front, text, forwarder, own);
}

void gui_custom_check_button::set_text(const std::string& text) {
  mText = text;
  refresh();
}

void gui_custom_check_button::set_checked(bool checked) {
  mChecked = checked;
  refresh();
}

// The check is flipped before on_toggle is raised, so a listener that asks is_checked gets the new
// value.
void gui_custom_check_button::toggle() {
  mChecked = !mChecked;
  refresh();
  gui_event toggled(mFront);
  gui_dispatch(toggled, &gui_event_handler::on_toggle);
}

gui_size gui_custom_checkbox::get_best_size() const {
  // The same skin lookup as in paint, so the measured box is the painted one.
  const gui_skin skin = gui_application::instance()->get_theme().get_check_skin(nullptr);
  const std::int32_t m = gui_application::instance()->measure_text(mFront->get_font(), "M", 0).get_height();
  return gui_check_metrics(skin, m).best_size(measure_label());
}

void gui_custom_checkbox::paint(gui_paint_event& event) {
  const gui_skin skin = gui_application::instance()->get_theme().get_check_skin(nullptr);
  gui_custom_paint_check(event, mFront, skin, mState, mChecked, false, mText);
}

// The object has no front widget or canvas until its create is called, and measuring the label
// needs the front widget.
std::unique_ptr<gui_button_impl> gui_make_button_custom() { return std::make_unique<gui_custom_button>(); }
platform::ui::WindowHandle gui_custom_checkbox::create(gui_widget* owner, const std::string& text) {
  return make_unchecked(owner, text, &gCustomButtonForwarder, &gCheckboxHandler);
}

std::unique_ptr<gui_check_impl> gui_make_checkbox_custom() { return std::make_unique<gui_custom_checkbox>(); }
