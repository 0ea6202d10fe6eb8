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
  bool IsOverrideRedirect(std::uint64_t xwindow);
  platform::ui::Point ScreenPosition(std::uint64_t xwindow);
  platform::ui::Size XSize(std::uint64_t xwindow);
  // The window's pixels as the server has them (alpha 255).
  platform::ui::Surface ReadPixels(std::uint64_t xwindow);
  void ResizeXWindow(std::uint64_t xwindow, int width, int height);
  void SendDeleteWindow(std::uint64_t xwindow);

 private:
  void* mPeer = nullptr;
};

}  // namespace tavtest
