#pragma once
// GUI.Picture: a control showing one image resource on a toolkit static
// image (always the native one). The image is held weakly, as the project
// owns it; the picture shows it once it has loaded with a GUI format: a
// raster at its own pixel size, an SVG document rasterised at the control's
// size in device pixels, again after every resize (each size is derived
// once by the image format and found again). Its own "Font" and
// "TextColor" store into the control's members and nothing more.
#include <memory>

#include "plugins/gui/control/Control.h"
#include "plugins/gui/control/UncopiedPointer.h"

class gui_image;
class gui_staticimage;

namespace GUI {

// The one listener every picture adds to its widget after the control's,
// with the picture's weak self pointer as key: a resize shows a vector
// image again at the new size. A raster would show unchanged, and an image
// that could not be shown is not asked for (nor its failure logged) again.
class PictureListener : public gui_event_handler {
 public:
  void on_resize(gui_size_event& event, std::intptr_t key) override;
};
extern PictureListener gPictureListener;

// clang-format off
#define GUI_PICTURE_MEMBERS(X, C)                                        \
  X(C, FIELD, Image, TAV::WeakPtr<Root::Image>, , resource, accessors)   \
  X(C, BIND, Font, TAV::Field<&Picture::m_Font>)                         \
  X(C, BIND, TextColor, TAV::Field<&Picture::m_TextColor>)               \
  GUI_CONTROL_CLASS_ROWS(X, C, Picture)
// clang-format on

class Picture : public TAV::ApiObject<Picture, Control> {
 public:
  TAV_DECLARE_MEMBERS(GUI_PICTURE_MEMBERS)
  TAV_OBJECT_SCHEME(Picture, Control, GUI_PICTURE_MEMBERS)
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }

  // Always System: the widget is the native static image whatever the theme.
  // The widget may outlive the picture (it is deleted on the next tick): it
  // lets go of the raster before the raster goes.
  ~Picture() override;

  Enum_ControlTheme Get_ConcreteTheme() const override { return Enum_ControlTheme::E_System; }
  // The static image without an image, the control's set-up, the resize
  // listener, then the image shown (now, or when it has loaded).
  void Func_Create() override;

  // Reads empty once the image has gone.
  const TAV::WeakPtr<Root::Image>& Get_Image() const { return m_Image; }
  // Keeps a weak reference, clears a live widget's image at once and shows
  // the new one when its GUI format is ready: at once for a loaded image,
  // in the frame in which loading ends for a loading one, never for an
  // image without formats or one that finished without a GUI format.
  void Set_Image(const TAV::WeakPtr<Root::Image>& image);

 private:
  gui_staticimage* StaticImage() const;
  // Hands the widget the raster to show (none clears it).
  void ShowRaster(std::shared_ptr<gui_image> raster);
  // The show action: the image's GUI format, at identity parameters for a
  // raster or scaled to the device size for a document, to the widget.
  void Show();

  // The raster the widget shows, kept alive while it does (the widget does
  // not own it). A copy of the picture starts without one: it has no widget.
  Uncopied<std::shared_ptr<gui_image>> mShown;
  // Whether the image shown is a vector image, which a resize shows again.
  Uncopied<bool> mVector;

  friend class PictureListener;
};

}  // namespace GUI
