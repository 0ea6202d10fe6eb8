#pragma once
// Sizers: containers that give their children positions and sizes by one of
// six strategies (horizontal or vertical boxes with proportional stretching,
// a uniform grid, a flexible grid, a single-child holder, none); spacers:
// window-less widgets that only take space in a sizer.
#include <cstdint>
#include <memory>
#include <vector>

#include "toolkit/BackBuffer.h"
#include "toolkit/Container.h"

// The sizer's style bits: the strategy is the first of the six found, in
// this order: grid, flexible grid, horizontal, vertical, none, single.
inline constexpr std::int32_t GUI_SIZER_GRID = 0x08;
inline constexpr std::int32_t GUI_SIZER_FLEXGRID = 0x10;
inline constexpr std::int32_t GUI_SIZER_HORIZONTAL = 0x04;
inline constexpr std::int32_t GUI_SIZER_VERTICAL = 0x02;
inline constexpr std::int32_t GUI_SIZER_NONE = 0x01;
inline constexpr std::int32_t GUI_SIZER_SINGLE = 0x20;
// Not a strategy: keep a back buffer of the sizer's size to paint on.
inline constexpr std::int32_t GUI_SIZER_BUFFERED = 0x100000;

// The two layout marks of a child (its flag byte), written by the boxes'
// distribution: the child keeps its best size along that axis.
namespace gui_layout_mark {
inline constexpr std::uint8_t width_fixed = 0x01;
inline constexpr std::uint8_t height_fixed = 0x02;
}  // namespace gui_layout_mark

using gui_widget_list = std::vector<gui_widget*>;

// A sizer's strategy. `arrange` gets the sizer's client size S and, for the
// boxes, the used size U, the fixed size F and the proportion sums P (the
// others get (-1, -1) for these).
class gui_sizer_layout {
 public:
  virtual ~gui_sizer_layout() = default;
  virtual void arrange(const gui_widget_list& children, gui_size size, gui_size used, gui_size fixed,
                       gui_size proportions) = 0;
  virtual gui_size compute_min(const gui_widget_list& children, gui_size size) = 0;
  virtual void child_added(gui_widget* child, gui_size& minimum, std::size_t count) = 0;

  // Places the child's best size in the cell by its alignment bits, then
  // positions and resizes it (borders taken off).
  static void place(gui_widget* child, gui_point cell_position, gui_size cell_size);
};

// A row (or with `vertical` a column) of cells; children that stretch share
// what the others leave by their proportions.
class gui_box_layout : public gui_sizer_layout {
 public:
  explicit gui_box_layout(bool vertical) : mVertical(vertical) {}
  void arrange(const gui_widget_list& children, gui_size size, gui_size used, gui_size fixed,
               gui_size proportions) override;
  gui_size compute_min(const gui_widget_list& children, gui_size size) override;
  void child_added(gui_widget* child, gui_size& minimum, std::size_t count) override;
  bool is_vertical() const { return mVertical; }

  // What the children that do not stretch along the axis take (F) and the
  // sums of the positive proportions of the children that fill each axis (P).
  static void sum_fixed(const gui_widget_list& children, bool vertical, gui_size& fixed, gui_size& proportions);
  // Takes a stretching child whose share is below its best size out of the
  // stretching (it keeps its best size) until every share holds; answers the
  // space the children use (U). F and P are updated.
  static gui_size distribute(const gui_widget_list& children, gui_size size, gui_size& fixed, gui_size& proportions);

 private:
  bool mVertical;
};

class gui_horizontal_layout : public gui_box_layout {
 public:
  gui_horizontal_layout() : gui_box_layout(false) {}
};

class gui_vertical_layout : public gui_box_layout {
 public:
  gui_vertical_layout() : gui_box_layout(true) {}
};

// Cells of the largest child's best size, in `columns` columns.
class gui_grid_layout : public gui_sizer_layout {
 public:
  explicit gui_grid_layout(std::int32_t columns) : mColumns(columns) {}
  void arrange(const gui_widget_list& children, gui_size size, gui_size used, gui_size fixed,
               gui_size proportions) override;
  gui_size compute_min(const gui_widget_list& children, gui_size size) override;
  void child_added(gui_widget* child, gui_size& minimum, std::size_t count) override;

 private:
  gui_size mLargest;
  gui_size mMinimum;
  std::int32_t mColumns;
};

// Columns as wide as their widest child and rows as high as their highest;
// filling children share what is left over.
class gui_flex_grid_layout : public gui_sizer_layout {
 public:
  struct track {
    std::int32_t extent = 0;
    std::int32_t fill_width = 0;
    std::int32_t fill_height = 0;
  };

  explicit gui_flex_grid_layout(std::int32_t columns) : mColumns(columns) {}
  void arrange(const gui_widget_list& children, gui_size size, gui_size used, gui_size fixed,
               gui_size proportions) override;
  gui_size compute_min(const gui_widget_list& children, gui_size size) override;
  void child_added(gui_widget*, gui_size&, std::size_t) override {}

 private:
  gui_size build_tables(const gui_widget_list& children);

  std::vector<track> mColumnTable;
  std::vector<track> mRowTable;
  std::int32_t mColumns;
};

// The first child only, where it is, in at least the sizer's size.
class gui_single_layout : public gui_sizer_layout {
 public:
  void arrange(const gui_widget_list& children, gui_size size, gui_size used, gui_size fixed,
               gui_size proportions) override;
  gui_size compute_min(const gui_widget_list&, gui_size) override { return {0, 0}; }
  void child_added(gui_widget* child, gui_size& minimum, std::size_t count) override;
};

// Children stay where the program puts them.
class gui_null_layout : public gui_sizer_layout {
 public:
  void arrange(const gui_widget_list&, gui_size, gui_size, gui_size, gui_size) override {}
  gui_size compute_min(const gui_widget_list&, gui_size) override { return {-1, -1}; }
  void child_added(gui_widget*, gui_size&, std::size_t) override {}
};

class gui_sizer : public gui_container {
 public:
  // The third argument is not used. The window is a static control under the
  // message window; a style without strategy bit reports "This is not a
  // supported sizer configuration." and the sizer then lays out and fits
  // nothing.
  gui_sizer(std::int32_t style, std::int32_t count, std::int32_t unused = 0);
  ~gui_sizer() override;

  void init_events(bool show) override;
  gui_size get_best_size() const override;
  gui_size get_size() const override;
  // No side under a window.
  std::uint8_t get_border_sides() const override;
  void set_style(std::int32_t style) override;
  std::string get_type_name() const override { return "gui_sizer"; }
  std::int32_t get_type_id() const override { return gui_type::sizer; }
  void add_child(gui_widget* child, std::uint8_t alignment, std::int32_t proportion, bool relayout) override;
  void layout() override;
  void fit(bool force) override;

  // The grids' column count (at least 1).
  virtual void set_count(std::int32_t count);
  virtual std::int32_t get_count() const { return mCount; }

  const gui_sizer_layout* get_strategy() const { return mStrategy.get(); }
  const gui_back_buffer& get_back_buffer() const { return mBuffer; }

 private:
  void rebuild_layout();

  std::unique_ptr<gui_sizer_layout> mStrategy;
  // The style bit that chose the strategy; 0 without one.
  std::int32_t mStrategyBit = 0;
  std::int32_t mCount = 1;
  gui_back_buffer mBuffer{this};
};

// Takes space in a sizer: its requested and current size are the size it
// was made with; it has no window.
class gui_spacer : public gui_widget {
 public:
  gui_spacer() : gui_spacer(0, 0) {}
  gui_spacer(std::int32_t width, std::int32_t height);
  explicit gui_spacer(gui_size size) : gui_spacer(size.x, size.y) {}

  void set_spacer_size(std::int32_t width, std::int32_t height);
  std::string get_type_name() const override { return "gui_spacer"; }
  std::int32_t get_type_id() const override { return gui_type::spacer; }
};
