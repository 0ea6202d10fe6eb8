// Header lookup, chunked decoding and request escaping of the HTTP client,
// on bytes as a server or a script would give them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugins/networking/http/HttpWire.h"

namespace {

using Networking::ChunkedDecoder;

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
  EXPECT_TRUE(Networking::HeaderHasToken(*coding, "chunked"));
  EXPECT_FALSE(Networking::HeaderHasToken("chunkedx", "chunked"));
}

std::string DecodeWhole(const std::string& body, ChunkedDecoder::Status& status) {
  ChunkedDecoder decoder;
  std::string out;
  status = decoder.Feed(body, out);
  return out;
}

TEST(HttpWire, ChunkedBodies) {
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
    EXPECT_EQ(DecodeWhole(c.body, status), c.decoded) << c.body;
    EXPECT_EQ(status, c.status) << c.body;
  }
}

TEST(HttpWire, ChunkedBodyArrivingByteByByteIsReadOnce) {
  const std::string body = "5;x=1\r\nHello\r\n1a\r\nabcdefghijklmnopqrstuvwxyz\r\n0\r\n\r\nNEXT";
  ChunkedDecoder decoder;
  std::string out;
  ChunkedDecoder::Status status = ChunkedDecoder::NeedMore;
  size_t arrived = 0;
  while (status == ChunkedDecoder::NeedMore && arrived < body.size()) status = decoder.Feed(body.substr(0, ++arrived), out);
  EXPECT_EQ(status, ChunkedDecoder::Done);
  EXPECT_EQ(out, "Helloabcdefghijklmnopqrstuvwxyz");
  // Consumed stops at the end of the body: the next response follows.
  EXPECT_EQ(body.substr(decoder.Consumed()), "NEXT");
}

TEST(HttpWire, ResponseFramings) {
  using Networking::ResponseReader;
  const std::string big(Networking::kMaxHttpHeaderBlock, 'h');
  const struct {
    std::string response;
    bool closed;
    ResponseReader::Status status;
    const char* body;
    bool keepAlive;
  } cases[] = {
      {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nHelloNEXT", false, ResponseReader::Complete, "Hello", true},
      {"HTTP/1.1 200 OK\r\ncontent-length:5\r\n\r\nHello", false, ResponseReader::Complete, "Hello", true},
      {"HTTP/1.1 204 OK\r\nContent-Length: 0\r\n\r\n", false, ResponseReader::Complete, "", true},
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
    const std::string shown = c.response.substr(0, 60);
    EXPECT_EQ(reader.Feed(c.response, c.closed, body), c.status) << shown;
    EXPECT_EQ(body, c.body) << shown;
    EXPECT_EQ(reader.KeepAlive(), c.keepAlive) << shown;
    if (c.status == ResponseReader::Complete)
      EXPECT_EQ(c.response.substr(reader.Consumed()), c.response.find("NEXT") != std::string::npos ? "NEXT" : "");
  }
}

TEST(HttpWire, RequestTextEscaping) {
  for (const char* bad : {"a\rb", "a\nb", "\r\nX-Injected: 1"}) EXPECT_TRUE(Networking::BreaksRequestLine(bad)) << bad;
  EXPECT_TRUE(Networking::BreaksRequestLine(std::string("a\0b", 3)));
  EXPECT_FALSE(Networking::BreaksRequestLine("text/plain; q=0.5"));
  EXPECT_EQ(Networking::FormUrlEncode("a b&c=d/é*-._~"), "a+b%26c%3Dd%2F%C3%A9*-._%7E");
  EXPECT_EQ(Networking::MultipartQuoted("x\"; filename=\"evil\r\nA: b"), "x%22; filename=%22evil%0D%0AA: b");
}

}  // namespace
