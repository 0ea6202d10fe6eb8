#pragma once
// The native-call guard shared by the script wrappers of every plug-in: true
// from program start until the Lua scripter first executes a script, false
// from then on. While it is true, wrappers of members with parameters and
// setter wrappers convert their arguments but call and store nothing.
namespace Root {
class APINode;
}

namespace TAV {
extern bool gSuppressNativeCalls;

// The node whose wrapper the Lua side is about to run: set by the
// dispatcher, the member access and the class call just before they call a
// wrapper, so that the wrapper's count messages can name it. Only read by a
// wrapper before it calls anything (a nested call sets it again); the caller
// holds the node for the whole call. Null before any such call.
extern Root::APINode* gLuaCalledNode;

// The property whose setter a member access is about to run, set with
// gLuaCalledNode: while the two name the same node, the setter is given the
// access's own stack, the indexed value (a class table for a process-wide
// property), the key and the value at indexes 1 to 3, their count checked
// by the access, and takes its value at index 3 with no moves (a setter
// wrapper clears it first). Called any other way, as its "_Set_" function
// (which is the called node then), a setter counts its arguments and takes
// the last. Only the member access sets it.
extern Root::APINode* gLuaAccessNode;
}  // namespace TAV
