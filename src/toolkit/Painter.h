#pragma once
// The toolkit's one drawing surface: a painter over a widget's paint event
// draws with the drawing layer on the event's context, making a pen and a
// brush for each operation, and puts the context's pen, brush and font back
// when it goes.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "toolkit/Color.h"
#include "toolkit/Geometry.h"

class gui_font;
class gui_image;
class gui_widget;
struct gui_paint_event;

struct gui_draw_style {
  gui_color line;  // the pen's colour; for text, the text colour
  gui_color fill;  // the brush's colour; for text, the background
  bool filled = false;  // false: no brush, and text over a transparent background
  std::int32_t line_width = 1;
};

// One laid-out line: a range of the text in code points (and the same range
// in bytes of the UTF-8 text) and its size in pixels.
struct gui_text_line {
  std::size_t first = 0;
  std::size_t count = 0;
  std::size_t byte_first = 0;
  std::size_t byte_count = 0;
  gui_size size;
};

// Lays the text (already in the window system's form) out in lines of at
// most `max_width` pixels with the context's font, breaking at the last
// space that fits or at a line end; answers the total height. A width of 0
// or less gives one line of the whole text.
std::int32_t gui_layout_text(platform::gdi::DeviceContext* dc, std::string_view text, std::int32_t max_width,
                             std::vector<gui_text_line>& lines);

// Alignment bits of draw_text: 2 centres and 4 right-aligns each line, 0x10
// centres and 0x20 bottom-aligns the block; exactly 9 draws in one call of
// the layer.
namespace gui_text_align {
inline constexpr std::uint32_t center_x = 0x2, right = 0x4, center_y = 0x10, bottom = 0x20, simple = 9;
}

class gui_painter {
 public:
  // Begins painting: selects the widget's font (the system font for none).
  explicit gui_painter(gui_paint_event& event);
  ~gui_painter();
  gui_painter(const gui_painter&) = delete;
  gui_painter& operator=(const gui_painter&) = delete;

  // A new pen and brush of the style, in place of the previous ones.
  void set_style(platform::gdi::DeviceContext* dc, const gui_draw_style& style);
  void set_font(gui_font* font);
  // set_font only for another font object.
  void use_font(gui_font* font);

  gui_paint_event& get_event() const { return *mEvent; }
  gui_widget* get_widget() const;
  // Without borders.
  gui_size get_size() const;

  // Fills the widget's whole size, borders included.
  void clear(gui_color color);
  void draw_point(gui_point point, const gui_draw_style& style);
  // Both end points are drawn.
  void draw_line(gui_point from, gui_point to, const gui_draw_style& style);
  void draw_polygon(const std::vector<gui_point>& points, const gui_draw_style& style);
  void draw_rectangle(const gui_rect& rect, const gui_draw_style& style);
  void draw_rounded_rectangle(const gui_rect& rect, double corner, const gui_draw_style& style);
  void draw_circle(gui_point center, double radius, const gui_draw_style& style);
  void draw_ellipse(gui_point center, double radius_x, double radius_y, const gui_draw_style& style);
  void draw_ellipse_in(const gui_rect& rect, const gui_draw_style& style);
  // Degrees; the layer draws a line from the current position to the arc's start.
  void draw_arc(gui_point center, double radius, double start, double sweep, const gui_draw_style& style);
  // One-pixel lines on the inclusive corners, one colour per side.
  void draw_frame(const gui_rect& rect, gui_color left, gui_color top, gui_color right, gui_color bottom);

  // The image is converted to format 4 and blended (an image without pixels draws nothing).
  void draw_image(gui_point at, gui_image& image);
  void draw_image_part(gui_point at, const gui_rect& source, gui_image& image);
  void draw_image_scaled(const gui_rect& dest, const gui_rect& source, gui_image& image);
  // Corners unscaled, edges and centre stretched; borders are the left, top,
  // right and bottom insets in x, y, width and height.
  void draw_image_sliced(const gui_rect& dest, gui_image& image, const gui_rect& borders);

  void draw_text(const gui_rect& rect, const std::string& text, const gui_draw_style& style, std::uint32_t alignment,
                 bool wrap);
  void draw_text_simple(const gui_rect& rect, const std::string& text, const gui_draw_style& style, bool wrap);
  gui_size measure_text(const std::string& text, std::int32_t wrap_width);

  // Within the painter's surface: copied at equal sizes, else stretched.
  void copy_area(const gui_rect& dest, const gui_rect& source);
  void copy_area(gui_point dest, const gui_rect& source);

 private:
  platform::gdi::DeviceContext* dc();
  void text_colors(platform::gdi::DeviceContext* dc, const gui_draw_style& style);

  platform::gdi::ObjectHandle mBrush{};
  platform::gdi::ObjectHandle mPen{};
  platform::gdi::ObjectHandle mInitialBrush{};
  platform::gdi::ObjectHandle mInitialPen{};
  platform::gdi::ObjectHandle mInitialFont{};
  gui_font* mFont = nullptr;
  gui_paint_event* mEvent = nullptr;
};
