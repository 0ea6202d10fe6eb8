#pragma once
// The property changers: serialisers that read or change one property deep
// inside an object, addressed by a path of member names and element
// indices, without knowing the object's class. The caller hands a changer
// to the object's Serialize; the object's own member-by-member walk carries
// it to the addressed member, where it copies the value out of or into
// mVariant. Beside plain values a changer removes or moves array elements,
// changes the dynamic type of a dynamic member, and reads or sets the
// property script attached to the path in an owner object's meta record.
//
//   SerialVariantRead set({"Items", "Value"}, {1, -1}, Root::Variant(5));
//   object->Serialize(&set);          // set.mChanged tells whether it landed
//   SerialVariantWrite get({"Items"}, {-1});
//   object->Serialize(&get);          // get.mVariant: the element count
#include "base/Serial.h"
#include "base/Variant.h"

namespace TAV {

// The mode bits of mChangeFlags.
constexpr int kChangeDynamicType = 0x1;
constexpr int kChangePropertyScript = 0x2;
constexpr int kChangeRemove = 0x4;
constexpr int kChangeMove = 0x10;
constexpr int kChangeConstantNames = 0x400;
constexpr int kChangeKeepStyleOverride = 0x800;

class SerialVariant : public Serial {
 public:
  SerialVariant();
  SerialVariant(const Array<String>& pathNames, const Array<int>& pathIndices);
  SerialVariant(const SerialVariant&) = default;

  using Serial::Serialize;
  using Serial::SerializeAPINode;
  using Serial::SerializeResource;

  // Path tracking: every opened member moves the walk one level down.
  void BeginMember(const char* name, int& count, bool array, bool dynamic) override;
  void NextElement(const char* name, bool array, bool dynamic) override;
  void EndMember(const char* name, bool dynamic) override;

  // A value or an array of intrinsic values met under `name` is the target.
  bool IsValueTarget(const char* name) const;
  // A reference or pointer met under `name` is the target: one serialised
  // without a member of its own, or one inside the last opened member.
  bool IsReferenceTarget(const char* name, bool element) const;
  // The same place in dynamic-type mode: an owned object (a member or an
  // array element, whether its member is dynamic or not) whose type the
  // changer reads, or replaces with a new object of the type it is given.
  bool IsTypeTarget(const char* name, bool element) const;
  // The first `count` current indices equal the path indices.
  bool IndicesMatch(int count) const;
  // The path index of a level; -1 beyond the path.
  int PathIndex(int level) const;
  bool InScriptMode() const { return (mChangeFlags & kChangePropertyScript) != 0; }
  // The path as the key of property scripts.
  PropertyPath GetKey() const;

  Root::Variant mVariant;
  Array<String> mPathNames;
  Array<int> mPathIndices;
  // Per open member the element being visited (-1 for a member that is not
  // an array), followed by one -1 for the level below.
  Array<int> mCurrentIndices;
  // Per open member what its end restores of mCurrentIndices: the size and
  // the last element it had when the member began (only the last element
  // and what lies beyond it change inside a member).
  struct SavedIndices {
    int size;
    int last;
  };
  Array<SavedIndices> mSavedIndices;
  Array<bool> mArrayFlags;
  int mChangeFlags = 0;
  StrongPtr<Abstract> mOwnerObject;
  int mLevel = 0;
  int mOffPath = 0;

 protected:
  // What a changer does at a member that BeginMember opens on the path:
  // before the tracking (`target`: the member is the addressed one with
  // path index -1), and the script step of property-script mode.
  virtual void AtMemberTarget(const char* name, int& count, bool array) {}
  virtual void ScriptStep() = 0;
  // Stops fatally unless an owner object is set.
  void RequireOwner() const;
  // A dynamic member's stored type was just handled (SerializeType): its
  // object's pointer step leaves the type alone.
  bool mTypeMet = false;

 private:
  // A reference at the path, whatever the mode.
  bool AddressesReference(const char* name, bool element) const;
};

// Sets the addressed property from mVariant.
class SerialVariantRead : public SerialVariant {
 public:
  SerialVariantRead(const Array<String>& pathNames, const Array<int>& pathIndices, const Root::Variant& value);
  SerialVariantRead(const SerialVariantRead&) = default;
  // A finished write changer becomes a read changer for the same path.
  explicit SerialVariantRead(const SerialVariant& other);

  TAV_SERIAL_VALUE_OVERRIDES
  using Serial::SerializeAPINode;
  using Serial::SerializeResource;
  void SerializeOverride(const char* name, bool& flag) override;
  void SerializeAPINode(const char* name, WeakPtr<Root::APINode>& node, const String& defaultURI,
                        bool element) override;
  void SerializeResource(const char* name, WeakPtr<Abstract>& resource, StrongPtr<Root::APINode> expectedType,
                         const String& defaultURI, bool* touched, bool element) override;
  void SerializeWeakPointer(const char* name, WeakPtr<Abstract>& pointer, bool element) override;
  void SerializeStrongPointer(const char* name, StrongPtr<Abstract>& pointer, bool element) override;
  void SerializeType(WeakPtr<Root::APINode>& type) override;

 protected:
  void AtMemberTarget(const char* name, int& count, bool array) override;
  void ScriptStep() override;

 private:
  template <class T> void ReadValue(const char* name, T& value);
  template <class T> void ReadArray(const char* name, Array<T>& array);
  template <class T> void ReadFlags(const char* name, const StringArray& names, T& value, T defaultValue);
  // The move request of mVariant; false (logged, both -1) when either index
  // is not below `size`.
  bool ReadMove(const char* name, int size);
  // The node that mVariant names: its pointer, or the node found for its text.
  bool NodeFromVariant(WeakPtr<Root::APINode>& node);
};

// Copies the addressed property into mVariant.
class SerialVariantWrite : public SerialVariant {
 public:
  SerialVariantWrite(const Array<String>& pathNames, const Array<int>& pathIndices);
  SerialVariantWrite(const SerialVariantWrite&) = default;

  TAV_SERIAL_VALUE_OVERRIDES
  using Serial::SerializeAPINode;
  using Serial::SerializeResource;
  void SerializeAPINode(const char* name, WeakPtr<Root::APINode>& node, const String& defaultURI,
                        bool element) override;
  void SerializeResource(const char* name, WeakPtr<Abstract>& resource, StrongPtr<Root::APINode> expectedType,
                         const String& defaultURI, bool* touched, bool element) override;
  void SerializeWeakPointer(const char* name, WeakPtr<Abstract>& pointer, bool element) override;
  void SerializeStrongPointer(const char* name, StrongPtr<Abstract>& pointer, bool element) override;
  void SerializeType(WeakPtr<Root::APINode>& type) override;

 protected:
  void AtMemberTarget(const char* name, int& count, bool array) override;
  void ScriptStep() override;

 private:
  template <class T> void WriteValue(const char* name, const T& value);
  template <class T> void WriteArray(const char* name, Array<T>& array);
  template <class T> void WriteFlags(const char* name, const StringArray& names, T value, int bits);
};

}  // namespace TAV
