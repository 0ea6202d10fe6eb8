#pragma once
// What the custom-drawn list box and check list box share: the selection
// (or check) set as a sorted vector of item indexes, and the arithmetic of
// rows of one height under a vertical scroll bar whose value is the first
// visible row.
#include <cstdint>
#include <vector>

#include "toolkit/Geometry.h"

// Item indexes in ascending order, each once.
class gui_index_set {
 public:
  bool contains(std::int32_t index) const;
  // False when it was there already.
  bool insert(std::int32_t index);
  // False when it was not there.
  bool erase(std::int32_t index);
  void clear() { mIndexes.clear(); }
  // 0 .. count - 1.
  void fill(std::int32_t count);
  // The item at `index` went: its own entry drops, every entry above it
  // moves down by one (one pass).
  void remove_item(std::int32_t index);
  bool empty() const { return mIndexes.empty(); }
  // -1 when empty.
  std::int32_t first() const { return mIndexes.empty() ? -1 : mIndexes.front(); }
  const std::vector<std::int32_t>& indexes() const { return mIndexes; }

 private:
  std::vector<std::int32_t> mIndexes;
};

// Where the canvas and the scroll bar go in a container of `size` holding
// `count` rows of `row_height`: the bar shows when the rows are taller than
// the container, with the range 0 .. count, a page of the whole rows that
// fit and the canvas narrower by the bar's width.
struct gui_list_rows_layout {
  bool bar_shown = false;
  std::int32_t range = 0;
  std::int32_t page = 0;
  gui_rect bar;
  gui_size canvas;
};
gui_list_rows_layout gui_layout_list_rows(std::int32_t count, std::int32_t row_height, gui_size size,
                                          std::int32_t bar_width);

// The row at the height y of the canvas with `first_row` at its top; -1
// beyond the rows or with no row height yet.
std::int32_t gui_list_row_at(std::int32_t y, std::int32_t row_height, std::int32_t first_row, std::int32_t count);

// The rows a paint draws: from the first visible row up to the first row
// whose top lies below the canvas's height, none with no row height.
struct gui_list_rows_span {
  std::int32_t first = 0;
  std::int32_t end = 0;  // one past the last
};
gui_list_rows_span gui_list_painted_rows(std::int32_t first_row, std::int32_t row_height, std::int32_t height,
                                         std::int32_t count);
