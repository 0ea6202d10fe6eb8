// Root.Filesystem's settings file, over the platform's INI reader and writer.
#include <climits>

#include "base/Log.h"
#include "model/filesystem/Filesystem.h"
#include "platform/sys/Settings.h"

namespace Root {

namespace {

String SettingsPath(const String& file) {
  return Filesystem::Func_GetAbsolutePath(file.empty() ? Filesystem::Get_DataPath() + "/settings.ini" : file);
}

// Every line break as CR LF: CR LF stays, a lone LF or CR becomes CR LF.
String WindowsLineBreaks(const String& text) {
  String out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += "\r\n";
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (text[i] == '\n') {
      out += "\r\n";
    } else {
      out += text[i];
    }
  }
  return out;
}

// The settings file in UTF-16LE with its byte-order mark, keeping what it
// held; plain content is read as the INI reader reads it (UTF-8, other bytes
// Latin-1), so entries written before the change survive it.
void MakeWide(const String& path) {
  String content;
  if (Filesystem::Func_FileExists(path)) {
    if (Filesystem::Func_FileReadString(path, 0, 2) == "\xFF\xFE") return;
    content = Filesystem::Func_FileReadString(path, 0, INT_MAX);
  }
  content = platform::sys::DecodeSettingsText(WindowsLineBreaks(content));
  Filesystem::Func_FileWriteString(path, String("\xFF\xFE", 2) + platform::sys::Utf8ToUtf16LE(content));
}

bool Write(const String& key, const String& value, const String& section, const String& file, bool wide,
           const char* failure) {
  const String path = SettingsPath(file);
  // An entry that would not read back as written changes nothing at all.
  const bool valid = platform::sys::SettingReadsBack(section, key, value);
  if (valid && wide) MakeWide(path);
  if (valid && platform::sys::WriteSetting(path, section, key, value)) return true;
  TAV::Log(0, TAV::Level::Warning, failure + key);
  return false;
}

}  // namespace

int Filesystem::Func_ConfigReadInt(const String& key, int defaultValue, const String& section, const String& file) {
  return platform::sys::ReadSettingInt(SettingsPath(file), section, key, defaultValue);
}

String Filesystem::Func_ConfigReadString(const String& key, const String& defaultValue, const String& section,
                                         const String& file) {
  return platform::sys::ReadSetting(SettingsPath(file), section, key).value_or(defaultValue);
}

void Filesystem::Func_ConfigWriteInt(const String& key, int value, const String& section, const String& file) {
  WriteConfigInt(key, value, section, file);
}

bool Filesystem::WriteConfigInt(const String& key, int value, const String& section, const String& file) {
  const bool wide = platform::sys::NeedsWideText(section) || platform::sys::NeedsWideText(key);
  return Write(key, std::to_string(value), section, file, wide, "Could not write config int: ");
}

void Filesystem::Func_ConfigWriteString(const String& key, const String& value, const String& section,
                                        const String& file) {
  const bool wide =
      platform::sys::NeedsWideText(section) || platform::sys::NeedsWideText(key) || platform::sys::NeedsWideText(value);
  Write(key, value, section, file, wide, "Could not write config string: ");
}

}  // namespace Root
