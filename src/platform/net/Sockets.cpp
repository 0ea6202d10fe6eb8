/*
 * Wraps the POSIX calls for IPv4 sockets so that outcomes come back as values instead of through
 * errno. Failure, Count and Status turn system results into done, would-block or failed, while
 * PollFor turns poll bits into named flags. A Socket owns one descriptor, with -1 for none, and
 * sockets made by Open or Accept are non-blocking, which leaves waiting to Wait. Name lookup tries
 * a dotted address first, then an installed resolver, then the system's.
 */
#include "platform/net/Sockets.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform::net {

namespace {

Resolver& CurrentResolver() {
  static Resolver resolver;
  return resolver;
}

// Only the port changes byte order, since the address is already in network order: port 80 is
// stored as the bytes 00 50.
sockaddr_in ToSockaddr(const Address& address) {
  sockaddr_in raw{};
  raw.sin_family = AF_INET;
  raw.sin_addr.s_addr = address.ip;
  raw.sin_port = htons(address.port);
  return raw;
}

Address FromSockaddr(const sockaddr_in& raw) { return Address{raw.sin_addr.s_addr, ntohs(raw.sin_port)}; }

// POSIX lets the two numbers differ, so both are tested.
bool WouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

Result Failure(int error) { return Result{WouldBlock(error) ? Result::WouldBlock : Result::Failed, 0, error}; }

// A count of zero is still done; from a stream receive with room in the buffer it means the peer
// has finished sending.
Result Count(ssize_t count) {
  if (count < 0) return Failure(errno);
  return Result{Result::Done, count, 0};
}

Result Status(int status) { return status == 0 ? Result{} : Failure(errno); }

// A descriptor of -1 is ignored by ppoll, so a closed Socket gives a state with no flag set rather
// than a failed one. An interrupting signal does count as failed, with EINTR. The raw bits go to
// reported only when the poll succeeded.
PollState PollFor(int descriptor, short events, const timespec* timeout, short* reported = nullptr) {
  PollState state;
  pollfd entry{descriptor, events, 0};
  const int status = ppoll(&entry, 1, timeout, nullptr);
  if (status < 0) {
    state.failed = true;
    state.error = errno;
    return state;
  }
  if (reported) *reported = entry.revents;
  state.readable = entry.revents & (POLLIN | POLLPRI);
  state.writable = entry.revents & POLLOUT;
  state.errorReported = entry.revents & (POLLERR | POLLNVAL);
  state.hangUp = entry.revents & POLLHUP;
  return state;
}

bool IsStream(int descriptor) {
  int type = 0;
  socklen_t length = sizeof type;
  return getsockopt(descriptor, SOL_SOCKET, SO_TYPE, &type, &length) == 0 && type == SOCK_STREAM;
}

// The socket's own or its peer's address, by the query given.
bool NameOf(int descriptor, int (*query)(int, sockaddr*, socklen_t*), Address& address) {
  sockaddr_in raw{};
  socklen_t length = sizeof raw;
  if (query(descriptor, reinterpret_cast<sockaddr*>(&raw), &length) != 0 || raw.sin_family != AF_INET) return false;
  address = FromSockaddr(raw);
  return true;
}

bool SystemResolve(const std::string& name, std::vector<uint32_t>& addresses) {
  // No socket type is given, so the system may list one address once per type (stream, datagram,
  // raw). The loop below keeps the first of each, in the order found.
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo* found = nullptr;
  if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || !found) return false;
  for (addrinfo* entry = found; entry; entry = entry->ai_next) {
    const uint32_t ip = reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr;
    bool known = false;
    for (uint32_t seen : addresses) known = known || seen == ip;
    if (!known) addresses.push_back(ip);
  }
  freeaddrinfo(found);
  return !addresses.empty();
}

}  // namespace

std::string DottedText(uint32_t ip) {
  char text[INET_ADDRSTRLEN] = {};
  in_addr raw{};
  raw.s_addr = ip;
  inet_ntop(AF_INET, &raw, text, sizeof text);
  return text;
}

bool Resolve(const std::string& name, std::vector<uint32_t>& addresses) {
  addresses.clear();
  // An embedded zero byte would cut the name at c_str(), so that "a\0b" would be looked up as "a".
  if (name.empty() || name.find('\0') != std::string::npos) return false;
  in_addr dotted{};
  // Dotted addresses are settled here and never reach an installed resolver.
  if (inet_pton(AF_INET, name.c_str(), &dotted) == 1) {
    addresses.push_back(dotted.s_addr);
    return true;
  }
  if (CurrentResolver()) return CurrentResolver()(name, addresses) && !addresses.empty();
  return SystemResolve(name, addresses);
}

void SetResolver(Resolver resolver) { CurrentResolver() = std::move(resolver); }

Socket& Socket::operator=(Socket&& other) noexcept {
  // Without this test a self-move would close the descriptor and then take back -1.
  if (this != &other) {
    Close();
    mDescriptor = other.Release();
  }
  return *this;
}

Socket Socket::Open(Transport transport, int& error) {
  const int type = transport == Transport::Stream ? SOCK_STREAM : SOCK_DGRAM;
  const int descriptor = socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  error = descriptor < 0 ? errno : 0;
  return Socket(descriptor);
}

int Socket::Release() {
  const int descriptor = mDescriptor;
  mDescriptor = -1;
  return descriptor;
}

void Socket::Close() {
  if (mDescriptor >= 0) ::close(mDescriptor);
  // Forgetting the number keeps a second Close, or the destructor, from closing a descriptor the
  // system has since given to something else.
  mDescriptor = -1;
}

Result Socket::Connect(const Address& address) {
  const sockaddr_in raw = ToSockaddr(address);
  if (::connect(mDescriptor, reinterpret_cast<const sockaddr*>(&raw), sizeof raw) == 0) return {};
  // Saved at once, before another call can change errno.
  const int error = errno;
  // Failure would report EINPROGRESS as failed, since it is not one of the would-block numbers.
  // The socket turns writable when the connect ends, whether well or badly.
  if (error == EINPROGRESS) return Result{Result::WouldBlock, 0, error};
  return Failure(error);
}

Result Socket::Bind(const Address& address, bool reuseAddress) {
  // Must precede bind, which is where the system looks at the option.
  if (reuseAddress) {
    const int on = 1;
    if (setsockopt(mDescriptor, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0) return Failure(errno);
  }
  const sockaddr_in raw = ToSockaddr(address);
  return Status(::bind(mDescriptor, reinterpret_cast<const sockaddr*>(&raw), sizeof raw));
}

Result Socket::Listen(int backlog) { return Status(::listen(mDescriptor, backlog > 0 ? backlog : SOMAXCONN)); }

Result Socket::Accept(Socket& accepted, Address& peer) {
  sockaddr_in raw{};
  socklen_t length = sizeof raw;
  // The flags are given again because on Linux an accepted socket does not inherit non-blocking
  // mode from its listener.
  const int descriptor = accept4(mDescriptor, reinterpret_cast<sockaddr*>(&raw), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (descriptor < 0) return Failure(errno);
  accepted = Socket(descriptor);
  peer = FromSockaddr(raw);
  return {};
}

// The count can be below size when the send buffer fills; the caller offers the rest later. A peer
// that has gone gives EPIPE as the error.
Result Socket::Send(const void* data, size_t size) { return Count(::send(mDescriptor, data, size, MSG_NOSIGNAL)); }

Result Socket::SendTo(const void* data, size_t size, const Address& to) {
  const sockaddr_in raw = ToSockaddr(to);
  return Count(::sendto(mDescriptor, data, size, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&raw), sizeof raw));
}

Result Socket::Receive(void* data, size_t size) { return Count(::recv(mDescriptor, data, size, 0)); }

Result Socket::PeekSender(Address& sender) {
  sockaddr_in raw{};
  socklen_t length = sizeof raw;
  char byte = 0;
  // Zero bytes are asked for, as only the sender matters; MSG_PEEK leaves the datagram whole for
  // the next Receive.
  const ssize_t count = ::recvfrom(mDescriptor, &byte, 0, MSG_PEEK, reinterpret_cast<sockaddr*>(&raw), &length);
  if (count < 0) return Failure(errno);
  sender = FromSockaddr(raw);
  return {};
}

Result Socket::Pending() const {
  int count = 0;
  if (ioctl(mDescriptor, FIONREAD, &count) != 0) return Failure(errno);
  return Result{Result::Done, count, 0};
}

bool Socket::LocalAddress(Address& address) const { return NameOf(mDescriptor, getsockname, address); }

bool Socket::PeerAddress(Address& address) const { return NameOf(mDescriptor, getpeername, address); }

bool Socket::SetUserTimeout(int milliseconds) {
  // Zero or less becomes 0, which gives the timeout back to the system's default.
  const unsigned value = milliseconds > 0 ? static_cast<unsigned>(milliseconds) : 0;
  return setsockopt(mDescriptor, IPPROTO_TCP, TCP_USER_TIMEOUT, &value, sizeof value) == 0;
}

PollState Socket::Poll() const {
  const timespec zero{0, 0};
  short reported = 0;
  PollState state = PollFor(mDescriptor, POLLIN | POLLOUT | POLLRDHUP, &zero, &reported);
  // A stream whose peer closed polls readable: a hang-up once nothing is left to read.
  if (!state.failed && !state.hangUp && (reported & POLLRDHUP) && IsStream(mDescriptor)) {
    // If the peer sends 10 bytes and closes, hangUp stays false until those 10 are read, so no
    // data is lost to an early close. A failed count leaves it false too.
    const Result pending = Pending();
    state.hangUp = pending.ok() && pending.count == 0;
  }
  return state;
}

PollState Socket::Wait(int64_t microseconds) const {
  // Split into whole seconds and nanoseconds: 1,500,000 microseconds become 1 s and 500,000,000
  // ns.
  const timespec timeout{static_cast<time_t>(microseconds / 1000000), static_cast<long>(microseconds % 1000000) * 1000};
  return PollFor(mDescriptor, POLLIN | POLLOUT, &timeout);
}

}  // namespace platform::net
