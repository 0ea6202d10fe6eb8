/*
 * Translates alignment between script flags and toolkit bits by scanning one shared table, so a
 * new row serves both directions.
 */
#include "plugins/gui/control/Alignment.h"

#include "toolkit/Widget.h"

namespace GUI {

namespace {

struct AlignmentRow {
  std::uint32_t flag;
  std::uint8_t bit;
};

// In the flags' order: ExpandH, ExpandV, CenterH, CenterV, Left, Right, Top,
// Bottom.
constexpr AlignmentRow kAlignment[] = {
    {1, gui_align::fill_x},  {2, gui_align::fill_y}, {4, gui_align::center_x}, {8, gui_align::center_y},
    {16, gui_align::left},   {32, gui_align::right}, {64, gui_align::top},     {128, gui_align::bottom},
};

}  // namespace

// Flags 20 (4 + 16) match two rows and give center_x | left.
std::uint8_t ToolkitAlignment(std::uint32_t flags) {
  std::uint8_t bits = 0;
  for (const AlignmentRow& row : kAlignment)
    if (flags & row.flag) bits |= row.bit;
  return bits;
}

// Control::Get_Alignment overwrites its stored flags with this result, so a flag without a row is
// lost on that read.
std::uint32_t AlignmentFlags(std::uint8_t bits) {
  std::uint32_t flags = 0;
  for (const AlignmentRow& row : kAlignment)
    if (bits & row.bit) flags |= row.flag;
  return flags;
}

}  // namespace GUI
