#include "toolkit/MenuBar.h"

#include "toolkit/MenuNative.h"

gui_menubar::gui_menubar(std::int32_t) : mImpl(std::make_unique<gui_menubar_native>()) {
  set_handle(mImpl->create(this));
  if (mImpl->is_native()) init_events(true);
}

gui_menubar::~gui_menubar() = default;
