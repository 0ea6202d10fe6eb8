#pragma once
// Root.StreamFile: a stream over a file on disk, read and written in place
// through a buffered file, in the byte layout of the memory stream, so a
// file written here reads back through a memory stream and the other way
// round. It refuses pointers, variants and other streams' contents. Every
// operation that needs a file and has none logs its read or write message
// and gives the zero value.
#include <cstdint>
#include <cstdio>

#include "base/Array.h"
#include "base/Pointers.h"
#include "base/TypeCallbacks.h"
#include "base/Types.h"
#include "base/Variant.h"
#include "model/stream/Stream.h"

namespace TAV {
class Abstract;
}

namespace Root {

#define ROOT_STREAM_FILE_MEMBERS(X, C)                                      \
  X(C, PROPERTY, Buffer, accessors)                                         \
  ROOT_STREAM_ACCESSOR_ROWS(X, C)                                           \
  X(C, BIND, Open, TAV::Function<&StreamFile::Func_Open>)                   \
  X(C, BIND, Close, TAV::Function<&StreamFile::Func_Close>)                 \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<StreamFile>>)  \
  X(C, BIND, _New2, TAV::Constructor<StreamFile::Func__New2>)

class StreamFile : public Stream {
 public:
  static inline TAV::WeakPtr<APINode> sType;
  const TAV::WeakPtr<APINode>& GetType() const { return sType; }

  StreamFile() = default;
  // Opens the file as Func_Open does.
  StreamFile(const String& path, bool write);
  static constexpr auto Func__New2 = &TAV::NewWith<StreamFile, const String&, bool>;
  // Takes over an already open file, which Func_Close and destruction close.
  explicit StreamFile(std::FILE* handle) : m_Handle(handle) {}
  // A copy has no file of its own: it takes the buffer and the error text.
  // Of the stream's own fields only the error text: the copy starts with no
  // links of its own.
  StreamFile(const StreamFile& other) : Buffer(other.Buffer) { Error = other.Error; }
  StreamFile(StreamFile&& other) noexcept;
  // Closes the target's own file first, then copies as above.
  StreamFile& operator=(const StreamFile& other);
  StreamFile& operator=(StreamFile&& other) noexcept;
  ~StreamFile() override { Func_Close(); }

  // The path through Root.Filesystem's safe-path rules, opened "w+b"
  // (created or emptied; read and write) or "rb" (must exist). False when
  // no file was opened, and when a file is open already ("Failed assertion:
  // !m_Handle", which leaves that file as it is).
  bool Func_Open(const String& path, bool write);
  // Flushes and closes the file ("Could not close file." when that fails);
  // the stream has no file afterwards.
  void Func_Close();
  bool Get_IsOpen() const { return m_Handle != nullptr; }

  const String& Get_Buffer() const { return Buffer; }
  void Set_Buffer(const String& buffer) { Buffer = buffer; }

  // The file's length; the position is kept.
  int64_t Get_Size() override;
  // Truncates or extends with zero bytes to the full 64-bit length; the
  // position is kept. Without an open file: "Could not resize file." at
  // Error, nothing else.
  void Set_Size(int64_t size) override;
  int64_t Get_Seek() override;
  // Without an open file: "Could not seek in file." at Error, nothing else.
  void Set_Seek(int64_t position) override;
  // Declared by TAV_STREAM_OVERRIDES:
  // - Func_Clear empties the file; the position is kept.
  // - ReadRaw gives the next `size` bytes, held in Buffer until the next raw
  //   read or change of Buffer; null after "Could not read raw data from
  //   file.". Sizes of 2^32 or more stop the program. ReadRawAt reads at a
  //   position, the file position kept.
  // - What a file stream refuses, which scripts reach: the pointer and
  //   variant operations, Func_WriteRawStream and Func_WriteStream each log
  //   their text at Error, reads give the empty value, and nothing is
  //   written.
  // - WriteFromFile is not supported: it stops the program (no script
  //   reaches it).
  TAV_STREAM_OVERRIDES
  // Refused as Func_WriteRawStream is, before the size is written.
  void Func_WriteStream(Stream& other) override;

  // The error text, the same file and equal buffers.
  bool operator==(const StreamFile& other) const;
  bool operator!=(const StreamFile& other) const { return !(*this == other); }

  std::FILE* m_Handle = nullptr;
  // The bytes last returned by ReadRaw; grows to the largest read.
  String Buffer;

 private:
  template <class T> T Read();
  template <class T> void Write(T value);
  template <class T> TAV::Array<T> ReadArray();
  template <class T> void WriteArray(const TAV::Array<T>& value);
  // Whole reads and writes at the position; false when fewer bytes moved or
  // there is no file.
  size_t ReadBytes(void* data, size_t size);
  size_t WriteBytes(const void* data, size_t size);
  // Reads and writes share one position: the buffered file needs a seek
  // between the two directions.
  enum class Direction { None, Read, Write };
  void Turn(Direction direction);
  Direction mDirection = Direction::None;
};

}  // namespace Root
