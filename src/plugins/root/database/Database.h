#pragma once
// Root.Database and Root.DatabaseResult: the interface that database
// plug-ins implement. The Root plug-in fixes only the operations; what the
// connection parameters mean, how text is escaped and what a row holds is
// the implementing plug-in's.
#include <cstdint>

#include "base/Abstract.h"
#include "model/MemberTable.h"
#include "model/TypeRules.h"
#include "model/map/MapStringVariant.h"

namespace Root {

class DatabaseResult;

// Every member calls the virtual operation, so the implementing class
// answers. The hidden value goes to the implementation unchanged: it keeps
// the value out of the logged SQL and puts it in place of the placeholder
// "'********'". Connected is stored.
#define ROOT_DATABASE_MEMBERS(X, C)                                           \
  X(C, FIELD, Connected, bool, false, kept, field)                            \
  X(C, BIND, Connect, TAV::Function<&Database::Func_Connect>)                 \
  X(C, BIND, EscapeString, TAV::Function<&Database::Func_EscapeString>)       \
  X(C, BIND, Query, (TAV::Function<&Database::Func_Query, TAV::Literal{""}>)) \
  X(C, BIND, Close, TAV::Function<&Database::Func_Close>)                     \
  X(C, BIND, Error, TAV::Getter<&Database::Get_Error>)                        \
  X(C, BIND, AffectedRows, TAV::Getter<&Database::Get_AffectedRows>)

class Database : public TAV::ApiObject<Database> {
 public:
  // True when the connection is open.
  virtual bool Func_Connect(const String& host, const String& user, const String& password, const String& database) = 0;
  // The text of the connection's last error.
  virtual String Get_Error() { return String(); }
  // The text escaped for use inside a quoted SQL string.
  virtual String Func_EscapeString(const String& text) = 0;
  // The result of the SQL text, empty when the query failed.
  virtual TAV::StrongPtr<DatabaseResult> Func_Query(const String& sql, const String& hidden) = 0;
  virtual void Func_Close() = 0;
  // Rows changed by the last statement.
  virtual int32_t Get_AffectedRows() { return 0; }

  void Serialize(TAV::Serial* serial) override;
  TAV_OBJECT_EQUALITY(Database, ROOT_DATABASE_MEMBERS)

  TAV_DECLARE_MEMBERS(ROOT_DATABASE_MEMBERS)
};

// Database is the database the result came from: compared, not stored.
#define ROOT_DATABASE_RESULT_MEMBERS(X, C)                            \
  X(C, FIELD, Database, TAV::WeakPtr<Database>, , state, field)       \
  X(C, BIND, FetchRow, TAV::Function<&DatabaseResult::Func_FetchRow>) \
  X(C, BIND, NumRows, TAV::Getter<&DatabaseResult::Get_NumRows>)

class DatabaseResult : public TAV::ApiObject<DatabaseResult> {
 public:
  // One row: column name to value.
  virtual MapStringVariant Func_FetchRow() = 0;
  virtual int32_t Get_NumRows() { return 0; }

  TAV_OBJECT_EQUALITY(DatabaseResult, ROOT_DATABASE_RESULT_MEMBERS)

  TAV_DECLARE_MEMBERS(ROOT_DATABASE_RESULT_MEMBERS)
};

}  // namespace Root
