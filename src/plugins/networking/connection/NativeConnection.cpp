#include "plugins/networking/connection/NativeConnection.h"

#include "base/NumberText.h"
#include "plugins/networking/connection/BufferStores.h"

namespace Networking {

namespace {
int gLive = 0;
}  // namespace

NativeConnection::NativeConnection() { ++gLive; }
NativeConnection::~NativeConnection() {
  platform::sys::ForgetFrameWake(this);
  // The buffers' kept stores go with the last connection.
  if (--gLive == 0) FreeStores();
}
int NativeConnection::Live() { return gLive; }

String TlsCodeText(int code) { return "-0x" + TAV::Hex(static_cast<uint64_t>(-static_cast<int64_t>(code))); }

}  // namespace Networking
