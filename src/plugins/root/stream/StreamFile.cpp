/*
 * Gives a C stdio file the interface of a stream: typed values, arrays, strings and raw runs at
 * one position shared by reading and writing. Data goes through ReadBytes and WriteBytes, which
 * return the byte count achieved and leave it to their callers to log a shortfall. Both call Turn
 * first, since mDirection remembers which way the file was last used. A null m_Handle means
 * closed; the stream object stays usable and its reads then give zero or empty values. Pointers,
 * variants and nested streams are refused.
 */
#include "model/stream/StreamFile.h"

#include <bit>
#include <cstring>
#include <type_traits>
#include <utility>

#include "base/Abstract.h"
#include "base/Log.h"
#include "model/filesystem/Filesystem.h"
#include "platform/sys/Files.h"

namespace Root {

namespace {
// Values lie in the file little-endian, as in memory on this machine.
static_assert(std::endian::native == std::endian::little);

// Exclusive bound for ReadRaw and WriteRaw: 4294967295 bytes pass, 4294967296 do not.
constexpr int64_t kMaxRawSize = int64_t{1} << 32;

void LogError(const char* message) { TAV::Log(0, TAV::Level::Error, message); }
}  // namespace

// The result of the open is dropped here: after a failure m_Handle is null and later calls behave
// as on a closed stream.
StreamFile::StreamFile(const String& path, bool write) { Func_Open(path, write); }

StreamFile::StreamFile(StreamFile&& other) noexcept
    : m_Handle(std::exchange(other.m_Handle, nullptr)), Buffer(std::move(other.Buffer)), mDirection(other.mDirection) {
  Error = std::move(other.Error);
}

// The open file is not shared, because two owners would both close it. The target loses its own
// file and ends up closed, with copies of the error text and the raw buffer.
StreamFile& StreamFile::operator=(const StreamFile& other) {
  if (this == &other) return *this;
  Func_Close();
  Error = other.Error;
  Buffer = other.Buffer;
  return *this;
}

StreamFile& StreamFile::operator=(StreamFile&& other) noexcept {
  if (this == &other) return *this;
  // Must come before m_Handle is overwritten, or the file held so far would never be closed.
  Func_Close();
  Error = std::move(other.Error);
  Buffer = std::move(other.Buffer);
  m_Handle = std::exchange(other.m_Handle, nullptr);
  mDirection = other.mDirection;
  return *this;
}

bool StreamFile::Func_Open(const String& path, bool write) {
  // A script may open twice: the open file stays as it is.
  if (m_Handle) {
    LogError("Failed assertion: !m_Handle");
    return false;
  }
  const String absolute = Filesystem::Func_GetAbsolutePath(path);
  // A refused path opens nothing: the null device is no file of the caller's.
  if (Filesystem::IsRefused(absolute)) return false;
  // Writing uses "w+b", which creates the file or empties an existing one and also allows reading.
  // "rb" needs an existing file.
  m_Handle = platform::sys::OpenFile(absolute, write ? "w+b" : "rb");
  mDirection = Direction::None;
  return m_Handle != nullptr;
}

void StreamFile::Func_Close() {
  if (!m_Handle) return;
  // Flush and close are both run before either result is tested, so a failed flush still releases
  // the handle. The handle is dropped even when fclose fails, because it may not be used again
  // after that call.
  const bool flushed = std::fflush(m_Handle) == 0;
  const bool closed = std::fclose(m_Handle) == 0;
  m_Handle = nullptr;
  if (!flushed || !closed) LogError("Could not close file.");
}

void StreamFile::Turn(Direction direction) {
  // A seek that stays in place is the turn the buffered file asks for.
  if (mDirection != Direction::None && mDirection != direction) std::fseek(m_Handle, 0, SEEK_CUR);
  // None stands for no transfer since the file was opened or positioned, so the first read or
  // write needs no seek. Code that positions the file itself resets it to None.
  mDirection = direction;
}

size_t StreamFile::ReadBytes(void* data, size_t size) {
  if (!m_Handle) return 0;
  Turn(Direction::Read);
  // A zero size never reaches fread, so data may then be null. The 0 returned matches the request
  // even on a closed file; a caller that must tell these apart tests m_Handle too.
  return size == 0 ? 0 : std::fread(data, 1, size, m_Handle);
}

size_t StreamFile::WriteBytes(const void* data, size_t size) {
  if (!m_Handle) return 0;
  Turn(Direction::Write);
  return size == 0 ? 0 : std::fwrite(data, 1, size, m_Handle);
}

int64_t StreamFile::Get_Seek() {
  if (!m_Handle) return 0;
  return platform::sys::TellFile(m_Handle);
}

void StreamFile::Set_Seek(int64_t position) {
  if (!m_Handle) return LogError("Could not seek in file.");
  platform::sys::SeekFile(m_Handle, position);
  mDirection = Direction::None;
}

// Measures by seeking to the end and back, so the position is the same afterwards.
int64_t StreamFile::Get_Size() {
  if (!m_Handle) return 0;
  const int64_t position = platform::sys::TellFile(m_Handle);
  platform::sys::SeekFileEnd(m_Handle);
  const int64_t size = platform::sys::TellFile(m_Handle);
  platform::sys::SeekFile(m_Handle, position);
  mDirection = Direction::None;
  return size;
}

void StreamFile::Set_Size(int64_t size) {
  if (!m_Handle) return LogError("Could not resize file.");
  platform::sys::SetFileLength(m_Handle, size);
  mDirection = Direction::None;
}

void StreamFile::Func_Clear() {
  // The test keeps clearing a closed stream silent, where Set_Size would log an error.
  if (m_Handle) Set_Size(0);
}

template <class T> T StreamFile::Read() {
  uint8_t bytes[sizeof(T)] = {};
  // A partial value is discarded, but its bytes stay consumed: with 3 bytes left, a 4-byte read
  // logs, returns 0 and leaves the position at the end.
  if (ReadBytes(bytes, sizeof(T)) != sizeof(T)) {
    LogError("Could not read from file.");
    return T{};
  }
  if constexpr (std::is_same_v<T, bool>) {
    // Compared rather than copied, because a bool object holding a byte other than 0 or 1 is
    // undefined behaviour.
    return bytes[0] != 0;
  } else {
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
  }
}

template <class T> void StreamFile::Write(T value) {
  uint8_t bytes[sizeof(T)];
  if constexpr (std::is_same_v<T, bool>) {
    bytes[0] = value ? 1 : 0;
  } else {
    std::memcpy(bytes, &value, sizeof(T));
  }
  if (WriteBytes(bytes, sizeof(T)) != sizeof(T)) LogError("Could not write to file.");
}

namespace {
// Bools travel as bytes 0 or 1; any other byte reads as true.
template <class T> using Stored = std::conditional_t<std::is_same_v<T, bool>, uint8_t, T>;
}  // namespace

template <class T> TAV::Array<T> StreamFile::ReadArray() {
  TAV::Array<T> result;
  const int count = Func_ReadSize();
  // A count of zero or below gives an empty array and reads no elements.
  if (count <= 0) return result;
  TAV::Array<Stored<T>> stored;
  stored.resize(count);
  const size_t size = static_cast<size_t>(count) * sizeof(Stored<T>);
  const size_t got = ReadBytes(stored.data(), size);
  if (got != size) {
    LogError("Could not read array from file.");
    // Only whole elements count; the rest stays zero.
    const size_t whole = got / sizeof(Stored<T>) * sizeof(Stored<T>);
    std::memset(reinterpret_cast<uint8_t*>(stored.data()) + whole, 0, size - whole);
  }
  if constexpr (std::is_same_v<T, bool>) {
    result.Reserve(count);
    for (uint8_t byte : stored) result.push_back(byte != 0);
    return result;
  } else {
    return stored;
  }
}

template <class T> void StreamFile::WriteArray(const TAV::Array<T>& value) {
  // The count goes first, since ReadArray sizes its result from it. An empty array is the count
  // alone.
  Func_WriteInt(value.size());
  size_t written = 0, size = static_cast<size_t>(value.size()) * sizeof(Stored<T>);
  if constexpr (std::is_same_v<T, bool>) {
    TAV::Array<uint8_t> bytes;
    bytes.Reserve(value.size());
    for (bool element : value) bytes.push_back(element ? 1 : 0);
    written = WriteBytes(bytes.data(), size);
  } else {
    written = WriteBytes(value.data(), size);
  }
  if (written != size) LogError("Could not write array to file.");
}

// The templates are defined in this source file, so this expansion is what instantiates them for
// the kinds in the list.
#define TAV_STREAM_FILE_DEFINE(T, Name)                                       \
  T StreamFile::Func_Read##Name() { return Read<T>(); }                       \
  void StreamFile::Func_Write##Name(T value) { Write<T>(value); }             \
  TAV::Array<T> StreamFile::Func_ReadArray##Name() { return ReadArray<T>(); } \
  void StreamFile::Func_WriteArray##Name(const TAV::Array<T>& value) { WriteArray<T>(value); }
TAV_STREAM_KINDS(TAV_STREAM_FILE_DEFINE)
#undef TAV_STREAM_FILE_DEFINE

String StreamFile::Func_ReadString() {
  const int length = Func_ReadSize();
  if (length <= 0) return String();
  String text(static_cast<size_t>(length), '\0');
  const size_t got = ReadBytes(text.data(), text.size());
  if (got != text.size()) {
    LogError("Could not read array from file.");
    // The announced length is kept: 2 bytes read of 5 give a text of size 5 whose last 3 bytes are
    // zero.
    std::memset(text.data() + got, 0, text.size() - got);
  }
  return text;
}

void StreamFile::Func_WriteString(const String& value) {
  // The length counts bytes, and no terminator follows the text.
  Func_WriteInt(static_cast<int>(value.size()));
  if (WriteBytes(value.data(), value.size()) != value.size()) LogError("Could not write string to file.");
}

const uint8_t* StreamFile::ReadRaw(int64_t size) {
  if (size < 0 || size >= kMaxRawSize) TAV::FatalError("StreamFile cannot read that much data.");
  // The buffer only grows here and is reused, so the pointer returned holds until the next raw
  // read overwrites or reallocates it.
  if (Buffer.size() < static_cast<size_t>(size)) Buffer.resize(static_cast<size_t>(size));
  // The handle is tested as well because a size of 0 on a closed file would otherwise count as
  // success.
  if (ReadBytes(Buffer.data(), static_cast<size_t>(size)) != static_cast<size_t>(size) || !m_Handle) {
    LogError("Could not read raw data from file.");
    return nullptr;
  }
  return reinterpret_cast<const uint8_t*>(Buffer.data());
}

const uint8_t* StreamFile::ReadRawAt(int64_t position, int64_t size) {
  // On a closed file ReadRaw logs once and returns null; going on would add an error from each
  // Set_Seek.
  if (!m_Handle) return ReadRaw(size);
  const int64_t remembered = Get_Seek();
  Set_Seek(position);
  const uint8_t* bytes = ReadRaw(size);
  // Restored after a failed read too, so the caller's position does not depend on the outcome.
  Set_Seek(remembered);
  return bytes;
}

void StreamFile::WriteRaw(const void* data, int64_t size) {
  if (size < 0 || size >= kMaxRawSize) TAV::FatalError("StreamFile cannot write that much data.");
  if (WriteBytes(data, static_cast<size_t>(size)) != static_cast<size_t>(size) || !m_Handle)
    LogError("Could not write raw data to file.");
}

// The refusals from here on leave the file and its position untouched; reads return an empty
// value.
TAV::StrongPtr<TAV::Abstract> StreamFile::Func_ReadPointer() {
  LogError("StreamFile does not support pointer access.");
  return nullptr;
}

void StreamFile::Func_WritePointer(const TAV::StrongPtr<TAV::Abstract>&) {
  LogError("StreamFile does not support pointer access.");
}

Variant StreamFile::Func_ReadVariant() {
  LogError("StreamFile does not support Variant access.");
  return Variant();
}

void StreamFile::Func_WriteVariant(const Variant&) { LogError("StreamFile does not support Variant access."); }

void StreamFile::Func_WriteRawStream(Stream&) { LogError("StreamFile does not support this yet."); }
void StreamFile::Func_WriteStream(Stream& other) { Func_WriteRawStream(other); }

void StreamFile::WriteFromFile(std::FILE*, int64_t, int64_t) {
  TAV::FatalError("StreamFile does not support this yet.");
}

// By hand: the open file (m_Handle) is native state that no row describes.
bool StreamFile::operator==(const StreamFile& other) const {
  // Handles compare by identity, so two streams that opened the same path separately are unequal.
  return Error == other.Error && m_Handle == other.m_Handle && Buffer == other.Buffer;
}

}  // namespace Root
