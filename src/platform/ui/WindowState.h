#pragma once
// The layer's own bookkeeping, shared by its sources: window records, the
// queue, timers and the backend. Not for code outside src/platform/ui.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/ui/Backend.h"
#include "platform/ui/InputState.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windows.h"

namespace platform::ui::controls {
struct ControlState;
}

namespace platform::ui::detail {

struct WindowRecord {
  WindowHandle handle;
  bool alive = true;
  bool destroying = false;
  std::string className;
  std::uint32_t classStyle = 0;
  WindowProcedure procedure = nullptr;
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  std::string text;
  std::uintptr_t controlId = 0;
  WindowHandle parent;  // none for top-level and message-only windows
  WindowHandle owner;   // top-level windows only
  WindowHandle notificationTarget;
  bool messageOnly = false;
  std::vector<WindowHandle> children;  // bottom of the z-order first
  Rect rect;                           // window rectangle: parent's client area, or the screen
  Rect normalRect;                     // before minimising or maximising
  std::map<std::string, void*, std::less<>> properties;
  IconHandle bigIcon{};
  IconHandle smallIcon{};
  bool closeEnabled = true;
  std::uintptr_t menu = 0;  // a top-level window's menu bar (menus/Menus.h); its row is non-client
  Rect update;              // client coordinates
  bool eraseAsked = false;
  std::shared_ptr<Surface> surface;
  bool pictureChanged = true;                       // for a top-level window: the whole picture is to be shown again
  std::shared_ptr<controls::ControlState> control;  // a standard control's own state (ui/controls)

  bool IsTopLevel() const { return !messageOnly && parent == kNoWindow; }
};
using RecordPtr = std::shared_ptr<WindowRecord>;

struct TimerRecord {
  WindowHandle window;
  std::uintptr_t identifier = 0;
  std::int64_t interval = 0;  // nanoseconds
  std::int64_t due = 0;
  std::uint64_t order = 0;
};

struct State {
  std::unordered_map<std::string, WindowClass> classes;
  // Every change of `windows`, of a record's parent or message-only mark
  // and of `active` goes with WindowTreeChanged().
  std::unordered_map<std::uintptr_t, RecordPtr> windows;
  std::vector<WindowHandle> topLevels;  // bottom of the z-order first
  std::deque<QueuedMessage> posted;
  std::vector<TimerRecord> timers;
  std::uint64_t timerOrder = 0;
  // When the queue's current pass began (the first peek after one that found
  // nothing); -1 between passes.
  std::int64_t passStart = -1;
  std::set<std::uintptr_t> toPaint;  // windows with an update rectangle, oldest first
  WindowHandle active;
  std::unique_ptr<Backend> backend;
  std::thread::id guiThread;
  Size headlessScreen{1920, 1080};
  InputState input;
};

State& TheState();
// Moves WindowTreeGeneration() on, and WindowPlaceGeneration() with it.
void WindowTreeChanged();
// Moves WindowPlaceGeneration() on: with every change of a record's rect,
// style, exStyle or menu (what the client origins are worked out from) and
// of the screen's DPI, before anything else runs.
void WindowPlaceChanged();
RecordPtr Find(WindowHandle window);
// The same without a reference: for a walk during which no window can go.
const WindowRecord* FindInPlace(WindowHandle window);
// The top-level window a window belongs to (itself when top-level); none
// for message-only windows.
RecordPtr RootOf(const RecordPtr& record);
FrameInsets InsetsOf(const WindowRecord& record);
// The client rectangle in the coordinates of the parent's client area (or the screen).
Rect ClientRectInParent(const WindowRecord& record);
// The picture of the window's top-level window is to be shown again.
void MarkPictureChanged(const RecordPtr& record);
// Tells the backend about a top-level window (a no-op for other windows).
void NotifyBackend(const RecordPtr& record);
// Gives the window a surface of what can be seen of its client area (within
// its parent's surface, a top-level window's within the screen's size),
// keeping what overlaps and invalidating what must be repainted; then the
// same for each descendant whose parent's surface changed (an explicit
// stack: the depth of a window tree is the program's).
void ResizeSurface(const RecordPtr& record);
// Invalidates the window and its descendants (a window just shown).
void InvalidateTree(const RecordPtr& record);
void ForgetTimers(WindowHandle window);
// Applies a change of a window's frame (its menu bar came or went): the
// window rectangle stays, the client area follows, with Move and Size sent
// as SetWindowPosition sends them.
void ChangeFrame(const RecordPtr& record, std::uintptr_t menu);
// The height of the menu-bar row above a top-level window's client area (0 without a menu).
int MenuBarRowOf(const WindowRecord& record);
std::unique_ptr<Backend> MakeHeadlessBackend();
// The size limits of a top-level window: the layer's defaults (the frame at
// least, the screen plus the frame at most) as the window's GetMinMaxInfo
// answer leaves them. The window may be gone afterwards.
MinMaxInfo AskMinMaxInfo(const RecordPtr& record);

}  // namespace platform::ui::detail
