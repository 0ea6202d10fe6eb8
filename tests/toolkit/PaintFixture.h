#pragma once
// Painting through a widget's paint event whose context is a memory context
// with a bitmap of its own (a canvas), read back pixel by pixel.
#include <memory>

#include "ToolkitFixture.h"
#include "platform/gdi/Gdi.h"
#include "toolkit/Font.h"

namespace tavtest {

// A memory context drawing into a white bitmap of the size.
class PaintCanvas {
 public:
  PaintCanvas(int width, int height);
  ~PaintCanvas();
  PaintCanvas(const PaintCanvas&) = delete;
  PaintCanvas& operator=(const PaintCanvas&) = delete;

  platform::gdi::DeviceContext* dc() const { return mDc; }
  platform::ui::Surface Pixels() const;

 private:
  platform::gdi::DeviceContext* mDc = nullptr;
  platform::gdi::ObjectHandle mBitmap{};
};

class PaintFixture : public ToolkitFixture {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A paint event of the widget over the canvas's context.
  std::unique_ptr<gui_paint_event> EventOn(const PaintCanvas& canvas);

  std::unique_ptr<TestWidget> widget;
  // DejaVu Sans at 12 pixels, the widget's font.
  std::unique_ptr<gui_font> font;
};

}  // namespace tavtest
