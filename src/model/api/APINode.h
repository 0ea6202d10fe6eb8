#pragma once
// Root.APINode: one node of the reflective API (namespace, class, property,
// function, event, argument, enumeration, constant...). Nodes form a tree
// owned by the API registry; each node owns its children, knows its parent
// and its type link, and carries the native entry points that the plug-ins'
// registration stores into it. The node is itself an API object.
#include <cstdint>
#include <memory>

#include "base/APINodeEnums.h"
#include "base/Abstract.h"
#include "base/Array.h"
#include "base/OutOfLine.h"
#include "base/Pointers.h"
#include "base/Setters.h"
#include "base/TypeCallbacks.h"
#include "base/Types.h"
#include "base/Variant.h"
#include "model/MemberTable.h"
#include "model/map/MapString.h"

struct lua_State;

namespace TAV {
class ScriptContext;
}

namespace Root {

class Image;
class Script;
class Stream;

// The node's fields, its computed properties, its arrays and its methods.
// The stored fields are written by the node's own Serialize (its stored form
// is not the rule's); the rest are running state, compared and not stored,
// except the parent and the kept type names, neither stored nor compared.
// Scripts read and write the fields of family `field`; those of family
// `none` are the node's own bookkeeping, native only; Type (also under the
// names ReturnType and BaseType), Children and GeneratedFunctions go through
// accessors of their own. Every field of family `field` or `none` has a
// plain Get_/Set_ pair (ROOT_APINODE_ACCESSORS). The computed properties are
// read through their Get_ getters (the Bool ones also as branches).
// The display-name caches are `mutable`: const reads keep them.
// The texts, the default value, the icon, the spawn function, the enum
// script, the unresolved domain and the caches that most nodes never set are
// kept out of line (family `outofline`, TAV::OutOfLine): a node is made,
// copied, walked and freed in fewer cache lines; their const Get_ and their
// Set_ are the pair ROOT_APINODE_ACCESSORS declares. The native-only ones
// kept so (the union name, the kept generated-member names and the child
// map) are family `outoflinenone`: the same pair, bound to nothing.
// The row order is the storage order (the stored form is the node's own,
// and bindings are found by name): the fields every walk of the tree reads
// (the kind, the visibility the self-test walk matches, the parent link and
// the children) come first, on the node's first two cache lines; then
// the child map, which clearing the caches reads, and the members the exit
// check reads (the default object, the icon, the spawn function and the
// scripts), on the next.
// clang-format off
#define ROOT_APINODE_MEMBERS(X, C)                                                                        \
  X(C, FIELD, NodeType, Enum_APINodeType, Enum_APINodeType::E_root, own, field)                           \
  X(C, FIELD, Visibility, Enum_APINodeVisibility, Enum_APINodeVisibility::E_normal, own, field)           \
  X(C, FIELD, Parent, TAV::WeakPtr<APINode>, , link, field)                                               \
  X(C, FIELD, Children, TAV::Array<TAV::StrongPtr<APINode>>, , own, accessors)                            \
  /* Made when a lookup first fills it: most nodes are never looked in. */                               \
  X(C, FIELD, ChildMap, TAV::OutOfLine<MapStringWeak>, , state, outoflinenone)                            \
  X(C, FIELD, DefaultObject, TAV::OutOfLine<Variant>, , own, outofline)                                   \
  X(C, FIELD, Icon, TAV::OutOfLine<TAV::StrongPtr<Image>>, , state, outofline)                            \
  X(C, FIELD, SpawnFunction, TAV::OutOfLine<TAV::StrongPtr<APINode>>, , state, outofline)                 \
  X(C, FIELD, BranchesScript, TAV::StrongPtr<Script>, , own, field)                                       \
  X(C, FIELD, GetterScript, TAV::StrongPtr<Script>, , own, field)                                         \
  X(C, FIELD, SetterScript, TAV::StrongPtr<Script>, , own, field)                                         \
  X(C, FIELD, EnumScript, TAV::OutOfLine<TAV::StrongPtr<Script>>, , own, outofline)                       \
  X(C, FIELD, Script, TAV::StrongPtr<Script>, , own, field)                                               \
  X(C, FIELD, Name, String, , own, field)                                                                 \
  X(C, FIELD, Flags, Enum_APINodeFlags, , own, field)                                                     \
  X(C, FIELD, NetworkFlags, Enum_APINodeNetworkFlags, , own, field)                                       \
  X(C, FIELD, GeneratedFlags, Enum_APINodeGeneratedFlags, , own, field)                                   \
  X(C, FIELD, EditorFlags, Enum_APINodeEditorFlags, , own, field)                                         \
  X(C, FIELD, Type, TAV::WeakPtr<APINode>, , own, accessors)                                              \
  X(C, FIELD, _TypeName_Type, String, , link, none)                                                       \
  X(C, FIELD, Default, String, , own, field)                                                              \
  X(C, FIELD, Alias, TAV::OutOfLine<String>, , own, outofline)                                            \
  X(C, FIELD, MAlias, TAV::OutOfLine<String>, , own, outofline)                                           \
  X(C, FIELD, Section, TAV::OutOfLine<String>, , own, outofline)                                          \
  X(C, FIELD, Category, TAV::OutOfLine<String>, , own, outofline)                                         \
  X(C, FIELD, Description, TAV::OutOfLine<String>, , own, outofline)                                      \
  X(C, FIELD, MDescription, TAV::OutOfLine<String>, , own, outofline)                                     \
  X(C, FIELD, TickCallInterval, float, 0.015f, own, field)                                                \
  /* Signed, as the network layer numbers its functions (0xFFFF reads -1). */                             \
  X(C, FIELD, NetworkFunctionID, int16_t, 0, own, field)                                                  \
  X(C, FIELD, Difficulty, Enum_Difficulty, Enum_Difficulty::E_beginner, own, field)                       \
  X(C, FIELD, CloneSource, TAV::WeakPtr<APINode>, , state, field)                                         \
  X(C, FIELD, CloneDestination, TAV::WeakPtr<APINode>, , state, field)                                    \
  X(C, FIELD, Union, TAV::OutOfLine<String>, , own, outoflinenone)                                        \
  X(C, FIELD, TypeNew, TAV::TypeNewFunction, nullptr, state, none)                                        \
  X(C, FIELD, TypeConstruct, TAV::TypeConstructFunction, nullptr, state, none)                            \
  /* Frees what TypeConstruct made; structure values have no common base. */                              \
  X(C, FIELD, TypeDestroy, TAV::TypeDestroyFunction, nullptr, state, none)                                \
  X(C, FIELD, TypeEqual, TAV::TypeEqualFunction, nullptr, state, none)                                    \
  X(C, FIELD, TypeSerialize, TAV::TypeSerializeFunction, nullptr, state, none)                            \
  X(C, FIELD, TypeFindURI, TAV::TypeFindURIFunction, nullptr, state, none)                                \
  X(C, FIELD, ScripterCaller, ScripterCaller, nullptr, state, none)                                       \
  X(C, FIELD, ScripterFunction, ScripterFunction, nullptr, state, none)                                   \
  X(C, FIELD, ScripterSetter, ScripterFunction, nullptr, state, none)                                     \
  /* The generated members by kind; the tree owns them, and a member that */                              \
  /* was made again is found again by its kept dotted name. */                                            \
  X(C, FIELD, GeneratedFunctions, GeneratedSlots, , state, accessors)                                     \
  X(C, FIELD, _TypeName_GeneratedFunctions, TAV::OutOfLine<TAV::Array<String>>, , link, outoflinenone)    \
  X(C, FIELD, UnresolvedDomain, TAV::OutOfLine<TAV::WeakPtr<TAV::Abstract>>, , state, outofline)          \
  X(C, FIELD, Expanded, int32_t, -1, state, field)                                                        \
  X(C, FIELD, ErrorLevel, int32_t, 0, state, none)                                                        \
  X(C, FIELD, ScopeIndex, int32_t, -1, state, field)                                                      \
  X(C, FIELD, CachedConcreteAlias, (mutable TAV::OutOfLine<String>), , state, outofline)                  \
  X(C, FIELD, CachedConcreteAliasSource, (mutable TAV::OutOfLine<String>), , state, outofline)            \
  X(C, FIELD, Spawned, bool, false, state, field)                                                         \
  X(C, BIND, ReturnType, (TAV::Property<&APINode::Get_Type, &APINode::Set_Type>))                         \
  X(C, BIND, BaseType, (TAV::Property<&APINode::Get_Type, &APINode::Set_Type>))                           \
  X(C, PROPERTY, Next, getter)                                                                            \
  X(C, PROPERTY, Previous, getter)                                                                        \
  X(C, PROPERTY, ConcreteVirtual, getter)                                                                 \
  X(C, PROPERTY, PluginNamespace, getter)                                                                 \
  X(C, PROPERTY, PluginIdentifier, getter)                                                                \
  X(C, PROPERTY, ConcreteAlias, getter)                                                                   \
  X(C, PROPERTY, ConcreteMAlias, getter)                                                                  \
  X(C, PROPERTY, ConcreteDescription, getter)                                                             \
  X(C, PROPERTY, ConcreteMDescription, getter)                                                            \
  X(C, PROPERTY, ConcreteMDescriptionVerbose, getter)                                                     \
  X(C, PROPERTY, ConcreteSection, getter)                                                                 \
  X(C, PROPERTY, ConcreteCategory, getter)                                                                \
  X(C, PROPERTY, ConcreteDifficulty, getter)                                                              \
  X(C, PROPERTY, ConcreteTypeChain, getter)                                                               \
  X(C, PROPERTY, ConstantValue, getter)                                                                   \
  X(C, PROPERTY, ConstantIndex, getter)                                                                   \
  X(C, PROPERTY, IsString, getter)                                                                        \
  X(C, PROPERTY, IsEnumInt, getter)                                                                       \
  X(C, PROPERTY, IsInteger, getter)                                                                       \
  X(C, PROPERTY, IsFloat, getter)                                                                         \
  X(C, PROPERTY, IsIntrinsic, getter)                                                                     \
  X(C, PROPERTY, IsClass, getter)                                                                         \
  X(C, PROPERTY, IsStructure, getter)                                                                     \
  X(C, PROPERTY, IsPropertyObjectVariantTyped, getter)                                                    \
  X(C, PROPERTY, IsDataMember, getter)                                                                    \
  X(C, PROPERTY, HasInstanceParameter, getter)                                                            \
  X(C, PROPERTY, HasDataMember, getter)                                                                   \
  X(C, ARRAY, Children, TAV::StrongPtr<APINode>, member,                                                  \
    (TAV::AdmittedLink<&APINode::CanPlace, &APINode::m_Parent>{}))                                        \
  X(C, ARRAY, GeneratedFunctions, TAV::WeakPtr<APINode>, made, TAV::kUnlinked)                            \
  X(C, ARRAY, ConcreteTypeChain, TAV::StrongPtr<APINode>, computed, TAV::kUnlinked)                       \
  X(C, BIND, FindURI, (TAV::Function<&APINode::Func_FindURI, nullptr, nullptr>))                          \
  X(C, BIND, GetURI, TAV::Function<&APINode::Func_GetURI>)                                                \
  X(C, BIND, GetNamesPath, TAV::Function<&APINode::Func_GetNamesPath>)                                    \
  X(C, BIND, GetIdentifierPath, (TAV::Function<&APINode::Func_GetIdentifierPath, true>))                  \
  X(C, BIND, FindChild, (TAV::Function<&APINode::Func_FindChild, false>))                                 \
  X(C, BIND, IsA, TAV::Function<&APINode::Func_IsA>)                                                      \
  X(C, BIND, IsEither, TAV::Function<&APINode::Func_IsEither>)                                            \
  X(C, BIND, New, TAV::Function<&APINode::Func_New>)                                                      \
  X(C, BIND, CallFindURI, (TAV::Function<&APINode::Func_CallFindURI, nullptr, nullptr>))                  \
  X(C, BIND, Call, TAV::Function<&APINode::Func_Call>)                                                    \
  X(C, BIND, CallBool, TAV::Function<&APINode::Func_CallBool>)                                            \
  X(C, BIND, CallArrayString, TAV::Function<&APINode::Func_CallArrayString>)                              \
  X(C, BIND, CallUserVariant, TAV::OwnedResult<&APINode::CallUserVariantCopy>)                            \
  X(C, BIND, GetPropertyPath, TAV::Function<&APINode::Func_GetPropertyPath>)                              \
  X(C, BIND, CheckErrors, TAV::Function<&APINode::Func_CheckErrors>)                                      \
  X(C, BIND, GetDefaultConstructor, (TAV::Function<&APINode::Func_GetDefaultConstructor, 0>))             \
  X(C, BIND, GetLongestConstructor, TAV::Function<&APINode::Func_GetLongestConstructor>)                  \
  X(C, BIND, GetConcreteIcon, (TAV::Function<&APINode::Func_GetConcreteIcon, true>))                      \
  X(C, BIND, CanConvertConstantString, TAV::Function<&APINode::Func_CanConvertConstantString>)            \
  X(C, BIND, ConvertConstantString, TAV::Function<&APINode::Func_ConvertConstantString>)                  \
  X(C, BIND, GetEnumConstantsAliases, TAV::Function<&APINode::Func_GetEnumConstantsAliases>)              \
  X(C, BIND, _Clone, TAV::Clone<APINode>)                                                                 \
  X(C, BIND, _New, TAV::Constructor<&APINode::Func__New>)
// clang-format on

// The plain Get_/Set_ pair of a field of family `field` or `none`: the
// getter gives the field, the setter assigns it; of family `outofline`, the
// value read and assigned (`outoflinenone` as well).
#define ROOT_APINODE_ACCESSORS(C, kind, ...) ROOT_APINODE_ACCESSORS_##kind(__VA_ARGS__)
#define ROOT_APINODE_ACCESSORS_BIND(...)
#define ROOT_APINODE_ACCESSORS_PROPERTY(...)
#define ROOT_APINODE_ACCESSORS_ARRAY(...)
#define ROOT_APINODE_ACCESSORS_FIELD(Name, Type, Default, serial, family) ROOT_APINODE_ACCESSORS_##family(Name)
#define ROOT_APINODE_ACCESSORS_accessors(Name)
#define ROOT_APINODE_ACCESSORS_outofline(Name)                                        \
  const auto& Get_##Name() const { return m_##Name.Get(); }                           \
  void Set_##Name(const typename decltype(m_##Name)::Value& value) { m_##Name = value; }
#define ROOT_APINODE_ACCESSORS_outoflinenone ROOT_APINODE_ACCESSORS_outofline
#define ROOT_APINODE_ACCESSORS_none ROOT_APINODE_ACCESSORS_field
#define ROOT_APINODE_ACCESSORS_field(Name)                                 \
  decltype(m_##Name)& Get_##Name() { return m_##Name; }                    \
  const decltype(m_##Name)& Get_##Name() const { return m_##Name; }        \
  void Set_##Name(const decltype(m_##Name)& value) { TAV::SetMember(m_##Name, value); }

class APINode : public TAV::ApiObject<APINode> {
 public:
  // The native invoker of a function node: reads the arguments from the
  // stream, calls the member on the this object, gives back its result.
  using ScripterCaller = Variant (*)(Stream& arguments, TAV::StrongPtr<TAV::Abstract> thisObject);
  // A script-side entry: the Lua wrapper of a method or getter, or a setter
  // wrapper; given the Lua state and the instance (null for static members),
  // returns the number of values it pushed.
  using ScripterFunction = int (*)(lua_State* state, void* instance);

  // Number of generated-member kinds, the size of m_GeneratedFunctions.
  static constexpr int kGeneratedKinds = 20;

  // The memory of a node with its count block (NewPtr): a freed node's is
  // kept for the next one the thread makes, since start-up makes, clones and
  // frees thousands (the plain allocation in builds with the sanitizers, so
  // that they still see every use of freed memory).
  static void* AllocateBlock(size_t size);
  static void FreeBlock(void* memory, size_t size);

  // Made, copied and destroyed in its source: the member-wise code is long,
  // and every unit that makes one would compile it again.
  APINode();
  APINode(const APINode& other);
  // Copies every field, the parent and the shared children included.
  APINode& operator=(const APINode& other) = default;
  ~APINode() override;

  // The generated members by kind, their array made on its first write:
  // until then it reads as kGeneratedKinds empty links, so that the many
  // nodes that generate nothing are made, cloned and deleted without it. A
  // copy shares the array until either side writes (a clone of a member
  // seldom changes the links it copied). Made, shared or not, what it reads
  // as is the same to every reader.
  //
  // The spawn pass clones a member's source and then records the clone in
  // the source's empty slot of its kind, a dozen times for an array
  // property: Fill writes such a slot into the shared array itself, numbered,
  // and each holder reads only the fills it had seen when it was copied
  // (a holder that has seen every fill reads the array as it is; another
  // one is given an array of its own when it is first read as a whole).
  class GeneratedSlots {
   public:
    GeneratedSlots() = default;
    GeneratedSlots(const GeneratedSlots& other);
    GeneratedSlots& operator=(const GeneratedSlots& other);
    ~GeneratedSlots();
    const TAV::Array<TAV::WeakPtr<APINode>>& Read() const;
    // The array of this holder alone, made or unshared first.
    TAV::Array<TAV::WeakPtr<APINode>>& Edit();
    // Edit()[index] = member, written in place where it can be: false
    // (nothing written) when the index is not a kind's, the holder has not
    // seen every fill, or others share the slot and it is not empty.
    bool Fill(int index, const TAV::WeakPtr<APINode>& member);
    // Read().size() and Read()[index], without an array of its own made.
    int Size() const;
    const TAV::WeakPtr<APINode>& Slot(int index) const;
    bool operator==(const GeneratedSlots& other) const;

   private:
    struct Block;
    bool Sees(int index) const;
    void Own() const;
    mutable Block* mBlock = nullptr;
    // The fills of the shared array this holder reads.
    mutable uint32_t mSeen = 0;
  };

  // Object operations.
  void Serialize(TAV::Serial* serial) override;
  TAV::StrongPtr<TAV::Abstract> AbstractClone() override;
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override;
  // The dotted name ("Root.APINode"); intrinsic types of Root read without
  // the plug-in ("int").
  String Func_GetURI() const override;
  TAV::StrongPtr<APINode> Func__Clone();
  // The clone of this node without its children, linked to its source as
  // Func__Clone links the top of its copy.
  TAV::StrongPtr<APINode> CloneAlone();
  // The compared fields, then the object's user values.
  bool operator==(const APINode& other) const { return TAV_FIELDS_EQUAL(ROOT_APINODE_MEMBERS) && Equality(other); }

  // Child list: placing a child sets its parent; removing leaves it set.
  // Empty children, and the node itself or its ancestors, are never placed.
  TAV_DECLARE_MEMBERS(ROOT_APINODE_MEMBERS)
  ROOT_APINODE_MEMBERS(ROOT_APINODE_ACCESSORS, )
  void Set_Children(const TAV::Array<TAV::StrongPtr<APINode>>& children);

  // Calls of a function node: the native invoker when there is one, else the
  // node's script with one argument per child read from the rewound stream.
  // Unresolved nodes and nodes with neither do nothing and give the empty
  // result.
  void Func_Call(Stream& arguments, TAV::StrongPtr<TAV::Abstract> thisObject);
  bool Func_CallBool(Stream& arguments, TAV::StrongPtr<TAV::Abstract> thisObject);
  TAV::Array<String> Func_CallArrayString(Stream& arguments, TAV::StrongPtr<TAV::Abstract> thisObject);
  // The raw address the call gave back; an instance that the result owned
  // (a structure the call made) becomes the caller's to free.
  void* CallVoidPointer(Stream& arguments, TAV::StrongPtr<TAV::Abstract> thisObject);
  // Scripts only: a paused run gives the raw address of its context, which
  // stays alive for resumption; a native invoker is refused.
  Variant Func_CallUserVariant(Stream& arguments, TAV::StrongPtr<TAV::Abstract> thisObject);
  // The same result as a new variant of the caller's own (scripts receive
  // it as theirs, also when it holds a paused run's context).
  Variant* CallUserVariantCopy(Stream& arguments, TAV::StrongPtr<TAV::Abstract> thisObject);

  // Lookup and type links.
  // A node by dotted name; a name the registry lacks gives the same
  // unresolved placeholder for the rest of the run; "void" gives none.
  static TAV::StrongPtr<APINode> Func_FindURI(const String& name, TAV::StrongPtr<TAV::Abstract> domain,
                                              TAV::StrongPtr<APINode> type);
  TAV::StrongPtr<APINode> Func_FindChild(const TAV::Array<String>& components, bool searchBase);
  TAV::StrongPtr<TAV::Abstract> Func_CallFindURI(const String& uri, TAV::StrongPtr<TAV::Abstract> domain,
                                                 TAV::StrongPtr<APINode> type);
  // The type link, resolved lazily from the kept name.
  const TAV::WeakPtr<APINode>& Get_Type();
  void Set_Type(const TAV::StrongPtr<APINode>& type);
  // The type link as Set_Type sets it on a node without one (the kept name
  // made anew from the type).
  void ResetType(const TAV::StrongPtr<APINode>& type);
  // Both with the type's dotted name known already (`uri` is what
  // type->Func_GetURI() gives; empty for no type), for a pass that links
  // many nodes to the same few types.
  void SetTypeWithURI(const TAV::StrongPtr<APINode>& type, const String& uri);
  void ResetTypeWithURI(const TAV::StrongPtr<APINode>& type, const String& uri);
  TAV::StrongPtr<APINode> Get_Next() const;
  TAV::StrongPtr<APINode> Get_Previous() const;
  TAV::StrongPtr<APINode> Get_PluginNamespace() const;
  String Get_PluginIdentifier() const;
  TAV::StrongPtr<APINode> Get_ConcreteVirtual() const;
  TAV::Array<TAV::StrongPtr<APINode>> Get_ConcreteTypeChain();

  // Type tests.
  bool Func_IsA(const TAV::StrongPtr<APINode>& other) const;
  bool Func_IsEither(const TAV::Array<TAV::StrongPtr<APINode>>& others) const;
  bool Get_IsClass() const;
  bool Get_IsStructure() const;
  bool Get_IsEnumInt() const;
  bool Get_IsIntrinsic() const;
  bool Get_IsInteger() const;
  bool Get_IsFloat() const;
  bool Get_IsString() const;
  bool Get_IsDataMember() const;
  bool Get_HasDataMember();
  bool Get_HasInstanceParameter() const;
  bool Get_IsPropertyObjectVariantTyped() const;
  bool IsSecret() const;

  // Instances and structure values (raw addresses of the class's objects).
  TAV::StrongPtr<TAV::Abstract> Func_New();
  void* CopyStructure(const void* source) const;
  bool CompareStructure(const void* a, const void* b) const;
  TAV::StrongPtr<APINode> Func_GetDefaultConstructor(int argumentCount) const;
  TAV::StrongPtr<APINode> Func_GetLongestConstructor() const;

  // Validation: the issues found, in order; sets m_ErrorLevel.
  TAV::Array<String> Func_CheckErrors();

  // Presentation.
  String Get_ConcreteAlias() const;
  String Get_ConcreteMAlias();
  String Get_ConcreteDescription();
  String Get_ConcreteMDescriptionVerbose();
  String Get_ConcreteMDescription();
  String Get_ConcreteSection() const;
  String Get_ConcreteCategory() const;
  Enum_Difficulty Get_ConcreteDifficulty() const;
  TAV::StrongPtr<Image> Func_GetConcreteIcon(bool fallBack);

  // Enumeration constants.
  int Get_ConstantIndex() const;
  int Get_ConstantValue() const;
  int Func_ConvertConstantString(const String& text);
  bool Func_CanConvertConstantString(const String& text);
  static TAV::Array<String> Func_GetEnumConstantsAliases(const TAV::StrongPtr<APINode>& node);

  // Identifier paths of generated code.
  String Func_GetIdentifierPath(bool withPlugin) const;
  String Func_GetNamesPath() const;
  static TAV::Array<String> Func_GetPropertyPath(const TAV::Array<TAV::StrongPtr<APINode>>& nodes);

  // The children, read as a whole; Set_Children places them.
  const TAV::Array<TAV::StrongPtr<APINode>>& Get_Children() const { return m_Children; }
  // The generated members by kind: a member that is gone is first looked up
  // again by its kept dotted name. The setter keeps the names.
  const TAV::Array<TAV::WeakPtr<APINode>>& Get_GeneratedFunctions() {
    // Without kept names there is nothing to look up (an unmade array has none).
    if (m__TypeName_GeneratedFunctions.Made() && !m__TypeName_GeneratedFunctions->empty())
      TAV::RefreshTypeReferenceArray(m_GeneratedFunctions.Edit(), m__TypeName_GeneratedFunctions.Get());
    return m_GeneratedFunctions.Read();
  }
  void Set_GeneratedFunctions(const TAV::Array<TAV::WeakPtr<APINode>>& nodes) {
    TAV::SetTypeReferenceArray(m_GeneratedFunctions.Edit(), m__TypeName_GeneratedFunctions.Edit(), nodes);
  }
  // The generated member of a kind index, empty when there is none.
  TAV::StrongPtr<APINode> GeneratedFunction(int kind) const {
    return kind < m_GeneratedFunctions.Size() ? m_GeneratedFunctions.Slot(kind).lock() : TAV::StrongPtr<APINode>();
  }
  // Func__SetAt_GeneratedFunctions(kind, member), the spawn pass's way.
  void SetGeneratedFunction(int kind, const TAV::WeakPtr<APINode>& member);

  // Kind and flag tests used throughout.
  bool Is(Enum_APINodeType kind) const { return m_NodeType == kind; }
  bool Has(Enum_APINodeFlags flags) const { return HasAny(m_Flags, flags); }
  bool Has(Enum_APINodeGeneratedFlags flags) const { return HasAny(m_GeneratedFlags, flags); }
  bool Has(Enum_APINodeNetworkFlags flags) const { return HasAny(m_NetworkFlags, flags); }

 private:
  bool CanPlace(const TAV::StrongPtr<APINode>& child) const;
  bool BeginCall(Stream& arguments);
  std::unique_ptr<TAV::ScriptContext> RunCallScript(Stream& arguments, const TAV::StrongPtr<TAV::Abstract>& thisObject);
  template <class Result, class Convert>
  Result CallAs(Stream& arguments, const TAV::StrongPtr<TAV::Abstract>& thisObject, Convert convert);
  void ReadArguments(Stream& arguments, TAV::AbstractMeta& locals) const;
  TAV::StrongPtr<APINode> CopyAlone();
  void CloneDefaultObject(APINode& clone) const;
  void ClearCloneDestinations();
  void RetargetClonedLinks();
  String DeriveAlias() const;
};

}  // namespace Root
