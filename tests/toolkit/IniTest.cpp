/*
 * Loads skin settings from fixture files through gui_ini and compares the result with literals,
 * first as whole section maps, then through the look-ups and the getters for strings, rectangles,
 * sizes and colours. The fixtures are read from disk below the tests directory, so editing a
 * corpus file can change what these tests see. The last test calls the static split and trim
 * directly and needs no file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kit/Paths.h"
#include "toolkit/Ini.h"

namespace {

// The reader's fixtures are the seeds of its fuzz entry.
std::string Fixture(const char* name) { return std::string(tavtest::TestsDir()) + "/fuzz/corpus/skin-settings/" + name; }

using Sections = gui_ini::sections;

TEST(SkinSettings, SixLinesKeepTheFirstValueAndDropLinesWithoutEquals) {
  for (const char* name : {"six-lines.ini", "six-lines-crlf.ini"}) {
    SCOPED_TRACE(name);
    gui_ini ini(Fixture(name));
    // Both line endings must give the same map; a carriage return left on a value would fail the
    // second pass.
    EXPECT_EQ(ini.get_sections(), (Sections{{"Default", {{"x", "1"}}}, {"S", {{"y", "2"}}}}));
  }
}

TEST(SkinSettings, AMissingFileLeavesOnlyDefault) {
  gui_ini ini(Fixture("six-lines.ini"));
  // load replaces what the constructor read: section S is gone afterwards, and Default stays as an
  // empty section.
  ini.load(Fixture("no-such-file.ini"));
  EXPECT_EQ(ini.get_sections(), (Sections{{"Default", {}}}));
  EXPECT_FALSE(ini.has_key("S", "y"));
}

TEST(SkinSettings, HeadersKeysAndValuesAreKeptAsWritten) {
  gui_ini ini(Fixture("values.ini"));
  // Trimmed outside the brackets only; an empty pair changes nothing; ';' is no comment.
  EXPECT_EQ(ini.lookup(" Inner Name ", "k"), std::make_pair(std::string("v=w"), true));
  // Only the first equals sign splits a line, and the spaces round it stay with the key and the
  // value. So "a " is found here, while the bare "a" below is not.
  EXPECT_EQ(ini.lookup(" Inner Name ", "a "), std::make_pair(std::string(" b"), true));
  // The flag tells a key with an empty value from an absent key, whose text is empty too.
  EXPECT_EQ(ini.lookup(" Inner Name ", "empty"), std::make_pair(std::string(), true));
  EXPECT_EQ(ini.lookup("Default", ";k"), std::make_pair(std::string("not a comment"), true));
  EXPECT_FALSE(ini.has_key("Default", "# a comment"));
  EXPECT_FALSE(ini.has_key(" Inner Name ", "a"));
  // A look-up never makes a section; get_section does.
  EXPECT_EQ(ini.lookup("Nowhere", "k"), std::make_pair(std::string(), false));
  EXPECT_EQ(ini.get_sections().count("Nowhere"), 0u);
  EXPECT_TRUE(ini.get_section("Nowhere").empty());
  EXPECT_EQ(ini.get_sections().count("Nowhere"), 1u);
  EXPECT_EQ(ini.get_string(" Inner Name ", "k", "d"), "v=w");
  EXPECT_EQ(ini.get_string(" Inner Name ", "K", "d"), "d");
}

TEST(SkinSettings, RectanglesAndSizesNeedTheirPieceCountAndNumbers) {
  gui_ini ini(Fixture("values.ini"));
  // Neither default equals a value that parses in the table, so a fallback cannot pass for a
  // parsed result.
  const gui_rect def(9, 9, 9, 9);
  const gui_size defSize(5, 5);
  struct Case {
    const char* key;
    gui_rect rect;
    gui_size size;
  } cases[] = {
      {"four", {1, 2, 3, 4}, defSize},
      {"three", def, defSize},
      {"size", def, {640, 480}},
      {"bad", def, defSize},
      {"big", def, defSize},  // beyond 32 bits signed: the default, nothing thrown
      {"negative", {-5, -6, 7, 8}, defSize},
      {"px", def, {7, 8}},  // read up to the first character that is no digit
      {"missing", def, defSize},
  };
  // Each key is read both ways, and the piece count must match exactly: "four" gives a rectangle
  // but the default size, "size" the reverse, and "three" neither.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(ini.get_rect("Rects", c.key, def), c.rect);
    EXPECT_EQ(ini.get_size("Rects", c.key, defSize), c.size);
  }
}

TEST(SkinSettings, ColoursAreHashAndUpToEightHexDigitsRedLowest) {
  gui_ini ini(Fixture("values.ini"));
  const gui_color def(1, 2, 3, 4);
  struct Case {
    const char* key;
    gui_color color;
  } cases[] = {
      {"lone", def},
      {"bare", def},
      {"red", {255, 0, 0, 0}},
      {"opaque", {255, 0, 0, 255}},
      {"partial", {0x12, 0, 0, 0}},
      {"nohex", def},
      {"nine", def},
      {"white", {255, 255, 255, 255}},
      {"missing", def},
  };
  // Digits fill the number from its low end, where red sits. A short value such as "partial"
  // therefore sets red to 0x12 and leaves the other three components at 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(ini.get_color("Colors", c.key, def), c.color);
  }
}

TEST(SkinSettings, SplitAndTrim) {
  // Pieces are trimmed, but an empty one between two commas is kept, so positions do not shift.
  EXPECT_EQ(gui_ini::split(" a , b,,c "), (std::vector<std::string>{"a", "b", "", "c"}));
  // Empty text still gives one piece, so a caller counting pieces sees 1 and not 0.
  EXPECT_EQ(gui_ini::split(""), (std::vector<std::string>{""}));
  EXPECT_EQ(gui_ini::trim("\t\r\n x y \v\f"), "x y");
  // Bytes above 0x7F are no white space, whatever their sign as char.
  EXPECT_EQ(gui_ini::trim("\xA0\xC3\xA9 "), "\xA0\xC3\xA9");
}

}  // namespace
