#pragma once
// The line stepper: compiled scripts run one line at a time, each line as a
// small Lua chunk of its own, and the stepper does the control flow (if,
// elseif, else, while, repeat, until, goto, break, return) itself. So a
// script can stop at a line, with all its state in its context, and go on
// from that line frames later.
//
// The keyword tests are plain prefix tests on a line without its leading
// white space: "if ", "elseif ", "else", "while ", "repeat", "until ",
// "goto ", "end", "break", "return ", "local ", "::" ("else" also matches
// "elseif ", "end" any line that begins with those letters).
#include "base/Array.h"
#include "base/Types.h"
#include "model/script/StepState.h"

struct lua_State;

namespace TAV {

class ScriptContext;

// Fills the step state from the lines (emptied first). Each condition chunk
// returns 1 or 0. Structure errors are logged at Error, clear mPrepared and
// point the affected successor past the end.
StepState& PrepareLines(StepState& state, const Array<String>& lines);

// Runs the prepared lines from the context's mLine, with the chunk cache on
// top of the stack. False (after "Invalid script line number") when mLine is
// no line; otherwise true, with the outcome in the context: mLine, mPaused,
// mFailed with the error message on top of the stack, or, after a return
// line, the returned values on the stack.
bool RunLines(lua_State* state, ScriptContext* context, StepState& steps);

// The searches, over the lines without their leading white space.
// The line after a statement at i, skipping the rest of an if chain.
int NextLine(int index, const Array<String>& lines);
// The line after the closing line of the block that starts at `start`, or -1.
int FindBlockEnd(const Array<String>& lines, int start, bool untilCloses);
// The first else or elseif of the same level after the if at `index`, before
// `end`, or -1.
int FindElse(const Array<String>& lines, int index, int end);
// The "repeat" that an until above `index` closes, or -1.
int FindRepeatStart(const Array<String>& lines, int index);
// The first line of the body of the loop that the break at `index` leaves,
// or -1.
int FindLoopStart(const Array<String>& lines, int index);
// The "while " line that the "end" after `index` closes; -1 when it closes
// an if.
int FindWhileOfEnd(const Array<String>& lines, int index);
// The label line of the goto at `index`; the number of lines (after "Could
// not find label to goto") when there is none.
int FindLabel(int index, const Array<String>& lines);
// Records the name of the "local " line at `index`; the next line.
int DeclareLocal(int index, const Array<String>& lines, StepState& state);

}  // namespace TAV
