#pragma once
// Fonts and text: fonts found with fontconfig and rendered through FreeType
// (cairo's FreeType backend), the system fonts, the font families, text
// drawing in a rectangle with line ends, word break and end ellipsis, and
// the extents the toolkit lays text out with.
//
// Text is UTF-8 and taken literally (no mnemonic prefixes). It is not
// shaped: one glyph per code point, whole-pixel hinted advances, no kerning,
// so what is measured is what is drawn. Control characters have no width.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/Gdi.h"

namespace platform::gdi {

namespace FontWeight {
inline constexpr int Light = 300;
inline constexpr int Normal = 400;
inline constexpr int Bold = 700;
}  // namespace FontWeight

enum class FontFamily { None, Serif, SansSerif, Monospace };

// What a font is made from. `height` is the character height in pixels
// without internal leading: the face's em size.
struct FontDescription {
  std::string face;
  int height = 0;
  int weight = FontWeight::Normal;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  bool antialiased = true;
  FontFamily family = FontFamily::None;
  friend bool operator==(const FontDescription&, const FontDescription&) = default;
};

// The face used when neither a face nor a family preference is given, and
// the one the system's usual face name "Verdana" stands for.
inline constexpr const char* kDefaultFace = "DejaVu Sans";
// The system fonts' character height.
inline constexpr int kSystemFontHeight = 12;

// Looks the face up (the face name, then the family preference, then the
// default face) and makes the font; none when it cannot be made (no face
// found, a height below 0 or above 2048; 0 takes the system fonts' height).
ObjectHandle CreateFont(const FontDescription& description);

// The face a font was matched to, and its line metrics in pixels.
struct FontMatch {
  std::string family;
  std::string style;
  std::string file;
  int ascent = 0;
  int descent = 0;
  int LineHeight() const { return ascent + descent; }
};
// False for an object that is no font.
bool GetFontMatch(ObjectHandle font, FontMatch* match);
// The description a font was made from.
bool GetFontDescription(ObjectHandle font, FontDescription* description);

// The fonts of the window frames, as descriptions.
struct NonClientFonts {
  FontDescription message;
  FontDescription caption;
  FontDescription smallCaption;
  FontDescription menu;
  FontDescription status;
};
NonClientFonts GetNonClientFonts();
// The description of the stock system font and of every non-client font.
FontDescription SystemFontDescription();

// The family names of the installed faces in fontconfig's order, one per
// face (so a family with several styles appears several times).
std::vector<std::string> FontFamilies();

// Makes fontconfig read only this configuration file from now on (tests
// use one that lists only the DejaVu folder); empty: the system's again.
// False when the file cannot be read.
bool SetFontConfigurationFile(const std::string& path);

// The line metrics of the font selected into the context.
struct TextMetrics {
  int ascent = 0;
  int descent = 0;
  int height = 0;  // ascent + descent: one line
};
TextMetrics GetTextMetrics(DeviceContext* context);

namespace TextFormat {
inline constexpr std::uint32_t WordBreak = 0x10;
inline constexpr std::uint32_t CalculateRect = 0x400;
inline constexpr std::uint32_t EndEllipsis = 0x8000;
}  // namespace TextFormat
// What ends a line that the rectangle cuts.
inline constexpr std::string_view kEllipsis = "...";

// Draws the text left and top aligned in the rectangle with the context's
// font, text colour and background (an opaque background fills behind each
// line), clipped to the rectangle. Lines end at CR LF, LF or CR; with
// WordBreak they wrap at spaces within the width (a longer word stays
// whole); with EndEllipsis a line wider than the rectangle is cut to end in
// kEllipsis within it. CalculateRect draws nothing and sets the rectangle's
// right and bottom to the laid-out text's (its widest line; without
// WordBreak each line measures whole). Answers the text's height, 0 for no
// context or rectangle.
int DrawText(DeviceContext* context, std::string_view text, Rect* rect, std::uint32_t format);

// Where the code point at `index` (counted in code points) lies when DrawText
// lays the text out in the rectangle with the format: its advance box on its
// line. False when no line holds it (a line end, a space a wrap dropped, or
// beyond the text) or for no context.
bool GetTextCharacterBox(DeviceContext* context, std::string_view text, const Rect& rect, std::uint32_t format,
                         std::size_t index, Rect* box);

// For the code points of the text: how many fit within maxWidth from the
// start (`fit`), the extent after each of them (`extents`, one per code
// point) and the size of the whole text (height: ascent plus descent). Any
// output may be null. False for no context.
bool GetTextExtentExPoint(DeviceContext* context, std::string_view text, int maxWidth, int* fit,
                          std::vector<int>* extents, ui::Size* size);

}  // namespace platform::gdi
