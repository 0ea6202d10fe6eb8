#pragma once
// A canvas with a font selected, the text black on a transparent background,
// and what the text tests measure on it.
#include <string>

#include "Canvas.h"
#include "platform/gdi/Text.h"

namespace tavtest::gdi_test {

// A canvas with a font selected, the text black on a transparent background.
struct TextCanvas : Canvas {
  gdi::ObjectHandle font;
  gdi::ObjectHandle before;
  TextCanvas(int width, int height, const gdi::FontDescription& description) : Canvas(width, height) {
    font = gdi::CreateFont(description);
    EXPECT_NE(font, gdi::kNoObject);
    before = gdi::SelectObject(context, font);
    gdi::SetTextColor(context, kBlack);
    gdi::SetBackgroundMode(context, gdi::BackgroundMode::Transparent);
  }
  ~TextCanvas() {
    gdi::SelectObject(context, before);
    gdi::DeleteObject(font);
  }
  int Width(const std::string& text) {
    ui::Size size;
    gdi::GetTextExtentExPoint(context, text, 0, nullptr, nullptr, &size);
    return size.width;
  }
  // The rectangle the text takes from (0, 0) within the width.
  gdi::Rect Calculate(const std::string& text, int width, std::uint32_t format) {
    gdi::Rect rect{0, 0, width, 0};
    gdi::DrawText(context, text, &rect, format | gdi::TextFormat::CalculateRect);
    return rect;
  }
  // The line as DrawText lays it out.
  gdi::LineLayout Line(const std::string& text, std::uint32_t format = 0) {
    gdi::LineLayout line;
    EXPECT_TRUE(gdi::LayOutLine(context, text, format, &line));
    return line;
  }
  // Draws the text from (0, 0) in the whole canvas.
  void Draw(const std::string& text, std::uint32_t format = 0) {
    gdi::Rect rect{0, 0, Pixels().width, Pixels().height};
    gdi::DrawText(context, text, &rect, format);
  }
  // The smallest box holding every pixel that is not white.
  gdi::Rect Inked() const {
    gdi::Rect box;
    for (const auto& [x, y] : Changed()) box = box.Union({x, y, x + 1, y + 1});
    return box;
  }
};

}  // namespace tavtest::gdi_test
