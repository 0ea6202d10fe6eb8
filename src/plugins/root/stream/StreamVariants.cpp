/*
 * Keeps a stream as a list of Variants, with m_RawSeek counting values instead of bytes. Typed
 * calls wrap or unwrap a value and go through Func_WriteVariant and Func_ReadVariant, which check
 * the position and move it on by one. Raw byte access has no meaning here and is logged and
 * ignored.
 */
#include "model/stream/StreamVariants.h"

#include "base/Log.h"
#include "base/SerialMembers.h"
#include "model/ArrayAccessors.h"

namespace Root {

TAV_DEFINE_MEMBERS(StreamVariants, ROOT_STREAM_VARIANTS_MEMBERS)

namespace {
// Scripts reach these through compression and nested streams: said, not a stop.
void RefuseRawAccess() { TAV::Log(0, TAV::Level::Error, "StreamVariants does not support raw data access."); }
}  // namespace

// The null result tells the caller there are no bytes; StreamMemory::Func_WriteRawStream tests for
// it and writes nothing.
const uint8_t* StreamVariants::ReadRawAt(int64_t, int64_t) {
  RefuseRawAccess();
  return nullptr;
}
const uint8_t* StreamVariants::ReadRaw(int64_t) {
  RefuseRawAccess();
  return nullptr;
}
void StreamVariants::WriteRaw(const void*, int64_t) { RefuseRawAccess(); }
void StreamVariants::Func_WriteRawStream(Stream&) { RefuseRawAccess(); }
void StreamVariants::WriteFromFile(std::FILE*, int64_t, int64_t) { RefuseRawAccess(); }

void StreamVariants::Func_Clear() {
  m_Variants.clear();
  // Reset together with the list: a position left at 3 would make the next write pad three values
  // before its own.
  m_RawSeek = 0;
}

TAV::StrongPtr<TAV::Abstract> StreamVariants::Func_ReadPointer() { return Func_ReadVariant().Get_Pointer(); }
void StreamVariants::Func_WritePointer(const TAV::StrongPtr<TAV::Abstract>& pointer) {
  Func_WriteVariant(Variant(pointer));
}

void StreamVariants::Set_Size(int64_t size) {
  // Only the low 32 bits count, so -1 becomes 4294967295 before the bound is tested. The position
  // is not moved; if it lies past the new end, reads report an overrun.
  const uint32_t count = static_cast<uint32_t>(size);
  if (count > kMaxVariants) {
    TAV::Log(0, TAV::Level::Error, "Invalid count value for Variants: " + std::to_string(count));
    return;
  }
  m_Variants.resize(static_cast<int>(count));
}

TAV_DEFINE_SERIALIZE_FIELDS(StreamVariants, ROOT_STREAM_VARIANTS_MEMBERS)

Variant StreamVariants::Func_ReadVariant() {
  if (m_RawSeek < 0 || m_RawSeek >= m_Variants.size()) {
    // An overrun leaves the position where it is, so repeated reads fail alike until a seek or a
    // write changes things.
    TAV::Log(0, TAV::Level::Error,
             "Stream buffer read overrun " + std::to_string(m_Variants.size()) + " of " + std::to_string(m_RawSeek));
    return Variant();
  }
  return m_Variants[static_cast<int>(m_RawSeek++)];
}

// The highest position accepted is 2147483646, for which the new list size, 2147483647, still fits
// an int.
void StreamVariants::Func_WriteVariant(const Variant& value) {
  // A position the list cannot reach takes nothing.
  if (m_RawSeek < 0 || m_RawSeek >= 0x7fffffff) return;
  Variant copy(value);  // the value may be one of the stream's own
  // The list ends right after the written value: writing at position 1 of five values leaves two,
  // and writing at position 4 of two values gives five.
  m_Variants.resize(static_cast<int>(m_RawSeek) + 1);
  m_Variants[static_cast<int>(m_RawSeek++)] = std::move(copy);
}

// A whole array is a single Variant and takes one position, unlike the count and elements that
// StreamFile writes.
#define TAV_STREAM_VARIANTS_DEFINE(T, Name)                                                                  \
  T StreamVariants::Func_Read##Name() { return Func_ReadVariant().Get_##Name(); }                            \
  void StreamVariants::Func_Write##Name(T value) { Func_WriteVariant(Variant(value)); }                      \
  TAV::Array<T> StreamVariants::Func_ReadArray##Name() { return Func_ReadVariant().Get_ValueArray##Name(); } \
  void StreamVariants::Func_WriteArray##Name(const TAV::Array<T>& value) { Func_WriteVariant(Variant(value)); }
TAV_STREAM_KINDS(TAV_STREAM_VARIANTS_DEFINE)
#undef TAV_STREAM_VARIANTS_DEFINE

String StreamVariants::Func_ReadString() { return Func_ReadVariant().Get_String(); }
void StreamVariants::Func_WriteString(const String& value) { Func_WriteVariant(Variant(value)); }
TAV::StringArray StreamVariants::Func_ReadArrayString() { return Func_ReadVariant().Get_ValueArrayString(); }
void StreamVariants::Func_WriteArrayString(const TAV::StringArray& value) { Func_WriteVariant(Variant(value)); }

}  // namespace Root
