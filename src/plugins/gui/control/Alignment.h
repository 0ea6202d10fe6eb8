#pragma once
// A control's alignment flags (GUI.Control.ControlAlignment: ExpandH 1,
// ExpandV 2, CenterH 4, CenterV 8, Left 16, Right 32, Top 64, Bottom 128)
// and the toolkit's alignment bits, each way through one table: a flag is
// set exactly when its bit is. Flags and bits the table does not name are
// dropped.
#include <cstdint>

namespace GUI {

std::uint8_t ToolkitAlignment(std::uint32_t flags);
std::uint32_t AlignmentFlags(std::uint8_t bits);

}  // namespace GUI
