#pragma once
// TAV::Serial: the one interface through which every object is written out
// and read back. An object's Serialize makes one call per member; a writing
// serialiser takes the value from the reference, a reading one stores into
// it. The base class does nothing with values, so a subclass overrides only
// what it needs. The member templates at the end are built only from the
// virtual operations and serve every serialiser.
#include <cstdint>
#include <deque>
#include <functional>

#include "base/Array.h"
#include "base/Pointers.h"
#include "base/Types.h"

namespace Root {
class APINode;
class Resource;
class Script;
}  // namespace Root

namespace TAV {

class Abstract;

// A connection reference read as an ID, linked once the enclosing array of
// siblings exists.
struct PendingLink {
  using Resolver = WeakPtr<Abstract> (*)(StrongPtr<Abstract> thisObject, StrongPtr<Abstract> parentObject, int id);
  std::function<void(const WeakPtr<Abstract>&)> target;
  Resolver resolver = nullptr;
  StrongPtr<Abstract> thisObject;
  StrongPtr<Abstract> parentObject;
  int id = -1;
};

// The value kinds every serialiser handles, as X-macro lists:
// X(type, extra) for each fixed-width kind.
#define TAV_SERIAL_SCALAR_KINDS(X, extra) \
  X(bool, extra) X(double, extra) X(float, extra) X(int64_t, extra) X(int, extra) X(short, extra) X(uint8_t, extra)
#define TAV_SERIAL_ARRAY_KINDS(X, extra) \
  X(bool, extra) X(double, extra) X(float, extra) X(int64_t, extra) X(short, extra) X(uint8_t, extra) X(int, extra)

// The value operations a concrete serialiser overrides, declared in one line.
#define TAV_SERIAL_VALUE_OVERRIDES                                                                        \
  TAV_SERIAL_ARRAY_KINDS(TAV_SERIAL_DECLARE_ARRAY, override)                                              \
  TAV_SERIAL_SCALAR_KINDS(TAV_SERIAL_DECLARE_SCALAR, override)                                            \
  void Serialize(const char* name, Array<String>& value) override;                                        \
  void Serialize(const char* name, const StringArray& names, int& value, int defaultValue) override;      \
  void Serialize(const char* name, String& value, const String& defaultValue) override;                   \
  void SerializeFlags(const char* name, const StringArray& names, int64_t& value, int64_t defaultValue)   \
      override;                                                                                           \
  void SerializeFlags(const char* name, const StringArray& names, int& value, int defaultValue) override;

// The bound on stored collections, in bytes counted per element.
constexpr uint64_t kMaxSerialBytes = 0x4000000;
// Nesting deeper than this is taken for a pointer cycle.
constexpr int kMaxSerialDepth = 25;
// A String element counts as this many bytes in the array limits.
constexpr uint64_t kSerialStringElementSize = 24;

class Serial {
 public:
  Serial() = default;
  Serial(const Serial&) = default;
  virtual ~Serial();

  virtual int GetSeek() { return -1; }
  virtual void SetSeek(int position) {}
  virtual bool HasError() const { return !mError.empty(); }
  virtual String GetError() const { return mError; }

  // One operation per value kind; the lists below name the kinds once.
#define TAV_SERIAL_DECLARE_ARRAY(T, spec) virtual void Serialize(const char* name, Array<T>& value) spec;
#define TAV_SERIAL_DECLARE_SCALAR(T, spec) \
  virtual void Serialize(const char* name, T& value, T defaultValue) spec;
#define TAV_SERIAL_EMPTY {}
  TAV_SERIAL_ARRAY_KINDS(TAV_SERIAL_DECLARE_ARRAY, TAV_SERIAL_EMPTY)
  TAV_SERIAL_SCALAR_KINDS(TAV_SERIAL_DECLARE_SCALAR, TAV_SERIAL_EMPTY)
#undef TAV_SERIAL_EMPTY
  virtual void Serialize(const char* name, Array<String>& value) {}
  // Enumeration: the value is an index into the constant names.
  virtual void Serialize(const char* name, const StringArray& names, int& value, int defaultValue) {}
  virtual void Serialize(const char* name, String& value, const String& defaultValue) {}
  virtual void SerializeFlags(const char* name, const StringArray& names, int64_t& value, int64_t defaultValue) {}
  virtual void SerializeFlags(const char* name, const StringArray& names, int& value, int defaultValue) {}

  // Opens a member: counts the depth; a reader gets the stored count back.
  virtual void BeginMember(const char* name, int& count, bool array, bool dynamic);
  virtual void NextElement(const char* name, bool array, bool dynamic) {}
  virtual void EndMember(const char* name, bool dynamic) { --mDepth; }
  // Closes a member whose stored count a template refused, so that reading
  // goes on with the next member as if this one were empty.
  virtual void AbandonMember(const char* name, bool dynamic) { EndMember(name, dynamic); }
  // A style property's override flag: the bool "_Override_" + name.
  virtual void SerializeOverride(const char* name, bool& flag);
  // References stored as dotted URIs.
  virtual void SerializeAPINode(const char* name, WeakPtr<Root::APINode>& node, const String& defaultURI,
                                bool element);
  virtual void SerializeResource(const char* name, WeakPtr<Root::Resource>& resource,
                                 StrongPtr<Root::APINode> expectedType, const String& defaultURI, bool* touched,
                                 bool element);
  // Runs the object's Serialize under this serialiser, one level down.
  virtual void SerializeObjectBody(const char* name, Abstract& object);
  virtual void SerializeWeakPointer(const char* name, WeakPtr<Abstract>& pointer, bool element) {}
  virtual void SerializeStrongPointer(const char* name, StrongPtr<Abstract>& pointer, bool element);
  virtual void SerializeType(WeakPtr<Root::APINode>& type) { SerializeAPINode(nullptr, type, String(), false); }

  bool IsWriting() const { return !mReading; }
  bool IsTextBased() const { return mTextBased; }
  bool IsParenting() const { return mParenting; }
  bool IsProcessor() const { return mProcessor; }
  void SetThis(const StrongPtr<Abstract>& object) { mThis = object; }
  void SetDomain(const StrongPtr<Abstract>& domain) { mDomain = domain; }
  const StrongPtr<Abstract>& GetThis() const { return mThis; }
  // The parent object when it is of class T (or derived from it), else empty.
  template <class T> StrongPtr<T> GetParent();

  // Fields, public as the generated code and the member templates use them.
  bool mReading = false;
  bool mParenting = false;
  bool mProcessor = false;
  bool mProcessorExtra = false;
  bool mTextBased = false;
  bool mOmitDefaults = false;
  StrongPtr<Abstract> mParent;
  StrongPtr<Abstract> mThis;
  StrongPtr<Abstract> mDomain;
  const char* mMemberName = nullptr;
  String mError;
  int mDepth = 0;
  int mSkip = 0;
  bool mChanged = false;
  bool mRemoveRequest = false;
  int mMoveFrom = -1;
  int mMoveTo = -1;
  std::deque<PendingLink> mPendingLinks;

 protected:
  // Saves mParent/mThis, makes the current object the parent; restores on destruction.
  class ParentSwitch {
   public:
    explicit ParentSwitch(Serial& serial);
    ~ParentSwitch();

   private:
    Serial& mSerial;
    StrongPtr<Abstract> mParent;
    StrongPtr<Abstract> mThis;
  };
  // Sets mMemberName around one element body.
  class MemberNameSwitch {
   public:
    MemberNameSwitch(Serial& serial, const char* name) : mSerial(serial), mName(serial.mMemberName) {
      serial.mMemberName = name;
    }
    ~MemberNameSwitch() { mSerial.mMemberName = mName; }

   private:
    Serial& mSerial;
    const char* mName;
  };
};

}  // namespace TAV
