#pragma once
// The registration-row loop that every plug-in's Register runs: its rows
// (from the plug-in's X-macro row list) are looked up in the registry one
// after the other, and each receives what the plug-in's binding entries give
// the member it names.
//
// A row's code says what it does, letters in this order:
//   h  held: the node is moved into the row's handle and marked registered
//   N  the native invoker is stored (Set_ScripterCaller)
//   S  the script function is stored (Set_ScripterFunction)
//   W  the script setter is stored (Set_ScripterSetter)
// A row without h (the generated accessors, code S) is plain: its node is
// found into a temporary and only its script function is stored.
//
// Every access to a row's node is the checked dereference of its pointer, so
// a node the registry lacks stops start-up there ("Unexpected null pointer
// of type: Root.APINode", Fatal, exit code 1) with the rows before it done.
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/Abstract.h"
#include "base/Pointers.h"

struct lua_State;

namespace Root {
class APINode;
class Stream;
class Variant;
}  // namespace Root

namespace TAV {

class API;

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

// What native code binds to one member: the BIND rows of a class's member
// table (bind/MemberTable.h) expanded with TAV_BINDING_ENTRIES. Null where
// the member has none.
struct BindingEntry {
  const char* scope;   // the dotted name of the class or namespace
  const char* member;  // the member's name in it
  NativeInvoker invoker;
  ScriptFunction function;
  ScriptFunction setter;
};

// Expands a member table into BindingEntry initialisers of the scope (a
// dotted name); rows of other kinds give nothing.
#define TAV_BINDING_ENTRIES(scope, LIST) LIST(TAV_MEMBER_BINDING, scope)
#define TAV_MEMBER_BINDING(scope, kind, ...) TAV_MEMBER_BINDING_##kind(scope, __VA_ARGS__)
#define TAV_MEMBER_BINDING_ARRAY(...)
#define TAV_MEMBER_BINDING_BIND(scope, Name, invoker, function, setter) {scope, #Name, invoker, function, setter},

// What one row stores, each slot null where it stores nothing.
struct Binding {
  NativeInvoker invoker = nullptr;
  ScriptFunction function = nullptr;
  ScriptFunction setter = nullptr;
};

// A plug-in's binding entries by "scope.member".
class BindingTable {
 public:
  explicit BindingTable(std::span<const BindingEntry> entries);

  // What the row of that code and dotted name stores: the slots its code
  // names, from the entry of its member. Generated rows share their base
  // member's entry: _Get_P and _Branch_P its function, _Set_P its setter
  // (as the function); the array accessors of P have no entry yet. A
  // member without an entry stores nothing.
  Binding For(std::string_view code, std::string_view name) const;

 private:
  const BindingEntry* Find(std::string_view scope, std::string_view member) const;

  std::unordered_map<std::string, const BindingEntry*> mEntries;
};

// Runs the rows in order on TAV::gAPI.
void RunRegistrationRows(std::span<const RegistrationRow> rows, const BindingTable& bindings);

}  // namespace TAV
