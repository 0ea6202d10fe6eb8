#pragma once
// Networking.ResourceNetworkFile: one file of a resource that travels over a
// remote-call connection (its path, content type, size and hash, and whether
// it was rebuilt here). A record held by value in RFNetworkFiles.Files.
#include <cstdint>

#include "base/TypeCallbacks.h"
#include "base/Types.h"
#include "model/MemberTable.h"

namespace Networking {

// Rebuilt is compared, not stored.
#define NETWORKING_RESOURCE_NETWORK_FILE_MEMBERS(X, C)                                 \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<ResourceNetworkFile>>)    \
  X(C, FIELD, Path, String, , kept, field)                                             \
  X(C, FIELD, ContentType, String, , kept, field)                                      \
  X(C, FIELD, Size, int64_t, 0, kept, field)                                           \
  X(C, FIELD, Hash, String, , kept, field)                                             \
  X(C, FIELD, Rebuilt, bool, false, state, field)

struct ResourceNetworkFile : TAV::RecordType<ResourceNetworkFile> {
  TAV_DECLARE_MEMBERS(NETWORKING_RESOURCE_NETWORK_FILE_MEMBERS)
  void Serialize(TAV::Serial* serial);
  bool operator==(const ResourceNetworkFile& other) const = default;
};

}  // namespace Networking
