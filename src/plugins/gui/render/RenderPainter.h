#pragma once
// What a render context draws with while its owner paints: the operations of
// the toolkit painter that it uses, in pixels, each with the style record
// the context makes. An owner binds the painter of its paint cycle to its
// render context for exactly the duration of the Draw event it raises
// (DrawingScope); ToolkitPainter hands every operation to that painter.
#include <cstdint>
#include <string>
#include <vector>

#include "plugins/gui/control/UncopiedPointer.h"
#include "toolkit/Color.h"
#include "toolkit/Geometry.h"
#include "toolkit/Painter.h"

class gui_font;
class gui_image;

namespace GUI {

class RenderPainter {
 public:
  virtual ~RenderPainter() = default;

  // The owner widget's whole area in the colour.
  virtual void FillClient(gui_color color) = 0;
  virtual void DrawPoint(gui_point point, const gui_draw_style& style) = 0;
  // The end pixel is set too.
  virtual void DrawLine(gui_point from, gui_point to, const gui_draw_style& style) = 0;
  // One closed polygon.
  virtual void DrawPolygon(const std::vector<gui_point>& points, const gui_draw_style& style) = 0;
  virtual void DrawRectangle(const gui_rect& rect, const gui_draw_style& style) = 0;
  // The ellipse inscribed in the rectangle.
  virtual void DrawEllipseIn(const gui_rect& rect, const gui_draw_style& style) = 0;
  // One text call: left and top, no wrap, cut with an end ellipsis.
  virtual void DrawText(const gui_rect& rect, const std::string& text, const gui_draw_style& style) = 0;
  // The text's size with the selected font, broken into lines of at most
  // `width` pixels when it is above 0.
  virtual gui_size MeasureText(const std::string& text, std::int32_t width) = 0;
  // Selects the font for later text (nothing when it is selected already).
  virtual void UseFont(gui_font* font) = 0;
  // Copies a rectangle of the surface onto another one of it, stretched
  // when their sizes differ.
  virtual void Blit(const gui_rect& dest, const gui_rect& source) = 0;
  // The image's source rectangle onto the destination: blended by its
  // per-pixel alpha when it has 32 bits, else copied; stretched when the
  // sizes differ.
  virtual void DrawImage(const gui_rect& dest, const gui_rect& source, gui_image& image) = 0;
};

// The toolkit painter of one paint cycle.
class ToolkitPainter final : public RenderPainter {
 public:
  explicit ToolkitPainter(gui_painter& painter) : mPainter(painter) {}

  void FillClient(gui_color color) override { mPainter.clear(color); }
  void DrawPoint(gui_point point, const gui_draw_style& style) override { mPainter.draw_point(point, style); }
  void DrawLine(gui_point from, gui_point to, const gui_draw_style& style) override {
    mPainter.draw_line(from, to, style);
  }
  void DrawPolygon(const std::vector<gui_point>& points, const gui_draw_style& style) override {
    mPainter.draw_polygon(points, style);
  }
  void DrawRectangle(const gui_rect& rect, const gui_draw_style& style) override {
    mPainter.draw_rectangle(rect, style);
  }
  void DrawEllipseIn(const gui_rect& rect, const gui_draw_style& style) override {
    mPainter.draw_ellipse_in(rect, style);
  }
  void DrawText(const gui_rect& rect, const std::string& text, const gui_draw_style& style) override {
    mPainter.draw_text(rect, text, style, gui_text_align::simple, false);
  }
  gui_size MeasureText(const std::string& text, std::int32_t width) override {
    return mPainter.measure_text(text, width);
  }
  void UseFont(gui_font* font) override { mPainter.use_font(font); }
  void Blit(const gui_rect& dest, const gui_rect& source) override { mPainter.copy_area(dest, source); }
  void DrawImage(const gui_rect& dest, const gui_rect& source, gui_image& image) override {
    mPainter.draw_image_scaled(dest, source, image);
  }

 private:
  gui_painter& mPainter;
};

// A render context's link to the painter it draws with: the painter belongs
// to one paint cycle of the owner that bound it, so a copy of a context (a
// clone, an Overwrite, a structure copy) starts idle, and assigning one
// context to another leaves the target with the painter it had.
using PainterLink = UncopiedPointer<RenderPainter>;

}  // namespace GUI
