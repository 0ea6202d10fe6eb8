#pragma once
// The native state of a raw connection: its socket and the objects of its
// TLS layer, owned by exactly one connection object, which releases it once.
// A copy of a connection (copy construction, clone, the class node's
// construct callback, assignment, Overwrite) never copies or shares it: the
// copy starts without one, like a new connection.
#include <memory>

namespace Networking {

struct NativeConnection {
  NativeConnection();
  ~NativeConnection();
  NativeConnection(const NativeConnection&) = delete;
  NativeConnection& operator=(const NativeConnection&) = delete;

  // How many exist now.
  static int Live();
};

// A connection's slot for its native state: copying gives an empty slot,
// assigning empties the target's (a self-assignment keeps it).
class NativeSlot {
 public:
  NativeSlot() = default;
  NativeSlot(const NativeSlot&) {}
  NativeSlot& operator=(const NativeSlot& other) {
    if (this != &other) mState.reset();
    return *this;
  }

  NativeConnection* get() const { return mState.get(); }
  explicit operator bool() const { return mState != nullptr; }
  void reset(NativeConnection* state = nullptr) { mState.reset(state); }
  // Equal only as the same state, or none on both sides.
  bool operator==(const NativeSlot& other) const { return mState == other.mState; }

 private:
  std::unique_ptr<NativeConnection> mState;
};

}  // namespace Networking
