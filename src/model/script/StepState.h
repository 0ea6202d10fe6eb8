#pragma once
// TAV::StepState: what the line stepper makes of a script's lines once per
// compilation: per line the Lua chunk to run, its kind, the line that follows
// it (or follows a true condition) and the line a false condition jumps to,
// plus the names that "local " lines declare. Line indices run from 0; the
// number of lines means past the end.
#include <cstdint>

#include "base/Array.h"
#include "base/Types.h"

namespace TAV {

// Kinds of a prepared line: a statement, the condition of an if or elseif,
// of a while or of an until, and a return.
namespace LineKind {
constexpr int32_t Statement = 0;
constexpr int32_t If = 1;
constexpr int32_t While = 2;
constexpr int32_t Until = 3;
constexpr int32_t Return = 4;
}  // namespace LineKind

struct StepState {
  Array<String> mChunks;
  Array<int32_t> mKinds;
  Array<int32_t> mNexts;
  Array<int32_t> mJumps;
  Array<String> mLocals;
  // Set when the preparation found no error.
  bool mPrepared = false;
};

}  // namespace TAV
