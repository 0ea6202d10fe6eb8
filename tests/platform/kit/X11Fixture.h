#pragma once
// The window system on the x11 backend, with a second connection to the same
// display that looks at its windows as another client would: it finds a
// window by its title, waits until it is mapped, and reads its pixels with
// XGetImage. Tests skip when no display is set. Waiting is bounded by
// round trips to the server, never by the clock.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/kit/WindowFixture.h"

namespace tavtest {

// A connection to the display (a Display*), or none. A server busy with
// other tests' connections refuses some for a moment: those are tried again.
void* OpenDisplay(const char* name = nullptr);

class X11Fixture : public WindowFixture {
 protected:
  platform::ui::BackendKind Backend() const override { return platform::ui::BackendKind::X11; }
  void SetUp() override;
  void TearDown() override;

  // The peer connection (a Display*) and X window ids, kept opaque here so
  // that tests need not see Xlib's macros.
  void* Peer() const { return mPeer; }
  // The top-level X window whose name is the title; 0 when there is none.
  std::uint64_t FindXWindow(const std::string& title);
  // Runs the layer's queue and asks the server until the condition holds;
  // false when it never did.
  bool RunUntil(const std::function<bool()>& condition);
  bool IsMapped(std::uint64_t xwindow);
  // The top-level X window of the title once it is mapped; 0 (and a failure) when it never is.
  std::uint64_t MappedXWindow(const std::string& title);
  // The top-level X window under the screen point (0: the root's own area).
  std::uint64_t XWindowAt(platform::ui::Point screen);
  bool IsOverrideRedirect(std::uint64_t xwindow);
  platform::ui::Point ScreenPosition(std::uint64_t xwindow);
  platform::ui::Size XSize(std::uint64_t xwindow);
  // The window's pixels as the server has them (alpha 255).
  platform::ui::Surface ReadPixels(std::uint64_t xwindow);
  void ResizeXWindow(std::uint64_t xwindow, int width, int height);
  void SendDeleteWindow(std::uint64_t xwindow);

  // Input from the peer, as a device would give it (XTest). Keys are named by
  // keysym; buttons by X number (4 to 7 are wheel turns).
  void FakeMotion(int x, int y);
  void FakeButton(unsigned int button, bool down);
  void FakeKey(std::uint64_t keysym, bool down);
  // Gives a keycode without symbols the keysym; answers it, or 0 when none is
  // free. The mapping is taken back at TearDown.
  unsigned int MapSpareKeycode(std::uint64_t keysym);
  // Auto-repeat after that many milliseconds, at that interval; restored at TearDown.
  void SetAutoRepeat(unsigned int delay, unsigned int interval);
  std::uint64_t FocusedXWindow();
  platform::ui::Point PointerPosition();
  // A digest of the cursor image the server shows now (XFixes); 0 when it cannot tell.
  std::uint64_t CursorImageDigest();

 private:
  void* mPeer = nullptr;
  unsigned int mSpareKeycode = 0;
  bool mRepeatChanged = false;
  unsigned int mRepeatDelay = 0;
  unsigned int mRepeatInterval = 0;
};

}  // namespace tavtest
