/*
 * Turns received bytes into one HTTP response at a time and escapes text that goes into requests.
 * ResponseReader::Feed runs ReadHeaders until the framing is known, then goes on in the same call
 * with the body bytes that follow; chunked bodies pass through ChunkedDecoder. Both keep their
 * place in members and report through `taken` how far they got, so the caller has to drop exactly
 * those bytes and offer the rest again. Nothing here rewinds that state, so each response needs a
 * fresh reader.
 */
#include "plugins/networking/http/HttpWire.h"

#include <algorithm>

#include "platform/sys/Process.h"

namespace Networking {

namespace {

// A body store this large is asked to sit on large pages.
constexpr size_t kLargeBody = size_t{4} << 20;

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

constexpr char kHex[] = "0123456789ABCDEF";

}  // namespace

// The result is a view into `block`, so it is valid only while those bytes stay in place. Starting
// at the first CR LF is what leaves out the status line.
std::optional<std::string_view> FindHeader(std::string_view block, std::string_view name) {
  size_t line = block.find("\r\n");
  while (line != std::string_view::npos) {
    line += 2;
    const size_t end = block.find("\r\n", line);
    const std::string_view text = block.substr(line, end == std::string_view::npos ? block.npos : end - line);
    const size_t colon = text.find(':');
    // The colon must sit right after the name: for "Connection" it has to be at index 10, so
    // "Connection : close" does not match.
    if (colon == name.size() && SameIgnoringCase(text.substr(0, colon), name)) return Trimmed(text.substr(colon + 1));
    line = end;
  }
  return std::nullopt;
}

bool HeaderHasToken(std::string_view value, std::string_view token) {
  while (true) {
    const size_t comma = value.find(',');
    if (SameIgnoringCase(Trimmed(value.substr(0, comma)), token)) return true;
    if (comma == std::string_view::npos) return false;
    value.remove_prefix(comma + 1);
  }
}

ChunkedDecoder::Status ChunkedDecoder::Feed(std::string_view data, std::string& out, size_t& taken) {
  taken = 0;
  while (taken < data.size()) {
    const std::string_view rest = data.substr(taken);
    switch (mStage) {
      case SizeLine: {
        const size_t end = rest.find("\r\n");
        if (end == std::string_view::npos) {
          // A size line longer than any sensible one cannot be waited for.
          return rest.size() > 4096 ? Invalid : NeedMore;
        }
        std::string_view line = rest.substr(0, end);
        const size_t extension = line.find(';');
        if (extension != std::string_view::npos) line = line.substr(0, extension);
        line = Trimmed(line);
        // Fifteen hexadecimal digits are 60 bits, so the sum below cannot overflow 64; "1a" gives
        // 1, then 1 * 16 + 10 = 26.
        if (line.empty() || line.size() > 15) return Invalid;
        uint64_t size = 0;
        for (char c : line) {
          const int digit = HexDigit(c);
          if (digit < 0) return Invalid;
          size = size * 16 + static_cast<uint64_t>(digit);
        }
        taken += end + 2;
        mLeft = size;
        mStage = size == 0 ? Trailer : Data;
        break;
      }
      case Data: {
        // With 10 bytes left and 4 at hand, 4 are copied and the stage stays Data with 6 left;
        // bytes past the chunk are left for DataEnd.
        const size_t take = static_cast<size_t>(std::min<uint64_t>(mLeft, rest.size()));
        out.append(rest.data(), take);
        taken += take;
        mDecoded += static_cast<int64_t>(take);
        mLeft -= take;
        if (mLeft == 0) mStage = DataEnd;
        break;
      }
      case DataEnd:
        if (rest.size() < 2) return NeedMore;
        if (rest.substr(0, 2) != "\r\n") return Invalid;
        taken += 2;
        mStage = SizeLine;
        break;
      case Trailer: {
        const size_t end = rest.find("\r\n");
        if (end == std::string_view::npos) return rest.size() > 4096 ? Invalid : NeedMore;
        taken += end + 2;
        // The empty line ends the body; what follows it belongs to the next response and is not
        // taken.
        if (end == 0) return Done;
        break;
      }
    }
  }
  return NeedMore;
}

ResponseReader::Status ResponseReader::ReadHeaders(std::string_view data, bool closed, std::string& body,
                                                   size_t& taken) {
  // The search goes on where the last one stopped (its last three bytes
  // again, a CR LF CR LF may straddle them).
  const std::string_view searched = data.substr(0, kMaxHttpHeaderBlock + 4);
  const size_t end = searched.find("\r\n\r\n", mScanned);
  if (end == std::string_view::npos) {
    // Nothing is taken before the block is whole, so `data` starts at the same byte next time and
    // the offset still holds: after 10 bytes the search resumes at 7.
    mScanned = searched.size() > 3 ? searched.size() - 3 : 0;
    if (data.empty() && closed) return NeedMore;
    return data.size() > kMaxHttpHeaderBlock || closed ? Invalid : NeedMore;
  }
  const std::string_view block = data.substr(0, end + 2);
  const auto connection = FindHeader(block, "Connection");
  mKeepAlive = !(connection && HeaderHasToken(*connection, "close"));
  const auto coding = FindHeader(block, "Transfer-Encoding");
  const auto length = FindHeader(block, "Content-Length");
  // "204 No Content", "304 Not Modified" and the answer to HEAD have no
  // body, whatever their headers say: waiting for one would hold the
  // connection.
  const std::string_view status = block.substr(0, block.find("\r\n"));
  // "HTTP/1.1 204 No Content" yields " 204 "; without the last blank, the status line ends after
  // its code. The min keeps substr in range when the line has no blank.
  const std::string_view code = status.substr(std::min(status.find(' '), status.size())).substr(0, 5);
  if (mNoBody || code == " 204" || code == " 304" || code == " 204 " || code == " 304 ") {
    // mLeft is still 0 here, so Feed completes at once without taking body bytes.
    mFraming = Length;
  } else if (coding && HeaderHasToken(*coding, "chunked")) {
    mFraming = Chunked;
  } else if (length) {
    // Twelve digits stay far below the int64_t limit, so the sum cannot overflow. mFraming is set
    // only after these checks: while it is Unknown, Feed passes Invalid on.
    if (length->empty() || length->size() > 12) return Invalid;
    for (char c : *length) {
      if (c < '0' || c > '9') return Invalid;
      mLeft = mLeft * 10 + (c - '0');
    }
    if (mLeft > mMaxBody) return Invalid;
    mFraming = Length;
  } else {
    mFraming = UntilClose;
  }
  // Drops what an earlier response left in the caller's buffer; later calls only append.
  body.clear();
  taken = end + 4;
  return NeedMore;
}

ResponseReader::Status ResponseReader::Feed(std::string_view data, bool closed, std::string& body, size_t& taken) {
  taken = 0;
  if (mFraming == Unknown) {
    const Status status = ReadHeaders(data, closed, body, taken);
    // The framing, not the status, tells whether the headers are done: ReadHeaders returns
    // NeedMore in both cases.
    if (mFraming == Unknown) return status;
  }
  const std::string_view rest = data.substr(taken);
  switch (mFraming) {
    case Chunked: {
      size_t used = 0;
      const ChunkedDecoder::Status status = mChunks.Feed(rest, body, used);
      taken += used;
      if (status == ChunkedDecoder::Done) return Complete;
      if (status == ChunkedDecoder::Invalid || mChunks.Decoded() > mMaxBody || closed) return Invalid;
      return NeedMore;
    }
    case Length: {
      const size_t take = static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(mLeft), rest.size()));
      // The store grows eightfold, up to the rest of the declared body:
      // doubled, a large body was copied again at every step (as much again
      // as its size); a declared length still reserves no more than eight
      // times what has arrived.
      if (take > 0 && body.capacity() - body.size() < take) {
        const size_t arrived = body.size() + take;
        // body.size() + mLeft is the whole declared length, since mLeft is lowered only below:
        // when 1,000 of 100,000 bytes come first, min(100000, 8000) reserves 8,000.
        body.reserve(std::min(body.size() + static_cast<size_t>(mLeft), 8 * arrived));
        // Filled at once as the body arrives: one fault per large page.
        if (body.capacity() >= kLargeBody)
          platform::sys::PreferLargePages(body.data() + body.size(), body.capacity() - body.size());
      }
      body.append(rest.data(), take);
      taken += take;
      mLeft -= static_cast<int64_t>(take);
      if (mLeft == 0) return Complete;
      return closed ? Invalid : NeedMore;
    }
    case UntilClose:
      // Checked before the append, so the body never grows past the bound.
      if (static_cast<int64_t>(body.size() + rest.size()) > mMaxBody) return Invalid;
      body.append(rest.data(), rest.size());
      taken += rest.size();
      if (!closed) return NeedMore;
      mKeepAlive = false;
      return Complete;
    case Unknown:
      break;
  }
  return Invalid;
}

// The length 3 is given because a string_view made from the literal alone would stop at the NUL.
bool BreaksRequestLine(std::string_view text) { return text.find_first_of(std::string_view("\r\n\0", 3)) != text.npos; }

std::string FormUrlEncode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Unsigned, because a negative char shifted right would index outside kHex; byte 0xE9 becomes
    // "%E9".
    const auto byte = static_cast<unsigned char>(c);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' || c == '-' ||
        c == '.' || c == '_') {
      out += c;
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}

// A percent sign passes through unchanged, so "%22" in the input and an escaped quote look the
// same in the result.
std::string MultipartQuoted(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '"')
      out += "%22";
    else if (c == '\r')
      out += "%0D";
    else if (c == '\n')
      out += "%0A";
    else
      out += c;
  }
  return out;
}

}  // namespace Networking
