/*
 * Runs SQL statements through the MariaDB client library, which is loaded on first use. Make
 * creates and configures a handle and Connect opens it; after that a statement goes either through
 * Send and TakeRows or, with a bound value, through RunPrepared. Both ways yield a Rows object
 * that hides which protocol its rows come from. Each Rows stands in its connection's mLive list,
 * so the connection can release the open sets before it closes. mStatementError and
 * mPreparedAffected describe the latest statement and are reset when the next one starts.
 */
#include "plugins/mysql/Connection.h"

#include <errmsg.h>
#include <mysql.h>

#include <algorithm>

#include "platform/sys/Library.h"

namespace DatabaseMySQL {

namespace {

// The MariaDB client is opened at the first connection or escape: a project
// without a database never loads it.
#define TAV_MARIADB_FUNCTIONS(X)                                                                              \
  X(mysql_affected_rows) X(mysql_close) X(mysql_errno) X(mysql_error) X(mysql_escape_string)                   \
  X(mysql_fetch_fields) X(mysql_fetch_lengths) X(mysql_fetch_row) X(mysql_free_result) X(mysql_init)           \
  X(mysql_server_init) X(mysql_num_fields) X(mysql_num_rows) X(mysql_options) X(mysql_real_connect)            \
  X(mysql_real_escape_string) X(mysql_real_query) X(mysql_stmt_affected_rows) X(mysql_stmt_attr_set)           \
  X(mysql_stmt_bind_param) X(mysql_stmt_bind_result) X(mysql_stmt_close) X(mysql_stmt_errno)                   \
  X(mysql_stmt_error) X(mysql_stmt_execute) X(mysql_stmt_fetch) X(mysql_stmt_fetch_column)                     \
  X(mysql_stmt_field_count) X(mysql_stmt_init) X(mysql_stmt_num_rows) X(mysql_stmt_param_count)                \
  X(mysql_stmt_prepare) X(mysql_stmt_result_metadata) X(mysql_stmt_store_result) X(mysql_store_result)         \
  X(mysql_use_result)
// A client function can be called through Client() only when it is named in the list above.
TAV_LIBRARY_FUNCTIONS(MariaDBFunctions, TAV_MARIADB_FUNCTIONS)

const MariaDBFunctions* Client(std::string* error = nullptr) {
  // Null when the library cannot be loaded, with the reason in the error text. Connection's
  // methods do not test for it, because Make gives out no connection without the library.
  return platform::sys::LibraryFunctions<MariaDBFunctions>(TAV_MARIADB_SONAME, error);
}

MYSQL* HandleOf(void* handle) { return static_cast<MYSQL*>(handle); }
MYSQL_RES* SetOf(void* set) { return static_cast<MYSQL_RES*>(set); }
MYSQL_STMT* StatementOf(void* statement) { return static_cast<MYSQL_STMT*>(statement); }

// The least buffer of a text-bound column (a stored result set knows its
// longest value; one read row by row does not); a longer value grows it.
constexpr unsigned long kFirstColumnBuffer = 256;

}  // namespace

// Make copies these values, so a change affects connections made later and not the open ones.
Settings gSettings;

std::string EscapeWithoutConnection(const std::string& text) {
  // The plain escape reads the library's default character set, which its
  // initialisation sets up (a connection handle's creation does it too).
  static const bool initialised = Client() && Client()->mysql_server_init(0, nullptr, nullptr) == 0;
  // The outcome of the first call is kept for the process: if that one failed, later calls give an
  // empty string too.
  if (!initialised) return std::string();
  // In the worst case each byte is escaped into two, and the client adds a terminating zero. For
  // "it's" that is 9 bytes of room, of which 5 are used.
  std::string out(2 * text.size() + 1, '\0');
  const unsigned long n = Client()->mysql_escape_string(out.data(), text.data(), text.size());
  out.resize(n);
  return out;
}

// ---- Connection

std::string Connection::LibraryError() {
  std::string error;
  Client(&error);
  return error;
}

std::shared_ptr<Connection> Connection::Make() {
  if (!Client()) return nullptr;
  MYSQL* handle = Client()->mysql_init(nullptr);
  if (!handle) return nullptr;
  // Without a connect time-out a server that accepts and never greets
  // holds the thread for good.
  const Settings settings = gSettings;
  // The options have to be set between mysql_init and mysql_real_connect to apply to the
  // connection.
  Client()->mysql_options(handle, MYSQL_OPT_CONNECT_TIMEOUT, &settings.connectTimeout);
  Client()->mysql_options(handle, MYSQL_OPT_READ_TIMEOUT, &settings.readTimeout);
  Client()->mysql_options(handle, MYSQL_OPT_WRITE_TIMEOUT, &settings.writeTimeout);
  // A reconnect starts a new session on the server: temporary tables, user variables and an open
  // transaction of the old one are gone.
  const my_bool reconnect = 1;
  Client()->mysql_options(handle, MYSQL_OPT_RECONNECT, &reconnect);
  // No TLS option is set: the connector then asks for none.
  std::shared_ptr<Connection> connection(new Connection());
  connection->mHandle = handle;
  return connection;
}

// Release takes its entry off mLive, which is what ends the loop. A Rows that the caller still
// holds is left empty, and its own destructor then does nothing; it must not be read any more.
Connection::~Connection() {
  // Result sets read through the handle: they go first.
  while (!mLive.empty()) mLive.back()->Release();
  Client()->mysql_close(HandleOf(mHandle));
}

bool Connection::Connect(const std::string& host, const std::string& user, const std::string& password,
                         const std::string& database) {
  // Port 0 and the null socket leave both to the client's defaults. Flags of 0 do not ask for
  // several statements in one query.
  return Client()->mysql_real_connect(HandleOf(mHandle), host.c_str(), user.c_str(), password.c_str(), database.c_str(), 0,
                            nullptr, 0) != nullptr;
}

std::string Connection::Error() const {
  // The noted text comes first because it says more than the handle's: NoteLoss has added that the
  // outcome is unknown.
  return mStatementError.empty() ? Client()->mysql_error(HandleOf(mHandle)) : mStatementError;
}

bool Connection::HasError() const {
  // The client reports "no error" as an empty string, so its first character decides.
  return !mStatementError.empty() || *Client()->mysql_error(HandleOf(mHandle)) != '\0';
}

std::string Connection::Escape(const std::string& text) const {
  std::string out(2 * text.size() + 1, '\0');
  // Unlike the escape without a connection, this one follows the connection's character set. The
  // client's failure value, -1 as an unsigned number, gives an empty result.
  const unsigned long n = Client()->mysql_real_escape_string(HandleOf(mHandle), out.data(), text.data(), text.size());
  out.resize(n == static_cast<unsigned long>(-1) ? 0 : n);
  return out;
}

bool Connection::Send(const std::string& statement) {
  // Cleared first, so that Error and AffectedRows do not answer for an earlier statement.
  mPreparedAffected.reset();
  mStatementError.clear();
  if (Client()->mysql_real_query(HandleOf(mHandle), statement.data(), statement.size()) == 0) return true;
  NoteLoss();
  return false;
}

void Connection::NoteLoss() {
  // The connection broke after the statement was sent, so the server may or may not have carried
  // it out. Other errors keep the client's own text.
  if (Client()->mysql_errno(HandleOf(mHandle)) == CR_SERVER_LOST)
    mStatementError = Client()->mysql_error(HandleOf(mHandle)) + std::string(kOutcomeUnknown);
}

std::shared_ptr<Rows> Connection::TakeRows(bool unbuffered) {
  // Storing copies the whole set to the client at once. Using it reads row by row from the server,
  // and the connection is busy until the set is read to its end or freed.
  MYSQL_RES* set = unbuffered ? Client()->mysql_use_result(HandleOf(mHandle)) : Client()->mysql_store_result(HandleOf(mHandle));
  // No set is also the normal answer to a statement without rows; HasError tells the two cases
  // apart.
  if (!set) {
    // A procedure's rows, say, may stop coming while it carries on.
    NoteLoss();
    return nullptr;
  }
  return std::shared_ptr<Rows>(new Rows(this, set, nullptr, unbuffered));
}

int32_t Connection::AffectedRows() const {
  const uint64_t count = mPreparedAffected ? *mPreparedAffected : Client()->mysql_affected_rows(HandleOf(mHandle));
  // The client's error value has all 64 bits set; its low 32 bits, read as signed, give -1.
  return static_cast<int32_t>(static_cast<uint32_t>(count));
}

Connection::Prepared Connection::RunPrepared(const std::string& statement, size_t markers, const std::string& value,
                                             bool unbuffered, std::shared_ptr<Rows>& rows, std::string& error) {
  // Unprepared means that nothing was executed and the caller may try another form. Failed comes
  // with a text in error. Done leaves rows filled, or empty for a statement that has none.
  mPreparedAffected.reset();
  mStatementError.clear();
  MYSQL_STMT* stmt = Client()->mysql_stmt_init(HandleOf(mHandle));
  if (!stmt) return Prepared::Unprepared;
  // The server's count of markers decides: if the caller passes 2 and the server sees 1, the
  // statement is given up unexecuted.
  if (Client()->mysql_stmt_prepare(stmt, statement.data(), statement.size()) != 0 || Client()->mysql_stmt_param_count(stmt) != markers) {
    // A connection lost under the preparation is no refusal: the spliced
    // form would reconnect and run the statement in a new session before
    // the caller heard of the loss.
    if (Client()->mysql_stmt_errno(stmt) == CR_SERVER_LOST) {
      error = Client()->mysql_stmt_error(stmt);
      Client()->mysql_stmt_close(stmt);
      return Prepared::Failed;
    }
    Client()->mysql_stmt_close(stmt);
    return Prepared::Unprepared;
  }
  std::vector<MYSQL_BIND> parameters(markers);
  unsigned long length = value.size();
  // The same value goes to each marker. The binds only point at value and length, so both must
  // live until the execution is over.
  for (MYSQL_BIND& parameter : parameters) {
    parameter.buffer_type = MYSQL_TYPE_STRING;
    parameter.buffer = const_cast<char*>(value.data());
    parameter.buffer_length = length;
    parameter.length = &length;
  }
  const auto fail = [&]() {
    // Read before the close, which frees the statement together with its message. From this point
    // on the statement may have run, hence the added note on a lost connection; a loss during the
    // preparation gets none.
    error = Client()->mysql_stmt_error(stmt);
    if (Client()->mysql_stmt_errno(stmt) == CR_SERVER_LOST) error += kOutcomeUnknown;
    Client()->mysql_stmt_close(stmt);
    return Prepared::Failed;
  };
  if (Client()->mysql_stmt_bind_param(stmt, parameters.data()) != 0 || Client()->mysql_stmt_execute(stmt) != 0) return fail();
  // The connection's own count does not follow a prepared statement.
  mPreparedAffected = Client()->mysql_stmt_affected_rows(stmt);
  if (Client()->mysql_stmt_field_count(stmt) == 0) {
    // A statement without rows (an insert, say).
    Client()->mysql_stmt_close(stmt);
    rows.reset();
    return Prepared::Done;
  }
  if (!unbuffered) {
    // Set before the storing, which then measures the longest value of each column. The metadata
    // is fetched afterwards, and Rows sizes its buffers by it.
    const my_bool longest = 1;
    Client()->mysql_stmt_attr_set(stmt, STMT_ATTR_UPDATE_MAX_LENGTH, &longest);
    if (Client()->mysql_stmt_store_result(stmt) != 0) return fail();
  }
  MYSQL_RES* columns = Client()->mysql_stmt_result_metadata(stmt);
  if (!columns) return fail();
  // Rows takes over both the metadata and the statement and frees them in Release.
  rows.reset(new Rows(this, columns, stmt, unbuffered));
  return Prepared::Done;
}

// ---- Rows

struct Rows::Bound {
  // One entry per column in each vector. The binds hold pointers into the other three, so resizing
  // a buffer means updating its bind.
  std::vector<MYSQL_BIND> binds;
  std::vector<std::string> buffers;
  std::vector<unsigned long> lengths;
  std::vector<my_bool> nulls;
};

Rows::Rows(Connection* connection, void* set, void* statement, bool unbuffered)
    : mConnection(connection), mSet(set), mStatement(statement), mUnbuffered(unbuffered) {
  // Registered so that the connection's destructor can release this set.
  mConnection->mLive.push_back(this);
  if (!mStatement) return;
  // Every column comes back as text, as the plain protocol gives it.
  const size_t n = Client()->mysql_num_fields(SetOf(mSet));
  const MYSQL_FIELD* fields = Client()->mysql_fetch_fields(SetOf(mSet));
  mBound = std::make_unique<Bound>();
  mBound->binds.assign(n, MYSQL_BIND{});
  mBound->buffers.resize(n);
  mBound->lengths.assign(n, 0);
  mBound->nulls.assign(n, 0);
  for (size_t i = 0; i < n; ++i) {
    // A longest value of 1000 bytes gives a buffer of 1000; a length of 0, as in an unbuffered
    // set, gives 256.
    const unsigned long size = std::max<unsigned long>(fields[i].max_length, kFirstColumnBuffer);
    mBound->buffers[i].resize(size);
    MYSQL_BIND& bind = mBound->binds[i];
    bind.buffer_type = MYSQL_TYPE_STRING;
    bind.buffer = mBound->buffers[i].data();
    bind.buffer_length = size;
    bind.length = &mBound->lengths[i];
    bind.is_null = &mBound->nulls[i];
  }
  Client()->mysql_stmt_bind_result(StatementOf(mStatement), mBound->binds.data());
}

Rows::~Rows() { Release(); }

void Rows::Release() {
  // An empty mSet marks a released object, so the second call, from the destructor or the
  // connection, has no effect.
  if (!mSet) return;
  Client()->mysql_free_result(SetOf(mSet));
  if (mStatement) Client()->mysql_stmt_close(StatementOf(mStatement));
  mSet = nullptr;
  mStatement = nullptr;
  mRow = nullptr;
  std::vector<Rows*>& live = mConnection->mLive;
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

Rows::Fetched Rows::Next() {
  if (!mStatement) {
    const MariaDBFunctions& client = *Client();
    mRow = client.mysql_fetch_row(SetOf(mSet));
    // The lengths belong to the current row and are asked for again with each one.
    mLengths = mRow ? client.mysql_fetch_lengths(SetOf(mSet)) : nullptr;
    return mRow ? Fetched::Row : Fetched::End;
  }
  MYSQL_STMT* stmt = StatementOf(mStatement);
  const int outcome = Client()->mysql_stmt_fetch(stmt);
  if (outcome == MYSQL_NO_DATA) return Fetched::End;
  // The fetch answers 0 for a row, 1 for an error, and has special values for the end and for a
  // cut-off value.
  if (outcome == 1) return Fetched::Failed;
  if (outcome == MYSQL_DATA_TRUNCATED) {
    // A value longer than its buffer: the buffer grows and the column is
    // read again whole.
    for (size_t i = 0; i < mBound->binds.size(); ++i) {
      MYSQL_BIND& bind = mBound->binds[i];
      // Nulls and values that fit are left alone. A value of 1000 bytes in a buffer of 256 has the
      // length 1000, so the buffer grows to that and the column is read again from offset 0.
      if (mBound->nulls[i] || mBound->lengths[i] <= bind.buffer_length) continue;
      mBound->buffers[i].resize(mBound->lengths[i]);
      bind.buffer = mBound->buffers[i].data();
      bind.buffer_length = mBound->lengths[i];
      if (Client()->mysql_stmt_fetch_column(stmt, &bind, i, 0) != 0) return Fetched::Failed;
    }
    // The client works on its own copy of the binds; without this the next fetch would write into
    // the old buffers, which the resizing has freed.
    Client()->mysql_stmt_bind_result(stmt, mBound->binds.data());
  }
  return Fetched::Row;
}

// Empty for a plain set, whose errors are found on the connection.
std::string Rows::FetchError() const { return mStatement ? Client()->mysql_stmt_error(StatementOf(mStatement)) : ""; }

int64_t Rows::Count() const {
  // For a plain set read row by row, the count is complete only after the last row has been
  // fetched.
  return static_cast<int64_t>(mStatement ? Client()->mysql_stmt_num_rows(StatementOf(mStatement)) : Client()->mysql_num_rows(SetOf(mSet)));
}

// For a prepared statement mSet is its metadata, so the column queries here serve both kinds.
size_t Rows::Columns() const { return Client()->mysql_num_fields(SetOf(mSet)); }
const char* Rows::Name(size_t column) const { return Client()->mysql_fetch_fields(SetOf(mSet))[column].name; }
uint32_t Rows::Flags(size_t column) const { return Client()->mysql_fetch_fields(SetOf(mSet))[column].flags; }
int Rows::Type(size_t column) const { return Client()->mysql_fetch_fields(SetOf(mSet))[column].type; }

std::string_view Rows::BoundValue(size_t column) const {
  // A null gives a view without data, while an empty text gives one of length 0 that points into
  // its buffer. Works only for a prepared statement's rows, and a view holds until the next fetch
  // or the release.
  if (mBound->nulls[column]) return {};
  return std::string_view(mBound->buffers[column].data(), mBound->lengths[column]);
}

}  // namespace DatabaseMySQL
