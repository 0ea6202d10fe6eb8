#pragma once
// Networking.SendingChunk: one piece of a raw connection's send buffer (its
// place in the buffer, its size, the metadata it was queued with, and
// whether a later identical piece made it redundant). A record held by value
// in Networking.ConnectionRaw.BufferSendChunks; nothing of it is stored.
#include <cstdint>
#include <memory>

#include "base/TypeCallbacks.h"
#include "model/MemberTable.h"
#include "model/stream/StreamMemory.h"

namespace Networking {

// A chunk's metadata stream, made only once the chunk is queued with
// metadata or a script asks for it: most chunks have none, and a memory
// stream is not cheap to make, move and free once per message. None reads
// as an empty stream, in equality too; a copy copies the stream. The
// streams live in a table of the process, the chunk holding its place
// there: a chunk is then 16 bytes, not 24, and a burst of small messages
// writes a third less for its chunks (the tick that drops them reads a
// third less).
class ChunkMetadata {
 public:
  ChunkMetadata() = default;
  ChunkMetadata(const ChunkMetadata& other) { *this = other; }
  ChunkMetadata(ChunkMetadata&& other) noexcept : mSlot(other.mSlot) { other.mSlot = 0; }
  ChunkMetadata& operator=(const ChunkMetadata& other);
  ChunkMetadata& operator=(ChunkMetadata&& other) noexcept;
  ~ChunkMetadata() {
    if (mSlot) Free();
  }
  // The stream, made empty when there is none.
  Root::StreamMemory& Get();
  void Set(const Root::StreamMemory& stream);
  // Whether the stream (an empty one when there is none) equals `stream`.
  bool Matches(const Root::StreamMemory& stream) const;
  bool operator==(const ChunkMetadata& other) const;
  // Whether any chunk of the process holds a stream now. While none does,
  // no chunk has anything to free, and a list of them is dropped or moved
  // as bytes, without a pass over its chunks.
  static bool AnyHeld() { return sHeld != 0; }

 private:
  // The stream of this chunk, null when it has none.
  Root::StreamMemory* Stream() const;
  // Makes `stream` the chunk's, in its place or a new one.
  void Hold(std::unique_ptr<Root::StreamMemory> stream);
  // A place holding `stream`.
  static uint32_t Take(std::unique_ptr<Root::StreamMemory> stream);
  // Frees the stream and its place.
  void Free();

  // The stream's place in the table, from 1; 0 for none.
  uint32_t mSlot = 0;
  // How many places hold a stream.
  static inline uint32_t sHeld = 0;
};

// Every field compared, none stored.
#define NETWORKING_SENDING_CHUNK_MEMBERS(X, C)                                   \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<SendingChunk>>)     \
  X(C, FIELD, Offset, int32_t, 0, state, field)                                  \
  X(C, FIELD, Size, int32_t, 0, state, field)                                    \
  X(C, FIELD, Metadata, ChunkMetadata, , state, accessors)                       \
  X(C, FIELD, Suppress, bool, false, state, field)

struct SendingChunk : TAV::RecordType<SendingChunk> {
  TAV_DECLARE_MEMBERS(NETWORKING_SENDING_CHUNK_MEMBERS)
  // The metadata stream, lent in place (made empty on first use).
  Root::StreamMemory& Get_Metadata() { return m_Metadata.Get(); }
  void Set_Metadata(const Root::StreamMemory& metadata) { m_Metadata.Set(metadata); }
  void Serialize(TAV::Serial* serial);
  bool operator==(const SendingChunk& other) const = default;
};

}  // namespace Networking
