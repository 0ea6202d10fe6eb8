#include "platform/sys/Settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/sys/Utf8.h"

namespace platform::sys {

namespace {

constexpr char kWideMark[] = "\xFF\xFE";

// The code point of the UTF-8 sequence at `at`, moving past it; a byte that
// begins no valid sequence (overlong, surrogate, beyond U+10FFFF, cut short)
// is one Latin-1 character.
uint32_t NextCode(const std::string& text, size_t& at) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t first = byte(at);
  int length = 0;
  uint32_t code = 0, least = 0;
  if (first < 0x80) {
    ++at;
    return first;
  } else if ((first & 0xE0) == 0xC0) {
    length = 2, code = first & 0x1F, least = 0x80;
  } else if ((first & 0xF0) == 0xE0) {
    length = 3, code = first & 0x0F, least = 0x800;
  } else if ((first & 0xF8) == 0xF0) {
    length = 4, code = first & 0x07, least = 0x10000;
  }
  bool valid = length != 0 && at + length <= text.size();
  for (int i = 1; valid && i < length; ++i) {
    valid = (byte(at + i) & 0xC0) == 0x80;
    code = (code << 6) | (byte(at + i) & 0x3F);
  }
  if (!valid || code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    ++at;
    return first;
  }
  at += length;
  return code;
}

std::string Utf16LEToUtf8(const std::string& bytes, size_t start) {
  std::string out;
  const auto unit = [&](size_t i) {
    return static_cast<uint32_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8));
  };
  for (size_t at = start; at + 1 < bytes.size(); at += 2) {
    uint32_t code = unit(at);
    if (code >= 0xD800 && code <= 0xDBFF && at + 3 < bytes.size() && unit(at + 2) >= 0xDC00 && unit(at + 2) <= 0xDFFF) {
      code = 0x10000 + ((code - 0xD800) << 10) + (unit(at + 2) - 0xDC00);
      at += 2;
    } else if (code >= 0xD800 && code <= 0xDFFF) {
      code = 0xFFFD;  // an unpaired half
    }
    AppendUtf8(out, code);
  }
  return out;
}

bool IsWide(const std::string& bytes) { return bytes.compare(0, 2, kWideMark) == 0; }

// The whole file; none when it cannot be opened.
std::optional<std::string> ReadBytes(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return std::nullopt;
  std::string bytes;
  char buffer[65536];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof(buffer), file)) > 0) bytes.append(buffer, got);
  std::fclose(file);
  return bytes;
}

// Replaces the file as a whole: the bytes go to a new file beside it, are
// flushed to the disk, and the new file is renamed over the old one. A write
// that fails part-way (a full disk, a size limit) removes the new file and
// leaves the old one as it was. A linked settings file is replaced where the
// link leads, and the new file takes the old one's permissions.
bool WriteBytes(const std::string& path, const std::string& bytes) {
  std::string target = path;
  if (char* resolved = realpath(path.c_str(), nullptr)) {
    target = resolved;
    std::free(resolved);
  }
  // Only a regular file is replaced: anything else (the null device that a
  // refused path leads to) is written in place, as it never holds entries.
  struct stat existing {};
  if (stat(target.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
    std::FILE* file = std::fopen(target.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
  }
  // A name of this process's own; one left by a process that died is passed by.
  std::string temporary;
  int descriptor = -1;
  for (int attempt = 0; descriptor < 0 && attempt < 100; ++attempt) {
    temporary = target + "." + std::to_string(getpid()) + "-" + std::to_string(attempt) + ".new";
    descriptor = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0 && errno != EEXIST) return false;
  }
  if (descriptor < 0) return false;
  if (stat(target.c_str(), &existing) == 0) fchmod(descriptor, existing.st_mode & 07777);
  bool written = true;
  for (size_t at = 0; written && at < bytes.size();) {
    const ssize_t count = write(descriptor, bytes.data() + at, bytes.size() - at);
    if (count < 0 && errno == EINTR) continue;
    written = count > 0;
    if (written) at += static_cast<size_t>(count);
  }
  written = written && fsync(descriptor) == 0;
  written = close(descriptor) == 0 && written;
  if (!written || std::rename(temporary.c_str(), target.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string TrimBlanks(const std::string& text) {
  size_t first = 0, last = text.size();
  while (first < last && IsBlank(text[first])) ++first;
  while (last > first && IsBlank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

bool EqualsAsciiNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// One line of the file: its text and its line break as found ("" at the end).
struct Line {
  std::string text;
  std::string end;
};

std::vector<Line> SplitLines(const std::string& text) {
  std::vector<Line> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t stop = text.find_first_of("\r\n", start);
    if (stop == std::string::npos) {
      lines.push_back({text.substr(start), ""});
      break;
    }
    const size_t breakLength = text.compare(stop, 2, "\r\n") == 0 ? 2 : 1;
    lines.push_back({text.substr(start, stop - start), text.substr(stop, breakLength)});
    start = stop + breakLength;
  }
  return lines;
}

// What a line is: a section header (its name), an entry (key and value) or
// anything else.
struct Parsed {
  enum Kind { kOther, kSection, kEntry } kind = kOther;
  std::string name;
  std::string value;
};

Parsed ParseLine(const std::string& line) {
  const std::string trimmed = TrimBlanks(line);
  Parsed parsed;
  if (trimmed.empty() || trimmed[0] == ';') return parsed;
  if (trimmed[0] == '[') {
    const size_t close = trimmed.find(']');
    parsed.kind = Parsed::kSection;
    parsed.name = TrimBlanks(trimmed.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    return parsed;
  }
  const size_t equals = trimmed.find('=');
  if (equals == std::string::npos) return parsed;
  parsed.kind = Parsed::kEntry;
  parsed.name = TrimBlanks(trimmed.substr(0, equals));
  parsed.value = TrimBlanks(trimmed.substr(equals + 1));
  const std::string& v = parsed.value;
  if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) parsed.value = v.substr(1, v.size() - 2);
  return parsed;
}

// Where the key stands: the index of its line (none), and the index after
// the last non-blank line of the first matching section (none without one).
struct Place {
  std::optional<size_t> key;
  std::optional<size_t> sectionEnd;
};

Place Locate(const std::vector<Line>& lines, const std::string& section, const std::string& key) {
  Place place;
  bool inSection = false, firstSection = false, seenSection = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const Parsed parsed = ParseLine(lines[i].text);
    if (parsed.kind == Parsed::kSection) {
      inSection = EqualsAsciiNoCase(parsed.name, section);
      firstSection = inSection && !seenSection;
      seenSection = seenSection || inSection;
      if (firstSection) place.sectionEnd = i + 1;
      continue;
    }
    if (!inSection) continue;
    if (firstSection && !TrimBlanks(lines[i].text).empty()) place.sectionEnd = i + 1;
    if (parsed.kind == Parsed::kEntry && !place.key && EqualsAsciiNoCase(parsed.name, key)) place.key = i;
  }
  return place;
}

bool HasLineBreakOrZero(const std::string& text) {
  return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

}  // namespace

bool SettingReadsBack(const std::string& section, const std::string& key, const std::string& value) {
  if (HasLineBreakOrZero(section) || HasLineBreakOrZero(key) || HasLineBreakOrZero(value)) return false;
  if (section.find(']') != std::string::npos || key.find('=') != std::string::npos) return false;
  const std::string trimmedKey = TrimBlanks(key);
  return trimmedKey.empty() || (trimmedKey[0] != ';' && trimmedKey[0] != '[');
}

std::string DecodeSettingsText(const std::string& bytes) {
  if (IsWide(bytes)) return Utf16LEToUtf8(bytes, 2);
  std::string out;
  out.reserve(bytes.size());
  for (size_t at = 0; at < bytes.size();) AppendUtf8(out, NextCode(bytes, at));
  return out;
}

std::string Utf8ToUtf16LE(const std::string& text) {
  std::string out;
  out.reserve(text.size() * 2);
  const auto unit = [&](uint32_t u) {
    out += static_cast<char>(u & 0xFF);
    out += static_cast<char>(u >> 8);
  };
  for (size_t at = 0; at < text.size();) {
    const uint32_t code = NextCode(text, at);
    if (code >= 0x10000) {
      unit(0xD800 + ((code - 0x10000) >> 10));
      unit(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      unit(code);
    }
  }
  return out;
}

bool NeedsWideText(const std::string& text) {
  for (size_t at = 0; at < text.size();)
    if (NextCode(text, at) > 0xFF) return true;
  return false;
}

std::optional<std::string> ReadSetting(const std::string& path, const std::string& section, const std::string& key) {
  const std::optional<std::string> bytes = ReadBytes(path);
  if (!bytes) return std::nullopt;
  const std::vector<Line> lines = SplitLines(DecodeSettingsText(*bytes));
  const Place place = Locate(lines, section, key);
  if (!place.key) return std::nullopt;
  return ParseLine(lines[*place.key].text).value;
}

int32_t ReadSettingInt(const std::string& path, const std::string& section, const std::string& key,
                       int32_t defaultValue) {
  const std::optional<std::string> value = ReadSetting(path, section, key);
  if (!value || value->empty()) return defaultValue;
  size_t at = 0;
  const bool negative = (*value)[0] == '-';
  if (negative || (*value)[0] == '+') ++at;
  uint32_t number = 0;  // wraps as the 32-bit result does
  for (; at < value->size() && (*value)[at] >= '0' && (*value)[at] <= '9'; ++at)
    number = number * 10u + static_cast<uint32_t>((*value)[at] - '0');
  if (negative) number = 0u - number;
  return static_cast<int32_t>(number);
}

bool WriteSetting(const std::string& path, const std::string& section, const std::string& key,
                  const std::string& value) {
  if (!SettingReadsBack(section, key, value)) return false;
  const std::string bytes = ReadBytes(path).value_or(std::string());
  const bool wide = IsWide(bytes);
  std::vector<Line> lines = SplitLines(DecodeSettingsText(bytes));
  const Place place = Locate(lines, section, key);
  const Line entry{key + "=" + value, "\r\n"};
  // A line that was last and gets one after it needs its break.
  const auto breakBefore = [&](size_t index) {
    if (index > 0 && lines[index - 1].end.empty()) lines[index - 1].end = "\r\n";
  };
  if (place.key) {
    lines[*place.key].text = entry.text;
  } else if (place.sectionEnd) {
    breakBefore(*place.sectionEnd);
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(*place.sectionEnd), entry);
  } else {
    breakBefore(lines.size());
    lines.push_back({"[" + section + "]", "\r\n"});
    lines.push_back(entry);
  }
  std::string text;
  for (const Line& line : lines) text += line.text + line.end;
  return WriteBytes(path, wide ? std::string(kWideMark, 2) + Utf8ToUtf16LE(text) : text);
}

}  // namespace platform::sys
