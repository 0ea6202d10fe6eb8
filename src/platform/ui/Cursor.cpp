#include "platform/ui/Cursor.h"

namespace platform::ui {

namespace {

CursorPoint gPosition;
std::function<CursorPoint()> gGet;
std::function<void(int, int)> gSet;

}  // namespace

CursorPoint GetCursorPosition() { return gGet ? gGet() : gPosition; }

void SetCursorPosition(int x, int y) {
  if (gSet) {
    gSet(x, y);
    return;
  }
  gPosition = {x, y};
}

void SetCursorBackend(std::function<CursorPoint()> get, std::function<void(int, int)> set) {
  gGet = std::move(get);
  gSet = std::move(set);
}

}  // namespace platform::ui
