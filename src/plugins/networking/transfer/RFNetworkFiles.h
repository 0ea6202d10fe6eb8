#pragma once
// Networking.RFNetworkFiles: the form of a resource whose files come over a
// remote-call connection (Connection), under the number the sending side
// manages it by (ManagedID) or the number this side gave it (LocalID). Its
// eight format operations answer as a format that fills no other until the
// transfer is built on them.
#include <cstdint>

#include "base/Array.h"
#include "base/Pointers.h"
#include "model/MemberTable.h"
#include "model/resource/Resource.h"
#include "plugins/networking/transfer/ResourceNetworkFile.h"

namespace Networking {

class ConnectionRPC;

// Files, ManagedID and Managed are stored, then the custom step, then the
// format base's part; the connection, LocalID and Creator are compared only.
#define NETWORKING_RF_NETWORK_FILES_MEMBERS(X, C)                              \
  X(C, BIND, _New, TAV::Constructor<&RFNetworkFiles::Func__New>)               \
  X(C, BIND, _Clone, TAV::Clone<RFNetworkFiles>)                               \
  X(C, FIELD, Files, TAV::Array<ResourceNetworkFile>, , kept, field)           \
  X(C, ARRAY, Files, ResourceNetworkFile, member, TAV::kUnlinked)              \
  X(C, FIELD, Connection, TAV::StrongPtr<ConnectionRPC>, , state, field)       \
  X(C, FIELD, ManagedID, int32_t, -1, kept, field)                             \
  X(C, FIELD, Managed, bool, false, kept, field)                               \
  X(C, FIELD, LocalID, int32_t, -1, state, field)                              \
  X(C, FIELD, Creator, bool, false, state, field)

class RFNetworkFiles : public Root::RecordingFormat<RFNetworkFiles> {
 public:
  TAV_DECLARE_MEMBERS(NETWORKING_RF_NETWORK_FILES_MEMBERS)
  // The stored members (when the custom step lets them be), then the
  // format base's part.
  void Serialize(TAV::Serial* serial) override;
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override;
  TAV_DERIVED_EQUALITY(RFNetworkFiles, Root::ResourceFormat, NETWORKING_RF_NETWORK_FILES_MEMBERS)

  // The format's files travel only in binary: a text serialiser writing it
  // (or, outside the Client launch mode, reading it) is refused with its
  // failed test logged at Error; false then, and the format's own members
  // are skipped while the serialiser goes on. Reading text in the Client
  // launch mode is allowed.
  bool SerializeCustom(TAV::Serial* serial);
};

}  // namespace Networking
