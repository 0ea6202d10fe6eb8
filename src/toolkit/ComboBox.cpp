/*
 * Joins a combo box implementation to the item-list front, which gets the list before create runs.
 * Setting text searches the items first, so a match becomes a selection.
 */
#include "toolkit/ComboBox.h"

gui_combobox::gui_combobox(std::int32_t style) : mImpl(style < 0 ? gui_make_combobox_custom() : gui_make_combobox_native()) {
  set_list(mImpl.get());
  set_handle(mImpl->create(this, style));
  if (mImpl->is_native()) init_events(true);
}

gui_combobox::~gui_combobox() {
  const bool native = mImpl->is_native();
  mImpl.reset();
  // The custom-drawn implementation destroyed the window this was.
  if (!native) set_handle({});
}

void gui_combobox::set_text(const std::string& text) {
  const std::int32_t index = find_item(text);
  if (index >= 0) {
    select_item(index);
  } else {
    mImpl->set_text(text);
  }
}
