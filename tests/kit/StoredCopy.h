#pragma once
// An object written by the binary serialiser with its dynamic type and read
// back: the round trip that the stored-form tests compare with the original.
#include "base/Pointers.h"
#include "base/Types.h"
#include "base/serial/SerialBinary.h"

namespace tavtest {

inline TAV::StrongPtr<TAV::Abstract> BinaryRoundTrip(const TAV::StrongPtr<TAV::Abstract>& object) {
  String data;
  TAV::SerialBinaryWrite writer(&data);
  TAV::StrongPtr<TAV::Abstract> written = object;
  writer.SerializeDynamic("Object", written);
  TAV::StrongPtr<TAV::Abstract> read;
  TAV::SerialBinaryRead reader(&data);
  reader.SerializeDynamic("Object", read);
  return read;
}

}  // namespace tavtest
