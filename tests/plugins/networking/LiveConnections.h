#pragma once
// The frame step of the connection tests, over the list of live connections:
// each connection ticks once per frame in the order it was made, and between
// frames the test waits a little for bytes on any raw connection.
#include <poll.h>

#include <vector>

#include "plugins/networking/connection/ConnectionRaw.h"
#include "plugins/networking/connection/NativeConnection.h"

namespace tavtest {

inline void TickLiveConnections() {
  const TAV::Array<TAV::WeakPtr<Networking::Connection>> live = Networking::Connection::Get_Connections();
  for (const TAV::WeakPtr<Networking::Connection>& weak : live)
    if (const TAV::StrongPtr<Networking::Connection> connection = weak.lock()) connection->Func_Tick();
}

// Waits at most 1 ms for any live raw connection to become readable.
inline void WaitForLiveBytes() {
  std::vector<pollfd> waits;
  for (const TAV::WeakPtr<Networking::Connection>& weak : Networking::Connection::Get_Connections()) {
    const TAV::StrongPtr<Networking::Connection> connection = weak.lock();
    auto* raw = dynamic_cast<Networking::ConnectionRaw*>(connection.Ptr());
    const Networking::NativeConnection* native = raw ? raw->mNative.get() : nullptr;
    if (!native) continue;
    const int descriptor = native->tls ? native->tls->GetSocket().Descriptor() : native->socket.Descriptor();
    if (descriptor >= 0) waits.push_back({descriptor, POLLIN, 0});
  }
  poll(waits.data(), waits.size(), 1);
}

}  // namespace tavtest
