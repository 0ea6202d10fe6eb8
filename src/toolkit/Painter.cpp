/*
 * Draws for one paint event: shapes, images and text go through GDI calls on the event's device
 * context. A painter borrows that context, swaps its own pen, brush and font into it, and
 * remembers what was selected before so that its destructor can put it back. Shape methods take
 * the context, return if there is none, then have the pen and brush rebuilt from the style before
 * they draw. Image methods narrow down to one scaled draw, and aligned text is first split into
 * measured lines and then drawn line by line. The event must outlive the painter, which reads it
 * again at destruction.
 */
#include "toolkit/Painter.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/gdi/Text.h"
#include "platform/sys/Utf8.h"
#include "toolkit/Application.h"
#include "toolkit/Font.h"
#include "toolkit/Image.h"
#include "toolkit/Widget.h"
#include "toolkit/Text.h"

namespace gdi = platform::gdi;
namespace ui = platform::ui;
using gui_detail::wrap_add;
using gui_detail::wrap_sub;

namespace {

// A double as an int, truncated toward zero; INT_MIN outside the int range.
int to_int(double value) {
  // The bounds lie one beyond the int range because the fraction is cut off: 2147483647.9 still
  // becomes 2147483647. Written as a negated range test, so NaN, which fails both comparisons,
  // also gives INT_MIN instead of an undefined cast.
  if (!(value > static_cast<double>(INT_MIN) - 1.0 && value < static_cast<double>(INT_MAX) + 1.0)) return INT_MIN;
  return static_cast<int>(value);
}

// From position and size to the four edges that the platform calls take.
ui::Rect layer_rect(const gui_rect& rect) { return {rect.x, rect.y, rect.get_right(), rect.get_bottom()}; }

bool is_line_end(char32_t code) { return code == U'\r' || code == U'\n'; }

}  // namespace

// Appends the lines of the text to `lines` and returns their total height, measured with the font
// selected in the context. Positions are kept twice, in code points and in bytes, since measuring
// counts characters while the caller cuts the string by bytes. Empty text gives no line when a
// width is set, but one line of zero length without a width.
std::int32_t gui_layout_text(gdi::DeviceContext* dc, std::string_view text, std::int32_t max_width,
                             std::vector<gui_text_line>& lines) {
  // Without a width the whole text becomes one record, line ends included: DrawText only
  // calculates here and breaks at line ends by itself, so the size is that of the whole block.
  if (max_width <= 0) {
    ui::Rect rect{0, 0, 0, 0};
    gdi::DrawText(dc, text, &rect, gdi::TextFormat::CalculateRect);
    gui_text_line line;
    line.byte_count = text.size();
    for (std::size_t at = 0; at < text.size(); at += platform::sys::DecodeUtf8(text, at)) ++line.count;
    line.size = {rect.right, rect.bottom};
    lines.push_back(line);
    return rect.bottom;
  }
  // How far a line is measured: the extents go up to the first character
  // past the width or the next line end, never over the whole rest, so a
  // long text is laid out in linear time. The reach (code points decoded
  // from the line's start, with where each begins) grows until one of the
  // two lies within it.
  std::u32string codes;
  // Runs parallel to `codes`: starts[i] is the byte offset of codes[i] in the whole text, not in
  // the line.
  std::vector<std::size_t> starts;
  // Cumulative widths: extents[i] reaches from the line's start through character i.
  std::vector<int> extents;
  std::int32_t total = 0;
  std::size_t guess = 64;
  std::size_t first = 0;  // the line's start in code points
  for (std::size_t byte = 0; byte < text.size();) {
    codes.clear();
    starts.clear();
    std::size_t at = byte;
    const auto extend = [&](std::size_t reach) {
      while (codes.size() < reach && at < text.size()) {
        char32_t code = 0;
        starts.push_back(at);
        at += platform::sys::DecodeUtf8(text, at, &code);
        codes.push_back(code);
      }
    };
    extend(guess);
    int fit = 0;
    ui::Size size{};
    for (;;) {
      gdi::GetTextExtentExPoint(dc, text.substr(byte, at - byte), max_width, &fit, &extents, &size);
      // Fewer fitting than decoded means the width limit lies within the reach; at the end of the
      // text there is nothing more to decode.
      if (static_cast<std::size_t>(fit) < codes.size() || at >= text.size()) break;
      // The first character is left out because index 0 never counts as a break, so a line end
      // there must not stop the search.
      if (std::any_of(codes.begin() + 1, codes.end(), is_line_end)) break;
      // Doubling (64, 128, 256 and so on) keeps the repeated measuring in proportion to the length
      // of the line.
      extend(codes.size() * 2);
    }
    // Not even one character fits, so no progress is possible. The loop ends here, and the rest of
    // the text gets no line.
    if (fit <= 0) break;
    const auto fitted = static_cast<std::size_t>(fit);
    // The rest of the text fits as it stands, so it must not be broken at its last space.
    const bool everything = fitted == codes.size() && at >= text.size();
    std::size_t space = 0, line_end = 0;  // 0: none (index 0 is never a break)
    // Going backwards, `space` keeps its first hit, the last space that fits, while `line_end` is
    // overwritten down to the earliest line end. With "ab cd ef" and seven characters fitting, the
    // space at index 5 is taken: the line is "ab cd" and the next one starts at index 6. Stopping
    // at 1 also keeps the unsigned index from wrapping.
    for (std::size_t i = fitted - 1; fitted >= 2 && i >= 1; --i) {
      if (codes[i] == U' ' && space == 0) space = i;
      if (is_line_end(codes[i])) line_end = i;
    }
    std::size_t count = 0, next = 0;
    int width = 0;
    // A line end wins over any space, even when everything fits. The break character is left out
    // of the count and skipped by `next`, though extents[count] includes its width.
    if (line_end != 0) {
      count = line_end;
      width = extents[line_end];
      next = line_end + 1;
    } else if (everything || space == 0) {
      // With no space to break at, a long word is cut after the last character that fits, and
      // nothing is skipped.
      count = fitted;
      width = extents[fitted - 1];
      next = fitted;
    } else {
      count = space;
      width = extents[space];
      next = space + 1;
    }
    // An index just past the decoded characters maps to `at`, the byte where decoding stopped.
    const auto byte_of = [&](std::size_t i) { return i < starts.size() ? starts[i] : at; };
    gui_text_line line;
    line.first = first;
    line.count = count;
    line.byte_first = byte;
    line.byte_count = byte_of(count) - byte;
    line.size = {width, size.height};
    lines.push_back(line);
    byte = byte_of(next);
    first += next;
    char32_t following = 0;
    if (byte < text.size()) {
      const std::size_t length = platform::sys::DecodeUtf8(text, byte, &following);
      // One more space or line end at the start of the next line is dropped, so a carriage return
      // followed by a line feed makes a single break.
      if (is_line_end(following) || following == U' ') byte += length, ++first;
    }
    total = wrap_add(total, size.height);
    // Neighbouring lines tend to hold similar numbers of characters; the margin makes it likely
    // that the first measurement already passes the width.
    guess = fitted + 16;
  }
  return total;
}

// The sender has to be a widget, since get_widget casts without a check and the result is used at
// once. Selecting the font asks for the context, so painting starts here if it has not yet begun.
gui_painter::gui_painter(gui_paint_event& event) : mEvent(&event) { set_font(get_widget()->get_font()); }

gui_painter::~gui_painter() {
  // The context drawn on: a canvas's or sizer's back buffer once painting
  // began (painting is not begun here for nothing).
  gdi::DeviceContext* context = mEvent->dc ? dc() : nullptr;
  if (!context) return;
  // The former object goes back first, because GDI objects must not be deleted while they are
  // selected in a context.
  if (mInitialPen != gdi::kNoObject) gdi::SelectObject(context, mInitialPen);
  if (mPen != gdi::kNoObject) gdi::DeleteObject(mPen);
  if (mInitialBrush != gdi::kNoObject) gdi::SelectObject(context, mInitialBrush);
  // The stock null brush is not the painter's to delete.
  if (mBrush != gdi::kNoObject && mBrush != gdi::GetStockObject(gdi::StockObject::NullBrush)) {
    gdi::DeleteObject(mBrush);
  }
  // The painter creates no fonts, so only the selection is undone.
  if (mInitialFont != gdi::kNoObject) gdi::SelectObject(context, mInitialFont);
}

gdi::DeviceContext* gui_painter::dc() { return mEvent->get_dc(); }

gui_widget* gui_painter::get_widget() const { return static_cast<gui_widget*>(mEvent->sender); }

gui_size gui_painter::get_size() const { return get_widget()->get_client_size(); }

// Replaces pen and brush in the same order: put the former object back, delete the painter's own,
// create and select the new one. As the former object is back in place before each selection, what
// SelectObject returns is again the context's original and not a pen or brush of an earlier style.
void gui_painter::set_style(gdi::DeviceContext* dc, const gui_draw_style& style) {
  if (mInitialPen != gdi::kNoObject && gdi::SelectObject(dc, mInitialPen) == gdi::kSelectFailed) {
    gui_application::report_error("Could not select old pen.");
  }
  if (mPen != gdi::kNoObject && !gdi::DeleteObject(mPen)) gui_application::report_error("Could not delete old pen.");
  mPen = gdi::CreatePen(style.line_width, style.line.to_colorref());
  mInitialPen = gdi::SelectObject(dc, mPen);
  if (mInitialPen == gdi::kSelectFailed) {
    // The failure value must not be kept as an object to be selected again later.
    mInitialPen = gdi::kNoObject;
    gui_application::report_error("Could not select pen.");
  }
  if (mInitialBrush != gdi::kNoObject && gdi::SelectObject(dc, mInitialBrush) == gdi::kSelectFailed) {
    gui_application::report_error("Could not select old brush.");
  }
  const gdi::ObjectHandle null_brush = gdi::GetStockObject(gdi::StockObject::NullBrush);
  if (mBrush != gdi::kNoObject && mBrush != null_brush && !gdi::DeleteObject(mBrush)) {
    gui_application::report_error("Could not delete old brush.");
  }
  // The null brush leaves the interior of a shape untouched.
  mBrush = style.filled ? gdi::CreateSolidBrush(style.fill.to_colorref()) : null_brush;
  mInitialBrush = gdi::SelectObject(dc, mBrush);
  if (mInitialBrush == gdi::kSelectFailed) {
    mInitialBrush = gdi::kNoObject;
    gui_application::report_error("Could not select brush.");
  }
}

// Puts the former font back before selecting the new one, so `mInitialFont` is the context's own
// font however often this is called. A null font selects the system font.
void gui_painter::set_font(gui_font* font) {
  gdi::DeviceContext* context = dc();
  if (context && mInitialFont != gdi::kNoObject) {
    if (gdi::SelectObject(context, mInitialFont) == gdi::kSelectFailed) {
      gui_application::report_error("Could not select old font.");
    }
    // Cleared at once: should the selection below fail, the destructor has nothing left to
    // restore.
    mInitialFont = gdi::kNoObject;
  }
  mFont = font;
  if (!context) return;
  const gdi::ObjectHandle handle = font ? font->get_handle() : gdi::GetStockObject(gdi::StockObject::SystemFont);
  const gdi::ObjectHandle previous = gdi::SelectObject(context, handle);
  if (previous == gdi::kSelectFailed) {
    gui_application::report_error("Could not select font.");
  } else {
    mInitialFont = previous;
  }
}

// Compares only the address of the font object; set_font selects again in every case.
void gui_painter::use_font(gui_font* font) {
  if (font != mFont) set_font(font);
}

void gui_painter::clear(gui_color color) {
  gdi::DeviceContext* context = dc();
  if (!context) return;
  // The fill covers the widget's full size, not the client size that the painter's own get_size
  // returns.
  const gui_size size = get_widget()->get_size();
  const gdi::ObjectHandle brush = gdi::CreateSolidBrush(color.to_colorref());
  gdi::FillRect(context, {0, 0, size.get_width(), size.get_height()}, brush);
  gdi::DeleteObject(brush);
}

void gui_painter::draw_point(gui_point point, const gui_draw_style& style) {
  gdi::DeviceContext* context = dc();
  if (!context) return;
  set_style(context, style);
  gdi::SetPixel(context, {point.x, point.y}, style.line.to_colorref());
}

void gui_painter::draw_line(gui_point from, gui_point to, const gui_draw_style& style) {
  gdi::DeviceContext* context = dc();
  if (!context) return;
  set_style(context, style);
  gdi::MoveTo(context, {from.x, from.y});
  gdi::LineTo(context, {to.x, to.y});
  // LineTo stops short of its end point, so the last pixel is set separately: from (0,0) to (3,0)
  // the line covers x 0 to 2 and this adds 3.
  gdi::SetPixel(context, {to.x, to.y}, style.line.to_colorref());
}

void gui_painter::draw_polygon(const std::vector<gui_point>& points, const gui_draw_style& style) {
  gdi::DeviceContext* context = dc();
  if (!context) return;
  set_style(context, style);
  std::vector<ui::Point> corners;
  corners.reserve(points.size());
  for (const gui_point& p : points) corners.push_back({p.x, p.y});
  // GDI closes the figure itself; the first point need not be repeated at the end.
  gdi::Polygon(context, corners.data(), static_cast<int>(corners.size()));
}

void gui_painter::draw_rectangle(const gui_rect& rect, const gui_draw_style& style) {
  gdi::DeviceContext* context = dc();
  if (!context) return;
  set_style(context, style);
  gdi::Rectangle(context, layer_rect(rect));
}

void gui_painter::draw_rounded_rectangle(const gui_rect& rect, double corner, const gui_draw_style& style) {
  gdi::DeviceContext* context = dc();
  if (!context) return;
  set_style(context, style);
  const int c = to_int(corner);
  gdi::RoundRectangle(context, layer_rect(rect), c, c);
}

void gui_painter::draw_circle(gui_point center, double radius, const gui_draw_style& style) {
  draw_ellipse(center, radius, radius, style);
}

void gui_painter::draw_ellipse(gui_point center, double radius_x, double radius_y, const gui_draw_style& style) {
  gdi::DeviceContext* context = dc();
  if (!context) return;
  set_style(context, style);
  // The radii are truncated before the box is built: 4.9 around x = 10 spans 6 to 14.
  const int rx = to_int(radius_x), ry = to_int(radius_y);
  gdi::Ellipse(context, {wrap_sub(center.x, rx), wrap_sub(center.y, ry), wrap_add(center.x, rx),
                         wrap_add(center.y, ry)});
}

// Goes through centre and radii, so an odd size loses its half: a width of 5 gives a radius of 2
// and a box 4 wide.
void gui_painter::draw_ellipse_in(const gui_rect& rect, const gui_draw_style& style) {
  draw_ellipse(rect.get_center(), rect.width * 0.5, rect.height * 0.5, style);
}

void gui_painter::draw_arc(gui_point center, double radius, double start, double sweep,
                           const gui_draw_style& style) {
  gdi::DeviceContext* context = dc();
  if (!context) return;
  set_style(context, style);
  // Zero, negative and NaN radii become 0, and larger ones are capped at the greatest unsigned
  // value, as converting a double beyond it is undefined. The angles are in degrees, as AngleArc
  // takes them.
  const unsigned r = radius > 0 ? static_cast<unsigned>(std::min(radius, 4294967295.0)) : 0u;
  gdi::AngleArc(context, {center.x, center.y}, r, static_cast<float>(start), static_cast<float>(sweep));
}

void gui_painter::draw_frame(const gui_rect& rect, gui_color left, gui_color top, gui_color right,
                             gui_color bottom) {
  const gui_point tl = rect.get_position(), tr = rect.get_top_right(), bl = rect.get_bottom_left(),
                  br = rect.get_bottom_right();
  const auto side = [this](gui_point from, gui_point to, gui_color color) {
    draw_line(from, to, gui_draw_style{color, color, false, 1});
  };
  // Each side includes both its end pixels, so a corner takes the colour of the side drawn later:
  // top left that of `top`, top right that of `right`, both bottom corners that of `bottom`.
  // Changing the order changes the corners.
  side(bl, tl, left);
  side(tl, tr, top);
  side(tr, br, right);
  side(br, bl, bottom);
}

void gui_painter::draw_image(gui_point at, gui_image& image) {
  draw_image_part(at, {0, 0, image.get_size().get_width(), image.get_size().get_height()}, image);
}

void gui_painter::draw_image_part(gui_point at, const gui_rect& source, gui_image& image) {
  draw_image_scaled(gui_rect(at, source.get_size()), source, image);
}

// The other image methods end here. An image without data or without a surface is silently left
// out.
void gui_painter::draw_image_scaled(const gui_rect& dest, const gui_rect& source, gui_image& image) {
  gdi::DeviceContext* context = dc();
  if (!context || !image.get_data()) return;
  // Converts the caller's image itself, hence the non-const reference, and does so before the
  // surface is fetched and alpha is tested.
  image.convert(gui_image_format::bgra);
  gdi::DeviceContext* surface = image.get_surface();
  if (!surface) return;
  // AlphaBlend scales as well, so sizes matter only for images without alpha, where equal sizes
  // allow a plain copy.
  if (image.has_alpha()) {
    gdi::AlphaBlend(context, layer_rect(dest), surface, layer_rect(source));
  } else if (dest.get_size() == source.get_size()) {
    gdi::BitBlt(context, layer_rect(dest), surface, {source.x, source.y});
  } else {
    gdi::StretchBlt(context, layer_rect(dest), surface, layer_rect(source));
  }
}

// `borders` is not an area: its x, y, width and height are the left, top, right and bottom border
// thicknesses. Image and destination should each be at least as large as the opposite borders
// together, or the middle parts get negative sizes.
void gui_painter::draw_image_sliced(const gui_rect& dest, gui_image& image, const gui_rect& borders) {
  const std::int32_t l = borders.x, t = borders.y, r = borders.width, b = borders.height;
  const std::int32_t w = image.get_size().get_width(), h = image.get_size().get_height();
  const std::int32_t x = dest.x, y = dest.y, dw = dest.width, dh = dest.height;
  // The four corners keep their size.
  draw_image_part({x, y}, {0, 0, l, t}, image);
  draw_image_part({x + dw - r, y}, {w - r, 0, r, t}, image);
  draw_image_part({x, y + dh - b}, {0, h - b, l, b}, image);
  draw_image_part({x + dw - r, y + dh - b}, {w - r, h - b, r, b}, image);
  // Edges stretch along one direction only, the centre in both. With borders of 8 left and right,
  // an image 24 wide and a destination 100 wide, the middle 8 columns are stretched to 84.
  draw_image_scaled({x + l, y, dw - r - l, t}, {l, 0, w - r - l, t}, image);
  draw_image_scaled({x + l, y + dh - b, dw - r - l, b}, {l, h - b, w - r - l, b}, image);
  draw_image_scaled({x, y + t, l, dh - b - t}, {0, t, l, h - b - t}, image);
  draw_image_scaled({x + dw - r, y + t, r, dh - b - t}, {w - r, t, r, h - b - t}, image);
  draw_image_scaled({x + l, y + t, dw - r - l, dh - b - t}, {l, t, w - r - l, h - b - t}, image);
}

// The line colour is the text colour, and the fill colour lies behind the characters only when the
// style is filled. The destructor does not reset these settings.
void gui_painter::text_colors(gdi::DeviceContext* context, const gui_draw_style& style) {
  gdi::SetTextColor(context, style.line.to_colorref());
  if (style.filled) {
    gdi::SetBackgroundMode(context, gdi::BackgroundMode::Opaque);
    gdi::SetBackgroundColor(context, style.fill.to_colorref());
  } else {
    gdi::SetBackgroundMode(context, gdi::BackgroundMode::Transparent);
  }
}

void gui_painter::draw_text_simple(const gui_rect& rect, const std::string& text, const gui_draw_style& style,
                                   bool wrap) {
  gdi::DeviceContext* context = dc();
  if (!context) return;
  set_style(context, style);
  text_colors(context, style);
  ui::Rect box = layer_rect(rect);
  gdi::DrawText(context, gui_to_native_text(text, false), &box,
                gdi::TextFormat::EndEllipsis | (wrap ? gdi::TextFormat::WordBreak : 0));
}

void gui_painter::draw_text(const gui_rect& rect, const std::string& text, const gui_draw_style& style,
                            std::uint32_t alignment, bool wrap) {
  if (alignment == gui_text_align::simple) {
    draw_text_simple(rect, text, style, wrap);
    return;
  }
  gdi::DeviceContext* context = dc();
  if (!context) return;
  // Kept for the whole method, because the byte positions in `lines` refer to this converted
  // string and not to `text`.
  const std::string native = gui_to_native_text(text, false);
  std::vector<gui_text_line> lines;
  const std::int32_t total = gui_layout_text(context, native, wrap ? rect.width : 0, lines);
  // Happens when wrapping to a positive width with empty text or with a first character that does
  // not fit.
  if (lines.empty()) return;
  set_style(context, style);
  text_colors(context, style);
  std::int32_t offset = 0;
  // Centring wins if both bits are set; with neither the text starts at the top. For a height of
  // 100 and lines totalling 40, centring gives 30 and bottom gives 60. Text taller than the
  // rectangle gets a negative offset and starts above it.
  if (alignment & gui_text_align::center_y) {
    offset = gui_detail::wrap_div(wrap_sub(rect.height, total), 2);
  } else if (alignment & gui_text_align::bottom) {
    offset = wrap_sub(rect.height, total);
  }
  // The left edge is filled in for each line and the top moves down; right and bottom stay at the
  // rectangle's edges and bound the ellipsis.
  ui::Rect box{0, wrap_add(rect.y, offset), rect.get_right(), rect.get_bottom()};
  for (const gui_text_line& line : lines) {
    std::int32_t shift = 0;
    if (alignment & gui_text_align::center_x) {
      shift = gui_detail::wrap_div(wrap_sub(rect.width, line.size.get_width()), 2);
    } else if (alignment & gui_text_align::right) {
      shift = wrap_sub(rect.width, line.size.get_width());
    }
    box.left = wrap_add(rect.x, shift);
    gdi::DrawText(context, std::string_view(native).substr(line.byte_first, line.byte_count), &box,
                  gdi::TextFormat::EndEllipsis);
    box.top = wrap_add(box.top, line.size.get_height());
  }
}

gui_size gui_painter::measure_text(const std::string& text, std::int32_t wrap_width) {
  gdi::DeviceContext* context = dc();
  // Only the width matters as input; the calculation fills in right and bottom. A width of zero or
  // less measures without word wrapping.
  ui::Rect rect{0, 0, wrap_width, 0};
  gdi::DrawText(context, gui_to_native_text(text, false), &rect,
                gdi::TextFormat::CalculateRect | (wrap_width > 0 ? gdi::TextFormat::WordBreak : 0));
  return {rect.right, rect.bottom};
}

// Source and destination lie on the same context; only differing sizes need the stretching call.
void gui_painter::copy_area(const gui_rect& dest, const gui_rect& source) {
  gdi::DeviceContext* context = dc();
  if (!context) return;
  if (dest.get_size() == source.get_size()) {
    gdi::BitBlt(context, {dest.x, dest.y, wrap_add(dest.x, source.width), wrap_add(dest.y, source.height)}, context,
                {source.x, source.y});
  } else {
    gdi::StretchBlt(context, layer_rect(dest), context, layer_rect(source));
  }
}

void gui_painter::copy_area(gui_point dest, const gui_rect& source) { copy_area(gui_rect(dest, source.get_size()), source); }
