/*
 * Shows an image's bitmap in a static control and redraws the widget whenever it is resized,
 * through one listener shared by the process. set_image swaps the bitmap in the control and
 * remembers it, so that the next swap can tell it from a bitmap the control made itself.
 */
#include "platform/ui/controls/Controls.h"
#include "toolkit/Image.h"
#include "toolkit/StaticImage.h"
#include "toolkit/native/Control.h"

namespace ui = platform::ui;
namespace gdi = platform::gdi;

namespace {

// One for the process: a resized picture is redrawn at its new size.
class gui_staticimage_resizer : public gui_event_handler {
 public:
  void on_resize(gui_size_event& event, std::intptr_t) override {
    static_cast<gui_widget*>(event.sender)->refresh(0, nullptr);
  }
};

gui_staticimage_resizer gResizer;

}  // namespace

ui::WindowHandle gui_staticimage_native::create(gui_widget* owner, std::int32_t) {
  mOwner = owner;
  mHandle = gui_create_control(owner, ui::kStaticClass, ui::StaticStyle::Bitmap | ui::StaticStyle::RealSizeControl);
  mLastBitmap = gdi::kNoObject;
  owner->gui_object::add_listener(&gResizer, 0, false, true);
  return mHandle;
}

void gui_staticimage_native::set_image(gui_image* image) {
  mImage = image;
  const gdi::ObjectHandle bitmap = image ? image->get_bitmap() : gdi::kNoObject;
  const gdi::ObjectHandle previous = ui::SetStaticImage(mHandle, bitmap);
  // A static control may hand back a copy it made instead of the bitmap it was given. Such a copy
  // differs from mLastBitmap and is deleted here; the bitmap set last came from a gui_image and is
  // left alone.
  if (previous != gdi::kNoObject && previous != mLastBitmap) gdi::DeleteObject(previous);
  mLastBitmap = bitmap;
}

void gui_staticimage_native::clear_image() {
  mImage = nullptr;
  ui::SetStaticImage(mHandle, gdi::kNoObject);
}
