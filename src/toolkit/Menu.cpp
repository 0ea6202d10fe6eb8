/*
 * Builds a menu entry: the public constructor picks a native or custom-drawn implementation by the
 * sign of the style, and the one it delegates to creates the entry.
 */
#include "toolkit/Menu.h"

#include "toolkit/MenuNative.h"

gui_menu::gui_menu(std::int32_t kind, const std::string& label, gui_image* icon, std::int32_t style)
    : gui_menu(style < 0 ? gui_make_menu_custom() : std::make_unique<gui_menu_native>(), kind, label, icon) {}

gui_menu::gui_menu(std::unique_ptr<gui_menu_impl> implementation, std::int32_t kind, const std::string& label,
                   gui_image* icon)
    : mImpl(std::move(implementation)), mKind(kind), mIcon(icon) {
  set_handle(mImpl->create(this, kind, label, icon));
  if (mImpl->is_native()) init_events(true);
}

gui_menu::~gui_menu() = default;
