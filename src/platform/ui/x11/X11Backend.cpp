#include "platform/ui/x11/X11Backend.h"

#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>

#include "platform/gdi/Gdi.h"
#include "platform/sys/Process.h"
#include "platform/ui/Input.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Queue.h"
#include "platform/ui/SystemValues.h"
#include "platform/ui/WindowState.h"
#include "platform/ui/Windows.h"
#include "platform/ui/x11/X11Keys.h"
#include "platform/ui/x11/X11Look.h"
#include "platform/ui/x11/X11Selection.h"

// Xlib last: it defines macros (None, Bool, Status ...) that our names would meet.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/XShm.h>

namespace platform::ui {

namespace {

// Requests of ours that the server refuses (a window gone meanwhile) change
// nothing; the last refusal is kept for the steps that need to know.
int gLastXError = 0;
int IgnoreErrors(Display*, XErrorEvent* error) {
  gLastXError = error->error_code;
  return 0;
}

X11Presentation gPresentation = X11Presentation::SharedMemory;
X11Presentation gLastPresentation = X11Presentation::PlainImages;

// The atoms the backend names, interned once.
// clang-format off
#define TAV_X11_ATOMS(X)                              \
  X(Protocols, "WM_PROTOCOLS")                        \
  X(DeleteWindow, "WM_DELETE_WINDOW")                 \
  X(NetWmName, "_NET_WM_NAME")                        \
  X(Utf8String, "UTF8_STRING")                        \
  X(NetWmState, "_NET_WM_STATE")                      \
  X(NetWmWindowType, "_NET_WM_WINDOW_TYPE")           \
  X(NetWmIcon, "_NET_WM_ICON")                        \
  X(NetWorkarea, "_NET_WORKAREA")                     \
  X(NetSupportingWmCheck, "_NET_SUPPORTING_WM_CHECK") \
  X(MotifWmHints, "_MOTIF_WM_HINTS")                  \
  X(WmState, "WM_STATE")                              \
  X(MaximizedVert, "_NET_WM_STATE_MAXIMIZED_VERT")    \
  X(MaximizedHorz, "_NET_WM_STATE_MAXIMIZED_HORZ")
// clang-format on
enum AtomName : std::size_t {
#define TAV_ATOM_ID(id, text) k##id,
  TAV_X11_ATOMS(TAV_ATOM_ID)
#undef TAV_ATOM_ID
      kAtomNames
};
constexpr std::array<const char*, kAtomNames> kAtomTexts = {
#define TAV_ATOM_TEXT(id, text) text,
    TAV_X11_ATOMS(TAV_ATOM_TEXT)
#undef TAV_ATOM_TEXT
};

// The connection is on this machine when its socket is a local one: shared
// memory only works there.
bool IsLocalConnection(Display* display) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  return getsockname(ConnectionNumber(display), reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
         address.ss_family == AF_UNIX;
}

// A property of 32-bit items (longs on the client side), at most `limit` of them.
std::vector<long> ReadLongs(Display* display, ::Window window, Atom property, Atom type, long limit) {
  Atom actual = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<long> values;
  if (XGetWindowProperty(display, window, property, 0, limit, False, type, &actual, &format, &count, &after, &data) ==
          Success &&
      data && format == 32) {
    const auto* items = reinterpret_cast<const long*>(data);
    values.assign(items, items + count);
  }
  if (data) XFree(data);
  return values;
}

// The title as Latin-1 for the plain name: other characters become "?".
std::string PlainTitle(const std::u32string& title) {
  std::string plain;
  for (char32_t c : title) plain.push_back(c <= 0xFF ? static_cast<char>(c) : '?');
  return plain;
}

// The nearest X font cursor of each cursor kind (CursorKind order; None first).
constexpr std::array<unsigned int, kCursorKinds> kFontCursors = {
    XC_left_ptr,
    XC_left_ptr,
    XC_xterm,
    XC_watch,
    XC_crosshair,
    XC_sb_up_arrow,
    XC_bottom_right_corner,
    XC_bottom_left_corner,
    XC_sb_h_double_arrow,
    XC_sb_v_double_arrow,
    XC_fleur,
    XC_X_cursor,
    XC_hand2,
    XC_watch,
    XC_question_arrow,
};

// UTF-8 as code points (the input method's text); a broken sequence ends it.
std::u32string DecodeUtf8(const char* bytes, int length) {
  std::u32string text;
  for (int i = 0; i < length;) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    const int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || i + extra >= length) break;
    char32_t c = extra == 0 ? lead : lead & (0x3Fu >> extra);
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) return text;
      c = (c << 6) | (next & 0x3Fu);
    }
    text.push_back(c);
    i += extra + 1;
  }
  return text;
}

class X11Backend final : public Backend {
 public:
  X11Backend(Display* display) : mDisplay(display) {
    mScreen = DefaultScreen(display);
    mRoot = RootWindow(display, mScreen);
    mVisual = DefaultVisual(display, mScreen);
    XInternAtoms(display, const_cast<char**>(kAtomTexts.data()), kAtomNames, False, mAtoms.data());
    // A held key repeats as presses without releases between them.
    Bool detectable = False;
    XkbSetDetectableAutoRepeat(display, True, &detectable);
    // Typed text comes from the input method the environment names; without one, from the keysyms.
    XSetLocaleModifiers("");
    mInputMethod = XOpenIM(display, nullptr, nullptr, nullptr);
    mSharedMemory = XShmQueryExtension(display) && IsLocalConnection(display);
    mSelection = std::make_unique<x11::Selection>(display);
    const std::string program = sys::OwnExecutablePath();
    mProgramName = program.substr(program.find_last_of('/') + 1);
    if (mProgramName.empty()) mProgramName = "tav";
  }
  ~X11Backend() override {
    mSelection.reset();
    for (auto& [id, shown] : mShown) {
      ReleaseSharedImage(shown);
      if (shown.inputContext) XDestroyIC(shown.inputContext);
      XDestroyWindow(mDisplay, shown.xwindow);
    }
    for (::Cursor cursor : mCursors) {
      if (cursor) XFreeCursor(mDisplay, cursor);
    }
    if (mInputMethod) XCloseIM(mInputMethod);
    XCloseDisplay(mDisplay);
  }

  BackendKind Kind() const override { return BackendKind::X11; }

  Size ScreenSize() const override { return {DisplayWidth(mDisplay, mScreen), DisplayHeight(mDisplay, mScreen)}; }

  // The window manager's work area of the first desktop, within the screen.
  Rect WorkArea() const override {
    return x11::WorkAreaOf(ScreenSize(), ReadLongs(mDisplay, mRoot, mAtoms[kNetWorkarea], XA_CARDINAL, 4));
  }

  bool FramesOutsideThePicture() const override { return true; }

  Display* Connection() const { return mDisplay; }
  ::Window XWindowOf(WindowHandle window) const {
    const detail::RecordPtr root = detail::RootOf(detail::Find(window));
    const auto shown = root ? mShown.find(static_cast<std::uintptr_t>(root->handle)) : mShown.end();
    return shown == mShown.end() ? 0 : shown->second.xwindow;
  }

  void Pump() override {
    while (XPending(mDisplay) > 0) {
      XEvent event;
      XNextEvent(mDisplay, &event);
      Handle(event);
    }
  }

  bool Wait(std::int64_t timeoutNanoseconds) override {
    XFlush(mDisplay);
    if (XPending(mDisplay) > 0) return true;
    pollfd fd{ConnectionNumber(mDisplay), POLLIN, 0};
    int milliseconds = -1;
    if (timeoutNanoseconds >= 0) {
      milliseconds = static_cast<int>(std::min<std::int64_t>((timeoutNanoseconds + 999999) / 1000000, 1 << 30));
    }
    poll(&fd, 1, milliseconds);
    return true;
  }

  void Present() override {
    // Asking for the limits runs the application's code, which may make or destroy windows.
    std::vector<std::uintptr_t> limits;
    for (const auto& [id, shown] : mShown) {
      if (shown.limitsChanged && shown.mapped) limits.push_back(id);
    }
    for (std::uintptr_t id : limits) UpdateSizeLimits(WindowHandle{id});
    bool waitForServer = false;
    for (auto& [id, shown] : mShown) {
      const WindowHandle window{id};
      Rect changed = TakePictureChanges(window).Union(shown.exposed);
      shown.exposed = {};
      if (!shown.mapped || shown.iconic || changed.IsEmpty()) continue;
      Surface picture = TopLevelPicture(window);
      changed = changed.Intersect(picture.Bounds());
      if (changed.IsEmpty()) continue;
      if (gPresentation == X11Presentation::SharedMemory && mSharedMemory && PutShared(shown, picture, changed)) {
        gLastPresentation = X11Presentation::SharedMemory;
        waitForServer = true;
      } else {
        PutPlain(shown, picture, changed);
        gLastPresentation = X11Presentation::PlainImages;
      }
    }
    // The server reads shared memory when it gets to the request: the next
    // picture may only be written into it after that.
    if (waitForServer) {
      XSync(mDisplay, False);
    } else {
      XFlush(mDisplay);
    }
  }

  void WindowChanged(WindowHandle window) override {
    const auto id = static_cast<std::uintptr_t>(window);
    auto it = mShown.find(id);
    const bool shown = IsShownTopLevel(window);
    // Minimised with a window manager: the window stays with it, as an icon.
    const bool iconic = !shown && IsMinimized(window) && IsWindowVisible(window) && GetParent(window) == kNoWindow &&
                        HasWindowManager();
    if (!shown && !iconic) {
      if (it != mShown.end() && it->second.mapped) {
        XUnmapWindow(mDisplay, it->second.xwindow);
        it->second.mapped = false;
        it->second.iconic = false;
        XFlush(mDisplay);
      }
      return;
    }
    const Rect rect = PictureRect(window);
    const int width = std::max(1, rect.Width());
    const int height = std::max(1, rect.Height());
    const x11::WindowLook look = x11::LookOf(GetWindowStyle(window), GetWindowExStyle(window));
    if (it == mShown.end()) it = Create(window, rect, look.overrideRedirect);
    Shown& s = it->second;
    if (s.overrideRedirect != look.overrideRedirect) {
      if (s.mapped) XUnmapWindow(mDisplay, s.xwindow);
      s.mapped = false;
      XSetWindowAttributes attributes{};
      attributes.override_redirect = look.overrideRedirect ? True : False;
      XChangeWindowAttributes(mDisplay, s.xwindow, CWOverrideRedirect, &attributes);
      s.overrideRedirect = look.overrideRedirect;
    }
    if (s.rect != rect) {
      XMoveResizeWindow(mDisplay, s.xwindow, rect.left, rect.top, width, height);
      s.expected.push_back(rect);
      s.rect = rect;
    }
    UpdateProperties(window, s, look);
    s.limitsChanged = true;
    if (iconic && !s.iconic) {
      s.iconic = true;
      if (s.mapped) {
        XIconifyWindow(mDisplay, s.xwindow, mScreen);
      } else {
        SetInitialState(s, IconicState);
        XMapWindow(mDisplay, s.xwindow);
        s.mapped = true;
      }
    } else if (!iconic && (!s.mapped || s.iconic)) {
      SetInitialState(s, NormalState);
      XMapRaised(mDisplay, s.xwindow);
      s.mapped = true;
      s.iconic = false;
      s.exposed = {0, 0, width, height};
      if (GetActiveWindow() == window) FocusXWindow(s);
    }
    XFlush(mDisplay);
  }

  void WindowDestroyed(WindowHandle window) override {
    auto it = mShown.find(static_cast<std::uintptr_t>(window));
    if (it == mShown.end()) return;
    mByXWindow.erase(it->second.xwindow);
    ReleaseSharedImage(it->second);
    if (it->second.inputContext) XDestroyIC(it->second.inputContext);
    XDestroyWindow(mDisplay, it->second.xwindow);
    mShown.erase(it);
    XFlush(mDisplay);
  }

  // Keys arrive at the active window also with no window manager to give it the focus.
  void ActiveChanged(WindowHandle window) override {
    auto it = mShown.find(static_cast<std::uintptr_t>(window));
    if (it != mShown.end() && it->second.mapped) FocusXWindow(it->second);
  }

  void CursorChanged(WindowHandle window, CursorKind kind) override {
    auto it = mShown.find(static_cast<std::uintptr_t>(window));
    if (it == mShown.end()) return;
    const auto index = static_cast<std::size_t>(kind);
    if (index == 0 || index >= mCursors.size()) {  // no cursor of ours: the X window's default
      XUndefineCursor(mDisplay, it->second.xwindow);
    } else {
      if (!mCursors[index]) mCursors[index] = XCreateFontCursor(mDisplay, kFontCursors[index]);
      XDefineCursor(mDisplay, it->second.xwindow, mCursors[index]);
    }
    XFlush(mDisplay);
  }

  bool QueryPointer(Point& point) override {
    ::Window root = 0, child = 0;
    int x = 0, y = 0, windowX = 0, windowY = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(mDisplay, mRoot, &root, &child, &x, &y, &windowX, &windowY, &mask)) return false;
    point = {x, y};
    return true;
  }

  // While the application holds the capture the pointer is grabbed on the
  // root window with the owner's events kept: the application's windows get
  // their events as before, presses elsewhere come to the root and reach the
  // capture window through the layer.
  void CaptureChanged(bool captured) override {
    if (captured) {
      mGrabbed = XGrabPointer(mDisplay, mRoot, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                              GrabModeAsync, GrabModeAsync, 0, 0, CurrentTime) == GrabSuccess;
    } else if (mGrabbed) {
      XUngrabPointer(mDisplay, CurrentTime);
      mGrabbed = false;
    }
    XFlush(mDisplay);
  }

  bool WarpPointer(Point point) override {
    XWarpPointer(mDisplay, 0, mRoot, 0, 0, 0, 0, point.x, point.y);
    // Wait for the server to have moved it: a flush alone lets another
    // client's query of the pointer overtake the warp.
    XSync(mDisplay, False);
    return true;
  }

 private:
  struct Shown {
    ::Window xwindow = 0;
    Rect rect;                  // what the X window was last told (screen position and size)
    std::deque<Rect> expected;  // geometry we asked for that the server has not confirmed yet
    Rect exposed;
    bool mapped = false;  // asked to be on the screen (shown or, with a window manager, iconic)
    bool iconic = false;
    bool overrideRedirect = false;
    bool reparented = false;  // a window manager framed it: its event positions are the frame's
    bool titled = false;
    std::string title;
    const char* type = nullptr;
    std::optional<std::uint32_t> decorations;
    std::vector<Atom> states;  // what _NET_WM_STATE holds, as far as we know
    ::Window transientFor = 0;
    std::optional<IconHandle> icon;
    bool limitsChanged = true;
    Size minimum;  // the size hint last given
    XIC inputContext = nullptr;
    XImage* sharedImage = nullptr;
    XShmSegmentInfo segment{};
  };

  using ShownMap = std::unordered_map<std::uintptr_t, Shown>;

  ShownMap::iterator Create(WindowHandle window, const Rect& rect, bool overrideRedirect) {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = overrideRedirect ? True : False;
    attributes.event_mask = ExposureMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                            ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask |
                            FocusChangeMask | PropertyChangeMask;
    attributes.background_pixel = BlackPixel(mDisplay, mScreen);
    ::Window xwindow =
        XCreateWindow(mDisplay, mRoot, rect.left, rect.top, std::max(1, rect.Width()), std::max(1, rect.Height()), 0,
                      24, InputOutput, mVisual, CWOverrideRedirect | CWEventMask | CWBackPixel, &attributes);
    XSetWMProtocols(mDisplay, xwindow, &mAtoms[kDeleteWindow], 1);
    std::string className = mProgramName;
    className[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(className[0])));
    XClassHint hint{mProgramName.data(), className.data()};
    XSetClassHint(mDisplay, xwindow, &hint);
    auto it = mShown.emplace(static_cast<std::uintptr_t>(window), Shown()).first;
    it->second.xwindow = xwindow;
    it->second.rect = rect;
    it->second.overrideRedirect = overrideRedirect;
    if (mInputMethod) {
      it->second.inputContext = XCreateIC(mInputMethod, XNInputStyle, XIMPreeditNothing | XIMStatusNothing,
                                          XNClientWindow, xwindow, XNFocusWindow, xwindow, nullptr);
    }
    mByXWindow[xwindow] = window;
    return it;
  }

  void SetInitialState(Shown& shown, int state) {
    XWMHints hints{};
    hints.flags = InputHint | StateHint;
    hints.input = True;
    hints.initial_state = state;
    XSetWMHints(mDisplay, shown.xwindow, &hints);
  }

  // A window manager announces itself with a check window naming itself.
  bool HasWindowManager() const {
    const Atom check = mAtoms[kNetSupportingWmCheck];
    const std::vector<long> root = ReadLongs(mDisplay, mRoot, check, XA_WINDOW, 1);
    if (root.empty() || root[0] == 0) return false;
    const std::vector<long> self = ReadLongs(mDisplay, static_cast<::Window>(root[0]), check, XA_WINDOW, 1);
    return !self.empty() && self[0] == root[0];
  }

  Atom Intern(const char* name) {
    auto found = mInterned.find(name);
    if (found == mInterned.end()) found = mInterned.emplace(name, XInternAtom(mDisplay, name, False)).first;
    return found->second;
  }

  void SetLongs(Shown& shown, Atom property, Atom type, const std::vector<long>& values) {
    XChangeProperty(mDisplay, shown.xwindow, property, type, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(values.data()), static_cast<int>(values.size()));
  }

  // What a window manager reads of the window: its names, type, frame,
  // states, owner and icon; each written when it changed.
  void UpdateProperties(WindowHandle window, Shown& s, const x11::WindowLook& look) {
    const std::string title = GetWindowText(window);
    if (!s.titled || s.title != title) {
      const auto* bytes = reinterpret_cast<const unsigned char*>(title.data());
      XChangeProperty(mDisplay, s.xwindow, mAtoms[kNetWmName], mAtoms[kUtf8String], 8, PropModeReplace, bytes,
                      static_cast<int>(title.size()));
      const std::string plain = PlainTitle(DecodeUtf8(title.data(), static_cast<int>(title.size())));
      XChangeProperty(mDisplay, s.xwindow, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size()));
      s.title = title;
      s.titled = true;
    }
    if (s.type != look.type) {
      SetLongs(s, mAtoms[kNetWmWindowType], XA_ATOM, {static_cast<long>(Intern(look.type))});
      s.type = look.type;
    }
    if (s.decorations != look.decorations) {
      // flags (decorations given), functions, decorations, input mode, status
      SetLongs(s, mAtoms[kMotifWmHints], mAtoms[kMotifWmHints], {2, 0, static_cast<long>(look.decorations), 0, 0});
      s.decorations = look.decorations;
    }
    std::vector<Atom> states;
    for (const char* name : look.states) states.push_back(Intern(name));
    UpdateStates(s, states);
    const auto owner = mShown.find(static_cast<std::uintptr_t>(GetOwner(window)));
    const ::Window transientFor = owner == mShown.end() ? 0 : owner->second.xwindow;
    if (s.transientFor != transientFor) {
      if (transientFor) {
        XSetTransientForHint(mDisplay, s.xwindow, transientFor);
      } else {
        XDeleteProperty(mDisplay, s.xwindow, XA_WM_TRANSIENT_FOR);
      }
      s.transientFor = transientFor;
    }
    const detail::RecordPtr record = detail::Find(window);
    const IconHandle icon = record ? record->bigIcon : IconHandle{};
    if (s.icon != icon) {
      const std::shared_ptr<const Surface> picture = gdi::GetIconSurface(icon);
      const std::vector<std::uint32_t> pixels = picture ? x11::IconProperty(*picture) : std::vector<std::uint32_t>{};
      if (pixels.empty()) {
        XDeleteProperty(mDisplay, s.xwindow, mAtoms[kNetWmIcon]);
      } else {
        SetLongs(s, mAtoms[kNetWmIcon], XA_CARDINAL, std::vector<long>(pixels.begin(), pixels.end()));
      }
      s.icon = icon;
    }
  }

  // Before the window is managed the client writes its states; afterwards
  // it asks the window manager, which writes them.
  void UpdateStates(Shown& s, const std::vector<Atom>& states) {
    if (states == s.states) return;
    if (s.mapped && !s.overrideRedirect && HasWindowManager()) {
      auto ask = [&](Atom state, long action) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = s.xwindow;
        event.xclient.message_type = mAtoms[kNetWmState];
        event.xclient.format = 32;
        event.xclient.data.l[0] = action;
        event.xclient.data.l[1] = static_cast<long>(state);
        event.xclient.data.l[3] = 1;  // from an application
        XSendEvent(mDisplay, mRoot, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
      };
      for (Atom state : s.states) {
        if (std::find(states.begin(), states.end(), state) == states.end()) ask(state, 0);
      }
      for (Atom state : states) {
        if (std::find(s.states.begin(), s.states.end(), state) == s.states.end()) ask(state, 1);
      }
    } else {
      SetLongs(s, mAtoms[kNetWmState], XA_ATOM, std::vector<long>(states.begin(), states.end()));
    }
    s.states = states;
  }

  // The minimum size hint: the smallest window the GetMinMaxInfo answer
  // allows, less the frame the window manager draws instead.
  void UpdateSizeLimits(WindowHandle window) {
    auto it = mShown.find(static_cast<std::uintptr_t>(window));
    if (it == mShown.end()) return;
    it->second.limitsChanged = false;
    const detail::RecordPtr record = detail::Find(window);
    if (!record || !record->IsTopLevel()) return;
    const MinMaxInfo info = detail::AskMinMaxInfo(record);
    it = mShown.find(static_cast<std::uintptr_t>(window));
    if (!record->alive || it == mShown.end()) return;
    Shown& s = it->second;
    const FrameInsets frame = detail::InsetsOf(*record);
    const Size minimum{
        std::max(1, info.minTrackSize.width - frame.left - frame.right),
        std::max(1, info.minTrackSize.height - frame.top - frame.bottom + detail::MenuBarRowOf(*record))};
    if (minimum == s.minimum) return;
    XSizeHints hints{};
    hints.flags = PPosition | PSize | PMinSize;
    hints.x = s.rect.left;
    hints.y = s.rect.top;
    hints.width = s.rect.Width();
    hints.height = s.rect.Height();
    hints.min_width = minimum.width;
    hints.min_height = minimum.height;
    XSetWMNormalHints(mDisplay, s.xwindow, &hints);
    s.minimum = minimum;
  }

  void PutPlain(Shown& shown, Surface& picture, const Rect& changed) {
    XImage image{};
    image.width = picture.width;
    image.height = picture.height;
    image.format = ZPixmap;
    image.data = reinterpret_cast<char*>(picture.pixels.data());
    image.byte_order = LSBFirst;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = LSBFirst;
    image.bitmap_pad = 32;
    image.depth = 24;
    image.bytes_per_line = picture.width * 4;
    image.bits_per_pixel = 32;
    image.red_mask = mVisual->red_mask;
    image.green_mask = mVisual->green_mask;
    image.blue_mask = mVisual->blue_mask;
    if (!XInitImage(&image)) return;
    XPutImage(mDisplay, shown.xwindow, DefaultGC(mDisplay, mScreen), &image, changed.left, changed.top, changed.left,
              changed.top, changed.Width(), changed.Height());
  }

  void ReleaseSharedImage(Shown& shown) {
    if (!shown.sharedImage) return;
    XShmDetach(mDisplay, &shown.segment);
    XDestroyImage(shown.sharedImage);  // frees the XImage only: its data is the segment
    shmdt(shown.segment.shmaddr);
    shown.sharedImage = nullptr;
    shown.segment = {};
  }

  // A segment of the picture's size shared with the server; false when the
  // server or the system refuses one (shared memory is then left alone).
  bool MakeSharedImage(Shown& shown, int width, int height) {
    ReleaseSharedImage(shown);
    XImage* image = XShmCreateImage(mDisplay, mVisual, 24, ZPixmap, nullptr, &shown.segment,
                                    static_cast<unsigned int>(width), static_cast<unsigned int>(height));
    if (!image) return false;
    const std::size_t bytes = static_cast<std::size_t>(image->bytes_per_line) * image->height;
    shown.segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (shown.segment.shmid < 0) {
      XDestroyImage(image);
      return false;
    }
    shown.segment.shmaddr = image->data = static_cast<char*>(shmat(shown.segment.shmid, nullptr, 0));
    shown.segment.readOnly = False;
    gLastXError = 0;
    const bool attached = shown.segment.shmaddr != reinterpret_cast<char*>(-1) &&
                          XShmAttach(mDisplay, &shown.segment) && (XSync(mDisplay, False), gLastXError == 0);
    // Marked for removal now: it goes when the server and we have both let go.
    shmctl(shown.segment.shmid, IPC_RMID, nullptr);
    if (!attached) {
      if (shown.segment.shmaddr != reinterpret_cast<char*>(-1)) shmdt(shown.segment.shmaddr);
      image->data = nullptr;
      XDestroyImage(image);
      shown.segment = {};
      return false;
    }
    shown.sharedImage = image;
    return true;
  }

  bool PutShared(Shown& shown, const Surface& picture, const Rect& changed) {
    XImage* image = shown.sharedImage;
    if (!image || image->width != picture.width || image->height != picture.height) {
      if (!MakeSharedImage(shown, picture.width, picture.height)) {
        mSharedMemory = false;
        return false;
      }
      image = shown.sharedImage;
    }
    for (int y = changed.top; y < changed.bottom; ++y) {
      std::copy_n(
          &picture.pixels[static_cast<std::size_t>(y) * picture.width + changed.left], changed.Width(),
          reinterpret_cast<Pixel*>(image->data + static_cast<std::size_t>(y) * image->bytes_per_line) + changed.left);
    }
    XShmPutImage(mDisplay, shown.xwindow, DefaultGC(mDisplay, mScreen), image, changed.left, changed.top, changed.left,
                 changed.top, static_cast<unsigned int>(changed.Width()), static_cast<unsigned int>(changed.Height()),
                 False);
    return true;
  }

  // The window manager changed the window's state: the layer follows, with
  // its move and size messages. Our own view is updated first, so nothing
  // goes back to the window manager.
  void StateFromOutside(WindowHandle window, Shown& s, Atom property) {
    // A window manager marks the windows it manages; without one the
    // changes are our own writes coming back.
    const std::vector<long> wmState = ReadLongs(mDisplay, s.xwindow, mAtoms[kWmState], mAtoms[kWmState], 2);
    if (wmState.empty()) return;
    if (property == mAtoms[kNetWmState]) {
      // Only the states the layer sets are its business (not, say, the focus the window manager shows).
      s.states.clear();
      for (long held : ReadLongs(mDisplay, s.xwindow, property, XA_ATOM, 64)) {
        const auto atom = static_cast<Atom>(held);
        for (const char* name : x11::kLayerStates) {
          if (atom == Intern(name)) s.states.push_back(atom);
        }
      }
    }
    const bool iconic = wmState[0] == IconicState;
    auto has = [&](Atom atom) { return std::find(s.states.begin(), s.states.end(), atom) != s.states.end(); };
    const bool maximized = has(mAtoms[kMaximizedVert]) && has(mAtoms[kMaximizedHorz]);
    if (iconic != IsMinimized(window)) {
      s.iconic = iconic;
      if (iconic) {
        ShowWindow(window, ShowCommand::ShowMinimized);
        return;
      }
    } else if (iconic || maximized == IsMaximized(window)) {
      return;
    }
    ShowWindow(window, maximized ? ShowCommand::ShowMaximized : ShowCommand::Restore);
  }

  void FocusXWindow(Shown& shown) {
    XSetInputFocus(mDisplay, shown.xwindow, RevertToParent, CurrentTime);
    if (shown.inputContext) XSetICFocus(shown.inputContext);
  }

  // Moves the layer's pointer to an event's screen point when it is not there yet.
  void PointerAt(int x, int y) {
    if (mPointer && mPointer->x == x && mPointer->y == y) return;
    mPointer = Point{x, y};
    InjectPointerMove({x, y});
  }

  void KeyEvent(XKeyEvent& key, bool down) {
    // The keypad's keys depend on Num Lock; every other key is named by its unshifted keysym.
    KeySym keysym = XkbKeycodeToKeysym(mDisplay, static_cast<KeyCode>(key.keycode), 0, 0);
    if (IsKeypadKeysym(keysym)) {
      unsigned int consumed = 0;
      XkbLookupKeySym(mDisplay, static_cast<KeyCode>(key.keycode), key.state, &consumed, &keysym);
    }
    const int virtualKey = VirtualKeyOfKeysym(keysym);
    if (!down) {
      if (virtualKey) InjectKey(virtualKey, false);
      return;
    }
    std::u32string text = TypedText(key);
    if (virtualKey) {
      InjectKey(virtualKey, true, std::move(text));
    } else if (!text.empty()) {
      InjectText(text);
    }
  }

  std::u32string TypedText(XKeyEvent& key) {
    char buffer[64];
    KeySym keysym = 0;
    auto byX = mByXWindow.find(key.window);
    auto owner = byX == mByXWindow.end() ? mShown.end() : mShown.find(static_cast<std::uintptr_t>(byX->second));
    XIC context = owner == mShown.end() ? nullptr : owner->second.inputContext;
    if (context) {
      Status status = 0;
      const int length = Xutf8LookupString(context, &key, buffer, sizeof buffer, &keysym, &status);
      if (status != XLookupChars && status != XLookupBoth) return {};
      std::u32string text = DecodeUtf8(buffer, length);
      // The Delete key types nothing, as on the keyboards the toolkit knows.
      std::erase(text, U'\x7f');
      return text;
    }
    const int length = XLookupString(&key, buffer, sizeof buffer, &keysym, nullptr);
    if (const char32_t c = CodePointOfKeysym(keysym); c != 0 && !(key.state & ControlMask)) return std::u32string(1, c);
    if (length == 1 && static_cast<unsigned char>(buffer[0]) < 0x20) return std::u32string(1, char32_t(buffer[0]));
    return {};
  }

  // Input events of the application's X windows go through the layer's injection, as a device's would.
  bool HandleInput(XEvent& event, WindowHandle window) {
    switch (event.type) {
      case KeyPress:
      case KeyRelease:
        KeyEvent(event.xkey, event.type == KeyPress);
        return true;
      case MotionNotify:
        PointerAt(event.xmotion.x_root, event.xmotion.y_root);
        return true;
      case EnterNotify:
        // The grab's own crossings: the pointer did not move.
        if (event.xcrossing.mode == NotifyGrab) return true;
        mPointer.reset();
        PointerAt(event.xcrossing.x_root, event.xcrossing.y_root);
        return true;
      case LeaveNotify:
        if (event.xcrossing.mode == NotifyGrab) return true;
        if (event.xcrossing.detail != NotifyInferior) {
          mPointer.reset();
          InjectPointerOutside();
        }
        return true;
      case ButtonPress:
      case ButtonRelease: {
        const bool down = event.type == ButtonPress;
        PointerAt(event.xbutton.x_root, event.xbutton.y_root);
        switch (event.xbutton.button) {
          case Button1:
            InjectButton(MouseButton::Left, down);
            break;
          case Button2:
            InjectButton(MouseButton::Middle, down);
            break;
          case Button3:
            InjectButton(MouseButton::Right, down);
            break;
          case Button4:
          case Button5:
            if (down) InjectWheel(event.xbutton.button == Button4 ? 120 : -120, false);
            break;
          case 6:
          case 7:
            if (down) InjectWheel(event.xbutton.button == 7 ? 120 : -120, true);
            break;
          default:
            break;
        }
        return true;
      }
      case FocusIn:
      case FocusOut: {
        if (event.xfocus.detail == NotifyInferior || event.xfocus.detail == NotifyPointer ||
            event.xfocus.mode == NotifyGrab) {
          return true;
        }
        // Focus events of our own earlier requests may still be on their way: the server's
        // focus now decides. Out to a window not of the application deactivates.
        ::Window focus = 0;
        int revert = 0;
        XGetInputFocus(mDisplay, &focus, &revert);
        auto focused = mByXWindow.find(focus);
        if (focused == mByXWindow.end()) {
          if (event.type == FocusOut) InjectActivation(kNoWindow);
        } else if (event.type == FocusIn && focused->second == window) {
          InjectActivation(window);
        }
        return true;
      }
      default:
        return false;
    }
  }

  void Handle(XEvent& event) {
    if (XFilterEvent(&event, 0)) return;  // the input method's own
    if (event.type == MappingNotify) {
      XRefreshKeyboardMapping(&event.xmapping);
      return;
    }
    if (mSelection->Handle(event)) return;
    auto owner = mByXWindow.find(event.xany.window);
    if (owner == mByXWindow.end()) {
      // The grab's pointer events outside the application's windows.
      if (mGrabbed && event.xany.window == mRoot && event.type != KeyPress && event.type != KeyRelease) {
        HandleInput(event, kNoWindow);
      }
      return;
    }
    const WindowHandle window = owner->second;
    if (HandleInput(event, window)) return;
    Shown& shown = mShown.at(static_cast<std::uintptr_t>(window));
    switch (event.type) {
      case Expose:
        shown.exposed = shown.exposed.Union({event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                                             event.xexpose.y + event.xexpose.height});
        break;
      case ReparentNotify:
        shown.reparented = event.xreparent.parent != mRoot;
        break;
      case ConfigureNotify: {
        const XConfigureEvent& c = event.xconfigure;
        const bool positioned = !shown.reparented || c.send_event;
        Rect reported{c.x, c.y, c.x + c.width, c.y + c.height};
        if (!positioned) reported = reported.Offset(shown.rect.left - c.x, shown.rect.top - c.y);
        // Our own requests come back; they change nothing.
        auto mine = std::find(shown.expected.begin(), shown.expected.end(), reported);
        if (mine != shown.expected.end()) {
          shown.expected.erase(shown.expected.begin(), mine + 1);
          break;
        }
        const Rect current = PictureRect(window);
        if (reported == current) break;
        shown.rect = reported;
        // The picture holds the menu-bar row above the client area.
        Rect client = reported;
        client.top += current.Height() - GetClientRect(window).Height();
        MoveSizeFromOutside(window, client, positioned);
        // The layer may have clamped the size: the X window follows what it decided.
        WindowChanged(window);
        break;
      }
      case PropertyNotify:
        if (event.xproperty.atom == mAtoms[kNetWmState] || event.xproperty.atom == mAtoms[kWmState]) {
          StateFromOutside(window, shown, event.xproperty.atom);
        }
        break;
      case ClientMessage:
        // The close button is input: a window disabled under a modal box ignores it, as it ignores the pointer.
        if (event.xclient.message_type == mAtoms[kProtocols] &&
            static_cast<Atom>(event.xclient.data.l[0]) == mAtoms[kDeleteWindow] && IsWindowEnabled(window)) {
          PostMessage(window, Message::SystemCommand, static_cast<WParam>(SystemCommand::Close), 0);
        }
        break;
      default:
        break;
    }
  }

  Display* mDisplay;
  int mScreen = 0;
  ::Window mRoot = 0;
  Visual* mVisual = nullptr;
  std::array<Atom, kAtomNames> mAtoms{};
  std::unordered_map<std::string_view, Atom> mInterned;
  std::string mProgramName;
  bool mSharedMemory = false;  // the server offers it and the connection is local
  std::unique_ptr<x11::Selection> mSelection;
  ShownMap mShown;
  std::unordered_map<::Window, WindowHandle> mByXWindow;
  XIM mInputMethod = nullptr;
  std::array<::Cursor, kCursorKinds> mCursors{};
  std::optional<Point> mPointer;  // where the layer's pointer was last moved to
  bool mGrabbed = false;
};

}  // namespace

std::unique_ptr<Backend> OpenX11Backend() {
  Display* display = nullptr;
  // A server busy accepting other clients refuses a connection for a moment
  // (its queue is full): that is tried again, briefly; no server is not.
  for (int attempt = 0; attempt < 25 && !display; ++attempt) {
    errno = 0;
    display = XOpenDisplay(nullptr);
    if (!display && errno != EAGAIN && errno != ECONNRESET) break;
    if (!display) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (!display) return nullptr;
  const int screen = DefaultScreen(display);
  const Visual* visual = DefaultVisual(display, screen);
  if (DefaultDepth(display, screen) != 24 || visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 ||
      visual->blue_mask != 0xFF) {
    XCloseDisplay(display);
    return nullptr;
  }
  XSetErrorHandler(IgnoreErrors);
  const char* resources = XResourceManagerString(display);
  SetScreenDpi(x11::DpiOfResources(resources ? resources : ""));
  return std::make_unique<X11Backend>(display);
}

namespace {
const X11Backend* Running() { return dynamic_cast<const X11Backend*>(detail::TheState().backend.get()); }
}  // namespace

void* X11Connection() {
  const X11Backend* backend = Running();
  return backend ? backend->Connection() : nullptr;
}

std::uint64_t X11WindowOf(WindowHandle window) {
  const X11Backend* backend = Running();
  return backend ? backend->XWindowOf(window) : 0;
}

void SetX11Presentation(X11Presentation wanted) { gPresentation = wanted; }
X11Presentation LastX11Presentation() { return gLastPresentation; }

}  // namespace platform::ui
