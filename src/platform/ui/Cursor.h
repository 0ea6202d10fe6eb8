#pragma once
// The mouse cursor: its screen position and its shape. The position is the
// window system's pointer (platform/ui/Input.h): reading answers it, setting
// moves it. Tests replace the two operations to watch how often the position
// is asked for.
#include <functional>

#include "platform/ui/Types.h"

namespace platform::ui {

struct CursorPoint {
  int x = 0;
  int y = 0;
};

CursorPoint GetCursorPosition();
void SetCursorPosition(int x, int y);

// Replaces the operations; empty functions restore the window system's.
void SetCursorBackend(std::function<CursorPoint()> get, std::function<void(int, int)> set);

// The system cursors, numbered as the toolkit's cursor kinds.
enum class CursorKind : int {
  None = 0,
  Arrow,
  TextBeam,
  Wait,
  Cross,
  UpArrow,
  SizeNorthWestSouthEast,
  SizeNorthEastSouthWest,
  SizeWestEast,
  SizeNorthSouth,
  SizeAll,
  No,
  Hand,
  AppStarting,
  Help,
};
inline constexpr int kCursorKinds = static_cast<int>(CursorKind::Help) + 1;

// An opaque handle of a system cursor; none for a kind out of range.
CursorHandle LoadCursor(CursorKind kind);
CursorKind KindOfCursor(CursorHandle cursor);
// Shows the cursor (none hides it) over the window under the pointer and
// answers the previous one.
CursorHandle SetCursor(CursorHandle cursor);
CursorHandle GetCursor();

}  // namespace platform::ui
