#include "model/stream/StreamMemory.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "base/Abstract.h"
#include "base/Bytes.h"
#include "base/Log.h"
#include "base/SerialMembers.h"
#include "model/ArrayAccessors.h"
#include "model/resource/ObjectResource.h"

namespace Root {

TAV_MEMBER_ENUM_NAMES(StreamMemory, StreamMemoryFlags, ROOT_STREAM_MEMORY_FLAG_NAMES);

namespace {

// Positions and raw runs stay below this: the position is 32 bits.
constexpr int64_t kPositionLimit = int64_t{1} << 32;

// One value through a serialiser: scalars, packed arrays and texts.
template <class T> void Pass(TAV::Serial& serial, T& value) { serial.Serialize(nullptr, value, T{}); }
template <class T> void Pass(TAV::Serial& serial, TAV::Array<T>& value) { serial.Serialize(nullptr, value); }
void Pass(TAV::Serial& serial, String& value) { serial.Serialize(nullptr, value, String()); }

// True when `size` bytes from `position` stay below the 32-bit limit.
bool FitsPositions(int64_t position, int64_t size) {
  return position >= 0 && size >= 0 && position < kPositionLimit && size < kPositionLimit &&
         position + size < kPositionLimit;
}

}  // namespace

StreamMemory::StreamMemory() = default;

StreamMemory::StreamMemory(String data) : m_Data(std::move(data)) {}

StreamMemory::StreamMemory(const StreamMemory& Other) : Stream() { Take(Other); }

StreamMemory::StreamMemory(StreamMemory&& Other) noexcept : Stream() { Take(std::move(Other)); }

StreamMemory& StreamMemory::operator=(const StreamMemory& Other) {
  if (this != &Other) Take(Other);
  return *this;
}

StreamMemory& StreamMemory::operator=(StreamMemory&& Other) noexcept {
  if (this != &Other) Take(std::move(Other));
  return *this;
}

template <class Source> void StreamMemory::Take(Source&& Other) {
  TAV_ASSERT(&Other.Get_Data() == Other.Get_SerialRead().GetData());
  TAV_ASSERT(&Other.Get_Data() == Other.Get_SerialWrite().GetData());
  const int64_t position = static_cast<uint32_t>(Other.Get_SerialRead().Position());
  Error = Other.Error;
  m_Flags = Other.m_Flags;
  m_Data = std::forward<Source>(Other).m_Data;
  m_StrongPointers = std::forward<Source>(Other).m_StrongPointers;
  m_PointerIndices = std::forward<Source>(Other).m_PointerIndices;
  Place(position);
  // A stream whose contents moved away is empty, not unspecified.
  if constexpr (!std::is_lvalue_reference_v<Source>) Other.Func_Clear();
}

// ---- typed values ----

// Every access is a pass of its own, so each overrun is reported; then the
// other cursor follows.
template <class T> T StreamMemory::Read() {
  m_SerialRead.NewPass();
  T value{};
  Pass(m_SerialRead, value);
  if (m_SerialRead.Exhausted()) mReadPastEnd = true;
  m_SerialWrite.SetSeek(m_SerialRead.GetSeek());
  return value;
}

// The writing serialiser only reads the value: arrays are not copied for it.
template <class T> void StreamMemory::Write(const T& value) {
  Pass(m_SerialWrite, const_cast<T&>(value));
  m_SerialRead.SetSeek(m_SerialWrite.GetSeek());
}

#define TAV_STREAM_MEMORY_DEFINE(T, Name)                                              \
  T StreamMemory::Func_Read##Name() { return Read<T>(); }                              \
  void StreamMemory::Func_Write##Name(T value) { Write<T>(value); }                    \
  TAV::Array<T> StreamMemory::Func_ReadArray##Name() { return Read<TAV::Array<T>>(); } \
  void StreamMemory::Func_WriteArray##Name(const TAV::Array<T>& value) { Write<TAV::Array<T>>(value); }
TAV_STREAM_KINDS(TAV_STREAM_MEMORY_DEFINE)
#undef TAV_STREAM_MEMORY_DEFINE

String StreamMemory::Func_ReadString() { return Read<String>(); }
void StreamMemory::Func_WriteString(const String& value) { Write<String>(value); }

// ---- state ----

String StreamMemory::Get_Error() {
  if (m_SerialRead.HasError()) Error = m_SerialRead.GetError();
  if (m_SerialWrite.HasError()) Error = m_SerialWrite.GetError();
  return Error;
}

void StreamMemory::Set_Size(int64_t size) {
  // Scripts set it: a size past the 32-bit positions (-1 among them, whose
  // low bits ask for 4 GiB) is said and refused before anything is
  // allocated, and the contents stay as they were.
  if (!FitsPositions(0, size)) {
    TAV::Log(0, TAV::Level::Error, "StreamMemory cannot access that much data.");
    return;
  }
  m_Data.resize(static_cast<uint32_t>(size));
  if (Get_Seek() > Get_Size()) Set_Seek(Get_Size());
}

const String& StreamMemory::Get_Data() const {
  TAV_ASSERT(m_SerialWrite.GetData() == m_SerialRead.GetData());
  return m_Data;
}

void StreamMemory::Set_Data(const String& data) {
  TAV_ASSERT(m_SerialWrite.GetData() == m_SerialRead.GetData());
  m_Data = data;
}

void StreamMemory::ExchangeData(String& store) {
  TAV_ASSERT(m_SerialWrite.GetData() == m_SerialRead.GetData());
  const int64_t position = Get_Seek();
  m_Data.swap(store);
  Place(std::min(position, Get_Size()));
}

void StreamMemory::Func_Clear() {
  TAV_ASSERT(&m_Data == m_SerialRead.GetData());
  TAV_ASSERT(&m_Data == m_SerialWrite.GetData());
  m_Data.clear();
  Place(0);
  m_StrongPointers.clear();
  m_PointerIndices.clear();
}

void StreamMemory::ClearReleasing() {
  Func_Clear();
  String().swap(m_Data);
}

// ---- raw access ----

const uint8_t* StreamMemory::ReadRawAt(int64_t position, int64_t size) {
  TAV_ASSERT(m_SerialWrite.GetData() == m_SerialRead.GetData());
  if (position >= kPositionLimit || size >= kPositionLimit ||
      (position >= 0 && size >= 0 && !FitsPositions(position, size)))
    TAV::FatalError("StreamMemory cannot access that much data.");
  if (position < 0 || size < 0 || position + size > Get_Size())
    TAV::FatalError("StreamMemory raw data access out of bounds.");
  return reinterpret_cast<const uint8_t*>(m_Data.data()) + position;
}

const uint8_t* StreamMemory::ReadRaw(int64_t size) {
  const int64_t position = Get_Seek();
  const uint8_t* bytes = ReadRawAt(position, size);
  Set_Seek(position + size);
  return bytes;
}

uint32_t StreamMemory::Reserve(int64_t size) {
  const int64_t position = Get_Seek();
  if (!FitsPositions(position, size)) TAV::FatalError("StreamMemory cannot access that much data.");
  const auto end = static_cast<uint32_t>(position + size);
  if (end > m_Data.size()) m_Data.resize(end);
  return end;
}

bool StreamMemory::AppendAtEnd(const void* bytes, int64_t size) {
  const int64_t position = Get_Seek();
  if (position != Get_Size() || !FitsPositions(position, size)) return false;
  // The store grows geometrically and the new bytes are written once, not
  // zero-filled first; the text may come from this stream's own bytes.
  TAV::AppendBytes(m_Data, bytes, static_cast<size_t>(size));
  Place(position + size);
  return true;
}

uint8_t* StreamMemory::WriteSpace(int64_t size) {
  const int64_t position = Get_Seek();
  if (!FitsPositions(position, size)) TAV::FatalError("StreamMemory cannot access that much data.");
  const auto end = static_cast<uint32_t>(position + size);
  // The caller fills the room at once (a socket reads into it): zeros
  // written first would be a pass over it of their own.
  if (end < m_Data.size()) m_Data.resize(end);
  else TAV::GrowUnfilled(m_Data, end);
  Place(end);
  return reinterpret_cast<uint8_t*>(m_Data.data()) + position;
}

void StreamMemory::DropFront(int64_t count, bool release) {
  count = std::clamp<int64_t>(count, 0, Get_Size());
  const int64_t position = Get_Seek();
  if (release) {
    String rest;
    rest.reserve(m_Data.size() - static_cast<size_t>(count));
    rest.append(m_Data, static_cast<size_t>(count));
    m_Data.swap(rest);
  } else {
    m_Data.erase(0, static_cast<size_t>(count));
  }
  Place(std::max<int64_t>(position - count, 0));
}

void StreamMemory::WriteRaw(const void* bytes, int64_t size) {
  if (size == 0) return;
  TAV_ASSERT(m_SerialWrite.GetData() == m_SerialRead.GetData());
  if (AppendAtEnd(bytes, size)) return;
  const int64_t position = Get_Seek();
  const uint32_t end = Reserve(size);
  std::memmove(m_Data.data() + position, bytes, static_cast<size_t>(size));
  Place(end);
}

void StreamMemory::Func_WriteRawStream(Stream& other) {
  TAV_ASSERT(&m_Data == m_SerialRead.GetData());
  TAV_ASSERT(&m_Data == m_SerialWrite.GetData());
  const int64_t size = other.Get_Size();
  if (size == 0) return;
  const int64_t position = Get_Seek();
  // Scripts call this: a run the position cannot take is said, not a stop.
  if (!FitsPositions(position, size)) {
    TAV::Log(0, TAV::Level::Error, "StreamMemory cannot access that much data.");
    return;
  }
  // A stream without raw access gives nothing (said there): nothing is written.
  const uint8_t* source = other.ReadRawAt(0, size);
  if (!source || AppendAtEnd(source, size)) return;
  // This stream's own bytes move when it grows: they are copied first.
  String own;
  if (&other == this) {
    own.assign(reinterpret_cast<const char*>(source), static_cast<size_t>(size));
    source = reinterpret_cast<const uint8_t*>(own.data());
  }
  const uint32_t end = Reserve(size);
  std::memcpy(m_Data.data() + position, source, static_cast<size_t>(size));
  Place(end);
}

void StreamMemory::WriteFromFile(std::FILE* file, int64_t offset, int64_t size) {
  TAV_ASSERT(&m_Data == m_SerialRead.GetData());
  TAV_ASSERT(&m_Data == m_SerialWrite.GetData());
  if (size == 0) return;
  const int64_t position = Get_Seek();
  const uint32_t end = Reserve(size);
  size_t read = 0;
  if (file && offset >= 0 && std::fseek(file, static_cast<long>(offset), SEEK_SET) == 0)
    read = std::fread(m_Data.data() + position, 1, static_cast<size_t>(size), file);
  if (read < static_cast<size_t>(size))
    TAV::Log(0, TAV::Level::Error, "Could not read file handle into memory stream.");
  Place(end);
}

// ---- pointers ----

void StreamMemory::Func_WritePointer(const TAV::StrongPtr<TAV::Abstract>& pointer) {
  int identifier = -1;
  if (HasAny(m_Flags, Enum_StreamMemoryFlags::E_PointerSwizzle)) {
    identifier = SwizzledIdentifier(pointer);
  } else {
    auto [found, added] = m_PointerIndices.try_emplace(pointer.Ptr(), m_StrongPointers.size());
    if (added) m_StrongPointers.push_back(pointer);
    identifier = found->second;
  }
  Func_WriteInt(identifier);
}

TAV::StrongPtr<TAV::Abstract> StreamMemory::Func_ReadPointer() {
  const int identifier = Func_ReadInt();
  if (HasAny(m_Flags, Enum_StreamMemoryFlags::E_PointerSwizzle)) return UnswizzledPointer(identifier);
  if (identifier >= 0 && identifier < m_StrongPointers.size()) return m_StrongPointers[identifier];
  TAV::Log(0, TAV::Level::Error, "Invalid pointer index.");
  return nullptr;
}

namespace {

// The object resource streamed last, or empty after the message.
TAV::StrongPtr<ObjectResource> CumulativeResource(const TAV::WeakPtr<TAV::Abstract>& last, const char* missing) {
  TAV::StrongPtr<TAV::Abstract> resource = last.lock();
  if (!resource) {
    TAV::Log(0, TAV::Level::Error, missing);
    return nullptr;
  }
  if (!TAV::IsOfClass(*resource, ObjectResource::sType) || !dynamic_cast<ObjectResource*>(resource.Ptr())) {
    TAV::Log(0, TAV::Level::Error,
             "Cumulative resource streamed previously was not an ObjectResource which handles instances.");
    return nullptr;
  }
  return TAV::StaticCast<ObjectResource>(resource);
}

}  // namespace

int StreamMemory::SwizzledIdentifier(const TAV::StrongPtr<TAV::Abstract>& pointer) {
  if (!CumulativeResource(LastResource, "No cumulative resource streamed previously to stream pointer.") || !pointer)
    return -1;
  auto* instance = dynamic_cast<Instance*>(pointer.Ptr());
  if (!instance || !TAV::IsOfClass(*pointer, Instance::sType)) {
    TAV::Log(0, TAV::Level::Error, "Cannot stream pointers that are not instances when serializing pointers by ID.");
    return -1;
  }
  if (instance->m_ID == -1) TAV::Log(0, TAV::Level::Error, "Instance does not have ID defined.");
  return instance->m_ID;
}

TAV::StrongPtr<TAV::Abstract> StreamMemory::UnswizzledPointer(int identifier) {
  TAV::StrongPtr<ObjectResource> resource =
      CumulativeResource(LastResource, "No cumulative data resource streamed previously to stream pointer.");
  if (!resource || identifier == -1) return nullptr;
  resource->Func_PrimeObject(false);
  if (identifier >= 0 && identifier < resource->m_IDTable.size()) {
    if (TAV::StrongPtr<Instance> instance = resource->m_IDTable[identifier].lock()) return instance;
  }
  // Not in the table: an instance numbered by the network layer, or one
  // the table has lost; the resource's walk finds it.
  TAV::StrongPtr<Instance> cursor;
  for (;;) {
    cursor = resource->Func_GetNextInstance(resource->m_Object, cursor);
    if (!cursor) {
      TAV::Log(0, TAV::Level::Error, "Invalid instance identifier streamed.");
      return nullptr;
    }
    if (cursor->m_RemoteID == identifier || cursor->m_ID == identifier) return cursor;
  }
}

void StreamMemory::Set_StrongPointers(const TAV::Array<TAV::StrongPtr<TAV::Abstract>>& pointers) {
  m_StrongPointers = pointers;
  m_PointerIndices.clear();
  for (int i = 0; i < m_StrongPointers.size(); ++i) m_PointerIndices.try_emplace(m_StrongPointers[i].Ptr(), i);
}

TAV_DEFINE_MEMBERS(StreamMemory, ROOT_STREAM_MEMORY_MEMBERS)

// ---- variants ----

// Scripts may ask: said at Error, without effect, instead of a stop.
Variant StreamMemory::Func_ReadVariant() {
  TAV::Log(0, TAV::Level::Error, "StreamMemory does not support Variant access.");
  return Variant();
}

void StreamMemory::Func_WriteVariant(const Variant&) {
  TAV::Log(0, TAV::Level::Error, "StreamMemory does not support Variant access.");
}

// ---- value semantics ----

bool StreamMemory::operator==(const StreamMemory& other) const {
  return Stream::operator==(other) && m_Data == other.m_Data && m_PointerIndices == other.m_PointerIndices &&
         TAV_FIELDS_EQUAL(ROOT_STREAM_MEMORY_MEMBERS);
}

// Not the rule: "Data" through the accessors, replaced only when it differs,
// and "Flags" by their names.
void StreamMemory::Serialize(TAV::Serial* serial) {
  String data = Get_Data();
  serial->Serialize("Data", data, String());
  if (!serial->IsWriting() && data != m_Data) Set_Data(data);
  int flags = static_cast<int>(m_Flags);
  serial->SerializeFlags("Flags", EnumNames_StreamMemoryFlags, flags, 0);
  m_Flags = static_cast<Enum_StreamMemoryFlags>(flags);
}

}  // namespace Root
