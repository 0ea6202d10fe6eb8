#include "plugins/networking/connection/NativeConnection.h"

namespace Networking {

namespace {
int gLive = 0;
}  // namespace

NativeConnection::NativeConnection() { ++gLive; }
NativeConnection::~NativeConnection() { --gLive; }
int NativeConnection::Live() { return gLive; }

}  // namespace Networking
