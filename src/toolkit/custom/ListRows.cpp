/*
 * Holds a sorted set of item indexes and the arithmetic that places equally high rows under a
 * scroll bar. The set's lookups are binary searches, so every change has to leave the vector
 * ascending and free of duplicates. The layout function decides whether a bar is needed, and the
 * other two translate between canvas heights and rows, counting from the first visible row. These
 * functions keep no state, and products and sums that could overflow are computed in 64 bits.
 */
#include "toolkit/custom/ListRows.h"

#include <algorithm>

bool gui_index_set::contains(std::int32_t index) const {
  return std::binary_search(mIndexes.begin(), mIndexes.end(), index);
}

bool gui_index_set::insert(std::int32_t index) {
  // Appending in ascending order (check all, a fill) stays constant time.
  if (mIndexes.empty() || mIndexes.back() < index) {
    mIndexes.push_back(index);
    return true;
  }
  // Finds the first entry not below the index, which is either the duplicate or the place that
  // keeps the order.
  auto at = std::lower_bound(mIndexes.begin(), mIndexes.end(), index);
  if (at != mIndexes.end() && *at == index) return false;
  mIndexes.insert(at, index);
  return true;
}

bool gui_index_set::erase(std::int32_t index) {
  auto at = std::lower_bound(mIndexes.begin(), mIndexes.end(), index);
  if (at == mIndexes.end() || *at != index) return false;
  mIndexes.erase(at);
  return true;
}

void gui_index_set::fill(std::int32_t count) {
  mIndexes.clear();
  mIndexes.reserve(static_cast<std::size_t>(std::max(count, 0)));
  for (std::int32_t i = 0; i < count; ++i) mIndexes.push_back(i);
}

void gui_index_set::remove_item(std::int32_t index) {
  // Compacts in place, with out never ahead of the entry being read. Removing item 3 from {1, 3,
  // 5} gives {1, 4}; the order holds because the dropped entry leaves room for the shift.
  std::size_t out = 0;
  for (const std::int32_t entry : mIndexes) {
    if (entry == index) continue;
    mIndexes[out++] = entry > index ? entry - 1 : entry;
  }
  mIndexes.resize(out);
}

gui_list_rows_layout gui_layout_list_rows(std::int32_t count, std::int32_t row_height, gui_size size,
                                          std::int32_t bar_width) {
  gui_list_rows_layout out;
  const std::int64_t total = static_cast<std::int64_t>(std::max(count, 0)) * row_height;
  // Rows that fill the height exactly need no bar. Ten rows of 16 in a 200 by 100 container total
  // 160, so with a bar 17 wide the page is 6, the bar starts at x 183 and the canvas is 183 wide.
  // The test on row_height also guards the division below.
  out.bar_shown = row_height > 0 && total > size.y;
  if (out.bar_shown) {
    out.range = count;
    out.page = size.y / row_height;
    out.bar = {size.x - bar_width, 0, bar_width, size.y};
    out.canvas = {size.x - bar_width, size.y};
  } else {
    out.canvas = size;
  }
  return out;
}

std::int32_t gui_list_row_at(std::int32_t y, std::int32_t row_height, std::int32_t first_row, std::int32_t count) {
  // Division truncates towards zero, so without the test on y a small negative height would name
  // the first row.
  if (row_height <= 0 || y < 0) return -1;
  // With rows of 16 and row 3 at the top, y 40 falls in row 3 + 2 = 5.
  const std::int64_t row = static_cast<std::int64_t>(first_row) + y / row_height;
  return row < count ? static_cast<std::int32_t>(row) : -1;
}

gui_list_rows_span gui_list_painted_rows(std::int32_t first_row, std::int32_t row_height, std::int32_t height,
                                         std::int32_t count) {
  gui_list_rows_span span;
  if (row_height <= 0 || height < 0 || first_row >= count) return span;
  span.first = std::max(first_row, 0);
  // A row is drawn while its top is not below the canvas's height.
  const std::int64_t end = static_cast<std::int64_t>(span.first) + height / row_height + 1;
  span.end = static_cast<std::int32_t>(std::min<std::int64_t>(end, count));
  return span;
}
