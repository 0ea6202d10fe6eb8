// The custom-drawn frame.
#include "toolkit/custom/Frame.h"

#include "platform/ui/SystemValues.h"
#include "toolkit/ThemePainter.h"
#include "toolkit/custom/EventForwarder.h"

namespace {

using gui_detail::wrap_add;
using gui_detail::wrap_sub;
using SystemColor = platform::ui::SystemColor;

gui_event_forwarder gCustomFrameForwarder;

// Turns a platform colour index into a toolkit colour that stands for that system colour.
gui_color system(SystemColor which) { return gui_color::from_system(static_cast<int>(which)); }

gui_custom_paint_listener<gui_custom_frame> gCustomFrameHandler;

}  // namespace

// The forwarder carries the front frame, as on every other custom-drawn
// widget, so the frame's listeners hear its canvas's input.
platform::ui::WindowHandle gui_custom_frame::create(gui_widget* owner, const std::string& caption) {
  // The front widget, state and caption are stored before the canvas is made, so a paint that
  // reaches this object through the handler finds them set.
  mFront = owner;
  mState = state_normal;
  mCaption = caption;
  return mCanvas.make(owner, &gCustomFrameForwarder, &gCustomFrameHandler, this);
}

void gui_custom_frame::get_insets(std::int32_t& side, std::int32_t& top) const {
  // The caption height is 0 until the first paint has measured it, so a container that asks
  // earlier gets 5 here.
  side = wrap_add(mCaptionHeight, 5);
  top = 5;
}

void gui_custom_frame::paint(gui_paint_event& event) {
  gui_theme_painter painter(event, mFront, gui_style::custom);
  const gui_size size = painter.get_size();
  const std::int32_t w = size.get_width(), h = size.get_height();
  const gui_color face = system(SystemColor::ButtonFace);
  const gui_color light = system(SystemColor::ButtonHighlight);
  const gui_color shadow = system(SystemColor::ButtonShadow);
  const gui_color text = system(mState == state_disabled ? SystemColor::GrayText : SystemColor::ButtonText);
  painter.fill_face({{0, 0}, size});
  const gui_size caption = painter.measure_text(mCaption, 0);
  // Kept in a member because get_insets and get_natural_size report it between paints; a changed
  // caption or font therefore reaches them through the next paint.
  mCaptionHeight = caption.get_height();
  const std::int32_t half = mCaptionHeight / 2;
  // The box's top edge runs through the middle of the caption. With w 200, h 100 and a caption 16
  // high, half is 8 and the box is {5, 8, 190, 87}, which ends at 195 and 95, 5 short of the right
  // and bottom edges.
  painter.draw_rectangle({5, half, wrap_sub(w, 10), wrap_sub(wrap_sub(h, 5), half)}, {shadow, face, true, 1});
  // The highlight lines lie beside the shadow outline, one unit inside it at the top and left and
  // along its far edge at the right and bottom, which gives the etched look. They must follow the
  // rectangle, whose fill would cover them.
  const gui_draw_style etch{light, light, false, 1};
  painter.draw_line({6, half + 1}, {w - 4, half + 1}, etch);
  painter.draw_line({6, half + 1}, {6, h - 4}, etch);
  painter.draw_line({w - 5, half}, {w - 5, h - 5}, etch);
  painter.draw_line({5, h - 5}, {w - 5, h - 5}, etch);
  const gui_rect place(25, 0, caption.get_width(), mCaptionHeight);
  // Blanks the stretch of the top edge behind the caption with the face colour, so the line does
  // not run through the text; it has to come after the lines and before the text.
  painter.draw_rectangle(place, {face, face, true, 1});
  painter.draw_text(place, mCaption, {text, text, false, 1}, gui_text_align::simple, false);
  // The first child goes inside the box; it is redrawn on every paint,
  // moved or not.
  const auto& children = static_cast<gui_container*>(mFront)->get_children();
  if (children.empty() || !children.front()) return;
  gui_widget* child = children.front();
  const gui_size outer = mFront->get_client_size();
  // Leaves 10 at the left, right and bottom. For a client area of 200 by 100 and a caption 16 high
  // the child sits at (10, 21) with size 180 by 69, so it ends at 190 and 90.
  const gui_point position(10, wrap_add(mCaptionHeight, 5));
  const gui_size wanted(wrap_sub(outer.get_width(), 20), wrap_sub(wrap_sub(outer.get_height(), mCaptionHeight), 15));
  // A child already in place is not moved or sized again, so an ordinary repaint causes no new
  // layout of it.
  if (child->get_position() != position || child->get_client_size() != wanted) {
    child->set_position(position);
    child->apply_size(wanted, true);
  }
  child->refresh(0, nullptr);
}

std::unique_ptr<gui_frame_impl> gui_make_frame_custom() { return std::make_unique<gui_custom_frame>(); }
