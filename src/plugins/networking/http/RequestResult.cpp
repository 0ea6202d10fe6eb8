#include "plugins/networking/http/RequestResult.h"

#include <string_view>

#include "base/Serial.h"
#include "base/Strings.h"
#include "base/SerialMembers.h"
#include "model/ArrayAccessors.h"

namespace Networking {

namespace {

// Whether the header line's name (before its colon, blanks around it
// ignored) carries credentials.
bool IsCredentialLine(std::string_view line) {
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos) return false;
  const String name = TAV::Trim(String(line.substr(0, colon)), " \t");
  return TAV::EqualsNoCase(name, "Authorization") || TAV::EqualsNoCase(name, "Proxy-Authorization");
}

// A folded header line goes on the line before it.
bool IsContinuation(std::string_view line) { return !line.empty() && (line.front() == ' ' || line.front() == '\t'); }

}  // namespace

String StoredRequestText(const String& request) {
  String stored;
  stored.reserve(request.size());
  size_t start = 0;
  bool headers = true;
  bool first = true;
  // Inside a credential header, its folded lines included.
  bool credential = false;
  while (start < request.size()) {
    size_t end = request.find('\n', start);
    const size_t next = end == String::npos ? request.size() : end + 1;
    if (end == String::npos) end = request.size();
    // The line without its end ("\r\n" or "\n").
    size_t lineEnd = end;
    if (lineEnd > start && request[lineEnd - 1] == '\r') --lineEnd;
    const std::string_view line(request.data() + start, lineEnd - start);
    if (headers && !first && line.empty()) headers = false;
    if (headers && !first && credential && IsContinuation(line)) {
      // Its blank stays, so that the line is no end of the headers.
      stored.append(1, line.front());
      stored.append(request, lineEnd, next - lineEnd);
    } else if (headers && !first && IsCredentialLine(line)) {
      credential = true;
      stored.append(line.substr(0, line.find(':') + 1));
      stored.append(request, lineEnd, next - lineEnd);
    } else {
      credential = false;
      stored.append(request, start, next - start);
    }
    first = false;
    start = next;
  }
  return stored;
}

TAV_DEFINE_MEMBERS(RequestResult, NETWORKING_REQUEST_RESULT_MEMBERS)

// The rule's form, but the request text is written without the values of
// its credential headers: a stored project or a script's text would
// otherwise keep a key in the clear.
void RequestResult::Serialize(TAV::Serial* serial) {
  serial->SetThis(*this);
  if (serial->IsWriting()) {
    String stored = StoredRequestText(m_RequestText);
    serial->Serialize("RequestText", stored, String());
  } else {
    serial->Serialize("RequestText", m_RequestText, String());
  }
  TAV::Abstract::Serialize(serial);
}

void RequestResult::Overwrite(TAV::StrongPtr<TAV::Abstract> other) { TAV::OverwriteFrom(*this, other); }

}  // namespace Networking
