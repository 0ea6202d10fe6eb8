// The variant's data model: its factories, copy, release, setters, type
// link, raw views and deep cloning.
#include "base/Variant.h"

#include "model/map/MapStringVariant.h"
#include "plugins/root/variant/VariantStore.h"

namespace Root {


namespace {

using Access = VariantAccess;

bool IsStructureRep(VariantRep rep) { return rep == VariantRep::Structure || rep == VariantRep::ArrayStructure; }

// Instances of the two types are of one C++ class: the same node, the same
// construct callback, or both application classes (plain objects).
bool SameStructureClass(const NodePtr& a, const NodePtr& b) {
  // Two missing types count as the same class, while one missing type matches nothing. When either
  // node has a construct callback, the callbacks alone decide.
  if (a == b) return true;
  if (!a || !b) return false;
  if (a->m_TypeConstruct || b->m_TypeConstruct) return a->m_TypeConstruct == b->m_TypeConstruct;
  return a->Has(Enum_APINodeGeneratedFlags::E_user) && b->Has(Enum_APINodeGeneratedFlags::E_user);
}

// Replaces the value by `value` of kind (flags, type). The value is taken by
// value, so it may come from the variant itself.
template <class T> void Store(Variant& v, T value, Enum_APINodeFlags flags, const NodePtr& type) {
  Access::Emplace<T>(v, std::move(value));
  v.m_Flags = flags;
  // The link is weak: the variant does not keep its type node alive, so code that needs the node
  // must lock it and cope with null.
  v.m_Type = type;
}

// The class node of an object, or "Abstract" for none.
NodePtr ObjectType(const TAV::Abstract* object) {
  // The fallback also covers an object whose type link no longer leads to a live node.
  NodePtr type = object ? object->GetType(false).lock() : NodePtr();
  return type ? type : RegistryType(&TAV::API::mTypeAbstract);
}

// The instances taken over as a structure array of that type.
void AdoptStructures(Variant& v, const TAV::Array<void*>& instances, const NodePtr& type,
                     Variant::Destroyer destroyer) {
  OwnedStructures owned(destroyer);
  // Copies the addresses, not the instances, so from here on the caller must not free them.
  owned.mInstances = instances;
  Store(v, std::move(owned), kArrayFlag | kCPointerFlag, type);
}

template <class T>
void StoreArray(Variant& v, const TAV::Array<T>& values, Enum_APINodeFlags flags, const NodePtr& type) {
  Store(v, TAV::Array<T>(values), flags | kArrayFlag, type);
}

}  // namespace

// Returns the memory without running a destructor, so the block must come from ::operator new.
void FreeBlock(void* instance) { ::operator delete(instance); }

Variant::Destroyer DestroyerOf(const NodePtr& type) {
  // The type's own destroy callback comes first. An application class without a construct callback
  // holds plain objects and is destroyed as an Abstract. Everything else, a missing type included,
  // is freed as a raw block.
  if (type && type->m_TypeDestroy) return type->m_TypeDestroy;
  if (type && !type->m_TypeConstruct && type->Has(Enum_APINodeGeneratedFlags::E_user))
    return &TAV::TypeDestroy<TAV::Abstract>;
  return &FreeBlock;
}

// Maps flags and type to the storage they call for; ChangeKind uses the answer to decide whether a
// held value can stay. The order of the tests is the rule: for arrays the weak flag beats the
// pointer flag, for single values it is the reverse, and a string type beats both. An array
// without a type counts as structures, but a single value with neither type nor pointer flags has
// no storage.
VariantRep RepresentationOf(Enum_APINodeFlags flags, const NodePtr& type) {
  VariantRep rep = VariantRep::None;
  // Matches one scalar type by node identity and, on a match, leaves its single or array
  // representation in rep.
  auto scalar = [&](auto tag, bool array) {
    using T = typename decltype(tag)::type;
    if (type != TypeNodeOf<T>()) return false;
    rep = array ? RepOf<TAV::Array<T>>::kValue : RepOf<T>::kValue;
    return true;
  };
  if (HasAny(flags, kArrayFlag)) {
    if (HasAny(flags, kWeakFlag)) return VariantRep::ArrayWeak;
    if (HasAny(flags, kPointerFlag)) return VariantRep::ArrayPointer;
    if (!type) return VariantRep::ArrayStructure;
    if (ForEachScalar([&](auto tag) { return scalar(tag, true); })) return rep;
    // Enum values are stored as plain integers, so an enum type shares its representation with
    // int.
    if (type->Get_IsEnumInt()) return VariantRep::ArrayInt;
    if (type->Get_IsString()) return VariantRep::ArrayString;
    return VariantRep::ArrayStructure;
  }
  if (type && type->Get_IsString()) return VariantRep::String;
  if (HasAny(flags, kPointerFlag)) return VariantRep::Pointer;
  if (HasAny(flags, kWeakFlag)) return VariantRep::Weak;
  if (HasAny(flags, kCPointerFlag)) return VariantRep::Structure;
  if (!type) return VariantRep::None;
  if (ForEachScalar([&](auto tag) { return scalar(tag, false); })) return rep;
  return type->Get_IsEnumInt() ? VariantRep::Int : VariantRep::None;
}

void VariantAccess::ReleaseHeld(Variant& v) {
  Visit(v.mRep, [&v](auto tag) {
    using T = typename decltype(tag)::type;
    static_assert(sizeof(T) <= Variant::kStoreSize && alignof(T) <= 8);
    // Release leaves the representations up to Double to no destructor.
    static_assert(std::is_trivially_destructible_v<T> || RepOf<T>::kValue > VariantRep::Double);
    if constexpr (!std::is_trivially_destructible_v<T>) std::destroy_at(std::launder(reinterpret_cast<T*>(v.mStore)));
  });
  // Marking the store empty keeps a second release from destroying the same object twice.
  v.mRep = VariantRep::None;
}

void VariantAccess::MoveStore(Variant& to, Variant& from) {
  // The target is emptied first, so the two variants must be different ones. Type and flags do not
  // travel with the store; the callers carry them over.
  Release(to);
  Visit(from.mRep, [&](auto tag) {
    using T = typename decltype(tag)::type;
    if constexpr (!std::is_same_v<T, std::nullptr_t>) Emplace<T>(to, std::move(*Slot<T>(from)));
  });
  // A moved-from value is still a live object and needs its destructor run.
  Release(from);
}

void VariantAccess::EmplaceEmpty(Variant& v, VariantRep rep) {
  Visit(rep, [&](auto tag) {
    using T = typename decltype(tag)::type;
    if constexpr (std::is_same_v<T, std::nullptr_t>) {
      Release(v);
    } else if constexpr (std::is_same_v<T, OwnedStructures>) {
      // The destroyer is looked up through the variant's own type, so m_Type must be set before
      // this call, as ChangeKind does.
      Emplace<T>(v, DestroyerOf(v.m_Type.lock()));
    } else {
      Emplace<T>(v);
    }
  });
}

// Factories.

Variant::Variant() { Constructor(); }

// Type and flags are set ahead of the body because CopyConstructor copies structures through this
// variant's m_Type, not the source's.
Variant::Variant(const Variant& other) : m_Type(other.m_Type), m_Flags(other.m_Flags) {
  // A new variant's store is empty already.
  if (Access::Rep(other) != VariantRep::None) CopyConstructor(other);
}

Variant::Variant(Variant&& other) noexcept : m_Type(other.m_Type), m_Flags(other.m_Flags) {
  Access::MoveStore(*this, other);
  // Clears the type and flags too, so the source ends up empty rather than typed without a value.
  other.Destructor();
}

Variant::~Variant() { Destructor(); }

Variant::Variant(const String& value) { Set_String(value); }
// A null pointer gives the empty string.
Variant::Variant(const char* value) { Set_String(value ? String(value) : String()); }

#define ROOT_VARIANT_SCALAR_CONSTRUCTOR(T, Name) \
  Variant::Variant(T value) { Set_##Name(value); }
ROOT_VARIANT_SCALARS(ROOT_VARIANT_SCALAR_CONSTRUCTOR)
#undef ROOT_VARIANT_SCALAR_CONSTRUCTOR

Variant::Variant(TAV::StrongPtr<TAV::Abstract> object) { Set_Pointer(object); }

Variant::Variant(void* instance) { Set_VoidPointer(instance); }

// Sets the type link alone and stores no value. Before the enum node is registered, the type stays
// empty as well.
Variant::Variant(Enum_VariantType type) {
  if (g_enum_Root_VariantType) m_Type = g_enum_Root_VariantType->m_Children.at(static_cast<int>(type));
}

Variant::Variant(TAV::StrongPtr<TAV::Abstract> object, TAV::StrongPtr<APINode> type) {
  Store(*this, std::move(object), kPointerFlag, type);
}

#define ROOT_VARIANT_ARRAY_CONSTRUCTOR(T, Name) \
  Variant::Variant(const TAV::Array<T>& values) { StoreArray(*this, values, {}, TypeNodeOf<T>()); }
ROOT_VARIANT_SCALARS(ROOT_VARIANT_ARRAY_CONSTRUCTOR)
ROOT_VARIANT_ARRAY_CONSTRUCTOR(String, String)
#undef ROOT_VARIANT_ARRAY_CONSTRUCTOR

Variant::Variant(const TAV::Array<TAV::StrongPtr<TAV::Abstract>>& values)
    : Variant(values, RegistryType(&TAV::API::mTypeAbstract)) {}

Variant::Variant(const TAV::Array<TAV::StrongPtr<TAV::Abstract>>& values, TAV::StrongPtr<APINode> type) {
  StoreArray(*this, values, kPointerFlag, type);
}

Variant::Variant(const TAV::Array<void*>& instances) { AdoptStructures(*this, instances, {}, &FreeBlock); }

Variant::Variant(void* instance, TAV::StrongPtr<APINode> type) {
  Store(*this, OwnedStructure(instance, DestroyerOf(type)), kCPointerFlag, type);
}

Variant::Variant(const TAV::Array<void*>& instances, TAV::StrongPtr<APINode> type) {
  AdoptStructures(*this, instances, type, DestroyerOf(type));
}

Variant::Variant(const MapStringVariant& dictionary) { Set_Dictionary(dictionary); }

Variant::Variant(const TAV::Array<MapStringVariant>& dictionaries) {
  // Each dictionary is copied onto the heap, and the matching destroyer is passed explicitly, so
  // releasing the array does not depend on the type lookup.
  TAV::Array<void*> copies;
  for (const MapStringVariant& dictionary : dictionaries) copies.push_back(new MapStringVariant(dictionary));
  AdoptStructures(*this, copies, MapStringVariant::sType.lock(), &TAV::TypeDestroy<MapStringVariant>);
}

Variant Variant::Borrowed(void* address) {
  Variant v;
  // A null destroyer marks the address as borrowed: it is not freed with the variant, and a copy
  // hands on the same address. The caller must keep the target alive for as long as either is
  // used.
  Store(v, OwnedStructure(address, nullptr), kCPointerFlag, {});
  return v;
}

// Copy and release.

Variant& Variant::operator=(const Variant& other) {
  // The full copy is made before the old value goes, so assigning from an element held inside this
  // variant works.
  if (this != &other) *this = Variant(other);
  return *this;
}

Variant& Variant::operator=(Variant&& other) noexcept {
  if (this == &other) return *this;
  // The source may live inside this variant's value.
  Variant taken;
  taken.m_Type = other.m_Type;
  taken.m_Flags = other.m_Flags;
  Access::MoveStore(taken, other);
  other.Destructor();
  // Comes after the last use of the source, since releasing this value may destroy the variant it
  // was moved from.
  Destructor();
  m_Type = taken.m_Type;
  m_Flags = taken.m_Flags;
  Access::MoveStore(*this, taken);
  return *this;
}

// Besides what Destructor resets, this clears the stored type name, so Get_Type has nothing left
// to look up.
void Variant::Constructor() {
  Access::Release(*this);
  m_Type.reset();
  m__TypeName_Type.clear();
  m_Flags = {};
}

// Copies the stored value alone. The caller must already have given this variant the source's type
// and flags.
void Variant::CopyConstructor(const Variant& source) {
  // Only a structure's copy needs the type (to copy and free its instances).
  switch (Access::Rep(source)) {
    case VariantRep::ArrayStructure: {
      const NodePtr type = m_Type.lock();
      const OwnedStructures& from = *Access::Slot<OwnedStructures>(source);
      // Without a type the result is an empty array that keeps the source's destroyer, and an
      // error is logged.
      OwnedStructures copy(type ? DestroyerOf(type) : from.mDestroyer);
      if (!type) {
        TAV::Log(0, TAV::Level::Error, "Could not copy variant array without type.");
      } else {
        // Null entries stay null, so the indexes of the copy match those of the source.
        for (void* instance : from.mInstances)
          copy.mInstances.push_back(instance ? type->CopyStructure(instance) : nullptr);
      }
      Access::Emplace<OwnedStructures>(*this, std::move(copy));
      return;
    }
    case VariantRep::Structure: {
      const OwnedStructure& from = *Access::Slot<OwnedStructure>(source);
      const NodePtr type = m_Type.lock();
      if (!from.mDestroyer) {
        Access::Emplace<OwnedStructure>(*this, from.mInstance, nullptr);  // borrowed: the address is handed on
      } else if (!type) {
        TAV::Log(0, TAV::Level::Error, "Could not copy variant without type.");
        Access::Emplace<OwnedStructure>(*this);
      } else {
        Access::Emplace<OwnedStructure>(*this, from.mInstance ? type->CopyStructure(from.mInstance) : nullptr,
                                        DestroyerOf(type));
      }
      return;
    }
    default:
      Access::Visit(Access::Rep(source), [&](auto tag) {
        using T = typename decltype(tag)::type;
        if constexpr (std::is_same_v<T, std::nullptr_t>) {
          Access::Release(*this);
        } else if constexpr (std::is_copy_constructible_v<T>) {
          // The copy is complete before Emplace replaces the current value.
          T copy(*Access::Slot<T>(source));
          Access::Emplace<T>(*this, std::move(copy));
        }
      });
  }
}

void Variant::Destructor() {
  Access::Release(*this);
  m_Type.reset();
  m_Flags = {};
}

// Type and flags.

const TAV::WeakPtr<APINode>& Variant::Get_Type() const {
  // An expired link is looked up again by its stored name and cached, even though the method is
  // const. Code that locks m_Type directly does not get this retry.
  if (m_Type.expired() && !m__TypeName_Type.empty()) m_Type = APINode::Func_FindURI(m__TypeName_Type, {}, {});
  return m_Type;
}

void ChangeKind(Variant& v, Enum_APINodeFlags flags, const NodePtr& type) {
  VariantRep rep = RepresentationOf(flags, type);
  // Must be worked out before m_Type is overwritten, since it compares the old class with the new
  // one. Switching between two enum types keeps the number, as both are stored as Int. Structures
  // of another class are dropped, because their instances and destroyer belong to the old one.
  bool keep = Access::Rep(v) == rep && (!IsStructureRep(rep) || SameStructureClass(v.m_Type.lock(), type));
  v.m_Flags = flags;
  v.m_Type = type;
  if (!keep) Access::EmplaceEmpty(v, rep);
}

void Variant::Set_Type(const TAV::WeakPtr<APINode>& type) {
  NodePtr node = type.lock();
  ChangeKind(*this, m_Flags, node);
  // The URI lets Get_Type find the node again after the weak link expires; a null type clears it.
  m__TypeName_Type = node ? node->Func_GetURI() : String();
}

void Variant::Set_Flags(Enum_APINodeFlags flags) { ChangeKind(*this, flags, m_Type.lock()); }

bool Variant::Func_IsVariantType(int index) const {
  if (!g_enum_Root_VariantType) return false;
  const NodePtr& child = g_enum_Root_VariantType->m_Children.at(index);
  // Compares node identity, so a null child is never a match, not even for a variant without a
  // type.
  return child && m_Type.lock() == child;
}

// Clones the objects behind strong pointers, singly or in an array, and leaves null entries null.
// Other values take the ordinary copy: structures are duplicated through their type, while a weak
// pointer still refers to the same object.
Variant Variant::Func_Clone() const {
  NodePtr type = m_Type.lock();
  if (const auto* objects = Access::Slot<TAV::Array<ObjectPtr>>(*this); objects && HasAny(m_Flags, kPointerFlag)) {
    TAV::Array<ObjectPtr> clones;
    for (const ObjectPtr& object : *objects) clones.push_back(object ? object->AbstractClone() : ObjectPtr());
    return Variant(clones, type);
  }
  if (const ObjectPtr* object = Access::Slot<ObjectPtr>(*this); object && *object && HasAny(m_Flags, kPointerFlag))
    return Variant((*object)->AbstractClone(), type);
  return *this;
}

// Raw views.

namespace {

// Reads the slot without converting: a variant that holds another representation gives a default
// T. RawSet likewise does nothing on a mismatch, and it leaves type and flags alone.
template <class T> T RawGet(const Variant& v) {
  const T* slot = Access::Slot<T>(v);
  return slot ? *slot : T();
}
template <class T> void RawSet(Variant& v, const T& value) {
  if (T* slot = Access::Slot<T>(v)) *slot = value;
}

}  // namespace

#define ROOT_VARIANT_RAW_ACCESSORS(T, Name)                       \
  T Variant::Get_Value##Name() const { return RawGet<T>(*this); } \
  void Variant::Set_Value##Name(const T& value) { RawSet<T>(*this, value); }
ROOT_VARIANT_RAW_VALUES(ROOT_VARIANT_RAW_ACCESSORS)
#undef ROOT_VARIANT_RAW_ACCESSORS

// Setters.

#define ROOT_VARIANT_SCALAR_SETTER(T, Name) \
  void Variant::Set_##Name(T value) { Store(*this, value, {}, TypeNodeOf<T>()); }
ROOT_VARIANT_SCALARS(ROOT_VARIANT_SCALAR_SETTER)
#undef ROOT_VARIANT_SCALAR_SETTER

void Variant::Set_String(const String& value) { Store(*this, String(value), {}, TypeNodeOf<String>()); }

void Variant::Set_Pointer(const TAV::StrongPtr<TAV::Abstract>& object) {
  Store(*this, ObjectPtr(object), kPointerFlag, ObjectType(object.Ptr()));
}

void Variant::Set_Weak(const TAV::WeakPtr<TAV::Abstract>& object) {
  // Locked so that the class can be read from a live object; if the object is already gone, the
  // type becomes Abstract.
  ObjectPtr alive = object.lock();
  Store(*this, WeakObject(object), kWeakFlag, ObjectType(alive.Ptr()));
}

// Takes over the block, which is later freed without a destructor; Borrowed is the form that
// leaves ownership with the caller.
void Variant::Set_VoidPointer(void* instance) { Store(*this, OwnedStructure(instance, &FreeBlock), kCPointerFlag, {}); }

void Variant::Set_Dictionary(const MapStringVariant& dictionary) {
  // Copied before Store replaces the value, so the dictionary may be the one this variant already
  // holds.
  OwnedStructure copy(new MapStringVariant(dictionary), &TAV::TypeDestroy<MapStringVariant>);
  Store(*this, std::move(copy), kCPointerFlag, MapStringVariant::sType.lock());
}

}  // namespace Root
