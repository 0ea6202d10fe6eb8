// DatabaseMySQL.Database and DatabaseMySQL.DatabaseResult against a real
// MariaDB server: connecting, the hidden value as a bound parameter (and
// its escaped splice where the server will not prepare it), typed rows,
// buffered and unbuffered results, and the handles shared by copies.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "engine/API.h"
#include "model/text/Text.h"
#include "plugins/mysql/MySQLFixture.h"

namespace tavtest {
namespace {

using DatabaseMySQL::Database;
using DatabaseMySQL::DatabaseResult;
using TAV::StrongPtr;

constexpr int kVerbose = 2, kWarning = 4;

using MySQL = MySQLHost;

StrongPtr<DatabaseResult> Query(Database& database, const std::string& query, const std::string& hidden = "") {
  return TAV::StaticCast<DatabaseResult>(database.Func_Query(query, hidden));
}

// The one column "n" of the statement's first row, as a number.
int64_t Number(Database& database, const std::string& query) {
  StrongPtr<DatabaseResult> result = Query(database, query);
  if (!result) return -1;
  return result->Func_FetchRow().Func_Get("n").Get_SafeLong();
}

TEST_F(MySQL, AWrongPasswordFailsWithTheServersText) {
  StrongPtr<Database> other = Database::Func__New();
  ASSERT_TRUE(Connect(*other));
  EXPECT_TRUE(other->m_Connected);
  EXPECT_FALSE(Connect(*other, "wrong"));
  EXPECT_FALSE(other->m_Connected);
  const std::string error = other->Get_Error();
  EXPECT_NE(error.find("Access denied"), std::string::npos) << error;
  EXPECT_TRUE(mLog.Has(kWarning, "Could not connect to MySQL database: " + error));
}

TEST_F(MySQL, TheHiddenValueReachesTheServerIntactAtEveryPlaceholder) {
  for (bool unbuffered : {false, true}) {
    SCOPED_TRACE(unbuffered);
    mDatabase->m_Unbuffered = unbuffered;
    StrongPtr<DatabaseResult> result = Query(*mDatabase, "SELECT '********' AS a, '********' AS b", MariaDB::kPassword);
    ASSERT_TRUE(result);
    const Root::MapStringVariant row = result->Func_FetchRow();
    EXPECT_EQ(row.Func_Get("a").Get_SafeString(), MariaDB::kPassword);
    EXPECT_EQ(row.Func_Get("b").Get_SafeString(), MariaDB::kPassword);
    EXPECT_EQ(result->Func_FetchRow().Get_Size(), 0);
  }
  mDatabase->m_Unbuffered = false;
  // No placeholder, or no value: the text goes as it is.
  EXPECT_EQ(Query(*mDatabase, "SELECT 'x' AS a", MariaDB::kPassword)->Func_FetchRow().Func_Get("a").Get_SafeString(),
            "x");
  EXPECT_EQ(Query(*mDatabase, "SELECT '********' AS a")->Func_FetchRow().Func_Get("a").Get_SafeString(), "********");
  EXPECT_EQ(mLog.Count(), 0u);
}

TEST_F(MySQL, AnAccountStatementTakesTheEscapedSplice) {
  Query(*mDatabase, "DROP USER IF EXISTS 'tav_other'@'localhost'");
  // The server will not prepare IDENTIFIED BY with a marker.
  ASSERT_TRUE(Query(*mDatabase, "CREATE USER 'tav_other'@'localhost' IDENTIFIED BY '********'", MariaDB::kPassword));
  StrongPtr<Database> other = Database::Func__New();
  EXPECT_TRUE(other->Func_Connect(MariaDB::kHost, "tav_other", MariaDB::kPassword, ""));
  other.reset();
  Query(*mDatabase, "DROP USER 'tav_other'@'localhost'");
  EXPECT_EQ(mLog.Count(), 0u);
}

TEST_F(MySQL, AFailingStatementLogsThePlaceholderNeverTheValue) {
  const std::string prepared = "SELECT '********' AS a FROM no_such_table";
  EXPECT_FALSE(Query(*mDatabase, prepared, MariaDB::kPassword));
  EXPECT_TRUE(mLog.Has(kVerbose, "SQL: " + prepared));
  EXPECT_TRUE(mLog.Contains("Could not execute MySQL query: Table 'tav_test.no_such_table' doesn't exist"));
  // Spliced: the server's text quotes the statement from the error on.
  const std::string spliced = "CREATE USER 'tav_x'@'localhost' IDENTIFIED BY '********' then garbage";
  EXPECT_FALSE(Query(*mDatabase, spliced, MariaDB::kPassword));
  EXPECT_TRUE(mLog.Has(kVerbose, "SQL: " + spliced));
  EXPECT_TRUE(mLog.Contains("Could not execute MySQL query: You have an error in your SQL syntax"));
  const std::string error = mDatabase->Get_Error();
  EXPECT_NE(error.find("syntax"), std::string::npos);
  EXPECT_EQ(error.find("wo\\"), std::string::npos) << error;
  // The splice at the statement's start: what the server quotes reaches
  // into the value at once.
  EXPECT_FALSE(Query(*mDatabase, "'********' garbage", MariaDB::kPassword));
  EXPECT_EQ(mDatabase->Get_Error().find("wo\\"), std::string::npos) << mDatabase->Get_Error();
  // A plain statement that fails.
  EXPECT_FALSE(Query(*mDatabase, "SELEC 1"));
  EXPECT_TRUE(mLog.Has(kVerbose, "SQL: SELEC 1"));
}

// Errors at execution quote the bound value (whole, or its start when the
// server cuts it short); every copy of the database reads the masked text,
// since the error lives on the shared connection.
TEST_F(MySQL, AnErrorQuotingTheBoundValueShowsStarsOnEveryCopy) {
  StrongPtr<Database> copy = mDatabase->Func__Clone();
  ASSERT_TRUE(Query(*mDatabase, "SET SESSION sql_mode = 'STRICT_ALL_TABLES'"));
  ASSERT_TRUE(Query(*mDatabase, "CREATE TEMPORARY TABLE n (a INT)"));
  const std::string longValue = std::string(300, 'k') + MariaDB::kPassword;
  for (const std::string& value : {std::string(MariaDB::kPassword), longValue}) {
    SCOPED_TRACE(value.size());
    EXPECT_FALSE(Query(*mDatabase, "INSERT INTO n VALUES ('********')", value));
    for (Database* database : {mDatabase.Ptr(), copy.Ptr()}) {
      const std::string error = database->Get_Error();
      EXPECT_NE(error.find("Incorrect integer value: '********"), std::string::npos) << error;
      EXPECT_EQ(error.find("pa'ss"), std::string::npos) << error;
      EXPECT_EQ(error.find("kkkk"), std::string::npos) << error;
      EXPECT_TRUE(mLog.Has(kWarning, "Could not execute MySQL query: " + error));
    }
  }
  // The next statement clears it.
  EXPECT_EQ(Number(*mDatabase, "SELECT 1 AS n"), 1);
  EXPECT_EQ(copy->Get_Error(), "");
}

TEST_F(MySQL, AStatementWithoutRowsGivesAnEmptyResult) {
  ASSERT_TRUE(Query(*mDatabase, "CREATE TEMPORARY TABLE t (a INT)"));
  StrongPtr<DatabaseResult> insert = Query(*mDatabase, "INSERT INTO t VALUES (1), (2)");
  ASSERT_TRUE(insert);
  EXPECT_EQ(mDatabase->Get_AffectedRows(), 2);
  EXPECT_EQ(insert->Func_FetchRow().Get_Size(), 0);
  EXPECT_TRUE(mLog.Has(kWarning, "Could not fetch row from empty MySQL result: "));
  EXPECT_EQ(insert->Get_NumRows(), 0);
  EXPECT_TRUE(mLog.Has(kWarning, "Could not fetch row from empty MySQL result."));
  // Through a prepared statement too.
  ASSERT_TRUE(Query(*mDatabase, "INSERT INTO t VALUES (LENGTH('********'))", MariaDB::kPassword));
  EXPECT_EQ(mDatabase->Get_AffectedRows(), 1);
  EXPECT_EQ(Number(*mDatabase, "SELECT a AS n FROM t WHERE a > 2"), 11);

  mLog.Reset();
  StrongPtr<DatabaseResult> one = Query(*mDatabase, "SELECT 1 AS a, 'later' AS a");
  EXPECT_EQ(one->Get_NumRows(), 1);
  const Root::MapStringVariant row = one->Func_FetchRow();
  EXPECT_EQ(row.Get_Size(), 1);
  EXPECT_EQ(row.Func_Get("a").Get_SafeString(), "later");
  EXPECT_EQ(one->Func_FetchRow().Get_Size(), 0);
  EXPECT_EQ(mLog.Count(), 0u);
}

TEST_F(MySQL, NumericColumnsAreTypedByTheirColumnType) {
  ASSERT_TRUE(Query(*mDatabase,
                    "CREATE TEMPORARY TABLE types (t TINYINT, s SMALLINT, f FLOAT, b BIGINT, d DECIMAL(10,2), i INT, "
                    "v VARCHAR(10), n INT NULL, nv VARCHAR(3) NULL, bin VARBINARY(4))"));
  ASSERT_TRUE(
      Query(*mDatabase, "INSERT INTO types VALUES (7, 300, 1.5, 9000000000, 12.25, 70000, '42', NULL, NULL, 'a\\0b')"));
  const TAV::API& api = *TAV::gAPI;
  struct Column {
    const char* name;
    const StrongPtr<Root::APINode>& type;
    const char* text;
  };
  const Column columns[] = {
      {"t", api.mTypeByte, "7"},          {"s", api.mTypeShort, "300"},    {"f", api.mTypeFloat, "1.5"},
      {"b", api.mTypeLong, "9000000000"}, {"d", api.mTypeDouble, "12.25"}, {"i", api.mTypeInt, "70000"},
      {"v", api.mTypeString, "42"},       {"n", api.mTypeInt, "0"},        {"nv", api.mTypeString, ""},
  };
  // Plain, then prepared (the hidden value makes it one), stored and read
  // row by row.
  for (const char* hidden : {"", "x"}) {
    for (bool unbuffered : {false, true}) {
      SCOPED_TRACE(std::string(hidden) + (unbuffered ? " unbuffered" : " stored"));
      mDatabase->m_Unbuffered = unbuffered;
      StrongPtr<DatabaseResult> result = Query(*mDatabase, "SELECT *, '********' AS h FROM types", hidden);
      ASSERT_TRUE(result);
      const Root::MapStringVariant row = result->Func_FetchRow();
      for (const Column& column : columns) {
        SCOPED_TRACE(column.name);
        const Root::Variant value = row.Func_Get(column.name);
        EXPECT_EQ(value.Get_Type().lock(), column.type);
        EXPECT_EQ(value.Get_SafeString(), column.text);
      }
      EXPECT_EQ(row.Func_Get("bin").Get_SafeString(), std::string("a\0b", 3));
      EXPECT_EQ(result->Func_FetchRow().Get_Size(), 0);
    }
  }
  EXPECT_EQ(mLog.Count(), 0u);
}

TEST_F(MySQL, UnbufferedResultsReadRowByRow) {
  ASSERT_TRUE(Query(*mDatabase, "CREATE TEMPORARY TABLE t (a INT, s MEDIUMTEXT)"));
  ASSERT_TRUE(Query(*mDatabase, "INSERT INTO t VALUES (1, REPEAT('x', 1000)), (2, 'y'), (3, REPEAT('z', 70000))"));
  for (const char* hidden : {"", "x"}) {
    SCOPED_TRACE(hidden);
    mDatabase->m_Unbuffered = true;
    StrongPtr<DatabaseResult> result =
        Query(*mDatabase, "SELECT a, s FROM t WHERE '********' <> '' ORDER BY a", hidden);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->Func_FetchRow().Func_Get("s").Get_SafeString(), std::string(1000, 'x'));
    EXPECT_EQ(result->Func_FetchRow().Func_Get("a").Get_SafeInt(), 2);
    EXPECT_EQ(result->Func_FetchRow().Func_Get("s").Get_SafeString(), std::string(70000, 'z'));
    EXPECT_EQ(result->Func_FetchRow().Get_Size(), 0);
    EXPECT_EQ(result->Get_NumRows(), 3);
  }
  EXPECT_EQ(mLog.Count(), 0u);
}

TEST_F(MySQL, ResultsOfAGoneOrClosedDatabaseWarn) {
  for (bool unbuffered : {false, true}) {
    SCOPED_TRACE(unbuffered);
    for (bool destroy : {true, false}) {
      mLog.Reset();
      StrongPtr<Database> database = Database::Func__New();
      database->m_Unbuffered = unbuffered;
      ASSERT_TRUE(Connect(*database));
      StrongPtr<DatabaseResult> result = Query(*database, "SELECT 1 AS a UNION SELECT 2");
      ASSERT_TRUE(result);
      if (destroy)
        database.reset();
      else
        database->Func_Close();
      EXPECT_EQ(result->Func_FetchRow().Get_Size(), 0);
      EXPECT_TRUE(mLog.Has(kWarning, "No database connection to fetch a row from."));
      EXPECT_EQ(result->Get_NumRows(), -1);
      EXPECT_TRUE(mLog.Has(kWarning, "No database connection to row count from."));
    }
  }
  // A result made by its factory has no database.
  mLog.Reset();
  StrongPtr<DatabaseResult> made = DatabaseResult::Func__New();
  EXPECT_EQ(made->Func_FetchRow().Get_Size(), 0);
  EXPECT_EQ(made->Get_NumRows(), -1);
  EXPECT_EQ(mLog.Count(), 2u);
}

// A TCP listener on a loopback address of its own at the client library's
// default port that accepts and never says a word: a server that never
// greets. It goes after `patience` at the latest, so that a client without
// a connect time-out gets a failure then rather than waiting for good.
class SilentServer {
 public:
  explicit SilentServer(std::chrono::seconds patience) {
    for (int attempt = 0; attempt < 64 && mSocket < 0; ++attempt) {
      const uint32_t spread = static_cast<uint32_t>(getpid()) * 64 + static_cast<uint32_t>(attempt);
      mHost = "127." + std::to_string(1 + spread / 65536 % 254) + "." + std::to_string(spread / 256 % 256) + "." +
              std::to_string(1 + spread % 254);
      const int fd = socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_port = htons(3306);
      inet_pton(AF_INET, mHost.c_str(), &address.sin_addr);
      if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(fd, 4) == 0) {
        mSocket = fd;
      } else {
        close(fd);
      }
    }
    mCloser = std::thread([this, patience] {
      std::unique_lock<std::mutex> lock(mMutex);
      mWake.wait_for(lock, patience, [this] { return mDone; });
      // Closing the listener resets the connections it never accepted.
      close(mSocket);
    });
  }
  ~SilentServer() {
    {
      std::lock_guard<std::mutex> lock(mMutex);
      mDone = true;
    }
    mWake.notify_one();
    mCloser.join();
  }
  bool Listening() const { return mSocket >= 0; }
  const std::string& Host() const { return mHost; }

 private:
  int mSocket = -1;
  std::string mHost;
  std::mutex mMutex;
  std::condition_variable mWake;
  bool mDone = false;
  std::thread mCloser;
};

// The plug-in's time-outs changed for the test's scope: a connection takes
// them at its Connect.
class ChangedSettings {
 public:
  explicit ChangedSettings(DatabaseMySQL::Settings settings) { DatabaseMySQL::gSettings = settings; }
  ~ChangedSettings() { DatabaseMySQL::gSettings = mKept; }

 private:
  DatabaseMySQL::Settings mKept = DatabaseMySQL::gSettings;
};

TEST_F(MySQL, AServerThatNeverGreetsFailsTheConnectWithinItsTimeOut) {
  SilentServer silent(std::chrono::seconds(8));
  ASSERT_TRUE(silent.Listening());
  const ChangedSettings quick({.connectTimeout = 1});
  StrongPtr<Database> database = Database::Func__New();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(database->Func_Connect(silent.Host(), MariaDB::kUser, MariaDB::kPassword, MariaDB::kDatabase));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
  EXPECT_FALSE(database->m_Connected);
  const std::string error = database->Get_Error();
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(mLog.Has(kWarning, "Could not connect to MySQL database: " + error));
}

// A statement whose reply outlives the read time-out fails saying that its
// outcome is unknown: here the server carries on and commits it. Its
// session ended with the failure, and the failure comes first: only the
// next statement opens a new session.
TEST_F(MySQL, AStatementPastTheReadTimeOutFailsWithItsOutcomeUnknown) {
  ASSERT_TRUE(Query(*mDatabase, "CREATE TABLE IF NOT EXISTS timed_out (a INT)"));
  ASSERT_TRUE(Query(*mDatabase, "DELETE FROM timed_out"));
  StrongPtr<Database> slow = Database::Func__New();
  {
    const ChangedSettings quick({.readTimeout = 1});
    ASSERT_TRUE(Connect(*slow));
  }
  ASSERT_TRUE(Query(*slow, "SET @mark = 5"));
  const int64_t session = Number(*slow, "SELECT CONNECTION_ID() AS n");
  // Plain, and prepared with a hidden value.
  for (const char* hidden : {"", "hidden-value"}) {
    SCOPED_TRACE(hidden);
    mLog.Reset();
    EXPECT_FALSE(Query(*slow, "INSERT INTO timed_out SELECT 7 FROM DUAL WHERE SLEEP(1.3) = 0 AND '********' <> ''",
                       hidden));
    const std::string error = slow->Get_Error();
    EXPECT_NE(error.find("Lost connection"), std::string::npos) << error;
    EXPECT_NE(error.find("the statement's outcome is unknown"), std::string::npos) << error;
    EXPECT_TRUE(mLog.Has(kWarning, "Could not execute MySQL query: " + error));
  }
  int64_t rows = 0;
  for (int read = 0; read < 400 && rows < 2; ++read) {
    rows = Number(*mDatabase, "SELECT COUNT(*) AS n FROM timed_out");
    if (rows < 2) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(rows, 2);
  EXPECT_NE(Number(*slow, "SELECT CONNECTION_ID() AS n"), session);
  EXPECT_EQ(Number(*slow, "SELECT IFNULL(@mark, 0) AS n"), 0);
  EXPECT_TRUE(Query(*mDatabase, "DROP TABLE timed_out"));
}

// The connections of the test user the server still lists: the server ends
// a connection shortly after the client's quit, so the count is read again
// (a bounded number of times) until it falls to `expected`.
int64_t ConnectionsFallTo(Database& database, int64_t expected) {
  const char* count = "SELECT COUNT(*) AS n FROM information_schema.PROCESSLIST WHERE USER = 'tav_tester'";
  int64_t n = Number(database, count);
  for (int read = 0; read < 10000 && n > expected; ++read) n = Number(database, count);
  return n;
}

TEST_F(MySQL, ConnectTwiceClosesTheFirstConnection) {
  const int64_t before = ConnectionsFallTo(*mDatabase, 1);
  StrongPtr<Database> other = Database::Func__New();
  ASSERT_TRUE(Connect(*other));
  EXPECT_EQ(ConnectionsFallTo(*mDatabase, before + 1), before + 1);
  const int64_t first = Number(*other, "SELECT CONNECTION_ID() AS n");
  ASSERT_TRUE(Connect(*other));
  EXPECT_NE(Number(*other, "SELECT CONNECTION_ID() AS n"), first);
  EXPECT_EQ(ConnectionsFallTo(*mDatabase, before + 1), before + 1);
  other->Func_Close();
  EXPECT_FALSE(other->m_Connected);
  EXPECT_EQ(ConnectionsFallTo(*mDatabase, before), before);
}

TEST_F(MySQL, WithoutAConnectionEveryCallAnswersSafely) {
  StrongPtr<Database> fresh = Database::Func__New();
  StrongPtr<Database> closed = Database::Func__New();
  ASSERT_TRUE(Connect(*closed));
  closed->Func_Close();
  for (Database* database : {fresh.Ptr(), closed.Ptr()}) {
    mLog.Reset();
    EXPECT_EQ(database->Get_Error(), "");
    EXPECT_EQ(database->Func_EscapeString("it's \"x\"\\"), "it\\'s \\\"x\\\"\\\\");
    EXPECT_FALSE(database->Func_Query("SELECT 1", ""));
    EXPECT_TRUE(mLog.Has(kWarning, "Could not execute MySQL query: "));
    EXPECT_EQ(database->Get_AffectedRows(), -1);
    EXPECT_FALSE(database->m_Connected);
  }
}

TEST_F(MySQL, StoredRowsOutliveALaterFailure) {
  StrongPtr<DatabaseResult> stored = Query(*mDatabase, "SELECT 1 AS a UNION SELECT 2");
  ASSERT_TRUE(stored);
  EXPECT_FALSE(Query(*mDatabase, "SELEC 1"));
  mLog.Reset();
  EXPECT_EQ(stored->Func_FetchRow().Func_Get("a").Get_SafeInt(), 1);
  EXPECT_EQ(stored->Func_FetchRow().Func_Get("a").Get_SafeInt(), 2);
  EXPECT_EQ(mLog.Count(), 0u);
  // A result read row by row reads from the connection: its error counts.
  mDatabase->m_Unbuffered = true;
  StrongPtr<DatabaseResult> streamed = Query(*mDatabase, "SELECT 1 AS a UNION SELECT 2");
  ASSERT_TRUE(streamed);
  EXPECT_FALSE(Query(*mDatabase, "SELECT 3"));
  const std::string error = mDatabase->Get_Error();
  EXPECT_NE(error, "");
  EXPECT_EQ(streamed->Func_FetchRow().Get_Size(), 0);
  EXPECT_TRUE(mLog.Has(kWarning, "Could not fetch row from MySQL result: " + error));
}

TEST_F(MySQL, CopiesShareTheirHandles) {
  StrongPtr<Database> copy = mDatabase->Func__Clone();
  EXPECT_TRUE(*copy == *mDatabase);
  EXPECT_TRUE(copy->m_Connected);
  StrongPtr<DatabaseResult> result = Query(*copy, "SELECT 1 AS a UNION SELECT 2");
  StrongPtr<DatabaseResult> twin = DatabaseResult::Func__New();
  twin->Overwrite(result);
  EXPECT_TRUE(*twin == *result);
  // One cursor: the twin reads the row after the result's.
  EXPECT_EQ(result->Func_FetchRow().Func_Get("a").Get_SafeInt(), 1);
  EXPECT_EQ(twin->Func_FetchRow().Func_Get("a").Get_SafeInt(), 2);
  // Closing the original lets its share go; the copy keeps the connection.
  mDatabase->Func_Close();
  EXPECT_FALSE(*copy == *mDatabase);
  EXPECT_EQ(Number(*copy, "SELECT 7 AS n"), 7);
  result.reset();
  copy.reset();
  EXPECT_EQ(twin->Func_FetchRow().Get_Size(), 0);
}

// Stored: Unbuffered and Connected, never a handle; the copy read back has
// no connection.
TEST_F(MySQL, ADatabaseStoresUnbufferedAndItsRootPart) {
  mDatabase->m_Unbuffered = true;
  const String text = Root::Text::Func_WriteXMLObject(mDatabase, true);
  EXPECT_NE(text.find("Unbuffered"), std::string::npos) << text;
  const StrongPtr<TAV::Abstract> read = Root::Text::Func_ReadXMLObject(text, Database::sType.lock(), true);
  ASSERT_TRUE(read);
  ASSERT_EQ(read->GetType().lock(), Database::sType.lock());
  const Database& copy = static_cast<const Database&>(*read);
  EXPECT_TRUE(copy.m_Unbuffered);
  EXPECT_TRUE(copy.m_Connected);
  EXPECT_FALSE(copy == *mDatabase);  // no shared connection
  EXPECT_EQ(mLog.Count(), 0u);
}

// The escape self-test, in a process of its own (no server needed): the
// first escape of the process runs it once through the virtual operation.
class CountingDatabase : public Database {
 public:
  String Func_EscapeString(const String& text) override {
    ++mCalls;
    return Database::Func_EscapeString(text);
  }
  int mCalls = 0;
};

TEST(MySQLEscape, TheSelfTestRunsOnceBeforeTheFirstEscape) {
  StrongPtr<CountingDatabase> database = TAV::NewPtr<CountingDatabase>();
  EXPECT_EQ(database->Func_EscapeString("a'b"), "a\\'b");
  EXPECT_EQ(database->mCalls, 2);
  EXPECT_EQ(database->Func_EscapeString("\"\n"), "\\\"\\n");
  EXPECT_EQ(database->mCalls, 3);
}

}  // namespace
}  // namespace tavtest
