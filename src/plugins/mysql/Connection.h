#pragma once
// The client library's handles, owned once and shared: a Connection is one
// connection handle, shared by a database object and its copies and closed
// when the last of them lets it go; a Rows is one result set (of a plain
// statement or of a prepared one whose columns are bound as text), shared
// by a result object and its copies. Closing a connection first releases
// every result set still reading from it, so no result set outlives the
// handle it needs, and each handle is released exactly once.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace DatabaseMySQL {

class Rows;

// Bytes escaped for a quoted literal by the client library's rules without a
// connection (apostrophe, double quote, backslash, NUL, line ends, Ctrl-Z).
std::string EscapeWithoutConnection(const std::string& text);

// The time-outs a connection takes at its Connect, in whole seconds (the
// client library counts no finer). A server that accepts and never greets
// fails the connect after `connect`; a statement whose reply does not come
// within `read` fails with its outcome unknown.
struct Settings {
  unsigned connectTimeout = 5;
  unsigned readTimeout = 3;
  unsigned writeTimeout = 3;
};
extern Settings gSettings;

// Added to the library's text when the connection was lost while a
// statement was under way: it may have run, and its session is gone.
inline constexpr char kOutcomeUnknown[] =
    " (the statement's outcome is unknown: it may have run on the server; its session has ended, so the next "
    "statement runs in a new one)";

class Connection {
 public:
  // A new handle with the plug-in's options (the time-outs of gSettings,
  // reconnection on, no TLS requested); null when none was made (also when
  // the client library cannot be loaded).
  static std::shared_ptr<Connection> Make();
  // Why the client library (opened at the first handle or escape) cannot
  // be loaded; an empty text when it is.
  static std::string LibraryError();
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool Connect(const std::string& host, const std::string& user, const std::string& password,
               const std::string& database);
  // The text of the last error, empty when the last call succeeded: the
  // masked error of a failed prepared or spliced statement when one was set
  // (every copy of a database reads it here), else the library's text.
  std::string Error() const;
  // Whether Error would give a text.
  bool HasError() const;
  // Kept until the next statement is sent.
  void SetStatementError(std::string error) { mStatementError = std::move(error); }
  std::string Escape(const std::string& text) const;
  // Sends a statement (its exact bytes); false when it failed (when the
  // connection was lost under it, Error says that its outcome is unknown).
  bool Send(const std::string& statement);
  // The result set of the statement just sent, stored whole or read row by
  // row; null when the statement made none (or it could not be taken).
  std::shared_ptr<Rows> TakeRows(bool unbuffered);
  // The low 32 bits of the last statement's affected-row count.
  int32_t AffectedRows() const;

  // A statement with parameter markers, each bound to `value`.
  enum class Prepared {
    Unprepared,  // the server would not prepare it with these markers: nothing ran
    Failed,      // it ran and failed; `error` says why
    Done,        // it ran; `rows` holds its result set, if any
  };
  Prepared RunPrepared(const std::string& statement, size_t markers, const std::string& value, bool unbuffered,
                       std::shared_ptr<Rows>& rows, std::string& error);

 private:
  friend class Rows;
  Connection() = default;
  // After a failed call: a connection lost under a statement makes Error
  // say that its outcome is unknown.
  void NoteLoss();
  void* mHandle = nullptr;  // MYSQL*
  std::vector<Rows*> mLive;
  // The affected rows of the last statement when it was a prepared one.
  std::optional<uint64_t> mPreparedAffected;
  std::string mStatementError;
};

class Rows {
 public:
  ~Rows();
  Rows(const Rows&) = delete;
  Rows& operator=(const Rows&) = delete;

  // True once the connection it read from was closed under it.
  bool Released() const { return !mSet; }
  bool Unbuffered() const { return mUnbuffered; }
  bool Prepared() const { return mStatement != nullptr; }

  enum class Fetched { Row, End, Failed };
  // The next row; Failed only for a prepared statement's fetch, whose error
  // is FetchError().
  Fetched Next();
  std::string FetchError() const;
  int64_t Count() const;

  size_t Columns() const;
  const char* Name(size_t column) const;
  uint32_t Flags(size_t column) const;
  int Type(size_t column) const;
  // The current row's value; an SQL NULL is empty.
  std::string_view Value(size_t column) const {
    if (mStatement) return BoundValue(column);
    return mRow[column] ? std::string_view(mRow[column], mLengths[column]) : std::string_view();
  }

 private:
  friend class Connection;
  Rows(Connection* connection, void* set, void* statement, bool unbuffered);
  void Release();
  std::string_view BoundValue(size_t column) const;

  Connection* mConnection;
  void* mSet;        // MYSQL_RES*: the rows, or a prepared statement's column descriptions
  void* mStatement;  // MYSQL_STMT*, or null for a plain statement
  bool mUnbuffered;
  // A plain statement's current row.
  char** mRow = nullptr;
  unsigned long* mLengths = nullptr;
  // A prepared statement's columns, bound as text.
  struct Bound;
  std::unique_ptr<Bound> mBound;
};

}  // namespace DatabaseMySQL
