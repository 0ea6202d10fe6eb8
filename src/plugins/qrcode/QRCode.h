#pragma once
// The QRCode plug-in: QR code images of texts (qrcodegen's encoder) and the
// QR code box, a control that shows the code of its text through a picture
// of its own.
#include <cstdint>

#include "base/Pointers.h"
#include "base/Strings.h"
#include "model/image/Image.h"
#include "plugins/gui/control/Control.h"
#include "plugins/gui/controls/Picture.h"

namespace QRCode {

// A width × height image of the text's code, black on white, with a light
// margin of one module: the symbol plus its margin stretched over the
// image, module (x · t / width − 1, y · t / height − 1) at pixel (x, y). A
// text holding a zero byte is encoded as one byte segment of all its bytes.
// The image is "GUI.CreateImage"'s; a size it refuses gives its empty
// image. A text beyond the encoder's capacity throws
// qrcodegen::data_too_long.
TAV::StrongPtr<Root::Image> Func_GenerateQRCode(const String& data, int32_t width, int32_t height);

class QRCodeBox;
// The control rows every control class binds name the control's own entry.
using GUI::Control;

// Data: the text the box shows; stored before the control's part and read
// through Set_Data only when it differs. Picture and Image: the inner
// picture that owns the widget on screen and the code's image, neither
// stored, compared by object. Font and the colours: the control's members,
// read and written without the widget; they never change the image.
// clang-format off
#define QRCODE_BOX_MEMBERS(X, C)                                                   \
  X(C, FIELD, Data, String, , via, none)                                           \
  X(C, FIELD, Picture, TAV::StrongPtr<GUI::Picture>, , state, field)               \
  X(C, FIELD, Image, TAV::StrongPtr<Root::Image>, , state, field)                  \
  X(C, BIND, Font, TAV::Field<&QRCodeBox::m_Font>)                                 \
  X(C, BIND, BackgroundColor, TAV::Field<&QRCodeBox::m_BackgroundColor>)           \
  X(C, BIND, TextColor, TAV::Field<&QRCodeBox::m_TextColor>)                       \
  GUI_CONTROL_CLASS_ROWS(X, C, QRCodeBox)
// clang-format on

class QRCodeBox : public TAV::ApiObject<QRCodeBox, GUI::Control> {
 public:
  TAV_DECLARE_MEMBERS(QRCODE_BOX_MEMBERS)
  TAV_OBJECT_SCHEME(QRCodeBox, GUI::Control, QRCODE_BOX_MEMBERS)
  // Only from another box: an empty pointer or another class changes
  // nothing. No image is made.
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }
  // The widget is the picture's: the box lets go of it without taking it
  // down.
  ~QRCodeBox() override;

  const String& Get_Data() const { return m_Data; }
  // A new text, or no image yet: the image made anew at the control's
  // stored size (none for an empty text). The picture is given the image in
  // every case. A text beyond the encoder's capacity throws
  // qrcodegen::data_too_long, with Data already the new text and no image
  // (the script's setter, which turns it into a Lua error).
  void EncodeData(const String& text);
  // EncodeData for the box's own paths (reading its stored form, Create,
  // native callers): a refused text is logged at Error and leaves no image.
  void Set_Data(const String& text);

  // A new picture in the box's place (its control part the box's) makes the
  // widget, which the box shares; the image is made again when its size is
  // not the control's stored size.
  void Func_Create() override;
  // Leaves the parent, takes the picture's widget down and drops the
  // picture; the text and the image stay.
  void Func_Destroy() override;

 protected:
  // Inside a parent's tear-down: the picture's widget goes with the picture.
  void BeforeTearDown() override;

 private:
  // The box lets go of the shared widget; the picture takes it down and is
  // dropped.
  void ReleasePicture();
};

}  // namespace QRCode
