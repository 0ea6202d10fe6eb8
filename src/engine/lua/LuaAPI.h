#pragma once
// The API mirrored in Lua: the metamethods of the namespace, class and
// enumeration metatables that the Lua scripter's type registration makes
// (member access, calls, construction, equality, the length and text of
// variants), the hooks of the globals table, the helper globals that the
// compiler's Lua text calls, and the access to script variables.
//
// Every function named "Lua..." with only a lua_State is a native function
// called by Lua; it returns the number of values it pushed. Those made as
// closures hold a weak reference to their API node in upvalue 1: nodes of
// the App namespace are rebuilt while the state runs, and a function value
// a script kept must find that its node is gone rather than read it.
#include "base/Pointers.h"
#include "base/Types.h"

struct lua_State;

namespace Root {
class APINode;
class Variant;
}  // namespace Root

namespace TAV {

class Abstract;
using LuaCallEntry = int (*)(lua_State*);

// Pushes a node handle (a userdata holding a weak reference to the node).
void LuaPushNodeHandle(lua_State* state, const StrongPtr<Root::APINode>& node);
// Pushes a closure of `function` over a handle of the node.
void LuaPushNodeClosure(lua_State* state, int (*function)(lua_State*), const StrongPtr<Root::APINode>& node);
// The API node of the running closure (its upvalue 1); null, with an Error
// logged, once the node is gone.
StrongPtr<Root::APINode> LuaClosureNode(lua_State* state);

// Member access. The index and new-index metamethods of class metatables
// (closures over the class node and the members they keep, LuaInstance.h)
// come in three copies, one per way a userdata holds its instance; those
// of namespace and enumeration tables (closures over the node alone) find
// every member by its name.
enum class LuaInstanceKind { Raw, Strong, Weak };
template <LuaInstanceKind K> int LuaIndex(lua_State* state);
template <LuaInstanceKind K> int LuaNewIndex(lua_State* state);
int LuaTableIndex(lua_State* state);
int LuaTableNewIndex(lua_State* state);
// "__len" and "__tostring" of variant userdata.
int LuaLength(lua_State* state);
int LuaToString(lua_State* state);
// "__index" and "__newindex" of the globals table: globals that are not Lua
// globals are script variables.
int LuaGlobalIndex(lua_State* state);
int LuaGlobalNewIndex(lua_State* state);
// An array function taken from a variant userdata: upvalue 1 the accessor
// code, upvalue 2 the userdata.
int LuaCallVariantAccessor(lua_State* state);

// Calls: the Lua value of an API function (closure over the function node)
// and "__call" of class tables (closure over the class node).
int LuaCallFunction(lua_State* state);
// The Lua value of a wrapped member function found through a class
// metatable of kind K: its upvalue 1 is a handle of the function and of
// that class (LuaMemberHandle), whose body it runs. Called on a block of
// kind K whose class tag is that class or derives from it, the object is
// the instance at once and the wrapper runs without a type test; any other
// first argument takes the road of LuaCallFunction, with its test and
// message.
int LuaCallMember(lua_State* state);
// The Lua value of a function with a wrapper that needs no instance (a
// process-wide or plug-in function): the wrapper runs at once, as
// LuaCallFunction would run it; a node that is gone or lost its wrapper
// takes LuaCallFunction's road.
int LuaCallStatic(lua_State* state);
// The call entry of a function node's Lua value where LuaCallStatic fits:
// its wrapper's direct entry (LuaMemberEntry.h) when it has one, else
// LuaCallStatic; else LuaCallFunction. Fixed when the value is made.
LuaCallEntry LuaCallEntryOf(const Root::APINode& function);
// A class table called as a function: the factory of the construction form
// whose argument range admits the values given (the class's own _New for
// none, unless a declared form takes none), else of the longest form.
int LuaConstruct(lua_State* state);

// "Function '<name>' expected <expected> argument(s), but <given> was
// provided.", and the form for a range of counts ("... expected <low> to
// <high> arguments, but ..."). The wrappers of every plug-in word their
// count errors with these too.
String LuaArgumentCountMessage(const String& name, int expected, int given);
String LuaArgumentRangeMessage(const String& name, int low, int high, int given);

// Equality of structure userdata (closure over the class node) and of
// pointer userdata.
int LuaEqualStructures(lua_State* state);
int LuaEqualPointers(lua_State* state);

// The helper globals "_TAV_ARRAY_MERGE", "_TAV_ARRAY_MID" and
// "_TAV_TONUMBER".
int LuaArrayMerge(lua_State* state);
int LuaArrayMid(lua_State* state);
int LuaToNumber(lua_State* state);

// The registered name of an enumeration's (or flags set's) metatable:
// "Enum__" and its dotted name with "__" for each dot.
String LuaEnumMetatableName(const Root::APINode& node);

// LuaMetatableName(kCPtrPrefix, class) for the classes a registration goes
// over, one namespace's classes after another: the namespace's part of the
// name is made once, and a class whose own name would read otherwise in
// its path (a clone, a name with ':' or '$') gets the full one.
class LuaClassTableNames {
 public:
  String Of(const Root::APINode& type);

 private:
  const Root::APINode* mSpace = nullptr;
  bool mSpaceUsable = false;
  String mSpacePrefix;  // the namespace's name and "__"
};

// Notes that code is loaded into the state: from then on a script may put
// anything into its registry.
void LuaNoteCodeLoaded(lua_State* state);

// Mirrors the class that holds the type (the class of a namespace it is or
// lies in, or that holds the enumeration) when a script first reaches it:
// by a value pushed, or through its namespace. Only under a namespace the
// type registration went over; false when there is nothing to mirror
// (already mirrored, or no such namespace table). Without `metatable` the
// class gets all four metatables; given the name of the one a push or a
// read looks for, the class table and that one only: each other kind is
// made when a value of it is first pushed, also for a class mirrored
// before.
bool LuaMirrorClass(lua_State* state, const Root::APINode& type, const String* metatable = nullptr);

// A function, enumeration or constant of a namespace, and a function of a
// class, is mirrored when a script first reads it through the table of its
// namespace or class (index 1, the key at 2), not at registration: the
// value registration would make is stored in that table (the namespace's
// own also behind a nested namespace's stand-in). True, with the value
// pushed, when the indexed value is that table itself; false, with the
// stack as it came, when the read goes on as before.
bool LuaMirrorMember(lua_State* state, Root::APINode& owner);
// A write through the namespace's or class's own table (index 1, key 2,
// value 3) to the name of such a member not mirrored yet stores the value, as it would
// have replaced the field registration made. True when it did.
bool LuaWriteOverMember(lua_State* state, Root::APINode& owner);

// Installs the metatable of the globals table and the helper globals.
void LuaInstallGlobals(lua_State* state);

// Script variables. Exactly one of node and global name is given; an
// instance only with a node. Gives the number of values pushed.
int LuaAccessVariable(lua_State* state, const StrongPtr<Root::APINode>& node, const StrongPtr<Abstract>& instance,
                      int code, const String& global);
// The variable of that name: a local of the running context or a variable of
// its object when `searchLocals` is set, else a variable of the scope (made
// when absent). Null when there is none; `report` logs that.
Root::Variant* LuaFindVariable(lua_State* state, const String& scope, const String& name, bool searchLocals,
                               bool report = true);

}  // namespace TAV
