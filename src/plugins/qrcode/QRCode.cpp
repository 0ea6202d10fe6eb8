#include "plugins/qrcode/QRCode.h"

#include <qrcodegen.hpp>

#include <vector>

#include "base/Log.h"
#include "base/SerialMembers.h"
#include "model/ArrayAccessors.h"
#include "plugins/gui/image/CreateImage.h"
#include "plugins/gui/image/RFImage.h"

namespace QRCode {

namespace {

// The encoder's settings: level Low raised where the version still holds
// the data, versions 1 to 40, the mask the encoder picks. A text holding a
// zero byte goes whole as one byte segment, where the text encoder would
// stop at the zero.
qrcodegen::QrCode EncodeQRText(const String& data) {
  if (data.find('\0') == String::npos) return qrcodegen::QrCode::encodeText(data.c_str(), qrcodegen::QrCode::Ecc::LOW);
  return qrcodegen::QrCode::encodeBinary(std::vector<std::uint8_t>(data.begin(), data.end()),
                                         qrcodegen::QrCode::Ecc::LOW);
}

int32_t Truncated(float value) { return static_cast<int32_t>(value); }

// Whether a stored size converts to whole pixels (the image factory then
// judges it): a size no int holds (not a number, beyond 2^31 either way)
// does not, and converting it would be undefined.
bool HoldsPixels(const Root::Vector2& size) {
  const auto holds = [](float value) { return value > -2147483648.f && value < 2147483648.f; };
  return holds(size.m_X) && holds(size.m_Y);
}

bool HasSize(const Root::Image& image, const Root::Vector2& size) {
  return HoldsPixels(size) && Truncated(image.Get_Size().m_X) == Truncated(size.m_X) &&
         Truncated(image.Get_Size().m_Y) == Truncated(size.m_Y);
}

}  // namespace

TAV::StrongPtr<Root::Image> Func_GenerateQRCode(const String& data, int32_t width, int32_t height) {
  const qrcodegen::QrCode code = EncodeQRText(data);
  TAV::StrongPtr<Root::Image> image = GUI::Func_CreateImage(width, height, Root::Color(), false);
  const TAV::StrongPtr<GUI::RFImage> format = GUI::RFImage::Of(image);
  // Only within the image received: a size the factory refused gives an
  // empty image, already reported.
  if (!image || !format || !format->GetImage() || width <= 0 || height <= 0 ||
      Truncated(image->Get_Size().m_X) != width || Truncated(image->Get_Size().m_Y) != height)
    return image;
  const int32_t modules = code.getSize();
  const int32_t total = modules + 2;
  const Root::Color dark(0, 0, 0, 255);
  const Root::Color light(255, 255, 255, 255);
  for (int32_t x = 0; x < width; ++x) {
    const int32_t mx = static_cast<int32_t>(static_cast<int64_t>(x) * total / width) - 1;
    for (int32_t y = 0; y < height; ++y) {
      const int32_t my = static_cast<int32_t>(static_cast<int64_t>(y) * total / height) - 1;
      const bool on = mx >= 0 && mx < modules && my >= 0 && my < modules && code.getModule(mx, my);
      format->Func_SetPixel(x, y, on ? dark : light);
    }
  }
  return image;
}

TAV_DEFINE_MEMBERS(QRCodeBox, QRCODE_BOX_MEMBERS)
TAV_DEFINE_OBJECT_SCHEME(QRCodeBox, GUI::Control, QRCODE_BOX_MEMBERS)

QRCodeBox::~QRCodeBox() { m_Widget.release(); }

void QRCodeBox::EncodeData(const String& text) {
  if (text != m_Data || !m_Image) {
    m_Data = text;
    m_Image = {};
    if (!m_Data.empty() && HoldsPixels(m_Size)) {
      m_Image = Func_GenerateQRCode(m_Data, Truncated(m_Size.m_X), Truncated(m_Size.m_Y));
    } else if (!m_Data.empty()) {
      // A stored size no image can have: the text is still encoded (a text
      // beyond capacity throws whatever the size), the size refused as the
      // image factory refuses it.
      EncodeQRText(m_Data);
      GUI::CheckRasterSize(m_Size.m_X, m_Size.m_Y, 3);
    }
  }
  if (m_Picture) m_Picture->Set_Image(m_Image);
}

void QRCodeBox::Set_Data(const String& text) {
  try {
    EncodeData(text);
  } catch (const qrcodegen::data_too_long& refused) {
    TAV::Log(0, TAV::Level::Error, refused.what());
    if (m_Picture) m_Picture->Set_Image(m_Image);
  }
}

void QRCodeBox::Func_Create() {
  m_Picture = GUI::Picture::Func__New();
  static_cast<GUI::Control&>(*m_Picture) = static_cast<const GUI::Control&>(*this);
  m_Picture->Func_Create();
  m_Widget.reset(m_Picture->GetWidget());
  // A box read from its stored form made its image before its size was
  // read: the image follows the stored size.
  if (m_Image && !HasSize(*m_Image, m_Size)) m_Image = {};
  Set_Data(m_Data);
}

void QRCodeBox::Func_Destroy() {
  if (TAV::StrongPtr<GUI::Control> parent = LiveParent())
    if (TAV::StrongPtr<GUI::Control> self = GetThis()) parent->Func__Remove_Children(self);
  ReleasePicture();
}

void QRCodeBox::BeforeTearDown() { ReleasePicture(); }

void QRCodeBox::ReleasePicture() {
  m_Widget.release();
  if (TAV::StrongPtr<GUI::Picture> picture = std::move(m_Picture)) picture->Func_Destroy();
}

}  // namespace QRCode
