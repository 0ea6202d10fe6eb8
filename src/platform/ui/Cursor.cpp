/*
 * Reads and moves the pointer and keeps the current cursor shape. Position calls go to a
 * replacement function where one is installed, otherwise to the window system's pointer. A shape
 * travels as a handle, the kind's number added to a fixed base, and is turned back into a kind
 * when the backend is told of a change.
 */
#include "platform/ui/Cursor.h"

#include <utility>

#include "platform/ui/Input.h"
#include "platform/ui/WindowState.h"

namespace platform::ui {

namespace {

std::function<CursorPoint()> gGet;
std::function<void(int, int)> gSet;

// Cursor handles are the kind above this base, so that none (0) stays apart.
constexpr std::uintptr_t kCursorBase = 0x100;

}  // namespace

CursorPoint GetCursorPosition() {
  if (gGet) return gGet();
  const Point point = GetPointerPosition();
  return {point.x, point.y};
}

void SetCursorPosition(int x, int y) {
  if (gSet) {
    gSet(x, y);
    return;
  }
  SetPointerPosition({x, y});
}

void SetCursorBackend(std::function<CursorPoint()> get, std::function<void(int, int)> set) {
  gGet = std::move(get);
  gSet = std::move(set);
}

CursorHandle LoadCursor(CursorKind kind) {
  const int k = static_cast<int>(kind);
  if (k <= 0 || k >= kCursorKinds) return CursorHandle{};
  return CursorHandle{kCursorBase + static_cast<std::uintptr_t>(k)};
}

CursorKind KindOfCursor(CursorHandle cursor) {
  const auto value = static_cast<std::uintptr_t>(cursor);
  // With 15 kinds, handles 0x101 to 0x10E are accepted; 0x10F and above give None.
  if (value <= kCursorBase || value >= kCursorBase + kCursorKinds) return CursorKind::None;
  return static_cast<CursorKind>(value - kCursorBase);
}

CursorHandle SetCursor(CursorHandle cursor) {
  auto& state = detail::TheState();
  const CursorHandle previous = std::exchange(state.input.cursor, cursor);
  // The root was recorded by the last hover update.
  state.backend->CursorChanged(state.input.cursorRoot, KindOfCursor(cursor));
  return previous;
}

CursorHandle GetCursor() { return detail::TheState().input.cursor; }

}  // namespace platform::ui
