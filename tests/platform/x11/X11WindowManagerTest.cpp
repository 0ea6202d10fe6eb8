// What a window manager sees of the layer's windows, read back through a
// second connection (no window manager runs under Xvfb): names, class,
// type, frame, states, owner, icon and size limits; the states the program
// asks for; both ways of presenting pictures; the DPI of the server's
// resources.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/kit/X11Fixture.h"
#include "platform/ui/SystemValues.h"
#include "platform/ui/x11/X11Backend.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// The program's environment, declared here because POSIX leaves that to the user; PrivateServer
// passes it on to the Xvfb it spawns.
extern char** environ;

namespace {

using namespace tavtest::window_test;
namespace gdi = platform::gdi;

// Each test makes windows through the layer and then reads or writes their properties over the
// fixture's peer connection, as a window manager would. The two connections are not in step, so a
// property that changes after the window is mapped is mostly polled with RunUntil.
class X11WindowManager : public tavtest::X11Fixture {
 protected:
  Display* D() const { return static_cast<Display*>(Peer()); }
  // Interns with only_if_exists False, so a name the server has not met yet gets an atom instead
  // of None. Atoms belong to the server, so those made here compare equal to the ones the layer
  // wrote.
  Atom A(const char* name) const { return XInternAtom(D(), name, False); }

  // A property's items (bytes for format 8, longs for format 32) and its type.
  std::vector<long> Longs(std::uint64_t xwindow, const char* name, Atom* type = nullptr) const {
    // Takes the byte output of Read and drops it. The result is empty both for a missing property
    // and for one of format 8.
    std::string bytes;
    return Read(xwindow, name, type, bytes);
  }
  std::string Bytes(std::uint64_t xwindow, const char* name, Atom* type = nullptr) const {
    std::string bytes;
    Read(xwindow, name, type, bytes);
    return bytes;
  }
  // Fetches a property once and fills the output that fits its format: 32 goes to the returned
  // items, 8 to `bytes`, and any other format leaves both empty. AnyPropertyType accepts whatever
  // type is stored, so the caller can check it through `type`; for a missing property that is 0.
  // The length counts 32-bit units, so 1 << 20 asks for up to 4 MiB.
  std::vector<long> Read(std::uint64_t xwindow, const char* name, Atom* type, std::string& bytes) const {
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> items;
    if (XGetWindowProperty(D(), xwindow, A(name), 0, 1 << 20, False, AnyPropertyType, &actual, &format, &count, &after,
                           &data) == Success &&
        data) {
      // Xlib hands format 32 items back as an array of long, even where a long has 64 bits;
      // reading them as 32-bit integers would split each item in two there.
      if (format == 32) items.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
      if (format == 8) bytes.assign(reinterpret_cast<char*>(data), count);
    }
    // Xlib allocated the buffer, so XFree must release it, whichever format it held.
    if (data) XFree(data);
    if (type) *type = actual;
    return items;
  }
  std::vector<std::string> AtomNames(const std::vector<long>& atoms) const {
    std::vector<std::string> names;
    for (long atom : atoms) {
      char* name = XGetAtomName(D(), static_cast<Atom>(atom));
      // A null name becomes "?", so the list keeps one entry for each atom, in the property's
      // order.
      names.push_back(name ? name : "?");
      if (name) XFree(name);
    }
    return names;
  }

  // Shows a blue top-level window whose client area, not its frame, is `client`; the default is 80
  // x 60, the size the tests expect of the X window. The title is set before the window is shown
  // because Mapped looks the window up by it.
  WindowHandle ShowFilled(const char* title, std::uint32_t style, std::uint32_t exStyle = 0,
                          WindowHandle owner = ui::kNoWindow, Rect client = {100, 80, 180, 140}) {
    const Rect frame = ui::AdjustWindowRect(client, style, exStyle);
    WindowHandle window = MakeFilled(kBlue, style, frame, owner, exStyle);
    ui::SetWindowText(window, title);
    ui::ShowWindow(window, ui::ShowCommand::ShowNormal);
    return window;
  }
  std::uint64_t Mapped(const char* title) { return MappedXWindow(title); }
};

TEST_F(X11WindowManager, NamesClassOwnerAndSizeLimitsReadBack) {
  const std::uint32_t style = ui::Style::OverlappedWindow;
  WindowHandle owner = ShowFilled("owner", style);
  const std::uint64_t ownerX = Mapped("owner");
  // The hook captures this by reference, so changing it later changes the answer the window gives
  // to GetMinMaxInfo.
  ui::MinMaxInfo limit{{300, 200}, {}};
  TheHook() = [&](WindowHandle, Message message, ui::WParam, ui::LParam lParam) -> std::optional<ui::LResult> {
    if (message == Message::GetMinMaxInfo) reinterpret_cast<ui::MinMaxInfo*>(lParam)->minTrackSize = limit.minTrackSize;
    return std::nullopt;
  };
  // UTF-8 bytes. The literal is split before the "e" because a hex escape takes every hex digit
  // that follows it, and "\x9Fe" would be read as one escape.
  const char* title =
      "Gr\xC3\xBC\xC3\x9F"
      "e \xE2\x9C\x93";  // "Grüße ✓"
  WindowHandle owned = ShowFilled(title, style, 0, owner);
  const std::uint64_t xwindow = Mapped(title);
  ASSERT_NE(xwindow, 0u);

  Atom type = 0;
  EXPECT_EQ(Bytes(xwindow, "_NET_WM_NAME", &type), title);
  EXPECT_EQ(type, A("UTF8_STRING"));
  // In Latin-1 the two letters are the single bytes FC and DF; the check mark has no Latin-1 code
  // and is expected as "?".
  EXPECT_EQ(Bytes(xwindow, "WM_NAME", &type),
            "Gr\xFC\xDF"
            "e ?")
      << "the plain name is Latin-1";
  EXPECT_EQ(type, XA_STRING);
  XClassHint hint{};
  ASSERT_TRUE(XGetClassHint(D(), xwindow, &hint));
  EXPECT_STRNE(hint.res_name, "");
  EXPECT_STRNE(hint.res_class, "");
  XFree(hint.res_name);
  XFree(hint.res_class);
  ::Window transientFor = 0;
  EXPECT_TRUE(XGetTransientForHint(D(), xwindow, &transientFor));
  EXPECT_EQ(transientFor, ownerX);

  // The minimum is the window's answer less the frame, which the window manager draws instead.
  const ui::FrameInsets frame = ui::FrameOf(style, 0);
  // Gives an empty size while the hints are missing or carry no minimum, so the waits below keep
  // polling instead of reading unset fields.
  auto minimum = [&] {
    XSizeHints hints{};
    long supplied = 0;
    if (!XGetWMNormalHints(D(), xwindow, &hints, &supplied) || !(hints.flags & PMinSize)) return ui::Size{};
    return ui::Size{hints.min_width, hints.min_height};
  };
  EXPECT_TRUE(RunUntil([&] {
    return minimum() == ui::Size{300 - frame.left - frame.right, 200 - frame.top - frame.bottom};
  }));
  limit.minTrackSize = {400, 250};
  // Changes only the size, to 420 x 300, which satisfies the new minimum of 400 x 250. The hints
  // must then follow the new answer and not keep the one given at creation.
  ui::SetWindowPosition(owned, ui::kNoWindow, 0, 0, 420, 300, ui::PositionFlag::NoMove | ui::PositionFlag::NoZOrder);
  EXPECT_TRUE(RunUntil([&] {
    return minimum() == ui::Size{400 - frame.left - frame.right, 250 - frame.top - frame.bottom};
  })) << "a changed answer is given again";
}

// Each row pairs a style and extended style with the window type, the exact ordered list of states
// and the decorations a window manager should read. All the windows are shown first and then
// checked by title, so the titles must differ.
TEST_F(X11WindowManager, StylesGiveTypeStatesAndDecorations) {
  struct Case {
    const char* title;
    std::uint32_t style;
    std::uint32_t exStyle;
    const char* type;
    std::vector<std::string> states;
    long decorations;  // -1: a frame of some kind
  };
  const std::vector<Case> cases = {
      {"plain", ui::Style::OverlappedWindow, 0, "_NET_WM_WINDOW_TYPE_NORMAL", {}, -1},
      {"topmost",
       ui::Style::Caption,
       ui::ExStyle::Topmost | ui::ExStyle::AppWindow,
       "_NET_WM_WINDOW_TYPE_NORMAL",
       {"_NET_WM_STATE_ABOVE"},
       -1},
      {"palette",
       ui::Style::Caption | ui::Style::SystemMenu,
       ui::ExStyle::ToolWindow,
       "_NET_WM_WINDOW_TYPE_UTILITY",
       {"_NET_WM_STATE_SKIP_TASKBAR"},
       -1},
      {"frameless", ui::Style::Popup, ui::ExStyle::AppWindow, "_NET_WM_WINDOW_TYPE_NORMAL", {}, 0},
      {"dialog", ui::Style::Caption, ui::ExStyle::Dialog, "_NET_WM_WINDOW_TYPE_DIALOG", {}, -1},
  };
  for (const Case& c : cases) ShowFilled(c.title, c.style, c.exStyle);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const std::uint64_t xwindow = Mapped(c.title);
    ASSERT_NE(xwindow, 0u);
    EXPECT_EQ(AtomNames(Longs(xwindow, "_NET_WM_WINDOW_TYPE")), std::vector<std::string>{c.type});
    EXPECT_EQ(AtomNames(Longs(xwindow, "_NET_WM_STATE")), c.states);
    // The Motif hints are five longs: flags, functions, decorations, input mode and status. Bit 2
    // of the flags says that the decorations field counts, and without it a zero there would not
    // ask for a frameless window.
    const std::vector<long> motif = Longs(xwindow, "_MOTIF_WM_HINTS");
    ASSERT_EQ(motif.size(), 5u);
    EXPECT_EQ(motif[0] & 2, 2) << "the decorations are given";
    if (c.decorations == 0) {
      EXPECT_EQ(motif[2], 0);
    } else {
      EXPECT_NE(motif[2], 0);
    }
  }
}

TEST_F(X11WindowManager, TheBigIconIsTheWindowManagerIconInStraightArgb) {
  void* bits = nullptr;
  // Two pixels wide and one high at 32 bits; a negative height means rows stored from the top
  // down.
  const gdi::ObjectHandle bitmap = gdi::CreateDibSection({2, -1, 32}, &bits);
  ASSERT_NE(bits, nullptr);
  // Blue, green, red, alpha, premultiplied: an opaque red and a half-transparent grey.
  const std::uint8_t pixels[] = {0, 0, 255, 255, 0x40, 0x40, 0x40, 0x80};
  std::copy(std::begin(pixels), std::end(pixels), static_cast<std::uint8_t*>(bits));
  const ui::IconHandle icon = gdi::CreateIconFromBitmaps(bitmap, bitmap);
  ASSERT_NE(icon, ui::IconHandle{});
  WindowHandle window = ShowFilled("iconic", ui::Style::OverlappedWindow);
  const std::uint64_t xwindow = Mapped("iconic");
  ui::SendMessage(window, Message::SetIcon, static_cast<ui::WParam>(ui::IconSize::Big), static_cast<ui::LParam>(icon));
  // Items of 32 bits come as longs, sign-extended or not: only their low 32 bits count.
  auto icon32 = [&] {
    std::vector<std::uint32_t> items;
    for (long item : Longs(xwindow, "_NET_WM_ICON")) items.push_back(static_cast<std::uint32_t>(item));
    return items;
  };
  // The property holds the width, the height and then one ARGB value per pixel, with the alpha no
  // longer multiplied in. The red stays 0xFFFF0000; the grey's 0x40 at alpha 0x80 becomes 64 * 255
  // / 128 = 127.5, rounded to 0x80, hence 0x80808080.
  EXPECT_TRUE(RunUntil([&] { return icon32() == std::vector<std::uint32_t>{2, 1, 0xFFFF0000u, 0x80808080u}; }));
  // The window gives up the icon before the icon and its bitmap are destroyed below, so it is not
  // left with a dead handle.
  ui::SendMessage(window, Message::SetIcon, static_cast<ui::WParam>(ui::IconSize::Big), 0);
  EXPECT_TRUE(RunUntil([&] { return Longs(xwindow, "_NET_WM_ICON").empty(); })) << "no icon, no property";
  gdi::DestroyIcon(icon);
  gdi::DeleteObject(bitmap);
}

// Takes one window from normal to maximized, minimized and back. With nobody to answer its
// requests, the layer has to change the size, the mapping and the state property itself.
TEST_F(X11WindowManager, WithNoWindowManagerTheLayerKeepsTheStatesItWasAsked) {
  WindowHandle window = ShowFilled("states", ui::Style::OverlappedWindow);
  const std::uint64_t xwindow = Mapped("states");
  // Kept from before the first change: both the placement while minimized and the restored window
  // must match it.
  const Rect normal = ui::GetWindowRect(window);
  const ui::Size screen{DisplayWidth(D(), DefaultScreen(D())), DisplayHeight(D(), DefaultScreen(D()))};
  EXPECT_EQ(ui::GetWorkArea(), (Rect{0, 0, screen.width, screen.height})) << "no panels published: the screen";

  Log().clear();
  ui::ShowWindow(window, ui::ShowCommand::ShowMaximized);
  EXPECT_TRUE(ui::IsMaximized(window));
  EXPECT_EQ(ui::GetPlacement(window).state, ui::ShowState::Maximized);
  const auto sizes = Only(Message::Size, window);
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(sizes.back().wParam, static_cast<ui::WParam>(ui::SizeKind::Maximized));
  EXPECT_EQ(sizes.back().lParam, ui::MakeSizeParam(screen.width, screen.height)) << "the client fills the work area";
  EXPECT_TRUE(RunUntil([&] { return XSize(xwindow) == screen && ScreenPosition(xwindow) == ui::Point{0, 0}; }));
  // The comparison depends on order: vertical comes before horizontal.
  EXPECT_EQ(AtomNames(Longs(xwindow, "_NET_WM_STATE")),
            (std::vector<std::string>{"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"}));

  ui::ShowWindow(window, ui::ShowCommand::ShowMinimized);
  EXPECT_TRUE(ui::IsMinimized(window));
  EXPECT_EQ(ui::GetPlacement(window).state, ui::ShowState::Minimized);
  EXPECT_EQ(ui::GetPlacement(window).normalRect, normal);
  EXPECT_TRUE(RunUntil([&] { return !IsMapped(xwindow); })) << "with no one to keep an icon, it is unmapped";

  // The window was maximized before it was minimized, yet Restore is expected to lead to the
  // normal state and the first rectangle, not back to maximized.
  ui::ShowWindow(window, ui::ShowCommand::Restore);
  EXPECT_EQ(ui::GetPlacement(window).state, ui::ShowState::Normal);
  EXPECT_EQ(ui::GetWindowRect(window), normal);
  EXPECT_TRUE(RunUntil([&] { return IsMapped(xwindow) && XSize(xwindow) == ui::Size{80, 60}; }));
  EXPECT_TRUE(Longs(xwindow, "_NET_WM_STATE").empty());
}

TEST_F(X11WindowManager, StateChangesOfAWindowManagerBecomeTheLayersState) {
  WindowHandle window = ShowFilled("managed", ui::Style::OverlappedWindow);
  const std::uint64_t xwindow = Mapped("managed");
  MakeFilled(kRed, kChild, {0, 0, 5, 5}, window);
  EXPECT_EQ(ui::X11WindowOf(ui::GetChildren(window).front()), xwindow) << "a child shows in its top-level window";
  EXPECT_NE(ui::X11Connection(), nullptr);
  // What a window manager writes on the windows it manages, here written by the peer.
  auto wmState = [&](long state) {
    const long value[] = {state, 0};
    XChangeProperty(D(), xwindow, A("WM_STATE"), A("WM_STATE"), 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(value), 2);
  };
  auto netState = [&](std::vector<Atom> atoms) {
    XChangeProperty(D(), xwindow, A("_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
  };
  wmState(IconicState);
  EXPECT_TRUE(RunUntil([&] { return ui::IsMinimized(window); }));
  Log().clear();
  // The maximized atoms are written before WM_STATE goes back to normal, so the window comes out
  // of the minimized state already maximized. The focused atom stands among them as one that must
  // not disturb the result.
  netState({A("_NET_WM_STATE_MAXIMIZED_VERT"), A("_NET_WM_STATE_MAXIMIZED_HORZ"), A("_NET_WM_STATE_FOCUSED")});
  wmState(NormalState);
  EXPECT_TRUE(RunUntil([&] { return ui::IsMaximized(window) && !ui::IsMinimized(window); }));
  const auto sizes = Only(Message::Size, window);
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(sizes.back().wParam, static_cast<ui::WParam>(ui::SizeKind::Maximized));
  // The property is replaced as a whole, so leaving out the two maximized atoms is what ends that
  // state.
  netState({A("_NET_WM_STATE_FOCUSED")});
  EXPECT_TRUE(RunUntil([&] { return !ui::IsMaximized(window); }));
  EXPECT_EQ(ui::GetPlacement(window).state, ui::ShowState::Normal);
}

TEST_F(X11WindowManager, SharedMemoryAndPlainImagesShowTheSamePixels) {
  WindowHandle window = ShowFilled("presented", ui::Style::Caption);
  MakeFilled(kRed, kChild, {5, 5, 15, 15}, window);
  const std::uint64_t xwindow = Mapped("presented");
  std::vector<ui::Surface> read;
  for (ui::X11Presentation path : {ui::X11Presentation::PlainImages, ui::X11Presentation::SharedMemory}) {
    ui::SetX11Presentation(path);
    // The invalidation causes a new paint, which has to go through the path just chosen.
    ui::InvalidateRect(window, nullptr, false);
    ui::Surface got;
    EXPECT_TRUE(RunUntil([&] {
      got = ReadPixels(xwindow);
      // Asking which path was last used matters as much as the pixels: those could still be there
      // from the previous presentation, or have come by the other path.
      return ui::LastX11Presentation() == path && got.width == 80 && got.At(5, 5) == kRed && got.At(0, 0) == kBlue;
    })) << static_cast<int>(path);
    read.push_back(got);
  }
  // The setting outlasts this test's window, so it is left on shared memory for whatever runs
  // next.
  ui::SetX11Presentation(ui::X11Presentation::SharedMemory);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].pixels, read[1].pixels);
}

// A server of the test's own, so that the resource it is given reaches no other test.
class PrivateServer {
 public:
  // Starts Xvfb and waits until it reports its display. On failure the name stays empty, which the
  // caller must check before using the server.
  PrivateServer() {
    int fds[2];
    if (pipe(fds) != 0) return;
    const std::string fd = std::to_string(fds[1]);
    // With -displayfd the server picks a free display number itself and writes it to the given
    // descriptor, so no number has to be guessed here.
    std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", "320x240x24", "-nolisten", "tcp"};
    std::vector<char*> argv;
    // The pointers lead into the strings of `args`, which must stay unchanged until the spawn is
    // done.
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const bool spawned = posix_spawnp(&mPid, "Xvfb", &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end has to go before reading: while it is open, a server that
    // dies early would never give end of file and the loop below would hang.
    close(fds[1]);
    // The pid is unspecified after a failed spawn; zero keeps the destructor from signalling some
    // other process.
    if (!spawned) mPid = 0;
    // The server writes its display number once it takes connections.
    char number[16] = {};
    ssize_t got = 0, total = 0;
    // The number may arrive in pieces, so reading goes on until the newline, end of file, an error
    // or 15 bytes. For "7\n" the total is 2, and dropping the last byte gives the name ":7".
    while (spawned && total < 15 && (got = read(fds[0], number + total, 15 - total)) > 0) {
      total += got;
      if (number[total - 1] == '\n') break;
    }
    close(fds[0]);
    if (total > 0) mName = ":" + std::string(number, number + total - 1);
  }
  ~PrivateServer() {
    if (mPid > 0) {
      kill(mPid, SIGTERM);
      // Reaps the child, so that no zombie is left and the server is gone before the test run goes
      // on.
      waitpid(mPid, nullptr, 0);
    }
  }
  const std::string& Name() const { return mName; }

 private:
  pid_t mPid = 0;
  std::string mName;
};

// Uses no fixture because it starts the window system itself, after the resource is in place. It
// is skipped where there is no display or no private server.
TEST(X11Dpi, TheXftResourceOnTheRootBeforeTheBackendStartsIsTheDpi) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no X display";
  // A copy, since the setenv below may invalidate the pointer that getenv returned.
  const std::string shared = display;
  PrivateServer server;
  if (server.Name().empty()) GTEST_SKIP() << "no private X server";
  Display* peer = static_cast<Display*>(tavtest::OpenDisplay(server.Name().c_str()));
  ASSERT_NE(peer, nullptr);
  const std::string resources = "Xcursor.size:\t24\nXft.dpi:\t144\n";
  XChangeProperty(peer, DefaultRootWindow(peer), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(resources.data()), static_cast<int>(resources.size()));
  // The backend reads over a connection of its own, so the property must have reached the server
  // before it starts. The peer stays connected until the end, as an X server may reset itself and
  // lose its properties when its last client leaves.
  XSync(peer, False);

  setenv("DISPLAY", server.Name().c_str(), 1);
  const ui::BackendKind started = ui::StartWindowSystem(ui::BackendKind::X11);
  // DISPLAY points to the private server just for the start and is put back before any check, so
  // later tests find the shared display even when one fails.
  setenv("DISPLAY", shared.c_str(), 1);
  EXPECT_EQ(started, ui::BackendKind::X11);
  EXPECT_EQ(ui::ScreenDpi(), 144);
  gdi::DeviceContext* screen = gdi::GetDC(ui::kNoWindow);
  EXPECT_EQ(gdi::GetPixelsPerInchY(screen), 144);
  gdi::ReleaseDC(ui::kNoWindow, screen);
  ui::StopWindowSystem();
  EXPECT_EQ(ui::ScreenDpi(), 96) << "the display's DPI goes with it";

  XDeleteProperty(peer, DefaultRootWindow(peer), XA_RESOURCE_MANAGER);
  XSync(peer, False);
  // Closed while the server still runs: `server` is destroyed afterwards, at the end of the scope,
  // and losing the connection earlier would be a fatal Xlib error on its next use.
  XCloseDisplay(peer);
}

}  // namespace
