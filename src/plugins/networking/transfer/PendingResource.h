#pragma once
// Networking.PendingResource: a resource on its way over a remote-call
// connection, in either direction: the network format it travels as, the
// memory and temporary files it is read from or written to, and how far it
// has gone (version, file, offset). The progress properties are computed
// from the network format's files. A record held by value in the RPC
// connection's pending-resource arrays.
#include <cstdint>

#include "base/Pointers.h"
#include "base/TypeCallbacks.h"
#include "base/Types.h"
#include "model/MemberTable.h"

namespace Root {
class RFMemoryFiles;
class RFTemporaryFiles;
}  // namespace Root

namespace Networking {

class RFNetworkFiles;

// The three formats are observed, compared and not stored; the position is stored.
#define NETWORKING_PENDING_RESOURCE_MEMBERS(X, C)                                  \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<PendingResource>>)    \
  X(C, FIELD, RFNetworkFiles, TAV::WeakPtr<RFNetworkFiles>, , state, field)        \
  X(C, FIELD, RFMemoryFiles, TAV::WeakPtr<Root::RFMemoryFiles>, , state, field)    \
  X(C, FIELD, RFTemporaryFiles, TAV::WeakPtr<Root::RFTemporaryFiles>, , state, field) \
  X(C, FIELD, CurrentVersion, int32_t, 0, kept, field)                             \
  X(C, FIELD, CurrentFile, int32_t, 0, kept, field)                                \
  X(C, FIELD, CurrentOffset, int64_t, 0, kept, field)                              \
  X(C, PROPERTY, ProgressURI, getter)                                              \
  X(C, PROPERTY, ProgressValue, getter)                                            \
  X(C, PROPERTY, ProgressMax, getter)

struct PendingResource : TAV::RecordType<PendingResource> {
  TAV_DECLARE_MEMBERS(NETWORKING_PENDING_RESOURCE_MEMBERS)
  void Serialize(TAV::Serial* serial);
  bool operator==(const PendingResource& other) const = default;

  // A sending entry whose files were written again from its object: their
  // sizes go to the peer before its first chunk, by the pump (a request
  // that queued them at once let a peer that never reads grow the send
  // buffer by asking again and again).
  bool mSizesFirst = false;

  // The URI of the resource the network format belongs to; empty once the
  // format is gone.
  String Get_ProgressURI() const;
  // The sizes of the files before CurrentFile, plus CurrentOffset; 0 once
  // the format is gone.
  float Get_ProgressValue() const;
  // The sizes of all the format's files; 0 once the format is gone.
  float Get_ProgressMax() const;
};

}  // namespace Networking
