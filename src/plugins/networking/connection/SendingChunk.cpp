#include "plugins/networking/connection/SendingChunk.h"

#include "base/SerialMembers.h"

namespace Networking {

namespace {

const Root::StreamMemory& NoMetadata() {
  static const Root::StreamMemory empty;
  return empty;
}

}  // namespace

ChunkMetadata& ChunkMetadata::operator=(const ChunkMetadata& other) {
  if (this != &other) mStream = other.mStream ? std::make_unique<Root::StreamMemory>(*other.mStream) : nullptr;
  return *this;
}

Root::StreamMemory& ChunkMetadata::Get() {
  if (!mStream) mStream = std::make_unique<Root::StreamMemory>();
  return *mStream;
}

void ChunkMetadata::Set(const Root::StreamMemory& stream) {
  if (mStream)
    *mStream = stream;
  else
    mStream = std::make_unique<Root::StreamMemory>(stream);
}

bool ChunkMetadata::Matches(const Root::StreamMemory& stream) const {
  return (mStream ? *mStream : NoMetadata()) == stream;
}

bool ChunkMetadata::operator==(const ChunkMetadata& other) const {
  return other.mStream ? Matches(*other.mStream) : Matches(NoMetadata());
}

// Every field is running state: the chunk stores nothing.
TAV_DEFINE_SERIALIZE_FIELDS(SendingChunk, NETWORKING_SENDING_CHUNK_MEMBERS)

}  // namespace Networking
