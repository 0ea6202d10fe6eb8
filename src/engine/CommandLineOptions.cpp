/*
 * Keeps a table of named and one-character options and fills in their values from the command line
 * and from "name : value" text. Options are added first, each taking an index into one shared
 * value list; ProcessCommandArgs, ProcessFile and ProcessFileText then look options up and write
 * through SetValueAt, and GetValue and GetFlag read back. Both sources write to the same slots, so
 * whichever is processed last wins for an option given in both. Arguments that are not options are
 * remembered by their position in argv.
 */
#include "engine/CommandLineOptions.h"

#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>

namespace TAV {

namespace {
constexpr char kDelimiter = ':';
constexpr char kComment = '#';
constexpr char kEquals = '=';
constexpr char kLineEnd = '\n';
// Only the space counts as white here; a tab stays part of a name or value.
const String kWhiteSpace = " ";

String TrimWhite(const String& text) {
  size_t first = text.find_first_not_of(kWhiteSpace);
  if (first == String::npos) return {};
  size_t last = text.find_last_not_of(kWhiteSpace);
  return text.substr(first, last - first + 1);
}

// Kinds 1 and 4 are accepted from both sources, 2 and 5 from the command line only, 3 and 6 from
// files only. Kinds 1 to 3 carry a value, 4 to 6 are flags. Kind 0, which a failed file lookup
// returns, passes neither this test nor IsFlag.
bool TakesValue(int kind, bool commandLine) {
  return commandLine ? (kind == 1 || kind == 2) : (kind == 1 || kind == 3);
}
bool IsFlag(int kind, bool commandLine) { return commandLine ? (kind == 4 || kind == 5) : (kind == 4 || kind == 6); }

// Built by appending: g++ 12 warns falsely on a character added between
// two literals with operator+.
String CharacterIgnored(char character) {
  String text = "Ignoring the option character \"";
  text += character;
  text += "\" ( POSIX options are turned off )";
  return text;
}
}  // namespace

void CommandLineOptions::OutOfMemory(const String& detail) {
  std::fputs("OPTIONS ERROR : Failed allocating ", stdout);
  std::fputs(detail.empty() ? "memory" : ("extra memory \n" + detail).c_str(), stdout);
  std::fputs("\nExiting.\n", stdout);
  std::fflush(stdout);
  // Running on would leave the options half-registered: stop with a failure code.
  std::exit(1);
}

// Every growth of the option tables goes through here, so a failed allocation ends the process
// instead of reaching the caller. Only std::bad_alloc is caught; other exceptions pass through.
template <class F> void CommandLineOptions::Guarded(const String& detail, F&& f) {
  try {
    f();
  } catch (const std::bad_alloc&) {
    OutOfMemory(detail);
  }
}

CommandLineOptions::CommandLineOptions(int optionCapacity, int characterCapacity, int usageCapacity) {
  Guarded("", [&] {
    // A negative capacity is raised to 0 first: cast to size_t, -1 would become a huge number and
    // reserve would throw std::length_error, which Guarded does not catch.
    mNamed.reserve(static_cast<size_t>(std::max(optionCapacity, 0)));
    mSingle.reserve(static_cast<size_t>(std::max(characterCapacity, 0)));
    mUsage.reserve(static_cast<size_t>(std::max(usageCapacity, 0)));
  });
}

void CommandLineOptions::Add(const String& name, Kind kind) {
  Guarded("While adding the option : \"" + name + "\"", [&] { mNamed.push_back({name, kind, mValueCount++}); });
}

void CommandLineOptions::Add(char character, Kind kind) {
  if (!mPosix) {
    Report(CharacterIgnored(character));
    return;
  }
  Guarded(String("While adding the option: \"") + character + "\"", [&] {
    mSingle.push_back({character, kind, mValueCount++});
  });
}

void CommandLineOptions::Add(const String& name, char character, Kind kind) {
  // One index is drawn for both spellings, so a value given under the character is also found
  // under the name, and the reverse. The name is registered before the POSIX test and stays usable
  // when the character is ignored.
  int index = mValueCount++;
  Guarded("While adding the option : \"" + name + "\"", [&] { mNamed.push_back({name, kind, index}); });
  if (!mPosix) {
    Report(CharacterIgnored(character));
    return;
  }
  Guarded(String("While adding the option: \"") + character + "\"", [&] {
    mSingle.push_back({character, kind, index});
  });
}

void CommandLineOptions::AddUsage(const String& line) {
  Guarded("While adding the usage/help  : \"" + line + "\"", [&] { mUsage.push_back(line); });
}

// A longer prefix is cut to its first two characters.
void CommandLineOptions::SetLongPrefix(const String& prefix) { mLongPrefix = prefix.substr(0, 2); }

// The argv pointer is kept, not the strings, so the array must outlive the parsing and any use of
// GetArgv.
void CommandLineOptions::SetCommandLine(int argc, char** argv, int maximumPlainArguments) {
  mArgc = argc;
  mArgv = argv;
  mMaxPlain = maximumPlainArguments;
}

// The result points into the option table, so adding another option may invalidate it. With
// duplicate names the first one added is found.
const CommandLineOptions::Named* CommandLineOptions::FindNamed(const String& name) const {
  for (const Named& n : mNamed)
    if (n.name == name) return &n;
  return nullptr;
}

const CommandLineOptions::Single* CommandLineOptions::FindSingle(char character) const {
  for (const Single& s : mSingle)
    if (s.character == character) return &s;
  return nullptr;
}

void CommandLineOptions::SetValueAt(int valueIndex, const String& value) {
  if (valueIndex < 0) return;
  Guarded("", [&] {
    // The value list grows only when something is set, up to the number of options added so far.
    // Options added after an earlier parse therefore get their slots here, and ValueAt must allow
    // for a list that is still too short.
    if (static_cast<int>(mValues.size()) < mValueCount) {
      mValues.resize(static_cast<size_t>(mValueCount));
      mValueSet.resize(static_cast<size_t>(mValueCount));
    }
  });
  mValues[static_cast<size_t>(valueIndex)] = value;
  mValueSet[static_cast<size_t>(valueIndex)] = true;
}

void CommandLineOptions::Report(const String& text) {
  if (!mVerbose) return;
  std::fputs((text + "\n").c_str(), mOutput);
  if (mAutoUsage) PrintUsage();
}

void CommandLineOptions::PrintUsage() {
  // With automatic usage on, several reports in one run print the help text once; with it off,
  // each call prints it.
  if (mUsagePrinted && mAutoUsage) return;
  mUsagePrinted = true;
  for (const String& line : mUsage) std::fputs((line + "\n").c_str(), mOutput);
}

void CommandLineOptions::ParseLong(const String& rest, int& index) {
  // The text up to the first "=" is the name, so "size=a=b" gives "size" the value "a=b". A
  // leading "=" does not split, and the whole text is then looked up as a name.
  size_t equals = rest.find(kEquals);
  if (equals != String::npos && equals > 0) {
    String name = rest.substr(0, equals);
    const Named* option = FindNamed(name);
    if (option && TakesValue(option->kind, true)) {
      SetValueAt(option->valueIndex, rest.substr(equals + 1));
    } else if (option && IsFlag(option->kind, true)) {
      SetValueAt(option->valueIndex, "true");
      Report("Unknown command argument option : " + rest);
    } else {
      Report("Unknown command argument option : " + name);
      Report("Unknown command argument option : " + rest);
    }
    return;
  }
  const Named* option = FindNamed(rest);
  if (option && TakesValue(option->kind, true)) {
    // Advancing the caller's index consumes the next argument, which would otherwise be parsed as
    // an argument of its own. When nothing follows, the value stays unset.
    if (index + 1 < mArgc) SetValueAt(option->valueIndex, mArgv[++index]);
  } else if (option && IsFlag(option->kind, true)) {
    SetValueAt(option->valueIndex, "true");
  } else {
    Report("Unknown command argument option : " + rest);
  }
}

// Reads characters left to right until one takes a value, which ends the group. With v a flag and
// n taking a value, "vn5" sets v to "true" and n to "5"; "vn" takes n's value from the next
// argument.
void CommandLineOptions::ParseGroup(const String& group, int& index) {
  bool tookValue = false;
  for (size_t i = 0; i < group.size(); ++i) {
    const Single* option = FindSingle(group[i]);
    if (option && IsFlag(option->kind, true)) {
      SetValueAt(option->valueIndex, "true");
    } else if (option && TakesValue(option->kind, true)) {
      tookValue = true;
      if (i + 1 == group.size()) {
        if (index + 1 < mArgc) SetValueAt(option->valueIndex, mArgv[++index]);
      } else {
        // Spaces and equals signs before the value are skipped, so "n=5" gives "5", and "n=" sets
        // an empty value.
        size_t start = group.find_first_not_of(" =", i + 1);
        SetValueAt(option->valueIndex, start == String::npos ? String() : group.substr(start));
      }
      break;
    } else {
      Report(String("Unknown command argument option : ") + group[i]);
    }
  }
  if (!tookValue) Report("Unknown command argument option : " + group);
}

void CommandLineOptions::ProcessCommandArgs() {
  if (!HasOptions() || !mArgv) return;
  // A negative limit means no limit, since there can never be more than mArgc plain arguments.
  int maxPlain = mMaxPlain < 0 ? mArgc : mMaxPlain;
  Guarded("", [&] { mPlain.reserve(static_cast<size_t>(std::max(maxPlain, 0))); });
  for (int index = 1; index < mArgc; ++index) {
    String argument = mArgv[index] ? mArgv[index] : "";
    // The long prefix is tested first because it may begin with the single prefix character, as
    // "--" does with "-".
    if (!mLongPrefix.empty() && argument.compare(0, mLongPrefix.size(), mLongPrefix) == 0) {
      ParseLong(argument.substr(mLongPrefix.size()), index);
    } else if (!argument.empty() && argument[0] == mOptionPrefix) {
      if (mPosix) {
        ParseGroup(argument.substr(1), index);
      } else {
        ParseLong(argument.substr(1), index);
      }
    } else {
      if (static_cast<int>(mPlain.size()) < maxPlain) {
        mPlain.push_back(index);
      } else {
        Report("Ignoring extra argument: " + argument);
      }
      Report("Unknown command argument option : " + argument);
    }
  }
}

void CommandLineOptions::ProcessFile(const String& path) {
  std::ifstream file(path, std::ios::binary);
  // A file that cannot be opened is passed over silently, leaving the values as they were.
  if (!file) return;
  std::stringstream text;
  text << file.rdbuf();
  ProcessFileText(text.str());
}

void CommandLineOptions::ProcessFileText(const String& text) {
  if (!HasOptions()) return;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(kLineEnd, start);
    String line = text.substr(start, end == String::npos ? String::npos : end - start);
    // A comment is recognised only by the line's first character, before trimming.
    if (!line.empty() && line[0] != kComment) ParseFileLine(line);
    if (end == String::npos) break;
    start = end + 1;
  }
}

// A one-character name is looked for among the character options only, longer ones among the named
// options. Nothing found gives kind 0 and index -1.
std::pair<int, int> CommandLineOptions::LookupFileName(const String& name) const {
  if (name.size() == 1) {
    if (const Single* s = FindSingle(name[0])) return {s->kind, s->valueIndex};
  } else if (const Named* n = FindNamed(name)) {
    return {n->kind, n->valueIndex};
  }
  return {0, -1};
}

void CommandLineOptions::ParseFileLine(const String& raw) {
  String line = TrimWhite(raw);
  if (line.empty()) return;
  // Strips one delimiter from either end, so ":verbose:" and "verbose" name the same flag.
  auto asFlag = [&](const String& text) {
    String name = TrimWhite(text);
    if (!name.empty() && name.front() == kDelimiter) name = name.substr(1);
    if (!name.empty() && name.back() == kDelimiter) name.pop_back();
    auto [kind, valueIndex] = LookupFileName(TrimWhite(name));
    if (IsFlag(kind, false)) {
      SetValueAt(valueIndex, "true");
    } else {
      Report("Unknown option in resourcefile : " + text);
    }
  };
  if (line.front() == kDelimiter || line.back() == kDelimiter || line.size() <= 2) {
    asFlag(line);
    return;
  }
  // The first delimiter splits the line and later ones belong to the value. In "size:10" it is at
  // 4, below 7 - 2 = 5, so "size" gets "10".
  size_t delimiter = line.find(kDelimiter);
  if (delimiter == String::npos || delimiter >= line.size() - 2) {
    asFlag(line);
    return;
  }
  String name = TrimWhite(line.substr(0, delimiter));
  String value = TrimWhite(line.substr(delimiter + 1));
  auto [kind, valueIndex] = LookupFileName(name);
  if (TakesValue(kind, false)) {
    SetValueAt(valueIndex, value);
  } else {
    Report("Unknown option in resourcefile : " + name);
  }
}

// Null means the option was never given, which differs from an empty value. The pointer leads into
// the value list, so a later parse can change the text or move it.
const String* CommandLineOptions::ValueAt(int valueIndex) const {
  if (valueIndex < 0 || valueIndex >= static_cast<int>(mValues.size()) || !mValueSet[static_cast<size_t>(valueIndex)])
    return nullptr;
  return &mValues[static_cast<size_t>(valueIndex)];
}

const String* CommandLineOptions::GetValue(const String& name) const {
  const Named* option = HasOptions() ? FindNamed(name) : nullptr;
  return option ? ValueAt(option->valueIndex) : nullptr;
}

const String* CommandLineOptions::GetValue(char character) const {
  const Single* option = HasOptions() ? FindSingle(character) : nullptr;
  return option ? ValueAt(option->valueIndex) : nullptr;
}

// True only for the exact text "true", which is what the parsers store for a flag; an option that
// takes a value answers true as well if that was its text.
bool CommandLineOptions::GetFlag(const String& name) const {
  const String* value = GetValue(name);
  return value && *value == "true";
}

bool CommandLineOptions::GetFlag(char character) const {
  const String* value = GetValue(character);
  return value && *value == "true";
}

// The index counts plain arguments from 0, and mPlain turns it into a position in argv. With plain
// arguments at positions 2 and 5, index 1 returns argv[5].
const char* CommandLineOptions::GetArgv(int index) const {
  if (index < 0 || index >= GetArgc()) return nullptr;
  return mArgv[mPlain[static_cast<size_t>(index)]];
}

}  // namespace TAV
