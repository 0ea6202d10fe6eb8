/*
 * Runs the window system's toolbar control and turns tools into its buttons. add_all does the work
 * for add as well: it gathers the buttons and labels first, collects icons in an image list made
 * on first need, and then hands everything to the control together. Each button carries its tool's
 * address as command and data. Tools that are not native are refused with an error report.
 */
#include <string>
#include <vector>

#include "platform/ui/Windows.h"
#include "platform/ui/controls/Controls.h"
#include "toolkit/Application.h"
#include "toolkit/Image.h"
#include "toolkit/Text.h"
#include "toolkit/ToolNative.h"

namespace ui = platform::ui;

gui_toolbar_native::~gui_toolbar_native() {
  // The control does not destroy an image list it was given, so this object does.
  if (mImages != ui::ImageListHandle{}) ui::ImageListDestroy(mImages);
}

ui::WindowHandle gui_toolbar_native::create(gui_toolbar* owner) {
  mOwner = owner;
  mHandle = ui::CreateWindow(0, ui::kToolbarClass, "",
                             ui::Style::Child | ui::Style::ClipSiblings | ui::ToolbarStyle::List |
                                 ui::ToolbarStyle::Flat | ui::ToolbarStyle::Wrapable | ui::ToolbarStyle::Tooltips |
                                 ui::ToolbarStyle::NoDivider | ui::ToolbarStyle::NoParentAlign,
                             0, 0, 1, 1, gui_message_window, reinterpret_cast<std::uintptr_t>(owner));
  ui::SetToolbarExtendedStyle(mHandle, ui::ToolbarExtendedStyle::MixedButtons | ui::ToolbarExtendedStyle::DoubleBuffer);
  // The control has to know the structure's size before the first button is added.
  ui::SetToolbarButtonStructSize(mHandle, sizeof(ui::ToolbarButton));
  return mHandle;
}

gui_size gui_toolbar_native::get_min_size() const {
  const std::uint32_t size = ui::GetToolbarButtonSize(mHandle);
  // The control packs both sides into one number: 0x00160017 is 23 wide and 22 high.
  return {static_cast<std::int32_t>(ui::LowWord(size)), static_cast<std::int32_t>(ui::HighWord(size))};
}

int gui_toolbar_native::add_icon(gui_image* icon) {
  // The first icon decides the size and colour depth of the list for the toolbar's whole life, so
  // later icons should match it.
  if (mImages == ui::ImageListHandle{}) {
    const gui_size size = icon->get_size();
    // The list starts with no room and grows by 256 images at a time.
    mImages = ui::ImageListCreate(size.x, size.y, icon->get_bits_per_pixel(), 0, 256);
    ui::SetToolbarImageList(mHandle, mImages);
  }
  return ui::ImageListAdd(mImages, icon->get_bitmap());
}

// A span of one tool always gives one answer, so front has something to read. The second argument
// is not used.
bool gui_toolbar_native::add(gui_tool* tool, gui_tool*) { return add_all({&tool, 1}).front(); }

// Every button and label goes to the control in one call each, so the
// control lays its buttons out once for all of them.
std::vector<bool> gui_toolbar_native::add_all(std::span<gui_tool* const> tools) {
  std::vector<bool> taken;
  taken.reserve(tools.size());
  std::vector<ui::ToolbarButton> buttons;
  std::vector<std::string> labels;
  for (gui_tool* tool : tools) {
    // Every tool gets an answer in order, refused ones too, so taken can be longer than buttons.
    taken.push_back(tool->get_impl()->is_native());
    if (!taken.back()) {
      gui_application::report_error("An Owner Drawn tool cannot be placed on a native toolbar.");
      continue;
    }
    tool->attach_toolbar(mOwner);
    ui::ToolbarButton& button = buttons.emplace_back();
    const std::int32_t kind = tool->get_kind();
    if (kind == GUI_TOOL_SEPARATOR) {
      button.image = 8;  // the separator's width
      button.style = ui::ToolbarButtonStyle::Separator;
    } else {
      // Wrap lets the control start a new row after the button when the toolbar is too narrow.
      button.state = ui::ToolbarButtonState::Enabled | ui::ToolbarButtonState::Wrap;
      button.style = ui::ToolbarButtonStyle::AutoSize;
      if (kind == GUI_TOOL_TOGGLEBUTTON) button.style |= ui::ToolbarButtonStyle::Check;
      if (kind == GUI_TOOL_RADIOBUTTON) button.style |= ui::ToolbarButtonStyle::CheckGroup;
      if (kind == GUI_TOOL_DROPDOWN) button.style |= ui::ToolbarButtonStyle::DropDown;
      // A state set before the tool was on a toolbar was not kept.
      if ((kind == GUI_TOOL_TOGGLEBUTTON || kind == GUI_TOOL_RADIOBUTTON) && tool->get_impl()->get_state())
        button.state |= ui::ToolbarButtonState::Checked;
      if (gui_image* icon = tool->get_impl()->get_icon()) button.image = add_icon(icon);
      const std::string label = tool->get_impl()->get_label();
      if (!label.empty()) {
        button.style |= ui::ToolbarButtonStyle::ShowText;
        button.text = static_cast<int>(labels.size());  // made absolute below
        labels.push_back(gui_to_native_text(label, false));
      }
    }
    // The address identifies the button, so a tool has to stay alive and in place while its button
    // exists.
    button.command = button.data = reinterpret_cast<std::uintptr_t>(tool);
  }
  if (!labels.empty()) {
    // The control answers the index of the first new string, and each button's batch index is
    // shifted by it: with first 7, the third label goes from 2 to 9. Indexes below zero name no
    // label and stay as they are.
    const int first = ui::AddToolbarStrings(mHandle, labels);
    for (ui::ToolbarButton& button : buttons)
      if (button.text >= 0) button.text += first;
  }
  if (!buttons.empty()) {
    ui::AddToolbarButtons(mHandle, buttons.data(), static_cast<int>(buttons.size()));
    // Sized once, after the last button is in, so the control's size accounts for the whole batch.
    ui::AutosizeToolbar(mHandle);
  }
  return taken;
}

void gui_toolbar_native::remove(gui_tool* tool) {
  if (!tool) return;
  std::size_t index = 0;
  while (index < entries.size() && entries[index].first != tool) ++index;
  ui::DeleteToolbarButton(mHandle, static_cast<int>(index));
  ui::AutosizeToolbar(mHandle);
}

void gui_toolbar_native::remove_all() {
  // The image list is left as it is, so indexes already handed out by add_icon stay valid.
  ui::DeleteToolbarButtons(mHandle, 0, ui::GetToolbarButtonCount(mHandle));
  ui::AutosizeToolbar(mHandle);
}
