/*
 * Turns a family name into the path of an installed font file. The cleaned request is tried in up
 * to three spellings, each a scan that splits the installed names into candidates and stops at the
 * first match, so the list's order decides between equal names. The scans answer pointers into the
 * caller's list, which must stay unchanged until the path has been copied out.
 */
#include "plugins/opengl/font/FontLookup.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "platform/gdi/Text.h"

namespace OpenGL {

namespace {

// The search resumes where the erased part stood, so a match formed across the joint from earlier
// characters stays. The part must not be empty: it would be found forever.
void FontLookupRemoveAll(String& text, std::string_view part) {
  for (size_t at = text.find(part); at != String::npos; at = text.find(part, at)) text.erase(at, part.size());
}

// Sizes are compared first because std::equal reads as many bytes of b as a has. The casts keep
// negative chars out of std::tolower, which is undefined for them.
bool FontLookupSameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The families a listed name stands for: its decorations, weights and digits
// taken out, split at "&", trimmed.
std::vector<String> FontLookupCandidates(String name) {
  static constexpr std::string_view kDropped[] = {" (TrueType)", " (OpenType)", " (All res)", "-Regular",
                                                  " Regular",    " Medium",     ","};
  for (std::string_view part : kDropped) FontLookupRemoveAll(name, part);
  name.erase(std::remove_if(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }), name.end());
  std::vector<String> parts;
  size_t start = 0;
  while (true) {
    // "Cambria & Cambria Math (TrueType)" has lost its decoration by now and yields "Cambria" and
    // "Cambria Math". A name without "&" yields itself as the one part.
    const size_t end = name.find('&', start);
    String part = name.substr(start, end == String::npos ? String::npos : end - start);
    const size_t first = part.find_first_not_of(" \t\n\r\f\v");
    const size_t last = part.find_last_not_of(" \t\n\r\f\v");
    parts.push_back(first == String::npos ? String() : part.substr(first, last - first + 1));
    if (end == String::npos) return parts;
    start = end + 1;
  }
}

const platform::gdi::InstalledFont* FontLookupScan(const String& wanted,
                                                   const std::vector<platform::gdi::InstalledFont>& fonts) {
  for (const platform::gdi::InstalledFont& font : fonts) {
    for (const String& candidate : FontLookupCandidates(font.name)) {
      if (FontLookupSameName(candidate, wanted)) return &font;
    }
  }
  return nullptr;
}

const platform::gdi::InstalledFont* FontLookupFind(String wanted, bool italic,
                                                   const std::vector<platform::gdi::InstalledFont>& fonts) {
  if (italic) {
    if (const auto* found = FontLookupScan(wanted + " Italic", fonts)) return found;
  }
  if (const auto* found = FontLookupScan(wanted, fonts)) return found;
  // A name that already ends in " Bold" is not tried with a second one. The size test keeps the
  // subtraction from wrapping below zero.
  if (wanted.size() >= 5 && wanted.compare(wanted.size() - 5, 5, " Bold") == 0) return nullptr;
  return FontLookupScan(wanted + " Bold", fonts);
}

}  // namespace

String SystemFontFile(const String& family, bool italic, const std::vector<platform::gdi::InstalledFont>& fonts,
                      const String& folder) {
  String wanted = family;
  for (std::string_view part : {std::string_view(" Regular"), std::string_view(" Medium"), std::string_view("@")}) {
    FontLookupRemoveAll(wanted, part);
  }
  const platform::gdi::InstalledFont* found = FontLookupFind(wanted, italic, fonts);
  // This comparison is case-sensitive, unlike the scans, and sees the name after its weights were
  // removed.
  if (!found && wanted == "Verdana") found = FontLookupFind(platform::gdi::kDefaultFace, italic, fonts);
  if (!found) return {};
  if (!found->file.empty() && found->file.front() == '/') return found->file;
  return folder + "/" + found->file;
}

String SystemFontFile(const String& family, bool italic) {
  return SystemFontFile(family, italic, platform::gdi::InstalledFonts(), SystemFontsFolder());
}

String SystemFontsFolder() { return platform::gdi::FontsFolder(); }

}  // namespace OpenGL
