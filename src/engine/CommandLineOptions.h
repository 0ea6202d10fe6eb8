#pragma once
// Parser of command-line options and option resource files. The runtime
// registers no option, so its command line changes nothing; the parser is
// complete so that options can be added.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "base/Types.h"

namespace TAV {

class CommandLineOptions {
 public:
  enum Kind { Option = 1, CommandOption = 2, FileOption = 3, Flag = 4, CommandFlag = 5, FileFlag = 6 };

  CommandLineOptions(int optionCapacity = 10, int characterCapacity = 10, int usageCapacity = 3);

  // Registration by name, by character, or both (sharing one value).
  void Add(const String& name, Kind kind);
  void Add(char character, Kind kind);
  void Add(const String& name, char character, Kind kind);
  void AddUsage(const String& line);

  void SetLongPrefix(const String& prefix);  // at most two characters are kept
  void SetOptionPrefix(char prefix) { mOptionPrefix = prefix; }
  void SetVerbose(bool verbose) { mVerbose = verbose; }
  void SetAutoUsage(bool autoUsage) { mAutoUsage = autoUsage; }
  void SetPosixStyle(bool posix) { mPosix = posix; }
  // Where reports go (standard output unless changed).
  void SetOutput(std::FILE* output) { mOutput = output; }

  void SetCommandLine(int argc, char** argv, int maximumPlainArguments = -1);
  void ProcessCommandArgs();
  void ProcessFile(const String& path);
  // Same as ProcessFile, given the file's text.
  void ProcessFileText(const String& text);

  // Values: nothing (nullptr) when not set or no option is registered.
  const String* GetValue(const String& name) const;
  const String* GetValue(char character) const;
  bool GetFlag(const String& name) const;
  bool GetFlag(char character) const;
  int GetArgc() const { return static_cast<int>(mPlain.size()); }
  const char* GetArgv(int index) const;
  const String& GetLongPrefix() const { return mLongPrefix; }

  void PrintUsage();

 private:
  struct Named {
    String name;
    Kind kind;
    int valueIndex;
  };
  struct Single {
    char character;
    Kind kind;
    int valueIndex;
  };

  bool HasOptions() const { return !mNamed.empty() || !mSingle.empty(); }
  const Named* FindNamed(const String& name) const;
  const Single* FindSingle(char character) const;
  void SetValueAt(int valueIndex, const String& value);
  const String* ValueAt(int valueIndex) const;
  void Report(const String& text);
  void ParseLong(const String& rest, int& index);
  void ParseGroup(const String& group, int& index);
  void ParseFileLine(const String& line);
  // (kind, value index) of a resource-file name; (0, -1) when unknown.
  std::pair<int, int> LookupFileName(const String& name) const;
  // Allocation failure: prints the messages and ends the process (non-zero).
  [[noreturn]] static void OutOfMemory(const String& detail);
  template <class F> static void Guarded(const String& detail, F&& f);

  std::vector<Named> mNamed;
  std::vector<Single> mSingle;
  std::vector<String> mValues;
  std::vector<bool> mValueSet;
  std::vector<String> mUsage;
  std::vector<int> mPlain;
  int mValueCount = 0;
  int mArgc = 0;
  char** mArgv = nullptr;
  int mMaxPlain = -1;
  String mLongPrefix = "--";
  char mOptionPrefix = '-';
  bool mPosix = true;
  bool mVerbose = false;
  bool mAutoUsage = false;
  bool mUsagePrinted = false;
  std::FILE* mOutput = stdout;
};

}  // namespace TAV
