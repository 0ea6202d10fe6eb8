#pragma once
// Fonts and text: fonts found with fontconfig and rendered through FreeType
// (cairo's FreeType backend), the system fonts, the font families, text
// drawing in a rectangle with line ends, word break and end ellipsis, and
// the extents the toolkit lays text out with.
//
// Text is UTF-8 and taken literally (no mnemonic prefixes). It is shaped
// (HarfBuzz) and laid out in visual order (the Unicode bidirectional
// algorithm, the paragraph's direction from its first strong character);
// a character the font's face lacks comes from the face fontconfig picks for
// it. Advances are whole-pixel hinted, without kerning or standard
// ligatures, so what is measured is what is drawn. Control characters have
// no width.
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
// The system fonts' character height at 96 DPI; they scale with the screen's DPI.
inline constexpr int kSystemFontHeight = 12;

// Looks the face up (the face name, then the family preference, then the
// default face) and makes the font; none when it cannot be made (no face
// found, a height below 0 or above 2048; 0 takes the system fonts' height
// at the screen's DPI).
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
// The paragraph reads right to left whatever its first strong character.
inline constexpr std::uint32_t RightToLeftReading = 0x20000;
// The layer's own: the paragraph reads left to right whatever its first
// strong character (a piece of a longer paragraph).
inline constexpr std::uint32_t LeftToRightReading = 0x40000000;
// The layer's own: every line keeps the font's own height and baseline, as
// rows of one height do, whatever faces stand in for characters.
inline constexpr std::uint32_t FontLine = 0x20000000;
}  // namespace TextFormat
// What ends a line that the rectangle cuts.
inline constexpr std::string_view kEllipsis = "...";

// Draws the text top aligned in the rectangle with the context's font, text
// colour and background (an opaque background fills behind each line),
// clipped to the rectangle. A left-to-right paragraph's lines stand at the
// rectangle's left edge, a right-to-left one's at its right edge. A line is
// as tall as the font's, or taller where a face standing in for characters
// the font lacks reaches higher or lower (its baseline lower by as much);
// unless FontLine. Lines end at CR LF, LF or CR; with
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
// beyond the text) or for no context. `baseline`, when given, is set to the
// line's baseline.
bool GetTextCharacterBox(DeviceContext* context, std::string_view text, const Rect& rect, std::uint32_t format,
                         std::size_t index, Rect* box, int* baseline = nullptr);

// For the code points of the text: how many fit within maxWidth from the
// start (`fit`), the extent after each of them in logical order (`extents`,
// one per code point: every code point of a cluster, such as a letter with
// its marks, ends where the cluster ends) and the size of the whole text
// (height: ascent plus descent, of the line as DrawText lays it out). Any
// output may be null. False for no context.
bool GetTextExtentExPoint(DeviceContext* context, std::string_view text, int maxWidth, int* fit,
                          std::vector<int>* extents, ui::Size* size);

// One line of text (no line ends, no wrapping) as DrawText lays it out with
// the format's reading order, for carets and selections. Per code point, in
// logical order: the box of its cluster on the line (every code point of a
// cluster has the cluster's box), whether it begins its cluster (a caret
// stands only at a cluster's edge) and whether it runs right to left.
struct LineLayout {
  int width = 0;
  bool rightToLeft = false;  // the paragraph's direction
  std::vector<int> left;
  std::vector<int> right;
  std::vector<bool> clusterStart;
  std::vector<bool> rightToLeftRun;
};
bool LayOutLine(DeviceContext* context, std::string_view text, std::uint32_t format, LineLayout* layout);

// Whether the text's first strong character reads right to left (none: left to right).
bool ReadsRightToLeft(std::string_view text);
// Whether the character is strong in that direction (left to right: a
// letter of a left-to-right script; right to left: Hebrew or Arabic letters).
bool IsStrongIn(char32_t code, bool rightToLeft);
// Whether the character joins what it follows into one cluster: a mark, a
// joiner or a variation selector.
bool JoinsPrevious(char32_t code);

}  // namespace platform::gdi
