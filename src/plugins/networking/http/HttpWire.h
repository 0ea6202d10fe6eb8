#pragma once
// The pieces of HTTP/1.1 that the client reads and writes, as plain functions
// over bytes: header lookup in a response's header block, the incremental
// decoder of chunked bodies, and the escaping of what a request carries.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Networking {

// Bounds on what one response may make the client hold.
inline constexpr size_t kMaxHttpHeaderBlock = size_t{64} << 10;
inline constexpr int64_t kMaxHttpBody = int64_t{256} << 20;

// The value of the header `name` in a header block (the status line and the
// header lines, each ending with CR LF): matched in any letter case at the
// start of a header line, never on the status line; spaces and tabs after
// the colon and before the line's end are skipped. The first such line wins.
std::optional<std::string_view> FindHeader(std::string_view block, std::string_view name);

// Whether a header's value lists `token` among its comma-separated items, in
// any letter case ("Transfer-Encoding: gzip, chunked", "Connection: close").
bool HeaderHasToken(std::string_view value, std::string_view token);

// Decodes a chunked body as its bytes arrive, across any number of calls: each
// call is given the bytes that follow those taken before, so a body that
// arrives over many ticks is read once and its bytes can be let go as they
// are taken. Chunk extensions (";name=value") are skipped, and so are
// trailer lines after the last chunk.
class ChunkedDecoder {
 public:
  enum Status {
    NeedMore,
    Done,
    // A size line that is not hexadecimal digits (with an optional extension),
    // or a chunk whose data does not end with CR LF.
    Invalid,
  };

  // Reads `data` (the body's bytes after those taken before), appending
  // chunk data to `out`; `taken` is how many bytes of `data` it took. A line
  // that has not arrived whole is not taken: it comes again with more.
  Status Feed(std::string_view data, std::string& out, size_t& taken);
  // The body's decoded length so far.
  int64_t Decoded() const { return mDecoded; }

 private:
  enum Stage { SizeLine, Data, DataEnd, Trailer };
  Stage mStage = SizeLine;
  uint64_t mLeft = 0;
  int64_t mDecoded = 0;
};

// Reads one response as its bytes arrive: the header block (at most
// kMaxHttpHeaderBlock bytes), then a body framed by chunked coding, by
// Content-Length, or else by the server closing the connection; a body over
// the bound (kMaxHttpBody unless given) is refused. Each call is given the
// bytes that follow those taken before and takes what it has read: the
// header block once it is whole, body bytes as they come (appended to the
// body once each), so nothing is read twice and the bytes can be let go.
class ResponseReader {
 public:
  enum Status { NeedMore, Complete, Invalid };

  explicit ResponseReader(int64_t maxBody = kMaxHttpBody) : mMaxBody(maxBody) {}

  // `data`: the response's bytes after those taken before; `closed`: the
  // server has closed the connection, so no more will come. `taken`: how
  // many bytes of `data` this call took. On Complete the whole body is in
  // `body` and the next response begins after the bytes taken. A server
  // that closed before any byte of the response came gives NeedMore: the
  // request was not answered and may go again.
  Status Feed(std::string_view data, bool closed, std::string& body, size_t& taken);
  // The header block has been read.
  bool HasHeaders() const { return mFraming != Unknown; }
  // The header block did not say "Connection: close" (and the body was not
  // ended by the server closing).
  bool KeepAlive() const { return mKeepAlive; }
  // The response answers a request that has none (HEAD): it ends with its
  // header block, whatever the headers announce. Set before the first Feed.
  void SetNoBody(bool noBody) { mNoBody = noBody; }

 private:
  Status ReadHeaders(std::string_view data, bool closed, std::string& body, size_t& taken);

  enum Framing { Unknown, Chunked, Length, UntilClose };
  Framing mFraming = Unknown;
  int64_t mMaxBody;
  // Bytes of the header block searched for its end without finding it.
  size_t mScanned = 0;
  // Body bytes still to come (Length).
  int64_t mLeft = 0;
  bool mKeepAlive = true;
  bool mNoBody = false;
  ChunkedDecoder mChunks;
};

// CR, LF or NUL: a text holding one would end a request line or header early.
bool BreaksRequestLine(std::string_view text);

// application/x-www-form-urlencoded: letters, digits and "*-._" stay, a space
// becomes "+", every other byte "%" and two upper-case hexadecimal digits.
std::string FormUrlEncode(std::string_view text);

// A name or file name between the double quotes of a multipart part's
// Content-Disposition: '"' becomes "%22", CR "%0D" and LF "%0A".
std::string MultipartQuoted(std::string_view text);

}  // namespace Networking
