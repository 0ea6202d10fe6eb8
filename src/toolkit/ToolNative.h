#pragma once
// The native tool and toolbar: a tool is one button of the toolbar control,
// its command and data the tool's address.
#include <string>

#include "platform/ui/controls/Controls.h"
#include "platform/ui/controls/Themes.h"
#include "toolkit/Tool.h"
#include "toolkit/Toolbar.h"

class gui_tool_native : public gui_tool_impl {
 public:
  platform::ui::WindowHandle create(gui_tool* owner, std::int32_t kind, const std::string& label,
                                    gui_image* icon) override;
  void set_label(const std::string& text) override;
  void set_tooltip(const std::string& text) override;
  gui_size get_min_size() const override { return {0, 0}; }
  std::string get_label() const override;
  std::string get_tooltip() const override;
  std::int32_t get_kind() const override { return mKind; }
  void set_icon(gui_image* icon) override;
  gui_image* get_icon() const override;
  bool get_state() const override { return has_state(platform::ui::ToolbarButtonState::Checked); }
  void set_state(bool state) override { change_state(platform::ui::ToolbarButtonState::Checked, state); }
  void set_enabled(bool enabled) override { change_state(platform::ui::ToolbarButtonState::Enabled, enabled); }
  bool is_enabled() const override { return has_state(platform::ui::ToolbarButtonState::Enabled); }

 private:
  bool has_state(std::uint8_t bit) const;
  void change_state(std::uint8_t bit, bool on);
  std::uintptr_t command() const { return reinterpret_cast<std::uintptr_t>(mOwner); }

  gui_tool* mOwner = nullptr;
  std::string mLabel;
  std::string mTooltip;
  gui_image* mIcon = nullptr;
  std::int32_t mKind = GUI_TOOL_BUTTON;
};

class gui_toolbar_native : public gui_toolbar_impl {
 public:
  ~gui_toolbar_native() override;
  platform::ui::WindowHandle create(gui_toolbar* owner) override;
  gui_size get_min_size() const override;
  // The native button always goes to the end.
  bool add(gui_tool* tool, gui_tool* before) override;
  std::vector<bool> add_all(std::span<gui_tool* const> tools) override;
  void remove(gui_tool* tool) override;
  void remove_all() override;

  // The icon appended to the toolbar's image list (made at the first icon):
  // its index. Every icon is appended, also one added before.
  int add_icon(gui_image* icon);

 private:
  platform::ui::WindowHandle mHandle{};
  gui_toolbar* mOwner = nullptr;
  platform::ui::ImageListHandle mImages{};
};
