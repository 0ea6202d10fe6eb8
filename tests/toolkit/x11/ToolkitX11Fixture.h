#pragma once
// The toolkit on the x11 backend, initialised anew for each test.
#include "platform/kit/X11Fixture.h"
#include "toolkit/Application.h"

namespace tavtest {

class ToolkitX11Fixture : public X11Fixture {
 protected:
  void SetUp() override {
    X11Fixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    gui_quit_flag = false;
    gui_application::instance()->initialize(0, nullptr);
  }
  void TearDown() override {
    gui_application::instance()->remove_all_listeners();
    X11Fixture::TearDown();
  }
};

}  // namespace tavtest
