#include "platform/kit/X11Fixture.h"

#include <cstdlib>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tavtest {

namespace ui = platform::ui;

namespace {

Display* D(void* peer) { return static_cast<Display*>(peer); }

std::string NameOf(Display* display, ::Window window) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  Atom name = XInternAtom(display, "_NET_WM_NAME", False);
  std::string text;
  if (XGetWindowProperty(display, window, name, 0, 1024, False, AnyPropertyType, &type, &format, &count, &after,
                         &data) == Success &&
      data) {
    text.assign(reinterpret_cast<char*>(data), count);
  }
  if (data) XFree(data);
  return text;
}

}  // namespace

void X11Fixture::SetUp() {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no X display";
  mPeer = XOpenDisplay(nullptr);
  if (!mPeer) GTEST_SKIP() << "cannot open the X display";
  WindowFixture::SetUp();
  ASSERT_EQ(ui::CurrentBackend(), ui::BackendKind::X11);
}

void X11Fixture::TearDown() {
  if (!mPeer) return;
  WindowFixture::TearDown();
  XCloseDisplay(D(mPeer));
  mPeer = nullptr;
}

std::uint64_t X11Fixture::FindXWindow(const std::string& title) {
  Display* d = D(mPeer);
  ::Window root = 0, parent = 0;
  ::Window* children = nullptr;
  unsigned int count = 0;
  std::uint64_t found = 0;
  XSync(d, False);
  if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) {
    for (unsigned int i = 0; i < count && !found; ++i) {
      if (NameOf(d, children[i]) == title) found = children[i];
    }
  }
  if (children) XFree(children);
  return found;
}

bool X11Fixture::RunUntil(const std::function<bool()>& condition) {
  for (int round = 0; round < 2000; ++round) {
    Drain();
    XSync(D(mPeer), False);
    if (condition()) return true;
  }
  return false;
}

bool X11Fixture::IsMapped(std::uint64_t xwindow) {
  XWindowAttributes attributes{};
  return XGetWindowAttributes(D(mPeer), xwindow, &attributes) && attributes.map_state == IsViewable;
}

bool X11Fixture::IsOverrideRedirect(std::uint64_t xwindow) {
  XWindowAttributes attributes{};
  return XGetWindowAttributes(D(mPeer), xwindow, &attributes) && attributes.override_redirect;
}

ui::Point X11Fixture::ScreenPosition(std::uint64_t xwindow) {
  Display* d = D(mPeer);
  int x = 0, y = 0;
  ::Window child = 0;
  XTranslateCoordinates(d, xwindow, DefaultRootWindow(d), 0, 0, &x, &y, &child);
  return {x, y};
}

ui::Size X11Fixture::XSize(std::uint64_t xwindow) {
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(D(mPeer), xwindow, &attributes)) return {};
  return {attributes.width, attributes.height};
}

ui::Surface X11Fixture::ReadPixels(std::uint64_t xwindow) {
  ui::Size size = XSize(xwindow);
  ui::Surface surface(size.width, size.height);
  XImage* image = XGetImage(D(mPeer), xwindow, 0, 0, size.width, size.height, AllPlanes, ZPixmap);
  if (!image) return {};
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) surface.At(x, y) = 0xFF000000u | (XGetPixel(image, x, y) & 0xFFFFFF);
  }
  XDestroyImage(image);
  return surface;
}

void X11Fixture::ResizeXWindow(std::uint64_t xwindow, int width, int height) {
  XResizeWindow(D(mPeer), xwindow, width, height);
  XSync(D(mPeer), False);
}

void X11Fixture::SendDeleteWindow(std::uint64_t xwindow) {
  Display* d = D(mPeer);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = xwindow;
  event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, xwindow, False, NoEventMask, &event);
  XSync(d, False);
}

}  // namespace tavtest
