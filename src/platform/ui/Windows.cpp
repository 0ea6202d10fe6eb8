/*
 * Keeps the tree of windows: creates, destroys, re-parents, stacks, places and shows them, and
 * answers questions about them. A handle is looked up in the state's table for a shared record;
 * records name each other by handle, so parent fields and child lists must change together.
 * Changes to the tree or to places move a generation number on, which tells the caches in IsWindow
 * and ClientToScreen that they are stale. Messages are sent synchronously in the middle of these
 * methods and a handler may destroy the window, so the code holds the record and checks alive
 * before going on.
 */
#include "platform/ui/Windows.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <functional>
#include <utility>

#include "platform/ui/ControlHooks.h"
#include "platform/ui/MenuHooks.h"
#include "platform/ui/Queue.h"
#include "platform/ui/SystemValues.h"
#include "platform/ui/WindowState.h"

namespace platform::ui {

using detail::Find;
using detail::RecordPtr;
using detail::TheState;
using detail::WindowRecord;

namespace {

std::uintptr_t gNextHandle = 0x10000;  // never reset: handles are not reused within a run

// The marker handles that SetWindowPosition accepts as insertAfter without looking them up in the
// window table.
bool IsSpecial(WindowHandle window) {
  return window == kMessageOnlyParent || window == kDesktopWindow || window == InsertAfter::Top ||
         window == InsertAfter::Bottom || window == InsertAfter::Topmost || window == InsertAfter::NotTopmost;
}

// The z-order list the window is in (message-only windows are in none).
std::vector<WindowHandle>& ListOf(const WindowRecord& record) {
  // One shared empty list serves the windows that are in none. It is cleared on each call, so that
  // nothing put into it by one caller shows up for the next.
  static std::vector<WindowHandle> none;
  none.clear();
  if (record.messageOnly) return none;
  if (record.parent == kNoWindow) return TheState().topLevels;
  RecordPtr parent = Find(record.parent);
  return parent ? parent->children : none;
}

// A position or size as the Move and Size messages can carry it.
int HeldPosition(int value) { return std::clamp(value, -kMaxExtent, kMaxExtent); }
// A negative size becomes 0, so a rectangle built from it never has its right edge left of its
// left one.
int HeldSize(int value) { return std::clamp(value, 0, kMaxExtent); }

// A handle is in a list at most once. The search starts at the back: a window
// being torn down leaves its parent's list last child first.
void RemoveFrom(std::vector<WindowHandle>& list, WindowHandle window) {
  // A reverse iterator's base() points one past its element, hence the step: in {A, B, C} with B
  // found, it.base() is C and std::next(it).base() is B.
  auto it = std::find(list.rbegin(), list.rend(), window);
  if (it != list.rend()) list.erase(std::next(it).base());
}

// Only top-level windows have an owner (a window that becomes a child or
// message-only drops it), so the windows a window owns are found among the
// top-level ones, never by a walk of every window.
std::vector<WindowHandle> OwnedBy(WindowHandle window) {
  // The answer is a list of its own, so a caller may destroy windows, and so change topLevels,
  // while going through it.
  std::vector<WindowHandle> owned;
  for (WindowHandle other : TheState().topLevels) {
    RecordPtr r = Find(other);
    if (r && r->owner == window) owned.push_back(other);
  }
  return owned;
}

// Climbs from the window through its owners, so a window without the Topmost bit still counts when
// an owner further up has it.
bool EffectivelyTopmost(const WindowRecord& record) {
  for (RecordPtr r = Find(record.handle); r; r = Find(r->owner)) {
    if (r->exStyle & ExStyle::Topmost) return true;
  }
  return false;
}

// Keeps the top-level z-order's rules: each window that has no owner comes
// with the windows it owns directly above it (in their present order), and
// windows that are topmost (or owned by one) come above all others.
void Restack() {
  // Works on the list ordered bottom first. With B owned by A, {B, A, C} becomes {A, B, C}; if B
  // is also topmost, the partition then lifts it out of its group and the result is {A, C, B}.
  std::vector<WindowHandle>& list = TheState().topLevels;
  std::vector<WindowHandle> ordered;
  ordered.reserve(list.size());
  std::function<void(WindowHandle)> group = [&](WindowHandle window) {
    ordered.push_back(window);
    for (WindowHandle other : list) {
      RecordPtr r = Find(other);
      if (r && r->owner == window) group(other);
    }
  };
  for (WindowHandle window : list) {
    RecordPtr r = Find(window);
    // A window whose owner is gone or is no longer top-level starts a group of its own. Without
    // this no group would reach it and it would drop out of the new list.
    if (r && (r->owner == kNoWindow || !Find(r->owner) || !Find(r->owner)->IsTopLevel())) group(window);
  }
  // The list runs from bottom to top, so the windows that are not topmost form the first part.
  // Find cannot give null here, as only windows with a record were added; the stable partition
  // keeps the order within both parts.
  std::stable_partition(ordered.begin(), ordered.end(), [](WindowHandle w) { return !EffectivelyTopmost(*Find(w)); });
  list = std::move(ordered);
}

// Puts a window directly below insertAfter in its list, or at the bottom or top for the markers,
// and changes the Topmost bit when the marker asks for it. For a top-level window the place is
// provisional: Restack has the last word.
void PlaceInZOrder(const RecordPtr& record, WindowHandle insertAfter) {
  if (record->messageOnly) return;
  std::vector<WindowHandle>& list = ListOf(*record);
  if (insertAfter == InsertAfter::Topmost) record->exStyle |= ExStyle::Topmost;
  if (insertAfter == InsertAfter::NotTopmost) record->exStyle &= ~ExStyle::Topmost;
  detail::WindowPlaceChanged();
  // The window leaves its list before the new place is looked up, since the removal shifts the
  // entries behind it and would make an iterator found earlier wrong.
  RemoveFrom(list, record->handle);
  if (insertAfter == InsertAfter::Bottom) {
    list.insert(list.begin(), record->handle);
  } else {
    // Inserting in front of an entry means lying below it: placing A under C in {A, B, C} gives
    // {B, A, C}. The top markers are not found in the list, and the window then goes to the end,
    // which is the top.
    auto below = std::find(list.begin(), list.end(), insertAfter);
    list.insert(below == list.end() ? list.end() : below, record->handle);
  }
  if (record->IsTopLevel()) {
    // Raising a window raises its group: the window it belongs to and those owned with it.
    if (insertAfter == InsertAfter::Top || insertAfter == InsertAfter::Topmost ||
        insertAfter == InsertAfter::NotTopmost) {
      // The window already stands last in the list, so it comes out highest among its owner's
      // windows once Restack gathers the group. Moving the outermost owner to the end as well
      // brings the whole group up.
      RecordPtr root = record;
      while (RecordPtr owner = Find(root->owner)) root = owner;
      if (root != record) {
        RemoveFrom(list, root->handle);
        list.push_back(root->handle);
      }
    }
    Restack();
  }
  detail::MarkPictureChanged(record);
}

void Activate(const RecordPtr& record) {
  if (record->IsTopLevel()) detail::ActivateTopLevel(record->handle, Activation::Active);
}

// Lists a window before its descendants. DestroyWindow relies on this: forwards, parents hear
// Destroy first; backwards, children leave the tree first. The references keep the records in
// existence after they have left the table.
void CollectSubtree(const RecordPtr& record, std::vector<RecordPtr>& out) {
  out.push_back(record);
  for (WindowHandle child : record->children) {
    if (RecordPtr r = Find(child)) CollectSubtree(r, out);
  }
}

// A field of a live window, or the empty value.
template <class T> T Field(WindowHandle window, T WindowRecord::*field) {
  // The field is returned by value, so a text or a list of children obtained this way stays as it
  // was when the window changes or goes.
  const WindowRecord* r = detail::FindInPlace(window);
  return r ? r->*field : T{};
}

// Replaces a style word; the z-order and the picture may follow it.
std::uint32_t ReplaceStyleWord(WindowHandle window, std::uint32_t WindowRecord::*field, std::uint32_t value) {
  // The 0 for an unknown window looks the same as a previous word of 0; a caller that must tell
  // them apart has to ask IsWindow.
  RecordPtr r = Find(window);
  if (!r) return 0;
  std::uint32_t previous = std::exchange((*r).*field, value);
  detail::WindowPlaceChanged();
  // The Topmost bit may have come or gone with the new word, and it decides which part of the
  // z-order the window belongs in.
  if (r->IsTopLevel()) Restack();
  detail::MarkPictureChanged(r);
  detail::NotifyBackend(r);
  return previous;
}

// Reads the client size at the moment of sending, so after a Move handler that resized the window
// again the message carries the present size. Maximized is tested first and wins if both bits are
// set.
LResult SendSize(const RecordPtr& record) {
  Rect client = GetClientRect(record->handle);
  SizeKind kind = (record->style & Style::Maximized)   ? SizeKind::Maximized
                  : (record->style & Style::Minimized) ? SizeKind::Minimized
                                                       : SizeKind::Restored;
  return SendMessage(record->handle, Message::Size, static_cast<WParam>(kind),
                     MakeSizeParam(client.Width(), client.Height()));
}

}  // namespace

namespace detail {

// With a sizing frame and caption at 96 DPI the frame adds 8 by 27 pixels, so on a 1920 by 1080
// screen the limits start as 8 by 27 and 1928 by 1107. The handler writes its answer into info
// through the address in the parameter, which works because SendMessage returns only after the
// procedure has run.
MinMaxInfo AskMinMaxInfo(const RecordPtr& record) {
  FrameInsets f = InsetsOf(*record);
  const int frameWidth = f.left + f.right;
  const int frameHeight = f.top + f.bottom;
  Size screen = TheState().backend->ScreenSize();
  MinMaxInfo info{{frameWidth, frameHeight}, {screen.width + frameWidth, screen.height + frameHeight}};
  SendMessage(record->handle, Message::GetMinMaxInfo, 0, reinterpret_cast<LParam>(&info));
  return info;
}

namespace {
// Starts at 1: 0 is free for "never worked out".
std::atomic<std::uint64_t> gWindowTreeGeneration{1};
std::atomic<std::uint64_t> gWindowPlaceGeneration{1};
}  // namespace

// The caches compare the number they saved with the present one for equality, so one step is
// enough to make them look again. The place number moves too, because a new parent or a lost
// window changes the sums of client origins.
void WindowTreeChanged() {
  gWindowTreeGeneration.fetch_add(1, std::memory_order_release);
  WindowPlaceChanged();
}

void WindowPlaceChanged() { gWindowPlaceGeneration.fetch_add(1, std::memory_order_release); }

namespace {
// The window's entry in the table, or null.
const RecordPtr* EntryOf(WindowHandle window) {
  // The pointer is to the table's own entry: adding other windows leaves it valid, removing this
  // window does not. Find copies the reference out for that reason.
  if (window == kNoWindow) return nullptr;
  auto& windows = TheState().windows;
  auto it = windows.find(static_cast<std::uintptr_t>(window));
  return it == windows.end() ? nullptr : &it->second;
}
}  // namespace

// Hands out a shared reference, so a caller's record outlives the window's destruction. After a
// message has been sent, such a record may be out of the table, and its alive flag tells.
RecordPtr Find(WindowHandle window) {
  const RecordPtr* entry = EntryOf(window);
  return entry ? *entry : nullptr;
}

const WindowRecord* FindInPlace(WindowHandle window) {
  const RecordPtr* entry = EntryOf(window);
  return entry ? entry->get() : nullptr;
}

// Null both when the chain breaks at a parent that is no longer in the table and when it ends at a
// message-only window.
RecordPtr RootOf(const RecordPtr& record) {
  RecordPtr r = record;
  while (r && r->parent != kNoWindow) r = Find(r->parent);
  return r && r->IsTopLevel() ? r : nullptr;
}

FrameInsets InsetsOf(const WindowRecord& record) {
  // Child and message-only windows have no frame whatever their style says, so their client
  // rectangle equals their window rectangle.
  if (!record.IsTopLevel()) return {};
  return FrameOf(record.style, record.exStyle, record.menu != 0);
}

int MenuBarRowOf(const WindowRecord& record) {
  return record.IsTopLevel() && record.menu != 0 ? GetMetric(Metric::MenuBarHeight) : 0;
}

void ChangeFrame(const RecordPtr& record, std::uintptr_t menu) {
  // The old client rectangle has to be taken before the menu is stored, as it is derived from it.
  // Adding a menu at 96 DPI moves the client area's top down by 19 pixels and takes as much from
  // its height, so normally both Move and Size follow.
  const Rect oldClient = ClientRectInParent(*record);
  record->menu = menu;
  WindowPlaceChanged();
  const Rect newClient = ClientRectInParent(*record);
  const bool sized = newClient.Width() != oldClient.Width() || newClient.Height() != oldClient.Height();
  if (sized) ResizeSurface(record);
  record->pictureChanged = true;
  MarkPictureChanged(record);
  NotifyBackend(record);
  if (newClient.Origin() != oldClient.Origin()) {
    SendMessage(record->handle, Message::Move, 0, MakePointParam(newClient.left, newClient.top));
  }
  // The Move handler may have destroyed the window, so alive is checked before Size is sent.
  if (sized && record->alive) SendSize(record);
}

// The far edges are held at the near ones, so a window smaller than its frame has an empty client
// area and not a negative one: 5 pixels wide from 0 with 4-pixel edges gives left 4 and right
// max(4, 1) = 4.
Rect ClientRectInParent(const WindowRecord& record) {
  FrameInsets f = InsetsOf(record);
  return {record.rect.left + f.left, record.rect.top + f.top,
          std::max(record.rect.left + f.left, record.rect.right - f.right),
          std::max(record.rect.top + f.top, record.rect.bottom - f.bottom)};
}

void MarkPictureChanged(const RecordPtr& record) {
  if (RecordPtr root = RootOf(record)) root->pictureChanged = true;
}

void NotifyBackend(const RecordPtr& record) {
  if (record && record->IsTopLevel() && TheState().backend) TheState().backend->WindowChanged(record->handle);
}

}  // namespace detail

// A name already registered is refused and the first registration stays. Windows copy what they
// need from the class when they are created.
bool RegisterWindowClass(const WindowClass& windowClass) {
  if (windowClass.name.empty() || !windowClass.procedure) return false;
  return TheState().classes.emplace(windowClass.name, windowClass).second;
}

ModuleHandle ProgramModule() { return ModuleHandle{1}; }
IconHandle LoadModuleIcon(ModuleHandle, int) { return IconHandle{}; }

// Checks the class and the parent, fills in a record, puts it into the table, tree and surface,
// and only then lets the window's own code run through the Create message. Returns no window if a
// check fails, if Create answers -1, or if a handler destroyed the window on the way.
WindowHandle CreateWindow(std::uint32_t exStyle, std::string_view className, std::string_view text, std::uint32_t style,
                          int x, int y, int width, int height, WindowHandle parent, std::uintptr_t controlId,
                          void* parameter) {
  auto& state = TheState();
  auto cls = state.classes.find(std::string(className));
  if (cls == state.classes.end()) return kNoWindow;
  RecordPtr parentRecord = Find(parent);
  if (parent != kNoWindow && parent != kMessageOnlyParent && !parentRecord) return kNoWindow;
  if (parentRecord && parentRecord->destroying) return kNoWindow;  // it would not take the child along
  // A parent without the Child style makes an owned top-level window instead. The Child style
  // under kMessageOnlyParent passes the next check too, and the window becomes message-only with
  // no parent recorded.
  const bool child = (style & Style::Child) && parentRecord;
  if ((style & Style::Child) && !parentRecord && parent != kMessageOnlyParent) return kNoWindow;

  auto record = std::make_shared<WindowRecord>();
  record->handle = WindowHandle{gNextHandle++};
  record->className = cls->second.name;
  record->classStyle = cls->second.style;
  record->procedure = cls->second.procedure;
  record->bigIcon = cls->second.icon;
  record->smallIcon = cls->second.smallIcon;
  const bool showAfter = style & Style::Visible;
  // The window starts hidden even when the style asks for Visible. ShowWindow at the end then sees
  // a real change and sends its message, invalidates the window and activates it; CreateInfo still
  // carries the style as it was asked for.
  record->style = style & ~Style::Visible;
  record->exStyle = exStyle;
  record->text = text;
  record->controlId = controlId;
  // Notifications go to the very window that was given, while the owner set further down is that
  // window's top-level window.
  record->notificationTarget = parentRecord ? parent : kNoWindow;
  record->messageOnly = parent == kMessageOnlyParent;
  if (child) {
    record->parent = parent;
  } else if (parentRecord) {
    RecordPtr root = detail::RootOf(parentRecord);
    record->owner = root ? root->handle : kNoWindow;
  }
  // Default places: top-level windows cascade from a corner; children start at the origin.
  const bool topLevel = record->IsTopLevel();
  // One default coordinate replaces both, and likewise for the size: x = 100 with a default y puts
  // a top-level window at 40, 40.
  if (x == kDefaultPosition || y == kDefaultPosition) x = y = topLevel ? 40 : 0;
  if (width == kDefaultPosition || height == kDefaultPosition) {
    width = topLevel ? 640 : 0;
    height = topLevel ? 480 : 0;
  }
  x = HeldPosition(x);
  y = HeldPosition(y);
  record->rect = {x, y, x + HeldSize(width), y + HeldSize(height)};
  record->normalRect = record->rect;
  // The record goes into the table before Restack runs, because Restack looks its windows up there
  // and would drop one it cannot find. The Create handler can use its handle for the same reason.
  state.windows.emplace(static_cast<std::uintptr_t>(record->handle), record);
  detail::WindowTreeChanged();
  if (child) {
    parentRecord->children.push_back(record->handle);
  } else if (topLevel) {
    state.topLevels.push_back(record->handle);
    Restack();
  }
  detail::ResizeSurface(record);

  // Lives on the stack, and its address travels in the message, so a Create handler must copy what
  // it wants to keep.
  CreateInfo info{parameter, parent, style, exStyle, std::string(className), std::string(text), record->rect};
  LResult result = SendMessage(record->handle, Message::Create, 0, reinterpret_cast<LParam>(&info));
  // A window that refuses its creation is taken down the usual way, so it receives Destroy as
  // well.
  if (result == -1) {
    DestroyWindow(record->handle);
    return kNoWindow;
  }
  // The handler may have destroyed its own window without answering -1; the reference held here
  // still allows the question.
  if (!record->alive) return kNoWindow;
  if (showAfter) ShowWindow(record->handle, ShowCommand::Show);
  return record->alive ? record->handle : kNoWindow;
}

// Takes down the owned windows, then the window with its descendants: first the messages, while
// the tree is whole, then the removal. False for an unknown window and for one already being
// destroyed, which also stops a Destroy handler that calls this again for its own window.
bool DestroyWindow(WindowHandle window) {
  RecordPtr record = Find(window);
  if (!record || record->destroying) return false;
  record->destroying = true;
  auto& state = TheState();
  // The windows it owns go first.
  std::vector<WindowHandle> owned = OwnedBy(window);
  // Handles are given out in rising order, so sorting destroys the owned windows in the order of
  // their creation, whatever their z-order.
  std::sort(owned.begin(), owned.end());
  for (WindowHandle o : owned) DestroyWindow(o);

  // The focus, the capture and the activation leave while the windows can still hear of it.
  detail::InputWindowGone(window);
  std::vector<RecordPtr> subtree;
  CollectSubtree(record, subtree);
  // The whole subtree is marked before the first message, so that CreateWindow and SetParent
  // refuse to hang another window below it from a Destroy handler.
  for (const RecordPtr& r : subtree) r->destroying = true;
  for (const RecordPtr& r : subtree) {
    if (r->alive) SendMessage(r->handle, Message::Destroy, 0, 0);
  }
  // Children first out of the tree, so that each list still exists when its member leaves.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    const RecordPtr& r = *it;
    // A Destroy handler may have destroyed an ancestor, whose own run then removed these windows
    // already. Skipping them keeps the backend and the input state from being told twice.
    if (!r->alive) continue;
    r->alive = false;
    if (r->parent != kNoWindow) {
      if (RecordPtr p = Find(r->parent)) RemoveFrom(p->children, r->handle);
    } else {
      RemoveFrom(state.topLevels, r->handle);
    }
    // The parent is still in the table because children go first, so the climb to the top-level
    // window succeeds.
    detail::MarkPictureChanged(r);
    detail::ForgetTimers(r->handle);
    state.toPaint.erase(static_cast<std::uintptr_t>(r->handle));
    state.windows.erase(static_cast<std::uintptr_t>(r->handle));
    detail::WindowTreeChanged();
    // Catches windows that came to be owned after the first sweep, such as one made by a Destroy
    // handler. They live on without an owner instead of keeping the handle of a lost window.
    for (WindowHandle other : OwnedBy(r->handle)) Find(other)->owner = kNoWindow;
    if (state.backend) state.backend->WindowDestroyed(r->handle);
    detail::ForgetInput(r->handle);
  }
  return true;
}

bool IsWindow(WindowHandle window) {
  // Asked many times a frame, nearly always of one window: the answer holds
  // while the window tree stays (a lookup by handle hashes and divides).
  thread_local struct {
    WindowHandle window = kNoWindow;
    std::uint64_t generation = 0;
    bool exists = false;
  } tKept;
  // Read before the lookup: if the tree changed in between, the older number would be kept and the
  // next call would look again. The kept 0 cannot match at first, since the counter starts at 1.
  const std::uint64_t generation = WindowTreeGeneration();
  if (tKept.generation != generation || tKept.window != window) {
    tKept.window = window;
    tKept.exists = detail::FindInPlace(window) != nullptr;
    tKept.generation = generation;
  }
  return tKept.exists;
}

WindowProcedure GetWindowProcedure(WindowHandle window) { return Field(window, &WindowRecord::procedure); }

// Returns the previous procedure, which the new one can pass messages on to through
// CallWindowProcedure. Null means that nothing was replaced. The procedure is read from the record
// at each call, so the next message already goes to the new one.
WindowProcedure SetWindowProcedure(WindowHandle window, WindowProcedure procedure) {
  RecordPtr r = Find(window);
  if (!r || !procedure) return nullptr;
  return std::exchange(r->procedure, procedure);
}

LResult CallWindowProcedure(WindowProcedure procedure, WindowHandle window, Message message, WParam wParam,
                            LParam lParam) {
  return procedure ? procedure(window, message, wParam, lParam) : 0;
}

// What a window's procedure falls back on for messages it does not handle. The close command
// becomes a Close message and Close becomes DestroyWindow, so a procedure can stop at either step
// by answering the message itself.
LResult DefaultWindowProcedure(WindowHandle window, Message message, WParam wParam, LParam lParam) {
  RecordPtr r = Find(window);
  if (!r) return 0;
  switch (message) {
    case Message::Close:
      DestroyWindow(window);
      return 0;
    case Message::SystemCommand:
      if (wParam == static_cast<WParam>(SystemCommand::Close) && r->closeEnabled) {
        SendMessage(window, Message::Close, 0, 0);
      } else if (wParam == static_cast<WParam>(SystemCommand::KeyMenu)) {
        menus::KeyMenu(window, lParam);
      }
      return 0;
    case Message::SetIcon: {
      // Any wParam other than Big addresses the small icon. The answer is the icon that was in the
      // slot before.
      IconHandle& slot = wParam == static_cast<WParam>(IconSize::Big) ? r->bigIcon : r->smallIcon;
      IconHandle previous = std::exchange(slot, IconHandle{static_cast<std::uintptr_t>(lParam)});
      detail::NotifyBackend(r);
      return static_cast<LResult>(previous);
    }
    // PeekMessage offers Paint again while the update rectangle is not empty, so a window that
    // draws nothing still has to go through BeginPaint and EndPaint.
    case Message::Paint: {
      PaintRecord paint;
      BeginPaint(window, paint);
      EndPaint(window, paint);
      return 0;
    }
    default: {
      LResult result = 0;
      detail::DefaultInputProcedure(window, message, wParam, lParam, result);
      return result;
    }
  }
}

bool SetWindowProperty(WindowHandle window, std::string_view name, void* value) {
  RecordPtr r = Find(window);
  if (!r) return false;
  // A second value under the same name replaces the first. The record stores the bare pointer and
  // does not free it, so what it points to remains the caller's to release.
  r->properties.insert_or_assign(std::string(name), value);
  return true;
}

void* GetWindowProperty(WindowHandle window, std::string_view name) {
  RecordPtr r = Find(window);
  if (!r) return nullptr;
  auto it = r->properties.find(name);
  return it == r->properties.end() ? nullptr : it->second;
}

// Gives the stored pointer back along with the responsibility for it. Null may mean no such
// window, no such property, or a stored null.
void* RemoveWindowProperty(WindowHandle window, std::string_view name) {
  RecordPtr r = Find(window);
  if (!r) return nullptr;
  auto it = r->properties.find(name);
  if (it == r->properties.end()) return nullptr;
  void* value = it->second;
  r->properties.erase(it);
  return value;
}

std::uint32_t GetWindowStyle(WindowHandle window) { return Field(window, &WindowRecord::style); }
std::uint32_t SetWindowStyle(WindowHandle window, std::uint32_t style) {
  return ReplaceStyleWord(window, &WindowRecord::style, style);
}
std::uint32_t GetWindowExStyle(WindowHandle window) { return Field(window, &WindowRecord::exStyle); }
std::uint32_t SetWindowExStyle(WindowHandle window, std::uint32_t exStyle) {
  return ReplaceStyleWord(window, &WindowRecord::exStyle, exStyle);
}
std::uintptr_t GetControlId(WindowHandle window) { return Field(window, &WindowRecord::controlId); }
WindowHandle GetNotificationTarget(WindowHandle window) { return Field(window, &WindowRecord::notificationTarget); }
std::string GetClassName(WindowHandle window) { return Field(window, &WindowRecord::className); }
WindowHandle GetParent(WindowHandle window) { return Field(window, &WindowRecord::parent); }
bool IsMessageOnly(WindowHandle window) { return Field(window, &WindowRecord::messageOnly); }

// Moves a window with its descendants to another parent, to the top level (kNoWindow) or out of
// sight (kMessageOnlyParent), and returns the former parent. The result kNoWindow is ambiguous: it
// is the answer on failure and also for a window that was top-level.
WindowHandle SetParent(WindowHandle window, WindowHandle parent) {
  RecordPtr r = Find(window);
  if (!r) return kNoWindow;
  RecordPtr p = Find(parent);
  if (parent != kNoWindow && parent != kMessageOnlyParent && !p) return kNoWindow;
  if (p && p->destroying) return kNoWindow;
  for (RecordPtr a = p; a; a = Find(a->parent)) {
    if (a == r) return kNoWindow;  // a window cannot go below itself
  }
  const WindowHandle previous = r->messageOnly ? kMessageOnlyParent : r->parent;
  // Marked here for the top-level window it leaves and again below for the one it joins, as each
  // shows a different picture afterwards.
  detail::MarkPictureChanged(r);
  const bool wasTopLevel = r->IsTopLevel();
  // This has to come before the parent and the message-only mark change, since ListOf chooses the
  // list by those two.
  RemoveFrom(ListOf(*r), r->handle);
  r->parent = p ? parent : kNoWindow;
  r->messageOnly = parent == kMessageOnlyParent;
  detail::WindowTreeChanged();
  if (p || r->messageOnly) r->owner = kNoWindow;
  if (p) {
    p->children.push_back(r->handle);
  } else if (r->IsTopLevel()) {
    TheState().topLevels.push_back(r->handle);
    Restack();
  }
  detail::ResizeSurface(r);  // a frame may have come or gone
  detail::MarkPictureChanged(r);
  if (wasTopLevel || r->IsTopLevel()) {
    // Calls the backend directly, because NotifyBackend passes over windows that are not top-level
    // and the backend would not hear of one that has just stopped being so.
    if (TheState().backend) TheState().backend->WindowChanged(r->handle);
  }
  // The active window is a top-level one, so a window that becomes a child or message-only gives
  // the activation up.
  if (!r->IsTopLevel() && TheState().active == r->handle) detail::ActivateTopLevel(kNoWindow, Activation::Inactive);
  return previous;
}

WindowHandle GetOwner(WindowHandle window) { return Field(window, &WindowRecord::owner); }

// An owner given as a child window is replaced by its top-level window. As with SetParent,
// kNoWindow is the answer both for a refusal and when there was no owner before.
WindowHandle SetOwner(WindowHandle window, WindowHandle owner) {
  RecordPtr r = Find(window);
  if (!r || !r->IsTopLevel()) return kNoWindow;
  RecordPtr o = Find(owner);
  if (owner != kNoWindow && !o) return kNoWindow;
  for (RecordPtr a = o; a; a = Find(a->owner)) {
    if (a == r) return kNoWindow;  // no ownership cycles
  }
  RecordPtr root = o ? detail::RootOf(o) : nullptr;
  WindowHandle previous = std::exchange(r->owner, root ? root->handle : kNoWindow);
  Restack();
  detail::MarkPictureChanged(r);
  return previous;
}

// The list is a copy, bottom of the z-order first, so a caller can destroy or move children while
// walking it.
std::vector<WindowHandle> GetChildren(WindowHandle window) { return Field(window, &WindowRecord::children); }

std::vector<WindowHandle> GetTopLevelWindows() { return TheState().topLevels; }

// Looks at direct children only, from the top of the z-order down, so of several matches the
// uppermost is returned. The comparison ignores case but needs equal lengths: "edit" finds "Edit"
// and not "EditBox". The casts are needed because std::tolower is undefined for negative char
// values.
WindowHandle FindChildOfClass(WindowHandle parent, std::string_view className) {
  RecordPtr r = Find(parent);
  if (!r) return kNoWindow;
  for (auto it = r->children.rbegin(); it != r->children.rend(); ++it) {
    RecordPtr c = Find(*it);
    if (c &&
        std::equal(c->className.begin(), c->className.end(), className.begin(), className.end(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        })) {
      return *it;
    }
  }
  return kNoWindow;
}

bool SetWindowText(WindowHandle window, std::string_view text) { return SetWindowTextMoved(window, std::string(text)); }

bool SetWindowTextMoved(WindowHandle window, std::string text) {
  RecordPtr r = Find(window);
  if (!r) return false;
  r->text = std::move(text);
  detail::NotifyBackend(r);
  // A standard control shows its text: it repaints (an edit field takes it as its new text).
  if (r->control) controls::TextSet(window);
  return true;
}

std::string GetWindowText(WindowHandle window) { return Field(window, &WindowRecord::text); }

// The view points into the record's own text without a copy, so it must not be used after the text
// is changed or the window is destroyed. GetWindowText gives a copy that can be kept.
std::string_view PeekWindowText(WindowHandle window) {
  RecordPtr r = Find(window);
  return r ? std::string_view(r->text) : std::string_view();
}

bool EnableCloseCommand(WindowHandle window, bool enable) {
  RecordPtr r = Find(window);
  if (!r) return false;
  r->closeEnabled = enable;
  return true;
}

bool IsCloseCommandEnabled(WindowHandle window) { return Field(window, &WindowRecord::closeEnabled); }

// The widest kind of edge wins and is not added to the others. At 96 DPI a sizing frame with
// caption and menu gives 4 pixels at the sides and bottom and 4 + 19 + 19 = 42 at the top; a
// caption without sizing frame gives 3 and 3 + 19 = 22.
FrameInsets FrameOf(std::uint32_t style, std::uint32_t exStyle, bool menu) {
  if (style & Style::Child) return {};
  int edge = 0;
  if (style & Style::SizingFrame) {
    edge = GetMetric(Metric::SizingFrameWidth);
  } else if (style & Style::Caption) {
    edge = GetMetric(Metric::DialogFrameWidth);
  } else if (style & Style::Border) {
    edge = GetMetric(Metric::BorderWidth);
  }
  int caption = 0;
  if (style & Style::Caption) {
    caption = GetMetric((exStyle & ExStyle::ToolWindow) ? Metric::SmallCaptionHeight : Metric::CaptionHeight);
  }
  const int bar = menu ? GetMetric(Metric::MenuBarHeight) : 0;
  return {edge, edge + caption + bar, edge, edge};
}

// The inverse of taking the frame off: a client area of 0, 0, 100, 100 with sizing frame and
// caption at 96 DPI needs the window rectangle -4, -23, 104, 104.
Rect AdjustWindowRect(const Rect& client, std::uint32_t style, std::uint32_t exStyle, bool menu) {
  FrameInsets f = FrameOf(style, exStyle, menu);
  return {client.left - f.left, client.top - f.top, client.right + f.right, client.bottom + f.bottom};
}

Rect GetClientRect(WindowHandle window) {
  if (window == kDesktopWindow) {
    Size s = TheState().backend->ScreenSize();
    return {0, 0, s.width, s.height};
  }
  RecordPtr r = Find(window);
  if (!r) return {};
  Rect c = detail::ClientRectInParent(*r);
  return {0, 0, c.Width(), c.Height()};
}

Rect GetWindowRect(WindowHandle window) {
  if (window == kDesktopWindow) return GetClientRect(window);
  RecordPtr r = Find(window);
  if (!r) return {};
  // A child's rectangle is relative to its parent's client area, so it is shifted by where that
  // area lies on the screen. Other windows hold screen coordinates already.
  Point origin = r->parent != kNoWindow ? ClientToScreen(r->parent, {0, 0}) : Point{};
  return r->rect.Offset(origin.x, origin.y);
}

namespace {

// The records from a window up to its top-level window, kept for the last
// window asked while the window tree stays: a window is made, destroyed or
// re-parented only with a new generation, and the table holds each record
// until it leaves it, so the records stay where they are. A chain deeper
// than this is walked afresh each time.
struct KeptChain {
  static constexpr int kDepth = 16;
  WindowHandle window = kNoWindow;
  std::uint64_t generation = 0;
  int count = -1;  // -1: too deep to keep
  const WindowRecord* records[kDepth] = {};
  // The sum of the records' client origins, while the places stay (0: not
  // worked out).
  std::uint64_t placeGeneration = 0;
  Point origin;
};

// The first record is the window itself and the last its outermost ancestor; an unknown window
// gives a count of 0. The reference is to the thread's one kept chain, which the next call for
// another window overwrites.
KeptChain& ChainOf(WindowHandle window) {
  thread_local KeptChain tKept;
  const std::uint64_t generation = WindowTreeGeneration();
  if (tKept.generation == generation && tKept.window == window) return tKept;
  tKept.window = window;
  tKept.generation = generation;
  tKept.count = 0;
  // The sum kept so far belongs to the former chain. 0 matches no place generation, so
  // ClientToScreen works it out anew.
  tKept.placeGeneration = 0;
  for (const WindowRecord* r = detail::FindInPlace(window); r; r = detail::FindInPlace(r->parent)) {
    if (tKept.count == KeptChain::kDepth) {
      tKept.count = -1;
      break;
    }
    tKept.records[tKept.count++] = r;
  }
  return tKept;
}

Point AddClientOrigin(const WindowRecord& r, Point point) {
  const Rect c = detail::ClientRectInParent(r);
  return {point.x + c.left, point.y + c.top};
}

}  // namespace

Point ClientToScreen(WindowHandle window, Point point) {
  // Every frame, up the whole chain, read in place (nothing here can
  // destroy a window); the sum is kept while no window's place, frame or
  // the screen's DPI changed.
  KeptChain& chain = ChainOf(window);
  if (chain.count >= 0) {
    const std::uint64_t place = WindowPlaceGeneration();
    if (chain.placeGeneration != place) {
      chain.origin = {};
      // Adds up the client origins along the chain. A child at 10, 20 in a top-level window at
      // 100, 200 with sizing frame and caption at 96 DPI gives 10 + 104 = 114 and 20 + 223 = 243.
      for (int i = 0; i < chain.count; ++i) chain.origin = AddClientOrigin(*chain.records[i], chain.origin);
      chain.placeGeneration = place;
    }
    return {point.x + chain.origin.x, point.y + chain.origin.y};
  }
  // The chain was too deep to keep, so the same sum is made directly on the point. For an unknown
  // window the count is 0, not -1, and the point comes back unchanged from the branch above.
  for (const WindowRecord* r = detail::FindInPlace(window); r; r = detail::FindInPlace(r->parent))
    point = AddClientOrigin(*r, point);
  return point;
}

WindowHandle GetDesktopWindow() { return kDesktopWindow; }

Rect GetWorkArea() { return TheState().backend->WorkArea(); }

// Moves, sizes, restacks and activates a window as the flags allow. All fields are settled and the
// surface is fitted before Move and Size are sent, so their handlers find the new state and may
// call this again.
bool SetWindowPosition(WindowHandle window, WindowHandle insertAfter, int x, int y, int width, int height,
                       std::uint32_t flags) {
  RecordPtr r = Find(window);
  if (!r) return false;
  const Rect oldClient = detail::ClientRectInParent(*r);
  Rect rect = r->rect;
  if (!(flags & PositionFlag::NoMove)) {
    // Offsetting moves all four edges, so the size survives a move without a resize.
    rect = rect.Offset(HeldPosition(x) - rect.left, HeldPosition(y) - rect.top);
  }
  if (!(flags & PositionFlag::NoSize)) {
    rect.right = rect.left + HeldSize(width);
    rect.bottom = rect.top + HeldSize(height);
  }
  // A window cannot be placed below itself: PlaceInZOrder removes it first, would not find it
  // again and would raise it to the top. An insertAfter that is neither a marker nor a live window
  // leaves the order as it is.
  if (!(flags & PositionFlag::NoZOrder) && insertAfter != window &&
      (insertAfter == kNoWindow || IsSpecial(insertAfter) || Find(insertAfter))) {
    PlaceInZOrder(r, insertAfter == kNoWindow ? InsertAfter::Top : insertAfter);
  }
  r->rect = rect;
  detail::WindowPlaceChanged();
  // While the window is minimised or maximised, normalRect must keep the place it will be restored
  // to.
  if (!(r->style & (Style::Minimized | Style::Maximized))) r->normalRect = rect;
  const Rect newClient = detail::ClientRectInParent(*r);
  const bool moved = newClient.Origin() != oldClient.Origin();
  const bool sized = newClient.Width() != oldClient.Width() || newClient.Height() != oldClient.Height();
  // A move changes what can be seen of a child window (and of its descendants).
  if (sized || moved) detail::ResizeSurface(r);
  if (moved || sized) detail::MarkPictureChanged(r);
  if (!(flags & PositionFlag::NoActivate) && (r->style & Style::Visible)) Activate(r);
  detail::NotifyBackend(r);
  if (moved) SendMessage(window, Message::Move, 0, MakePointParam(newClient.left, newClient.top));
  if (sized && r->alive) SendSize(r);
  return true;
}

// Takes the client area as the backend's side knows it and turns it into a window rectangle within
// the limits the window answers with. The z-order and the activation stay as they are; without
// move the position does too.
void MoveSizeFromOutside(WindowHandle window, const Rect& client, bool move) {
  RecordPtr r = Find(window);
  if (!r || !r->IsTopLevel()) return;
  FrameInsets f = detail::InsetsOf(*r);
  const int frameWidth = f.left + f.right;
  const int frameHeight = f.top + f.bottom;
  const MinMaxInfo info = detail::AskMinMaxInfo(r);
  if (!r->alive) return;
  // std::clamp needs its lower bound not to exceed the upper one, and a handler may answer
  // otherwise. The minimum then wins: with limits of 300 and 200 the width becomes 300.
  const int width = std::clamp(client.Width() + frameWidth, info.minTrackSize.width,
                               std::max(info.minTrackSize.width, info.maxTrackSize.width));
  const int height = std::clamp(client.Height() + frameHeight, info.minTrackSize.height,
                                std::max(info.minTrackSize.height, info.maxTrackSize.height));
  std::uint32_t flags = PositionFlag::NoZOrder | PositionFlag::NoActivate;
  if (!move) flags |= PositionFlag::NoMove;
  SetWindowPosition(window, kNoWindow, client.left - f.left, client.top - f.top, width, height, flags);
}

// Changes visibility and the minimised or maximised state, then position, z-order and activation
// to match. The result says whether the window was visible before, not whether the call worked.
bool ShowWindow(WindowHandle window, ShowCommand command) {
  RecordPtr r = Find(window);
  if (!r) return false;
  const bool wasVisible = r->style & Style::Visible;
  const bool show = command != ShowCommand::Hide;
  if (show != wasVisible) {
    // Sent before the style changes, so the handler still finds the old visibility. It is left out
    // when the visibility stays the same.
    SendMessage(window, Message::ShowWindow, show ? 1 : 0, 0);
    if (!r->alive) return wasVisible;
  }
  if (show) {
    r->style |= Style::Visible;
  } else {
    r->style &= ~Style::Visible;
  }
  detail::WindowPlaceChanged();
  const bool wasMinimized = r->style & Style::Minimized;
  const bool wasMaximized = r->style & Style::Maximized;
  Rect target = r->rect;
  bool reposition = false;
  switch (command) {
    case ShowCommand::ShowMaximized: {
      // Saved only when leaving the normal state: a window that goes from minimised to maximised
      // keeps the rectangle from before both.
      if (!wasMinimized && !wasMaximized) r->normalRect = r->rect;
      r->style = (r->style & ~Style::Minimized) | Style::Maximized;
      detail::WindowPlaceChanged();
      if (!r->IsTopLevel()) {
        target = GetClientRect(r->parent);
      } else if (TheState().backend->FramesOutsideThePicture()) {
        // Here the frame lies outside what the window shows, so the client area is made to fill
        // the work area. For 0, 0, 1920, 1040 with sizing frame and caption at 96 DPI the window
        // rectangle becomes -4, -23, 1924, 1044.
        target = AdjustWindowRect(GetWorkArea(), r->style, r->exStyle, r->menu != 0);
      } else {
        target = GetWorkArea();
      }
      reposition = true;
      break;
    }
    // Minimising changes the style but leaves the rectangle, so no Move or Size is sent for it.
    case ShowCommand::ShowMinimized:
      if (!wasMinimized && !wasMaximized) r->normalRect = r->rect;
      r->style = (r->style & ~Style::Maximized) | Style::Minimized;
      detail::WindowPlaceChanged();
      break;
    case ShowCommand::ShowNormal:
    case ShowCommand::Restore:
      r->style &= ~(Style::Minimized | Style::Maximized);
      detail::WindowPlaceChanged();
      if (wasMinimized || wasMaximized) {
        target = r->normalRect;
        reposition = true;
      }
      break;
    default:
      break;
  }
  detail::MarkPictureChanged(r);
  if (show && !wasVisible) detail::InvalidateTree(r);
  const bool activates = show && command != ShowCommand::ShowNoActivate && command != ShowCommand::ShowMinimized;
  if (activates && r->IsTopLevel()) {
    PlaceInZOrder(r, InsertAfter::Top);
    Activate(r);
  }
  if (!show || (r->style & Style::Minimized)) detail::InputWindowHidden(window);
  if (reposition) {
    SetWindowPosition(window, kNoWindow, target.left, target.top, target.Width(), target.Height(),
                      PositionFlag::NoZOrder | PositionFlag::NoActivate);
    if ((wasMinimized || wasMaximized) && !(r->style & (Style::Minimized | Style::Maximized))) {
      r->normalRect = r->rect;
    }
  } else {
    // SetWindowPosition tells the backend itself, so this is needed only when it was not called.
    detail::NotifyBackend(r);
  }
  return wasVisible;
}

// The window and its ancestors must each have the Visible bit, and none may be message-only. A
// minimised window still counts as visible.
bool IsWindowVisible(WindowHandle window) {
  RecordPtr r = Find(window);
  if (!r) return false;
  for (; r; r = Find(r->parent)) {
    if (r->messageOnly || !(r->style & Style::Visible)) return false;
  }
  return true;
}

bool IsMinimized(WindowHandle window) { return GetWindowStyle(window) & Style::Minimized; }
bool IsMaximized(WindowHandle window) { return GetWindowStyle(window) & Style::Maximized; }

Placement GetPlacement(WindowHandle window) {
  RecordPtr r = Find(window);
  if (!r) return {};
  Placement placement;
  placement.normalRect = (r->style & (Style::Minimized | Style::Maximized)) ? r->normalRect : r->rect;
  // Hidden is tested first, so a hidden maximised window reports Hidden, while normalRect still
  // gives the place it would be restored to.
  if (!(r->style & Style::Visible)) {
    placement.state = ShowState::Hidden;
  } else if (r->style & Style::Minimized) {
    placement.state = ShowState::Minimized;
  } else if (r->style & Style::Maximized) {
    placement.state = ShowState::Maximized;
  } else {
    placement.state = ShowState::Normal;
  }
  return placement;
}

bool EnableWindow(WindowHandle window, bool enable) {
  RecordPtr r = Find(window);
  if (!r) return false;
  const bool wasDisabled = r->style & Style::Disabled;
  if (enable) {
    r->style &= ~Style::Disabled;
    detail::WindowPlaceChanged();
  } else {
    r->style |= Style::Disabled;
    detail::WindowPlaceChanged();
    detail::InputWindowDisabled(window);
  }
  // A standard control looks disabled.
  if (r->control && wasDisabled == enable) controls::Repaint(window);
  return wasDisabled;
}

// Looks at the window's own bit; a disabled parent does not make its children answer false here.
bool IsWindowEnabled(WindowHandle window) {
  RecordPtr r = Find(window);
  return r && !(r->style & Style::Disabled);
}

WindowHandle GetActiveWindow() { return TheState().active; }

// The acquire load pairs with the release in the increments, so a thread that sees a new number
// also sees the writes made before that increment.
std::uint64_t WindowTreeGeneration() { return detail::gWindowTreeGeneration.load(std::memory_order_acquire); }
std::uint64_t WindowPlaceGeneration() { return detail::gWindowPlaceGeneration.load(std::memory_order_acquire); }

}  // namespace platform::ui
