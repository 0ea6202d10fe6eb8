#include "platform/ui/x11/X11Backend.h"

#include <poll.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/ui/Input.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Queue.h"
#include "platform/ui/Windows.h"
#include "platform/ui/x11/X11Keys.h"

// Xlib last: it defines macros (None, Bool, Status ...) that our names would meet.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>

namespace platform::ui {

namespace {

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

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
    mProtocols = XInternAtom(display, "WM_PROTOCOLS", False);
    mDeleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    mNetWmName = XInternAtom(display, "_NET_WM_NAME", False);
    mUtf8String = XInternAtom(display, "UTF8_STRING", False);
    // A held key repeats as presses without releases between them.
    Bool detectable = False;
    XkbSetDetectableAutoRepeat(display, True, &detectable);
    // Typed text comes from the input method the environment names; without one, from the keysyms.
    XSetLocaleModifiers("");
    mInputMethod = XOpenIM(display, nullptr, nullptr, nullptr);
  }
  ~X11Backend() override {
    for (auto& [id, shown] : mShown) {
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
    for (auto& [id, shown] : mShown) {
      const WindowHandle window{id};
      Rect changed = TakePictureChanges(window).Union(shown.exposed);
      shown.exposed = {};
      if (!shown.mapped || changed.IsEmpty()) continue;
      Surface picture = TopLevelPicture(window);
      changed = changed.Intersect(picture.Bounds());
      if (changed.IsEmpty()) continue;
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
      if (!XInitImage(&image)) continue;
      XPutImage(mDisplay, shown.xwindow, DefaultGC(mDisplay, mScreen), &image, changed.left, changed.top, changed.left,
                changed.top, changed.Width(), changed.Height());
    }
    XFlush(mDisplay);
  }

  void WindowChanged(WindowHandle window) override {
    const auto id = static_cast<std::uintptr_t>(window);
    auto it = mShown.find(id);
    if (!IsShownTopLevel(window)) {
      if (it != mShown.end() && it->second.mapped) {
        XUnmapWindow(mDisplay, it->second.xwindow);
        it->second.mapped = false;
        XFlush(mDisplay);
      }
      return;
    }
    const Rect rect = PictureRect(window);
    const int width = std::max(1, rect.Width());
    const int height = std::max(1, rect.Height());
    const bool overrideRedirect = GetWindowExStyle(window) & ExStyle::NoActivate;
    if (it == mShown.end()) {
      XSetWindowAttributes attributes{};
      attributes.override_redirect = overrideRedirect ? True : False;
      attributes.event_mask = ExposureMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                              ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask |
                              FocusChangeMask;
      attributes.background_pixel = BlackPixel(mDisplay, mScreen);
      ::Window xwindow = XCreateWindow(mDisplay, mRoot, rect.left, rect.top, width, height, 0, 24, InputOutput, mVisual,
                                       CWOverrideRedirect | CWEventMask | CWBackPixel, &attributes);
      XSetWMProtocols(mDisplay, xwindow, &mDeleteWindow, 1);
      it = mShown.emplace(id, Shown()).first;
      it->second.xwindow = xwindow;
      it->second.rect = rect;
      it->second.overrideRedirect = overrideRedirect;
      if (mInputMethod) {
        it->second.inputContext = XCreateIC(mInputMethod, XNInputStyle, XIMPreeditNothing | XIMStatusNothing,
                                            XNClientWindow, xwindow, XNFocusWindow, xwindow, nullptr);
      }
      mByXWindow[xwindow] = window;
    }
    Shown& shown = it->second;
    if (shown.overrideRedirect != overrideRedirect) {
      if (shown.mapped) XUnmapWindow(mDisplay, shown.xwindow);
      shown.mapped = false;
      XSetWindowAttributes attributes{};
      attributes.override_redirect = overrideRedirect ? True : False;
      XChangeWindowAttributes(mDisplay, shown.xwindow, CWOverrideRedirect, &attributes);
      shown.overrideRedirect = overrideRedirect;
    }
    if (shown.rect != rect) {
      XMoveResizeWindow(mDisplay, shown.xwindow, rect.left, rect.top, width, height);
      shown.expected.push_back(rect);
      shown.rect = rect;
    }
    const std::string title = GetWindowText(window);
    if (!shown.titled || shown.title != title) {
      const auto* bytes = reinterpret_cast<const unsigned char*>(title.data());
      const int length = static_cast<int>(title.size());
      XChangeProperty(mDisplay, shown.xwindow, mNetWmName, mUtf8String, 8, PropModeReplace, bytes, length);
      XChangeProperty(mDisplay, shown.xwindow, XA_WM_NAME, mUtf8String, 8, PropModeReplace, bytes, length);
      shown.title = title;
      shown.titled = true;
    }
    if (!shown.mapped) {
      XMapRaised(mDisplay, shown.xwindow);
      shown.mapped = true;
      shown.exposed = {0, 0, width, height};
      if (GetActiveWindow() == window) FocusXWindow(shown);
    }
    XFlush(mDisplay);
  }

  void WindowDestroyed(WindowHandle window) override {
    auto it = mShown.find(static_cast<std::uintptr_t>(window));
    if (it == mShown.end()) return;
    mByXWindow.erase(it->second.xwindow);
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
    bool mapped = false;
    bool overrideRedirect = false;
    bool reparented = false;  // a window manager framed it: its event positions are the frame's
    bool titled = false;
    std::string title;
    XIC inputContext = nullptr;
  };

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
      case ClientMessage:
        if (event.xclient.message_type == mProtocols && static_cast<Atom>(event.xclient.data.l[0]) == mDeleteWindow) {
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
  Atom mProtocols = 0;
  Atom mDeleteWindow = 0;
  Atom mNetWmName = 0;
  Atom mUtf8String = 0;
  std::unordered_map<std::uintptr_t, Shown> mShown;
  std::unordered_map<::Window, WindowHandle> mByXWindow;
  XIM mInputMethod = nullptr;
  std::array<::Cursor, kCursorKinds> mCursors{};
  std::optional<Point> mPointer;  // where the layer's pointer was last moved to
  bool mGrabbed = false;
};

}  // namespace

std::unique_ptr<Backend> OpenX11Backend() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return nullptr;
  const int screen = DefaultScreen(display);
  const Visual* visual = DefaultVisual(display, screen);
  if (DefaultDepth(display, screen) != 24 || visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 ||
      visual->blue_mask != 0xFF) {
    XCloseDisplay(display);
    return nullptr;
  }
  XSetErrorHandler(IgnoreErrors);
  return std::make_unique<X11Backend>(display);
}

}  // namespace platform::ui
