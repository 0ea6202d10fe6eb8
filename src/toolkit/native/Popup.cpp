/*
 * Keeps a popup window that is shown and hidden without taking activation from the window in use.
 * create makes it at a nominal size of 1 by 1; show gives it an owner, raises it to the top and
 * then changes its visibility.
 */
#include "toolkit/Popup.h"

#include "platform/ui/Windows.h"
#include "toolkit/Application.h"

namespace ui = platform::ui;

ui::WindowHandle gui_popup_native::create(gui_widget* owner, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                          std::int32_t) {
  mOwner = owner;
  mHandle = ui::CreateWindow(ui::ExStyle::NoActivate, "VELK Window", "", ui::Style::Popup | ui::Style::ClipChildren,
                             0, 0, 1, 1, gui_message_window, 0);
  return mHandle;
}

void gui_popup_native::show(bool visible, gui_widget* owner) {
  // Hiding, or showing without an owner, leaves the owner set by an earlier show in place.
  if (visible && owner) ui::SetOwner(mHandle, owner->get_handle());
  ui::SetWindowPosition(mHandle, ui::InsertAfter::Top, 0, 0, 0, 0,
                        ui::PositionFlag::NoSize | ui::PositionFlag::NoMove | ui::PositionFlag::NoRedraw |
                            ui::PositionFlag::NoActivate | ui::PositionFlag::NoCopyBits |
                            ui::PositionFlag::NoOwnerZOrder | ui::PositionFlag::NoSendChanging);
  ui::ShowWindow(mHandle, visible ? ui::ShowCommand::ShowNoActivate : ui::ShowCommand::Hide);
  if (visible) ui::UpdateWindow(mHandle);
}
