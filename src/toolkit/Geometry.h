#pragma once
// The toolkit's integer geometry in pixels: vectors, points, sizes and
// rectangles. Arithmetic is plain 32-bit two's-complement arithmetic that
// wraps instead of trapping, and division truncates toward zero.
#include <cstdint>

namespace gui_detail {
constexpr std::int32_t wrap_add(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
constexpr std::int32_t wrap_sub(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
constexpr std::int32_t wrap_mul(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}
// A division by 0 answers 0 instead of stopping the program; INT32_MIN / -1
// wraps as the multiplication does.
constexpr std::int32_t wrap_div(std::int32_t a, std::int32_t b) {
  if (b == 0) return 0;
  if (b == -1) return wrap_sub(0, a);
  return a / b;
}
}  // namespace gui_detail

struct gui_vector {
  std::int32_t x = 0;
  std::int32_t y = 0;

  constexpr gui_vector() = default;
  constexpr gui_vector(std::int32_t x_, std::int32_t y_) : x(x_), y(y_) {}

  friend constexpr bool operator==(const gui_vector& a, const gui_vector& b) { return a.x == b.x && a.y == b.y; }
  friend constexpr bool operator!=(const gui_vector& a, const gui_vector& b) { return !(a == b); }
  friend constexpr gui_vector operator+(const gui_vector& a, const gui_vector& b) {
    return {gui_detail::wrap_add(a.x, b.x), gui_detail::wrap_add(a.y, b.y)};
  }
  friend constexpr gui_vector operator-(const gui_vector& a, const gui_vector& b) {
    return {gui_detail::wrap_sub(a.x, b.x), gui_detail::wrap_sub(a.y, b.y)};
  }
  constexpr gui_vector& operator+=(const gui_vector& o) { return *this = *this + o; }
  friend constexpr gui_vector operator*(const gui_vector& a, const gui_vector& b) {
    return {gui_detail::wrap_mul(a.x, b.x), gui_detail::wrap_mul(a.y, b.y)};
  }
  friend constexpr gui_vector operator*(const gui_vector& a, std::int32_t f) {
    return {gui_detail::wrap_mul(a.x, f), gui_detail::wrap_mul(a.y, f)};
  }
  friend constexpr gui_vector operator/(const gui_vector& a, std::int32_t d) {
    return {gui_detail::wrap_div(a.x, d), gui_detail::wrap_div(a.y, d)};
  }
  // Smaller in both components: not an order, two vectors may be neither < nor ==.
  friend constexpr bool operator<(const gui_vector& a, const gui_vector& b) { return a.x < b.x && a.y < b.y; }

  constexpr std::int32_t get_x() const { return x; }
  constexpr std::int32_t get_y() const { return y; }
  constexpr void set(std::int32_t x_, std::int32_t y_) { x = x_, y = y_; }
  constexpr void set_x(std::int32_t v) { x = v; }
  constexpr void set_y(std::int32_t v) { y = v; }
  constexpr void add_x(std::int32_t v) { x = gui_detail::wrap_add(x, v); }
  constexpr void add_y(std::int32_t v) { y = gui_detail::wrap_add(y, v); }
};

struct gui_point : gui_vector {
  constexpr gui_point() = default;
  constexpr gui_point(std::int32_t x_, std::int32_t y_) : gui_vector(x_, y_) {}
  constexpr gui_point(const gui_vector& v) : gui_vector(v) {}  // NOLINT: points are vectors read as positions
};

// Width and height; (-1, -1) means "not set".
struct gui_size : gui_vector {
  constexpr gui_size() : gui_vector(-1, -1) {}
  constexpr gui_size(std::int32_t width, std::int32_t height) : gui_vector(width, height) {}
  constexpr gui_size(const gui_vector& v) : gui_vector(v) {}  // NOLINT: sizes are vectors read as extents

  constexpr std::int32_t get_width() const { return x; }
  constexpr std::int32_t get_height() const { return y; }
  constexpr void set_width(std::int32_t v) { x = v; }
  constexpr void set_height(std::int32_t v) { y = v; }
  constexpr void add_width(std::int32_t v) { add_x(v); }
  constexpr void add_height(std::int32_t v) { add_y(v); }
  constexpr bool is_unset() const { return x == -1 && y == -1; }
  constexpr bool is_positive() const { return x > 0 && y > 0; }
  constexpr gui_size width_only() const { return {x, 0}; }
  constexpr gui_size height_only() const { return {0, y}; }
  // Each component becomes at least the other's.
  constexpr void grow_to(const gui_size& o) {
    if (o.x > x) x = o.x;
    if (o.y > y) y = o.y;
  }
};

// The size that means "not set".
inline constexpr gui_size gui_unset_size{-1, -1};

// x, y, width, height; right and bottom are one past the last pixel.
struct gui_rect {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;

  constexpr gui_rect() = default;
  constexpr gui_rect(std::int32_t x_, std::int32_t y_, std::int32_t w, std::int32_t h)
      : x(x_), y(y_), width(w), height(h) {}
  constexpr gui_rect(const gui_point& p, const gui_size& s) : x(p.x), y(p.y), width(s.x), height(s.y) {}
  // From the top-left corner to the point one past the bottom-right corner.
  constexpr gui_rect(const gui_point& a, const gui_point& b)
      : x(a.x), y(a.y), width(gui_detail::wrap_sub(b.x, a.x)), height(gui_detail::wrap_sub(b.y, a.y)) {}

  friend constexpr bool operator==(const gui_rect&, const gui_rect&) = default;

  constexpr std::int32_t get_x() const { return x; }
  constexpr std::int32_t get_y() const { return y; }
  constexpr std::int32_t get_width() const { return width; }
  constexpr std::int32_t get_height() const { return height; }
  constexpr std::int32_t get_right() const { return gui_detail::wrap_add(x, width); }
  constexpr std::int32_t get_bottom() const { return gui_detail::wrap_add(y, height); }
  constexpr gui_point get_position() const { return {x, y}; }
  constexpr gui_size get_size() const { return {width, height}; }
  constexpr std::int32_t get_center_x() const { return gui_detail::wrap_add(x, width / 2); }
  constexpr std::int32_t get_center_y() const { return gui_detail::wrap_add(y, height / 2); }
  constexpr gui_point get_center() const { return {get_center_x(), get_center_y()}; }
  // The inclusive corners.
  constexpr gui_point get_top_right() const { return {gui_detail::wrap_sub(get_right(), 1), y}; }
  constexpr gui_point get_bottom_left() const { return {x, gui_detail::wrap_sub(get_bottom(), 1)}; }
  constexpr gui_point get_bottom_right() const {
    return {gui_detail::wrap_sub(get_right(), 1), gui_detail::wrap_sub(get_bottom(), 1)};
  }

  constexpr void set_x(std::int32_t v) { x = v; }
  constexpr void set_y(std::int32_t v) { y = v; }
  constexpr void set_width(std::int32_t v) { width = v; }
  constexpr void set_height(std::int32_t v) { height = v; }
  constexpr void set_position(const gui_point& p) { x = p.x, y = p.y; }
  constexpr void set_size(const gui_size& s) { width = s.x, height = s.y; }

  // Half-open: the right and bottom edges are outside.
  constexpr bool contains(const gui_point& p) const {
    return x <= p.x && p.x < get_right() && y <= p.y && p.y < get_bottom();
  }
  // The all-zero rectangle when the two do not overlap.
  constexpr gui_rect intersection(const gui_rect& o) const {
    const std::int32_t left = x > o.x ? x : o.x;
    const std::int32_t top = y > o.y ? y : o.y;
    const std::int32_t right = get_right() < o.get_right() ? get_right() : o.get_right();
    const std::int32_t bottom = get_bottom() < o.get_bottom() ? get_bottom() : o.get_bottom();
    if (left < right && top < bottom) return {left, top, right - left, bottom - top};
    return {};
  }
  // Rectangles that only touch intersect by this test.
  constexpr bool intersects(const gui_rect& o) const {
    return !(get_right() < o.x || get_bottom() < o.y || o.get_right() < x || o.get_bottom() < y);
  }
};
