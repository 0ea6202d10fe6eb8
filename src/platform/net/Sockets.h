#pragma once
// Non-blocking IPv4 sockets over POSIX: TCP and UDP, polling without waiting, name lookup.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform::net {

// An IPv4 endpoint: the address in network byte order, the port in host order.
struct Address {
  uint32_t ip = 0;
  uint16_t port = 0;
  bool operator==(const Address& other) const = default;
};

// "127.0.0.1" for an address in network byte order.
std::string DottedText(uint32_t ip);

// The IPv4 addresses of a host name (a dotted address resolves to itself);
// false when the name does not resolve. Tests replace the lookup so that none
// waits on a resolver; an empty function restores the system's.
bool Resolve(const std::string& name, std::vector<uint32_t>& addresses);
using Resolver = std::function<bool(const std::string& name, std::vector<uint32_t>& addresses)>;
void SetResolver(Resolver resolver);

enum class Transport { Stream, Datagram };

// What an operation did: done (with a byte count where it moves bytes), would
// block (the socket is not ready: try again in a later frame), or failed with
// the system's error number.
struct Result {
  enum Kind { Done, WouldBlock, Failed };
  Kind kind = Done;
  int64_t count = 0;
  int error = 0;
  bool ok() const { return kind == Done; }
};

// One poll of a socket's state.
struct PollState {
  bool failed = false;  // the poll itself failed (`error` holds its number)
  int error = 0;
  bool readable = false;
  bool writable = false;
  bool errorReported = false;  // an error or an invalid socket
  bool hangUp = false;         // the peer is gone; for a stream also a peer that closed with nothing left to read
};

// A socket descriptor, closed when it goes; moved, never copied.
class Socket {
 public:
  Socket() = default;
  explicit Socket(int descriptor) : mDescriptor(descriptor) {}
  Socket(Socket&& other) noexcept : mDescriptor(other.Release()) {}
  Socket& operator=(Socket&& other) noexcept;
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  ~Socket() { Close(); }

  // A new non-blocking IPv4 socket (closed on exec); closed when the system refuses one.
  static Socket Open(Transport transport, int& error);

  bool IsOpen() const { return mDescriptor >= 0; }
  int Descriptor() const { return mDescriptor; }
  int Release();
  void Close();

  // A connect in progress counts as would-block.
  Result Connect(const Address& address);
  // With address reuse when asked (a listener that restarts on its port).
  Result Bind(const Address& address, bool reuseAddress = false);
  // A backlog below 1 takes the system's maximum.
  Result Listen(int backlog = 0);
  // The accepted socket is non-blocking.
  Result Accept(Socket& accepted, Address& peer);
  // Sends never raise a signal when the peer has gone.
  Result Send(const void* data, size_t size);
  Result SendTo(const void* data, size_t size, const Address& to);
  Result Receive(void* data, size_t size);
  // The sender of the next datagram, which stays queued.
  Result PeekSender(Address& sender);
  // The bytes that can be read now (for UDP, the next datagram's size).
  Result Pending() const;
  bool LocalAddress(Address& address) const;
  bool PeerAddress(Address& address) const;
  // How long sent data may stay unacknowledged before the connection fails.
  bool SetUserTimeout(int milliseconds);

  // The state now, without waiting.
  PollState Poll() const;
  // The state after waiting at most that long for any of the three.
  PollState Wait(int64_t microseconds) const;

 private:
  int mDescriptor = -1;
};

}  // namespace platform::net
