#pragma once
// The bytes that objects' arrays have grown by through their accessors and
// that the script collector has not yet been charged with. A script that
// fills an object's array (a notebook's tabs, a list's items) makes almost
// no garbage of the collector's own, so without the charge the collector
// would hardly run and the dropped objects, with their arrays, would pile
// up fresh memory without bound; the script side charges it as allocation
// debt at its next native call (bind/LuaWrappers.h). Any thread may add.
#include <atomic>
#include <cstddef>

namespace TAV {

inline std::atomic<std::size_t> gHeldGrowth{0};

// Below this the charge waits: a collector step per small growth would
// cost more than it frees.
inline constexpr std::size_t kHeldGrowthStep = 64 * 1024;

inline void NoteHeldGrowth(std::size_t bytes) { gHeldGrowth.fetch_add(bytes, std::memory_order_relaxed); }

}  // namespace TAV
