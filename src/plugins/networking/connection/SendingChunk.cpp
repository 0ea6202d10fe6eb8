/*
 * Keeps the metadata streams of all chunks in one process-wide table, where a chunk owns a place
 * by its number. Storing takes a place or reuses the chunk's own; copying duplicates the stream,
 * while moving hands over only the number. Reading and comparing treat place 0 as an empty stream
 * without making one.
 */
#include "plugins/networking/connection/SendingChunk.h"

#include <memory>
#include <vector>

#include "base/SerialMembers.h"

namespace Networking {

namespace {

const Root::StreamMemory& NoMetadata() {
  static const Root::StreamMemory empty;
  return empty;
}

// The chunks' streams by place (place 1 at index 0), and the free places.
// Never destroyed: a chunk held by another static object may free its
// stream while the process exits.
struct MetadataTable {
  // Held by pointer, so a stream lent by reference keeps its address when the vector grows.
  std::vector<std::unique_ptr<Root::StreamMemory>> streams;
  std::vector<uint32_t> free;
};

MetadataTable& Table() {
  static MetadataTable& table = *new MetadataTable();
  return table;
}

}  // namespace

uint32_t ChunkMetadata::Take(std::unique_ptr<Root::StreamMemory> stream) {
  ++sHeld;
  MetadataTable& table = Table();
  if (table.free.empty()) {
    table.streams.push_back(std::move(stream));
    // The size after the push is the new place: the first stream sits at index 0 and gets place 1.
    return static_cast<uint32_t>(table.streams.size());
  }
  const uint32_t slot = table.free.back();
  table.free.pop_back();
  table.streams[slot - 1] = std::move(stream);
  return slot;
}

Root::StreamMemory* ChunkMetadata::Stream() const { return mSlot ? Table().streams[mSlot - 1].get() : nullptr; }

// Requires a place: with mSlot 0 the index would wrap around. The emptied entry stays in the table
// for the next Take, so places of other chunks never shift.
void ChunkMetadata::Free() {
  MetadataTable& table = Table();
  table.streams[mSlot - 1].reset();
  table.free.push_back(mSlot);
  mSlot = 0;
  --sHeld;
}

void ChunkMetadata::Hold(std::unique_ptr<Root::StreamMemory> stream) {
  if (mSlot) {
    // The place stays occupied, so sHeld does not change.
    Table().streams[mSlot - 1] = std::move(stream);
  } else {
    mSlot = Take(std::move(stream));
  }
}

ChunkMetadata& ChunkMetadata::operator=(const ChunkMetadata& other) {
  if (this == &other) return *this;
  if (const Root::StreamMemory* stream = other.Stream())
    Hold(std::make_unique<Root::StreamMemory>(*stream));
  else if (mSlot)
    Free();
  return *this;
}

ChunkMetadata& ChunkMetadata::operator=(ChunkMetadata&& other) noexcept {
  if (this != &other) {
    // Its own place is given back first, or overwriting mSlot would leak it.
    if (mSlot) Free();
    mSlot = other.mSlot;
    other.mSlot = 0;
  }
  return *this;
}

Root::StreamMemory& ChunkMetadata::Get() {
  // From here on the chunk counts in sHeld, even if the stream stays empty.
  if (!mSlot) Hold(std::make_unique<Root::StreamMemory>());
  return *Stream();
}

void ChunkMetadata::Set(const Root::StreamMemory& stream) {
  if (mSlot)
    *Stream() = stream;
  else
    Hold(std::make_unique<Root::StreamMemory>(stream));
}

bool ChunkMetadata::Matches(const Root::StreamMemory& stream) const {
  const Root::StreamMemory* own = Stream();
  return (own ? *own : NoMetadata()) == stream;
}

bool ChunkMetadata::operator==(const ChunkMetadata& other) const {
  const Root::StreamMemory* theirs = other.Stream();
  return Matches(theirs ? *theirs : NoMetadata());
}

// Offset, size, the metadata's place and Suppress.
static_assert(sizeof(SendingChunk) == 16);

// Every field is running state: the chunk stores nothing.
TAV_DEFINE_SERIALIZE_FIELDS(SendingChunk, NETWORKING_SENDING_CHUNK_MEMBERS)

}  // namespace Networking
