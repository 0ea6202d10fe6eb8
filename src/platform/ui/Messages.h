#pragma once
// The message kinds of the window system, what their parameters carry, and the
// records some of them point to.
#include <cstdint>
#include <string>

#include "platform/ui/Types.h"

namespace platform::ui {

// Each kind, the Windows message it stands for, and its parameters. Sent
// messages run the window's procedure at once; posted ones wait in the queue.
enum class Message : std::uint32_t {
  None = 0,
  Create,           // WM_CREATE, sent inside CreateWindow; lParam: const CreateInfo*; answer -1 to refuse
  Destroy,          // WM_DESTROY, sent to the window, then to its children
  Move,             // WM_MOVE; lParam: client origin (MakePointParam; screen, or the parent's client area)
  Size,             // WM_SIZE; wParam: SizeKind; lParam: client width (low word), height (high word)
  ShowWindow,       // WM_SHOWWINDOW, before the visibility changes; wParam: 1 shown, 0 hidden; lParam: 0
  Close,            // WM_CLOSE; the default procedure destroys the window
  GetMinMaxInfo,    // WM_GETMINMAXINFO, before a size change from outside the program; lParam: MinMaxInfo*
  SystemCommand,    // WM_SYSCOMMAND; wParam: SystemCommand
  Paint,            // WM_PAINT, made by the queue for a window with something to repaint
  EraseBackground,  // WM_ERASEBKGND, from BeginPaint; wParam: DeviceContext*; answer non-zero when erased
  Timer,            // WM_TIMER; wParam: the timer's identifier
  Quit,             // WM_QUIT, never given to a window; wParam: the exit code
  SetIcon,          // WM_SETICON; wParam: IconSize; lParam: IconHandle; answers the previous icon of that size
  Command,          // WM_COMMAND; wParam: notification code (high word), identifier (low word); lParam: control
};

// The Size message's kind of change.
enum class SizeKind : WParam { Restored = 0, Minimized = 1, Maximized = 2 };

enum class SystemCommand : WParam { Close = 0xF060 };

enum class IconSize : WParam { Small = 0, Big = 1 };

// What the Create message points to.
struct CreateInfo {
  void* parameter = nullptr;
  WindowHandle parent;
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  std::string className;
  std::string text;
  Rect rect;  // the window rectangle asked for (defaults resolved)
};

// Window sizes (frame included) that a size change from outside is held to.
// The layer fills in its defaults before it sends the message.
struct MinMaxInfo {
  Size minTrackSize;
  Size maxTrackSize;
};

// The command message's first parameter.
constexpr WParam MakeCommandParam(std::uint16_t notificationCode, std::uint16_t identifier) {
  return MakeWords(identifier, notificationCode);
}
constexpr LParam MakeSizeParam(int width, int height) { return MakePointParam(width, height); }

struct QueuedMessage {
  WindowHandle window;
  Message message = Message::None;
  WParam wParam = 0;
  LParam lParam = 0;
};

}  // namespace platform::ui
