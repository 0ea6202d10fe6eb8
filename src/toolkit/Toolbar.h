#pragma once
// A toolbar: a row of tools, each one button of the toolbar's control, with
// the list of (tool, identifier) entries in the order the tools were added.
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "toolkit/Widget.h"

class gui_tool;
class gui_toolbar;

class gui_toolbar_impl {
 public:
  virtual ~gui_toolbar_impl() = default;
  virtual platform::ui::WindowHandle create(gui_toolbar* owner) = 0;
  virtual gui_size get_min_size() const = 0;
  // Answers whether the tool was taken.
  virtual bool add(gui_tool* tool, gui_tool* before) = 0;
  // Appends the tools (none grouped) with one layout of the bar; answers,
  // per tool, whether it was taken. By default each is added by itself.
  virtual std::vector<bool> add_all(std::span<gui_tool* const> tools);
  virtual void remove(gui_tool* tool) = 0;
  // Takes every tool out with one layout of the bar; the entries are still
  // there. By default each is removed by itself, the last first.
  virtual void remove_all();
  virtual bool is_native() const { return true; }

  // The tools in the order they were added, with their identifiers.
  std::vector<std::pair<gui_tool*, std::int32_t>> entries;
};

class gui_toolbar : public gui_widget {
 public:
  // A negative style makes the custom-drawn toolbar, any other the native one.
  explicit gui_toolbar(std::int32_t style);
  gui_toolbar(std::unique_ptr<gui_toolbar_impl> implementation);
  // Its tools are left without toolbar and without handle.
  ~gui_toolbar() override;

  // Appends the entry (the native button goes to the end whatever `before_id`
  // names) when the implementation takes the tool.
  void add_tool(gui_tool* tool, std::int32_t id, std::int32_t before_id);
  // Appends the tools (identifier 0 each, null ones passed over) and lays
  // the bar out once, not once per tool.
  void add_tools(std::span<gui_tool* const> tools);
  void remove_tool(gui_tool* tool);
  // Takes every tool out, laying the bar out once.
  void remove_all_tools();
  void remove_tool_by_id(std::int32_t id) { remove_tool(find_tool(id)); }
  void remove_tool_at(std::int32_t index) { remove_tool(get_tool_at(index)); }
  // The first tool of the identifier; null for 0 or none.
  gui_tool* find_tool(std::int32_t id) const;
  gui_tool* get_tool_at(std::int32_t index) const;
  std::int32_t get_tool_id(const gui_tool* tool) const;
  std::int32_t get_tool_id_at(std::int32_t index) const;
  // The list position; the number of entries when absent.
  std::int32_t get_tool_index(const gui_tool* tool) const;
  std::int32_t get_id_index(std::int32_t id) const;
  std::vector<gui_tool*> get_tools() const;
  gui_toolbar_impl* get_impl() const { return mImpl.get(); }

  gui_size get_min_size() const override { return mImpl->get_min_size(); }
  std::string get_type_name() const override { return "gui_toolbar"; }
  std::int32_t get_type_id() const override { return gui_type::toolbar; }

 private:
  std::unique_ptr<gui_toolbar_impl> mImpl;
};

// The custom-drawn toolbar (custom/Toolbar.cpp).
std::unique_ptr<gui_toolbar_impl> gui_make_toolbar_custom();
