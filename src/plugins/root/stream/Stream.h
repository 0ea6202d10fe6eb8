#pragma once
// Root.Stream: the typed, positioned stream. Argument lists, messages and
// nested data travel in streams; objects travel through them by their own
// Serialize run against the stream serialisers.
#include <cstdint>

#include "base/Array.h"
#include "base/Pointers.h"
#include "base/Types.h"
#include "plugins/root/registration/TypeRules.h"

namespace Root {

class APINode;

// The fixed-width value kinds of a stream: X(C++ type, name in the operations).
// clang-format off
#define TAV_STREAM_KINDS(X) \
  X(bool, Bool) X(uint8_t, Byte) X(short, Short) X(int, Int) X(int64_t, Long) X(float, Float) X(double, Double)
// clang-format on

// The typed operations every concrete stream overrides, declared in one line.
#define TAV_STREAM_OVERRIDE_KIND(T, Name)        \
  T Func_Read##Name() override;                  \
  void Func_Write##Name(T value) override;       \
  TAV::Array<T> Func_ReadArray##Name() override; \
  void Func_WriteArray##Name(const TAV::Array<T>& value) override;
#define TAV_STREAM_OVERRIDES                 \
  TAV_STREAM_KINDS(TAV_STREAM_OVERRIDE_KIND) \
  String Func_ReadString() override;         \
  void Func_WriteString(const String& value) override;

class Stream {
 public:
  virtual ~Stream() = default;

  // Each stream class has its own class node handle.
  static inline TAV::WeakPtr<APINode> sType;
  const TAV::WeakPtr<APINode>& GetType() const { return sType; }
  // The stream part of a stream value's serialisation writes and reads
  // nothing; a stream class adds its own members.
  template <class S> void Serialize(S* serial) {}

  virtual String Get_Error() { return Error; }
  virtual void Set_Error(const String& error) { Error = error; }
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
  // A count (Func_ReadSize) then that many strings.
  virtual TAV::StringArray Func_ReadArrayString();
  virtual void Func_WriteArrayString(const TAV::StringArray& value);

  // An element count; -1 (logged) when above 0x4000000 taken as unsigned.
  int Func_ReadSize();

  String Error;
};

}  // namespace Root
