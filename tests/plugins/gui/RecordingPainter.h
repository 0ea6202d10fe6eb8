#pragma once
// A render painter that records what it is asked to draw, one line per
// operation in pixels, for tests of the render context and of what scripts
// draw through it.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "plugins/gui/render/RenderPainter.h"
#include "toolkit/Image.h"

namespace tavtest {
// Named: the unity build batches test files whose file-scope helpers share
// these names.
namespace painter_record {

inline std::string Hex(const gui_color& color) {
  char text[16];
  std::snprintf(text, sizeof text, "%02x%02x%02x%02x", color.red, color.green, color.blue, color.alpha);
  return text;
}
inline std::string Text(gui_point p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
inline std::string Text(const gui_rect& r) {
  return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) + "," +
         std::to_string(r.height);
}
inline std::string Text(const gui_draw_style& style) {
  std::string text = " pen " + Hex(style.line);
  if (style.filled) text += " brush " + Hex(style.fill);
  return text;
}

// One line per painter operation, in pixels.
class RecordingPainter : public GUI::RenderPainter {
 public:
  void FillClient(gui_color color) override { calls.push_back("fill " + Hex(color)); }
  void DrawPoint(gui_point point, const gui_draw_style& style) override {
    calls.push_back("point " + Text(point) + Text(style));
  }
  void DrawLine(gui_point from, gui_point to, const gui_draw_style& style) override {
    calls.push_back("line " + Text(from) + " " + Text(to) + Text(style));
  }
  void DrawPolygon(const std::vector<gui_point>& points, const gui_draw_style& style) override {
    std::string text = "polygon";
    for (const gui_point& p : points) text += " " + Text(p);
    calls.push_back(text + Text(style));
  }
  void DrawRectangle(const gui_rect& rect, const gui_draw_style& style) override {
    calls.push_back("rect " + Text(rect) + Text(style));
  }
  void DrawEllipseIn(const gui_rect& rect, const gui_draw_style& style) override {
    calls.push_back("ellipse " + Text(rect) + Text(style));
  }
  void DrawText(const gui_rect& rect, const std::string& text, const gui_draw_style& style) override {
    calls.push_back("text " + Text(rect) + " '" + text + "'" + Text(style));
  }
  gui_size MeasureText(const std::string& text, std::int32_t width) override {
    calls.push_back("measure '" + text + "' " + std::to_string(width));
    return measured;
  }
  void UseFont(gui_font* font) override {
    calls.push_back("font");
    fonts.push_back(font);
  }
  void Blit(const gui_rect& dest, const gui_rect& source) override {
    calls.push_back("blit " + Text(dest) + " <- " + Text(source));
  }
  // The destination, the source and the image's size; the image's first
  // pixel as blue, green, red, alpha (format 4) is kept beside.
  void DrawImage(const gui_rect& dest, const gui_rect& source, gui_image& image) override {
    calls.push_back("image " + Text(dest) + " <- " + Text(source) + " of " + std::to_string(image.get_size().x) +
                    "x" + std::to_string(image.get_size().y));
    images.push_back(&image);
    image.convert(4);
    const std::uint8_t* p = image.get_data();
    firstPixels.push_back(p ? gui_color(p[2], p[1], p[0], p[3]) : gui_color());
  }

  std::vector<std::string> calls;
  std::vector<gui_image*> images;
  std::vector<gui_color> firstPixels;
  std::vector<gui_font*> fonts;
  gui_size measured{30, 12};
};

}  // namespace painter_record
}  // namespace tavtest
