#pragma once
// TAV::Serial: the one interface through which every object is written out
// and read back. An object's Serialize makes one call per member; a writing
// serialiser takes the value from the reference, a reading one stores into
// it. The base class does nothing with values, so a subclass overrides only
// what it needs. The member templates at the end are built only from the
// virtual operations and serve every serialiser.
#include <cstdint>
#include <functional>
#include <optional>

#include <unordered_map>
#include <vector>

#include "base/Array.h"
#include "base/Pointers.h"
#include "base/PropertyPath.h"
#include "base/Types.h"

namespace Root {
class APINode;
class Resource;
class Script;
class ScriptNode;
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
// clang-format off
#define TAV_SERIAL_SCALAR_KINDS(X, extra) \
  X(bool, extra) X(double, extra) X(float, extra) X(int64_t, extra) X(int, extra) X(short, extra) X(uint8_t, extra)
#define TAV_SERIAL_ARRAY_KINDS(X, extra) \
  X(bool, extra) X(double, extra) X(float, extra) X(int64_t, extra) X(short, extra) X(uint8_t, extra) X(int, extra)
// clang-format on

// The value operations a concrete serialiser overrides, declared in one line.
#define TAV_SERIAL_VALUE_OVERRIDES                                                                                \
  using Serial::Serialize;                                                                                        \
  TAV_SERIAL_ARRAY_KINDS(TAV_SERIAL_DECLARE_ARRAY, override)                                                      \
  TAV_SERIAL_SCALAR_KINDS(TAV_SERIAL_DECLARE_SCALAR, override)                                                    \
  void Serialize(const char* name, Array<String>& value) override;                                                \
  void Serialize(const char* name, const StringArray& names, int& value, int defaultValue) override;              \
  void Serialize(const char* name, String& value, const String& defaultValue) override;                           \
  void SerializeFlags(const char* name, const StringArray& names, int64_t& value, int64_t defaultValue) override; \
  void SerializeFlags(const char* name, const StringArray& names, int& value, int defaultValue) override;

// The bound on stored collections, in bytes counted per element.
constexpr uint64_t kMaxSerialBytes = 0x4000000;
// Nesting deeper than this is taken for a pointer cycle.
constexpr int kMaxSerialDepth = 25;
// A String element counts as this many bytes in the array limits.
constexpr uint64_t kSerialStringElementSize = 24;
// The fewest bytes a text takes in the binary form: its length.
constexpr uint64_t kStoredTextBytes = 4;
// The bytes one element of class T counts in the array limits: its size,
// unless the class fixes its own count (kSerialElementSize), so that a
// stored form's bounds do not move with the class's layout.
template <class T> constexpr uint64_t SerialElementSize() {
  if constexpr (requires { T::kSerialElementSize; }) {
    return T::kSerialElementSize;
  } else {
    return sizeof(T);
  }
}

class Serial {
 public:
  Serial() = default;
  Serial(const Serial&) = default;
  Serial& operator=(const Serial&) = delete;
  virtual ~Serial();

  virtual int GetSeek() { return -1; }
  virtual void SetSeek(int position) {}
  virtual bool HasError() const { return !mError.empty(); }
  // True once a reader has run out of data: array templates then stop
  // walking their remaining elements, which could only fail one by one.
  virtual bool Exhausted() const { return false; }
  // False, with the reader's message, when the stored data left cannot hold
  // `count` elements of at least `leastBytes` bytes each, so that a count is
  // refused before anything is sized to it. Serialisers that do not know
  // what is left take every count.
  virtual bool CanHold(int count, uint64_t leastBytes) { return true; }
  virtual String GetError() const { return mError; }
  // True for a reader that reads event and property scripts without
  // attaching them.
  virtual bool DropsScripts() const { return false; }

  // One operation per value kind; the lists below name the kinds once.
#define TAV_SERIAL_DECLARE_ARRAY(T, suffix) virtual void Serialize(const char* name, Array<T>& value) suffix;
#define TAV_SERIAL_DECLARE_SCALAR(T, suffix) virtual void Serialize(const char* name, T& value, T defaultValue) suffix;
#define TAV_SERIAL_EMPTY \
  {}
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
  virtual void BeginMember(const char* name, int& count, bool array, bool dynamic) { EnterMember(count); }
  virtual void NextElement(const char* name, bool array, bool dynamic) {}
  virtual void EndMember(const char* name, bool dynamic) { --mDepth; }
  // Closes a member whose stored count a template refused, so that reading
  // goes on with the next member as if this one were empty.
  virtual void AbandonMember(const char* name, bool dynamic) { EndMember(name, dynamic); }
  // A style property's override flag: the bool "_Override_" + name.
  virtual void SerializeOverride(const char* name, bool& flag);
  // References stored as dotted URIs.
  virtual void SerializeAPINode(const char* name, WeakPtr<Root::APINode>& node, const String& defaultURI, bool element);
  // Any object that a class resolves by URI (resources first of all).
  virtual void SerializeResource(const char* name, WeakPtr<Abstract>& resource, StrongPtr<Root::APINode> expectedType,
                                 const String& defaultURI, bool* touched, bool element);
  // Runs the object's Serialize under this serialiser, one level down.
  virtual void SerializeObjectBody(const char* name, Abstract& object);
  virtual void SerializeWeakPointer(const char* name, WeakPtr<Abstract>& pointer, bool element) {}
  virtual void SerializeStrongPointer(const char* name, StrongPtr<Abstract>& pointer, bool element);
  virtual void SerializeType(WeakPtr<Root::APINode>& type) { SerializeAPINode(nullptr, type, String(), false); }

  bool IsWriting() const { return !mReading; }
  bool IsTextBased() const { return mTextBased; }
  bool IsParenting() const { return mParenting; }
  bool IsProcessor() const { return mProcessor; }
  void SetThis(const StrongPtr<Abstract>& object) {
    StrongPtr<Abstract> copy = object;
    SetThis(std::move(copy));
  }
  // Takes the reference over.
  void SetThis(StrongPtr<Abstract>&& object) {
    DropThis();
    mThis = std::move(object);
  }
  // The object whose Serialize runs, as every object's Serialize names
  // itself first. A plain writer runs an owned member's body while the
  // owner keeps the object alive, so it holds that object lent, without a
  // count: two atomic count changes less per object, and none for the
  // parent slot that the object becomes for its members. Any other object
  // (and every object of a reader, whose scripts may drop it) is counted.
  void SetThis(const Abstract& object);
  void SetDomain(const StrongPtr<Abstract>& domain) { mDomain = domain; }
  const StrongPtr<Abstract>& GetThis() const { return mThis; }
  // The parent object when it is of class T (or derived from it), else empty.
  template <class T> StrongPtr<T> GetParent();
  // The script node that owns the array being serialised, else empty.
  StrongPtr<Root::ScriptNode> GetParentScriptNode();
  // The project on whose behalf the serialiser reads; may be empty.
  void SetProject(const StrongPtr<Abstract>& project) { mProject = project; }
  StrongPtr<Abstract> GetProject() const { return mProject.lock(); }

  // ---- member templates (defined in base/SerialMembers.h) ----
  // An owned object; a reader creates a missing one with the creator, else
  // with the expected type.
  template <class T>
  void SerializePointer(const char* name, StrongPtr<T>& pointer, const StrongPtr<Root::APINode>& expectedType,
                        StrongPtr<T> (*creator)() = nullptr, bool element = false);
  // A weak (non-owning) pointer: only whether it is set is stored.
  template <class T>
  void SerializePointer(const char* name, WeakPtr<T>& pointer, const StrongPtr<Root::APINode>& expectedType,
                        bool element = false);
  template <class T>
  void SerializeChildren(const char* name, Array<StrongPtr<T>>& array, const StrongPtr<Root::APINode>& expectedType,
                         StrongPtr<T> (*creator)() = nullptr);
  template <class T>
  void SerializeChildren(const char* name, Array<WeakPtr<T>>& array, const StrongPtr<Root::APINode>& expectedType);
  // A structure value (vector, rectangle, colour ...) and an array of them.
  template <class S>
    requires requires(S& s, Serial* serial) { s.Serialize(serial); }
  void Serialize(const char* name, S& value, const S& defaultValue);
  template <class S>
    requires requires(S& s, Serial* serial) { s.Serialize(serial); }
  void Serialize(const char* name, Array<S>& array);
  // A class object held by value.
  template <class T> void SerializeObject(const char* name, T& object, const T& defaultObject);
  // Pointers whose dynamic type is stored with them.
  template <class T> void SerializeDynamic(const char* name, StrongPtr<T>& pointer);
  template <class T> void SerializeDynamicChildren(const char* name, Array<StrongPtr<T>>& array);
  // The element step of the dynamic forms.
  void SerializeDynamic(const char* name, StrongPtr<Abstract>& pointer, const StrongPtr<Root::APINode>& expectedType,
                        bool element);
  // An API-node reference read through the object's setter and written from its getter.
  template <class O, class Getter, class Setter>
  void SerializeAPINode(const char* name, WeakPtr<Root::APINode>& member, O& object, Getter getter, Setter setter,
                        const String& defaultURI = String());
  void SerializeAPINode(const char* name, Array<WeakPtr<Root::APINode>>& array);
  template <class T> void SerializeResource(const char* name, WeakPtr<T>& member, const String& defaultURI = String());
  template <class T> void SerializeResource(const char* name, Array<WeakPtr<T>>& array);
  // A reference to a sibling stored as its ID and linked once the siblings exist.
  template <class T> void SerializeConnection(const char* name, WeakPtr<T>& member);
  // Structures held through untyped pointers, made and serialised by their class node.
  void SerializeStructArray(const char* name, Array<void*>& array, const StrongPtr<Root::APINode>& type);
  void SerializeStructMember(const char* name, void* structure, const StrongPtr<Root::APINode>& type);
  // The property scripts of an object ("_PropertyScripts").
  void SerializeMap(const char* name, std::unordered_map<PropertyPath, StrongPtr<Root::Script>>& map);
  // The object's "_PropertyScripts": its meta record's map, or for an object
  // without a record the empty map, made only where the stored form holds
  // entries (a reader that keeps them gives the object its record). Most
  // objects have none, and every object passes here.
  void SerializePropertyScripts(Abstract& object);

  // Fields, public as the generated code and the member templates use them.
  bool mReading = false;
  bool mParenting = false;
  bool mProcessor = false;
  bool mProcessorExtra = false;
  bool mTextBased = false;
  bool mOmitDefaults = false;
  // A plain writer or reader: it neither replaces nor keeps the objects it is
  // handed (a reader fills the one the member holds, made first where it
  // was missing), so owned members are lent to it as they are, without a
  // counted copy.
  bool mLendsPointers = false;
  StrongPtr<Abstract> mParent;
  StrongPtr<Abstract> mThis;
  StrongPtr<Abstract> mDomain;
  WeakPtr<Abstract> mProject;
  const char* mMemberName = nullptr;
  String mError;
  int mDepth = 0;
  int mSkip = 0;
  bool mChanged = false;
  bool mRemoveRequest = false;
  int mMoveFrom = -1;
  int mMoveTo = -1;
  // A stack (pushed and popped at the back); a vector, which allocates
  // nothing until the first link, as most serialisers never hold one.
  std::vector<PendingLink> mPendingLinks;

  // Makes `parent` the parent object for a scope (a walk that frames members
  // of its own); the parent and the current object are restored after it.
  class ParentScope {
   public:
    ParentScope(Serial& serial, const StrongPtr<Abstract>& parent);
    ~ParentScope();
    ParentScope(const ParentScope&) = delete;
    ParentScope& operator=(const ParentScope&) = delete;

   private:
    Serial& mSerial;
    StrongPtr<Abstract> mParent, mThis;
    bool mParentLent, mThisLent;
  };

 protected:
  // How an array template frames its elements.
  struct ArrayFrame {
    bool dynamic = false;
    // The parent switch around the whole member (structure arrays), else
    // around the elements only.
    bool switchBeforeOpen = false;
    // Connections read inside the elements are linked at the end (arrays of
    // owned objects, whose elements are the siblings the links name).
    bool resolveLinks = false;
    // The fewest bytes one element takes in the binary form (CanHold); 0
    // when an element may take none.
    uint64_t leastStoredBytes = 0;
  };
  // The frame every array template shares: an empty array is omitted where
  // defaults are, the member opens, a reader's array is adapted (a refused
  // count abandons the member), `step(element, index)` runs per element, the
  // member closes.
  template <class E, class Step>
  void SerializeArrayFrame(const char* name, Array<E>& array, uint64_t elementSize, ArrayFrame frame, Step&& step);

  // A reader's remove or move request, else the stored count checked against
  // the bound (counting `elementSize` bytes per element) and against the
  // data left (`leastStoredBytes` per element), and the array resized.
  // False, logged, when the count is refused.
  template <class E>
  bool AdaptArray(const char* name, Array<E>& array, int& count, uint64_t elementSize, uint64_t leastStoredBytes);
  // "Invalid count value for <name>: <count>" unless count * elementSize fits
  // the bound (a negative count, taken as unsigned, never does). The test
  // inline, the message in RefuseCount.
  bool CountFits(const char* name, int count, uint64_t elementSize) {
    return static_cast<uint64_t>(static_cast<uint32_t>(count)) * elementSize <= kMaxSerialBytes ||
           RefuseCount(name, count);
  }
  // The message of a refused count; false.
  bool RefuseCount(const char* name, int count);
  // An owned member object: lent as it is to a plain writer or reader, else
  // handed over as a counted copy that the serialiser may replace.
  template <class T> void SerializeOwned(const char* name, StrongPtr<T>& pointer, bool element);
  // A new member object of the expected type ("Creating a dummy Abstract
  // instance." for the bare base class).
  StrongPtr<Abstract> NewMemberObject(const StrongPtr<Root::APINode>& expectedType);
  // True when the member `name` of the current object's class declares a
  // default object (so a reader that finds none keeps the existing one).
  bool MemberHasDefaultObject(const char* name);
  // True when the next member opened is one level too deep (BeginMember then
  // reports the recursion, naming the parent and the current object).
  bool OpeningTooDeep() const { return mDepth + 1 > kMaxSerialDepth; }
  // Links every connection pushed since the queue held `keep` entries, last first.
  void ResolvePendingLinks(size_t keep);
  // The base class's part of opening a member, which every serialiser's
  // BeginMember runs first: one level deeper (too deep a nesting zeroes the
  // count, with its message), and no remove or move request pending.
  void EnterMember(int& count) {
    if (++mDepth > kMaxSerialDepth) ReportTooDeep(count);
    mMoveFrom = -1;
    mMoveTo = -1;
    mRemoveRequest = false;
  }
  // "Recursive pointer detected during serialization: ..." as the error, and
  // the count zeroed.
  void ReportTooDeep(int& count);

 private:
  // Whether mThis and mParent hold a lent reference (StrongPtr::Disown).
  // A copy of the serialiser holds counted copies, so the flags do not copy.
  struct LentFlag {
    bool on = false;
    LentFlag() = default;
    LentFlag(const LentFlag&) {}
    LentFlag& operator=(const LentFlag&) { return *this; }
  };
  LentFlag mThisLent, mParentLent;
  // The object whose body SerializeObjectBody runs for a plain writer.
  const Abstract* mLentBody = nullptr;
  // Empties mThis: a lent reference is let go of, a counted one released.
  void DropThis() {
    if (mThisLent.on) {
      mThis.Disown();
      mThisLent.on = false;
    } else {
      mThis.reset();
    }
  }

  // Saves mParent/mThis, makes the current object the parent; restores on
  // destruction. Every object of a tree passes through a few of these, and
  // each copied pointer costs an atomic count change on the way in and on
  // the way out, so no reference is copied: the saved parent is moved out,
  // and the current object is not saved at all, as it stays the parent all
  // through the switch (nested switches restore it) and comes back from
  // there.
  // A lent current object becomes a lent parent: it stays alive as long. A
  // counted one hands its count to the parent and stays current lent, kept
  // alive by the parent until the switch ends (a reader's object: the next
  // object named current then lets it go without a count change).
  class ParentSwitch {
   public:
    explicit ParentSwitch(Serial& serial)
        : mSerial(serial), mParent(std::move(serial.mParent)), mParentLent(serial.mParentLent.on) {
      if (serial.mThisLent.on) {
        serial.mParent = StrongPtr<Abstract>::Adopt(serial.mThis.Ptr(), serial.mThis.Block());
        serial.mParentLent.on = true;
      } else {
        serial.mParent = std::move(serial.mThis);
        serial.mParentLent.on = false;
        serial.mThis = StrongPtr<Abstract>::Adopt(serial.mParent.Ptr(), serial.mParent.Block());
        serial.mThisLent.on = serial.mParent.Block() != nullptr;
      }
    }
    ~ParentSwitch() {
      mSerial.DropThis();
      mSerial.mThis = std::move(mSerial.mParent);
      mSerial.mThisLent.on = mSerial.mParentLent.on;
      mSerial.mParent = std::move(mParent);
      mSerial.mParentLent.on = mParentLent;
    }
    ParentSwitch(const ParentSwitch&) = delete;
    ParentSwitch& operator=(const ParentSwitch&) = delete;

   private:
    Serial& mSerial;
    StrongPtr<Abstract> mParent;
    bool mParentLent;
  };
  // The entries of an open map member that stores `count` of them, under
  // the parent switch (made here where the caller made none); false when
  // the count was refused and the member abandoned, else the caller closes it.
  bool SerializeMapEntries(const char* name, std::unordered_map<PropertyPath, StrongPtr<Root::Script>>& map,
                           int count, std::optional<ParentSwitch>& parent);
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

// An event member: its owned script, under "Event_" + the event's name.
void SerializeEvent(Serial* serial, const char* name, const StrongPtr<Root::APINode>& node,
                    StrongPtr<Root::Script>& script);

}  // namespace TAV
