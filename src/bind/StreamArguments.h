#pragma once
// The argument record of a native call (a Root::Stream) as the native
// invokers read it and the callback makers write it: one overload per value
// kind, in the order of the node's arguments. Structures go through their
// serialiser, so a structure occupies the fields it writes.
#include <cstdint>

#include "base/Array.h"
#include "base/Pointers.h"
#include "base/TypeCallbacks.h"
#include "base/Types.h"

namespace Root {
class APINode;
class MapStringVariant;
class Stream;
class StreamMemory;
}  // namespace Root

namespace TAV {

template <class T> struct StreamTag {};

// clang-format off
#define TAV_STREAM_ARGUMENT_KINDS(X) \
  X(bool) X(uint8_t) X(short) X(int) X(int64_t) X(float) X(double) X(String)
// clang-format on
#define TAV_STREAM_ARGUMENT_DECLARE(T)                                    \
  T StreamArgumentRead(Root::Stream& stream, StreamTag<T>);               \
  Array<T> StreamArgumentRead(Root::Stream& stream, StreamTag<Array<T>>); \
  void StreamArgumentWrite(Root::Stream& stream, const T& value);         \
  void StreamArgumentWrite(Root::Stream& stream, const Array<T>& value);
TAV_STREAM_ARGUMENT_KINDS(TAV_STREAM_ARGUMENT_DECLARE)
#undef TAV_STREAM_ARGUMENT_DECLARE

// An object: its index in the record's pointer table.
StrongPtr<Abstract> StreamArgumentReadPointer(Root::Stream& stream);
// An object argument of a native call whose parameter is of class `type`.
// The record comes from whoever made the call (a script's callback, a
// tick), so it may be short or name an object of another class: false, with
// an Error entry, when the record ends before the object or the object is
// not of that class (its node not `type` or a class derived from it), and
// the call then calls nothing. An empty pointer written as one is an
// argument like any other. The array form tests every element.
bool StreamArgumentReadObject(Root::Stream& stream, const StrongPtr<Root::APINode>& type,
                              StrongPtr<Abstract>& object);
bool StreamArgumentReadObjects(Root::Stream& stream, const StrongPtr<Root::APINode>& type,
                               Array<StrongPtr<Abstract>>& objects);
void StreamArgumentWritePointer(Root::Stream& stream, const StrongPtr<Abstract>& object);
// A structure through its type's serialiser, in the domain of the stream; a
// read error is kept as the stream's error.
void StreamArgumentReadStructure(Root::Stream& stream, void* value, TypeSerializeFunction serialize);
void StreamArgumentWriteStructure(Root::Stream& stream, void* value, TypeSerializeFunction serialize);
// A count of elements as the stream's sizes are read: one beyond the
// stream's limit is refused and reads as 0.
int StreamArgumentReadSize(Root::Stream& stream);
// The objects of a pointer array (a count and the objects' table indexes).
Array<StrongPtr<Abstract>> StreamArgumentReadPointers(Root::Stream& stream);

// A structure argument of a native call, read at the stream's position by
// the value's own serialiser. It never fails visibly: a short or damaged
// stream leaves fields at the class's registry default (DefaultInstance: a
// log entry is an Info entry of the application), and the serialiser's error
// becomes the stream's error. (A structure whose serialiser reads nothing,
// such as a callback, leaves the stream where it was.)
template <class T> T StreamRead(Root::Stream& stream) {
  T value = DefaultInstance<T>();
  StreamArgumentReadStructure(stream, &value, &TypeSerialize<T>);
  return value;
}
// A dictionary array: its count as the stream's sizes are read (a count
// beyond the stream's limit is refused and gives the empty array), then each
// dictionary.
template <> Array<Root::MapStringVariant> StreamRead<Array<Root::MapStringVariant>>(Root::Stream& stream);
// A nested stream (an argument list inside the record): a new memory stream
// whose data is the next text of the record, and its writing counterpart.
template <> Root::StreamMemory StreamRead<Root::StreamMemory>(Root::Stream& stream);
void StreamArgumentWriteStream(Root::Stream& stream, Root::StreamMemory& nested);

// The same objects as strong pointers of class T, element by element; an
// element of another class becomes an empty pointer in its place.
template <class T, class S> Array<StrongPtr<T>> VectorCast(const Array<StrongPtr<S>>& values) {
  Array<StrongPtr<T>> cast;
  for (int i = 0; i < values.size(); ++i) cast.push_back(DynamicCast<T>(values[i]));
  return cast;
}

}  // namespace TAV
