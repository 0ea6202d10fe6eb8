// The custom-drawn static image.
#include "toolkit/custom/StaticImage.h"

#include "toolkit/Image.h"
#include "toolkit/Painter.h"
#include "toolkit/custom/EventForwarder.h"

namespace {

gui_event_forwarder gCustomStaticImageForwarder;

gui_custom_paint_listener<gui_custom_staticimage> gCustomStaticImageHandler;

}  // namespace

platform::ui::WindowHandle gui_custom_staticimage::create(gui_widget* owner, std::int32_t) {
  mFront = owner;
  const platform::ui::WindowHandle window = mCanvas.make(owner, &gCustomStaticImageForwarder, &gCustomStaticImageHandler, this);
  set_image(nullptr);
  return window;
}

void gui_custom_staticimage::clear_image() {
  mImage = nullptr;
  mCanvas.refresh();
}

void gui_custom_staticimage::set_image(gui_image* image) {
  mImage = image;
  mCanvas.refresh();
}

gui_size gui_custom_staticimage::get_best_size() const { return mImage ? mImage->get_size() : gui_size(0, 0); }

// No scaling and no centring. The canvas's buffer keeps what was drawn
// before, so it is cleared first (to the front widget's background, black
// as a new buffer is unless one was set): a cleared or smaller image leaves
// nothing of the previous one.
void gui_custom_staticimage::paint(gui_paint_event& event) {
  gui_painter painter(event);
  painter.clear(mFront->get_background());
  if (mImage) painter.draw_image({0, 0}, *mImage);
}

std::unique_ptr<gui_staticimage_impl> gui_make_staticimage_custom() {
  return std::make_unique<gui_custom_staticimage>();
}
