#include "engine/lua/LineStepper.h"

#include <lua.hpp>

#include <algorithm>
#include <string_view>

#include "base/Log.h"
#include "base/Strings.h"
#include "engine/lua/Engine.h"
#include "engine/lua/LuaAPI.h"
#include "engine/lua/LuaNames.h"
#include "engine/lua/LuaProtect.h"
#include "engine/lua/LuaValues.h"
#include "engine/lua/ScriptContext.h"
#include "model/api/APINode.h"
#include "model/log/SystemLogOptions.h"
#include "model/script/Script.h"

namespace TAV {

namespace {

constexpr const char* kWhiteSpace = " \t\n\v\f\r";
constexpr const char* kConditionTail = " then return 1 else return 0 end";
constexpr const char* kEndOfIf = "Error reading script, could not find the end of the if.";
constexpr const char* kEndOfWhile = "Error reading script, could not find the end of the while loop";
constexpr const char* kStartOfBlock = "Error reading script, could not find the start of the block";
constexpr const char* kEndOfBlock = "Error reading script, could not find the end of the block";
constexpr const char* kStartOfRepeat = "Error reading script, could not find start of the repeat";
constexpr int kLuaLanguage = 3;

bool Starts(const String& line, std::string_view keyword) { return line.starts_with(keyword); }

// "::name::" on a line of its own.
bool IsLabel(const String& line) { return line.size() > 4 && Starts(line, "::") && line.ends_with("::"); }

// The condition chunk of a "while " line ("while c do" -> "if  c  then ...")
// or an "until " line ("until c" -> "if c then ...").
String LoopCondition(String line, bool isWhile) {
  TrimRightInPlace(line);
  String chunk = (isWhile ? "if " : "if") + line.substr(5);
  if (isWhile) chunk.resize(chunk.size() >= 2 ? chunk.size() - 2 : 0);
  return chunk + kConditionTail;
}

// Resumes the child context of a line whose scripted call paused, and hands
// a finished child's return value to the line. Gives 1 when a value was
// pushed for a condition or return line, 0 when none was, -1 when pushing
// it failed (the error on top of the stack).
int ResumeChild(lua_State* state, ScriptContext* context, const String& chunk, int32_t kind) {
  ScriptContext* child = context->mChildContext;
  Engine* engine = gEngine ? gEngine : context->mEngine;
  if (!engine) return 0;
  engine->RunScript(child->mScript, child);
  int pushed = 0;
  if (child->mPaused) {
    context->mPaused = true;
  } else if (!child->mHeld) {
    if (child->mChildContext) child->mChildContext->mParentContext = nullptr;
    const Root::Variant& value = child->mReturn;
    if (value.Get_IsEmpty()) {
    } else if (kind != LineKind::Statement) {
      pushed = LuaProtectedCall(state, 0, 1,
                                [&](lua_State* inner) {
                                  LuaPushVariant(inner, value);
                                  return 1;
                                })
                   ? 1
                   : -1;
    } else {
      // "name = f()": the global that stands for the local during the run
      // takes the value.
      StringArray parts = Split(chunk, "=", 2);
      String name = parts.size() == 2 ? Trim(parts[0], kWhiteSpace) : String();
      if (!name.empty() && context->mLocals.mValues.contains(name)) {
        Root::Variant copy = value;
        engine->GetScripter(kLuaLanguage)->RegisterVariable(name, 0, &copy, true);
      } else {
        Log(0, Level::Warning,
            "Ignoring return value of delayed function: " + (child->mFunction ? child->mFunction->Func_GetURI() : ""));
      }
    }
    delete child;
    context->mChildContext = nullptr;
  }
  context->mResuming = false;
  return pushed;
}

// Runs the chunk through the chunk cache at `cache`, compiling it (as text
// only) on first use. False with the error on top of the stack.
//
// `chunk` is the step state's own text, whose address stays while its
// lines do: Lua's string cache, keyed by that address, then gives the same
// string for the cache's key on each run (no new long string per line
// run) and for the compiled chunk's name, so that the key and the name are
// one string the full collection of every idle frame walks once. A text
// holding a zero byte takes its full length as before.
bool RunChunk(lua_State* state, int cache, const String& chunk) {
  const bool plain = std::char_traits<char>::length(chunk.c_str()) == chunk.size();
  if (plain) {
    lua_pushstring(state, chunk.c_str());
  } else {
    lua_pushlstring(state, chunk.data(), chunk.size());
  }
  lua_pushvalue(state, -1);
  if (lua_rawget(state, cache) == LUA_TNIL) {
    lua_pop(state, 1);
    LuaNoteCodeLoaded(state);
    if (luaL_loadbufferx(state, chunk.data(), chunk.size(), chunk.c_str(), "t") != LUA_OK) {
      lua_remove(state, -2);
      return false;
    }
    lua_pushvalue(state, -2);
    lua_pushvalue(state, -2);
    lua_rawset(state, cache);
  }
  lua_remove(state, -2);
  return lua_pcall(state, 0, LUA_MULTRET, 0) == LUA_OK;
}

void LogLine(const ScriptContext& context, int index, const String& chunk) {
  String text = Trim(chunk, kWhiteSpace);
  if (text.empty() || text == "end" || (Starts(text, "::") && text.ends_with("::"))) return;
    // GCC 12 takes "text" + String&& for an overlapping or oversized copy (false -Wrestrict and -Wstringop-overflow).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
  String name = context.mFunction ? ":" + context.mFunction->Func_GetURI() : "";
#pragma GCC diagnostic pop
  Log(0, Level::Debug,
      "Lua [" + std::to_string(context.Depth()) + name + "] line " + std::to_string(index + 1) + ": " + chunk);
}

}  // namespace

StepState& PrepareLines(StepState& state, const Array<String>& lines) {
  state = StepState();
  state.mPrepared = true;
  Array<String> trimmed;
  for (const String& line : lines) trimmed.push_back(TrimLeft(line, kWhiteSpace));
  const int count = trimmed.size();
  // A structure error: logged, the state is not sound, and the successor
  // points past the end.
  auto fail = [&](const char* message) {
    Log(0, Level::Error, message);
    state.mPrepared = false;
    return count;
  };
  auto orFail = [&](int target, const char* message) { return target < 0 ? fail(message) : target; };

  for (int i = 0; i < count; ++i) {
    const String& line = trimmed[i];
    int32_t kind = LineKind::Statement;
    String chunk = line;
    int next = count;
    int jump = count;
    if (Starts(line, "if ") || Starts(line, "elseif ")) {
      bool isIf = Starts(line, "if ");
      kind = LineKind::If;
      chunk = (line + " return 1 else return 0 end").substr(isIf ? 0 : 4);
      next = NextLine(i, trimmed);
      int end = FindBlockEnd(trimmed, isIf ? i + 1 : i, false);
      int otherBranch = FindElse(trimmed, i, end);
      jump = orFail(otherBranch > 0 ? otherBranch : end, kEndOfIf);
    } else if (Starts(line, "else") || Starts(line, "repeat")) {
      chunk.clear();
      next = i + 1;
    } else if (Starts(line, "while ")) {
      kind = LineKind::While;
      chunk = LoopCondition(line, true);
      next = i + 1;
      jump = orFail(FindBlockEnd(trimmed, i + 1, false), kEndOfWhile);
    } else if (IsLabel(line)) {
      chunk.clear();
      next = NextLine(i, trimmed);
    } else if (Starts(line, "goto ")) {
      chunk.clear();
      next = FindLabel(i, trimmed);
    } else if (Starts(line, "end")) {
      chunk.clear();
      int loop = FindWhileOfEnd(trimmed, i - 1);
      next = loop >= 0 ? loop : NextLine(i, trimmed);
    } else if (Starts(line, "break")) {
      chunk.clear();
      int start = FindLoopStart(trimmed, i);
      next = start < 0 ? fail(kStartOfBlock) : orFail(FindBlockEnd(trimmed, start, true), kEndOfBlock);
    } else if (Starts(line, "until ")) {
      kind = LineKind::Until;
      chunk = LoopCondition(line, false);
      next = NextLine(i, trimmed);
      jump = orFail(FindRepeatStart(trimmed, i - 1), kStartOfRepeat);
    } else if (Starts(line, "return ") || Starts(line, "return(")) {
      // The compiler writes "return(" + value + ")": a return all the same,
      // so the lines after it do not run and a delayed value is delivered.
      kind = LineKind::Return;
    } else if (Starts(line, "local function ") && line.find('(') != String::npos) {
      // "local function f(...) ... end" on one line: the local f, given the
      // function as "local f = function (...) ... end" gives it (rather than
      // a local named by the whole line and no value).
      const size_t open = line.find('(');
      const String name = Trim(line.substr(15, open - 15), kWhiteSpace);
      chunk = name + " = function" + line.substr(open);
      if (!name.empty()) state.mLocals.push_back(name);
      next = NextLine(i, trimmed);
    } else if (Starts(line, "local ")) {
      chunk = line.find('=') != String::npos ? line.substr(6) : String();
      next = DeclareLocal(i, trimmed, state);
    } else {
      next = NextLine(i, trimmed);
    }
    state.mChunks.push_back(chunk);
    state.mKinds.push_back(kind);
    state.mNexts.push_back(next);
    state.mJumps.push_back(jump);
  }
  return state;
}

int NextLine(int index, const Array<String>& lines) {
  int next = index + 1;
  while (next < lines.size() && Starts(lines[next], "else")) {
    next = FindBlockEnd(lines, next, false);
    if (next < 0) return lines.size();
  }
  return next;
}

int FindBlockEnd(const Array<String>& lines, int start, bool untilCloses) {
  int depth = 0;
  for (int c = std::max(start, 0); c < lines.size(); ++c) {
    const String& line = lines[c];
    if (Starts(line, "end") || (untilCloses && Starts(line, "until "))) {
      if (depth > 0) {
        --depth;
        continue;
      }
      // An if chain goes on after its "end" with the next branch.
      if (c + 1 < lines.size() && Starts(lines[c + 1], "else")) continue;
      return c + 1;
    }
    if (Starts(line, "if ") || Starts(line, "while ") || (untilCloses && Starts(line, "repeat"))) ++depth;
  }
  return -1;
}

int FindElse(const Array<String>& lines, int index, int end) {
  int depth = 0;
  for (int c = index + 1; c < std::min(end, lines.size()); ++c) {
    const String& line = lines[c];
    if (Starts(line, "end")) {
      if (depth == 0) return -1;
      --depth;
      continue;
    }
    if (Starts(line, "if ") || Starts(line, "while ")) ++depth;
    if (depth == 0 && Starts(line, "else")) return c;
  }
  return -1;
}

int FindRepeatStart(const Array<String>& lines, int index) {
  int depth = 0;
  for (int c = std::min(index, lines.size() - 1); c >= 0; --c) {
    if (Starts(lines[c], "repeat")) {
      if (depth == 0) return c;
      --depth;
    } else if (Starts(lines[c], "until ")) {
      ++depth;
    }
  }
  return -1;
}

int FindLoopStart(const Array<String>& lines, int index) {
  int depth = 0;
  for (int c = std::min(index, lines.size() - 1); c >= 0; --c) {
    const String& line = lines[c];
    if (Starts(line, "repeat") || Starts(line, "while ")) {
      if (depth == 0) return c + 1;
      --depth;
    } else if (Starts(line, "end") || Starts(line, "until ")) {
      ++depth;
    } else if (Starts(line, "if ") && depth > 0) {
      --depth;  // a complete if block inside the loop; at depth 0 it is the break's own if
    }
  }
  return -1;
}

int FindWhileOfEnd(const Array<String>& lines, int index) {
  int depth = 0;
  for (int c = std::min(index, lines.size() - 1); c >= 0; --c) {
    const String& line = lines[c];
    if (Starts(line, "if ") || Starts(line, "while ")) {
      if (depth == 0) return Starts(line, "while ") ? c : -1;
      --depth;
    } else if (Starts(line, "end")) {
      ++depth;
    }
  }
  return -1;
}

int FindLabel(int index, const Array<String>& lines) {
  String label = "::" + lines[index].substr(5) + "::";
  for (int c = 0; c < lines.size(); ++c) {
    if (lines[c] == label) return c;
  }
  Log(0, Level::Error, "Could not find label to goto");
  return lines.size();
}

int DeclareLocal(int index, const Array<String>& lines, StepState& state) {
  String names = lines[index].substr(6);
  names = names.substr(0, names.find('='));
  // "local a, b = ..." declares each name: a script can make no global of
  // its own, so each must be a local of the run.
  for (const String& name : Split(names, ",")) {
    String trimmed = Trim(name, kWhiteSpace);
    if (!trimmed.empty()) state.mLocals.push_back(trimmed);
  }
  return NextLine(index, lines);
}

bool RunLines(lua_State* state, ScriptContext* context, StepState& steps) {
  const int cache = lua_gettop(state);
  const int count = steps.mChunks.size();
  if (context->mLine < 0 || context->mLine >= count) {
    Log(0, Level::Error, "Invalid script line number");
    return false;
  }
  const bool logging = Root::gSystemLogOptions.m_LogScriptExecution;
  while (context->mLine < count) {
    const int index = context->mLine;
    // A copy: a nested run of the same script may prepare its lines again.
    const String chunk = steps.mChunks[index];
    const int32_t kind = steps.mKinds[index];
    bool failed = false;
    // Values the line left for its condition or return: those of its chunk,
    // or the one a resumed child delivered in its place.
    bool hasValue = false;
    if (context->mResuming && context->mChildContext) {
      int delivered = ResumeChild(state, context, chunk, kind);
      failed = delivered < 0;
      hasValue = delivered > 0;
    } else {
      // The rerun of a paused line keeps the waits it has finished; a line
      // run afresh has none.
      if (!context->mResuming) {
        context->mLineWaitsDone = 0;
        context->mLineWaiting = false;
      }
      context->mLineWaitCalls = 0;
      context->mResuming = false;
      if (logging) LogLine(*context, index, chunk);
      if (!chunk.empty()) failed = !RunChunk(state, cache, steps.mChunks[index]);
      hasValue = lua_gettop(state) > cache;
    }
    if (context->mPaused) return true;
    double condition = 0;
    bool isCondition = kind == LineKind::If || kind == LineKind::While || kind == LineKind::Until;
    if (!failed && isCondition && hasValue) {
      failed = !LuaProtectedCall(state, 1, 0, [&](lua_State* inner) {
        condition = LuaPullFloat(inner, 1);
        return 0;
      });
    }
    if (failed) {
      context->mFailed = true;
      context->mFailedLine = chunk;
      return true;
    }
    switch (kind) {
      case LineKind::Statement:
        context->mLine = steps.mNexts[index];
        break;
      case LineKind::If:
      case LineKind::While:
      case LineKind::Until:
        context->mLine = condition != 0 ? steps.mNexts[index] : steps.mJumps[index];  // NaN counts as true
        break;
      case LineKind::Return:
        context->mLine = count;
        return true;
      default:
        Log(0, Level::Error, "Shouldn't get here!!");
        return true;
    }
  }
  return true;
}

}  // namespace TAV
