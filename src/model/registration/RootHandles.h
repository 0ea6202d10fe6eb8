#pragma once
// The Root plug-in's kept API nodes. Every row of the registration table that
// holds its node (code h..) keeps it in a handle: the nodes that native code
// reads through a handle of its own name are listed here, each named
// g_<kind>_<identifier path>, e.g. Root::g_function_Root_Timer_Tick; every
// other held node lives in one array of the table. The handles are empty
// until the registration rows fill them from the registry (Root::Register;
// FillHandles for registries built by hand), and are released at process
// exit: a node outlives the registry while its handle holds it.
#include <span>

#include "base/Pointers.h"
#include "model/registration/NamedHandles.h"

namespace TAV {
struct HeldRow;
struct NamedHandle;
}  // namespace TAV

namespace Root {

class APINode;

// The nodes that native code reads: X(kind, path, "dotted.name"), with the
// node type name and the identifier path ("::" as "_") of the handle's name.
// clang-format off
#define TAV_ROOT_NAMED_HANDLES(X) \
  X(function, Root_PluginInit, "Root.PluginInit")                             \
  X(enum, Root_APINodeType, "Root.APINodeType")                               \
  X(enum, Root_VariantType, "Root.VariantType")                               \
  X(function, Root_CCallback_CallVoid, "Root.CCallback.CallVoid")             \
  X(function, Root_CCallback_CallVoidObject, "Root.CCallback.CallVoidObject") \
  X(function, Root_CCallback_CallVoidString, "Root.CCallback.CallVoidString") \
  X(function, Root_CCallback_CallBool, "Root.CCallback.CallBool")             \
  X(function, Root_Value_Set, "Root.Value.Set")                               \
  X(function, Root_Value_Branch, "Root.Value.Branch")                         \
  X(function, Root_Identifier, "Root.Identifier")                             \
  X(function, Root_Array_Size, "Root.Array.Size")                             \
  X(function, Root_Array_Make, "Root.Array.Make")                             \
  X(function, Root_Array_Merge, "Root.Array.Merge")                           \
  X(function, Root_Array_Mid, "Root.Array.Mid")                               \
  X(function, Root_Start, "Root.Start")                                       \
  X(function, Root_Comment, "Root.Comment")                                   \
  X(function, Root_Return, "Root.Return")                                     \
  X(function, Root_SubScript, "Root.SubScript")                               \
  X(function, Root_LoopRepeat, "Root.LoopRepeat")                             \
  X(function, Root_LoopArray, "Root.LoopArray")                               \
  X(function, Root_LoopArrayReverse, "Root.LoopArrayReverse")                 \
  X(function, Root_LoopNumeric, "Root.LoopNumeric")                           \
  X(function, Root_LoopInfinite, "Root.LoopInfinite")                         \
  X(function, Root_LoopWhile, "Root.LoopWhile")                               \
  X(function, Root_LoopUntil, "Root.LoopUntil")                               \
  X(function, Root_LoopBreak, "Root.LoopBreak")                               \
  X(function, Root_BranchSwitch, "Root.BranchSwitch")                         \
  X(function, Root_BranchDifference, "Root.BranchDifference")                 \
  X(function, Root_BranchRange, "Root.BranchRange")                           \
  X(function, Root_Timer_Tick, "Root.Timer.Tick")                             \
  X(event, Root_Timer_Ticked, "Root.Timer.Ticked")                            \
  X(event, Root_Timer_Finished, "Root.Timer.Finished")                        \
  X(function, Root_Text_StartsWith, "Root.Text.StartsWith")                   \
  X(function, Root_Text_EndsWith, "Root.Text.EndsWith")                       \
  X(function, Root_Text_Contains, "Root.Text.Contains")                       \
  X(function, Root_Text_Concatenate, "Root.Text.Concatenate")                 \
  X(function, Root_Math_Add, "Root.Math.Add")                                 \
  X(function, Root_Math_Subtract, "Root.Math.Subtract")                       \
  X(function, Root_Math_Multiply, "Root.Math.Multiply")                       \
  X(function, Root_Math_Divide, "Root.Math.Divide")                           \
  X(function, Root_Math_DivideInt, "Root.Math.DivideInt")                     \
  X(function, Root_Math_Modulus, "Root.Math.Modulus")                         \
  X(function, Root_Math_ModulusInt, "Root.Math.ModulusInt")                   \
  X(function, Root_Math_Absolute, "Root.Math.Absolute")                       \
  X(function, Root_Math_PowerOf, "Root.Math.PowerOf")                         \
  X(function, Root_Math_SquareRoot, "Root.Math.SquareRoot")                   \
  X(function, Root_Math_Clamp, "Root.Math.Clamp")                             \
  X(function, Root_Math_Minimum, "Root.Math.Minimum")                         \
  X(function, Root_Math_Maximum, "Root.Math.Maximum")                         \
  X(function, Root_Math_Cosine, "Root.Math.Cosine")                           \
  X(function, Root_Math_Sine, "Root.Math.Sine")                               \
  X(function, Root_Math_Tangent, "Root.Math.Tangent")                         \
  X(function, Root_Math_Arctangent, "Root.Math.Arctangent")                   \
  X(function, Root_Math_BitAnd, "Root.Math.BitAnd")                           \
  X(function, Root_Math_BitOr, "Root.Math.BitOr")                             \
  X(function, Root_Math_BitXor, "Root.Math.BitXor")                           \
  X(function, Root_Math_BitNot, "Root.Math.BitNot")                           \
  X(enum, Root_Structure_CompareOperation, "Root.Structure.CompareOperation") \
  X(function, Root_Structure_IIf, "Root.Structure.IIf")                       \
  X(function, Root_Structure_Compare, "Root.Structure.Compare")               \
  X(function, Root_Structure_Equal, "Root.Structure.Equal")                   \
  X(function, Root_Structure_NotEqual, "Root.Structure.NotEqual")             \
  X(function, Root_Structure_GreaterThan, "Root.Structure.GreaterThan")       \
  X(function, Root_Structure_LessThan, "Root.Structure.LessThan")             \
  X(function, Root_Structure_GreaterEqual, "Root.Structure.GreaterEqual")     \
  X(function, Root_Structure_LessEqual, "Root.Structure.LessEqual")           \
  X(function, Root_Structure_And, "Root.Structure.And")                       \
  X(function, Root_Structure_Or, "Root.Structure.Or")                         \
  X(function, Root_Structure_Xor, "Root.Structure.Xor")                       \
  X(function, Root_Structure_Not, "Root.Structure.Not")                       \
  X(function, Root_Structure_GetByName, "Root.Structure.GetByName")          
// clang-format on

TAV_DECLARE_NAMED_HANDLES(TAV_ROOT_NAMED_HANDLES)

// The named handles with their dotted names.
std::span<const TAV::NamedHandle> NamedHandles();

// One kept node: its handle, its node type name, its dotted name and the
// handle's own name.
using HandleRow = TAV::HeldRow;
// The kept nodes of the current registry's table, in table order.
std::span<const HandleRow> HandleRows();
// The handle of the held row of that dotted name in the current registry's
// table; an empty one (shared) when no row holds it.
const TAV::StrongPtr<APINode>& HeldHandle(const char* name);

// Points every handle at the node the current registry holds under its
// dotted name; a name the registry lacks, or no registry at all, leaves the
// handle empty. For registries built by hand (tests), which Root::Register
// does not run on: no handle keeps a node of an earlier registry.
void FillHandles();

// The dotted name of a handle's node ("" for anything that is no handle).
const char* HandleName(const TAV::StrongPtr<APINode>& handle);

// Whether the handle is filled and holds this node: an empty handle matches
// nothing, an empty node included.
inline bool Holds(const TAV::StrongPtr<APINode>& handle, const TAV::StrongPtr<APINode>& node) {
  return handle && handle == node;
}

}  // namespace Root
