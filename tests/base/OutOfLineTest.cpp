/*
 * Checks a holder that keeps its value in a separate block, made on the first write. Where gives
 * the address of the value, which tells sharing from mere equality: copies share a block until one
 * side writes, and Reset returns to the shared default.
 */
#include <gtest/gtest.h>

#include "base/OutOfLine.h"
#include "base/Types.h"

namespace {

using Text = TAV::OutOfLine<String>;

// Where a holder's value lives: every unset holder reads the one default.
const String* Where(const Text& text) { return &text.Get(); }

TEST(OutOfLine, UnsetReadsTheDefaultWithoutABlock) {
  const Text unset, other;
  EXPECT_EQ(unset.Get(), "");
  EXPECT_TRUE(unset->empty());
  EXPECT_EQ(Where(unset), Where(other));
  const Text copy = unset;
  EXPECT_EQ(Where(copy), Where(unset));
}

TEST(OutOfLine, CopiesShareUntilEitherSideWrites) {
  struct Case {
    const char* name;
    void (*write)(Text& text);
  };
  const Case cases[] = {
      {"assigned", [](Text& text) { text = "changed"; }},
      {"edited", [](Text& text) { text.Edit() += " changed"; }},
      {"emptied", [](Text& text) { text = String(); }},
  };
  for (const Case& c : cases) {
    Text source;
    source = "kept";
    Text copy = source;
    EXPECT_EQ(Where(copy), Where(source)) << c.name;
    c.write(copy);
    EXPECT_EQ(source.Get(), "kept") << c.name;
    EXPECT_NE(copy.Get(), "kept") << c.name;
    EXPECT_NE(Where(copy), Where(source)) << c.name;
    // Holds for the emptied case too: assigning an empty string still makes a block, whereas Reset
    // leaves none.
    EXPECT_TRUE(copy.Made()) << c.name;
  }
}

TEST(OutOfLine, ResetReadsTheDefaultAgain) {
  Text text;
  text = "set";
  EXPECT_TRUE(text.Made());
  // The temporary is gone after this line, but the address is that of the shared default, not of
  // anything inside the holder.
  EXPECT_NE(Where(text), Where(Text()));
  text.Reset();
  EXPECT_FALSE(text.Made());
  EXPECT_EQ(Where(text), Where(Text()));
  EXPECT_TRUE(text == Text());
}

TEST(OutOfLine, EqualityComparesValues) {
  Text a, b;
  a = "same";
  b = "same";
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(a == String("same"));
  b = "other";
  EXPECT_FALSE(a == b);
  EXPECT_FALSE(Text() == a);
}

}  // namespace
