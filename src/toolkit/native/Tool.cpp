/*
 * Holds a tool's kind, label, tooltip and icon, and passes label, icon and state on to the toolbar
 * control once the tool's owner has a toolbar handle. Until then label and icon are just stored,
 * for gui_toolbar_native::add_all to read when it builds the button, while a state change is
 * dropped. A separator has no label, tooltip or icon, and asking for one reports an error.
 */
#include "platform/ui/controls/Controls.h"
#include "toolkit/Application.h"
#include "toolkit/Image.h"
#include "toolkit/Text.h"
#include "toolkit/ToolNative.h"

namespace ui = platform::ui;

namespace {

// The separator's message for the property; true when the tool is one.
bool SeparatorRefuses(std::int32_t kind, const char* property) {
  if (kind != GUI_TOOL_SEPARATOR) return false;
  gui_application::report_error(std::string("GUI_TOOL_SEPARATOR does not have ") + property + " property.");
  return true;
}

// A kind not named here becomes a plain button, so mKind holds one of five known values.
std::int32_t KindOf(std::int32_t kind) {
  switch (kind) {
    case GUI_TOOL_TOGGLEBUTTON:
    case GUI_TOOL_RADIOBUTTON:
    case GUI_TOOL_DROPDOWN:
    case GUI_TOOL_SEPARATOR:
      return kind;
    default:
      return GUI_TOOL_BUTTON;
  }
}

}  // namespace

ui::WindowHandle gui_tool_native::create(gui_tool* owner, std::int32_t kind, const std::string& label,
                                         gui_image* icon) {
  mOwner = owner;
  mKind = KindOf(kind);
  // A separator's label and icon arguments are passed over here, since both setters would report
  // an error for it.
  if (mKind != GUI_TOOL_SEPARATOR) {
    set_label(label);
    set_icon(icon);
  }
  return ui::kNoWindow;
}

void gui_tool_native::set_label(const std::string& text) {
  if (SeparatorRefuses(mKind, "a label")) return;
  mLabel = text;
  const ui::WindowHandle toolbar = mOwner->get_handle();
  if (toolbar == ui::kNoWindow) return;
  ui::ToolbarButtonInfo info;
  info.mask = ui::ToolbarInfoMask::Style | ui::ToolbarInfoMask::Text;
  // The present style is read first, so that writing it back changes the ShowText bit and keeps
  // the others.
  ui::GetToolbarButtonInfo(toolbar, command(), &info);
  if (text.empty()) {
    info.style &= ~ui::ToolbarButtonStyle::ShowText;
    info.text.clear();
  } else {
    info.style |= ui::ToolbarButtonStyle::ShowText;
    info.text = gui_to_native_text(text, false);
  }
  ui::SetToolbarButtonInfo(toolbar, command(), info);
  ui::AddToolbarButtons(toolbar, nullptr, 0);
}

// The tooltip is stored here and not sent to the control.
void gui_tool_native::set_tooltip(const std::string& text) {
  if (!SeparatorRefuses(mKind, "a tooltip")) mTooltip = text;
}

std::string gui_tool_native::get_label() const { return SeparatorRefuses(mKind, "a label") ? std::string() : mLabel; }

std::string gui_tool_native::get_tooltip() const {
  return SeparatorRefuses(mKind, "a tooltip") ? std::string() : mTooltip;
}

gui_image* gui_tool_native::get_icon() const { return SeparatorRefuses(mKind, "an icon") ? nullptr : mIcon; }

void gui_tool_native::set_icon(gui_image* icon) {
  if (SeparatorRefuses(mKind, "an icon")) return;
  mIcon = icon;
  const ui::WindowHandle toolbar = mOwner->get_handle();
  auto* owner = static_cast<gui_toolbar*>(mOwner->get_parent());
  // add_icon belongs to the native toolbar, so the cast below holds only once is_native has been
  // checked. Otherwise the icon stays stored in mIcon.
  if (toolbar == ui::kNoWindow || !owner || !owner->get_impl()->is_native()) return;
  const int image = icon ? static_cast<gui_toolbar_native*>(owner->get_impl())->add_icon(icon) : ui::kToolbarNoImage;
  ui::ChangeToolbarBitmap(toolbar, command(), image);
  ui::AddToolbarButtons(toolbar, nullptr, 0);
}

bool gui_tool_native::has_state(std::uint8_t bit) const {
  const ui::WindowHandle toolbar = mOwner->get_handle();
  if (toolbar == ui::kNoWindow) return false;
  const int state = ui::GetToolbarButtonState(toolbar, command());
  // The control answers -1 for a button it does not have. That number has every bit set, so the
  // bit test alone would answer true.
  return state != -1 && (state & bit) != 0;
}

void gui_tool_native::change_state(std::uint8_t bit, bool on) {
  const ui::WindowHandle toolbar = mOwner->get_handle();
  if (toolbar == ui::kNoWindow) return;
  const int state = ui::GetToolbarButtonState(toolbar, command());
  if (state == -1) return;
  const auto bits = static_cast<std::uint8_t>(state);
  // Writes back the whole state with one bit changed: from 4, turning bit 1 on gives 5, and
  // turning it off again gives 4.
  ui::SetToolbarButtonState(toolbar, command(), on ? bits | bit : bits & ~bit);
}
