#pragma once
// Root.StreamMemory: a stream over bytes held in memory, the carrier of
// argument lists, messages and nested data. Typed values go through the
// binary serialiser's two cursors over the stream's own bytes, which always
// stand at the same place: the stream has one 32-bit seek position. Object
// pointers travel as indices into a table of strong references that goes
// with the stream object, or, with PointerSwizzle, as instance identifiers
// of the object resource streamed last. Variants are refused.
#include <cstdint>
#include <unordered_map>

#include "base/Array.h"
#include "base/Enum.h"
#include "base/Pointers.h"
#include "base/TypeCallbacks.h"
#include "base/Types.h"
#include "base/serial/SerialBinary.h"
#include "model/MemberTable.h"
#include "model/stream/Stream.h"

namespace TAV {
class Abstract;
}

namespace Root {

#define ROOT_STREAM_MEMORY_FLAG_NAMES(X, T) X(T, PointerSwizzle)

// The pointer table is edited as a whole, so that the index of each object
// stays in step with it; its node describes weak links (its accessors are
// bound in stream/StreamBindings.cpp). The bytes and the flags are stored
// by the stream's own Serialize.
// clang-format off
#define ROOT_STREAM_MEMORY_MEMBERS(X, C)                                                                    \
  X(C, FIELD, StrongPointers, TAV::Array<TAV::StrongPtr<TAV::Abstract>>, , own, none)                        \
  X(C, FIELD, Flags, Enum_StreamMemoryFlags, , own, accessors)                                              \
  X(C, PROPERTY, Data, accessors)                                                                           \
  X(C, BIND, StrongPointers, (TAV::DescribedAs<&StreamMemory::Get_StrongPointers, &StreamMemory::Set_StrongPointers, \
                                               TAV::Array<TAV::WeakPtr<TAV::Abstract>>>))                   \
  ROOT_STREAM_ACCESSOR_ROWS(X, C)                                                                           \
  X(C, ARRAY, StrongPointers, TAV::StrongPtr<TAV::Abstract>, simplearray, TAV::kUnlinked)                   \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<StreamMemory>>)                                \
  X(C, BIND, _New2, TAV::Constructor<StreamMemory::Func__New2>)
// clang-format on

class StreamMemory : public Stream {
 public:
  TAV_MEMBER_FLAGS(StreamMemoryFlags, ROOT_STREAM_MEMORY_FLAG_NAMES);
  static inline TAV::WeakPtr<APINode> sType;
  const TAV::WeakPtr<APINode>& GetType() const { return sType; }

  StreamMemory();
  // The bytes of the text, at position 0.
  explicit StreamMemory(String data);
  static constexpr auto Func__New2 = &TAV::NewWith<StreamMemory, String>;
  // Copies and moves take the bytes, the position, the pointer table, the
  // flags and the error text, not the links; the cursors always work on
  // the stream's own bytes. An assignment keeps the target's links.
  StreamMemory(const StreamMemory& Other);
  StreamMemory(StreamMemory&& Other) noexcept;
  StreamMemory& operator=(const StreamMemory& Other);
  StreamMemory& operator=(StreamMemory&& Other) noexcept;

  // The error text, taking first the reading and then the writing cursor's.
  String Get_Error() override;
  int64_t Get_Size() override { return static_cast<int64_t>(m_Data.size()); }
  // Resizes to the low 32 bits (new bytes are zero); a position beyond the
  // new end moves to it.
  void Set_Size(int64_t size) override;
  int64_t Get_Seek() override { return static_cast<uint32_t>(m_SerialRead.GetSeek()); }
  // The low 32 bits; any position, also beyond the end. Inline: a writer
  // that appends in place (a connection queueing messages) sets it once per
  // piece.
  void Set_Seek(int64_t position) override { Place(position); }

  TAV_STREAM_OVERRIDES

  // Func_Clear, and the store of the bytes is given back (Func_Clear keeps
  // it for the bytes to come).
  void ClearReleasing();
  const String& Get_Data() const;
  // Replaces the bytes; the position stays.
  void Set_Data(const String& data);
  // Exchanges the bytes, with their store, for those of `store`; a position
  // beyond the new end moves to it. For owners that keep large stores to
  // fill again rather than have new memory touched page by page.
  void ExchangeData(String& store);
  // Room for `size` bytes at the position, which then stands after them and
  // marks the end; the caller fills them (those past the old end are unset
  // until then) and Set_Size trims what it did not fill. For reading
  // straight into the stream.
  uint8_t* WriteSpace(int64_t size);
  // Drops the first `count` bytes, in place: the position moves back with
  // the rest. With `release` the rest moves into a store of its own size
  // and the larger one is given back.
  void DropFront(int64_t count, bool release);
  const TAV::SerialBinaryRead& Get_SerialRead() const { return m_SerialRead; }
  const TAV::SerialBinaryWrite& Get_SerialWrite() const { return m_SerialWrite; }
  Enum_StreamMemoryFlags Get_Flags() const { return m_Flags; }
  void Set_Flags(Enum_StreamMemoryFlags flags) { m_Flags = flags; }
  // The peer mark: objects read from this stream drop their scripts. A
  // run-time mark of this object only: not stored, not copied, kept by an
  // assignment.
  bool DropsScripts() const override { return mDropScripts; }
  void SetDropScripts(bool drop) { mDropScripts = drop; }
  // True once a typed read ran past the end (each such read logs its
  // overrun and gives an empty value), so that a reader of a peer's record
  // can tell a short one after the fact. A run-time mark of this object
  // only, like the peer mark.
  bool ReadPastEnd() const { return mReadPastEnd; }

  // The stream part, then the bytes and the pointer indices, then the fields
  // (the pointer table by object); not the position.
  bool operator==(const StreamMemory& other) const;
  bool operator!=(const StreamMemory& other) const { return !(*this == other); }
  // "Data" (replaced only when it differs) and "Flags".
  void Serialize(TAV::Serial* serial);

  const TAV::Array<TAV::StrongPtr<TAV::Abstract>>& Get_StrongPointers() const { return m_StrongPointers; }
  // Replaces the pointer table; an object listed twice keeps its first index.
  void Set_StrongPointers(const TAV::Array<TAV::StrongPtr<TAV::Abstract>>& pointers);
  TAV_DECLARE_MEMBERS(ROOT_STREAM_MEMORY_MEMBERS)

 private:
  template <class T> T Read();
  template <class T> void Write(const T& value);
  // Both cursors at the position.
  void Place(int64_t position) {
    const int cursor = static_cast<int>(static_cast<uint32_t>(position));
    m_SerialRead.SetSeek(cursor);
    m_SerialWrite.SetSeek(cursor);
  }
  // Takes the other stream's state; its error text too, not its links.
  template <class Source> void Take(Source&& other);
  // The identifier of a pointer written by instance (-1 for none).
  int SwizzledIdentifier(const TAV::StrongPtr<TAV::Abstract>& pointer);
  TAV::StrongPtr<TAV::Abstract> UnswizzledPointer(int identifier);
  // Room for `size` bytes at the position, zero-filled up to it; the end.
  uint32_t Reserve(int64_t size);
  // Writes at the end, when the position stands there; false (nothing
  // written) otherwise.
  bool AppendAtEnd(const void* bytes, int64_t size);

  String m_Data;
  TAV::SerialBinaryRead m_SerialRead{&m_Data};
  TAV::SerialBinaryWrite m_SerialWrite{&m_Data};
  std::unordered_map<const void*, int> m_PointerIndices;
  bool mDropScripts = false;
  bool mReadPastEnd = false;
};

}  // namespace Root
