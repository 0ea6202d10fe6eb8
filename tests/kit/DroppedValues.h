#pragma once
// What the collector's pace is judged by: a loop that pushes a value of an
// object and drops it again, many times, as a script loop that makes and
// drops API values does; each value is a userdata with a finalizer, which
// Lua frees only in the cycle after the one that finalized it.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>

#include "base/Abstract.h"
#include "engine/lua/LuaValues.h"

namespace tavtest {

// Pushes and drops 100,000 values of the object and expects the Lua heap
// never to hold a quarter of them at once (each takes at least its block and
// Lua's header; a collector that waits for the heap to double each cycle
// keeps most of them, over 4 MB).
inline void ExpectDroppedValuesCollected(lua_State* state, const TAV::StrongPtr<TAV::Abstract>& object) {
  const int before = lua_gc(state, LUA_GCCOUNT, 0);
  int peak = before;
  constexpr int kValues = 100000;
  for (int i = 0; i < kValues; ++i) {
    TAV::LuaPushObject(state, object, nullptr);
    lua_pop(state, 1);
    peak = std::max(peak, lua_gc(state, LUA_GCCOUNT, 0));
  }
  const size_t valueSize = sizeof(TAV::LuaPointerBlock) + 40;
  EXPECT_LT(static_cast<size_t>(peak - before) * 1024, kValues * valueSize / 4) << "before: " << before << " KB";
}

}  // namespace tavtest
