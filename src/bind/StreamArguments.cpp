/*
 * Moves the arguments of a native call between a stream and typed C++ values. Plain kinds go
 * through overloads stamped out by macros, which forward to the stream's own typed functions,
 * while structures go through a serialiser wrapped around the stream. Object reads are the guarded
 * path: they test for the end of the record before and after the read, then test the object's
 * class, and report failure by a log entry and false. Each read continues at the stream's current
 * position, so arguments must be read in the order they were written.
 */
#include "bind/StreamArguments.h"

#include "base/Log.h"
#include "base/serial/SerialBinary.h"
#include "model/api/APINode.h"
#include "model/map/MapStringVariant.h"
#include "model/stream/Stream.h"
#include "model/stream/StreamMemory.h"

namespace TAV {

namespace {

// The typed operations of the stream by kind, for the one generic read and
// write below.
template <class T> struct StreamOps;
// Name is pasted onto the stream's function names, so a kind needs all four functions (Read,
// ReadArray, Write, WriteArray) under the same suffix.
#define TAV_STREAM_OPS(T, Name)                                                                                  \
  template <> struct StreamOps<T> {                                                                              \
    static T Read(Root::Stream& stream) { return stream.Func_Read##Name(); }                                     \
    static Array<T> ReadArray(Root::Stream& stream) { return stream.Func_ReadArray##Name(); }                    \
    static void Write(Root::Stream& stream, const T& value) { stream.Func_Write##Name(value); }                  \
    static void WriteArray(Root::Stream& stream, const Array<T>& value) { stream.Func_WriteArray##Name(value); } \
  };
TAV_STREAM_KINDS(TAV_STREAM_OPS)
TAV_STREAM_OPS(String, String)
#undef TAV_STREAM_OPS

}  // namespace

#define TAV_STREAM_ARGUMENT_DEFINE(T)                                                                                \
  T StreamArgumentRead(Root::Stream& stream, StreamTag<T>) { return StreamOps<T>::Read(stream); }                    \
  Array<T> StreamArgumentRead(Root::Stream& stream, StreamTag<Array<T>>) { return StreamOps<T>::ReadArray(stream); } \
  void StreamArgumentWrite(Root::Stream& stream, const T& value) { StreamOps<T>::Write(stream, value); }             \
  void StreamArgumentWrite(Root::Stream& stream, const Array<T>& value) { StreamOps<T>::WriteArray(stream, value); }
// The header declares its overloads from this same list, so a kind added there is declared and
// defined together. It also needs a StreamOps specialisation above, or this expansion does not
// compile.
TAV_STREAM_ARGUMENT_KINDS(TAV_STREAM_ARGUMENT_DEFINE)
#undef TAV_STREAM_ARGUMENT_DEFINE

StrongPtr<Abstract> StreamArgumentReadPointer(Root::Stream& stream) { return stream.Func_ReadPointer(); }

namespace {

String TypeText(const StrongPtr<Root::APINode>& type) { return type ? type->Func_GetURI() : String("void"); }

// Whether the record still holds a value at its position: a memory record
// also tells a value cut short (its read past the end is noted, so a read
// is cut short when the note appears during it).
bool HasNext(Root::Stream& stream) { return stream.Get_Seek() < stream.Get_Size(); }
// Only a memory stream keeps the note; for any other stream this is false, and the position test
// in HasNext is the only end check.
bool WasShort(Root::Stream& stream) {
  auto* memory = dynamic_cast<Root::StreamMemory*>(&stream);
  return memory && memory->ReadPastEnd();
}
bool CutShort(Root::Stream& stream, bool wasShort) { return !wasShort && WasShort(stream); }

// An empty object or an empty expected type passes untested. An object whose own node is gone
// fails, and is logged as 'void'.
bool OfClass(const StrongPtr<Abstract>& object, const StrongPtr<Root::APINode>& type) {
  if (!object || !type) return true;
  const StrongPtr<Root::APINode> own = object->GetType().lock();
  if (own && own->Func_IsA(type)) return true;
  Log(0, Level::Error,
      "Native call argument of type '" + TypeText(own) + "' where '" + TypeText(type) + "' is expected.");
  return false;
}

// The result is false in every case, so that a caller can log and fail in one return statement.
bool Ended(const StrongPtr<Root::APINode>& type) {
  Log(0, Level::Error, "Native call arguments end before an object of type '" + TypeText(type) + "'.");
  return false;
}

}  // namespace

bool StreamArgumentReadObject(Root::Stream& stream, const StrongPtr<Root::APINode>& type,
                              StrongPtr<Abstract>& object) {
  if (!HasNext(stream)) return Ended(type);
  // Taken before the read, because afterwards an older note could not be told from one this read
  // caused.
  const bool wasShort = WasShort(stream);
  // The output is assigned before the checks, so after a false result it may hold a rejected
  // object; callers must go by the result.
  object = stream.Func_ReadPointer();
  if (CutShort(stream, wasShort)) return Ended(type);
  return OfClass(object, type);
}

bool StreamArgumentReadObjects(Root::Stream& stream, const StrongPtr<Root::APINode>& type,
                               Array<StrongPtr<Abstract>>& objects) {
  if (!HasNext(stream)) return Ended(type);
  const bool wasShort = WasShort(stream);
  objects = stream.Func_ReadArrayPointer();
  if (CutShort(stream, wasShort)) return Ended(type);
  // The first element of a wrong class ends the test with one log entry; an empty array passes.
  for (int i = 0; i < objects.size(); ++i)
    if (!OfClass(objects[i], type)) return false;
  return true;
}

void StreamArgumentWritePointer(Root::Stream& stream, const StrongPtr<Abstract>& object) {
  stream.Func_WritePointer(object);
}

void StreamArgumentReadStructure(Root::Stream& stream, void* value, TypeSerializeFunction serialize) {
  SerialStreamRead reader(&stream);
  // The domain and the script setting must be on the reader before serialize runs, since the
  // fields are read during that call.
  reader.SetDomain(stream.Domain.lock());
  reader.SetDropScripts(stream.DropsScripts());
  serialize(value, &reader);
  // Set only on failure, so a clean read leaves an error from an earlier argument in place.
  if (reader.HasError()) stream.Set_Error(reader.GetError());
}

Array<StrongPtr<Abstract>> StreamArgumentReadPointers(Root::Stream& stream) { return stream.Func_ReadArrayPointer(); }

int StreamArgumentReadSize(Root::Stream& stream) { return stream.Func_ReadSize(); }

template <> Array<Root::MapStringVariant> StreamRead<Array<Root::MapStringVariant>>(Root::Stream& stream) {
  const int count = StreamArgumentReadSize(stream);
  Array<Root::MapStringVariant> dictionaries;
  // Each read moves the stream on to the next dictionary: a count of 2 gives two reads in a row, a
  // count of 0 reads nothing more.
  for (int i = 0; i < count; ++i) dictionaries.push_back(StreamRead<Root::MapStringVariant>(stream));
  return dictionaries;
}

template <> Root::StreamMemory StreamRead<Root::StreamMemory>(Root::Stream& stream) { return stream.Func_ReadStream(); }

void StreamArgumentWriteStream(Root::Stream& stream, Root::StreamMemory& nested) { stream.Func_WriteStream(nested); }

void StreamArgumentWriteStructure(Root::Stream& stream, void* value, TypeSerializeFunction serialize) {
  SerialStreamWrite writer(&stream);
  serialize(value, &writer);
}

}  // namespace TAV
