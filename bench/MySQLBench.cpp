// Reading rows of a MySQL server through DatabaseMySQL.DatabaseResult's
// FetchRow (a typed dictionary per row) beside a plain mysql_fetch_row loop
// over the same query, 10,000 and 100,000 rows of four columns (integer,
// decimal, text, NULL), on a private server started as the test kit starts
// it. Prints nothing when mariadbd is not installed. Each ratio is printed,
// and the cost per row at 100,000 against 10,000 (linear: 1x).
#include <benchmark/benchmark.h>
#include <mysql.h>

#include <string>

#include "BenchTimes.h"
#include "base/serial/SerialXML.h"
#include "engine/API.h"
#include "engine/Files.h"
#include "kit/MariaDB.h"
#include "plugins/mysql/Database.h"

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

template <int kRows> void FetchRows(benchmark::State& state) {
  static const std::string name = "FetchRow " + std::to_string(kRows);
  const std::string query = Select(kRows);
  Measure(state, name.c_str(), [&] {
    TAV::StrongPtr<Root::DatabaseResult> result = Database()->Func_Query(query, "");
    int rows = 0;
    while (result->Func_FetchRow().Get_Size() > 0) ++rows;
    benchmark::DoNotOptimize(rows);
  });
}

template <int kRows> void FetchBare(benchmark::State& state) {
  static const std::string name = "mysql_fetch_row " + std::to_string(kRows);
  const std::string query = Select(kRows);
  Measure(state, name.c_str(), [&] {
    mysql_real_query(Bare(), query.data(), query.size());
    MYSQL_RES* set = mysql_store_result(Bare());
    size_t bytes = 0;
    while (MYSQL_ROW row = mysql_fetch_row(set)) {
      const unsigned long* lengths = mysql_fetch_lengths(set);
      for (unsigned i = 0; i < 4; ++i) bytes += row[i] ? lengths[i] : 0;
    }
    mysql_free_result(set);
    benchmark::DoNotOptimize(bytes);
  });
}

#define TAV_MYSQL_BENCH(body) \
  BENCHMARK(body)->Unit(benchmark::kMillisecond)->Repetitions(5)->DisplayAggregatesOnly(true)
TAV_MYSQL_BENCH(FetchRows<10000>);
TAV_MYSQL_BENCH(FetchBare<10000>);
TAV_MYSQL_BENCH(FetchRows<100000>);
TAV_MYSQL_BENCH(FetchBare<100000>);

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
  // A stored result set of 100,000 rows is megabytes, for the bare loop as
  // much as for FetchRow.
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
  tavbench::PrintRatio("MySQL FetchRow / mysql_fetch_row, 10,000 rows (target at most 3x)", "FetchRow 10000",
                       "mysql_fetch_row 10000");
  tavbench::PrintRatio("MySQL FetchRow / mysql_fetch_row, 100,000 rows (target at most 3x)", "FetchRow 100000",
                       "mysql_fetch_row 100000");
  const auto& t = tavbench::Timings();
  if (t.count("FetchRow 100000") && t.count("FetchRow 10000"))
    std::printf("MySQL rows, 100,000 against 10,000, per row: %.2fx (target at most 1.3x)\n",
                t.at("FetchRow 100000").seconds / 10 / t.at("FetchRow 10000").seconds);
  Database()->Func_Close();
  return 0;
}
