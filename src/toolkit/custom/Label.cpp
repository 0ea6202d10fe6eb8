// The custom-drawn label.
#include "toolkit/custom/Label.h"

#include "platform/ui/SystemValues.h"
#include "toolkit/Application.h"
#include "toolkit/ThemePainter.h"
#include "toolkit/custom/EventForwarder.h"

namespace {

gui_event_forwarder gCustomLabelForwarder;

gui_custom_paint_listener<gui_custom_label> gCustomLabelHandler;

}  // namespace

platform::ui::WindowHandle gui_custom_label::create(gui_widget* owner, const std::string& text) {
  // The front widget, state and text are set before the canvas exists, as painting reads all
  // three. get_best_size also goes through mFront, so create has to run before it.
  mFront = owner;
  mState = state_normal;
  mText = text;
  return mCanvas.make(owner, &gCustomLabelForwarder, &gCustomLabelHandler, this);
}

void gui_custom_label::set_text(const std::string& text) {
  mText = text;
  // The new text shows at the next paint of the canvas; the label's size is not recomputed here.
  mCanvas.refresh();
}

gui_size gui_custom_label::get_best_size() const {
  return gui_application::instance()->measure_text(mFront->get_font(), mText, 0);
}

// The theme's label skin, asked without naming the widget.
void gui_custom_label::paint(gui_paint_event& event) {
  gui_theme_painter painter(event, mFront, gui_style::custom);
  const gui_skin skin = gui_application::instance()->get_theme().get_label_skin(nullptr);
  const gui_rect area({0, 0}, painter.get_size());
  painter.fill_face(area);
  gui_color color = mState == state_disabled
                        ? gui_color::from_system(static_cast<int>(platform::ui::SystemColor::GrayText))
                        : skin.foreground_color;
  // An explicitly set foreground is applied last and so wins over both the skin's colour and the
  // grey of the disabled state: a disabled label with its own foreground keeps that colour.
  if (mFront->get_style() & gui_style::foreground_set) color = mFront->get_foreground();
  painter.draw_text(area, mText, {color, color, false, 1}, gui_text_align::simple, true);
}

std::unique_ptr<gui_label_impl> gui_make_label_custom() { return std::make_unique<gui_custom_label>(); }
