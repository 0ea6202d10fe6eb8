#pragma once
// Binary serialisers: a packed little-endian byte sequence with no names, no
// defaults and no markers; a value is its bytes, in the order of the calls.
// The buffer forms work on a String used as a byte buffer, the stream forms
// through the typed operations of a Root::Stream.
#include "base/Serial.h"

namespace Root {
class Stream;
}

namespace TAV {

class SerialBinary : public Serial {
 public:
  SerialBinary() = default;
  explicit SerialBinary(String* buffer) : mBuffer(buffer) {}

  int GetSeek() override { return mPosition; }
  void SetSeek(int position) override { mPosition = position; }
  int Position() const { return mPosition; }
  String* GetData() const { return mBuffer; }
  void SetData(String* buffer) {
    mBuffer = buffer;
    mPosition = 0;
  }

 protected:
  String* mBuffer = nullptr;
  int mPosition = 0;
};

class SerialBinaryRead final : public SerialBinary {
 public:
  SerialBinaryRead();
  explicit SerialBinaryRead(String* buffer);

  bool Exhausted() const override { return mOverrun; }
  bool CanHold(int count, uint64_t leastBytes) override;
  // Starts a new pass over the buffer: its first overrun is logged again.
  void NewPass() { mOverrun = false; }

  TAV_SERIAL_VALUE_OVERRIDES
  void BeginMember(const char* name, int& count, bool array, bool dynamic) override;

 private:
  // True when `width` bytes remain after the position; else false, with the
  // overrun message.
  bool Holds(uint64_t width);
  // Copies `width` bytes at the position; false (with the overrun message)
  // when the buffer is too short.
  bool Take(void* target, size_t width);
  // Only the first overrun of a pass is logged: damaged data would otherwise
  // repeat the message once per remaining value.
  bool mOverrun = false;
  template <class T> void ReadValue(T& value);
  // False when the array was left unread.
  template <class T> bool ReadPacked(const char* name, Array<T>& value);
};

// Not final: tests note where a writer puts a member by overriding it.
class SerialBinaryWrite : public SerialBinary {
 public:
  SerialBinaryWrite() { mLendsPointers = true; }
  explicit SerialBinaryWrite(String* buffer) : SerialBinary(buffer) { mLendsPointers = true; }

  TAV_SERIAL_VALUE_OVERRIDES
  void BeginMember(const char* name, int& count, bool array, bool dynamic) override;

 private:
  void Put(const void* source, size_t width);
  template <size_t kWidth> void PutFixed(const void* source);
  template <class T> void WriteValue(const T& value) { PutFixed<sizeof(T)>(&value); }
  template <class T> void WritePacked(const char* name, Array<T>& value);
};

// Over the typed operations of a stream; the stream keeps the position.
class SerialStream : public Serial {
 public:
  SerialStream() = default;
  explicit SerialStream(Root::Stream* stream) : mStream(stream) {}
  int GetSeek() override;
  void SetSeek(int position) override;
  void SetStream(Root::Stream* stream) { mStream = stream; }
  Root::Stream* GetStream() const { return mStream; }

 protected:
  Root::Stream* mStream = nullptr;
};

class SerialStreamRead final : public SerialStream {
 public:
  SerialStreamRead();
  explicit SerialStreamRead(Root::Stream* stream);

  // True once a read found nothing (the stream's position did not move):
  // the array templates then stop walking elements that are not there.
  bool Exhausted() const override { return mExhausted; }
  // With the switch on, event and property scripts are read and dropped:
  // their bytes are consumed and no script is attached. For streams from
  // peers, whose scripts must not run here.
  void SetDropScripts(bool drop) { mDropScripts = drop; }
  bool DropsScripts() const override { return mDropScripts; }

  TAV_SERIAL_VALUE_OVERRIDES
  void BeginMember(const char* name, int& count, bool array, bool dynamic) override;

 private:
  // Stores the next value into `value`; a read that does not move the
  // position (the stream's end) leaves `value` as it was and marks the
  // reader exhausted, so a field the stream lacks keeps what it held.
  template <class V, class Read> void Next(V& value, Read read);
  bool mExhausted = false;
  bool mDropScripts = false;
};

class SerialStreamWrite final : public SerialStream {
 public:
  SerialStreamWrite() { mLendsPointers = true; }
  explicit SerialStreamWrite(Root::Stream* stream) : SerialStream(stream) { mLendsPointers = true; }

  TAV_SERIAL_VALUE_OVERRIDES
  void BeginMember(const char* name, int& count, bool array, bool dynamic) override;
};

// "Invalid count value for <name>: <count>" at Error, for a stored count
// above the bound (or above 1 for a member that is not an array).
bool CheckStoredCount(const char* name, int count, bool array);

}  // namespace TAV
