#pragma once
// The enumerations of the API node, each with its name table in value order
// (bit order for flags sets), which the serialisers read and write by name.
// They live here since the object model reads node kinds and flags; their
// tables are defined with the other Root tables (plugins/root/enum).
#include <cstdint>

#include "base/Array.h"
#include "base/Enum.h"

namespace Root {

// clang-format off
#define ROOT_APINODE_TYPE_NAMES(X, T)                                                                            \
  X(T, root) X(T, node) X(T, namespace) X(T, type) X(T, class) X(T, property) X(T, function) X(T, event) X(T, arg) \
  X(T, enum) X(T, flags) X(T, const) X(T, unresolved)
#define ROOT_APINODE_FLAG_NAMES(X, T)                                                                              \
  X(T, intrinsic) X(T, editor) X(T, struct) X(T, customtype) X(T, domain) X(T, customserial) X(T, resource)          \
  X(T, forward) X(T, pointer) X(T, weak) X(T, cpointer) X(T, array) X(T, static) X(T, readonly) X(T, virtual)        \
  X(T, pure) X(T, impure) X(T, poly) X(T, parent) X(T, nonequal) X(T, transient) X(T, scripted) X(T, simplearray)    \
  X(T, transparent) X(T, dynamic) X(T, connection) X(T, style) X(T, override) X(T, tick) X(T, callback)              \
  X(T, container) X(T, branches)
#define ROOT_APINODE_GENERATED_FLAG_NAMES(X, T)                                                                    \
  X(T, constructor) X(T, cloner) X(T, spawn) X(T, callbacker) X(T, sender) X(T, overrider) X(T, branches)           \
  X(T, setter) X(T, getter) X(T, arrayer_add) X(T, arrayer_insertat) X(T, arrayer_insert) X(T, arrayer_removeat)    \
  X(T, arrayer_remove) X(T, arrayer_getat) X(T, arrayer_getbackat) X(T, arrayer_setat) X(T, arrayer_setbackat)      \
  X(T, arrayer_clear) X(T, arrayer_size) X(T, registered) X(T, scripted) X(T, user) X(T, instance) X(T, resource)   \
  X(T, primary) X(T, local) X(T, argument)
#define ROOT_APINODE_NETWORK_FLAG_NAMES(X, T) \
  X(T, server) X(T, client) X(T, ordered) X(T, guaranteed) X(T, object) X(T, redundant)
#define ROOT_APINODE_EDITOR_FLAG_NAMES(X, T)                                                                  \
  X(T, Resource_Project) X(T, Property_AutoSelect) X(T, Property_Array_Fixed) X(T, Property_String_Multiline)   \
  X(T, Property_String_Theme) X(T, Property_String_FontFamily) X(T, Property_String_RenderGroup)               \
  X(T, Property_Color_Alpha) X(T, Property_Float_Time) X(T, Event_Quiet) X(T, Event_Silent)
#define ROOT_APINODE_VISIBILITY_NAMES(X, T)                                                                       \
  X(T, normal) X(T, design) X(T, runtime) X(T, readonly) X(T, writeonly) X(T, nested) X(T, debugging) X(T, tester) \
  X(T, moderator) X(T, administrator) X(T, test) X(T, test_boot) X(T, test_slow) X(T, test_continuous)            \
  X(T, hidden) X(T, secret)
// clang-format on
#define ROOT_DIFFICULTY_NAMES(X, T) X(T, beginner) X(T, intermediate) X(T, advanced) X(T, incomplete)

TAV_ENUM(APINodeType, ROOT_APINODE_TYPE_NAMES);
TAV_FLAGS(APINodeFlags, ROOT_APINODE_FLAG_NAMES);
TAV_FLAGS(APINodeGeneratedFlags, ROOT_APINODE_GENERATED_FLAG_NAMES);
TAV_FLAGS(APINodeNetworkFlags, ROOT_APINODE_NETWORK_FLAG_NAMES);
TAV_FLAGS(APINodeEditorFlags, ROOT_APINODE_EDITOR_FLAG_NAMES);
TAV_ENUM(APINodeVisibility, ROOT_APINODE_VISIBILITY_NAMES);
TAV_ENUM(Difficulty, ROOT_DIFFICULTY_NAMES);

// The name of a value in a name table; "" for a value without one.
inline String EnumName(const TAV::StringArray& names, int value) {
  return value >= 0 && value < names.size() ? names[value] : String();
}

}  // namespace Root
