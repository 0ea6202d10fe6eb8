#pragma once
// Values across the Lua boundary, the one implementation that the script host
// and the bindings of every plug-in use: type names and type tests of Lua
// values, pulls of numbers, texts, structures and object pointers, pushes of
// scalars, texts, structures, object pointers and arrays, and Lua values as
// variants (see LuaVariant.h for the variant conversions and LuaArrays.h for
// typed arrays).
//
// Booleans go to Lua as the integers 0 and 1. Coming back, a Lua boolean
// read where a number or a Bool is expected gives 1 for true and 0 for false.
//
// Every Lua error raised here carries its message as the argument of the
// format "%s", so no text a script controls is ever read as a format.
#include <lua.hpp>

#include <cstdint>
#include <initializer_list>
#include <type_traits>
#include <utility>

#include "base/Array.h"
#include "base/Pointers.h"
#include "base/TypeCallbacks.h"
#include "base/Types.h"
#include "base/Variant.h"

namespace Root {
class APINode;
}

namespace TAV {

class Abstract;

using LuaNodePtr = StrongPtr<Root::APINode>;

// Kind prefixes of the metatable names of object userdata.
inline constexpr const char* kCPtrPrefix = "Class__CPtr__";
inline constexpr const char* kNewCPtrPrefix = "Class__NewCPtr__";
inline constexpr const char* kStrongPtrPrefix = "Class__StrongPtr__";
inline constexpr const char* kWeakPtrPrefix = "Class__WeakPtr__";
// The metatable of pointers typed with the object base, "null" among them.
inline constexpr const char* kAbstractStrongPtrMetatable = "Class__StrongPtr__Abstract";
// The two metatables of a userdata that holds a variant.
inline constexpr const char* kVariantCPtrMetatable = "Class__CPtr__Root__Variant";
inline constexpr const char* kVariantNewCPtrMetatable = "Class__NewCPtr__Root__Variant";

// The marks that end the block of every script value, each telling a block
// of one kind from any other userdata of the same size.
enum class LuaBlockMark : uint64_t {
  None = 0,
  Structure = 0x5441'5653'5452'5543,
  Strong = 0x5441'5653'5452'4f4e,
  Weak = 0x5441'5653'5745'414b,
};

// The class tag of a pointer block: the class the value was pushed as and
// the block's mark, written when the block is made, in memory no script can
// write (unlike its metatable's "__name"). A member call, the own-instance
// test of a member access and a pointer pull compare the class first: the
// exact class is one compare, a derived one an answer found once per pair
// of classes (LuaTagIsA). A block pushed under a metatable name alone has no
// class: it takes the road of the name.
struct LuaClassTag {
  WeakPtr<Root::APINode> mClass;
  LuaBlockMark mMark = LuaBlockMark::None;
};

// The block of a pointer userdata (kinds "StrongPtr" and "WeakPtr"): the
// pointer first, then its tag.
template <class Pointer> struct LuaPointerBlockOf {
  static constexpr LuaBlockMark kMark =
      std::is_same_v<Pointer, StrongPtr<Abstract>> ? LuaBlockMark::Strong : LuaBlockMark::Weak;
  explicit LuaPointerBlockOf(Pointer object, WeakPtr<Root::APINode> type = {})
      : mObject(std::move(object)), mTag{std::move(type), kMark} {}
  Pointer mObject;
  LuaClassTag mTag;
};
using LuaPointerBlock = LuaPointerBlockOf<StrongPtr<Abstract>>;
using LuaWeakPointerBlock = LuaPointerBlockOf<WeakPtr<Abstract>>;
static_assert(sizeof(LuaPointerBlock) == sizeof(LuaWeakPointerBlock));

// The block of a structure userdata (kinds "CPtr" and "NewCPtr"). It keeps
// what makes the address safe to use for as long as Lua holds the value: an
// owned copy is freed by its type's destroyer when Lua collects the value; a
// borrowed value keeps its owner alive, and an element of an array is found
// again through the array and its index at each access, so that an array
// that grew, shrank or was cleared is never written through an old address.
// A part of a structure that is itself found again at each access (a field
// of such an element, or an element of an array field of one) is found
// again through that structure's block, its parent, which the part's value
// keeps alive.
struct LuaStructureBlock {
  // The address of an element of the container at the index, by the rules
  // of the container (a bad index is reported and gives its spare element).
  using ElementResolver = void* (*)(void* container, int index);

  LuaStructureBlock() = default;
  LuaStructureBlock(const LuaStructureBlock&) = delete;
  LuaStructureBlock& operator=(const LuaStructureBlock&) = delete;
  LuaStructureBlock(LuaStructureBlock&& other) noexcept { *this = std::move(other); }
  LuaStructureBlock& operator=(LuaStructureBlock&& other) noexcept;
  // Frees an owned structure.
  ~LuaStructureBlock();

  void* Address() const { return mResolve ? mResolve(mParent ? mParent->PartAt(mOffset) : mContainer, mIndex) : mAddress; }
  void* PartAt(int offset) const { return static_cast<char*>(Address()) + offset; }

  void* mAddress = nullptr;
  TypeDestroyFunction mDestroy = nullptr;  // set when Lua owns the structure
  WeakPtr<Root::APINode> mType;            // the type the structure was pushed as
  StrongPtr<Abstract> mOwner;              // kept alive while Lua holds a borrowed value
  ElementResolver mResolve = nullptr;
  void* mContainer = nullptr;
  // Where the container is found instead: at the offset in the structure
  // of the parent block.
  LuaStructureBlock* mParent = nullptr;
  int mOffset = 0;
  int mIndex = 0;
  // With mType, the class tag of the block (LuaClassTag); a block left
  // without a metatable has none.
  LuaBlockMark mMark = LuaBlockMark::None;
};
static_assert(sizeof(LuaStructureBlock) != sizeof(LuaPointerBlock), "block kinds must differ in size");

// The block of the value at the index when it is a userdata of that size;
// else null. (A light userdata has no size.)
template <class Block> [[gnu::always_inline]] inline Block* LuaSizedBlockAt(lua_State* state, int index) {
  void* block = lua_touserdata(state, index);
  return block && lua_rawlen(state, index) == sizeof(Block) ? static_cast<Block*>(block) : nullptr;
}
// A structure block by its tag; no name is read.
inline LuaStructureBlock* LuaTaggedStructureAt(lua_State* state, int index) {
  LuaStructureBlock* block = LuaSizedBlockAt<LuaStructureBlock>(state, index);
  return block && block->mMark == LuaBlockMark::Structure ? block : nullptr;
}
// A pointer block of either kind by its tag (the weak kind's pointer is a
// WeakPtr at the same place: its tag's mark tells).
inline LuaPointerBlock* LuaTaggedPointerAt(lua_State* state, int index) {
  LuaPointerBlock* block = LuaSizedBlockAt<LuaPointerBlock>(state, index);
  return block && (block->mTag.mMark == LuaBlockMark::Strong || block->mTag.mMark == LuaBlockMark::Weak) ? block
                                                                                                        : nullptr;
}
// Whether a value tagged with `tagged` may stand where `expected` (alive) is
// expected: the same node in one compare, a derived class by an answer kept
// per pair of classes while the registry's change count stands. A tag whose
// class is gone fits nothing.
bool LuaTagIsAOther(const WeakPtr<Root::APINode>& tagged, const Root::APINode* expected);
[[gnu::always_inline]] inline bool LuaTagIsA(const WeakPtr<Root::APINode>& tagged, const Root::APINode* expected) {
  if (tagged.RawPtr() == expected && expected) return !tagged.expired();
  return LuaTagIsAOther(tagged, expected);
}
// The same against the class a weak reference names: the same count block
// is the same class, one compare and one test that it lives.
[[gnu::always_inline]] inline bool LuaTagIsA(const WeakPtr<Root::APINode>& tagged,
                                             const WeakPtr<Root::APINode>& expected) {
  if (expected.expired()) return false;
  return tagged.Block() == expected.Block() || LuaTagIsAOther(tagged, expected.RawPtr());
}

// The metatable name of an object userdata: the kind prefix and the type's
// identifier path with "::" as "__".
String LuaMetatableName(const char* prefix, const Root::APINode& type);
// The same made from an identifier path.
String LuaMetatableNameOfPath(const char* prefix, const String& path);

// Raises a Lua error with the message (never read as a format).
[[noreturn]] void LuaRaiseError(lua_State* state, const String& message);

// Type names and type tests.

// The "__name" of the value's metatable; "void" without a metatable, empty
// when the metatable has no name.
String LuaGetTypeName(lua_State* state, int index);
// Whether the value has a metatable with a non-empty "__name".
bool LuaHasTypeName(lua_State* state, int index);
// The pointer a strong pointer block at the index holds, when it holds an
// object and its class tag is the expected class (alive) or derives from
// it: lent from the block, which the Lua stack keeps alive while the value
// stays there. Null for anything else, which takes the full pull.
inline const StrongPtr<Abstract>* LuaLentPointerAt(lua_State* state, int index,
                                                   const WeakPtr<Root::APINode>& expected) {
  LuaPointerBlock* block = LuaTaggedPointerAt(state, index);
  if (!block || block->mTag.mMark != LuaBlockMark::Strong || !block->mObject ||
      !LuaTagIsA(block->mTag.mClass, expected))
    return nullptr;
  return &block->mObject;
}
// Whether the value is a userdata of one of the kinds whose type is the
// expected one or derives from it; `typeName` receives the value's type name.
// A userdata counts as a block of a kind only when its size is that kind's
// block size; a structure block is tested by the type it was pushed as. The
// value `null` passes every test. A null expected type stops the program.
bool LuaIsType(String& typeName, lua_State* state, int index, const LuaNodePtr& type,
               std::initializer_list<const char*> kinds);
// The type node a metatable name denotes, or null.
LuaNodePtr LuaTypeFromName(const String& name);
// The structure block of the userdata, when it is one by its kind prefix and
// its size; else null.
LuaStructureBlock* LuaStructureBlockAt(lua_State* state, int index);

// Pulls. None pops anything.

// An integer: numbers and numeric strings as Lua converts them, booleans as
// 1 and 0, a variant userdata through the variant; other userdata raise
// "Integer value expected; found: " + type name.
int64_t LuaPullInteger(lua_State* state, int index);
// What LuaPullInteger gives for a value Lua does not convert itself.
int64_t LuaPullOtherInteger(lua_State* state, int index);
// The integer pull with Lua's own conversion tried in place: what the
// wrappers meet most costs no further call. A value Lua does not convert
// reads as 0 there, and so does every value LuaPullOtherInteger reads as 0
// but booleans and variants, so only a 0 asks it.
inline int64_t LuaPullIntegerAtOnce(lua_State* state, int index) {
  const lua_Integer value = lua_tointegerx(state, index, nullptr);
  return value != 0 ? static_cast<int64_t>(value) : LuaPullOtherInteger(state, index);
}
// The integer pull in the forms that hand the value out: a 64-bit integer,
// and a bool that is true when any of the 64 bits is set.
inline void LuaPullLong(lua_State* state, int index, int64_t& value) { value = LuaPullInteger(state, index); }
inline void LuaPullBool(lua_State* state, int index, bool& value) { value = LuaPullInteger(state, index) != 0; }
// A number, likewise; a function raises "Value cannot be converted to a
// number.", other userdata "Floating-point value expected; found: ".
double LuaPullFloat(lua_State* state, int index);
// A text: numbers with up to six decimals and no trailing zeros, a variant
// userdata through the variant; a table logs "Array cannot be converted to
// string." and gives the empty text; a function raises.
String LuaPullString(lua_State* state, int index);
// The address of a structure of the expected type, or null when it is not
// one and not required. Raises "Value of type '<type>' expected; found:
// <name>", "... expected to be a pointer." or "Structure of type '<type>' is
// null.".
void* LuaPullCPtr(lua_State* state, int index, const LuaNodePtr& type, bool required);
// The variant a variant userdata holds, or null (see LuaPullCPtr).
Root::Variant* LuaPullVariantPointer(lua_State* state, int index, bool required);
// A strong pointer of the expected type (any type when null); a weak value
// whose object is gone gives the empty pointer. Raises "Value of type
// '<type>' expected; found: <name>" or "Value expected to be a pointer.".
StrongPtr<Abstract> LuaPullStrongPtr(lua_State* state, int index, const LuaNodePtr& type);
WeakPtr<Abstract> LuaPullWeakPtr(lua_State* state, int index, const LuaNodePtr& type);
// The pointer of the expected type the value stands for: a pointer userdata
// of the type or a class derived from it (`null` is the empty pointer; a
// weak value whose object is gone gives the empty pointer too); where the
// type is Root.APINode or derives from it, the node a type name names: the
// class of a class table or of a borrowed structure, the enumeration of an
// enumeration table, else the node (or unresolved placeholder) the registry
// gives for the value's type name with its kind prefix cut and "__" as ".";
// otherwise a variant userdata holding an object of the type. Raises "Value
// of type '<type>' expected to be a pointer.", "Value of type '<type>'
// expected; found: <name>" (for a variant: the URI of what it holds) or
// "Could not resolve to type: <name>" (an empty name or "void"). An empty
// expected type stops the program ("Failed assertion: type").
StrongPtr<Abstract> LuaPullPointerOf(lua_State* state, int index, const LuaNodePtr& type);
// The same for the type a class's handle names (T::sType): a value of that
// very type is taken without holding the type's node.
StrongPtr<Abstract> LuaPullPointerOf(lua_State* state, int index, const WeakPtr<Root::APINode>& type);
// The type node the pulls test a class against: the class's type handle;
// for the object base the registry's own type.
LuaNodePtr LuaAbstractType();
template <class T> LuaNodePtr LuaTypeOf() {
  if constexpr (std::is_same_v<T, Abstract>) {
    return LuaAbstractType();
  } else {
    return T::sType.lock();
  }
}
// The pull above into a strong or weak pointer of class T. A weak pull
// takes a weak reference only: the object's strong count is left as it was.
template <class T> StrongPtr<Abstract> LuaPullPointerOfClass(lua_State* state, int index) {
  if constexpr (std::is_same_v<T, Abstract>) {
    return LuaPullPointerOf(state, index, LuaAbstractType());
  } else {
    return LuaPullPointerOf(state, index, T::sType);
  }
}
template <class T> void LuaPullPointer(lua_State* state, int index, StrongPtr<T>& pointer) {
  pointer = StaticCast<T>(LuaPullPointerOfClass<T>(state, index));
}
template <class T> void LuaPullPointer(lua_State* state, int index, WeakPtr<T>& pointer) {
  pointer = WeakPtr<T>(StaticCast<T>(LuaPullPointerOfClass<T>(state, index)));
}
// True for a table; a variant userdata holding an array is replaced in place
// by its table (and true); anything else leaves the stack as it was (false).
bool LuaCheckTable(lua_State* state, int index);

// Pushes. Each leaves one value on the stack or raises a Lua error.

void LuaPushString(lua_State* state, const String& text);
void LuaPushByte(lua_State* state, uint8_t value);
void LuaPushBool(lua_State* state, bool value);
void LuaPushShort(lua_State* state, short value);
void LuaPushInt(lua_State* state, int value);
// A float widened to a Lua float.
void LuaPushFloat(lua_State* state, float value);
// A borrowed structure userdata. The owner (when given) stays alive while
// Lua holds the value.
void LuaPushCPtr(lua_State* state, void* address, const LuaNodePtr& type, StrongPtr<Abstract> owner = {});
// A borrowed structure userdata that reaches the element of the container
// at the index through `resolve` at each access.
void LuaPushCPtrElement(lua_State* state, const LuaNodePtr& type, StrongPtr<Abstract> owner,
                        LuaStructureBlock::ElementResolver resolve, void* container, int index);
// The resolver of an element of a `TAV::Array<T>` (the array of an object's
// member, kept alive as the owner): a bad index is reported by the array and
// reaches its spare element.
template <class T> void* LuaArrayElement(void* container, int index) {
  return &static_cast<Array<T>*>(container)->at(index);
}
// A borrowed structure userdata for a part of the structure that the block
// `parent` finds again at each access (its mResolve set): the part at
// `offset` in it, or, with `resolve`, the element at the index of the
// container at that offset. The value keeps the userdata at `parentIndex`,
// the parent's, alive.
void LuaPushCPtrPart(lua_State* state, const LuaNodePtr& type, int parentIndex, LuaStructureBlock* parent, int offset,
                     LuaStructureBlock::ElementResolver resolve = nullptr, int index = 0);
// A structure userdata that Lua owns: the instance is freed with `destroy`
// (by default its type's destroyer) when Lua collects it, or at once when
// the push is refused.
void LuaPushNewCPtr(lua_State* state, void* instance, const LuaNodePtr& type, TypeDestroyFunction destroy = nullptr);
template <class T> void LuaPushNewCPtr(lua_State* state, T* instance, const LuaNodePtr& type) {
  LuaPushNewCPtr(state, static_cast<void*>(instance), type, &TypeDestroy<T>);
}
// An array table of the variants, each as a copy that Lua owns; the array
// is the caller's heap array, freed here.
void LuaPushNewCPtr(lua_State* state, Array<Root::Variant>* variants);
// A pointer userdata holding a new strong reference, with the
// metatable of the strong kind for the type. A null type raises "Invalid
// pointer type to be pushed."; a metatable that is not registered raises
// Lua's argument type error, before any reference is taken.
void LuaPushStrongPtr(lua_State* state, StrongPtr<Abstract> object, const LuaNodePtr& type);
void LuaPushStrongPtr(lua_State* state, StrongPtr<Abstract> object, const String& metatableName);
// The locked pointer, as a strong-pointer userdata.
void LuaPushWeakPtr(lua_State* state, const WeakPtr<Abstract>& object, const LuaNodePtr& type);
// The object as a strong-pointer userdata of its own type; an empty pointer
// with the fallback type, else the type of the object base.
void LuaPushObject(lua_State* state, const StrongPtr<Abstract>& object, const LuaNodePtr& fallbackType);
// The same, the pointer moved into the value.
void LuaPushObject(lua_State* state, StrongPtr<Abstract>&& object, const LuaNodePtr& fallbackType);
// An empty array table with its own metatable, whose "__index" is the
// array-function dispatcher; room made for `count` elements, so that a
// long array fills without regrowing.
void LuaNewArray(lua_State* state, int count = 0);
// One Lua value for the variant. A structure goes to Lua as a copy that Lua
// owns, since the variant may be gone before the script is done with it.
void LuaPushVariant(lua_State* state, const Root::Variant& value);

// "__index" of every array table: an integer key gives nil (the table has
// no element there); "Size" gives the length; the other array-function
// names give a function that runs the table accessor.
int LuaArrayIndex(lua_State* state);

// Releases the block of a structure userdata; "__gc" of their metatables.
int LuaCollectStructure(lua_State* state);

}  // namespace TAV
