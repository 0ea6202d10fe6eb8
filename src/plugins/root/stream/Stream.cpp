#include "plugins/root/stream/Stream.h"

#include "base/Log.h"

namespace Root {

void Stream::Set_Size(int64_t size) {
  if (size != 0) TAV::FatalError("Size not defined for stream.");
}

void Stream::Set_Seek(int64_t position) {
  if (position != 0) TAV::FatalError("Seek not defined for stream.");
}

int Stream::Func_ReadSize() {
  uint32_t count = static_cast<uint32_t>(Func_ReadInt());
  if (count <= 0x4000000) return static_cast<int>(count);
  TAV::Log(0, TAV::Level::Error, "Invalid number of elements in stream: " + std::to_string(count));
  return -1;
}

TAV::StringArray Stream::Func_ReadArrayString() {
  TAV::StringArray result;
  int count = Func_ReadSize();
  if (count < 0) return result;
  result.Reserve(count);
  for (int i = 0; i < count; ++i) result.push_back(Func_ReadString());
  return result;
}

void Stream::Func_WriteArrayString(const TAV::StringArray& value) {
  Func_WriteInt(value.size());
  for (const String& text : value) Func_WriteString(text);
}

}  // namespace Root
