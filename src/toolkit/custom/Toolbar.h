#pragma once
// The custom-drawn toolbar: its top-level tools in one row (a tool that does
// not fit is hidden, not wrapped), laid out at the application's idle step
// after any change, and a pop-up panel for each group of tools added with a
// parent tool, opened by a click on a drop-down tool.
#include <cstdint>
#include <map>
#include <set>

#include "toolkit/Sizer.h"
#include "toolkit/Toolbar.h"

class gui_popup;

// The content of a group's pop-up: the tools one below the other, the
// pop-up sized to them.
class gui_tool_group_panel : public gui_sizer {
 public:
  explicit gui_tool_group_panel(gui_popup* holder);
  void layout() override;

  gui_popup* popup;
  gui_tool* checked_radio = nullptr;
};

class gui_custom_toolbar : public gui_toolbar_impl {
 public:
  ~gui_custom_toolbar() override;

  platform::ui::WindowHandle create(gui_toolbar* owner) override;
  gui_size get_min_size() const override { return {16, 32}; }
  // The second tool is the parent of the group the tool joins (none: the row).
  bool add(gui_tool* tool, gui_tool* parent) override;
  void remove(gui_tool* tool) override;
  bool is_native() const override { return false; }

  void layout(gui_size size);
  // The listeners' work.
  void idle();
  void row_resized(gui_size size);
  // Opens a drop-down's group, then raises on_tool_click on the toolbar;
  // answers whether a listener handled it.
  bool tool_clicked(gui_tool* tool);
  static void toggled(gui_tool* tool, gui_tool*& checked_radio);

  gui_sizer* get_row() const { return row; }
  // The pop-up of a parent tool's identifier; null for none.
  gui_popup* get_group(std::int32_t id) const;
  bool get_needs_layout() const { return needs_layout; }
  gui_tool* checked_radio = nullptr;
  bool needs_layout = false;

 private:
  platform::ui::WindowHandle window{};
  gui_toolbar* front = nullptr;
  gui_sizer* row = nullptr;
  std::map<std::int32_t, gui_popup*> groups;
  std::set<gui_tool*> dropdown_members;
};
