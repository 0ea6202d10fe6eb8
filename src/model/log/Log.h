#pragma once
// Root.Log: every entry of the run, the log file and the crash report.
#include <cstdint>
#include <cstdio>
#include <deque>

#include "base/Array.h"
#include "base/TypeCallbacks.h"
#include "base/Types.h"
#include "model/MemberTable.h"
#include "model/TypeRules.h"
#include "model/callback/Callback.h"
#include "model/enum/RootEnums.h"
#include "model/value/ValueType.h"

namespace TAV {
class Serial;
}

namespace Root {

// The four members read and written as they are (the entry's members keep
// the names scripts use), and the constructors: without arguments an Info
// entry of the application, else from a process, a level and a message.
// clang-format off
#define ROOT_LOG_ENTRY_MEMBERS(X, C)                                                   \
  X(C, BIND, Process, TAV::Field<&LogEntry::Process>)                                  \
  X(C, BIND, Level, TAV::Field<&LogEntry::Level>)                                      \
  X(C, BIND, Message, TAV::Field<&LogEntry::Message>)                                  \
  X(C, BIND, Timestamp, TAV::Field<&LogEntry::Timestamp>)                              \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<LogEntry>>)               \
  X(C, BIND, _New2, (TAV::Constructor<LogEntry::Func__New2, 2, 3, TAV::Literal{""}>))
// clang-format on

struct LogEntry : TAV::RecordType<LogEntry> {
  int32_t Process = 0;
  int32_t Level = 0;
  String Message;
  String Timestamp;

  LogEntry() = default;
  // Stamps the current local time as "%Y-%m-%d.%H-%M-%S".
  LogEntry(int process, int level, String message);
  static constexpr auto Func__New2 = &TAV::NewWith<LogEntry, int, int, String>;
  bool operator==(const LogEntry& other) const = default;
  // Process and Level by constant name, then Message and Timestamp.
  void Serialize(TAV::Serial* serial);
};

// The process-wide members: the two lists whole and through their
// accessors, the tag through its checked setter, the file's names as they are.
#define ROOT_LOG_MEMBERS(X, C)                                \
  X(C, ARRAY, Entries, LogEntry, static, TAV::kUnlinked)      \
  X(C, ARRAY, LogCallbacks, Callback, static, TAV::kUnlinked) \
  X(C, BIND, LogCallbacks, TAV::Field<&Log::s_LogCallbacks>)  \
  X(C, BIND, Entries, TAV::Field<&Log::s_Entries>)            \
  X(C, PROPERTY, Tag, accessors)                              \
  X(C, BIND, Timestamp, TAV::Field<&Log::Timestamp>)          \
  X(C, BIND, LogFilename, TAV::Field<&Log::LogFilename>)      \
  X(C, BIND, Start, TAV::Function<&Log::Func_Start>)          \
  X(C, BIND, End, TAV::Function<&Log::Func_End>)              \
  X(C, BIND, Add, TAV::Function<&Log::Func_Add>)              \
  X(C, BIND, Report, TAV::Function<&Log::Func_Report>)        \
  X(C, BIND, CrashFilename, TAV::Getter<&Log::Get_CrashFilename>)

class Log : public TAV::FieldlessType<Log> {
 public:
  // The program's log name, part of the log and crash-marker file names.
  static const String& Get_Tag();
  // Refuses a tag that could leave the "Logs" folder (path separators, "..").
  static void Set_Tag(const String& tag);

  // Time at which the log file was started, "%Y-%m-%d.%H-%M-%S".
  static String Timestamp;
  // Absolute path of the open log file.
  static String LogFilename;
  // The latest entries of the run, in order: past EntryLimit the oldest go
  // (the log file keeps every entry).
  static TAV::Array<LogEntry> s_Entries;
  // Called with each entry (as their parameters); each answers a boolean,
  // and false stops scripts and asks the application to quit.
  static TAV::Array<Callback> s_LogCallbacks;
  TAV_DECLARE_MEMBERS(ROOT_LOG_MEMBERS)

  // Writes the entry to the open log file (not Relay entries), keeps it,
  // tells the observer and runs the log callbacks; a callback that logs sees
  // its own entries once more, not endlessly.
  static void Func_Add(const LogEntry& entry);
  // Opens a new log file "Logs/<Tag>.<Timestamp>.log" (appending), after
  // closing the open one, and writes into it first the entries of level
  // Warning and above logged while no file was open. The log's folder, file
  // and crash marker lie under the application root even while the script
  // engine confines scripts to the data root. A crash marker left by a
  // crashed run is removed and that run reported first.
  static void Func_Start();
  // Flushes and closes the log file, deletes the crash marker, clears the
  // log callbacks.
  static void Func_End();
  // Starts a copy of the program with "--crash" and the timestamp at lowered
  // priority and waits for it.
  static void Func_Report(const String& timestamp);
  // "Logs/" + Tag + ".crash"
  static String Get_CrashFilename();

  // Reports are on, and this is not itself a report process (which runs at
  // lowered priority): a crashing report never starts another.
  static bool CrashReportingEnabled();
  static void FlushFile();

  // The most entries Entries keeps. A script reading the latest entries
  // and the exit code keep working past it: when Entries grows beyond the
  // limit, its oldest entries go, an eighth of the limit at a time, and the
  // exit code still counts an entry of level Warning or above that went.
  // A hostile peer that makes an entry per message thus costs the file, not
  // the memory.
  static int32_t s_EntryLimit;
  // How many entries the run has appended to Entries, those gone included:
  // Entries[i] is the entry number AddedCount() - Entries.size() + i.
  static int64_t AddedCount() { return s_Added; }
  // How many of them were of level Warning or above.
  static int64_t WarningCount() { return s_Warnings; }
  // An entry of level Warning or above has left Entries over its limit.
  static bool WarningTrimmed() { return s_WarningTrimmed; }
  // At the end of a run: the entries of level Warning and above that no log
  // file received and the terminal has not shown go to standard error (the
  // exit code is 1 for them, and a person should see why). Nothing while
  // the terminal is off (a terminal level above Fatal).
  static void ShowUnwritten();

  // A native observer of every added entry (the test kit echoes entries with it).
  using Observer = void (*)(const LogEntry& entry);
  static void SetObserver(Observer observer);

  // While no log file is open, entries from this level up to Fatal also go
  // to standard error, one line each as the log file writes them: before a
  // script starts the log file, that is the only place a failed start shows.
  // Error by default; start-up raises it while it opens the package (whose
  // own complaints it sums up in one line), and the test kit, which echoes
  // every entry itself, turns it off with a level above Fatal.
  static int32_t s_TerminalLevel;

 private:
  static String s_Tag;
  static std::FILE* s_LogFile;
  static int32_t s_LogCallbackDepth;
  static bool s_CrashReporting;
  static Observer s_Observer;
  static int64_t s_Added;
  static int64_t s_Warnings;
  static bool s_WarningTrimmed;
  // Lines of level Warning and above logged while no file was open, for the
  // next file, and whether the terminal showed each; at most EntryLimit.
  struct Unwritten {
    String line;
    bool shown;
  };
  static std::deque<Unwritten> s_Unwritten;
  static int64_t s_UnwrittenDropped;
  static void Keep(const LogEntry& entry);
  static void KeepUnwritten(const String& line, bool shown);
};

// True for a text of the form "%Y-%m-%d.%H-%M-%S" (digits in place).
bool IsLogTimestamp(const String& text);

}  // namespace Root
