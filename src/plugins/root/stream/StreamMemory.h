#pragma once
// Root.StreamMemory: a stream over bytes held in memory, the carrier of
// argument lists. So far what callbacks need: the typed values in the packed
// little-endian layout of the binary serialiser, one seek position for
// reading and writing, and object pointers as indices into a table of strong
// references that travels with the stream. Instance identifiers, raw access
// and compression come with the resource streams.
#include <cstdint>
#include <unordered_map>

#include "base/Array.h"
#include "base/Enum.h"
#include "base/Pointers.h"
#include "base/Types.h"
#include "bind/MemberTable.h"
#include "plugins/root/stream/Stream.h"

namespace TAV {
class Abstract;
}

namespace Root {

#define ROOT_STREAM_MEMORY_FLAG_NAMES(X, T) X(T, PointerSwizzle)

// The pointer table is edited as a whole, so that the index of each object
// stays in step with it.
#define ROOT_STREAM_MEMORY_MEMBERS(X, C) \
  X(C, ARRAY, StrongPointers, TAV::StrongPtr<TAV::Abstract>, simplearray, TAV::kUnlinked)

class StreamMemory : public Stream {
 public:
  TAV_MEMBER_FLAGS(StreamMemoryFlags, ROOT_STREAM_MEMORY_FLAG_NAMES);
  static inline TAV::WeakPtr<APINode> sType;
  const TAV::WeakPtr<APINode>& GetType() const { return sType; }

  StreamMemory() = default;
  explicit StreamMemory(String data) : m_Data(std::move(data)) {}

  int64_t Get_Size() override { return static_cast<int64_t>(m_Data.size()); }
  // Resizes to the low 32 bits (new bytes are zero); a position beyond the
  // new end moves to it.
  void Set_Size(int64_t size) override;
  int64_t Get_Seek() override { return m_Seek; }
  void Set_Seek(int64_t position) override { m_Seek = static_cast<uint32_t>(position); }

  TAV_STREAM_OVERRIDES

  // An index into the pointer table; an index outside it logs "Invalid pointer
  // index." and gives the empty pointer.
  TAV::StrongPtr<TAV::Abstract> Func_ReadPointer();
  // Writes the object's index in the pointer table, adding it on first use.
  void Func_WritePointer(const TAV::StrongPtr<TAV::Abstract>& pointer);

  // Empties the bytes and the pointer table; the position returns to 0.
  void Func_Clear();
  const String& Get_Data() const { return m_Data; }
  // Replaces the bytes; the position stays.
  void Set_Data(const String& data) { m_Data = data; }

  // Bytes, pointer table (by object) and error text; not the position.
  bool operator==(const StreamMemory& other) const;
  bool operator!=(const StreamMemory& other) const { return !(*this == other); }

  const TAV::Array<TAV::StrongPtr<TAV::Abstract>>& Get_StrongPointers() const { return m_StrongPointers; }
  // Replaces the pointer table; an object listed twice keeps its first index.
  void Set_StrongPointers(const TAV::Array<TAV::StrongPtr<TAV::Abstract>>& pointers);
  TAV_DECLARE_MEMBERS(ROOT_STREAM_MEMORY_MEMBERS)

  TAV::Array<TAV::StrongPtr<TAV::Abstract>> m_StrongPointers;

 private:
  template <class T> T Read();
  template <class T> void Write(T value);

  String m_Data;
  uint32_t m_Seek = 0;
  std::unordered_map<const void*, int> m_PointerIndices;
};

}  // namespace Root
