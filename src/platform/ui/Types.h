#pragma once
// The window system's plain value types: window and resource handles, message
// parameters, rectangles, and the helpers that pack two words into a parameter.
#include <algorithm>
#include <cstdint>

namespace platform::ui {

// A window: an opaque, pointer-sized token. Tokens are never reused within a
// run, so a stale one finds nothing. The default value is "no window".
enum class WindowHandle : std::uintptr_t {};
inline constexpr WindowHandle kNoWindow{};
// The parent that makes a window message-only: it and its children are never
// visible, but messages and notifications reach them as usual.
inline constexpr WindowHandle kMessageOnlyParent{~std::uintptr_t{0} - 2};
// The desktop: its client and window rectangles are the screen's.
inline constexpr WindowHandle kDesktopWindow{~std::uintptr_t{0} - 3};

// Resources the layer hands out by token; 0 is none. Icons and cursors are
// made by the drawing and input services; the module token means nothing.
enum class IconHandle : std::uintptr_t {};
enum class CursorHandle : std::uintptr_t {};
enum class ModuleHandle : std::uintptr_t {};

// Message parameters and results are pointer-sized: the toolkit passes
// addresses through them.
using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  int width = 0;
  int height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// Half-open: right and bottom are just outside.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  Point Origin() const { return {left, top}; }
  Rect Offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
  Rect Intersect(const Rect& o) const {
    Rect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
    return r.IsEmpty() ? Rect{} : r;
  }
  // The smallest rectangle holding both; an empty one adds nothing.
  Rect Union(const Rect& o) const {
    if (IsEmpty()) return o;
    if (o.IsEmpty()) return *this;
    return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right), std::max(bottom, o.bottom)};
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// Two 16-bit words in one parameter, as the message tables below describe.
constexpr std::uint16_t LowWord(std::uintptr_t value) { return static_cast<std::uint16_t>(value & 0xFFFF); }
constexpr std::uint16_t HighWord(std::uintptr_t value) { return static_cast<std::uint16_t>((value >> 16) & 0xFFFF); }
constexpr std::uintptr_t MakeWords(std::uint16_t low, std::uint16_t high) {
  return static_cast<std::uintptr_t>(low) | (static_cast<std::uintptr_t>(high) << 16);
}
// Signed coordinates in the two words (positions may be negative).
constexpr int SignedLowWord(std::intptr_t value) { return static_cast<std::int16_t>(value & 0xFFFF); }
constexpr int SignedHighWord(std::intptr_t value) { return static_cast<std::int16_t>((value >> 16) & 0xFFFF); }
constexpr LParam MakePointParam(int x, int y) {
  return static_cast<LParam>(MakeWords(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y)));
}

}  // namespace platform::ui
