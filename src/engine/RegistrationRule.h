#pragma once
// The rule that makes a plug-in's registration rows out of its spawned
// description, one node at a time: which nodes take a row, in which form,
// and which slots the row stores. The registration-row loop
// (bind/RegistrationRows.h) applies it with the plug-in's binding entries as
// the facts; the code generator applies it with what it writes.
#include <string>
#include <string_view>

namespace Root {
class APINode;
}

namespace TAV {

// What native code gives one node: the slots that its binding entry fills
// (a spawned accessor's shared entry, a callback maker's own).
struct RowFacts {
  bool invoker = false;
  bool function = false;
  bool setter = false;
};

// A named property, function, event, enumeration or flag set: the kinds of
// node a row can name.
bool IsBindable(const Root::APINode& node);
// A node the spawn pass made to read or write a property: _Get_P, _Set_P,
// _Branch_P and the array accessors (_GetAt_P .. _Clear_P).
bool IsSpawnedAccessor(const Root::APINode& node);
// A callback maker "_Callback_M", the callback entry of its method M.
bool IsCallbackMaker(const Root::APINode& node);
// A network function's sender "_Send_M": what a script that calls M runs.
bool IsSender(const Root::APINode& node);

// The code of the node's row, letters in this order; "" when the node takes
// no row:
//   h     a named property, function, event, enumeration or flag set that
//         is neither a spawned accessor nor a callback maker: held in a
//         handle and marked registered (constructors, clones and
//         _Branches_X included), then
//   N S W where the facts give an invoker, a script function, a setter;
//   S     a spawned accessor with a script function (the plain form); one
//         without takes no row;
//   C     a callback maker with a script function: its method's node takes
//         that function in place of its method wrapper (the row names M);
//   R     a network function's sender with a script function: the same for
//         the function M, whose native invoker stays its receiving side.
// Classes, types, arguments and constants take no row.
std::string RowCode(const Root::APINode& node, const RowFacts& facts);
// The same code as a constant text (the registration walk keeps it in
// every row without copying it).
const char* RowCodeText(const Root::APINode& node, const RowFacts& facts);

// Whether a class's URI step stands right before this node's row: the node
// is the class's FindURI and the class's resolver is registered (a column of
// the plug-in's type table).
bool TakesURIStep(const Root::APINode& node, bool classFindsURI);

// What a plug-in's own native code tells the rule, for the code generator
// writing that plug-in: the facts of a node by its dotted name (its binding
// entries) and whether a class (by dotted name) has its URI resolver
// registered (its type table).
struct PluginFacts {
  RowFacts (*facts)(std::string_view name);
  bool (*findsURI)(std::string_view className);
};

// The plug-ins whose native code the code generator can consult: each
// installs how to reach its facts (under its name, a text that lives as long
// as the process) while its static objects are made (they
// are asked for only when the generator writes that plug-in).
void SetNativeFacts(std::string_view plugin, const PluginFacts& (*facts)());
// The facts of the plug-in's native code, or null when none were installed.
const PluginFacts* NativeFactsOf(std::string_view plugin);

}  // namespace TAV
