// The static control: left-aligned word-wrapped text with mnemonics, a
// bitmap stretched to the control, or a plain host of child windows.
#include <utility>

#include "platform/gdi/Text.h"
#include "platform/ui/controls/ControlBase.h"
#include "platform/ui/controls/ControlProcedures.h"
#include "platform/ui/controls/Controls.h"

namespace platform::ui {

namespace controls {
namespace {

// Paints a static control as text or as a bitmap and keeps the bitmap handle a caller hands in.
// StaticProcedure runs the control's messages through the shared ControlProcedure with this state.
// Paint fills the background and then reads the window style at each paint to choose between
// bitmap and text. SetStaticImage swaps the handle and repaints.
struct StaticState : ControlState {
  static constexpr const char* kClass = kStaticClass;
  void Paint(WindowHandle window) override;

  gdi::ObjectHandle bitmap{};  // the caller's handle, not a copy
};

void StaticState::Paint(WindowHandle control) {
  ControlPaint paint(control);
  DeviceContext* dc = paint.Context();
  if (!dc) return;
  const Rect client = paint.Client();
  const gdi::ObjectHandle brush =
      AskControlColor(control, Message::ControlColorStatic, dc, SystemColor::WindowText, SystemColor::ButtonFace);
  FillWithBrushOr(dc, client, brush, SystemColor::ButtonFace);
  const std::uint32_t style = GetWindowStyle(control);
  if (style & StaticStyle::Bitmap) {
    const std::shared_ptr<const Surface> pixels = gdi::GetBitmapSurface(bitmap);
    if (!pixels) return;
    // With RealSizeControl a 16 x 16 bitmap in a 100 x 40 control fills 100 x 40; without it the
    // bitmap keeps 16 x 16.
    const Rect to = (style & StaticStyle::RealSizeControl) ? client : pixels->Bounds();
    DrawPixels(dc, to, *pixels, gdi::GetBitmapBitsPerPixel(bitmap) == 32);
    return;
  }
  DrawMnemonicLabel(dc, GetWindowText(control), client, gdi::TextFormat::WordBreak, !IsWindowEnabled(control));
}

}  // namespace

LResult StaticProcedure(WindowHandle window, Message message, WParam wParam, LParam lParam) {
  return ControlProcedure<StaticState>(window, message, wParam, lParam);
}

}  // namespace controls

gdi::ObjectHandle SetStaticImage(WindowHandle control, gdi::ObjectHandle bitmap) {
  controls::StaticState* state = controls::ControlOf<controls::StaticState>(control);
  if (!state) return {};
  // The replaced handle goes back to the caller, and neither handle is deleted here.
  const gdi::ObjectHandle previous = std::exchange(state->bitmap, bitmap);
  controls::Repaint(control);
  return previous;
}

}  // namespace platform::ui
