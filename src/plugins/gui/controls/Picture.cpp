/*
 * Shows an image resource in a static image widget. Setting the image stores the reference, blanks
 * the widget and waits for the GUI format; the raster is then made and handed over. A vector image
 * is rasterised at the control's size, so a resize runs the same path again.
 */
#include "plugins/gui/controls/Picture.h"

#include "base/SerialMembers.h"
#include "model/ArrayAccessors.h"
#include "plugins/gui/image/RFImage.h"
#include "plugins/root/resource/ResolveResource.h"
#include "plugins/root/resource/WaitForFormat.h"
#include "toolkit/Image.h"
#include "toolkit/StaticImage.h"

namespace GUI {

PictureListener gPictureListener;

TAV_DEFINE_OBJECT_SCHEME(Picture, Control, GUI_PICTURE_MEMBERS)

void PictureListener::on_resize(gui_size_event&, std::intptr_t key) {
  TAV::StrongPtr<Control> control = Control::FromListenerKey(key);
  auto* picture = dynamic_cast<Picture*>(control.Ptr());
  if (picture && picture->mVector) picture->Set_Image(picture->Get_Image());
}

Picture::~Picture() {
  // The widget holds a bare pointer into mShown, which is destroyed before the base class's
  // m_Widget.
  if (gui_staticimage* widget = StaticImage()) widget->set_image(nullptr);
}

void Picture::Func_Create() {
  m_Widget.reset(new gui_staticimage(0, 0));
  Control::Func_Create();
  m_Widget->add_listener(&gPictureListener, ListenerKey(), false, true);
  // An image stored before the widget existed gets shown now.
  Set_Image(m_Image);
}

void Picture::Set_Image(const TAV::WeakPtr<Root::Image>& image) {
  m_Image = image;
  if (StaticImage()) ShowRaster(nullptr);
  // Held weakly, since the picture may be gone when loading ends.
  const TAV::WeakPtr<Picture> self = GetThis();
  TAV::WaitForResourceFormat<RFImage>("code/api/gui/gui/picture/property_image", 15, m_Image, [self] {
    if (TAV::StrongPtr<Picture> picture = self.lock()) picture->Show();
  });
}

gui_staticimage* Picture::StaticImage() const { return dynamic_cast<gui_staticimage*>(m_Widget.get()); }

// Shares ownership of the raster, so it outlives the temporary image Show made it from.
void Picture::ShowRaster(std::shared_ptr<gui_image> raster) {
  gui_staticimage* widget = StaticImage();
  if (!widget) return;
  // The new raster goes in before the old one may go.
  widget->set_image(raster && raster->get_data() ? raster.get() : nullptr);
  mShown = std::move(raster);
}

void Picture::Show() {
  if (!StaticImage()) return;
  TAV::StrongPtr<Root::Image> image = m_Image.lock();
  TAV::ResolveResource(image);
  TAV::StrongPtr<RFImage> format = RFImage::Of(image);
  mVector = format && format->GetDocument();
  if (!format) {
    ShowRaster(nullptr);
    return;
  }
  Root::ImageParameters parameters;
  if (mVector) {
    const Root::Vector2 own = image->Get_Size();
    // A side of 0 (a script may set one) would make the scale unbounded:
    // there is nothing to show at any size.
    if (!(own.m_X > 0.f) || !(own.m_Y > 0.f)) {
      ShowRaster(nullptr);
      return;
    }
    const Root::Vector2 device = Get_Size().Get_ScaleDpi();
    // Each axis scales on its own: a 100x50 image in a 200x200 control gets (2, 4), filling it
    // without keeping proportions.
    parameters.m_Scale = Root::Vector2(device.m_X / own.m_X, device.m_Y / own.m_Y);
  }
  TAV::StrongPtr<Root::Image> shown = format->Func_ManipulateImage(parameters);
  TAV::StrongPtr<RFImage> shownFormat = RFImage::Of(shown);
  ShowRaster(shownFormat ? shownFormat->m_Image : nullptr);
}

}  // namespace GUI
