#pragma once
// The settings file: an INI reader and writer of our own.
//
// - "[section]" lines, then "key=value" lines; section and key compare
//   without regard to ASCII case, blanks around them are trimmed. Lines
//   beginning with ";" are comments; lines without "=" are ignored.
// - A value in one pair of matching double or single quotes reads without
//   them; blanks around a value are trimmed.
// - Files are plain 8-bit text (read and written as UTF-8; bytes that are not
//   valid UTF-8 read as Latin-1) or UTF-16LE beginning with FF FE. Lines are
//   written with CR LF; LF or CR alone is accepted on reading.
// - A write replaces the first matching key of the section, else appends the
//   key to the first matching section, else appends the section; every other
//   line keeps its text. The file is replaced at once, in its own encoding:
//   written beside it, flushed and renamed over it, so a failed write
//   leaves the old file whole.
#include <cstdint>
#include <optional>
#include <string>

namespace platform::sys {

// The text of a settings file's bytes as UTF-8 (see above).
std::string DecodeSettingsText(const std::string& bytes);
// UTF-8 text (invalid bytes taken as Latin-1) as UTF-16LE, without a
// byte-order mark or terminating zero.
std::string Utf8ToUtf16LE(const std::string& text);
// True when the text holds a character outside Latin-1.
bool NeedsWideText(const std::string& text);

// The value of the key in the section; none when the file, the section or
// the key is missing.
std::optional<std::string> ReadSetting(const std::string& path, const std::string& section, const std::string& key);
// The leading optional sign and decimal digits of the value (0 without
// digits); the default when the key is missing or its value empty.
int32_t ReadSettingInt(const std::string& path, const std::string& section, const std::string& key,
                       int32_t defaultValue);
// False when the entry would read back as something else: a CR, LF or NUL
// anywhere, "=" in the key or a key beginning with ";" or "[", "]" in the
// section name.
bool SettingReadsBack(const std::string& section, const std::string& key, const std::string& value);
// False when the entry does not read back (above), or when the file cannot
// be read or written.
bool WriteSetting(const std::string& path, const std::string& section, const std::string& key,
                  const std::string& value);

}  // namespace platform::sys
