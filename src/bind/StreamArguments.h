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
class Stream;
}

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
void StreamArgumentWritePointer(Root::Stream& stream, const StrongPtr<Abstract>& object);
// A structure through its type's serialiser; a read error is kept as the
// stream's error.
void StreamArgumentReadStructure(Root::Stream& stream, void* value, TypeSerializeFunction serialize);
void StreamArgumentWriteStructure(Root::Stream& stream, void* value, TypeSerializeFunction serialize);

}  // namespace TAV
