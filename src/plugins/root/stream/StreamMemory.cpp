#include "plugins/root/stream/StreamMemory.h"

#include "base/Abstract.h"
#include "base/Log.h"
#include "base/serial/SerialBinary.h"
#include "bind/ArrayAccessors.h"

namespace Root {

TAV_MEMBER_ENUM_NAMES(StreamMemory, StreamMemoryFlags, ROOT_STREAM_MEMORY_FLAG_NAMES);

namespace {
// One value through a serialiser: scalars, packed arrays and texts.
template <class T> void Pass(TAV::Serial& serial, T& value) { serial.Serialize(nullptr, value, T{}); }
template <class T> void Pass(TAV::Serial& serial, TAV::Array<T>& value) { serial.Serialize(nullptr, value); }
void Pass(TAV::Serial& serial, String& value) { serial.Serialize(nullptr, value, String()); }
}  // namespace

// Each access takes a fresh cursor at the stream's position, so every
// overrun is reported and the position moves only past what was read.
template <class T> T StreamMemory::Read() {
  TAV::SerialBinaryRead reader(&m_Data);
  reader.SetSeek(static_cast<int>(m_Seek));
  T value{};
  Pass(reader, value);
  m_Seek = static_cast<uint32_t>(reader.GetSeek());
  return value;
}

template <class T> void StreamMemory::Write(T value) {
  TAV::SerialBinaryWrite writer(&m_Data);
  writer.SetSeek(static_cast<int>(m_Seek));
  Pass(writer, value);
  m_Seek = static_cast<uint32_t>(writer.GetSeek());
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

void StreamMemory::Set_Size(int64_t size) {
  m_Data.resize(static_cast<uint32_t>(size));
  if (m_Seek > m_Data.size()) m_Seek = static_cast<uint32_t>(m_Data.size());
}

TAV::StrongPtr<TAV::Abstract> StreamMemory::Func_ReadPointer() {
  int index = Func_ReadInt();
  if (index >= 0 && index < m_StrongPointers.size()) return m_StrongPointers[index];
  TAV::Log(0, TAV::Level::Error, "Invalid pointer index.");
  return nullptr;
}

void StreamMemory::Func_WritePointer(const TAV::StrongPtr<TAV::Abstract>& pointer) {
  auto [found, added] = m_PointerIndices.try_emplace(pointer.Ptr(), m_StrongPointers.size());
  if (added) m_StrongPointers.push_back(pointer);
  Func_WriteInt(found->second);
}

void StreamMemory::Set_StrongPointers(const TAV::Array<TAV::StrongPtr<TAV::Abstract>>& pointers) {
  m_StrongPointers = pointers;
  m_PointerIndices.clear();
  for (int i = 0; i < m_StrongPointers.size(); ++i) m_PointerIndices.try_emplace(m_StrongPointers[i].Ptr(), i);
}

TAV_DEFINE_MEMBERS(StreamMemory, ROOT_STREAM_MEMORY_MEMBERS)

void StreamMemory::Func_Clear() {
  m_Data.clear();
  m_Seek = 0;
  m_StrongPointers.clear();
  m_PointerIndices.clear();
}

bool StreamMemory::operator==(const StreamMemory& other) const {
  if (Error != other.Error || m_Data != other.m_Data || m_PointerIndices != other.m_PointerIndices ||
      m_StrongPointers.size() != other.m_StrongPointers.size())
    return false;
  for (int i = 0; i < m_StrongPointers.size(); ++i) {
    if (m_StrongPointers[i].Ptr() != other.m_StrongPointers[i].Ptr()) return false;
  }
  return true;
}

}  // namespace Root
