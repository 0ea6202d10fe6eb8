/*
 * Turns members into bytes and back, over a String buffer or a Root::Stream, in the order in which
 * the calls come. Names and defaults are not stored, so reader and writer must make the same calls
 * with the same types. In the buffer form a text or array is a count, handled by BeginMember,
 * followed by its content, and mPosition is the cursor. The buffer reader tests the remaining
 * bytes before it copies or sizes anything, and mOverrun remembers a shortage. The stream form
 * leaves the bytes to the stream's functions and knows the end by a seek position that stands
 * still.
 */
#include "base/serial/SerialBinary.h"

#include <algorithm>
#include <cstring>

#include "base/Bytes.h"
#include "base/Log.h"
#include "model/stream/Stream.h"

namespace TAV {

// Judges a count met in stored data: up to kMaxSerialBytes for an array, 0 or 1 for a single
// member. Taken unsigned, -1 becomes 4294967295, so the upper bound refuses negative counts as
// well. The caller has to replace a refused count itself.
bool CheckStoredCount(const char* name, int count, bool array) {
  if (static_cast<uint32_t>(count) <= kMaxSerialBytes && (array || count <= 1)) return true;
  Log(0, Level::Error, String("Invalid count value for ") + (name ? name : "") + ": " + std::to_string(count));
  return false;
}

namespace {
[[gnu::noinline]] bool RefuseElementBytes(const char* name, int count) {
  Log(0, Level::Error, String("Invalid number of elements for ") + (name ? name : "") + ": " + std::to_string(count));
  return false;
}
// The element bytes of an array, refused above the bound: the test inline,
// the message out of the way.
inline bool CheckElementBytes(const char* name, int count, uint64_t width) {
  // Multiplied in 64 bits: 600000000 elements of 8 bytes come to 4800000000, which a 32-bit
  // product would wrap to 505032704.
  return static_cast<uint64_t>(static_cast<uint32_t>(count)) * width <= kMaxSerialBytes ||
         RefuseElementBytes(name, count);
}
}  // namespace

// ---- buffer reader ----

SerialBinaryRead::SerialBinaryRead() {
  mReading = true;
  mParenting = true;
  mLendsPointers = true;
}

// The buffer is borrowed, not copied, so it must outlive the reader. A null buffer is measured as
// one of length 0.
SerialBinaryRead::SerialBinaryRead(String* buffer) : SerialBinaryRead() { mBuffer = buffer; }

// The full test for width more bytes from mPosition. With 8 bytes in the buffer, position 6 and
// width 4, needed is 10 and the answer is no. The sum is 64-bit, so a large width cannot wrap it.
// While mOverrun is set no further message is logged, but the bytes are still tested afresh on
// each call.
bool SerialBinaryRead::Holds(uint64_t width) {
  const int64_t length = mBuffer ? static_cast<int64_t>(mBuffer->size()) : 0;
  const int64_t needed = static_cast<int64_t>(mPosition) + static_cast<int64_t>(width);
  if (mPosition >= 0 && needed <= length) return true;
  if (!mOverrun)
    Log(0, Level::Error, "Stream buffer read overrun " + std::to_string(length) + " of " + std::to_string(needed));
  mOverrun = true;
  return false;
}

// Asks for count elements of at least leastBytes each without moving mPosition; a negative count
// asks for 0 bytes. The position is compared with the size before the subtraction, which would
// otherwise wrap below zero.
bool SerialBinaryRead::CanHold(int count, uint64_t leastBytes) {
  const uint64_t width = static_cast<uint64_t>(std::max(count, 0)) * leastBytes;
  // The bytes are there nearly always: that test first, the full one (with
  // its message) only when it fails.
  if (mBuffer && mPosition >= 0 && static_cast<size_t>(mPosition) <= mBuffer->size() &&
      width <= mBuffer->size() - static_cast<size_t>(mPosition))
    return true;
  return Holds(width);
}

// Copies width bytes and advances, or does neither: on false the target and mPosition are as
// before.
inline bool SerialBinaryRead::Take(void* target, size_t width) {
  // The bytes are there nearly always: that test first, the full one (with
  // its message) only when it fails.
  const bool inside = mBuffer && mPosition >= 0 && static_cast<size_t>(mPosition) <= mBuffer->size() &&
                      width <= mBuffer->size() - static_cast<size_t>(mPosition);
  if (!inside && !Holds(width)) return false;
  CopyBytes(target, mBuffer->data() + mPosition, width);
  mPosition += static_cast<int>(width);
  return true;
}

// The bytes land in a local first, so a member keeps its value when they run out.
template <class T> void SerialBinaryRead::ReadValue(T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    uint8_t byte = 0;
    if (Take(&byte, 1)) value = byte != 0;
  } else {
    T read;
    if (Take(&read, sizeof(T))) value = read;
  }
}

// Reads the count, then the elements as one block in their memory layout. On true the array has
// been replaced; on false it is untouched and mPosition stands just after the count.
template <class T> bool SerialBinaryRead::ReadPacked(const char* name, Array<T>& value) {
  int count = 0;
  BeginMember(name, count, true, false);
  if (!CheckElementBytes(name, count, sizeof(T))) {
    AbandonMember(name, false);
    return false;
  }
  // A count the remaining bytes cannot hold is refused before the array is
  // sized to it: a few stored bytes must not claim megabytes.
  const bool held = CanHold(count, sizeof(T));
  if (held) {
    // Copied straight from the buffer: the bytes are there.
    value.AssignBytes(mBuffer->data() + mPosition, count);
    // The copy above does not move the cursor, so it is advanced by the same number of bytes:
    // three 4-byte elements make 12.
    mPosition += static_cast<int>(sizeof(T) * static_cast<size_t>(count));
  }
  EndMember(name, false);
  return held;
}

// Booleans travel as one byte each; any non-zero byte is true.
template <> bool SerialBinaryRead::ReadPacked<bool>(const char* name, Array<bool>& value) {
  // The bytes go through an array of their own because a stored byte such as 2 is no valid bool;
  // comparing it with 0 makes it one. The target is resized after the read has succeeded.
  Array<uint8_t> bytes;
  if (!ReadPacked(name, bytes)) return false;
  value.resize(bytes.size());
  for (int i = 0; i < bytes.size(); ++i) value[i] = bytes[i] != 0;
  return true;
}

// The default is ignored: the writer stores a value even when it equals its default, so there is
// no gap to fill.
#define TAV_BINARY_READ_SCALAR(T, unused) \
  void SerialBinaryRead::Serialize(const char* name, T& value, T defaultValue) { ReadValue(value); }
TAV_SERIAL_SCALAR_KINDS(TAV_BINARY_READ_SCALAR, )
#undef TAV_BINARY_READ_SCALAR

#define TAV_BINARY_READ_ARRAY(T, unused) \
  void SerialBinaryRead::Serialize(const char* name, Array<T>& value) { ReadPacked(name, value); }
TAV_SERIAL_ARRAY_KINDS(TAV_BINARY_READ_ARRAY, )
#undef TAV_BINARY_READ_ARRAY

void SerialBinaryRead::Serialize(const char* name, const StringArray& names, int& value, int defaultValue) {
  // Stored as its plain number; one that matches none of the names is accepted as it is.
  ReadValue(value);
}
// The mask takes 8 bytes here and 4 in the int form below. A field that moves from one to the
// other would leave the reader out of step with data already stored.
void SerialBinaryRead::SerializeFlags(const char* name, const StringArray& names, int64_t& value, int64_t) {
  ReadValue(value);
}
void SerialBinaryRead::SerializeFlags(const char* name, const StringArray& names, int& value, int) { ReadValue(value); }

// A text is its length followed by its bytes, with no terminator: "abc" takes 4 + 3 = 7 bytes. A
// length that is missing or refused counts as 0 and clears the text, while one larger than the
// remaining bytes leaves it alone.
void SerialBinaryRead::Serialize(const char* name, String& value, const String& defaultValue) {
  int length = 0;
  BeginMember(name, length, true, false);
  // Taken only once the bytes are known to be there; else the text is left.
  if (CanHold(length, 1)) {
    const size_t size = static_cast<size_t>(std::max(length, 0));
    if (size == 0) {
      // This branch does without mBuffer, which may be null here: at position 0, Holds accepts a
      // width of 0 even then.
      value.clear();
    } else {
      value.assign(mBuffer->data() + mPosition, size);
      mPosition += static_cast<int>(size);
    }
  }
  EndMember(name, false);
}

// Each element carries its own length, so the texts are read one by one. The array is resized
// after two tests, one on the memory the count would claim and one on the bytes still in the
// buffer.
void SerialBinaryRead::Serialize(const char* name, Array<String>& value) {
  int count = 0;
  BeginMember(name, count, true, false);
  // A String element counts as 24 bytes, whatever the library's own size.
  if (!CheckElementBytes(name, count, kSerialStringElementSize)) {
    AbandonMember(name, false);
    return;
  }
  // This asks for the least that count texts can take. A count that passes may still run short
  // inside the texts.
  if (!CanHold(count, kStoredTextBytes)) {
    EndMember(name, false);
    return;
  }
  value.resize(count);
  // Stops at the first shortage; elements not reached keep what they held after the resize.
  for (int i = 0; i < value.size() && !mOverrun; ++i) Serialize(name, value[i], String());
  EndMember(name, false);
}

void SerialBinaryRead::BeginMember(const char* name, int& count, bool array, bool dynamic) {
  Serial::BeginMember(name, count, array, dynamic);
  // The stored count replaces the caller's, also after a depth error.
  int stored = 0;
  // A missing count becomes 0, so callers need no failure path of their own and simply see an
  // empty member.
  count = Take(&stored, sizeof(stored)) ? stored : 0;
  // The plain case tested here, the message in the call.
  const bool plain = count >= 0 && (count <= 1 || (array && count <= static_cast<int>(kMaxSerialBytes)));
  // The count's bytes are consumed even when it is refused, and the content stored behind it is
  // not skipped.
  if (!plain && !CheckStoredCount(name, count, array)) count = 0;
}

// ---- buffer writer ----

void SerialBinaryWrite::Put(const void* source, size_t width) {
  // A value of a few bytes at the end, as nearly every one is: appended
  // (a negative position, taken unsigned, is never the size).
  String* buffer = mBuffer;
  if (buffer && width <= kCopyPiece && static_cast<size_t>(mPosition) == buffer->size()) {
    buffer->append(static_cast<const char*>(source), width);
    mPosition += static_cast<int>(width);
    return;
  }
  // Without a buffer, or at a negative position, nothing is written and the position stays.
  if (!mBuffer || mPosition < 0) return;
  const size_t at = static_cast<size_t>(mPosition);
  const size_t end = at + width;
  if (at == mBuffer->size()) {
    // Writing at the end, as almost always: appended, so the buffer grows
    // geometrically and is never filled with zeros first.
    AppendBytes(*mBuffer, source, width);
  } else {
    // Overwrites in place and grows the buffer just as far as needed. With 10 bytes, position 8
    // and width 4, end is 12: two bytes are replaced and two added. A position beyond the size
    // leaves a gap that resize fills with zeros.
    if (mBuffer->size() < end) mBuffer->resize(end);
    CopyBytes(mBuffer->data() + at, source, width);
  }
  mPosition = static_cast<int>(end);
}

template <size_t kWidth> inline void SerialBinaryWrite::PutFixed(const void* source) {
  // A scalar or a count at the end, as nearly every one is: appended with a
  // width the compiler knows, so the copy is a move, not a call.
  String* buffer = mBuffer;
  if (buffer && static_cast<size_t>(mPosition) == buffer->size()) {
    buffer->append(static_cast<const char*>(source), kWidth);
    mPosition += static_cast<int>(kWidth);
    return;
  }
  // Put deals with the remaining cases: overwriting, a position past the end, and no buffer.
  Put(source, kWidth);
}

template <class T> void SerialBinaryWrite::WritePacked(const char* name, Array<T>& value) {
  int count = value.size();
  BeginMember(name, count, true, false);
  if constexpr (std::is_same_v<T, bool>) {
    // One byte per element, the form in which the reader's bool version takes them.
    for (int i = 0; i < count; ++i) WriteValue<uint8_t>(value[i] ? 1 : 0);
  } else {
    // The elements go out as they lie in memory, the mirror of the reader's block copy, so the
    // data carry the byte order of the machine that wrote them.
    Put(value.data(), sizeof(T) * static_cast<size_t>(count));
  }
  EndMember(name, false);
}

#define TAV_BINARY_WRITE_SCALAR(T, unused) \
  void SerialBinaryWrite::Serialize(const char* name, T& value, T defaultValue) { WriteValue(value); }
TAV_SERIAL_SCALAR_KINDS(TAV_BINARY_WRITE_SCALAR, )
#undef TAV_BINARY_WRITE_SCALAR

#define TAV_BINARY_WRITE_ARRAY(T, unused) \
  void SerialBinaryWrite::Serialize(const char* name, Array<T>& value) { WritePacked(name, value); }
TAV_SERIAL_ARRAY_KINDS(TAV_BINARY_WRITE_ARRAY, )
#undef TAV_BINARY_WRITE_ARRAY

void SerialBinaryWrite::Serialize(const char* name, const StringArray& names, int& value, int defaultValue) {
  WriteValue(value);
}
void SerialBinaryWrite::SerializeFlags(const char* name, const StringArray& names, int64_t& value, int64_t) {
  WriteValue(value);
}
void SerialBinaryWrite::SerializeFlags(const char* name, const StringArray& names, int& value, int) {
  WriteValue(value);
}

void SerialBinaryWrite::Serialize(const char* name, String& value, const String& defaultValue) {
  int length = static_cast<int>(value.size());
  BeginMember(name, length, true, false);
  Put(value.data(), static_cast<size_t>(std::max(length, 0)));
  EndMember(name, false);
}

// The array's count comes first, then each text with its own length: "ab" and an empty text come
// to 4 + (4 + 2) + (4 + 0) = 14 bytes.
void SerialBinaryWrite::Serialize(const char* name, Array<String>& value) {
  int count = value.size();
  BeginMember(name, count, true, false);
  for (int i = 0; i < count; ++i) Serialize(name, value[i], String());
  EndMember(name, false);
}

void SerialBinaryWrite::BeginMember(const char* name, int& count, bool array, bool dynamic) {
  Serial::BeginMember(name, count, array, dynamic);
  // Written even after the base class has met a depth error, because the reader takes a count in
  // that case too.
  WriteValue(count);
}


// ---- stream serialisers ----

int SerialStream::GetSeek() { return mStream ? static_cast<int>(mStream->Get_Seek()) : -1; }
// Without a stream the position reads as -1 and setting it does nothing.
void SerialStream::SetSeek(int position) {
  if (mStream) mStream->Set_Seek(position);
}

SerialStreamRead::SerialStreamRead() {
  mReading = true;
  mParenting = true;
  mLendsPointers = true;
}

// A null stream is allowed: values are then left as they are and BeginMember yields a count of 0.
SerialStreamRead::SerialStreamRead(Root::Stream* stream) : SerialStreamRead() { mStream = stream; }

// Stores the result of read if the seek position moved. A read that consumed nothing is taken as
// the end of the stream: the value is kept and mExhausted set, so what read returned there is
// dropped. Callers must have tested mStream first.
template <class V, class Read> void SerialStreamRead::Next(V& value, Read read) {
  const int64_t before = mStream->Get_Seek();
  auto next = read();
  if (mStream->Get_Seek() == before) {
    mExhausted = true;
    return;
  }
  value = std::move(next);
}

// Makes four functions per kind. A whole array is a single call to the stream, so BeginMember and
// its count test are not involved.
#define TAV_STREAM_SERIAL(T, Name)                                              \
  void SerialStreamRead::Serialize(const char*, T& value, T) {                  \
    if (mStream) Next(value, [&] { return mStream->Func_Read##Name(); });      \
  }                                                                             \
  void SerialStreamRead::Serialize(const char*, Array<T>& value) {              \
    if (mStream) Next(value, [&] { return mStream->Func_ReadArray##Name(); }); \
  }                                                                             \
  void SerialStreamWrite::Serialize(const char*, T& value, T) {                 \
    if (mStream) mStream->Func_Write##Name(value);                              \
  }                                                                             \
  void SerialStreamWrite::Serialize(const char*, Array<T>& value) {             \
    if (mStream) mStream->Func_WriteArray##Name(value);                         \
  }
TAV_STREAM_KINDS(TAV_STREAM_SERIAL)
#undef TAV_STREAM_SERIAL

void SerialStreamRead::Serialize(const char*, String& value, const String&) {
  if (mStream) Next(value, [&] { return mStream->Func_ReadString(); });
}
void SerialStreamRead::Serialize(const char*, Array<String>& value) {
  if (mStream) Next(value, [&] { return mStream->Func_ReadArrayString(); });
}
// An enum travels as a plain int through the int overload; the names are not consulted.
void SerialStreamRead::Serialize(const char* name, const StringArray&, int& value, int defaultValue) {
  Serialize(name, value, defaultValue);
}
void SerialStreamRead::SerializeFlags(const char* name, const StringArray&, int64_t& value, int64_t defaultValue) {
  Serialize(name, value, defaultValue);
}
void SerialStreamRead::SerializeFlags(const char* name, const StringArray&, int& value, int defaultValue) {
  Serialize(name, value, defaultValue);
}
void SerialStreamRead::BeginMember(const char* name, int& count, bool array, bool dynamic) {
  Serial::BeginMember(name, count, array, dynamic);
  int stored = 0;
  if (mStream) Next(stored, [&] { return mStream->Func_ReadInt(); });
  // Still 0 when there is no stream or nothing was left to read; the caller's own count is
  // replaced either way.
  count = stored;
  if (!CheckStoredCount(name, count, array)) count = 0;
}

void SerialStreamWrite::Serialize(const char*, String& value, const String&) {
  if (mStream) mStream->Func_WriteString(value);
}
void SerialStreamWrite::Serialize(const char*, Array<String>& value) {
  if (mStream) mStream->Func_WriteArrayString(value);
}
void SerialStreamWrite::Serialize(const char* name, const StringArray&, int& value, int defaultValue) {
  Serialize(name, value, defaultValue);
}
void SerialStreamWrite::SerializeFlags(const char* name, const StringArray&, int64_t& value, int64_t defaultValue) {
  Serialize(name, value, defaultValue);
}
void SerialStreamWrite::SerializeFlags(const char* name, const StringArray&, int& value, int defaultValue) {
  Serialize(name, value, defaultValue);
}
void SerialStreamWrite::BeginMember(const char* name, int& count, bool array, bool dynamic) {
  Serial::BeginMember(name, count, array, dynamic);
  // Sent as an int, the form the reader's BeginMember asks the stream for.
  if (mStream) mStream->Func_WriteInt(count);
}

}  // namespace TAV
