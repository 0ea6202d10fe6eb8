// Reading rows of a MySQL server through DatabaseMySQL.DatabaseResult's
// FetchRow (a typed dictionary per row) beside the client library's own
// loop (mysql_fetch_row, the lengths read) over the same query, 10,000 and
// 100,000 rows of four columns (integer, decimal, text, NULL), stored whole
// (mysql_store_result) and read row by row (mysql_use_result), on a private
// server started as the test kit starts it. Prints nothing when mariadbd is
// not installed. Each ratio is printed, and the cost per row at 100,000
// against 10,000 (linear: 1x), beside the floor that the row's type sets:
// its dictionary made and freed with no value in it. The process's heap is set up as `tav` sets
// it at start.
#include <benchmark/benchmark.h>
#include <mysql.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchTimes.h"
#include "base/serial/SerialXML.h"
#include "engine/API.h"
#include "engine/Files.h"
#include "kit/MariaDB.h"
#include "plugins/mysql/Database.h"
#include "plugins/mysql/Row.h"
#include "plugins/root/variant/VariantStore.h"

namespace {

using tavbench::Measure;
using tavtest::MariaDB;

std::string Select(int rows) {
  return "SELECT id, price, name, nothing FROM bench_rows ORDER BY id LIMIT " + std::to_string(rows);
}

TAV::StrongPtr<DatabaseMySQL::Database>& Database() {
  static TAV::StrongPtr<DatabaseMySQL::Database> database = DatabaseMySQL::Database::Func__New();
  return database;
}

MYSQL* Bare() {
  static MYSQL* handle = [] {
    MYSQL* made = mysql_init(nullptr);
    mysql_real_connect(made, MariaDB::kHost, MariaDB::kUser, MariaDB::kPassword, MariaDB::kDatabase, 0, nullptr, 0);
    return made;
  }();
  return handle;
}

// Unbuffered: the rows read one by one from the connection.
template <int kRows, bool kUnbuffered> void FetchRows(benchmark::State& state) {
  static const std::string name = std::string("FetchRow ") + (kUnbuffered ? "unbuffered " : "") + std::to_string(kRows);
  const std::string query = Select(kRows);
  Database()->m_Unbuffered = kUnbuffered;
  Measure(state, name.c_str(), [&] {
    TAV::StrongPtr<Root::DatabaseResult> result = Database()->Func_Query(query, "");
    int rows = 0;
    while (result->Func_FetchRow().Get_Size() > 0) ++rows;
    benchmark::DoNotOptimize(rows);
  });
  Database()->m_Unbuffered = false;
}

template <int kRows, bool kUnbuffered> void FetchBare(benchmark::State& state) {
  static const std::string name =
      std::string("mysql_fetch_row ") + (kUnbuffered ? "unbuffered " : "") + std::to_string(kRows);
  const std::string query = Select(kRows);
  Measure(state, name.c_str(), [&] {
    mysql_real_query(Bare(), query.data(), query.size());
    MYSQL_RES* set = kUnbuffered ? mysql_use_result(Bare()) : mysql_store_result(Bare());
    size_t bytes = 0;
    while (MYSQL_ROW row = mysql_fetch_row(set)) {
      const unsigned long* lengths = mysql_fetch_lengths(set);
      for (unsigned i = 0; i < 4; ++i) bytes += row[i] ? lengths[i] : 0;
    }
    mysql_free_result(set);
    benchmark::DoNotOptimize(bytes);
  });
}

// What FetchRow makes of the rows, alone: 10,000 rows of the four fields'
// texts (an integer, a decimal, a text, NULL) made into dictionaries as
// FetchRow makes them (plugins/mysql/Row.h), without a server. The part of
// FetchRow's cost that its result type and the fields' conversion set.
DatabaseMySQL::RowShape BenchShape() {
  using DatabaseMySQL::ColumnKind;
  DatabaseMySQL::RowShape shape;
  shape.Add("id", ColumnKind::Int, Root::TypeNodeOf<int>());
  shape.Add("price", ColumnKind::Double, Root::TypeNodeOf<double>());
  shape.Add("name", ColumnKind::Text, {});
  shape.Add("nothing", ColumnKind::Int, Root::TypeNodeOf<int>());
  return shape;
}

void Dictionaries(benchmark::State& state) {
  DatabaseMySQL::RowShape shape = BenchShape();
  std::vector<std::array<std::string, 3>> texts;
  for (int i = 1; i <= 10000; ++i) {
    char price[32];
    std::snprintf(price, sizeof price, "%d.%02d", i / 100, i % 100);
    texts.push_back({std::to_string(i), price, "name " + std::to_string(i)});
  }
  Measure(state, "dictionaries 10000", [&] {
    int rows = 0;
    for (const auto& [id, price, name] : texts) {
      Root::MapStringVariant row = shape.Start();
      shape.Put(0, id);
      shape.Put(1, price);
      shape.Put(2, name);
      shape.Put(3, {});
      rows += row.Get_Size();
    }
    benchmark::DoNotOptimize(rows);
  });
}

// The floor of any row as a Root.MapStringVariant: the dictionary of the
// four names made (a copy of the names' dictionary: its buckets and a node
// per name, each placed by a division of its hash by the bucket count) and
// freed again, without a value set.
void DictionaryFloor(benchmark::State& state) {
  DatabaseMySQL::RowShape shape = BenchShape();
  Measure(state, "dictionary floor 10000", [&] {
    int rows = 0;
    for (int i = 0; i < 10000; ++i) rows += shape.Start().Get_Size();
    benchmark::DoNotOptimize(rows);
  });
}

#define TAV_MYSQL_BENCH(...) \
  BENCHMARK(__VA_ARGS__)->Unit(benchmark::kMillisecond)->Repetitions(5)->DisplayAggregatesOnly(true)
TAV_MYSQL_BENCH(Dictionaries);
TAV_MYSQL_BENCH(DictionaryFloor);
TAV_MYSQL_BENCH(FetchRows<10000, false>);
TAV_MYSQL_BENCH(FetchBare<10000, false>);
TAV_MYSQL_BENCH(FetchRows<100000, false>);
TAV_MYSQL_BENCH(FetchBare<100000, false>);
TAV_MYSQL_BENCH(FetchRows<10000, true>);
TAV_MYSQL_BENCH(FetchBare<10000, true>);
TAV_MYSQL_BENCH(FetchRows<100000, true>);
TAV_MYSQL_BENCH(FetchBare<100000, true>);

// The registry of the runtime's Root description: the value types that
// numeric columns become.
void ReadRootDescription() {
  TAV::gAPI = new TAV::API();
  TAV::SerialXMLRead reader;
  reader.Parse(TAV::ReadFile(String(TAV_API_DIR) + "/Root.xml"));
  TAV::gAPI->AddDescription(&reader);
}

}  // namespace

int main(int argc, char** argv) {
  if (!MariaDB::Get()) return 0;
  ReadRootDescription();
  if (!Database()->Func_Connect(MariaDB::kHost, MariaDB::kUser, MariaDB::kPassword, MariaDB::kDatabase)) return 1;
  Database()->Func_Query("DROP TABLE IF EXISTS bench_rows", "");
  Database()->Func_Query(
      "CREATE TABLE bench_rows (id INT PRIMARY KEY, price DECIMAL(10,2), name VARCHAR(20), nothing INT NULL)", "");
  Database()->Func_Query(
      "INSERT INTO bench_rows SELECT seq, seq / 100, CONCAT('name ', seq), NULL FROM seq_1_to_100000", "");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  tavbench::PrintRatio("MySQL row dictionaries alone / client library loop, stored, 10,000 rows",
                       "dictionaries 10000", "mysql_fetch_row 10000");
  for (const char* kind : {"", "unbuffered "})
    tavbench::PrintRatio((std::string("MySQL row dictionary made and freed, no values / client library loop, ") +
                          (*kind ? "read row by row" : "stored") + ", 10,000 rows")
                             .c_str(),
                         "dictionary floor 10000", (std::string("mysql_fetch_row ") + kind + "10000").c_str());
  for (const char* kind : {"", "unbuffered "}) {
    const std::string stored = *kind ? "read row by row" : "stored";
    for (const auto& [rows, shown] : {std::pair{"10000", "10,000"}, std::pair{"100000", "100,000"}}) {
      const std::string what = "MySQL FetchRow / client library loop, " + stored + ", " + shown + " rows";
      tavbench::PrintRatio(what.c_str(), (std::string("FetchRow ") + kind + rows).c_str(),
                           (std::string("mysql_fetch_row ") + kind + rows).c_str(), "at most 2x");
    }
    const auto& t = tavbench::Timings();
    const std::string large = std::string("FetchRow ") + kind + "100000", small = std::string("FetchRow ") + kind + "10000";
    if (t.count(large) && t.count(small))
      std::printf("MySQL rows, %s, 100,000 against 10,000, per row: %.2fx (target at most 1.3x)\n", stored.c_str(),
                  t.at(large).seconds / 10 / t.at(small).seconds);
  }
  Database()->Func_Close();
  return 0;
}
