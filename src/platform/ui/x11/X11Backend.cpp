#include "platform/ui/x11/X11Backend.h"

#include <poll.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>

#include "platform/ui/Messages.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Queue.h"
#include "platform/ui/Windows.h"

// Xlib last: it defines macros (None, Bool, Status ...) that our names would meet.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace platform::ui {

namespace {

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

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
  }
  ~X11Backend() override {
    for (auto& [id, shown] : mShown) XDestroyWindow(mDisplay, shown.xwindow);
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
      attributes.event_mask = ExposureMask | StructureNotifyMask;
      attributes.background_pixel = BlackPixel(mDisplay, mScreen);
      ::Window xwindow = XCreateWindow(mDisplay, mRoot, rect.left, rect.top, width, height, 0, 24, InputOutput, mVisual,
                                       CWOverrideRedirect | CWEventMask | CWBackPixel, &attributes);
      XSetWMProtocols(mDisplay, xwindow, &mDeleteWindow, 1);
      it = mShown.emplace(id, Shown()).first;
      it->second.xwindow = xwindow;
      it->second.rect = rect;
      it->second.overrideRedirect = overrideRedirect;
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
    }
    XFlush(mDisplay);
  }

  void WindowDestroyed(WindowHandle window) override {
    auto it = mShown.find(static_cast<std::uintptr_t>(window));
    if (it == mShown.end()) return;
    mByXWindow.erase(it->second.xwindow);
    XDestroyWindow(mDisplay, it->second.xwindow);
    mShown.erase(it);
    XFlush(mDisplay);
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
  };

  void Handle(XEvent& event) {
    auto owner = mByXWindow.find(event.xany.window);
    if (owner == mByXWindow.end()) return;
    const WindowHandle window = owner->second;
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
        MoveSizeFromOutside(window, reported, positioned);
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
