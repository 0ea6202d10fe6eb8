#pragma once
// Networking.SendingChunk: one piece of a raw connection's send buffer (its
// place in the buffer, its size, the metadata it was queued with, and
// whether a later identical piece made it redundant). A record held by value
// in Networking.ConnectionRaw.BufferSendChunks; nothing of it is stored.
#include <cstdint>

#include "base/TypeCallbacks.h"
#include "model/MemberTable.h"
#include "model/stream/StreamMemory.h"

namespace Networking {

// Every field compared, none stored.
#define NETWORKING_SENDING_CHUNK_MEMBERS(X, C)                                   \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<SendingChunk>>)     \
  X(C, FIELD, Offset, int32_t, 0, state, field)                                  \
  X(C, FIELD, Size, int32_t, 0, state, field)                                    \
  X(C, FIELD, Metadata, Root::StreamMemory, , state, field)                      \
  X(C, FIELD, Suppress, bool, false, state, field)

struct SendingChunk : TAV::RecordType<SendingChunk> {
  TAV_DECLARE_MEMBERS(NETWORKING_SENDING_CHUNK_MEMBERS)
  void Serialize(TAV::Serial* serial);
  bool operator==(const SendingChunk& other) const = default;
};

}  // namespace Networking
