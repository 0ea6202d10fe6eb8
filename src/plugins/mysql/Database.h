#pragma once
// DatabaseMySQL.Database and DatabaseMySQL.DatabaseResult: the Root
// database interface over a MySQL (MariaDB Connector/C) client connection.
// Every call is synchronous on the GUI thread.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "bind/ObjectFieldRule.h"
#include "plugins/mysql/Connection.h"
#include "plugins/mysql/Row.h"
#include "plugins/root/database/Database.h"

namespace DatabaseMySQL {

// The plug-in's initialisation: nothing to do.
void Func_PluginInit();

// clang-format off
#define DATABASEMYSQL_NAMESPACE_MEMBERS(X, C) \
  X(C, BIND, PluginInit, TAV::Invoked<&Func_PluginInit>)

// Unbuffered: a query's rows are read one by one as FetchRow asks (true) or
// stored whole when the query runs (false).
#define DATABASEMYSQL_DATABASE_MEMBERS(X, C)                                    \
  X(C, FIELD, Unbuffered, bool, false, kept, field)                             \
  X(C, BIND, _New, TAV::Constructor<&Database::Func__New>)                      \
  X(C, BIND, _Clone, TAV::Clone<Database>)                                      \
  X(C, BIND, Connect, TAV::Function<&Database::Func_Connect>)                   \
  X(C, BIND, Error, TAV::Getter<&Database::Get_Error>)                          \
  X(C, BIND, EscapeString, TAV::Function<&Database::Func_EscapeString>)         \
  X(C, BIND, Query, (TAV::Function<&Database::Func_Query, TAV::Literal{""}>))   \
  X(C, BIND, Close, TAV::Function<&Database::Func_Close>)                       \
  X(C, BIND, AffectedRows, TAV::Getter<&Database::Get_AffectedRows>)

#define DATABASEMYSQL_RESULT_MEMBERS(X, C)                                      \
  X(C, BIND, _New, TAV::Constructor<&DatabaseResult::Func__New>)                \
  X(C, BIND, _Clone, TAV::Clone<DatabaseResult>)                                \
  X(C, BIND, FetchRow, TAV::OwnedResult<&DatabaseResult::Func_FetchRow>)        \
  X(C, BIND, NumRows, TAV::Getter<&DatabaseResult::Get_NumRows>)
// clang-format on

// One client connection. Copies share the connection (and close it when the
// last of them lets it go); equal databases share it and agree on
// Unbuffered and Connected.
class Database : public TAV::ApiObject<Database, Root::Database> {
 public:
  // Closes the current connection, then connects; false (with a Warning
  // and the handle kept for Error) when the server refuses.
  bool Func_Connect(const String& host, const String& user, const String& password, const String& database) override;
  // The last error's text; empty without a connection handle.
  String Get_Error() override;
  // The text escaped for a quoted literal; without a connection by the
  // client library's plain rules.
  String Func_EscapeString(const String& text) override;
  // Runs the statement. A non-empty `hidden` value stands in every
  // placeholder "'********'": sent as a bound parameter of a prepared
  // statement, or, where the server will not prepare the statement so,
  // escaped and spliced in. Logged texts show the placeholder, never the
  // value. Empty on failure.
  TAV::StrongPtr<Root::DatabaseResult> Func_Query(const String& query, const String& hidden) override;
  // Lets the connection go and clears Connected.
  void Func_Close() override;
  // -1 without a connection handle.
  int32_t Get_AffectedRows() override;
  // Whether Get_Error would give a text, without making it.
  bool HasError() const { return mConnection && mConnection->HasError(); }

  // Stored: "Unbuffered", then the Root.Database part. Equality also asks
  // for the same connection.
  void Serialize(TAV::Serial* serial) override;
  bool operator==(const Database& other) const;
  // The member-wise copy: the connection is shared.
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }

  TAV_DECLARE_MEMBERS(DATABASEMYSQL_DATABASE_MEMBERS)

 private:
  TAV::StrongPtr<Root::DatabaseResult> ResultOf(std::shared_ptr<Rows> rows);
  TAV::StrongPtr<Root::DatabaseResult> Failed(const String& query, const char* what, const String& error);
  TAV::StrongPtr<Root::DatabaseResult> RunSpliced(const String& query, const String& hidden);

  std::shared_ptr<Connection> mConnection;
};

// The outcome of one statement. Copies share its result set; it reads
// nothing once its database is gone or its connection closed.
class DatabaseResult : public TAV::ApiObject<DatabaseResult, Root::DatabaseResult> {
 public:
  // The next row: column name to value (typed by the column's type when the
  // column is numeric); empty at the end and on failure.
  Root::MapStringVariant Func_FetchRow() override;
  int32_t Get_NumRows() override;

  bool operator==(const DatabaseResult& other) const;
  // The member-wise copy: the result set is shared.
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }

  TAV_DECLARE_MEMBERS(DATABASEMYSQL_RESULT_MEMBERS)

 private:
  friend class Database;
  // The next row read into mRows: false at the end and on failure (warned).
  bool NextRow();
  // The dictionary of the row NextRow read.
  Root::MapStringVariant RowOfFields();
  std::shared_ptr<Rows> mRows;
  // The columns' names and kinds, read at the first row.
  RowShape mShape;
};

}  // namespace DatabaseMySQL
