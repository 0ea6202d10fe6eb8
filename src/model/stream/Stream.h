#pragma once
// Root.Stream: the typed, positioned stream. Argument lists, messages and
// nested data travel in streams; objects travel through them by their own
// Serialize run against the stream serialisers. The base holds what every
// stream carries (its error text and two links) and builds the counted,
// object, resource, URI, nested-stream and compression operations on the
// virtual ones that each stream class supplies.
//
// Byte layout of memory and file streams: little-endian, no alignment, no
// tags; a String is an Int length and its bytes; an array is an Int count
// and its elements; counts above 0x4000000 are refused.
#include <cstdint>
#include <cstdio>
#include <memory>

#include "base/Array.h"
#include "base/Pointers.h"
#include "base/Types.h"
#include "base/Variant.h"
#include "model/TypeRules.h"

namespace TAV {
class Abstract;
}

namespace Root {

class APINode;
class Resource;
class StreamMemory;

// The fixed-width value kinds of a stream: X(C++ type, name in the operations).
// clang-format off
#define TAV_STREAM_KINDS(X) \
  X(bool, Bool) X(uint8_t, Byte) X(short, Short) X(int, Int) X(int64_t, Long) X(float, Float) X(double, Double)
// clang-format on

// The typed and raw operations every concrete stream overrides, declared in one line.
#define TAV_STREAM_OVERRIDE_KIND(T, Name)        \
  T Func_Read##Name() override;                  \
  void Func_Write##Name(T value) override;       \
  TAV::Array<T> Func_ReadArray##Name() override; \
  void Func_WriteArray##Name(const TAV::Array<T>& value) override;
#define TAV_STREAM_OVERRIDES                                                     \
  TAV_STREAM_KINDS(TAV_STREAM_OVERRIDE_KIND)                                     \
  String Func_ReadString() override;                                             \
  void Func_WriteString(const String& value) override;                           \
  TAV::StrongPtr<TAV::Abstract> Func_ReadPointer() override;                     \
  void Func_WritePointer(const TAV::StrongPtr<TAV::Abstract>& pointer) override; \
  const uint8_t* ReadRawAt(int64_t position, int64_t size) override;             \
  const uint8_t* ReadRaw(int64_t size) override;                                 \
  void WriteRaw(const void* bytes, int64_t size) override;                       \
  void Func_WriteRawStream(Stream& other) override;                              \
  void WriteFromFile(std::FILE* file, int64_t offset, int64_t size) override;    \
  void Func_Clear() override;                                                    \
  Variant Func_ReadVariant() override;                                           \
  void Func_WriteVariant(const Variant& value) override;

// The error text, the size and the position, through the stream's own
// virtual accessors, under every stream class's node (each class node
// declares them again).
#define ROOT_STREAM_ACCESSOR_ROWS(X, C)                                        \
  X(C, BIND, Error, (TAV::Property<&Stream::Get_Error, &Stream::Set_Error>)) \
  X(C, BIND, Seek, (TAV::Property<&Stream::Get_Seek, &Stream::Set_Seek>))    \
  X(C, BIND, Size, (TAV::Property<&Stream::Get_Size, &Stream::Set_Size>))

// Root.Stream's own members beside the typed operations every stream class
// carries (stream/StreamBindings.cpp): the links, and the object, resource,
// URI, nested-stream and compression members.
// clang-format off
#define ROOT_STREAM_MEMBERS(X, C)                                                     \
  ROOT_STREAM_ACCESSOR_ROWS(X, C)                                                     \
  X(C, BIND, LastResource, TAV::Field<&Stream::LastResource>)                         \
  X(C, BIND, Domain, TAV::Field<&Stream::Domain>)                                     \
  X(C, BIND, ReadObject, TAV::Function<&Stream::Func_ReadObject>)                     \
  X(C, BIND, WriteObject, TAV::Function<&Stream::Func_WriteObject>)                   \
  X(C, BIND, ReadResource, TAV::Function<&Stream::Func_ReadResource>)                 \
  X(C, BIND, WriteResource, TAV::Function<&Stream::Func_WriteResource>)               \
  X(C, BIND, ReadURI, TAV::Function<&Stream::Func_ReadURI>)                           \
  X(C, BIND, WriteURI, TAV::Function<&Stream::Func_WriteURI>)                         \
  X(C, BIND, ReadSize, TAV::Function<&Stream::Func_ReadSize>)                         \
  X(C, BIND, ReadStream, TAV::Function<&Stream::Func_ReadStream>)                     \
  X(C, BIND, WriteStream, TAV::Function<&Stream::Func_WriteStream>)                   \
  X(C, BIND, ReadArrayObject, TAV::Function<&Stream::Func_ReadArrayObject>)           \
  X(C, BIND, ReadArrayPointer, TAV::Function<&Stream::Func_ReadArrayPointer>)         \
  X(C, BIND, ReadArrayResource, TAV::Function<&Stream::Func_ReadArrayResource>)       \
  X(C, BIND, ReadArrayURI, TAV::Function<&Stream::Func_ReadArrayURI>)                 \
  X(C, BIND, WriteArrayObject, TAV::Function<&Stream::Func_WriteArrayObject>)         \
  X(C, BIND, WriteArrayPointer, TAV::Function<&Stream::Func_WriteArrayPointer>)       \
  X(C, BIND, WriteArrayResource, TAV::Function<&Stream::Func_WriteArrayResource>)     \
  X(C, BIND, WriteArrayURI, TAV::Function<&Stream::Func_WriteArrayURI>)               \
  X(C, BIND, Compress, (TAV::Function<&Stream::Func_Compress, int64_t{-1}, -1>))      \
  X(C, BIND, Decompress, (TAV::Function<&Stream::Func_Decompress, int64_t{-1}>))
// clang-format on

class Stream {
 public:
  Stream() = default;
  // A copy takes the error text and both links; the memory and file
  // streams take only the error text.
  Stream(const Stream&) = default;
  Stream& operator=(const Stream&) = default;
  virtual ~Stream() = default;

  // Each stream class has its own class node handle.
  static inline TAV::WeakPtr<APINode> sType;
  const TAV::WeakPtr<APINode>& GetType() const { return sType; }
  // The stream part of a stream value's serialisation writes and reads
  // nothing; a stream class adds its own members.
  template <class S> void Serialize(S* serial) {}

  // Equal error texts and the same linked objects (an expired link counts
  // as empty).
  bool operator==(const Stream& other) const;
  bool operator!=(const Stream& other) const { return !(*this == other); }
  // Empties LastResource and Domain; the error text stays.
  void ResetLinks();

  virtual String Get_Error() { return Error; }
  virtual void Set_Error(const String& error) { Error = error; }
  // The size bytes at the position, without moving it; valid until the
  // stream changes.
  virtual const uint8_t* ReadRawAt(int64_t position, int64_t size) = 0;
  virtual void Func_Clear() = 0;
  virtual int64_t Get_Size() { return 0; }
  // Only 0 is accepted here; a stream that can be sized overrides it.
  virtual void Set_Size(int64_t size);
  virtual int64_t Get_Seek() { return 0; }
  // Only 0 is accepted here; a stream that can be positioned overrides it.
  virtual void Set_Seek(int64_t position);

#define TAV_STREAM_DECLARE(T, Name)                 \
  virtual T Func_Read##Name() = 0;                  \
  virtual void Func_Write##Name(T value) = 0;       \
  virtual TAV::Array<T> Func_ReadArray##Name() = 0; \
  virtual void Func_WriteArray##Name(const TAV::Array<T>& value) = 0;
  TAV_STREAM_KINDS(TAV_STREAM_DECLARE)
#undef TAV_STREAM_DECLARE
  virtual String Func_ReadString() = 0;
  virtual void Func_WriteString(const String& value) = 0;
  virtual TAV::StrongPtr<TAV::Abstract> Func_ReadPointer() = 0;
  virtual void Func_WritePointer(const TAV::StrongPtr<TAV::Abstract>& pointer) = 0;
  // The next size bytes; the position moves past them.
  virtual const uint8_t* ReadRaw(int64_t size) = 0;
  virtual void WriteRaw(const void* bytes, int64_t size) = 0;
  // The other stream's whole content, from its position 0, as raw bytes.
  virtual void Func_WriteRawStream(Stream& other) = 0;
  // Size bytes of the open file, taken from the offset.
  virtual void WriteFromFile(std::FILE* file, int64_t offset, int64_t size) = 0;
  // A count (Func_ReadSize) then that many strings.
  virtual TAV::StringArray Func_ReadArrayString();
  virtual void Func_WriteArrayString(const TAV::StringArray& value);
  virtual Variant Func_ReadVariant() = 0;
  virtual void Func_WriteVariant(const Variant& value) = 0;

  // An element count; -1 (logged) when above 0x4000000 taken as unsigned.
  int Func_ReadSize();

  // Objects: the type's URI as a String (empty for none), then the members
  // as the object's Serialize gives them to the stream serialiser.
  TAV::StrongPtr<TAV::Abstract> Func_ReadObject();
  void Func_WriteObject(const TAV::StrongPtr<TAV::Abstract>& object);
  // Resources: the ID as an Int, found again in the Domain project.
  TAV::StrongPtr<Resource> Func_ReadResource();
  void Func_WriteResource(const TAV::StrongPtr<Resource>& resource);
  // False when the type names no class that makes objects: its members
  // cannot be skipped, so the stream is out of step (the error text says so).
  bool ReadObjectInStep(TAV::StrongPtr<TAV::Abstract>& result);
  // Whether objects read from the stream come without their event and
  // property scripts (a stream made from a peer's bytes); the object and
  // structure readers hand it to their serialiser.
  virtual bool DropsScripts() const { return false; }
  // Objects addressed by URI, resolved through the type's resolver.
  TAV::StrongPtr<TAV::Abstract> Func_ReadURI(const TAV::StrongPtr<APINode>& type);
  void Func_WriteURI(const TAV::StrongPtr<TAV::Abstract>& object);
  // A nested stream: laid out as a String. A stream class that refuses
  // other streams' raw bytes refuses the whole of it, size included.
  StreamMemory Func_ReadStream();
  virtual void Func_WriteStream(Stream& other);

  // The counted forms of the single-value operations above.
  TAV::Array<TAV::StrongPtr<TAV::Abstract>> Func_ReadArrayObject();
  TAV::Array<TAV::StrongPtr<TAV::Abstract>> Func_ReadArrayPointer();
  TAV::Array<TAV::StrongPtr<Resource>> Func_ReadArrayResource();
  TAV::Array<TAV::StrongPtr<TAV::Abstract>> Func_ReadArrayURI(const TAV::StrongPtr<APINode>& type);
  void Func_WriteArrayObject(const TAV::Array<TAV::StrongPtr<TAV::Abstract>>& objects);
  void Func_WriteArrayPointer(const TAV::Array<TAV::StrongPtr<TAV::Abstract>>& pointers);
  void Func_WriteArrayResource(const TAV::Array<TAV::StrongPtr<Resource>>& resources);
  void Func_WriteArrayURI(const TAV::Array<TAV::StrongPtr<TAV::Abstract>>& objects);

  // Deflates `amount` bytes from the position (negative: to the end) at the
  // zlib level, appending at the output's position; inflates a run of
  // `amount` compressed bytes the same way. False after a logged failure.
  // Neither may run on two threads at once or be entered again from within.
  bool Func_Compress(Stream& output, int64_t amount = -1, int level = -1);
  bool Func_Decompress(Stream& output, int64_t amount = -1);
  // Func_Decompress that stops before the output passes `maxOutput` bytes:
  // false then, unlogged, with `tooLarge` set, for callers whose input may
  // claim more memory than it may have.
  // Either stops, logged at Error, before the output passes
  // kMaxInflateRatio times the run's compressed size.
  bool DecompressBounded(Stream& output, int64_t amount, uint64_t maxOutput, bool& tooLarge);
  static constexpr uint64_t kMaxInflateRatio = 1000;

  String Error;
  // The last resource, or object addressed by URI, read or written.
  TAV::WeakPtr<TAV::Abstract> LastResource;
  // The project in which resource identifiers and type names are resolved.
  TAV::WeakPtr<TAV::Abstract> Domain;
};

// While true, compression leaves out the two-byte zlib header and
// decompression supplies it. Only the cache files set it, around each call.
extern bool gZlibHeaderless;

// The output buffers of compression and decompression, made on first use
// and kept; `busy` guards against a call entered from within another.
struct ZlibBuffers {
  std::unique_ptr<uint8_t[]> compress;
  std::unique_ptr<uint8_t[]> decompress;
  bool busy = false;
};
extern ZlibBuffers gZlibBuffers;

}  // namespace Root
