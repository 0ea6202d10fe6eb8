#include "plugins/networking/http/ConnectionHTTP.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "base/Log.h"
#include "base/SerialMembers.h"
#include "model/ArrayAccessors.h"
#include "model/map/MapStringVariant.h"
#include "model/resource/Resource.h"
#include "model/stream/Stream.h"
#include "model/value/Math.h"
#include "plugins/networking/connection/NativeConnection.h"
#include "plugins/root/resource/ResolveResource.h"

namespace Networking {

TAV_DEFINE_MEMBERS(ConnectionHTTP, NETWORKING_CONNECTION_HTTP_MEMBERS)
TAV_DEFINE_SERIALIZE_OBJECT(ConnectionHTTP, Connection, NETWORKING_CONNECTION_HTTP_MEMBERS)

void ConnectionHTTP::Overwrite(TAV::StrongPtr<TAV::Abstract> other) { TAV::OverwriteFrom(*this, other); }

namespace {

using Protocol = ConnectionRaw::Enum_ConnectionProtocol;
using Entries = std::vector<const std::pair<const String, Root::Variant>*>;

// A response in flight that sends no byte for this long (steady seconds) fails.
constexpr double kResponseTimeout = 60.0;
// Reconnects after a connect that failed wait 1 s, then twice as long each
// time, up to 30 s.
constexpr double kFirstRetry = 1.0;
constexpr double kLongestRetry = 30.0;

constexpr std::string_view kBoundaryCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

bool IsOpen(const TAV::StrongPtr<ConnectionRaw>& raw) {
  const NativeConnection* native = raw ? raw->mNative.get() : nullptr;
  return native && (native->socket.IsOpen() || native->tls);
}

// The map's entries in the order of their keys: the request text does not
// depend on how the map happens to hash them.
Entries InKeyOrder(const Root::MapStringVariant& map) {
  Entries entries;
  entries.reserve(map.mMap.size());
  for (const auto& entry : map.mMap) entries.push_back(&entry);
  std::sort(entries.begin(), entries.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
  return entries;
}

// Whether a request may be sent again after its connection ended without
// its response: the methods whose repetition has the effect of one. Another
// (a POST) may have taken effect at the server already.
bool Idempotent(const String& requestText) {
  static constexpr std::string_view kMethods[] = {"GET ", "HEAD ", "PUT ", "DELETE ", "OPTIONS ", "TRACE "};
  return std::any_of(std::begin(kMethods), std::end(kMethods),
                     [&](std::string_view method) { return requestText.starts_with(method); });
}

String Boundary(size_t length) {
  String boundary;
  for (size_t i = 0; i < length; ++i)
    boundary += kBoundaryCharacters[static_cast<size_t>(Root::Math::Func_RandomLong(0, 61))];
  return boundary;
}

// The one memory file a resource field attaches; null for a field that is
// no resource. False (with the error logged) when the resource cannot be
// attached. `format` keeps the file alive.
bool Attachment(const Root::Variant& value, TAV::StrongPtr<Root::ResourceFormat>& format,
                const Root::ResourceMemoryFile*& file) {
  file = nullptr;
  const TAV::StrongPtr<TAV::Abstract> object = value.Get_Pointer();
  if (!dynamic_cast<Root::Resource*>(object.Ptr())) return true;
  TAV::StrongPtr<Root::Resource> resource = TAV::StaticCast<Root::Resource>(object);
  format = TAV::ResolveResourceFormat(Root::RFMemoryFiles::sType.lock(), resource, false);
  const auto* files = dynamic_cast<const Root::RFMemoryFiles*>(format.Ptr());
  if (!resource->Func_Finished() || !files || files->m_Files.size() != 1) {
    TAV::Log(0, TAV::Level::Error, "Error with attachment.");
    return false;
  }
  // The type may come from a peer: a line break in it would add lines of
  // its own to the part's header.
  if (BreaksRequestLine(files->m_Files[0].m_ContentType)) {
    TAV::Log(0, TAV::Level::Error, "Error with attachment.");
    return false;
  }
  file = &files->m_Files[0];
  return true;
}

// The multipart/form-data body of the fields, with its Content-Type line
// added to the header lines; false when an attachment fails. The boundary
// grows until no plain value holds it.
bool Multipart(const Entries& fields, String& headers, String& body) {
  std::vector<TAV::StrongPtr<Root::ResourceFormat>> formats(fields.size());
  std::vector<const Root::ResourceMemoryFile*> files(fields.size());
  String boundary;
  for (size_t length = 6;; length += 2) {
    boundary = Boundary(length);
    const String marker = "--" + boundary;
    bool collides = false;
    for (size_t i = 0; i < fields.size(); ++i) {
      const Root::Variant& value = fields[i]->second;
      if (value.Get_IsPointer()) {
        if (!Attachment(value, formats[i], files[i])) return false;
      } else if (value.Get_String().find(marker) != String::npos) {
        collides = true;
      }
    }
    if (!collides) break;
  }
  headers += "Content-Type: multipart/form-data; boundary=\"" + boundary + "\"\r\n";
  for (size_t i = 0; i < fields.size(); ++i) {
    const Root::Variant& value = fields[i]->second;
    const String name = MultipartQuoted(fields[i]->first);
    if (value.Get_IsPointer()) {
      const Root::ResourceMemoryFile* file = files[i];
      if (!file) continue;
      body += "--" + boundary + "\r\n";
      body += "Content-Disposition: form-data; name=\"" + name + "\"; filename=\"filename.png\"\r\n";
      body += "Content-Type: " + (file->m_ContentType.empty() ? String("image/png") : file->m_ContentType) + "\r\n\r\n";
      body += file->m_Stream.Get_Data();
      body += "\r\n";
    } else {
      body += "--" + boundary + "\r\n";
      body += "Content-Disposition: form-data; name=\"" + name + "\"\r\n\r\n";
      body += value.Get_String() + "\r\n";
    }
  }
  body += "--" + boundary + "--\r\n";
  return true;
}

// The whole of the stream's bytes; none from a stream that has no raw bytes
// to give (it says why).
String Bytes(Root::Stream& stream) {
  const int64_t size = stream.Get_Size();
  const uint8_t* bytes = size > 0 ? stream.ReadRawAt(0, size) : nullptr;
  if (!bytes) return String();
  return String(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size));
}

}  // namespace

bool ConnectionHTTP::Func_Connect(const String& address, int32_t port, bool secure, const String& certificate,
                                  const String& hostname) {
  mRetryDelay = 0;
  mRetryWaiting = false;
  // Kept, so that reconnects trust the same authority.
  if (!certificate.empty()) m_Certificate = certificate;
  return Connect(address, port, secure, certificate, hostname);
}

bool ConnectionHTTP::Connect(const String& address, int32_t port, bool secure, const String& certificate,
                             const String& hostname) {
  Func_Reset();
  m_Secure = secure;
  m_Connected = false;
  m_ConnectionTCP = ConnectionRaw::Func__New();
  m_Hostname = hostname.empty() ? address : hostname;
  mAnswered = false;
  const int32_t target = port != 0 ? port : secure ? 443 : 80;
  m_Connecting = m_ConnectionTCP->Func_Connect(address, target, secure ? Protocol::E_TLS : Protocol::E_TCP,
                                               certificate, m_Hostname);
  return m_Connecting;
}

void ConnectionHTTP::Func_Reset() {
  FailUnrepeatable();
  m_KeepAlive = false;
  for (const TAV::StrongPtr<RequestResult>& request : m_Requests)
    if (request && request->m_ResponseText.empty()) request->m_Sent = false;
  if (m_ConnectionTCP) m_ConnectionTCP->Func_Close();
  RestartReader();
}

void ConnectionHTTP::RestartReader() {
  mReader = ResponseReader(sMaxResponseBody);
  mBody.clear();
  mSilence = 0;
}

TAV::StrongPtr<RequestResult> ConnectionHTTP::Func_SendRequest(const String& method, const String& path,
                                                              const Root::MapStringVariant& headers,
                                                              const Root::MapStringVariant& fields,
                                                              Root::Stream& body) {
  if (!m_ConnectionTCP) TAV::Log(0, TAV::Level::Warning, "Sending request before connection started.");
  // Script text that would end a line early would add header lines or a
  // second request of its own.
  bool breaks = BreaksRequestLine(method) || BreaksRequestLine(path) || BreaksRequestLine(m_Hostname);
  String head;
  if (!m_Hostname.empty()) head = "Host: " + m_Hostname + "\r\n";
  for (const auto* header : InKeyOrder(headers)) {
    const String value = header->second.Get_String();
    breaks = breaks || BreaksRequestLine(header->first) || BreaksRequestLine(value);
    head += header->first + ": " + value + "\r\n";
  }
  if (breaks) {
    TAV::Log(0, TAV::Level::Error, "Invalid character in request.");
    return TAV::StrongPtr<RequestResult>();
  }
  const Entries fieldList = InKeyOrder(fields);
  String target = path;
  String content;
  if (fieldList.empty()) {
    content = Bytes(body);
  } else if (body.Get_Size() > 0) {
    String query;
    for (const auto* field : fieldList) {
      if (field->second.Get_IsPointer()) {
        TAV::Log(0, TAV::Level::Error, "Cannot send files with body data.");
        return TAV::StrongPtr<RequestResult>();
      }
      if (!query.empty()) query += '&';
      query += FormUrlEncode(field->first) + "=" + FormUrlEncode(field->second.Get_String());
    }
    target += "?" + query;
    content = Bytes(body);
  } else if (!Multipart(fieldList, head, content)) {
    return TAV::StrongPtr<RequestResult>();
  }
  head += "Content-Length: " + std::to_string(content.size()) + "\r\n";
  TAV::StrongPtr<RequestResult> request = RequestResult::Func__New();
  request->m_Connection = GetThis();
  request->m_RequestText = method + " " + target + " HTTP/1.1\r\n" + head + "\r\n" + content;
  m_Requests.push_back(request);
  return request;
}

void ConnectionHTTP::Func_Tick() {
  // What the tick calls may release the last other reference to this connection.
  const TAV::StrongPtr<ConnectionHTTP> self = GetThis();
  mSinceLastTick = mTickClock.Elapsed();
  if (!m_Connected) {
    if (m_ConnectionTCP && m_ConnectionTCP->m_StatusSend) {
      m_Connected = true;
      m_Connecting = false;
      mReceivedBefore = m_ConnectionTCP->m_TotalBytesReceived;
      mSilence = 0;
    } else if (m_Connecting && IsOpen(m_ConnectionTCP)) {
      // The connect is in progress.
    } else if (!m_Requests.empty() && m_ConnectionTCP) {
      Reconnect();
    }
  } else if (!IsOpen(m_ConnectionTCP)) {
    // The server closed: a body that ends with the connection is complete.
    ReadResponses(true);
    FailUnrepeatable();
    m_Connected = false;
  }
  if (m_Connected) {
    SendQueued();
    ReadResponses(false);
    // A response arriving is read on in the next frame, and a while after.
    if (mLinger.Busy(m_ConnectionTCP->m_TotalBytesReceived != mReceivedBefore)) TickNextFrame();
    WatchSilence();
  }
  for (int i = m_Requests.size() - 1; i >= 0; --i)
    if (m_Requests[i] && m_Requests[i]->m_Received) m_Requests.remove(i);
}

void ConnectionHTTP::Reconnect() {
  // A connection that answered and then closed is made again at once; after
  // one that failed (refused, not verified, closed unanswered) the wait
  // doubles each time, so such a server is not tried every frame.
  if (!mAnswered) {
    if (!mRetryWaiting) {
      mRetryDelay = mRetryDelay == 0 ? kFirstRetry : std::min(mRetryDelay * 2, kLongestRetry);
      mRetryLeft = mRetryDelay;
      mRetryWaiting = true;
      return;
    }
    mRetryLeft -= mSinceLastTick;
    if (mRetryLeft > 0) return;
    mRetryWaiting = false;
  }
  // Copies: the raw connection is replaced.
  const String address = m_ConnectionTCP->m_AddressIP;
  const int32_t port = m_ConnectionTCP->m_Port;
  const String certificate = m_Certificate;
  const String hostname = m_Hostname;
  Connect(address, port, m_Secure, certificate, hostname);
}

void ConnectionHTTP::SendQueued() {
  Root::StreamMemory metadata;
  for (const TAV::StrongPtr<RequestResult>& request : m_Requests) {
    if (!request || request->m_Received) continue;
    if (request->m_Sent) {
      if (!m_KeepAlive) break;
      continue;
    }
    m_ConnectionTCP->Func_SendString(request->m_RequestText, metadata);
    request->m_Sent = true;
    if (!m_KeepAlive) break;
  }
}

void ConnectionHTTP::ReadResponses(bool closed) {
  if (!m_ConnectionTCP) return;
  ConnectionRaw& raw = *m_ConnectionTCP;
  for (int i = 0; i < m_Requests.size(); ++i) {
    const TAV::StrongPtr<RequestResult> request = m_Requests[i];
    if (!request || request->m_Received) continue;
    if (!request->m_Sent) return;
    // What answers HEAD has no body: its Content-Length is the one a GET
    // would have had.
    if (!mReader.HasHeaders()) mReader.SetNoBody(request->m_RequestText.starts_with("HEAD "));
    size_t taken = 0;
    const ResponseReader::Status status = mReader.Feed(raw.UnreadReceived(), closed, mBody, taken);
    raw.TakeReceived(static_cast<int64_t>(taken));
    if (mReader.HasHeaders()) m_KeepAlive = mReader.KeepAlive();
    if (status == ResponseReader::NeedMore) return;
    if (status == ResponseReader::Invalid) {
      FailInFlight(TAV::Level::Error, "Invalid HTTP response from " + m_Hostname + ".");
      return;
    }
    request->m_ResponseText = std::move(mBody);
    request->m_Received = true;
    mAnswered = true;
    mRetryDelay = 0;
    RestartReader();
  }
}

void ConnectionHTTP::WatchSilence() {
  bool inFlight = false;
  for (const TAV::StrongPtr<RequestResult>& request : m_Requests)
    inFlight = inFlight || (request && request->m_Sent && !request->m_Received);
  const int64_t received = m_ConnectionTCP->m_TotalBytesReceived;
  if (!inFlight || received != mReceivedBefore)
    mSilence = 0;
  else
    mSilence += mSinceLastTick;
  mReceivedBefore = received;
  if (mSilence >= kResponseTimeout) FailInFlight(TAV::Level::Warning, "HTTP response timed out: " + m_Hostname + ".");
}

void ConnectionHTTP::FailUnrepeatable() {
  for (int i = 0; i < m_Requests.size();) {
    const TAV::StrongPtr<RequestResult>& request = m_Requests[i];
    if (request && request->m_Sent && !request->m_Received && !Idempotent(request->m_RequestText)) {
      const String& text = request->m_RequestText;
      TAV::Log(0, TAV::Level::Error,
               "Outcome of HTTP " + text.substr(0, text.find(' ')) + " request unknown: the connection to " +
                   m_Hostname + " ended before its response; it is not sent again.");
      m_Requests.remove(i);
    } else {
      ++i;
    }
  }
}

void ConnectionHTTP::FailInFlight(int level, const String& message) {
  TAV::Log(0, level, message);
  for (int i = 0; i < m_Requests.size(); ++i) {
    if (m_Requests[i] && m_Requests[i]->m_Sent && !m_Requests[i]->m_Received) {
      m_Requests.remove(i);
      break;
    }
  }
  Func_Reset();
}

}  // namespace Networking
