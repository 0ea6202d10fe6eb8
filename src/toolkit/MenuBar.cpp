#include "toolkit/MenuBar.h"

#include "toolkit/MenuNative.h"

// A negative style builds the custom-drawn menu bar.
gui_menubar::gui_menubar(std::int32_t style)
    : mImpl(style < 0 ? gui_make_menubar_custom() : std::make_unique<gui_menubar_native>()) {
  set_handle(mImpl->create(this));
  if (mImpl->is_native()) init_events(true);
}

gui_menubar::~gui_menubar() = default;
