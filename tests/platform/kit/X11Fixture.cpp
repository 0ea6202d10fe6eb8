/*
 * Drives the window system through a real X server and checks the result over a second connection,
 * which the fixture holds from SetUp to TearDown as mPeer. Tests act on the layer or send input
 * from the peer. RunUntil then alternates between dispatching the layer's messages and asking the
 * server until a condition holds. Peer requests that change something end in XSync, because Xlib
 * only buffers them until something flushes the connection. Changes to the keyboard mapping and
 * the auto-repeat rate affect the whole server, so the fixture remembers them and TearDown undoes
 * them.
 */
#include "platform/kit/X11Fixture.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>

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
  // The length counts 32-bit units, so at most 4096 bytes of the name are read. A window without
  // the property still yields Success, with a count of 0, and so an empty name.
  if (XGetWindowProperty(display, window, name, 0, 1024, False, AnyPropertyType, &type, &format, &count, &after,
                         &data) == Success &&
      data) {
    text.assign(reinterpret_cast<char*>(data), count);
  }
  if (data) XFree(data);
  return text;
}

}  // namespace

// Makes up to 50 attempts with 20 ms after each failure, so a display that cannot be reached costs
// about one second before null comes back.
void* OpenDisplay(const char* name) {
  for (int attempt = 0; attempt < 50; ++attempt) {
    if (Display* display = XOpenDisplay(name)) return display;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return nullptr;
}

// GTEST_SKIP returns at once, so on a skip the base SetUp has not run. The last check guards
// against testing another backend unnoticed.
void X11Fixture::SetUp() {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no X display";
  mPeer = OpenDisplay();
  if (!mPeer) GTEST_SKIP() << "cannot open the X display";
  WindowFixture::SetUp();
  ASSERT_EQ(ui::CurrentBackend(), ui::BackendKind::X11);
}

void X11Fixture::TearDown() {
  // gtest calls TearDown after a skipped SetUp too. A null peer means the base was never set up,
  // so its TearDown must not run either.
  if (!mPeer) return;
  Display* d = D(mPeer);
  if (mSpareKeycode) {
    KeySym nothing = NoSymbol;
    XChangeKeyboardMapping(d, static_cast<int>(mSpareKeycode), 1, &nothing, 1);
  }
  if (mRepeatChanged) XkbSetAutoRepeatRate(d, XkbUseCoreKbd, mRepeatDelay, mRepeatInterval);
  // Pushes the restored keyboard settings to the server before the layer is torn down.
  XSync(d, False);
  WindowFixture::TearDown();
  XCloseDisplay(D(mPeer));
  mPeer = nullptr;
}

// Looks at direct children of the root only. XQueryTree lists them from bottom to top, so of
// several windows with the same title the lowest one is found.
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

// Gives up after 2000 rounds. The queue is drained before each check, since the layer may have to
// handle events before the condition can become true.
bool X11Fixture::RunUntil(const std::function<bool()>& condition) {
  for (int round = 0; round < 2000; ++round) {
    Drain();
    XSync(D(mPeer), False);
    if (condition()) return true;
  }
  return false;
}

std::uint64_t X11Fixture::XWindowAt(ui::Point screen) {
  Display* d = D(mPeer);
  const ::Window root = DefaultRootWindow(d);
  int x = 0, y = 0;
  ::Window child = 0;
  // Translating from the root to itself leaves the point as it is; the call is made for its
  // by-product, the mapped child that contains the point.
  if (!XTranslateCoordinates(d, root, root, screen.x, screen.y, &x, &y, &child)) return 0;
  return child;
}

std::uint64_t X11Fixture::MappedXWindow(const std::string& title) {
  std::uint64_t xwindow = 0;
  // The test for 0 comes first so that IsMapped is not asked about a window that does not exist,
  // which would be an X error.
  EXPECT_TRUE(RunUntil([&] { return (xwindow = FindXWindow(title)) != 0 && IsMapped(xwindow); })) << title;
  return xwindow;
}

bool X11Fixture::IsMapped(std::uint64_t xwindow) {
  XWindowAttributes attributes{};
  // IsViewable needs every ancestor to be mapped as well, which is stricter than the window's own
  // map request.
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
  // XGetImage raises a BadMatch error unless the window is viewable and lies fully on the screen,
  // so wait for mapping first.
  XImage* image = XGetImage(D(mPeer), xwindow, 0, 0, size.width, size.height, AllPlanes, ZPixmap);
  if (!image) return {};
  for (int y = 0; y < size.height; ++y) {
    // Keeps the low 24 bits of the pixel and forces the alpha byte to 255, so 0x00123456 becomes
    // 0xFF123456.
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
  // With an empty event mask the server delivers the event to the client that created the window.
  XSendEvent(d, xwindow, False, NoEventMask, &event);
  XSync(d, False);
}

void X11Fixture::FakeMotion(int x, int y) {
  // Screen -1 means the screen the pointer is on; the coordinates are absolute there.
  XTestFakeMotionEvent(D(mPeer), -1, x, y, CurrentTime);
  XSync(D(mPeer), False);
}

void X11Fixture::FakeButton(unsigned int button, bool down) {
  XTestFakeButtonEvent(D(mPeer), button, down ? True : False, CurrentTime);
  XSync(D(mPeer), False);
}

// Presses the bare key without modifiers, so a keysym on a shifted level needs Shift sent
// separately.
void X11Fixture::FakeKey(std::uint64_t keysym, bool down) {
  const KeyCode code = XKeysymToKeycode(D(mPeer), keysym);
  ASSERT_NE(code, 0) << "no key for keysym " << keysym;
  XTestFakeKeyEvent(D(mPeer), code, down ? True : False, CurrentTime);
  XSync(D(mPeer), False);
}

unsigned int X11Fixture::MapSpareKeycode(std::uint64_t keysym) {
  Display* d = D(mPeer);
  int low = 0, high = 0, perCode = 0;
  XDisplayKeycodes(d, &low, &high);
  KeySym* map = XGetKeyboardMapping(d, static_cast<KeyCode>(low), high - low + 1, &perCode);
  unsigned int spare = 0;
  for (int code = high; code >= low && !spare; --code) {
    bool empty = true;
    // The map holds perCode keysyms for each keycode, starting at low: with low 8 and perCode 7,
    // keycode 10 owns entries 14 to 20.
    for (int i = 0; i < perCode; ++i) empty = empty && map[(code - low) * perCode + i] == NoSymbol;
    if (empty) spare = static_cast<unsigned int>(code);
  }
  XFree(map);
  if (!spare) return 0;
  // The keysym fills both the plain and the shifted column, so Shift does not change what the key
  // gives.
  KeySym symbols[2] = {static_cast<KeySym>(keysym), static_cast<KeySym>(keysym)};
  XChangeKeyboardMapping(d, static_cast<int>(spare), 2, symbols, 1);
  XSync(d, False);
  mSpareKeycode = spare;
  return spare;
}

void X11Fixture::SetAutoRepeat(unsigned int delay, unsigned int interval) {
  Display* d = D(mPeer);
  // Only the first call saves the server's rate; a second one would otherwise save the test's own
  // values as the ones to restore.
  if (!mRepeatChanged) {
    XkbGetAutoRepeatRate(d, XkbUseCoreKbd, &mRepeatDelay, &mRepeatInterval);
    mRepeatChanged = true;
  }
  XkbSetAutoRepeatRate(d, XkbUseCoreKbd, delay, interval);
  XSync(d, False);
}

std::uint64_t X11Fixture::FocusedXWindow() {
  ::Window focus = 0;
  int revert = 0;
  XGetInputFocus(D(mPeer), &focus, &revert);
  return focus;
}

ui::Point X11Fixture::PointerPosition() {
  Display* d = D(mPeer);
  ::Window root = 0, child = 0;
  int x = 0, y = 0, wx = 0, wy = 0;
  unsigned int mask = 0;
  XQueryPointer(d, DefaultRootWindow(d), &root, &child, &x, &y, &wx, &wy, &mask);
  return {x, y};
}

std::uint64_t X11Fixture::CursorImageDigest() {
  Display* d = D(mPeer);
  int event = 0, error = 0;
  if (!XFixesQueryExtension(d, &event, &error)) return 0;
  int major = 4, minor = 0;
  // XFixes expects a client to negotiate the version before it makes other requests.
  XFixesQueryVersion(d, &major, &minor);
  XFixesCursorImage* image = XFixesGetCursorImage(d);
  if (!image) return 0;
  // FNV-1a over the size, the hot spot and the pixels.
  std::uint64_t digest = 1469598103934665603ull;
  // Mixes each value as a whole rather than byte by byte, so digests are fit for comparing with
  // one another, not with a bytewise FNV-1a.
  auto mix = [&](std::uint64_t value) { digest = (digest ^ value) * 1099511628211ull; };
  mix(image->width);
  mix(image->height);
  mix(image->xhot);
  mix(image->yhot);
  for (std::size_t i = 0; i < std::size_t{image->width} * image->height; ++i) mix(image->pixels[i]);
  XFree(image);
  return digest;
}

}  // namespace tavtest
