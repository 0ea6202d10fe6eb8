/*
 * Puts label, icon, tooltip and state rules in front of an implementation that holds the actual
 * data. Calls for a property the tool's kind lacks report an error and stop here, so the
 * implementation does not see them. Joining or leaving a toolbar changes the parent and, for a
 * native tool, the handle.
 */
#include "toolkit/Tool.h"

#include "toolkit/Application.h"
#include "toolkit/Toolbar.h"
#include "toolkit/ToolNative.h"

gui_tool::gui_tool(std::int32_t kind, const std::string& label, gui_image* icon, std::int32_t style)
    : gui_tool(style < 0 ? gui_make_tool_custom() : std::make_unique<gui_tool_native>(), kind, label, icon) {}

gui_tool::gui_tool(std::unique_ptr<gui_tool_impl> implementation, std::int32_t kind, const std::string& label,
                   gui_image* icon)
    : mImpl(std::move(implementation)) {
  set_handle(mImpl->create(this, kind, label, icon));
  if (mImpl->is_native()) init_events(true);
}

gui_tool::~gui_tool() {
  // The type id is checked before the cast. remove_tool calls back into this tool, which works
  // because mImpl outlives the destructor's body.
  if (gui_widget* parent = get_parent(); parent && parent->get_type_id() == gui_type::toolbar) {
    static_cast<gui_toolbar*>(parent)->remove_tool(this);
  }
  // A native tool's handle is the toolbar's window, which a tool never destroys.
  attach_toolbar(nullptr);
}

void gui_tool::attach_toolbar(gui_widget* toolbar) {
  if (mImpl->is_native()) set_handle(toolbar ? toolbar->get_handle() : platform::ui::kNoWindow);
  set_parent(toolbar);
}

// The property text brings its own article: "an icon" gives "GUI_TOOL_SEPARATOR does not have an
// icon property."
bool gui_tool::is_separator_for(const char* property) const {
  if (mImpl->get_kind() != GUI_TOOL_SEPARATOR) return false;
  gui_application::report_error(std::string("GUI_TOOL_SEPARATOR does not have ") + property + " property.");
  return true;
}

namespace {

bool HasState(std::int32_t kind) {
  if (kind == GUI_TOOL_TOGGLEBUTTON || kind == GUI_TOOL_RADIOBUTTON) return true;
  gui_application::report_error("Only GUI_TOOL_RADIOBUTTON and GUI_TOOL_TOGGLEBUTTON have a state property.");
  return false;
}

}  // namespace

// For a kind without state, such as GUI_TOOL_BUTTON, the error is reported and the answer is
// false.
bool gui_tool::get_state() const { return HasState(mImpl->get_kind()) && mImpl->get_state(); }

void gui_tool::set_state(bool state) {
  if (HasState(mImpl->get_kind())) mImpl->set_state(state);
}

gui_image* gui_tool::get_icon() const { return is_separator_for("an icon") ? nullptr : mImpl->get_icon(); }

void gui_tool::set_icon(gui_image* icon) {
  if (!is_separator_for("an icon")) mImpl->set_icon(icon);
}

void gui_tool::set_text(const std::string& text) {
  if (!is_separator_for("a label")) mImpl->set_label(text);
}

std::string gui_tool::get_text() const { return is_separator_for("a label") ? std::string() : mImpl->get_label(); }

void gui_tool::set_tooltip(const std::string& text) {
  if (!is_separator_for("a tooltip")) mImpl->set_tooltip(text);
}

std::string gui_tool::get_tooltip() const {
  return is_separator_for("a tooltip") ? std::string() : mImpl->get_tooltip();
}
