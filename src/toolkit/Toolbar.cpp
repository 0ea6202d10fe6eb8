/*
 * Keeps the list of (tool, identifier) entries in step with the buttons the implementation holds.
 * A new entry goes in before the implementation is asked and is dropped again if the tool is
 * refused; on removal the implementation goes first, while the entry still tells the button's
 * position. The bar does not own its tools: taking one out only clears its link to the bar.
 */
#include "toolkit/Toolbar.h"

#include <algorithm>

#include "toolkit/Tool.h"
#include "toolkit/ToolNative.h"

namespace {

// The entries go; each tool the bar still holds is left without it.
void ForgetTools(gui_toolbar& bar) {
  auto& entries = bar.get_impl()->entries;
  for (const auto& [tool, id] : entries) {
    // A tool that has since joined another parent keeps that link.
    if (tool->get_parent() == &bar) tool->attach_toolbar(nullptr);
  }
  entries.clear();
}

}  // namespace

gui_toolbar::gui_toolbar(std::int32_t style)
    : gui_toolbar(style < 0 ? gui_make_toolbar_custom() : std::make_unique<gui_toolbar_native>()) {}

gui_toolbar::gui_toolbar(std::unique_ptr<gui_toolbar_impl> implementation) : mImpl(std::move(implementation)) {
  set_handle(mImpl->create(this));
  if (mImpl->is_native()) init_events(true);
}

gui_toolbar::~gui_toolbar() { ForgetTools(*this); }

void gui_toolbar::add_tool(gui_tool* tool, std::int32_t id, std::int32_t before_id) {
  if (!tool) return;
  // Looked up before the new entry goes in, so the new tool cannot be found as its own successor.
  gui_tool* before = find_tool(before_id);
  // The entry stays only when the tool was taken: a refused one would
  // shift the button positions that removal goes by.
  mImpl->entries.emplace_back(tool, id);
  if (!mImpl->add(tool, before)) mImpl->entries.pop_back();
}

std::vector<bool> gui_toolbar_impl::add_all(std::span<gui_tool* const> tools) {
  std::vector<bool> taken;
  taken.reserve(tools.size());
  for (gui_tool* tool : tools) taken.push_back(add(tool, nullptr));
  return taken;
}

void gui_toolbar_impl::remove_all() {
  // Going backwards keeps the positions of the tools still to be removed unchanged. An override of
  // remove must leave the entries alone, because this loop holds an iterator into them.
  for (auto at = entries.rbegin(); at != entries.rend(); ++at) remove(at->first);
}

void gui_toolbar::add_tools(std::span<gui_tool* const> tools) {
  std::vector<gui_tool*> adding;
  adding.reserve(tools.size());
  for (gui_tool* tool : tools)
    if (tool) adding.push_back(tool);
  auto& entries = mImpl->entries;
  const std::size_t first = entries.size();
  for (gui_tool* tool : adding) entries.emplace_back(tool, 0);
  const std::vector<bool> taken = mImpl->add_all(adding);
  // As for one tool, only the tools taken keep their entries.
  std::size_t kept = first;
  // Closes the gaps left by refused tools, in order. With 2 old entries and answers true, false,
  // true, slot 4 moves to slot 3 and the list ends at 4 entries. A missing answer counts as a
  // refusal.
  for (std::size_t i = 0; i < adding.size(); ++i)
    if (i < taken.size() && taken[i]) entries[kept++] = entries[first + i];
  entries.resize(kept);
}

void gui_toolbar::remove_all_tools() {
  mImpl->remove_all();
  ForgetTools(*this);
}

void gui_toolbar::remove_tool(gui_tool* tool) {
  if (!tool) return;
  auto& entries = mImpl->entries;
  const auto found = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.first == tool; });
  if (found == entries.end()) return;
  mImpl->remove(tool);
  entries.erase(found);
  if (tool->get_parent() == this) tool->attach_toolbar(nullptr);
}

gui_tool* gui_toolbar::find_tool(std::int32_t id) const {
  // Zero is the identifier add_tools gives, so it names no particular tool.
  if (id == 0) return nullptr;
  for (const auto& [tool, entry_id] : mImpl->entries) {
    if (entry_id == id) return tool;
  }
  return nullptr;
}

gui_tool* gui_toolbar::get_tool_at(std::int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= mImpl->entries.size()) return nullptr;
  return mImpl->entries[index].first;
}

// Zero can mean an absent tool or one added with identifier 0.
std::int32_t gui_toolbar::get_tool_id(const gui_tool* tool) const {
  for (const auto& [entry_tool, id] : mImpl->entries) {
    if (entry_tool == tool) return id;
  }
  return 0;
}

std::int32_t gui_toolbar::get_tool_id_at(std::int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= mImpl->entries.size()) return 0;
  return mImpl->entries[index].second;
}

std::int32_t gui_toolbar::get_tool_index(const gui_tool* tool) const {
  const auto& entries = mImpl->entries;
  std::size_t i = 0;
  while (i < entries.size() && entries[i].first != tool) ++i;
  return static_cast<std::int32_t>(i);
}

// Unlike find_tool, identifier 0 is searched for like any other.
std::int32_t gui_toolbar::get_id_index(std::int32_t id) const {
  const auto& entries = mImpl->entries;
  std::size_t i = 0;
  while (i < entries.size() && entries[i].second != id) ++i;
  return static_cast<std::int32_t>(i);
}

// A copy, so the caller can remove tools while walking it.
std::vector<gui_tool*> gui_toolbar::get_tools() const {
  std::vector<gui_tool*> tools;
  for (const auto& entry : mImpl->entries) tools.push_back(entry.first);
  return tools;
}
