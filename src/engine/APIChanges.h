#pragma once
// The registry's change count: how many times it forgot what had been found
// in it (API::ClearCaches, after nodes were rebuilt, moved or dropped).
// Whoever keeps what it found (the Lua member tables) keeps the count beside
// it and forgets what it kept once the count has moved on.
#include <cstdint>

namespace TAV {

inline uint64_t gAPIChanges = 0;

}  // namespace TAV
