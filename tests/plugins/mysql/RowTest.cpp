// How DatabaseMySQL makes rows: a field's number read in place gives the
// very number the variant's reading of the same text gives, for every form
// (the plain forms a server sends and the ones left to the C readers), and
// rows made from one shape are whole dictionaries of their own.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "plugins/mysql/MySQLFixture.h"
#include "plugins/mysql/Row.h"
#include "plugins/root/variant/VariantStore.h"

namespace tavtest {
namespace {

using DatabaseMySQL::ColumnKind;
using DatabaseMySQL::FieldNumber;

// Bit for bit: a NaN or a negative zero counts too.
template <class T> bool SameBits(T a, T b) { return std::memcmp(&a, &b, sizeof(T)) == 0; }

template <class T> void ExpectReadAlike(const std::string& text) {
  EXPECT_TRUE(SameBits(FieldNumber<T>(text), Root::NumberFromText<T>(text))) << '"' << text << '"';
}

void ExpectAllKindsReadAlike(const std::string& text) {
  SCOPED_TRACE(text);
  ExpectReadAlike<uint8_t>(text);
  ExpectReadAlike<short>(text);
  ExpectReadAlike<int>(text);
  ExpectReadAlike<int64_t>(text);
  ExpectReadAlike<float>(text);
  ExpectReadAlike<double>(text);
}

TEST(MySQLFields, EveryFormReadsAsTheVariantReadsIt) {
  const char* texts[] = {
      // Integers: limits of each kind, the 18 digits read in place, longer
      // ones left to the C reader, leading zeros, NULL's empty text.
      "", "0", "-0", "7", "-7", "007", "255", "256", "-1", "32767", "32768", "-32769", "2147483647", "2147483648",
      "-2147483648", "-2147483649", "999999999999999999", "-999999999999999999", "1000000000000000000",
      "9223372036854775807", "9223372036854775808", "-9223372036854775809", "18446744073709551615",
      // Decimals: in place up to 15 digits and 22 after the point, past that
      // from_chars, and the forms only the C reader takes.
      "12.25", "-12.25", "0.1", "0.3", "-0.00", ".5", "-.5", "5.", "1000.00", "0.000001", "123456789012345",
      "12345678901234.5", "1234567890123456", "9007199254740993", "0.30000000000000004441",
      "0.0000000000000000000001", "0.00000000000000000000001", "3.4028235e38", "3.5e38", "1.17549435e-38",
      "16777217", "16777217.0", "1e20", "1E20", "1.5e-07", "-1.5e-07", "1.7976931348623157e308", "1e309",
      "4.9e-324", "1e-400", "2.2250738585072011e-308",
      // Not a plain number: blanks, signs, words, hexadecimal, stray text.
      " 12", "+12", "12 ", "12abc", "1.2.3", ".", "-", "--1", "0x1A", "inf", "-inf", "nan", "infinity", "1e", "1e+",
      "e5", "١٢"};
  for (const char* text : texts) ExpectAllKindsReadAlike(text);
}

TEST(MySQLFields, RandomDecimalsReadAsTheVariantReadsThem) {
  std::mt19937_64 random(151);
  for (int i = 0; i < 20000; ++i) {
    const int digits = 1 + static_cast<int>(random() % 20);
    std::string text = random() % 4 == 0 ? "-" : "";
    const int point = static_cast<int>(random() % (digits + 1));
    for (int d = 0; d < digits; ++d) {
      if (d == point && random() % 2 == 0) text += '.';
      text += static_cast<char>('0' + random() % 10);
    }
    ExpectReadAlike<double>(text);
    ExpectReadAlike<float>(text);
    ExpectReadAlike<int>(text);
    ExpectReadAlike<int64_t>(text);
    if (HasFailure()) return;
  }
}

using MySQLRows = MySQLHost;

// Values as the server writes them: each typed value is the number its own
// text reads as.
TEST_F(MySQLRows, NumbersAreTheReadingsOfTheServersTexts) {
  struct Case {
    const char* expression;
    const TAV::StrongPtr<Root::APINode>& type;
  };
  const TAV::API& api = *TAV::gAPI;
  const Case cases[] = {
      {"CAST(-12.25 AS DECIMAL(10,2))", api.mTypeDouble},
      {"CAST('12345678901234567890.123456789012345678901234567890' AS DECIMAL(65,30))", api.mTypeDouble},
      {"CAST(0.1 AS DOUBLE)", api.mTypeDouble},
      {"CAST(1e300 AS DOUBLE)", api.mTypeDouble},
      {"CAST(-0.0 AS DOUBLE)", api.mTypeDouble},
      {"CAST(3.4e38 AS FLOAT)", api.mTypeFloat},
      {"CAST(1.1 AS FLOAT)", api.mTypeFloat},
      {"CAST(18446744073709551615 AS UNSIGNED)", api.mTypeLong},
      {"CAST(-9223372036854775808 AS SIGNED)", api.mTypeLong},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    const std::string query = std::string("SELECT ") + c.expression + " AS v, CAST(" + c.expression + " AS CHAR) AS t";
    TAV::StrongPtr<DatabaseMySQL::DatabaseResult> result =
        TAV::StaticCast<DatabaseMySQL::DatabaseResult>(mDatabase->Func_Query(query, ""));
    ASSERT_TRUE(result);
    const Root::MapStringVariant row = result->Func_FetchRow();
    const Root::Variant value = row.Func_Get("v");
    const std::string text = row.Func_Get("t").Get_SafeString();
    if (value.Get_Type().lock() == api.mTypeDouble)
      EXPECT_TRUE(SameBits(value.Get_ValueDouble(), Root::NumberFromText<double>(text))) << text;
    else if (value.Get_Type().lock() == api.mTypeFloat)
      EXPECT_TRUE(SameBits(value.Get_ValueFloat(), Root::NumberFromText<float>(text))) << text;
    else
      EXPECT_EQ(value.Get_ValueLong(), Root::NumberFromText<int64_t>(text)) << text;
    EXPECT_EQ(value.Get_Type().lock(), c.type);
  }
  EXPECT_EQ(mLog.Count(), 0u);
}

// Rows of one shape: each a dictionary of its own, a later column of a name
// replacing an earlier one of another kind, whatever the earlier row held.
TEST_F(MySQLRows, RowsOfOneShapeAreWholeDictionariesOfTheirOwn) {
  DatabaseMySQL::RowShape shape;
  shape.Add("a", ColumnKind::Int, Root::TypeNodeOf<int>());
  shape.Add("b", ColumnKind::Double, Root::TypeNodeOf<double>());
  shape.Add("a", ColumnKind::Text, {});
  shape.Add("c", ColumnKind::Long, Root::TypeNodeOf<int64_t>());
  const std::vector<std::vector<std::string>> fields = {{"1", "2.5", "x", "9000000000"}, {"3", "", "", "-4"}};
  std::vector<Root::MapStringVariant> rows;
  for (const std::vector<std::string>& texts : fields) {
    rows.push_back(shape.Start());
    // Before its values are put, each name holds the empty value.
    EXPECT_EQ(rows.back().Get_Size(), 3);
    EXPECT_TRUE(rows.back().Func_Get("a").Get_IsEmpty());
    for (size_t i = 0; i < texts.size(); ++i) shape.Put(i, texts[i]);
  }
  const Root::MapStringVariant expected[] = {
      [] {
        Root::MapStringVariant row;
        row.Func_Set("a", Root::Variant(String("x")));
        row.Func_Set("b", Root::Variant(2.5));
        row.Func_Set("c", Root::Variant(int64_t{9000000000}));
        return row;
      }(),
      [] {
        Root::MapStringVariant row;
        row.Func_Set("a", Root::Variant(String()));
        row.Func_Set("b", Root::Variant(0.0));
        row.Func_Set("c", Root::Variant(int64_t{-4}));
        return row;
      }(),
  };
  for (size_t r = 0; r < rows.size(); ++r) {
    SCOPED_TRACE(r);
    EXPECT_TRUE(rows[r] == expected[r]);
    for (const char* name : {"a", "b", "c"})
      EXPECT_EQ(rows[r].Func_Get(name).Get_Type().lock(), expected[r].Func_Get(name).Get_Type().lock()) << name;
  }
  // A copy of a shape makes the same rows, also once the original is gone.
  auto ofUsed = std::make_unique<DatabaseMySQL::RowShape>(shape);
  std::unique_ptr<DatabaseMySQL::RowShape> ofGone;
  {
    DatabaseMySQL::RowShape original(*ofUsed);
    original.Start();
    ofGone = std::make_unique<DatabaseMySQL::RowShape>(original);
  }
  for (DatabaseMySQL::RowShape* copy : {ofUsed.get(), ofGone.get()}) {
    Root::MapStringVariant row = copy->Start();
    for (size_t i = 0; i < fields[0].size(); ++i) copy->Put(i, fields[0][i]);
    EXPECT_TRUE(row == expected[0]);
  }
  // A row grows as any dictionary does.
  for (int i = 0; i < 100; ++i) rows[0].Func_Set("k" + std::to_string(i), Root::Variant(i));
  EXPECT_EQ(rows[0].Func_Get("k99").Get_SafeInt(), 99);
  EXPECT_EQ(rows[0].Func_Get("a").Get_SafeString(), "x");
  EXPECT_EQ(rows[1].Get_Size(), 3);
}

}  // namespace
}  // namespace tavtest
