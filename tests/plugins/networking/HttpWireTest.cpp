// Header lookup, chunked decoding and request escaping of the HTTP client,
// on bytes as a server or a script would give them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plugins/networking/http/HttpWire.h"

namespace {

using Networking::ChunkedDecoder;

// The status line carries a decoy, "Content-Length: 9", so the expected 12 shows that a name
// counts only where a line begins. The real header has no space after its colon, and the lookup
// still finds its value. In the same way "X-Connection" must not answer for "Connection", although
// it ends with that name.
TEST(HttpWire, HeadersMatchInAnyCaseAtTheStartOfALine) {
  const std::string block =
      "HTTP/1.1 200 OK Content-Length: 9\r\n"
      "content-length:12\r\n"
      "X-Connection: close\r\n"
      "TRANSFER-ENCODING:  gzip, Chunked \r\n";
  EXPECT_EQ(Networking::FindHeader(block, "Content-Length").value_or("-"), "12");
  EXPECT_FALSE(Networking::FindHeader(block, "Connection").has_value());
  const auto coding = Networking::FindHeader(block, "Transfer-Encoding");
  ASSERT_TRUE(coding.has_value());
  // The value is a comma-separated list with uneven spaces, "gzip, Chunked", so the token is found
  // within the list and in any case. It must match whole: "chunkedx" below only begins with it.
  EXPECT_TRUE(Networking::HeaderHasToken(*coding, "chunked"));
  EXPECT_FALSE(Networking::HeaderHasToken("chunkedx", "chunked"));
}

// Feeds the whole body to a fresh decoder in one call. The text decoded so far is returned
// whatever the status, so rows that stop early or turn invalid can still check it.
std::string DecodeWhole(const std::string& body, ChunkedDecoder::Status& status) {
  ChunkedDecoder decoder;
  std::string out;
  size_t taken = 0;
  status = decoder.Feed(body, out, taken);
  return out;
}

TEST(HttpWire, ChunkedBodies) {
  // Chunk sizes are hexadecimal: "A" announces the ten bytes of ", chunked!". A zero chunk alone
  // does not finish a body; the empty line after it, or after the trailers, must arrive too, hence
  // NeedMore for the row ending in "0\r\n". Text decoded before an error stays in the output, as
  // "Hello" does before "XY". The long size is valid hexadecimal and is refused for its magnitude.
  const struct {
    const char* body;
    ChunkedDecoder::Status status;
    const char* decoded;
  } cases[] = {
      {"5\r\nHello\r\nA\r\n, chunked!\r\n0\r\n\r\n", ChunkedDecoder::Done, "Hello, chunked!"},
      {"5;name=value\r\nHello\r\n0;last\r\n\r\n", ChunkedDecoder::Done, "Hello"},
      {"5\r\nHello\r\n0\r\nX-Trailer: 1\r\n\r\n", ChunkedDecoder::Done, "Hello"},
      {"5\r\nHello\r\n0\r\n", ChunkedDecoder::NeedMore, "Hello"},
      {"5\r\nHel", ChunkedDecoder::NeedMore, "Hel"},
      {"5\r\nHelloXY", ChunkedDecoder::Invalid, "Hello"},
      {"zz\r\n", ChunkedDecoder::Invalid, ""},
      {"\r\n", ChunkedDecoder::Invalid, ""},
      {"1000000000000000\r\n", ChunkedDecoder::Invalid, ""},
  };
  for (const auto& c : cases) {
    ChunkedDecoder::Status status;
    // This call also fills status, which has no value before it, so it must come ahead of the
    // status check.
    EXPECT_EQ(DecodeWhole(c.body, status), c.decoded) << c.body;
    EXPECT_EQ(status, c.status) << c.body;
  }
}

TEST(HttpWire, ChunkedBodyArrivingByteByByteIsReadOnce) {
  const std::string body = "5;x=1\r\nHello\r\n1a\r\nabcdefghijklmnopqrstuvwxyz\r\n0\r\n\r\nNEXT";
  ChunkedDecoder decoder;
  std::string out;
  ChunkedDecoder::Status status = ChunkedDecoder::NeedMore;
  // Bytes arrive one at a time; what the decoder took is not offered again.
  size_t taken = 0, arrived = 0;
  while (status == ChunkedDecoder::NeedMore && arrived < body.size()) {
    ++arrived;
    size_t used = 0;
    // The view runs from the first byte not yet taken to the last one arrived. Bytes the decoder
    // leaves are offered again with the next one added, while out keeps growing across calls; a
    // wrong count in used would repeat or lose letters.
    status = decoder.Feed(std::string_view(body).substr(taken, arrived - taken), out, used);
    taken += used;
  }
  EXPECT_EQ(status, ChunkedDecoder::Done);
  EXPECT_EQ(out, "Helloabcdefghijklmnopqrstuvwxyz");
  // The decoder stops at the end of the body: the next response follows.
  EXPECT_EQ(body.substr(taken), "NEXT");
}

TEST(HttpWire, ResponseFramings) {
  using Networking::ResponseReader;
  // Together with the status line and "X: ", this exceeds the header limit without ever ending the
  // block, so the reader must give up instead of asking for more.
  const std::string big(Networking::kMaxHttpHeaderBlock, 'h');
  // The 204 and 304 rows end at the header block, even with a Content-Length of 99, and chunked
  // coding overrides a Content-Length. A negative or oversized length is refused from the headers
  // alone, before any body byte.
  const struct {
    std::string response;
    bool closed;
    ResponseReader::Status status;
    // Compared only in rows that expect Complete, so the empty text in the others asserts nothing.
    const char* body;
    bool keepAlive;
  } cases[] = {
      {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nHelloNEXT", false, ResponseReader::Complete, "Hello", true},
      {"HTTP/1.1 200 OK\r\ncontent-length:5\r\n\r\nHello", false, ResponseReader::Complete, "Hello", true},
      {"HTTP/1.1 204 OK\r\nContent-Length: 0\r\n\r\n", false, ResponseReader::Complete, "", true},
      {"HTTP/1.1 204 No Content\r\n\r\nNEXT", false, ResponseReader::Complete, "", true},
      {"HTTP/1.1 304 Not Modified\r\nContent-Length: 99\r\n\r\nNEXT", false, ResponseReader::Complete, "", true},
      {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nHel", false, ResponseReader::NeedMore, "", true},
      {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nHel", true, ResponseReader::Invalid, "", true},
      {"HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\n", false, ResponseReader::Invalid, "", true},
      {"HTTP/1.1 200 OK\r\nContent-Length: 268435457\r\n\r\n", false, ResponseReader::Invalid, "", true},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Length: 99\r\n\r\n2;a=b\r\nHi\r\n0\r\n\r\n",
       false, ResponseReader::Complete, "Hi", true},
      {"HTTP/1.1 200 OK\r\nConnection: Close\r\nContent-Length: 2\r\n\r\nHi", false, ResponseReader::Complete, "Hi",
       false},
      {"HTTP/1.1 200 OK\r\n\r\nuntil the end", false, ResponseReader::NeedMore, "", true},
      {"HTTP/1.1 200 OK\r\n\r\nuntil the end", true, ResponseReader::Complete, "until the end", false},
      {"HTTP/1.1 200 OK\r\nX: " + big, false, ResponseReader::Invalid, "", true},
      {"HTTP/1.1 200 OK\r\nX: 1", true, ResponseReader::Invalid, "", true},
  };
  for (const auto& c : cases) {
    ResponseReader reader;
    std::string body;
    size_t taken = 0;
    // Shortened because the oversized header row would otherwise flood the failure message.
    const std::string shown = c.response.substr(0, 60);
    EXPECT_EQ(reader.Feed(c.response, c.closed, body, taken), c.status) << shown;
    if (c.status == ResponseReader::Complete) {
      EXPECT_EQ(body, c.body) << shown;
      EXPECT_EQ(c.response.substr(taken), c.response.find("NEXT") != std::string::npos ? "NEXT" : "");
    }
    EXPECT_EQ(reader.KeepAlive(), c.keepAlive) << shown;
  }
  // The answer to HEAD announces the length a GET would have and ends with
  // its header block.
  ResponseReader head;
  // Without this the reader would want five body bytes, find only the four of "NEXT" and report
  // NeedMore.
  head.SetNoBody(true);
  std::string body;
  size_t taken = 0;
  const std::string response = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nNEXT";
  EXPECT_EQ(head.Feed(response, false, body, taken), ResponseReader::Complete);
  EXPECT_EQ(body, "");
  EXPECT_EQ(response.substr(taken), "NEXT");
}

// A response that arrives a few bytes at a time, each call given only what
// follows the bytes taken before: the same body, each byte taken once, and
// the next response left where it begins.
TEST(HttpWire, ResponsesArrivingInPiecesAreTakenOnce) {
  using Networking::ResponseReader;
  // Both bodies are the 26 letters; the chunked one splits them as 3 and hexadecimal 17, which is
  // 23.
  const char* responses[] = {
      "HTTP/1.1 200 OK\r\nContent-Length: 26\r\n\r\nabcdefghijklmnopqrstuvwxyzNEXT",
      "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3;x\r\nabc\r\n17\r\ndefghijklmnopqrstuvwxyz\r\n0\r\n\r\nNEXT",
  };
  for (const std::string response : responses) {
    for (size_t step : {1, 3, 7}) {
      ResponseReader reader;
      std::string body;
      size_t taken = 0, arrived = 0, total = 0;
      ResponseReader::Status status = ResponseReader::NeedMore;
      while (status == ResponseReader::NeedMore && arrived < response.size()) {
        arrived = std::min(response.size(), arrived + step);
        // Despite its name, total receives what this one call took; taken is the running sum.
        status = reader.Feed(std::string_view(response).substr(taken, arrived - taken), false, body, total);
        taken += total;
      }
      EXPECT_EQ(status, ResponseReader::Complete) << response << " by " << step;
      EXPECT_EQ(body, "abcdefghijklmnopqrstuvwxyz") << response << " by " << step;
      EXPECT_EQ(response.substr(taken, 4), "NEXT") << response << " by " << step;
    }
  }
  // A body that ends with the connection, within and beyond a lowered bound.
  for (const auto& [limit, status] : {std::pair{8, ResponseReader::Complete}, std::pair{7, ResponseReader::Invalid}}) {
    // The bound is inclusive: the body is 4 + 4 = 8 bytes, which fits a limit of 8 and breaks a
    // limit of 7.
    ResponseReader reader(limit);
    std::string body;
    size_t taken = 0;
    const std::string head = "HTTP/1.1 200 OK\r\n\r\n";
    EXPECT_EQ(reader.Feed(head + "1234", false, body, taken), ResponseReader::NeedMore);
    // Body bytes count as taken at once, even while the end is unknown, so the next call passes
    // only "5678".
    EXPECT_EQ(taken, head.size() + 4);
    EXPECT_EQ(reader.Feed("5678", true, body, taken), status) << limit;
  }
  // A server that closed before answering at all: not answered, not invalid.
  ResponseReader silent;
  std::string body;
  size_t taken = 0;
  // A close in the middle of a header block is Invalid, but a close with no bytes stays NeedMore.
  // HasHeaders then confirms that no answer had come.
  EXPECT_EQ(silent.Feed("", true, body, taken), ResponseReader::NeedMore);
  EXPECT_FALSE(silent.HasHeaders());
}

TEST(HttpWire, RequestTextEscaping) {
  for (const char* bad : {"a\rb", "a\nb", "\r\nX-Injected: 1"}) EXPECT_TRUE(Networking::BreaksRequestLine(bad)) << bad;
  // The explicit length keeps the NUL inside the string; a plain literal would end at "a".
  EXPECT_TRUE(Networking::BreaksRequestLine(std::string("a\0b", 3)));
  EXPECT_FALSE(Networking::BreaksRequestLine("text/plain; q=0.5"));
  // A space becomes "+", and "é" is escaped as its two UTF-8 bytes, C3 and A9. The tilde is
  // escaped while "*-._" pass unchanged.
  EXPECT_EQ(Networking::FormUrlEncode("a b&c=d/é*-._~"), "a+b%26c%3Dd%2F%C3%A9*-._%7E");
  // Only the quote, CR and LF are escaped, so the text can neither close its quoted value nor
  // start a new header line; spaces, semicolons and colons stay readable.
  EXPECT_EQ(Networking::MultipartQuoted("x\"; filename=\"evil\r\nA: b"), "x%22; filename=%22evil%0D%0AA: b");
}

}  // namespace
