#include "plugins/mysql/Database.h"

#include <algorithm>

#include "base/Log.h"
#include "base/SerialMembers.h"
#include "engine/API.h"
#include "model/ArrayAccessors.h"
#include "plugins/root/variant/VariantStore.h"

namespace DatabaseMySQL {

namespace {

using TAV::Level::Verbose;
using TAV::Level::Warning;

constexpr char kPlaceholder[] = "'********'";
constexpr size_t kPlaceholderSize = sizeof(kPlaceholder) - 1;
constexpr uint32_t kNumericFlag = 0x8000;

bool gEscapeTested = false;

void Warn(const String& message) { TAV::Log(0, Warning, message); }

// The query with every placeholder replaced by `by`, the search resuming
// after each replacement; `count` gets the number replaced.
String Replaced(const String& query, const String& by, size_t& count) {
  String out;
  count = 0;
  size_t from = 0;
  for (size_t at; (at = query.find(kPlaceholder, from)) != String::npos; from = at + kPlaceholderSize) {
    out.append(query, from, at - from);
    out += by;
    ++count;
  }
  out.append(query, from, String::npos);
  return out;
}

// The length of the longest start of `text` from `at` that is also a start
// of `secret`.
size_t CommonStart(const String& text, size_t at, const String& secret) {
  size_t n = 0;
  while (at + n < text.size() && n < secret.size() && text[at + n] == secret[n]) ++n;
  return n;
}

// The server's error about a spliced statement may quote the statement from
// the error on ("... near '<text>' at line 1"), cut short, the value
// included: the quoted text stops where a value begins. Then every whole
// occurrence of the value becomes the placeholder's stars, and so does a
// quoted run that is only the value's start (the server cuts long quoted
// values short: "Duplicate entry '<start of value>...'").
String WithoutValue(String error, const String& value, const String& escaped, const String& statement) {
  const size_t near = error.find("near '");
  if (near != String::npos) {
    const size_t start = near + 6;
    const size_t end = error.rfind("' at line");
    const size_t length = end == String::npos || end < start ? error.size() - start : end - start;
    const size_t in = statement.find(error.substr(start, length));
    const String spliced = "'" + escaped + "'";
    size_t keep = in == String::npos ? 0 : length;
    for (size_t at = 0; in != String::npos && (at = statement.find(spliced, at)) != String::npos;
         at += spliced.size()) {
      if (at < in + length && at + spliced.size() > in) {
        keep = at > in ? at - in : 0;
        break;
      }
    }
    if (keep < length) error.replace(start + keep, length - keep, "...");
  }
  for (const String* secret : {&escaped, &value}) {
    for (size_t at; !secret->empty() && (at = error.find(*secret)) != String::npos;)
      error.replace(at, secret->size(), "********");
  }
  for (size_t quote = 0; (quote = error.find('\'', quote)) != String::npos; ++quote) {
    const size_t from = quote + 1;
    const size_t run = std::max(CommonStart(error, from, value), CommonStart(error, from, escaped));
    // The server may mark the cut with "...".
    const size_t end = error.compare(from + run, 3, "...") == 0 ? from + run + 3 : from + run;
    if (run > 0 && (end == error.size() || error[end] == '\'')) {
      error.replace(from, run, "********");
      quote = from + 8;
    }
  }
  return error;
}

// The kind of the numeric value type a column type code gives: code 1
// (TINYINT) byte, 2 short, 4 (FLOAT) float, 8 (BIGINT) Long, 0, 5 and 246
// (the decimals and DOUBLE) double, any other numeric code int.
ColumnKind NumericKind(int code) {
  switch (code) {
    case 1:
      return ColumnKind::Byte;
    case 2:
      return ColumnKind::Short;
    case 4:
      return ColumnKind::Float;
    case 8:
      return ColumnKind::Long;
    case 0:
    case 5:
    case 246:
      return ColumnKind::Double;
    default:
      return ColumnKind::Int;
  }
}

// The registry's value type of a numeric kind.
TAV::StrongPtr<Root::APINode> TypeOf(ColumnKind kind) {
  switch (kind) {
    case ColumnKind::Byte:
      return Root::TypeNodeOf<uint8_t>();
    case ColumnKind::Short:
      return Root::TypeNodeOf<short>();
    case ColumnKind::Float:
      return Root::TypeNodeOf<float>();
    case ColumnKind::Long:
      return Root::TypeNodeOf<int64_t>();
    case ColumnKind::Double:
      return Root::TypeNodeOf<double>();
    default:
      return Root::TypeNodeOf<int>();
  }
}

}  // namespace

void Func_PluginInit() {}

TAV_DEFINE_MEMBERS(Database, DATABASEMYSQL_DATABASE_MEMBERS)
TAV_DEFINE_MEMBERS(DatabaseResult, DATABASEMYSQL_RESULT_MEMBERS)
TAV_DEFINE_SERIALIZE_OBJECT(Database, Root::Database, DATABASEMYSQL_DATABASE_MEMBERS)

bool Database::operator==(const Database& other) const {
  return TAV_FIELDS_EQUAL(DATABASEMYSQL_DATABASE_MEMBERS) && mConnection == other.mConnection &&
         Root::Database::operator==(other);
}

bool DatabaseResult::operator==(const DatabaseResult& other) const {
  return Root::DatabaseResult::operator==(other) && mRows == other.mRows;
}

// ---- Database

bool Database::Func_Connect(const String& host, const String& user, const String& password, const String& database) {
  Func_Close();
  mConnection = Connection::Make();
  if (!mConnection) {
    Warn("Could not initialize MySQL database connection handle: " + Connection::LibraryError());
    return false;
  }
  if (!mConnection->Connect(host, user, password, database)) {
    // The unconnected handle stays, so Error keeps saying why.
    Warn("Could not connect to MySQL database: " + Get_Error());
    return false;
  }
  m_Connected = true;
  return true;
}

String Database::Get_Error() { return mConnection ? mConnection->Error() : String(); }

String Database::Func_EscapeString(const String& text) {
  if (!gEscapeTested) {
    gEscapeTested = true;
    TAV_ASSERT(Func_EscapeString("A\'\"B") == "A\\'\\\"B");
  }
  return mConnection ? mConnection->Escape(text) : EscapeWithoutConnection(text);
}

void Database::Func_Close() {
  mConnection.reset();
  m_Connected = false;
}

int32_t Database::Get_AffectedRows() { return mConnection ? mConnection->AffectedRows() : -1; }

TAV::StrongPtr<Root::DatabaseResult> Database::Failed(const String& query, const char* what, const String& error) {
  TAV::Log(0, Verbose, "SQL: " + query);
  Warn(what + error);
  return {};
}

TAV::StrongPtr<Root::DatabaseResult> Database::ResultOf(std::shared_ptr<Rows> rows) {
  TAV::StrongPtr<DatabaseResult> result = DatabaseResult::Func__New();
  result->m_Database = GetThis();
  result->mRows = std::move(rows);
  return result;
}

TAV::StrongPtr<Root::DatabaseResult> Database::Func_Query(const String& query, const String& hidden) {
  if (!mConnection) return Failed(query, "Could not execute MySQL query: ", Get_Error());
  if (!hidden.empty()) {
    size_t markers = 0;
    const String statement = Replaced(query, "?", markers);
    if (markers > 0) {
      std::shared_ptr<Rows> rows;
      String error;
      switch (mConnection->RunPrepared(statement, markers, hidden, m_Unbuffered, rows, error)) {
        case Connection::Prepared::Done:
          return ResultOf(std::move(rows));
        case Connection::Prepared::Failed:
          // An error at execution can quote the bound value ("Incorrect
          // integer value: '<value>'", "Duplicate entry '<value>'").
          mConnection->SetStatementError(WithoutValue(error, hidden, Func_EscapeString(hidden), statement));
          return Failed(query, "Could not execute MySQL query: ", mConnection->Error());
        case Connection::Prepared::Unprepared:
          return RunSpliced(query, hidden);
      }
    }
  }
  if (!mConnection->Send(query)) return Failed(query, "Could not execute MySQL query: ", Get_Error());
  std::shared_ptr<Rows> rows = mConnection->TakeRows(m_Unbuffered);
  const String error = Get_Error();
  if (!rows && !error.empty()) return Failed(query, "Failed to execute MySQL query: ", error);
  return ResultOf(std::move(rows));
}

// A statement the server will not prepare with the value as a parameter
// (account statements: "IDENTIFIED BY ?"): the value escaped and spliced in
// between apostrophes; errors are told without it.
TAV::StrongPtr<Root::DatabaseResult> Database::RunSpliced(const String& query, const String& hidden) {
  const String escaped = Func_EscapeString(hidden);
  size_t count = 0;
  const String statement = Replaced(query, "'" + escaped + "'", count);
  const auto fail = [&](const char* what) {
    mConnection->SetStatementError(WithoutValue(mConnection->Error(), hidden, escaped, statement));
    return Failed(query, what, mConnection->Error());
  };
  if (!mConnection->Send(statement)) return fail("Could not execute MySQL query: ");
  std::shared_ptr<Rows> rows = mConnection->TakeRows(m_Unbuffered);
  if (!rows && !mConnection->Error().empty()) return fail("Failed to execute MySQL query: ");
  return ResultOf(std::move(rows));
}

// ---- DatabaseResult

Root::MapStringVariant DatabaseResult::Func_FetchRow() {
  // The row is made where the caller receives it: a dictionary moved on
  // the way costs a division by its bucket count to place its first name.
  if (!NextRow()) return {};
  return RowOfFields();
}

bool DatabaseResult::NextRow() {
  // Whether the database is there, without taking a reference for every
  // row: it is taken only to read an error's text.
  if (m_Database.expired()) {
    Warn("No database connection to fetch a row from.");
    return false;
  }
  if (!mRows) {
    Warn("Could not fetch row from empty MySQL result: " + m_Database.lock()->Get_Error());
    return false;
  }
  if (mRows->Released()) {
    Warn("No database connection to fetch a row from.");
    return false;
  }
  const Rows::Fetched fetched = mRows->Next();
  // A stored result set's rows are in memory: only the fetch itself can
  // fail, whatever later statements left on the connection. A set read row
  // by row reads from the connection, whose error then counts (asked
  // without making its text while there is none: this runs for every row;
  // the database is still there, as nothing but the client library ran
  // since it was found).
  String error;
  if (fetched == Rows::Fetched::Failed) {
    error = mRows->FetchError();
  } else if (mRows->Unbuffered() && !mRows->Prepared()) {
    const Root::Database& database = *m_Database.RawPtr();
    if (typeid(database) != typeid(Database) || static_cast<const Database&>(database).HasError())
      error = m_Database.lock()->Get_Error();
  }
  if (fetched == Rows::Fetched::Failed || !error.empty()) {
    Warn("Could not fetch row from MySQL result: " + error);
    return false;
  }
  return fetched == Rows::Fetched::Row;
}

Root::MapStringVariant DatabaseResult::RowOfFields() {
  if (mShape.Empty()) {
    // Each column's name and how its text becomes a value, once per result.
    // A numeric type that the registry holds otherwise than as the plain
    // number (or not at all) takes the variant's general way from text.
    for (size_t i = 0; i < mRows->Columns(); ++i) {
      if (!(mRows->Flags(i) & kNumericFlag)) {
        mShape.Add(mRows->Name(i), ColumnKind::Text, {});
        continue;
      }
      const ColumnKind kind = NumericKind(mRows->Type(i));
      TAV::StrongPtr<Root::APINode> type = TypeOf(kind);
      const bool plain = type && !type->Is(Root::Enum_APINodeType::E_unresolved) && !type->Get_IsEnumInt();
      mShape.Add(mRows->Name(i), plain ? kind : ColumnKind::Other, std::move(type));
    }
  }
  // One named result, built in place (no move on the way out).
  Root::MapStringVariant row = mShape.Start();
  for (size_t i = 0; i < mShape.Size(); ++i) mShape.Put(i, mRows->Value(i));
  return row;
}

int32_t DatabaseResult::Get_NumRows() {
  if (!m_Database.lock() || (mRows && mRows->Released())) {
    Warn("No database connection to row count from.");
    return -1;
  }
  if (!mRows) {
    Warn("Could not fetch row from empty MySQL result.");
    return 0;
  }
  return static_cast<int32_t>(static_cast<uint32_t>(mRows->Count()));
}

}  // namespace DatabaseMySQL
