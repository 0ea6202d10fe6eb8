#pragma once
// Window classes and procedures, creating and destroying windows, the window
// tree (parents, owners, z-order), styles, properties, text, geometry with its
// frame model, and showing.
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Messages.h"
#include "platform/ui/Types.h"

namespace platform::ui {

using WindowProcedure = LResult (*)(WindowHandle window, Message message, WParam wParam, LParam lParam);

// Class style bits.
namespace ClassStyle {
inline constexpr std::uint32_t DoubleClicks = 0x1;    // the window gets double-click messages
inline constexpr std::uint32_t RedrawOnResize = 0x2;  // any size change repaints the whole client area
}  // namespace ClassStyle

struct WindowClass {
  std::string name;
  std::uint32_t style = 0;
  WindowProcedure procedure = nullptr;
  CursorHandle cursor{};
  IconHandle icon{};
  IconHandle smallIcon{};
};

// False when the name is taken (the first registration stays) or empty, or
// the class has no procedure.
bool RegisterWindowClass(const WindowClass& windowClass);
// The token of the program's module; it has no meaning.
ModuleHandle ProgramModule();
// Icons of the module's resources: there are none.
IconHandle LoadModuleIcon(ModuleHandle module, int resource);

// Window style bits. Visible, Disabled, Minimized and Maximized are the
// window's state and change with it.
namespace Style {
inline constexpr std::uint32_t Child = 1u << 0;
inline constexpr std::uint32_t Popup = 1u << 1;
inline constexpr std::uint32_t Visible = 1u << 2;
inline constexpr std::uint32_t Disabled = 1u << 3;
inline constexpr std::uint32_t Minimized = 1u << 4;
inline constexpr std::uint32_t Maximized = 1u << 5;
inline constexpr std::uint32_t ClipSiblings = 1u << 6;
inline constexpr std::uint32_t ClipChildren = 1u << 7;
inline constexpr std::uint32_t Caption = 1u << 8;  // title bar (and a dialog frame unless sizing)
inline constexpr std::uint32_t Border = 1u << 9;   // thin border
inline constexpr std::uint32_t SizingFrame = 1u << 10;
inline constexpr std::uint32_t SystemMenu = 1u << 11;
inline constexpr std::uint32_t MinimizeBox = 1u << 12;
inline constexpr std::uint32_t MaximizeBox = 1u << 13;
// A control's own vertical scroll bar, drawn inside its rectangle (edit
// fields and list boxes).
inline constexpr std::uint32_t VerticalScroll = 1u << 14;
// The classic overlapped window, which the minimum-size arithmetic assumes.
inline constexpr std::uint32_t OverlappedWindow = Caption | SystemMenu | SizingFrame | MinimizeBox | MaximizeBox;
// Bits 16 to 31 belong to the window's class (the controls' own styles).
}  // namespace Style

namespace ExStyle {
inline constexpr std::uint32_t Topmost = 1u << 0;
inline constexpr std::uint32_t ToolWindow = 1u << 1;  // small caption, no taskbar entry
inline constexpr std::uint32_t WindowEdge = 1u << 2;
inline constexpr std::uint32_t AppWindow = 1u << 3;   // taskbar entry
inline constexpr std::uint32_t NoActivate = 1u << 4;  // never becomes the active window
inline constexpr std::uint32_t Dialog = 1u << 5;      // a window manager shows it as a dialog
}  // namespace ExStyle

// Position or size left to the layer at creation.
inline constexpr int kDefaultPosition = INT_MIN;
// Positions and sizes travel in the signed 16-bit words of the Move and Size
// messages, so a window's place and size are held within them: a larger
// size is cut to this, a farther position brought back to it.
inline constexpr int kMaxExtent = 32767;

// Creates a window and sends it the Create message before returning. The
// parent is none (a top-level window), a window (a child with Style::Child,
// else a top-level window owned by the parent's top-level window) or
// kMessageOnlyParent. The window given as parent stays the window's
// notification target even after it is re-parented. Answers kNoWindow for an
// unknown class or parent, a child without parent, or a refused Create.
WindowHandle CreateWindow(std::uint32_t exStyle, std::string_view className, std::string_view text, std::uint32_t style,
                          int x, int y, int width, int height, WindowHandle parent, std::uintptr_t controlId,
                          void* parameter = nullptr);
// Destroys the top-level windows the window owns, then sends Destroy to the
// window and to its children (parents first); afterwards none of these
// handles finds anything. False for an unknown handle.
bool DestroyWindow(WindowHandle window);
bool IsWindow(WindowHandle window);

// Procedures. Replacing answers the previous procedure (subclassing).
WindowProcedure GetWindowProcedure(WindowHandle window);
WindowProcedure SetWindowProcedure(WindowHandle window, WindowProcedure procedure);
LResult CallWindowProcedure(WindowProcedure procedure, WindowHandle window, Message message, WParam wParam,
                            LParam lParam);
// The answers of a window that handles nothing itself: Close destroys the
// window; SystemCommand Close sends Close unless the close command is greyed;
// SetIcon keeps the icon and answers the previous one; Paint validates; the
// input messages as platform/ui/Input.h says (HitTest answers client; SetCursor,
// MouseActivate and the wheels ask the parent first; Activate focuses the
// window; Alt+F4 closes the top-level window, Alt with a letter, Alt alone and
// F10 ask for the menu bar); everything else answers 0 (MinMaxInfo keeps the
// layer's defaults, and there is no class brush to erase with).
LResult DefaultWindowProcedure(WindowHandle window, Message message, WParam wParam, LParam lParam);

// Named pointers kept with a window. Setting fails on an unknown handle.
bool SetWindowProperty(WindowHandle window, std::string_view name, void* value);
void* GetWindowProperty(WindowHandle window, std::string_view name);
void* RemoveWindowProperty(WindowHandle window, std::string_view name);

// Styles, read and written at any time; setting answers the previous value.
std::uint32_t GetWindowStyle(WindowHandle window);
std::uint32_t SetWindowStyle(WindowHandle window, std::uint32_t style);
std::uint32_t GetWindowExStyle(WindowHandle window);
std::uint32_t SetWindowExStyle(WindowHandle window, std::uint32_t exStyle);
std::uintptr_t GetControlId(WindowHandle window);
// The window it was created under (kMessageOnlyParent's children: none).
WindowHandle GetNotificationTarget(WindowHandle window);
std::string GetClassName(WindowHandle window);

// The tree. A window's parent is none for top-level and message-only
// windows. Re-parenting to none makes a top-level window, to
// kMessageOnlyParent a message-only one; it answers the previous parent (none
// on failure, also when the new parent would be the window or below it).
WindowHandle GetParent(WindowHandle window);
WindowHandle SetParent(WindowHandle window, WindowHandle parent);
bool IsMessageOnly(WindowHandle window);
// The owner of a top-level window; setting answers the previous one.
WindowHandle GetOwner(WindowHandle window);
WindowHandle SetOwner(WindowHandle window, WindowHandle owner);
// Children, bottom of the z-order first.
std::vector<WindowHandle> GetChildren(WindowHandle window);
// Top-level windows (shown or not), bottom of the z-order first.
std::vector<WindowHandle> GetTopLevelWindows();
// The first child (from the top of the z-order) of the class; class names
// compare without regard to ASCII case.
WindowHandle FindChildOfClass(WindowHandle parent, std::string_view className);

// Text in UTF-8.
bool SetWindowText(WindowHandle window, std::string_view text);
// The same with the text handed over: a long text is not copied again.
bool SetWindowTextMoved(WindowHandle window, std::string text);
std::string GetWindowText(WindowHandle window);
// The text where the window holds it, for reading it without a copy; valid
// until the text changes or the window goes. Empty for an unknown window.
std::string_view PeekWindowText(WindowHandle window);

// The system menu's Close command: greyed, the system close command does nothing.
bool EnableCloseCommand(WindowHandle window, bool enable);
bool IsCloseCommandEnabled(WindowHandle window);

// Geometry. Child windows have no non-client area: their window and client
// rectangles have the same size. Top-level windows follow the frame model.
struct FrameInsets {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};
// The non-client area of a top-level window of those styles, with the row of
// a menu bar on top when `menu` is set.
FrameInsets FrameOf(std::uint32_t style, std::uint32_t exStyle, bool menu = false);
// Grows a client rectangle to the window rectangle of those styles.
Rect AdjustWindowRect(const Rect& client, std::uint32_t style, std::uint32_t exStyle, bool menu = false);

// Client rectangle at (0, 0); window rectangle in screen coordinates.
Rect GetClientRect(WindowHandle window);
Rect GetWindowRect(WindowHandle window);
// A client point of the window in screen coordinates.
Point ClientToScreen(WindowHandle window, Point point);
WindowHandle GetDesktopWindow();
// The part of the screen a maximised window fills (screen coordinates): what
// the window manager leaves free of panels when it says so, else the screen.
Rect GetWorkArea();

// Where a window goes in the z-order: below that window, or one of these.
namespace InsertAfter {
inline constexpr WindowHandle Top{~std::uintptr_t{0} - 10};
inline constexpr WindowHandle Bottom{~std::uintptr_t{0} - 11};
inline constexpr WindowHandle Topmost{~std::uintptr_t{0} - 12};     // and sets ExStyle::Topmost
inline constexpr WindowHandle NotTopmost{~std::uintptr_t{0} - 13};  // and clears it
}  // namespace InsertAfter

namespace PositionFlag {
inline constexpr std::uint32_t NoSize = 1u << 0;
inline constexpr std::uint32_t NoMove = 1u << 1;
inline constexpr std::uint32_t NoZOrder = 1u << 2;
inline constexpr std::uint32_t NoActivate = 1u << 3;
inline constexpr std::uint32_t NoOwnerZOrder = 1u << 4;
// These only concern how the change is redrawn and are taken as they come:
// what a size change exposes is always repainted.
inline constexpr std::uint32_t NoRedraw = 1u << 5;
inline constexpr std::uint32_t NoCopyBits = 1u << 6;
inline constexpr std::uint32_t NoSendChanging = 1u << 7;
inline constexpr std::uint32_t DeferErase = 1u << 8;
}  // namespace PositionFlag

// Moves and sizes the window rectangle (x, y in the parent's client area, or
// the screen), sending Move (when the client origin changed) and then Size
// (when the client size changed) at once.
bool SetWindowPosition(WindowHandle window, WindowHandle insertAfter, int x, int y, int width, int height,
                       std::uint32_t flags);
// A move or size that does not come from the program (the window manager's,
// a test's) of a top-level window: the client rectangle in screen
// coordinates, or only its size when `move` is false. The GetMinMaxInfo
// message is asked first and clamps the size.
void MoveSizeFromOutside(WindowHandle window, const Rect& client, bool move);

// Showing.
enum class ShowCommand { Hide, ShowNormal, Show, ShowNoActivate, ShowMaximized, ShowMinimized, Restore };
// Sends ShowWindow (when the window's own flag changes) before the change.
// Answers whether the window's own flag was set before.
bool ShowWindow(WindowHandle window, ShowCommand command);
// The window's own flag and every ancestor's; message-only windows never.
bool IsWindowVisible(WindowHandle window);
bool IsMinimized(WindowHandle window);
bool IsMaximized(WindowHandle window);
enum class ShowState { Hidden, Normal, Minimized, Maximized };
struct Placement {
  ShowState state = ShowState::Hidden;
  Rect normalRect;  // the window rectangle when neither minimised nor maximised
};
Placement GetPlacement(WindowHandle window);
// Answers whether the window was disabled before.
bool EnableWindow(WindowHandle window, bool enable);
bool IsWindowEnabled(WindowHandle window);
// The active top-level window; none when no window of the application is
// active. Activation and the focus: platform/ui/Input.h.
WindowHandle GetActiveWindow();
// A number that moves on whenever a window is made or destroyed, a window
// is re-parented (also to or from message-only) or the active window
// changes. An answer worked out from those alone (whether a window exists,
// its top-level window, whether that is active) holds while the number
// stays: callers that ask many times a frame keep it against the number
// (IsWindow and ClientToScreen do, for the last window asked).
// Safe to read on any thread.
std::uint64_t WindowTreeGeneration();
// A number that moves on with WindowTreeGeneration and whenever a window's
// place, size, style, extended style or menu or the screen's DPI changes:
// the screen places of windows hold while it stays (ClientToScreen keeps
// its last window's). Safe to read on any thread.
std::uint64_t WindowPlaceGeneration();

}  // namespace platform::ui
