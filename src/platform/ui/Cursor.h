#pragma once
// The mouse cursor's screen position. Until a window system backend feeds
// it, the position lives in process: what was set is what is read. Tests
// replace the two operations to watch how often the position is asked for.
#include <functional>

namespace platform::ui {

struct CursorPoint {
  int x = 0;
  int y = 0;
};

CursorPoint GetCursorPosition();
void SetCursorPosition(int x, int y);

// Replaces the operations; empty functions restore the in-process ones.
void SetCursorBackend(std::function<CursorPoint()> get, std::function<void(int, int)> set);

}  // namespace platform::ui
