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
#include "base/Pointers.h"
#include "base/Setters.h"
#include "base/TypeCallbacks.h"
#include "base/Types.h"
#include "base/Variant.h"
#include "bind/MemberTable.h"
#include "plugins/root/map/MapString.h"

struct lua_State;

namespace TAV {
class ScriptContext;
}

namespace Root {

class Image;
class Script;
class Stream;

// The computed properties scripts read, each through its Get_ getter (the
// Bool ones also as branches).
// clang-format off
#define ROOT_APINODE_COMPUTED_PROPERTIES(G)                                                               \
  G(Next) G(Previous) G(ConcreteVirtual) G(PluginNamespace) G(PluginIdentifier) G(ConcreteAlias)           \
  G(ConcreteMAlias) G(ConcreteDescription) G(ConcreteMDescription) G(ConcreteMDescriptionVerbose)          \
  G(ConcreteSection) G(ConcreteCategory) G(ConcreteDifficulty) G(ConcreteTypeChain) G(ConstantValue)       \
  G(ConstantIndex) G(IsString) G(IsEnumInt) G(IsInteger) G(IsFloat) G(IsIntrinsic) G(IsClass)              \
  G(IsStructure) G(IsPropertyObjectVariantTyped) G(IsDataMember) G(HasInstanceParameter) G(HasDataMember)
#define ROOT_APINODE_MEMBERS(X, C)                                                                        \
  X(C, ARRAY, Children, TAV::StrongPtr<APINode>, member,                                                  \
    (TAV::AdmittedLink<&APINode::CanPlace, &APINode::m_Parent>{}))                                        \
  X(C, ARRAY, GeneratedFunctions, TAV::WeakPtr<APINode>, member, TAV::kUnlinked)                          \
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
  X(C, BIND, _Clone, TAV::Clone<APINode>)
// clang-format on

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

  APINode() = default;
  APINode(const APINode& other) = default;
  // Copies every field, the parent and the shared children included.
  APINode& operator=(const APINode& other) = default;
  ~APINode() override = default;

  // Object operations.
  void Constructor();
  void Serialize(TAV::Serial* serial) override;
  TAV::StrongPtr<TAV::Abstract> AbstractClone() override;
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override;
  // The dotted name ("Root.APINode"); intrinsic types of Root read without
  // the plug-in ("int").
  String Func_GetURI() const override;
  TAV::StrongPtr<APINode> Func__Clone();
  // Every field but the parent and the kept type names, then the object's
  // user values.
  bool operator==(const APINode& other) const;

  // Child list: placing a child sets its parent; removing leaves it set.
  // Empty children, and the node itself or its ancestors, are never placed.
  TAV_DECLARE_MEMBERS(ROOT_APINODE_MEMBERS)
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

  Enum_APINodeType m_NodeType = Enum_APINodeType::E_root;
  String m_Name;
  Enum_APINodeFlags m_Flags{};
  Enum_APINodeNetworkFlags m_NetworkFlags{};
  Enum_APINodeGeneratedFlags m_GeneratedFlags{};
  Enum_APINodeEditorFlags m_EditorFlags{};
  TAV::WeakPtr<APINode> m_Type;
  String m__TypeName_Type;
  TAV::WeakPtr<APINode> m_Parent;
  String m_Default;
  Variant m_DefaultObject;
  TAV::Array<TAV::StrongPtr<APINode>> m_Children;
  String m_Alias;
  String m_MAlias;
  String m_Section;
  String m_Category;
  String m_Description;
  String m_MDescription;
  float m_TickCallInterval = 0.015f;
  // Signed, as the network layer numbers its functions (0xFFFF reads -1).
  int16_t m_NetworkFunctionID = 0;
  TAV::StrongPtr<Image> m_Icon;
  Enum_APINodeVisibility m_Visibility = Enum_APINodeVisibility::E_normal;
  Enum_Difficulty m_Difficulty = Enum_Difficulty::E_beginner;
  TAV::WeakPtr<APINode> m_CloneSource;
  TAV::WeakPtr<APINode> m_CloneDestination;
  TAV::StrongPtr<APINode> m_SpawnFunction;
  String m_Union;
  TAV::StrongPtr<Script> m_BranchesScript;
  TAV::StrongPtr<Script> m_GetterScript;
  TAV::StrongPtr<Script> m_SetterScript;
  TAV::StrongPtr<Script> m_EnumScript;
  TAV::StrongPtr<Script> m_Script;
  TAV::TypeNewFunction m_TypeNew = nullptr;
  TAV::TypeConstructFunction m_TypeConstruct = nullptr;
  // Frees what m_TypeConstruct made; structure values have no common base.
  TAV::TypeDestroyFunction m_TypeDestroy = nullptr;
  TAV::TypeEqualFunction m_TypeEqual = nullptr;
  TAV::TypeSerializeFunction m_TypeSerialize = nullptr;
  TAV::TypeFindURIFunction m_TypeFindURI = nullptr;
  ScripterCaller m_ScripterCaller = nullptr;
  ScripterFunction m_ScripterFunction = nullptr;
  ScripterFunction m_ScripterSetter = nullptr;
  // The generated members by kind; the tree owns them, and a member that
  // was made again is found again by its kept dotted name.
  TAV::Array<TAV::WeakPtr<APINode>> m_GeneratedFunctions;
  TAV::Array<String> m__TypeName_GeneratedFunctions;
  TAV::WeakPtr<TAV::Abstract> m_UnresolvedDomain;
  MapStringWeak m_ChildMap;
  int32_t m_Expanded = -1;
  int32_t m_ErrorLevel = 0;
  int32_t m_ScopeIndex = -1;
  // A cache of the derived display name, kept by const reads.
  mutable String m_CachedConcreteAlias;
  mutable String m_CachedConcreteAliasSource;
  bool m_Spawned = false;

  // The properties whose accessors are plain: a getter giving the field and
  // a setter assigning it. Scripts read and write the first list's (their
  // entries are made from it); the second's are the node's own bookkeeping.
// clang-format off
#define TAV_APINODE_PLAIN_PROPERTIES(X)                                                                         \
  X(Enum_APINodeType, NodeType)                                                                               \
  X(String, Name) X(Enum_APINodeFlags, Flags) X(Enum_APINodeNetworkFlags, NetworkFlags)                       \
  X(Enum_APINodeGeneratedFlags, GeneratedFlags) X(Enum_APINodeEditorFlags, EditorFlags)                       \
  X(TAV::WeakPtr<APINode>, Parent) X(String, Default) X(Variant, DefaultObject) X(String, Alias)              \
  X(String, MAlias) X(String, Section) X(String, Category) X(String, Description) X(String, MDescription)     \
  X(float, TickCallInterval) X(int16_t, NetworkFunctionID) X(TAV::StrongPtr<Image>, Icon)                     \
  X(Enum_APINodeVisibility, Visibility) X(Enum_Difficulty, Difficulty) X(TAV::WeakPtr<APINode>, CloneSource) \
  X(TAV::WeakPtr<APINode>, CloneDestination) X(TAV::StrongPtr<APINode>, SpawnFunction)                       \
  X(TAV::StrongPtr<Script>, BranchesScript) X(TAV::StrongPtr<Script>, GetterScript)                         \
  X(TAV::StrongPtr<Script>, SetterScript) X(TAV::StrongPtr<Script>, EnumScript) X(TAV::StrongPtr<Script>, Script) \
  X(TAV::WeakPtr<TAV::Abstract>, UnresolvedDomain)                                                           \
  X(int32_t, Expanded) X(int32_t, ScopeIndex) X(String, CachedConcreteAlias)                                  \
  X(String, CachedConcreteAliasSource) X(bool, Spawned)
#define TAV_APINODE_NATIVE_PROPERTIES(X)                                                                        \
  X(String, Union) X(ScripterCaller, ScripterCaller) X(ScripterFunction, ScripterFunction)                    \
  X(ScripterFunction, ScripterSetter) X(int32_t, ErrorLevel)
// clang-format on
#define TAV_APINODE_ACCESSORS(T, Name)             \
  T& Get_##Name() { return m_##Name; }             \
  const T& Get_##Name() const { return m_##Name; } \
  void Set_##Name(const T& value) { TAV::SetMember(m_##Name, value); }
  TAV_APINODE_PLAIN_PROPERTIES(TAV_APINODE_ACCESSORS)
  TAV_APINODE_NATIVE_PROPERTIES(TAV_APINODE_ACCESSORS)
#undef TAV_APINODE_ACCESSORS
  // The children, read as a whole; Set_Children places them.
  const TAV::Array<TAV::StrongPtr<APINode>>& Get_Children() const { return m_Children; }
  // The generated members by kind: a member that is gone is first looked up
  // again by its kept dotted name. The setter keeps the names.
  const TAV::Array<TAV::WeakPtr<APINode>>& Get_GeneratedFunctions() {
    TAV::RefreshTypeReferenceArray(m_GeneratedFunctions, m__TypeName_GeneratedFunctions);
    return m_GeneratedFunctions;
  }
  void Set_GeneratedFunctions(const TAV::Array<TAV::WeakPtr<APINode>>& nodes) {
    TAV::SetTypeReferenceArray(m_GeneratedFunctions, m__TypeName_GeneratedFunctions, nodes);
  }
  // The generated member of a kind index, empty when there is none.
  TAV::StrongPtr<APINode> GeneratedFunction(int kind) const {
    return kind < m_GeneratedFunctions.size() ? m_GeneratedFunctions[kind].lock() : TAV::StrongPtr<APINode>();
  }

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
  void ClearCloneDestinations();
  void RetargetClonedLinks();
  String DeriveAlias() const;
};

}  // namespace Root
