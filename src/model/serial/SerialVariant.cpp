/*
 * Reads or changes one member of an object by running the object's ordinary serialisation and
 * acting where the walk meets a given path of names and indices. BeginMember, NextElement and
 * EndMember keep track of the place, and the target tests compare it with the path. At the target
 * the read changer moves mVariant into the member, and the write changer moves the member into
 * mVariant; values off the path are passed over. In script mode the step instead stores or fetches
 * a script in the owner object's meta, under the path as key.
 */
#include "base/serial/SerialVariant.h"

#include <type_traits>
#include <utility>

#include "base/Abstract.h"
#include "base/AbstractMeta.h"
#include "base/Log.h"
#include "base/SerialMembers.h"
#include "base/Strings.h"
#include "model/api/APINode.h"
#include "model/script/Script.h"

namespace TAV {

namespace {

// mVariant converted to the kind of the member.
template <class T> T FromVariant(const Root::Variant& v) {
  // A kind without a branch of its own ends in the last one and is converted as text, so a new
  // kind needs a branch here and in ToVariant.
  if constexpr (std::is_same_v<T, bool>)
    return v.Get_Bool();
  else if constexpr (std::is_same_v<T, uint8_t>)
    return v.Get_Byte();
  else if constexpr (std::is_same_v<T, short>)
    return v.Get_Short();
  else if constexpr (std::is_same_v<T, int>)
    return v.Get_Int();
  else if constexpr (std::is_same_v<T, int64_t>)
    return v.Get_Long();
  else if constexpr (std::is_same_v<T, float>)
    return v.Get_Float();
  else if constexpr (std::is_same_v<T, double>)
    return v.Get_Double();
  else
    return v.Get_String();
}

// The counterpart of FromVariant: the setter chosen by T also decides the type the variant has
// afterwards.
template <class T> void ToVariant(Root::Variant& v, const T& value) {
  if constexpr (std::is_same_v<T, bool>)
    v.Set_Bool(value);
  else if constexpr (std::is_same_v<T, uint8_t>)
    v.Set_Byte(value);
  else if constexpr (std::is_same_v<T, short>)
    v.Set_Short(value);
  else if constexpr (std::is_same_v<T, int>)
    v.Set_Int(value);
  else if constexpr (std::is_same_v<T, int64_t>)
    v.Set_Long(value);
  else if constexpr (std::is_same_v<T, float>)
    v.Set_Float(value);
  else if constexpr (std::is_same_v<T, double>)
    v.Set_Double(value);
  else
    v.Set_String(value);
}

// A String must not be built from a null pointer, and member names may be null.
String Text(const char* name) { return name ? String(name) : String(); }

// The API node an object is, else empty.
StrongPtr<Root::APINode> AsNode(const StrongPtr<Abstract>& object) {
  return DynamicCast<Root::APINode>(object);
}

// An array of texts does not count as text, nor does a variant whose type is gone.
bool HoldsText(const Root::Variant& v) {
  StrongPtr<Root::APINode> type = v.Get_Type().lock();
  return type && type->Get_IsString() && !v.Get_IsArray();
}

}  // namespace

// ---- path tracking ----

SerialVariant::SerialVariant() {
  mProcessor = true;
  mProcessorExtra = true;
  // There is one entry per open member plus a last one for the current level. An entry holds the
  // element index within an array member and -1 for other members.
  mCurrentIndices.push_back(-1);
}

SerialVariant::SerialVariant(const Array<String>& pathNames, const Array<int>& pathIndices) : SerialVariant() {
  mPathNames = pathNames;
  mPathIndices = pathIndices;
}

// A level the path gives no index for counts as -1, which addresses the member as a whole.
int SerialVariant::PathIndex(int level) const {
  return level >= 0 && level < mPathIndices.size() ? mPathIndices[level] : -1;
}

bool SerialVariant::IndicesMatch(int count) const { return ArrayEquals(mCurrentIndices, mPathIndices, count); }

// Names and indices together form the key, so scripts on elements 0 and 1 of the same array have
// separate entries.
PropertyPath SerialVariant::GetKey() const { return PropertyPath{mPathNames, mPathIndices}; }

// Script mode needs the owner set beforehand, since the script is kept there and not in the
// member.
void SerialVariant::RequireOwner() const {
  if (!mOwnerObject) FailedAssertion("mOwnerObject");
}

// True at the last name of the path, with the indices of the enclosing members matching. For names
// Items, Name and indices 2, -1, the walk opens Items, and after two NextElement calls its index
// is 2. At level 1 there are 1 + 1 names, Name fits and index 2 fits, so that element's Name is
// the target. The member's own index is left to the caller, which may want a single element.
bool SerialVariant::IsValueTarget(const char* name) const {
  if ((mChangeFlags & kChangeDynamicType) || !name || mOffPath != 0) return false;
  if (mPathNames.size() != mLevel + 1 || mPathNames[mLevel] != name) return false;
  return IndicesMatch(mLevel);
}

bool SerialVariant::IsReferenceTarget(const char* name, bool element) const {
  return !(mChangeFlags & kChangeDynamicType) && AddressesReference(name, element);
}

// With kChangeDynamicType set, the same place means the type of the object there, not the
// reference, so the two tests exclude each other.
bool SerialVariant::IsTypeTarget(const char* name, bool element) const {
  return (mChangeFlags & kChangeDynamicType) && AddressesReference(name, element);
}

// Accepts the two ways in which a reference can be reached. For name Items and index 2, opening
// Items puts mLevel and mOffPath at 1; once the element index has advanced to 2, the second form
// matches.
bool SerialVariant::AddressesReference(const char* name, bool element) const {
  if (!name || mSkip != 0) return false;
  // A reference serialised without a member of its own.
  if (!element && mOffPath == 0 && mPathNames.size() == mLevel + 1 && mPathNames[mLevel] == name)
    return IndicesMatch(mLevel + 1);
  // A pointer inside the last opened member, its element index included.
  if (mOffPath == 1 && mLevel > 0 && mPathNames.size() == mLevel && mPathNames[mLevel - 1] == name)
    return IndicesMatch(mLevel);
  return false;
}

void SerialVariant::BeginMember(const char* name, int& count, bool array, bool dynamic) {
  // A member without a name does not count as differing, so it can lie on the path.
  const bool differs = name && (mLevel >= mPathNames.size() || mPathNames[mLevel] != name);
  // The decision is taken before the base class and the counters below change the state it depends
  // on.
  const bool skipped = mSkip > 0 || mOffPath > 0 || differs;
  // The addressed member as a whole: its count, or a remove or move request.
  const bool target = !skipped && !InScriptMode() && IsValueTarget(name) && PathIndex(mLevel) == -1;
  Serial::BeginMember(name, count, array, dynamic);
  if (skipped) {
    ++mSkip;
  } else if (InScriptMode()) {
    // The key is the whole path, so this may run at an outer member already and again further in:
    // it concerns the same entry each time.
    ScriptStep();
  }
  if (target && mDepth <= kMaxSerialDepth) AtMemberTarget(name, count, array);

  // Inside the last member of the path mOffPath is 1 and mSkip still 0, which is the place the
  // reference and type tests look for. Below that, or under a differing name, both counters rise
  // with each further member, so EndMember can take one off each.
  if (mSkip > 0 || mLevel + 1 >= mPathNames.size() || mLevel + 1 >= mPathIndices.size() || differs) ++mOffPath;
  mArrayFlags.push_back(array);
  mSavedIndices.push_back({mCurrentIndices.size(), mCurrentIndices.back()});
  // An array starts at element 0, so NextElement is due between elements and not before the first.
  mCurrentIndices.back() = array ? 0 : -1;
  mCurrentIndices.push_back(-1);
  ++mLevel;
}

void SerialVariant::NextElement(const char* name, bool array, bool dynamic) {
  const int n = mCurrentIndices.size();
  // The entry before the last belongs to the innermost open member; -1 there means it is no array,
  // and it stays so.
  if (n >= 2 && mCurrentIndices[n - 2] != -1) ++mCurrentIndices[n - 2];
}

void SerialVariant::EndMember(const char* name, bool dynamic) {
  Serial::EndMember(name, dynamic);
  // BeginMember overwrote the last index and added one. Both changes are undone, so the enclosing
  // member finds its own state again.
  if (!mSavedIndices.empty()) {
    const SavedIndices& saved = mSavedIndices.back();
    mCurrentIndices.resize(saved.size);
    mCurrentIndices.back() = saved.last;
    mSavedIndices.pop_back();
  }
  mArrayFlags.pop_back();
  if (mLevel > 0) --mLevel;
  if (mOffPath > 0) --mOffPath;
  if (mSkip > 0) --mSkip;
}

// ---- read changer ----

SerialVariantRead::SerialVariantRead(const Array<String>& pathNames, const Array<int>& pathIndices,
                                     const Root::Variant& value)
    : SerialVariant(pathNames, pathIndices) {
  mReading = true;
  mVariant = value;
}

// Goes on from the place another changer has reached: the state held in the base class is copied
// and the direction set to reading.
SerialVariantRead::SerialVariantRead(const SerialVariant& other) : SerialVariant(other) { mReading = true; }

// A variant that points to a script stores it; any other value removes the entry. Removal looks at
// mMeta directly because an object without meta has no entry to erase.
void SerialVariantRead::ScriptStep() {
  RequireOwner();
  PropertyPath key = GetKey();
  StrongPtr<Abstract> object = mVariant.Get_IsPointer() ? mVariant.Get_Pointer() : StrongPtr<Abstract>();
  if (dynamic_cast<Root::Script*>(object.Ptr())) {
    mOwnerObject->GetMeta().mPropertyScripts[key] = StaticCast<Root::Script>(object);
  } else if (mOwnerObject->mMeta) {
    mOwnerObject->mMeta->mPropertyScripts.erase(key);
  }
  mChanged = true;
}

// The variant holds two numbers, the old and the new index, and both must lie inside the array.
// With size 3, the pair 0, 2 is accepted while 0, 3 is logged and leaves both fields at -1. The
// unsigned comparison refuses negative numbers too.
bool SerialVariantRead::ReadMove(const char* name, int size) {
  int from = mVariant.Func__GetAt_Array(0).Get_Int();
  int to = mVariant.Func__GetAt_Array(1).Get_Int();
  if (static_cast<uint32_t>(from) < static_cast<uint32_t>(size) &&
      static_cast<uint32_t>(to) < static_cast<uint32_t>(size)) {
    mMoveFrom = from;
    mMoveTo = to;
    return true;
  }
  Log(0, Level::Error,
      "Invalid move values for " + Text(name) + ": " + std::to_string(from) + ", " + std::to_string(to));
  mMoveFrom = -1;
  mMoveTo = -1;
  return false;
}

// Passes the request on through count, which the caller of BeginMember sees. For a removal count
// is the index to remove, not a size, and mRemoveRequest marks that difference. For a move count
// stays and the two move fields carry the indices.
void SerialVariantRead::AtMemberTarget(const char* name, int& count, bool array) {
  if (mChangeFlags & kChangeRemove) {
    count = mVariant.Get_Int();
    mRemoveRequest = true;
  } else if (mChangeFlags & kChangeMove) {
    ReadMove(name, count);
  } else {
    // An object written to the member stands for a count of 1, otherwise the variant is the new
    // count itself.
    count = mVariant.Get_IsPointer() ? 1 : mVariant.Get_Int();
    if (count < 0 || static_cast<uint64_t>(count) > kMaxSerialBytes || (!array && count > 1)) {
      Log(0, Level::Error, "Invalid count value for " + Text(name) + ": " + std::to_string(count));
      count = 0;
    }
  }
  mChanged = true;
}

template <class T> void SerialVariantRead::ReadValue(const char* name, T& value) {
  if (!IsValueTarget(name)) return;
  if (InScriptMode()) return ScriptStep();
  value = FromVariant<T>(mVariant);
  mChanged = true;
}

// Handles an array of plain values as one member. An index in the path selects a single element;
// without one the change flags and then the variant's own kind decide between removing, moving,
// resizing and replacing.
template <class T> void SerialVariantRead::ReadArray(const char* name, Array<T>& array) {
  if (!IsValueTarget(name)) return;
  if (InScriptMode()) return ScriptStep();
  const int index = PathIndex(mLevel);
  if (index != -1) {
    // A bad index is reported by the array; nothing is stored.
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(array.size())) {
      array.at(index);
      return;
    }
    array[index] = FromVariant<T>(mVariant);
  } else if (mChangeFlags & kChangeRemove) {
    array.remove(mVariant.Get_Int());
  } else if (mChangeFlags & kChangeMove) {
    if (ReadMove(name, array.size())) MoveChild(array, mMoveFrom, mMoveTo);
    // The move is finished here, so the fields are cleared and no later member can take it for its
    // own.
    mMoveFrom = mMoveTo = -1;
  } else if (mVariant.Get_IsNumeric()) {
    const int count = mVariant.Get_Int();
    // A number written to the whole array is its new size, the counterpart of what WriteArray
    // reports. The count is tested against the element width before the array grows.
    if (CountFits(name, count, sizeof(T))) array.resize(count);
  } else if (Array<T>* same = mVariant.ValueSlot<Array<T>>()) {
    // An array of exactly this element type is copied whole, without converting its elements.
    array = *same;
  } else {
    // Converted into a separate array first, so the member is replaced in one step.
    Array<T> copy;
    for (int i = 0, n = mVariant.Func__Size_SafeArray(); i < n; ++i)
      copy.push_back(FromVariant<T>(mVariant.Func__GetAt_SafeArray(i)));
    array = std::move(copy);
  }
  mChanged = true;
}

#define TAV_CHANGER_READ_ARRAY(T, unused) \
  void SerialVariantRead::Serialize(const char* name, Array<T>& value) { ReadArray(name, value); }
#define TAV_CHANGER_READ_SCALAR(T, unused) \
  void SerialVariantRead::Serialize(const char* name, T& value, T defaultValue) { ReadValue(name, value); }
TAV_SERIAL_ARRAY_KINDS(TAV_CHANGER_READ_ARRAY, )
TAV_SERIAL_SCALAR_KINDS(TAV_CHANGER_READ_SCALAR, )
#undef TAV_CHANGER_READ_ARRAY
#undef TAV_CHANGER_READ_SCALAR

void SerialVariantRead::Serialize(const char* name, Array<String>& value) { ReadArray(name, value); }

void SerialVariantRead::Serialize(const char* name, String& value, const String& defaultValue) {
  ReadValue(name, value);
}

void SerialVariantRead::Serialize(const char* name, const StringArray& names, int& value, int defaultValue) {
  if (!IsValueTarget(name)) return;
  if (InScriptMode()) return ScriptStep();
  if (mChangeFlags & kChangeConstantNames) {
    // The default applies first and remains for an empty text or an unknown name. With the names
    // Left and Right, the text Right gives 1.
    value = defaultValue;
    const String text = mVariant.Get_String();
    if (!text.empty()) {
      const int index = ArrayIndexOf(names, text);
      if (index >= 0) {
        value = index;
      } else {
        Log(0, Level::Warning, "Unknown property changer enum constant: " + text + ".");
      }
    }
  } else {
    value = mVariant.Get_Int();
  }
  mChanged = true;
}

template <class T>
void SerialVariantRead::ReadFlags(const char* name, const StringArray& names, T& value, T defaultValue) {
  if (!IsValueTarget(name)) return;
  if (InScriptMode()) return ScriptStep();
  if (mChangeFlags & kChangeConstantNames) {
    // Named bits are added to the default, not put in its place. With names A, B, C the text "A,C"
    // gives 1 + 4 = 5 from a default of 0, and 7 from a default of 2. An empty text gives the
    // default.
    value = defaultValue;
    const String text = mVariant.Get_String();
    if (!text.empty()) {
      for (const String& token : Split(text, ",")) {
        const int index = ArrayIndexOf(names, token);
        if (index < 0) {
          Log(0, Level::Warning, "Unknown property changer flag constant: " + token + ".");
        } else if constexpr (sizeof(T) == 8) {
          // A shift by 64 or more is undefined, so names beyond the mask set nothing.
          if (index < 64) value |= T(1) << index;
        } else {
          value |= static_cast<T>(1u << (index % 32));
        }
      }
    }
  } else if constexpr (sizeof(T) == 8) {
    value = mVariant.Get_Long();
  } else {
    value = mVariant.Get_Int();
  }
  mChanged = true;
}

void SerialVariantRead::SerializeFlags(const char* name, const StringArray& names, int64_t& value,
                                       int64_t defaultValue) {
  ReadFlags(name, names, value, defaultValue);
}

void SerialVariantRead::SerializeFlags(const char* name, const StringArray& names, int& value, int defaultValue) {
  ReadFlags(name, names, value, defaultValue);
}

// Raises the override flag of a member that is the target or encloses it: for the path Font, Size
// the flag of Font is set at level 0. That is why a path longer than the current level is accepted
// here, unlike in IsValueTarget.
void SerialVariantRead::SerializeOverride(const char* name, bool& flag) {
  if (mChangeFlags & (kChangeKeepStyleOverride | kChangeDynamicType)) return;
  if (mOffPath != 0 || mPathNames.size() < mLevel + 1) return;
  if (name && mPathNames[mLevel] == name && IndicesMatch(mLevel)) {
    flag = true;
    mChanged = true;
  }
}

// A pointer to something that is no API node empties the reference, and text is looked up as a
// name within mDomain. For other values the result is false and the node is left as it was.
bool SerialVariantRead::NodeFromVariant(WeakPtr<Root::APINode>& node) {
  if (mVariant.Get_IsPointer()) {
    node = AsNode(mVariant.Get_Pointer());
  } else if (HoldsText(mVariant)) {
    node = Root::APINode::Func_FindURI(mVariant.Get_String(), mDomain, StrongPtr<Root::APINode>());
  } else {
    return false;
  }
  return true;
}

void SerialVariantRead::SerializeAPINode(const char* name, WeakPtr<Root::APINode>& node, const String& defaultURI,
                                         bool element) {
  if (!IsReferenceTarget(name, element)) return;
  if (InScriptMode()) return ScriptStep();
  NodeFromVariant(node);
  mChanged = true;
}

void SerialVariantRead::SerializeResource(const char* name, WeakPtr<Abstract>& resource,
                                          StrongPtr<Root::APINode> expectedType, const String& defaultURI,
                                          bool* touched, bool element) {
  if (!IsReferenceTarget(name, element)) return;
  if (InScriptMode()) return ScriptStep();
  if (mVariant.Get_IsPointer()) {
    // Text needs an expected type, whose own lookup resolves it; without one, or with a value of
    // another kind, the resource stays as it was.
    resource = mVariant.Get_Pointer();
  } else if (HoldsText(mVariant) && expectedType) {
    resource = expectedType->Func_CallFindURI(mVariant.Get_String(), mDomain, expectedType);
  }
  mChanged = true;
}

void SerialVariantRead::SerializeWeakPointer(const char* name, WeakPtr<Abstract>& pointer, bool element) {
  if (!IsReferenceTarget(name, element)) return;
  if (InScriptMode()) return ScriptStep();
  // A value that is no pointer clears the reference (without a conversion message).
  pointer = mVariant.Get_IsPointer() ? mVariant.Get_Weak() : WeakPtr<Abstract>();
  mChanged = true;
}

void SerialVariantRead::SerializeStrongPointer(const char* name, StrongPtr<Abstract>& pointer, bool element) {
  // The exchange stands first so that mTypeMet is cleared at each pointer, addressed or not. If
  // SerializeType has already dealt with the type, no new object is made here.
  if (!std::exchange(mTypeMet, false) && IsTypeTarget(name, element)) {
    // A type written at an owned object of a member that does not store its
    // type: a new object of that type there.
    WeakPtr<Root::APINode> type;
    NodeFromVariant(type);
    const StrongPtr<Root::APINode> node = type.lock();
    // Without a node, or with an unresolved one, there is nothing to create and the pointer is
    // emptied.
    pointer = node && !node->Is(Root::Enum_APINodeType::E_unresolved) ? node->Func_New() : StrongPtr<Abstract>();
    mChanged = true;
    return;
  }
  // The base class handles the pointer whether it is addressed or not; the pointer itself is
  // exchanged afterwards.
  Serial::SerializeStrongPointer(name, pointer, element);
  if (!IsReferenceTarget(name, element)) return;
  if (InScriptMode()) return ScriptStep();
  pointer = mVariant.Get_IsPointer() ? mVariant.Get_Pointer() : StrongPtr<Abstract>();
  mChanged = true;
}

// Applies to members that store their type, from inside the last member of the path, hence
// mOffPath 1. The outer indices must match, while -1 for the member itself accepts whichever
// element the walk has reached.
void SerialVariantRead::SerializeType(WeakPtr<Root::APINode>& type) {
  if (!(mChangeFlags & kChangeDynamicType) || mSkip != 0 || mOffPath != 1 || mLevel < 1) return;
  const int index = PathIndex(mLevel - 1);
  if (!IndicesMatch(mLevel - 1) || (index != -1 && index != mCurrentIndices[mLevel - 1])) return;
  NodeFromVariant(type);
  mChanged = true;
  // Tells the SerializeStrongPointer that follows that the type has been handled.
  mTypeMet = true;
}

// ---- write changer ----

SerialVariantWrite::SerialVariantWrite(const Array<String>& pathNames, const Array<int>& pathIndices)
    : SerialVariant(pathNames, pathIndices) {}

// Looks the script up without adding an entry; when there is none the variant receives a null
// pointer.
void SerialVariantWrite::ScriptStep() {
  RequireOwner();
  StrongPtr<Root::Script> script;
  if (AbstractMeta* meta = mOwnerObject->mMeta) {
    auto found = meta->mPropertyScripts.find(GetKey());
    if (found != meta->mPropertyScripts.end()) script = found->second;
  }
  mVariant.Set_Pointer(script);
}

// A member addressed as a whole answers with its count.
void SerialVariantWrite::AtMemberTarget(const char* name, int& count, bool array) { mVariant.Set_Int(count); }

template <class T> void SerialVariantWrite::WriteValue(const char* name, const T& value) {
  if (!IsValueTarget(name)) return;
  if (InScriptMode()) return ScriptStep();
  ToVariant(mVariant, value);
}

// Without an index the answer is the size, not the elements. An index outside the array goes to
// at, and the variant is left unchanged.
template <class T> void SerialVariantWrite::WriteArray(const char* name, Array<T>& array) {
  if (!IsValueTarget(name)) return;
  if (InScriptMode()) return ScriptStep();
  const int index = PathIndex(mLevel);
  if (index == -1) {
    mVariant.Set_Int(array.size());
  } else if (static_cast<uint32_t>(index) < static_cast<uint32_t>(array.size())) {
    ToVariant(mVariant, static_cast<const T&>(array[index]));
  } else {
    array.at(index);
  }
}

#define TAV_CHANGER_WRITE_ARRAY(T, unused) \
  void SerialVariantWrite::Serialize(const char* name, Array<T>& value) { WriteArray(name, value); }
#define TAV_CHANGER_WRITE_SCALAR(T, unused) \
  void SerialVariantWrite::Serialize(const char* name, T& value, T defaultValue) { WriteValue(name, value); }
TAV_SERIAL_ARRAY_KINDS(TAV_CHANGER_WRITE_ARRAY, )
TAV_SERIAL_SCALAR_KINDS(TAV_CHANGER_WRITE_SCALAR, )
#undef TAV_CHANGER_WRITE_ARRAY
#undef TAV_CHANGER_WRITE_SCALAR

void SerialVariantWrite::Serialize(const char* name, Array<String>& value) { WriteArray(name, value); }

void SerialVariantWrite::Serialize(const char* name, String& value, const String& defaultValue) {
  WriteValue(name, value);
}

// The same flag that makes the read changer expect a name makes this one give a name, so the
// result can be handed back under equal flags.
void SerialVariantWrite::Serialize(const char* name, const StringArray& names, int& value, int defaultValue) {
  if (!IsValueTarget(name)) return;
  if (InScriptMode()) return ScriptStep();
  // A value outside the constant names has no name: the empty text.
  if (mChangeFlags & kChangeConstantNames) {
    mVariant.Set_String(value >= 0 && value < names.size() ? names[value] : String());
  } else {
    mVariant.Set_Int(value);
  }
}

template <class T> void SerialVariantWrite::WriteFlags(const char* name, const StringArray& names, T value, int bits) {
  if (!IsValueTarget(name)) return;
  if (InScriptMode()) return ScriptStep();
  if (!(mChangeFlags & kChangeConstantNames)) {
    if constexpr (sizeof(T) == 8) {
      mVariant.Set_Long(value);
    } else {
      mVariant.Set_Int(value);
    }
    return;
  }
  StringArray set;
  // bits is the width of the mask and keeps the shift in range. The value 5 with names A, B, C
  // gives "A,C"; a set bit that has no name does not appear in the text.
  for (int i = 0; i < names.size() && i < bits; ++i)
    if ((static_cast<uint64_t>(value) >> i) & 1u) set.push_back(names[i]);
  mVariant.Set_String(Join(set, ","));
}

void SerialVariantWrite::SerializeFlags(const char* name, const StringArray& names, int64_t& value,
                                        int64_t defaultValue) {
  WriteFlags(name, names, value, 64);
}

void SerialVariantWrite::SerializeFlags(const char* name, const StringArray& names, int& value, int defaultValue) {
  WriteFlags(name, names, static_cast<uint32_t>(value), 32);
}

void SerialVariantWrite::SerializeAPINode(const char* name, WeakPtr<Root::APINode>& node, const String& defaultURI,
                                          bool element) {
  if (!IsReferenceTarget(name, element)) return;
  if (InScriptMode()) return ScriptStep();
  // An expired reference is reported as a null pointer.
  mVariant.Set_Pointer(node.lock());
}

void SerialVariantWrite::SerializeResource(const char* name, WeakPtr<Abstract>& resource,
                                           StrongPtr<Root::APINode> expectedType, const String& defaultURI,
                                           bool* touched, bool element) {
  if (!IsReferenceTarget(name, element)) return;
  if (InScriptMode()) return ScriptStep();
  mVariant.Set_Pointer(resource.lock());
}

void SerialVariantWrite::SerializeWeakPointer(const char* name, WeakPtr<Abstract>& pointer, bool element) {
  if (!IsReferenceTarget(name, element)) return;
  if (InScriptMode()) return ScriptStep();
  mVariant.Set_Pointer(pointer.lock());
}

void SerialVariantWrite::SerializeStrongPointer(const char* name, StrongPtr<Abstract>& pointer, bool element) {
  if (!std::exchange(mTypeMet, false) && IsTypeTarget(name, element)) {
    // For a member that does not store its type, the answer is the type of the object it holds, or
    // null for an empty pointer.
    mVariant.Set_Pointer(pointer ? StrongPtr<Abstract>(pointer->GetType(false).lock()) : StrongPtr<Abstract>());
    return;
  }
  Serial::SerializeStrongPointer(name, pointer, element);
  if (!IsReferenceTarget(name, element)) return;
  if (InScriptMode()) return ScriptStep();
  mVariant.Set_Pointer(pointer);
}

void SerialVariantWrite::SerializeType(WeakPtr<Root::APINode>& type) {
  if (!(mChangeFlags & kChangeDynamicType) || mSkip != 0 || mOffPath != 1 || mLevel < 1) return;
  const int index = PathIndex(mLevel - 1);
  if (!IndicesMatch(mLevel - 1) || (index != -1 && index != mCurrentIndices[mLevel - 1])) return;
  mVariant.Set_Pointer(type.lock());
  // Without this mark the SerializeStrongPointer that follows could replace the stored type in
  // mVariant by that of the object.
  mTypeMet = true;
}

}  // namespace TAV
