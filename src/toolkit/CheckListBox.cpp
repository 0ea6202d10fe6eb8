/*
 * Joins a list implementation to the item-list front: the list is set before create runs, and
 * init_events follows only for a native one.
 */
#include "toolkit/CheckListBox.h"

gui_check_listbox::gui_check_listbox(std::int32_t style, gui_font* font) : mImpl(style < 0 ? gui_make_check_listbox_custom() : gui_make_check_listbox_native()) {
  set_list(mImpl.get());
  set_handle(mImpl->create(this, style, font));
  if (mImpl->is_native()) init_events(true);
}

gui_check_listbox::~gui_check_listbox() {
  const bool native = mImpl->is_native();
  mImpl.reset();
  // The custom-drawn implementation destroyed the window this was.
  if (!native) set_handle({});
}
