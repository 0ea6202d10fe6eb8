#pragma once
// The message kinds of the window system, what their parameters carry, and the
// records some of them point to.
#include <cstdint>
#include <string>

#include "platform/ui/Types.h"

namespace platform::ui {

struct DeviceContext;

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
  // Input (platform/ui/Input.h). Mouse messages: wParam the MouseKey bits held, lParam the point in client
  // coordinates (MakePointParam, signed), unless noted.
  MouseMove,                // WM_MOUSEMOVE
  LeftButtonDown,           // WM_LBUTTONDOWN
  LeftButtonUp,             // WM_LBUTTONUP
  LeftButtonDoubleClick,    // WM_LBUTTONDBLCLK, in place of the second press
  MiddleButtonDown,         // WM_MBUTTONDOWN
  MiddleButtonUp,           // WM_MBUTTONUP
  MiddleButtonDoubleClick,  // WM_MBUTTONDBLCLK
  RightButtonDown,          // WM_RBUTTONDOWN
  RightButtonUp,            // WM_RBUTTONUP
  RightButtonDoubleClick,   // WM_RBUTTONDBLCLK
  MouseWheel,               // WM_MOUSEWHEEL; wParam: MakeWheelParam(keys, delta); lParam: the screen point
  MouseHorizontalWheel,     // WM_MOUSEHWHEEL, likewise; a positive delta turns right
  MouseLeave,               // WM_MOUSELEAVE, posted once after TrackMouseLeave; no parameters
  HitTest,                  // WM_NCHITTEST; lParam: the screen point; answers a HitArea
  SetCursor,      // WM_SETCURSOR; wParam: the window under the pointer; lParam: MakeWords(HitArea, mouse message)
  MouseActivate,  // WM_MOUSEACTIVATE; wParam: the top-level window; lParam as SetCursor's; answers MouseActivation
  Activate,       // WM_ACTIVATE; wParam: Activation; lParam: the other window
  SetFocus,       // WM_SETFOCUS; wParam: the window that lost the focus
  KillFocus,      // WM_KILLFOCUS; wParam: the window that gets the focus
  KeyDown,        // WM_KEYDOWN; wParam: virtual key (Key.h); lParam: the KeyParam bits
  KeyUp,          // WM_KEYUP
  SystemKeyDown,  // WM_SYSKEYDOWN: a key with Alt held, or F10
  SystemKeyUp,    // WM_SYSKEYUP
  Char,           // WM_CHAR; wParam: the Unicode code point; lParam: the key's KeyParam bits
  GetDialogCode,  // WM_GETDLGCODE; defined for the toolkit, never asked by the layer
  // The standard controls (platform/ui/controls/Controls.h).
  SetFont,           // WM_SETFONT; wParam: the font (gdi::ObjectHandle, 0 the stock font); lParam: 1 repaint
  SetRedraw,         // WM_SETREDRAW; wParam: 0 the control's changes stop repainting it, 1 they repaint again
  HorizontalScroll,  // WM_HSCROLL; wParam: MakeWords(ScrollCode, 16-bit position for the thumb codes); lParam: the bar
  VerticalScroll,    // WM_VSCROLL; likewise
  ControlColorButton,  // WM_CTLCOLORBTN, to the parent before a button paints; wParam: DeviceContext*; lParam: the
                       // control; answers a brush (gdi::ObjectHandle) or 0 for the control's own background
  ControlColorStatic,  // WM_CTLCOLORSTATIC, likewise for statics
  ControlColorEdit,    // WM_CTLCOLOREDIT, likewise for edit fields
  // Owner drawing, sent to the window the control was created under.
  MeasureItem,  // WM_MEASUREITEM; wParam: the control identifier; lParam: MeasureItemInfo* to fill; answer 1
  DrawItem,     // WM_DRAWITEM; wParam: the control identifier; lParam: const DrawItemInfo*; answer 1
  // A control's notification with a record, sent to the window it was created under.
  Notify,  // WM_NOTIFY; wParam: the control identifier; lParam: NotifyHeader* (first member of the code's record)
};

// The scroll messages' codes (low word of wParam); the trackbar sends the same numbers.
enum class ScrollCode : std::uint16_t {
  LineUp = 0,
  LineDown = 1,
  PageUp = 2,
  PageDown = 3,
  ThumbPosition = 4,
  ThumbTrack = 5,
  Top = 6,
  Bottom = 7,
  EndScroll = 8,
};

// The Size message's kind of change.
enum class SizeKind : WParam { Restored = 0, Minimized = 1, Maximized = 2 };

// KeyMenu: menu-bar access from the keyboard; lParam the character of Alt+letter, 0 for Alt alone or F10.
enum class SystemCommand : WParam { Close = 0xF060, KeyMenu = 0xF100 };

enum class IconSize : WParam { Small = 0, Big = 1 };

// Owner drawing: what kind of control asks, what a draw is for, and the
// item's state.
enum class OwnerDrawKind : std::uint32_t { ListBox = 2 };
namespace DrawItemAction {
inline constexpr std::uint32_t DrawEntire = 0x1;  // the whole item, on a paint
inline constexpr std::uint32_t Select = 0x2;      // only the item's selection changed
}  // namespace DrawItemAction
namespace DrawItemState {
inline constexpr std::uint32_t Selected = 0x1;
inline constexpr std::uint32_t Disabled = 0x4;
inline constexpr std::uint32_t Focus = 0x10;         // the focus item of a control that has the focus
inline constexpr std::uint32_t NoFocusRect = 0x200;  // never set by the layer's controls
}  // namespace DrawItemState
struct MeasureItemInfo {
  OwnerDrawKind kind = OwnerDrawKind::ListBox;
  std::uintptr_t controlId = 0;
  int itemId = 0;
  int itemWidth = 0;
  int itemHeight = 0;  // filled in by the receiver; the control's font height when it is not
};
struct DrawItemInfo {
  OwnerDrawKind kind = OwnerDrawKind::ListBox;
  std::uintptr_t controlId = 0;
  int itemId = 0;  // -1: no item (an empty control that has the focus)
  std::uint32_t action = 0;
  std::uint32_t state = 0;
  WindowHandle control;
  DeviceContext* context = nullptr;  // clipped to the item, with the control's font selected
  Rect itemRect;                     // the control's client coordinates
};

// The Notify message's records. Each begins with the header; the code
// tells which record it is.
enum class NotifyCode : int {
  Click = -2,                // NotifyMouse: a click on a toolbar
  ToolbarGetInfoTip = -719,  // NotifyInfoTip: the toolbar asks for a button's tip text
};
struct NotifyHeader {
  WindowHandle from;
  std::uintptr_t controlId = 0;
  NotifyCode code = NotifyCode::Click;
};
struct NotifyMouse {
  NotifyHeader header;
  std::uintptr_t itemSpec = 0;  // the button's command; -1 for none
  std::uintptr_t itemData = 0;  // the button's data; -1 for none
  Point point;                  // the control's client coordinates
};
struct NotifyInfoTip {
  NotifyHeader header;
  char* text = nullptr;  // the buffer the receiver writes the tip's UTF-8 text into, ended by a zero byte
  int capacity = 0;      // its size in bytes
  std::uintptr_t command = 0;
  std::uintptr_t data = 0;
};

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

// The mouse messages' first parameter: buttons and modifier keys held.
namespace MouseKey {
inline constexpr WParam Left = 0x1;
inline constexpr WParam Right = 0x2;
inline constexpr WParam Shift = 0x4;
inline constexpr WParam Control = 0x8;
inline constexpr WParam Middle = 0x10;
}  // namespace MouseKey
// The wheel's first parameter: the MouseKey bits and the signed delta (120 a notch).
constexpr WParam MakeWheelParam(WParam keys, int delta) {
  return MakeWords(static_cast<std::uint16_t>(keys), static_cast<std::uint16_t>(delta));
}

// What a point of a window is (HitTest's answer). Transparent lets the point
// through to the window below; the layer treats every other answer as client.
enum class HitArea : LResult { Transparent = -1, Nowhere = 0, Client = 1 };
// MouseActivate's answer: whether the top-level window becomes active, and
// whether the press is then dropped ("eat").
enum class MouseActivation : LResult { Activate = 1, ActivateAndEat = 2, NoActivate = 3, NoActivateAndEat = 4 };
// Activate's first parameter.
enum class Activation : WParam { Inactive = 0, Active = 1, ClickActive = 2 };

// Key messages' second parameter.
namespace KeyParam {
inline constexpr LParam RepeatCount = 0xFFFF;        // always 1
inline constexpr LParam Extended = 1 << 24;          // the right-hand Control or Alt
inline constexpr LParam AltHeld = 1 << 29;           // context code
inline constexpr LParam WasDown = 1 << 30;           // a repeat, or a release
inline constexpr LParam Released = LParam{1} << 31;  // transition: the key goes up
}  // namespace KeyParam

// The dialog code answers (GetDialogCode).
namespace DialogCode {
inline constexpr LResult WantAllKeys = 4;
}  // namespace DialogCode

struct QueuedMessage {
  WindowHandle window;
  Message message = Message::None;
  WParam wParam = 0;
  LParam lParam = 0;
};

}  // namespace platform::ui
