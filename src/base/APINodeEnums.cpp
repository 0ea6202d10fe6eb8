/*
 * Defines the name tables of the API node enumerations and checks at compile time that chosen
 * values have not moved. Enum and table expand from the same list macro, so adding, removing or
 * moving a name changes both, and the build stops when a checked value shifts.
 */
#include "base/APINodeEnums.h"

namespace Root {

// The values the description files, the serialised data and the registration
// tables rely on.
static_assert(static_cast<int>(Enum_APINodeType::E_unresolved) == 12);
// A flag's value is one shifted by its place in the list: pointer has eight names before it,
// giving 1 << 8 = 0x100.
static_assert(static_cast<uint32_t>(Enum_APINodeFlags::E_pointer) == 0x100);
static_assert(static_cast<uint32_t>(Enum_APINodeFlags::E_transparent) == 0x800000);
// The 32nd name takes bit 31, the top bit of uint32_t.
static_assert(static_cast<uint32_t>(Enum_APINodeFlags::E_branches) == 0x80000000);
static_assert(static_cast<uint32_t>(Enum_APINodeGeneratedFlags::E_arrayer_size) == 0x80000);
static_assert(static_cast<uint32_t>(Enum_APINodeGeneratedFlags::E_registered) == 0x100000);
static_assert(static_cast<uint32_t>(Enum_APINodeGeneratedFlags::E_argument) == 0x8000000);
static_assert(static_cast<uint32_t>(Enum_APINodeNetworkFlags::E_redundant) == 0x20);
static_assert(static_cast<uint32_t>(Enum_APINodeEditorFlags::E_Event_Silent) == 0x400);
static_assert(static_cast<int>(Enum_APINodeVisibility::E_secret) == 15);
static_assert(static_cast<int>(Enum_Difficulty::E_incomplete) == 3);

const TAV::StringArray EnumNames_APINodeType = {ROOT_APINODE_TYPE_NAMES(TAV_ENUM_NAME, APINodeType)};
// Flag tables are indexed by bit number, not by value: 0x100 is found at index 8.
const TAV::StringArray EnumNames_APINodeFlags = {ROOT_APINODE_FLAG_NAMES(TAV_ENUM_NAME, APINodeFlags)};
const TAV::StringArray EnumNames_APINodeGeneratedFlags = {
    ROOT_APINODE_GENERATED_FLAG_NAMES(TAV_ENUM_NAME, APINodeGeneratedFlags)};
const TAV::StringArray EnumNames_APINodeNetworkFlags = {
    ROOT_APINODE_NETWORK_FLAG_NAMES(TAV_ENUM_NAME, APINodeNetworkFlags)};
const TAV::StringArray EnumNames_APINodeEditorFlags = {
    ROOT_APINODE_EDITOR_FLAG_NAMES(TAV_ENUM_NAME, APINodeEditorFlags)};
const TAV::StringArray EnumNames_APINodeVisibility = {ROOT_APINODE_VISIBILITY_NAMES(TAV_ENUM_NAME, APINodeVisibility)};
const TAV::StringArray EnumNames_Difficulty = {ROOT_DIFFICULTY_NAMES(TAV_ENUM_NAME, Difficulty)};

}  // namespace Root
