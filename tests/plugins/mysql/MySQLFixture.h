#pragma once
// The DatabaseMySQL plug-in registered after Root (its description from
// api/), the kit's private MariaDB server, and a database connected to it as
// the test user (with long time-outs). A log capture over the whole case finds the test user's
// password in no entry.
#include <gtest/gtest.h>

#include <string>

#include "kit/LogCapture.h"
#include "kit/MariaDB.h"
#include "kit/PluginHost.h"
#include "plugins/mysql/Connection.h"
#include "plugins/mysql/Database.h"
#include "plugins/mysql/Registration.h"

namespace tavtest {

class MySQLHost : public PluginHost {
 protected:
  MySQLHost() : PluginHost("", {{"DatabaseMySQL", DatabaseMySQL::Preregister, DatabaseMySQL::Register}}) {}

  void SetUp() override {
    PluginHost::SetUp();
    ASSERT_TRUE(MariaDB::Get()) << MariaDB::Failure();
    mDatabase = DatabaseMySQL::Database::Func__New();
    // The shared connection waits as long as a loaded machine's disk may
    // take over a statement; the cases on time-outs connect their own.
    const DatabaseMySQL::Settings kept = DatabaseMySQL::gSettings;
    DatabaseMySQL::gSettings.readTimeout = DatabaseMySQL::gSettings.writeTimeout = 60;
    const bool connected = Connect(*mDatabase);
    DatabaseMySQL::gSettings = kept;
    ASSERT_TRUE(connected);
    mLog.Reset();
  }
  void TearDown() override {
    const std::string escaped = DatabaseMySQL::EscapeWithoutConnection(MariaDB::kPassword);
    for (const std::string& message : mWholeLog.Messages()) {
      EXPECT_EQ(message.find(MariaDB::kPassword), std::string::npos) << message;
      EXPECT_EQ(message.find(escaped), std::string::npos) << message;
    }
    mDatabase.reset();
    PluginHost::TearDown();
  }

  static bool Connect(DatabaseMySQL::Database& database, const char* password = MariaDB::kPassword) {
    return database.Func_Connect(MariaDB::kHost, MariaDB::kUser, password, MariaDB::kDatabase);
  }

  LogCapture mWholeLog;
  LogCapture mLog;
  TAV::StrongPtr<DatabaseMySQL::Database> mDatabase;
};

}  // namespace tavtest
