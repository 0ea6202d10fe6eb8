// The DatabaseMySQL plug-in from Lua: its sixteen registered nodes, the
// wrappers' counts and messages, Unbuffered as a number, results and rows
// as script values, against the kit's server.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>
#include <vector>

#include "engine/lua/LuaNames.h"
#include "kit/ArityCheck.h"
#include "model/api/APINode.h"
#include "plugins/mysql/MySQLFixture.h"

namespace tavtest {
namespace {

class MySQLLua : public MySQLHost {
 protected:
  void SetUp() override {
    MySQLHost::SetUp();
    SetGlobal("db", mDatabase, DatabaseMySQL::Database::sType.lock());
    // The connection values become Lua globals, so the scripts below can name them without quoting
    // them into their source.
    for (const auto& [name, value] :
         {std::pair{"host", MariaDB::kHost}, std::pair{"user", MariaDB::kUser},
          std::pair{"password", MariaDB::kPassword}, std::pair{"database", MariaDB::kDatabase}}) {
      lua_pushstring(mLua, value);
      TAV::LuaSetField(mLua, name, true, true);
    }
  }
};

TEST_F(MySQLLua, TheSixteenNodesAreRegistered) {
  const TAV::RegistrationTable* table = DatabaseMySQL::Registrar().CurrentTable();
  ASSERT_TRUE(table);
  std::vector<std::string> rows;
  // Joins code and name into one string, so a single comparison covers the flags, the names and
  // the order of registration.
  for (const TAV::RegistrationRow& row : table->Rows()) rows.push_back(std::string(row.code) + " " + row.name);
  const std::vector<std::string> expected = {
      "hNS DatabaseMySQL.PluginInit",
      "hNS DatabaseMySQL.DatabaseResult._New",
      "hS DatabaseMySQL.DatabaseResult._Clone",
      "hS DatabaseMySQL.DatabaseResult.FetchRow",
      "hS DatabaseMySQL.DatabaseResult.NumRows",
      "hSW DatabaseMySQL.Database.Unbuffered",
      "hNS DatabaseMySQL.Database._New",
      "hS DatabaseMySQL.Database._Clone",
      "hS DatabaseMySQL.Database.Connect",
      "hS DatabaseMySQL.Database.Error",
      "hS DatabaseMySQL.Database.EscapeString",
      "hS DatabaseMySQL.Database.Query",
      "hS DatabaseMySQL.Database.Close",
      "hS DatabaseMySQL.Database.AffectedRows",
      "S DatabaseMySQL.Database._Branch_Unbuffered",
      "S DatabaseMySQL.Database._Set_Unbuffered",
  };
  EXPECT_EQ(rows, expected);
  for (const TAV::HeldRow& held : table->Held()) {
    // Stops the test on an empty handle, since the next line dereferences it.
    ASSERT_TRUE(*held.handle) << held.name;
    EXPECT_TRUE((*held.handle)->Has(Root::Enum_APINodeGeneratedFlags::E_registered)) << held.name;
  }
  EXPECT_EQ(ArityProblems(DatabaseMySQL::Registrar().Entries()), std::vector<std::string>());
}

TEST_F(MySQLLua, WrappersCheckTheirCountsBeforeAnyConnection) {
  struct Case {
    const char* code;
    const char* error;
  };
  // An empty error means that the script must run through, its own asserts included. Unbuffered
  // reads back as 0 or 1 whatever was assigned: 5 gives 1, and so does true. That case ends by
  // setting 0 again.
  const Case cases[] = {
      {"db:Connect('a', 'b', 'c')",
       "Function 'DatabaseMySQL::Database::Connect' expected 4 argument(s), but 3 was provided."},
      {"db:Query('a', 'b', 'c')",
       "Function 'DatabaseMySQL::Database::Query' expected 1 to 2 arguments, but 3 was provided."},
      {"db:EscapeString()",
       "Function 'DatabaseMySQL::Database::EscapeString' expected 1 argument(s), but 0 was provided."},
      {"db.Unbuffered = 5 assert(db.Unbuffered == 1) db.Unbuffered = 0 assert(db.Unbuffered == 0) "
       "db.Unbuffered = true assert(db.Unbuffered == 1) db.Unbuffered = 0",
       ""},
      {"DatabaseMySQL.PluginInit() DatabaseMySQL.PluginInit() DatabaseMySQL.PluginInit()", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(Try(c.code), c.error);
  }
  // The refused calls must leave no trace: a Connect with three arguments that got through to the
  // database could have dropped the connection or logged a warning.
  EXPECT_TRUE(mDatabase->m_Connected);
  EXPECT_EQ(mLog.Count(), 0u);
}

TEST_F(MySQLLua, AScriptQueriesAndReadsRows) {
  // Each assert carries a number as its message, so the text Try returns names the step that
  // failed. The script opens a connection of its own, and the INSERT passes the password as the
  // second argument to stand in for the stars; step 10 reads it back. Fetching past the last row
  // gives a map of size 0, not nil, and a failed query still returns a userdata, so step 13 looks
  // at Error instead. In step 11 the C++ literal becomes "\\'" in Lua, which is a backslash and a
  // quote.
  EXPECT_EQ(Try("local other = DatabaseMySQL.Database() "
                "assert(other:Connect(host, user, password, database) == 1, '1') assert(other.Connected == 1, '2') "
                "assert(other:Query('CREATE TEMPORARY TABLE t (a INT, s VARCHAR(20))'), '3') "
                "other:Query('INSERT INTO t VALUES (4, ' .. \"'********'\" .. ')', password) "
                "assert(other.AffectedRows == 1, '4') "
                "local result = other:Query('SELECT a, s FROM t') "
                "assert(result.NumRows == 1, '5') "
                "local first = result:FetchRow() local second = result:FetchRow() "
                "assert(not rawequal(first, second), '6') assert(first.Size == 2, '7') assert(second.Size == 0, '8') "
                "assert(tostring(first:Get('a')) == '4', '9') assert(tostring(first:Get('s')) == password, '10') "
                "assert(other:EscapeString(\"'\") == \"\\\\'\", '11') "
                "local failed = other:Query('SELEC 1') assert(type(failed) == 'userdata', '12') "
                "assert(other.Error ~= '', '13') other:Close() assert(other.Connected == 0, '14')"),
            "");
}

}  // namespace
}  // namespace tavtest
