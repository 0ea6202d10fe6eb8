// Root.MapSymbolInt and Root.MapSymbolVariant over interned names.
#include <gtest/gtest.h>

#include "base/Symbol.h"
#include "base/serial/SerialXML.h"
#include "plugins/root/map/MapSymbol.h"

namespace {

using TAV::Symbol;

// Symbols compare by exact text, case included, and a default symbol equals the one for empty
// text. The hash is the symbol's index itself.
TEST(Symbol, EqualTextsGiveEqualSymbols) {
  const Symbol a("Diffuse"), b(String("Diffuse")), c("diffuse");
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_EQ(a.Get_Text(), "Diffuse");
  EXPECT_EQ(c.Get_Text(), "diffuse");
  EXPECT_EQ(Symbol(), Symbol(""));
  EXPECT_EQ(std::hash<Symbol>()(a), a.Get_Index());
}

TEST(MapSymbol, AMissingKeyGivesItsValueWithoutInsertingIt) {
  Root::MapSymbolInt ints;
  // The lookup must leave the map as it was: it gives -1, yet the size stays 0 afterwards.
  EXPECT_EQ(ints.Func_Get(Symbol("Missing")), -1);
  EXPECT_EQ(ints.Get_Size(), 0);
  EXPECT_FALSE(ints.Func_Exists(Symbol("Missing")));
  Root::MapSymbolVariant values;
  EXPECT_TRUE(values.Func_Get(Symbol("Missing")).Get_IsEmpty());
  EXPECT_EQ(values.Get_Size(), 0);
}

TEST(MapSymbol, SetReplacesAndEqualityIgnoresOrder) {
  Root::MapSymbolInt first, second;
  first.Func_Set(Symbol("A"), 1);
  first.Func_Set(Symbol("A"), 2);
  EXPECT_EQ(first.Get_Size(), 1);
  EXPECT_EQ(first.Func_Get(Symbol("A")), 2);
  first.Func_Set(Symbol("B"), 3);
  // The same pairs go in as B then A, the reverse of the first map, so a comparison that walked
  // both maps in step could fail here.
  second.Func_Set(Symbol("B"), 3);
  second.Func_Set(Symbol("A"), 2);
  EXPECT_TRUE(first == second);
  second.Func_Set(Symbol("A"), 4);
  EXPECT_FALSE(first == second);
  first.Func_Clear();
  EXPECT_EQ(first.Get_Size(), 0);
  // Clearing removes the entries but leaves at least kBuckets buckets in the table.
  EXPECT_GE(first.mMap.bucket_count(), Root::MapSymbolInt::kBuckets);
}

TEST(MapSymbol, NothingIsStored) {
  Root::MapSymbolVariant values;
  // The map holds one entry when it is written, so the empty map after reading shows that the
  // entry did not pass through the XML.
  values.Func_Set(Symbol("A"), Root::Variant(1));
  TAV::SerialXMLWrite writer;
  values.Serialize(&writer);
  Root::MapSymbolVariant read;
  TAV::SerialXMLRead reader;
  reader.Parse(writer.GetText());
  read.Serialize(&reader);
  EXPECT_EQ(read.Get_Size(), 0);
}

}  // namespace
