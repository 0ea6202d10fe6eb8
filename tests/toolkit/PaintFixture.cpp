/*
 * Gives painting tests a white bitmap behind a memory context, and a widget with its font whose
 * paint events are pointed at that context.
 */
#include "PaintFixture.h"

namespace tavtest {

namespace gdi = platform::gdi;
namespace ui = platform::ui;

PaintCanvas::PaintCanvas(int width, int height) {
  gdi::DeviceContext* screen = gdi::GetDC(ui::kNoWindow);
  mDc = gdi::CreateCompatibleDC(screen);
  gdi::ReleaseDC(ui::kNoWindow, screen);
  mBitmap = gdi::CreateCompatibleBitmap(mDc, width, height);
  gdi::SelectObject(mDc, mBitmap);
  const gdi::ObjectHandle white = gdi::CreateSolidBrush(0xFFFFFF);
  gdi::FillRect(mDc, {0, 0, width, height}, white);
  gdi::DeleteObject(white);
}

PaintCanvas::~PaintCanvas() {
  // The context goes first: a bitmap cannot be deleted while a context still has it selected.
  gdi::DeleteDC(mDc);
  gdi::DeleteObject(mBitmap);
}

ui::Surface PaintCanvas::Pixels() const { return *gdi::GetBitmapSurface(mBitmap); }

void PaintFixture::SetUp() {
  ToolkitFixture::SetUp();
  widget = std::make_unique<TestWidget>();
  font = std::make_unique<gui_font>("DejaVu Sans", 12, 0);
  widget->set_font(font.get());
}

void PaintFixture::TearDown() {
  // The widget was handed a plain pointer to the font, so it goes before the font.
  widget.reset();
  font.reset();
  ToolkitFixture::TearDown();
}

std::unique_ptr<gui_paint_event> PaintFixture::EventOn(const PaintCanvas& canvas) {
  auto event = std::make_unique<gui_paint_event>(widget.get(), gui_rect());
  event->set_dc(canvas.dc());
  return event;
}

}  // namespace tavtest
