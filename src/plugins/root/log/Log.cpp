#include "plugins/root/log/Log.h"

#include <cctype>

#include "engine/Log.h"
#include "engine/Utilities.h"
#include "platform/sys/Process.h"
#include "plugins/root/filesystem/Filesystem.h"

namespace Root {

const TAV::StringArray EnumNames_LogProcess = {"Engine", "Plugin", "App", "Relay"};
const TAV::StringArray EnumNames_LogLevel = {"Debug",   "Trace", "Verbose", "Info",
                                             "Warning", "Error", "Fatal",   "Internal"};

String Log::s_Tag;
String Log::Timestamp;
String Log::LogFilename;
TAV::Array<LogEntry> Log::Entries;
std::FILE* Log::s_LogFile = nullptr;
bool Log::s_CrashReporting = true;
Log::Observer Log::s_Observer = nullptr;

LogEntry::LogEntry(int process, int level, String message)
    : Process(process), Level(level), Message(std::move(message)), Timestamp(TAV::FormatTimestamp(TAV::Now())) {}

const String& Log::Get_Tag() { return s_Tag; }

void Log::Set_Tag(const String& tag) {
  if (tag.find('/') != String::npos || tag.find('\\') != String::npos || tag.find("..") != String::npos) {
    TAV::Log(0, TAV::Level::Error, "Invalid log tag: " + tag);
    return;
  }
  s_Tag = tag;
}

void Log::SetObserver(Observer observer) { s_Observer = observer; }

void Log::Func_Add(const LogEntry& entry) {
  if (entry.Process != static_cast<int32_t>(Enum_LogProcess::E_Relay) && s_LogFile) {
    const String& process = EnumNames_LogProcess.at(entry.Process);
    // The level table has eight names; anything else is written by number.
    String level = entry.Level >= 0 && entry.Level < EnumNames_LogLevel.size()
                       ? EnumNames_LogLevel[entry.Level]
                       : std::to_string(entry.Level);
    String line = entry.Timestamp + " " + process + " [" + level + "] " + entry.Message + "\n";
    std::fwrite(line.data(), 1, line.size(), s_LogFile);
  }
  Entries.push_back(entry);
  if (s_Observer) s_Observer(entry);
}

void Log::FlushFile() {
  if (s_LogFile) std::fflush(s_LogFile);
}

void Log::Func_End() {
  if (s_LogFile) {
    std::fflush(s_LogFile);
    std::fclose(s_LogFile);
    s_LogFile = nullptr;
  }
  std::remove((Filesystem::Get_RootPath() + "/" + Get_CrashFilename()).c_str());
}

void Log::Func_Report(const String& timestamp) {
  // Started from an argument vector, never through a shell; a text that is
  // not a timestamp is not passed on.
  std::vector<std::string> argv = {platform::sys::OwnExecutablePath(), "--crash"};
  if (IsLogTimestamp(timestamp)) argv.push_back(timestamp);
  if (platform::sys::SpawnAndWait(argv, true) < 0)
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
