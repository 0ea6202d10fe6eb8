#pragma once
// The registration-row loop that every plug-in's Register runs. Its rows are
// derived from the plug-in's spawned description by the rule of
// engine/RegistrationRule.h (RegistrationTable::Derive), each row is looked
// up in the registry in turn, and each receives what the plug-in's binding
// entries give the member it names.
//
// A row's code says what it does, letters in this order:
//   h  held: the node is moved into the row's handle and marked registered
//   N  the native invoker is stored (Set_ScripterCaller)
//   S  the script function is stored (Set_ScripterFunction)
//   W  the script setter is stored (Set_ScripterSetter)
//   C  a callback method, bound again: the node of the row's handle (held
//      by an earlier row) takes the script function of its member's
//      "_Callback_" entry, in place of the method wrapper
//   R  a network function, bound again: the same with its member's
//      "_Send_" entry, so a script that calls the function sends it
// A row without h (the spawned accessors, code S) is plain: its node is
// found into a temporary and only its script function is stored.
//
// Every access to a row's node is the checked dereference of its pointer, so
// a node the registry lacks stops start-up there ("Unexpected null pointer
// of type: Root.APINode", Fatal, exit code 1) with the rows before it done.
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/Abstract.h"
#include "base/Pointers.h"
#include "model/MemberTable.h"

struct lua_State;

namespace Root {
class APINode;
class Stream;
class Variant;
}  // namespace Root

namespace TAV {

class API;
struct RowFacts;

// The slots of an API node (Root::APINode::ScripterCaller, ScripterFunction).
using NativeInvoker = Root::Variant (*)(Root::Stream& arguments, StrongPtr<Abstract> thisObject);
using ScriptFunction = int (*)(lua_State* state, void* instance);

// One step of a registration table: a row (code, dotted name, the handle of
// a held row, none for a plain one), or a statement that runs in its place
// (the URI resolver of a class; code and name are null then).
struct RegistrationRow {
  const char* code = nullptr;
  const char* name = nullptr;
  StrongPtr<Root::APINode>* handle = nullptr;
  void (*step)(API& api) = nullptr;
};

struct EntryShape;
using EntryShapeMaker = EntryShape (*)();

// What native code binds to one member: the BIND rows of a class's member
// table (model/MemberTable.h) expanded with TAV_BINDING_ENTRIES, each made by
// its family (bind/LuaFamilies.h). Null where the member has none. The
// shapes are what the arity cross-check compares with the member's node.
struct BindingEntry {
  const char* scope;   // the dotted name of the class or namespace
  const char* member;  // the member's name in it
  NativeInvoker invoker;
  ScriptFunction function;
  ScriptFunction setter;
  EntryShapeMaker functionShape = nullptr;
  EntryShapeMaker setterShape = nullptr;
};

// A table of entries, copied to memory kept for the process's life. The
// tables are made where they are first asked for, from entries that code
// builds (BindingEntryOf): a constant table of addresses would be patched
// by the loader at every start, page by page, project or not.
std::span<const BindingEntry> KeptEntries(std::initializer_list<BindingEntry> entries);

// Expands a member table into BindingEntry initialisers of the class or
// namespace Scope (C++) with the dotted name `scope`: each BIND row gives the
// entry of its family (a family with a comma in it is written in
// parentheses in its row). TAV_ARRAY_BINDING_ENTRIES gives, for each ARRAY
// row, the function entries of its accessors (the three reading ones of a
// computed array); a class's arrays are bound once their nodes have rows.
// TAV_LENT_ARRAY_BINDING_ENTRIES gives the same for a table whose arrays are
// fields (member storage), except that _GetAt_ and _GetBackAt_ lend a
// value-structure element in place instead of copying it (LentElement).
#define TAV_BINDING_ENTRIES(Scope, scope, LIST) LIST(TAV_MEMBER_BINDING, (Scope, scope, BIND))
#define TAV_ARRAY_BINDING_ENTRIES(Scope, scope, LIST) LIST(TAV_MEMBER_BINDING, (Scope, scope, ARRAY))
#define TAV_LENT_ARRAY_BINDING_ENTRIES(Scope, scope, LIST) LIST(TAV_MEMBER_BINDING, (Scope, scope, LENT))
#define TAV_MEMBER_BINDING(C, kind, ...) TAV_BIND_CALL(TAV_MEMBER_BINDING_, TAV_BIND_UNPACK C, kind, __VA_ARGS__)
#define TAV_BIND_CALL(M, ...) M(__VA_ARGS__)
// A second call macro: the row call happens inside TAV_BIND_CALL, which
// the preprocessor does not expand again there.
#define TAV_BIND_CALL_ROW(M, ...) M(__VA_ARGS__)
#define TAV_BIND_UNPACK(...) __VA_ARGS__
// A row of the kind the expansion wants; other rows give nothing.
#define TAV_MEMBER_BINDING_(Scope, scope, wanted, kind, ...) \
  TAV_BIND_CALL_ROW(TAV_MEMBER_BINDING_##wanted##_##kind, Scope, scope, __VA_ARGS__)
#define TAV_MEMBER_BINDING_BIND_ARRAY(...)
#define TAV_MEMBER_BINDING_ARRAY_BIND(...)
#define TAV_MEMBER_BINDING_LENT_BIND(...)
#define TAV_MEMBER_BINDING_BIND_BIND(Scope, scope, Name, Entry) TAV::BindingEntryOf<TAV_UNPAREN(Entry)>(scope, #Name),
#define TAV_MEMBER_BINDING_ARRAY_ARRAY(Scope, scope, Name, E, storage, ...) \
  TAV_ARRAY_BINDING(Scope, scope, GetAt, Name)                              \
  TAV_ARRAY_BINDING(Scope, scope, GetBackAt, Name)                          \
  TAV_ARRAY_OTHER_BINDINGS(Scope, scope, Name, storage)
#define TAV_MEMBER_BINDING_LENT_ARRAY(Scope, scope, Name, E, storage, ...)                                            \
  TAV::BindingEntryOf<TAV::LentElement<&Scope::Func__GetAt_##Name, &Scope::m_##Name, false>>(scope, "_GetAt_" #Name), \
      TAV::BindingEntryOf<TAV::LentElement<&Scope::Func__GetBackAt_##Name, &Scope::m_##Name, true>>(                  \
          scope, "_GetBackAt_" #Name),                                                                                \
      TAV_ARRAY_OTHER_BINDINGS(Scope, scope, Name, storage)
#define TAV_ARRAY_OTHER_BINDINGS(Scope, scope, Name, storage)                                                  \
  TAV_ARRAY_BINDING(Scope, scope, Size, Name)                                                                  \
  TAV_ARRAY_WRITES_##storage(                                                                                  \
      TAV_ARRAY_BINDING(Scope, scope, Add, Name) TAV_ARRAY_BINDING(Scope, scope, InsertAt, Name)               \
          TAV_ARRAY_BINDING(Scope, scope, Insert, Name) TAV_ARRAY_BINDING(Scope, scope, SetAt, Name)           \
              TAV_ARRAY_BINDING(Scope, scope, SetBackAt, Name) TAV_ARRAY_BINDING(Scope, scope, RemoveAt, Name) \
                  TAV_ARRAY_BINDING(Scope, scope, Remove, Name) TAV_ARRAY_BINDING(Scope, scope, Clear, Name))
#define TAV_ARRAY_BINDING(Scope, scope, Op, Name) \
  TAV::BindingEntryOf<TAV::Function<&Scope::Func__##Op##_##Name>>(scope, "_" #Op "_" #Name),

// The one parameter of a macro, without its parentheses when it has them.
#define TAV_UNPAREN(x) TAV_UNPAREN_ESCAPE(TAV_UNPAREN_STRIP x)
#define TAV_UNPAREN_STRIP(...) TAV_UNPAREN_STRIP __VA_ARGS__
#define TAV_UNPAREN_ESCAPE(...) TAV_UNPAREN_ESCAPE_(__VA_ARGS__)
#define TAV_UNPAREN_ESCAPE_(...) TAV_UNPAREN_DROP##__VA_ARGS__
#define TAV_UNPAREN_DROPTAV_UNPAREN_STRIP

// What one row stores, each slot null where it stores nothing.
struct Binding {
  NativeInvoker invoker = nullptr;
  ScriptFunction function = nullptr;
  ScriptFunction setter = nullptr;
};

// A plug-in's binding entries by "scope.member", over the entry lists of its
// sources as they stand (no copy of them is made). The entries (and the
// texts they point at) must outlive the table.
class BindingTable {
 public:
  // One scope (the dotted name of a class or namespace) that entries bind.
  struct Scope {
    uint32_t id;
  };
  static constexpr uint32_t kNoKey = UINT32_MAX;

  explicit BindingTable(std::span<const BindingEntry> entries);
  // The lists' entries in list order, as if one list.
  explicit BindingTable(std::span<const std::span<const BindingEntry>> lists);
  BindingTable(const BindingTable&) = delete;
  BindingTable& operator=(const BindingTable&) = delete;

  // What the row of that code and dotted name stores: the slots its code
  // names, from the entry of its member. Generated rows share their base
  // member's entry: _Get_P and _Branch_P its function, _Set_P its setter
  // (as the function); a C row takes the function of "_Callback_" + its
  // member. A member without an entry stores nothing.
  Binding For(std::string_view code, std::string_view name) const;
  // What the entries offer the node of that dotted name, whatever a row's
  // code: the slots of its own entry; a getter's (_Get_P, _Branch_P) the
  // function of P, a setter's (_Set_P) the setter of P as its function; a
  // callback maker's (_Callback_M) the function of its own entry.
  Binding Offered(std::string_view name) const;
  // The same as the rule's facts.
  RowFacts Facts(std::string_view name) const;
  // The entry lists, their entries in their order (the i-th entry of
  // KeyOfEntry counts through them all).
  std::span<const std::span<const BindingEntry>> Lists() const { return mLists; }
  size_t EntryCount() const { return mEntryKeys.size(); }

  // For a walk that asks about many members of one scope: the scope found
  // once (null when no entry names it), then Offered(scope + "." + member)
  // for a member name without a dot, and the key of the entry of exactly
  // that name (kNoKey for none) where `exactKey` is given.
  const Scope* ScopeOf(std::string_view scope) const;
  Binding Offered(const Scope* scope, std::string_view member, uint32_t* exactKey = nullptr) const;
  // The same with the member name's hash as the table takes it: for the
  // registration walk, which has hashed the names already (defined in line
  // in its source, the only one that calls it).
  Binding Offered(const Scope* scope, std::string_view member, uint64_t hash, uint32_t* exactKey) const;
  // The key of the entry named exactly scope + "." + member (a member name
  // without a dot), of the dotted name, of the i-th entry; kNoKey for none.
  uint32_t KeyOf(const Scope* scope, std::string_view member) const;
  uint32_t KeyOf(std::string_view name) const;
  uint32_t KeyOfEntry(size_t i) const { return mEntryKeys[i]; }
  size_t Keys() const { return mFirst.size(); }

 private:
  // A member of a scope in the open-addressed table of every key: its
  // name's hash, its scope and its key (kNoKey for a free place).
  struct Place {
    uint64_t hash = 0;
    std::string_view member;
    uint32_t scope = 0;
    uint32_t key = kNoKey;
  };
  const BindingEntry* Find(const Scope* scope, std::string_view member) const;
  uint32_t ScopeNumber(std::string_view scope, uint64_t hash) const;
  uint32_t AddScope(std::string_view scope);
  uint32_t KeyOf(uint32_t scope, std::string_view member, uint64_t hash) const;

  std::vector<std::span<const BindingEntry>> mLists;
  // The names of the entries whose member has a dot in it, split again at
  // its last dot (as a dotted name is); every other entry's scope and member
  // are its own texts.
  std::deque<std::string> mSplitNames;
  // The scopes by number, and an open-addressed index of them by name (a
  // power of two of places, at most half taken, kNoKey for a free one).
  struct ScopeName {
    std::string_view name;
    uint64_t hash;
  };
  std::vector<ScopeName> mScopeNames;
  std::vector<uint32_t> mScopePlaces;
  std::vector<Scope> mScopes;  // per number, what ScopeOf points at
  std::vector<Place> mPlaces;  // a power of two of them, at most half taken
  std::vector<uint32_t> mEntryKeys;         // per entry
  std::vector<const BindingEntry*> mFirst;  // per key: its first entry
  // Whether an entry is named like a getter or setter (its own key then
  // differs from the key of what the row is offered).
  bool mAccessorNamedEntries = false;
};

// Runs the rows in order on TAV::gAPI.
void RunRegistrationRows(std::span<const RegistrationRow> rows, const BindingTable& bindings);

// A class whose URI resolver is registered right before the row of its
// static FindURI method: its dotted name and the registration (a column of
// the plug-in's type table).
struct URIStep {
  const char* name;
  void (*step)(API& api);
};

// A statement that runs right after the row of a dotted name (the tick
// registration of a plug-in, which copies that row's handle).
struct StepAfter {
  const char* name;
  void (*step)(API& api);
};

// A held node that native code reads through a handle of its own.
struct NamedHandle {
  StrongPtr<Root::APINode>* handle;
  const char* name;
};

// One held row: its handle, the node type name of its node and its dotted
// name.
struct HeldRow {
  StrongPtr<Root::APINode>* handle;
  const char* kind;
  const char* name;
  // The name of its handle, "g_" + kind + "_" + the dotted name with "_" for
  // "." (made when asked for: only the code generator's checks read it).
  std::string Variable() const;
};

// A plug-in's registration table, derived from its spawned description.
class RegistrationTable {
 public:
  // Walks the plug-in's namespace node depth first (a class's members where
  // the class stands, in the order of its children: the described members,
  // then those the spawn pass added) and gives each node the row of its code
  // by the rule, with the binding entries as the facts; a class's URI step
  // stands right before its FindURI row. A held node takes its named handle
  // or else a slot of the table's own array. What native code needs but the
  // description lacks (a member an entry binds, a named handle's node) takes
  // a row whose lookup stops start-up: right after the row of the entry
  // before it in its class, else after the last row of its scope. A
  // step after a row stands right after the row of its name (nowhere when
  // no row has that name).
  void Derive(API& api, std::string_view plugin, const BindingTable& bindings, std::span<const URIStep> uriSteps,
              std::span<const NamedHandle> named, std::span<const StepAfter> stepsAfter = {});
  // Whether the rows were derived from this registry, as it is (its root node).
  bool DerivedFrom(const API* api) const;
  // Runs the rows on TAV::gAPI with what the entries they were derived with
  // gave each row (as RunRegistrationRows with those entries does).
  void Run() const;

  std::span<const RegistrationRow> Rows() const { return mRows; }
  std::span<const HeldRow> Held() const { return mHeld; }
  // Every slot of the array lets its node go (the rows keep their slots).
  void ReleaseSlots();

 private:
  // The texts are kept where they are first written: a place of `size`
  // chars, a copy of a text, or scope + "." + member; the last text kept can
  // be given back.
  char* KeepPlace(size_t size);
  const char* Keep(std::string_view text);
  std::string_view KeepJoined(std::string_view scope, std::string_view member);
  void GiveBack(std::string_view last);

  const API* mAPI = nullptr;
  WeakPtr<Root::APINode> mRoot;
  // The texts the rows point at, in blocks that never move.
  std::vector<std::unique_ptr<char[]>> mTextBlocks;
  size_t mTextUsed = 0;
  size_t mTextCapacity = 0;
  std::vector<RegistrationRow> mRows;
  // Per row, in one place for Run: what it stores; the node the walk found
  // where its name leads by itself (each part the first child of its name),
  // which Run takes instead of looking the name up (empty for the other
  // rows, and for a node that is gone by then); what it does (told by its
  // code once).
  struct RowWork {
    Binding binding;
    WeakPtr<Root::APINode> node;
    uint8_t form = 0;
  };
  std::vector<RowWork> mWork;
  std::vector<HeldRow> mHeld;
  // The held rows' own handles, which stay where they are as more are added.
  std::deque<StrongPtr<Root::APINode>> mSlots;
};

}  // namespace TAV
