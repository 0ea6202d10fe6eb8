#include "model/log/Log.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

#include "base/Log.h"
#include "base/Serial.h"
#include "base/serial/SerialBinary.h"
#include "engine/Files.h"
#include "engine/WallClock.h"
#include "engine/lua/Engine.h"
#include "engine/start/Main.h"
#include "model/ArrayAccessors.h"
#include "model/filesystem/Filesystem.h"
#include "model/log/SystemLogOptions.h"
#include "model/system/SystemInfo.h"
#include "platform/sys/Process.h"

namespace Root {

std::FILE* Log::s_LogFile = nullptr;
int32_t Log::s_LogCallbackDepth = 0;
bool Log::s_CrashReporting = true;
Log::Observer Log::s_Observer = nullptr;
int32_t Log::s_TerminalLevel = TAV::Level::Error;
int32_t Log::s_EntryLimit = 10000;
int64_t Log::s_Added = 0;
int64_t Log::s_Warnings = 0;
bool Log::s_WarningTrimmed = false;
int64_t Log::s_UnwrittenDropped = 0;

TAV_DEFINE_MEMBERS(Log, ROOT_LOG_MEMBERS)

LogEntry::LogEntry(int process, int level, String message)
    : Process(process), Level(level), Message(std::move(message)), Timestamp(TAV::FormatTimestamp(TAV::Now())) {}

// By hand: the process and the level are stored by their names; the fields
// keep the names the log code uses (no m_ prefix, so no FIELD rows).
void LogEntry::Serialize(TAV::Serial* serial) {
  serial->Serialize("Process", EnumNames_LogProcess, Process, 0);
  serial->Serialize("Level", EnumNames_LogLevel, Level, 0);
  serial->Serialize("Message", Message, String());
  serial->Serialize("Timestamp", Timestamp, String());
}

const String& Log::Get_Tag() { return s_Tag; }

void Log::Set_Tag(const String& tag) {
  if (tag.find('/') != String::npos || tag.find('\\') != String::npos || tag.find("..") != String::npos) {
    TAV::Log(0, TAV::Level::Error, "Invalid log tag: " + tag);
    return;
  }
  s_Tag = tag;
}

void Log::SetObserver(Observer observer) { s_Observer = observer; }

namespace {
// Callbacks run with the entry as their only parameters, serialised.
StreamMemory EntryStream(LogEntry entry) {
  StreamMemory stream;
  TAV::SerialStreamWrite writer(&stream);
  entry.Serialize(&writer);
  return stream;
}
}  // namespace

void Log::Func_Add(const LogEntry& entry) {
  if (entry.Process != static_cast<int32_t>(Enum_LogProcess::E_Relay)) {
    // Both names through the checked lookup: an unknown process or level is
    // reported and written with an empty name.
    const String line = entry.Timestamp + " " + EnumNames_LogProcess.at(entry.Process) + " [" +
                        EnumNames_LogLevel.at(entry.Level) + "] " + entry.Message + "\n";
    if (s_LogFile) {
      std::fwrite(line.data(), 1, line.size(), s_LogFile);
      if (gSystemLogOptions.m_LogForceFlush || SystemInfo::Get_LaunchMode() != Enum_SystemLaunchMode::E_Client)
        std::fflush(s_LogFile);
    } else {
      const bool shown = entry.Level >= s_TerminalLevel && entry.Level <= TAV::Level::Fatal;
      if (shown) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
      }
      if (entry.Level >= TAV::Level::Warning) KeepUnwritten(line, shown);
    }
  }
  Keep(entry);
  if (s_Observer) s_Observer(entry);
  if (s_LogCallbacks.size() == 0) return;
  if (++s_LogCallbackDepth > 2) {
    --s_LogCallbackDepth;
    return;
  }
  StreamMemory parameters = EntryStream(entry);
  // By index: a callback may change the list.
  for (int i = 0; i < s_LogCallbacks.size(); ++i) {
    s_LogCallbacks[i].m_Parameters = parameters;
    Callback callback = s_LogCallbacks[i];
    if (!callback.Func_CallBool()) {
      if (TAV::gEngine) TAV::gEngine->mStopped = true;
      TAV::MainLoop::PostQuit();
    }
  }
  --s_LogCallbackDepth;
}

void Log::Keep(const LogEntry& entry) {
  s_Entries.push_back(entry);
  ++s_Added;
  if (entry.Level >= TAV::Level::Warning) ++s_Warnings;
  const int limit = std::max(s_EntryLimit, 1);
  if (s_Entries.size() <= limit) return;
  // An eighth of the limit at once: trimming moves every kept entry.
  const int gone = std::min(s_Entries.size(), s_Entries.size() - limit + std::max(limit / 8, 1));
  for (int i = 0; i < gone; ++i) s_WarningTrimmed |= s_Entries[i].Level >= TAV::Level::Warning;
  std::move(s_Entries.begin() + gone, s_Entries.end(), s_Entries.begin());
  s_Entries.resize(s_Entries.size() - gone);
}

void Log::KeepUnwritten(const String& line, bool shown) {
  s_Unwritten.push_back({line, shown});
  if (static_cast<int64_t>(s_Unwritten.size()) <= std::max(s_EntryLimit, 1)) return;
  s_Unwritten.pop_front();
  ++s_UnwrittenDropped;
}

namespace {
// The account of the lines past the limit, in the log's line format.
String DroppedLine(int64_t dropped) {
  return TAV::FormatTimestamp(TAV::Now()) + " Engine [Warning] " + std::to_string(dropped) +
         " earlier entries of level Warning and above, logged while no log file was open, were not kept.\n";
}
}  // namespace

void Log::ShowUnwritten() {
  if (s_TerminalLevel <= TAV::Level::Fatal) {
    if (s_UnwrittenDropped > 0) std::fputs(DroppedLine(s_UnwrittenDropped).c_str(), stderr);
    for (const Unwritten& unwritten : s_Unwritten)
      if (!unwritten.shown) std::fwrite(unwritten.line.data(), 1, unwritten.line.size(), stderr);
    std::fflush(stderr);
  }
  s_Unwritten.clear();
  s_UnwrittenDropped = 0;
}

void Log::FlushFile() {
  if (s_LogFile) std::fflush(s_LogFile);
}

namespace {
// The log's own files resolve against the application root whether or not
// the script engine exists; a refused path touches nothing.
void RemoveLogFile(const String& path) {
  const String absolute = Filesystem::GetLogFilePath(path);
  if (!Filesystem::IsRefused(absolute)) std::remove(absolute.c_str());
}
}  // namespace

void Log::Func_Start() {
  const String folder = Filesystem::GetLogFilePath("Logs");
  if (!Filesystem::IsRefused(folder)) TAV::CreateFolders(folder);
  const String marker = Filesystem::GetLogFilePath(Get_CrashFilename());
  if (!Filesystem::IsRefused(marker) && TAV::FileExists(marker)) {
    String crashed = TAV::ReadFile(marker, 0, 19);
    // The marker goes before the report starts: the report runs the same
    // project, whose start would otherwise find it again and report again.
    RemoveLogFile(Get_CrashFilename());
    if (CrashReportingEnabled()) Func_Report(crashed);
    Func_End();
  }
  // A second start closes the first file; nothing written to it is lost.
  if (s_LogFile) {
    std::fflush(s_LogFile);
    std::fclose(s_LogFile);
    s_LogFile = nullptr;
  }
  Timestamp = TAV::FormatTimestamp(TAV::Now());
  LogFilename = Filesystem::GetLogFilePath("Logs/" + s_Tag + "." + Timestamp + ".log");
  s_LogFile = std::fopen(LogFilename.c_str(), "a+");
  if (!s_LogFile) return;
  // What made the exit code 1 before the file opened is read in it.
  if (s_UnwrittenDropped > 0) std::fputs(DroppedLine(s_UnwrittenDropped).c_str(), s_LogFile);
  for (const Unwritten& unwritten : s_Unwritten)
    std::fwrite(unwritten.line.data(), 1, unwritten.line.size(), s_LogFile);
  s_Unwritten.clear();
  s_UnwrittenDropped = 0;
}

void Log::Func_End() {
  if (s_LogFile) {
    std::fflush(s_LogFile);
    std::fclose(s_LogFile);
    s_LogFile = nullptr;
  }
  RemoveLogFile(Get_CrashFilename());
  Func__Clear_LogCallbacks();
}

namespace {
// Set in the environment of every report process, and so of everything it
// starts: the report runs the same project, whose scripts may report again,
// and each report waits for its own, so an unmarked chain never ends.
constexpr char kReportProcessVariable[] = "TAV_CRASH_REPORT_PROCESS";

bool IsReportProcess() {
  const char* mark = std::getenv(kReportProcessVariable);
  return mark && *mark;
}
}  // namespace

bool Log::CrashReportingEnabled() {
  return s_CrashReporting && !platform::sys::IsBelowNormalPriority() && !IsReportProcess();
}

void Log::Func_Report(const String& timestamp) {
  if (IsReportProcess()) {
    TAV::Log(0, TAV::Level::Error, "A crash report process does not send another crash log.");
    return;
  }
  // Started from an argument vector, never through a shell; a text that is
  // not a timestamp is not passed on. The report runs in the background: the
  // terminal has had this process's own account of the failure, which the
  // report's start would only repeat.
  std::vector<std::string> argv = {platform::sys::OwnExecutablePath(), "--crash"};
  if (IsLogTimestamp(timestamp)) argv.push_back(timestamp);
  if (platform::sys::SpawnAndWait(argv, true, true, {std::string(kReportProcessVariable) + "=1"}) < 0)
    TAV::Log(0, TAV::Level::Error, "Could not create process to send crash log.");
}

String Log::Get_CrashFilename() { return "Logs/" + s_Tag + ".crash"; }

bool IsLogTimestamp(const String& text) {
  static const char kPattern[] = "dddd-dd-dd.dd-dd-dd";
  if (text.size() != sizeof(kPattern) - 1) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
    if (kPattern[i] == 'd' ? !digit : text[i] != kPattern[i]) return false;
  }
  return true;
}

}  // namespace Root

// The registry's default log entry: an Info entry (level 3) of the application (process 2).
template <> Root::LogEntry TAV::DefaultInstance<Root::LogEntry>() { return Root::LogEntry(2, 3, String()); }
