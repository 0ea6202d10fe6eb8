// The enumeration name tables: values and names of the Root enumerations and
// flags sets, the flag operators, the tables in the serialisers, and the
// agreement of every table with its enumeration in api/Root.xml.
#include <gtest/gtest.h>

#include <concepts>
#include <cstdint>
#include <functional>
#include <set>

#include "base/APINodeEnums.h"
#include "base/Variant.h"
#include "base/serial/SerialXML.h"
#include "kit/LogCapture.h"
#include "plugins/root/config/Config.h"
#include "model/enum/RootEnums.h"
#include "model/stream/StreamMemory.h"
#include "plugins/root/structure/Structure.h"
#include "plugins/root/stylesheet/StylesheetFormat.h"
#include "model/text/Text.h"
#include "kit/RootAPIFixture.h"

namespace {

using Root::Text;
using tavtest::Kind;
using tavtest::NodePtr;
using Walk = Root::Text::Enum_ExpressionWalkFlags;
using Axes = Root::Enum_Axes;
// Holds each enumeration to three descriptions of itself: the C++ constants, the table of names
// and the node in the API registry. Two hand-written lists drive this: kTables gives the kind and
// size expected of each enumeration, and kValues gives sample constants with their numbers. The
// first tests compare the C++ side with these lists and try the flag operators and the serialisers
// without a registry. The RootDescription tests then load the registry and compare the same lists
// with it, so a changed enumeration has to change in the code, the description and these lists
// together.
constexpr int kError = static_cast<int>(Root::Enum_LogLevel::E_Error);
constexpr int kWarning = static_cast<int>(Root::Enum_LogLevel::E_Warning);

// One enumeration: its node in the description, its C++ table, whether its
// C++ type is a flags set, and the expected kind and size.
struct Table {
  const char* node;
  // Just the address is kept, so filling kTables reads no name array that another source file may
  // not have constructed yet.
  const TAV::StringArray* names;
  // Worked out from the C++ type, while expectFlags is written by hand in the row; the two are
  // separate so that a test can compare them.
  bool isFlags;
  bool expectFlags;
  int size;
};
// E can't be deduced from the arguments, so each row has to name its enumeration, and the flags
// trait is evaluated for exactly that type.
template <class E> Table Of(const char* node, const TAV::StringArray& names, bool flags, int size) {
  return {node, &names, TAV::FlagsSet<E>, flags, size};
}
constexpr bool kFlags = true, kEnum = false;

// For a flags set the size counts named bits, not the largest value: Root.Axes has 3 names though
// its highest value is 4. A new enumeration needs a row here, or EveryEnumerationHasATable fails
// on its path.
const Table kTables[] = {
    Of<Root::Enum_APINodeEditorFlags>("Root.APINodeEditorFlags", Root::EnumNames_APINodeEditorFlags, kFlags, 11),
    Of<Root::Enum_APINodeFlags>("Root.APINodeFlags", Root::EnumNames_APINodeFlags, kFlags, 32),
    Of<Root::Enum_APINodeGeneratedFlags>("Root.APINodeGeneratedFlags", Root::EnumNames_APINodeGeneratedFlags, kFlags,
                                         28),
    Of<Root::Enum_APINodeNetworkFlags>("Root.APINodeNetworkFlags", Root::EnumNames_APINodeNetworkFlags, kFlags, 6),
    Of<Root::Enum_APINodeType>("Root.APINodeType", Root::EnumNames_APINodeType, kEnum, 13),
    Of<Root::Enum_APINodeVisibility>("Root.APINodeVisibility", Root::EnumNames_APINodeVisibility, kEnum, 16),
    Of<Root::Enum_ArraySortMethod>("Root.ArraySortMethod", Root::EnumNames_ArraySortMethod, kEnum, 4),
    Of<Root::Enum_Axes>("Root.Axes", Root::EnumNames_Axes, kFlags, 3),
    Of<Root::Enum_BlendingMode>("Root.BlendingMode", Root::EnumNames_BlendingMode, kEnum, 9),
    Of<Root::Enum_BrandingAlignment>("Root.BrandingAlignment", Root::EnumNames_BrandingAlignment, kEnum, 2),
    Of<Root::Enum_BrandingLabel>("Root.BrandingLabel", Root::EnumNames_BrandingLabel, kEnum, 2),
    Of<Root::Enum_BrandingType>("Root.BrandingType", Root::EnumNames_BrandingType, kEnum, 5),
    Of<Root::Enum_BuildOptimization>("Root.BuildOptimization", Root::EnumNames_BuildOptimization, kEnum, 2),
    Of<Root::Enum_CursorPollState>("Root.CursorPollState", Root::EnumNames_CursorPollState, kFlags, 3),
    Of<Root::Enum_Difficulty>("Root.Difficulty", Root::EnumNames_Difficulty, kEnum, 4),
    Of<Root::Enum_Direction4>("Root.Direction4", Root::EnumNames_Direction4, kEnum, 4),
    Of<Root::Enum_KeyboardKey>("Root.KeyboardKey", Root::EnumNames_KeyboardKey, kEnum, 116),
    Of<Root::Enum_LogLevel>("Root.LogLevel", Root::EnumNames_LogLevel, kEnum, 8),
    Of<Root::Enum_LogProcess>("Root.LogProcess", Root::EnumNames_LogProcess, kEnum, 4),
    Of<Root::Enum_MouseButton>("Root.MouseButton", Root::EnumNames_MouseButton, kEnum, 4),
    Of<Root::Enum_ObjectResourceMoveAction>("Root.ObjectResourceMoveAction", Root::EnumNames_ObjectResourceMoveAction,
                                            kEnum, 4),
    Of<Root::Enum_PropertyAspect>("Root.PropertyAspect", Root::EnumNames_PropertyAspect, kEnum, 7),
    Of<Root::Enum_ResourceFormatStatus>("Root.ResourceFormatStatus", Root::EnumNames_ResourceFormatStatus, kEnum, 4),
    Of<Root::Enum_ScriptLanguage>("Root.ScriptLanguage", Root::EnumNames_ScriptLanguage, kEnum, 8),
    Of<Root::Enum_StandardOrientation>("Root.StandardOrientation", Root::EnumNames_StandardOrientation, kEnum, 6),
    Of<Root::Enum_StandardRepeatingMethod>("Root.StandardRepeatingMethod", Root::EnumNames_StandardRepeatingMethod,
                                           kEnum, 3),
    Of<Root::Enum_StandardTransitionCurve>("Root.StandardTransitionCurve", Root::EnumNames_StandardTransitionCurve,
                                           kEnum, 3),
    Of<Root::Enum_SystemLaunchMode>("Root.SystemLaunchMode", Root::EnumNames_SystemLaunchMode, kEnum, 5),
    Of<Root::Enum_SystemState>("Root.SystemState", Root::EnumNames_SystemState, kEnum, 4),
    Of<Root::Enum_VariantType>("Root.VariantType", Root::EnumNames_VariantType, kEnum, 2),
    Of<Root::StreamMemory::Enum_StreamMemoryFlags>("Root.StreamMemory.StreamMemoryFlags",
                                                   Root::StreamMemory::EnumNames_StreamMemoryFlags, kFlags, 1),
    Of<Root::Structure::Enum_CompareOperation>("Root.Structure.CompareOperation",
                                               Root::Structure::EnumNames_CompareOperation, kEnum, 9),
    Of<Walk>("Root.Text.ExpressionWalkFlags", Text::EnumNames_ExpressionWalkFlags, kFlags, 5),
    Of<Text::Enum_Units>("Root.Text.Units", Text::EnumNames_Units, kEnum, 13),
    Of<Root::ResourceStylesheetRuleSelector::Enum_SelectorMode>(
        "Root.ResourceStylesheetRuleSelector.SelectorMode",
        Root::ResourceStylesheetRuleSelector::EnumNames_SelectorMode, kEnum, 3),
    Of<Root::EditorToolbarTool::Enum_WindowType>("Root.EditorToolbarTool.WindowType",
                                                 Root::EditorToolbarTool::EnumNames_WindowType, kEnum, 2),
};

// Compares the text of the full dotted path, so a nested enumeration needs its class in the name,
// as in Root.Text.Units. Gives null when no row matches; both callers test for that. The pointer
// leads into kTables and stays valid for the whole run.
const Table* FindTable(const String& node) {
  for (const Table& table : kTables) {
    if (node == table.node) return &table;
  }
  return nullptr;
}

// Widens to 64 bits so that values of different enumerations fit one column. An unsigned 32-bit
// set is filled with zeros on the way, so its top bit stays 0x80000000.
template <class E> uint64_t V(E value) { return static_cast<uint64_t>(value); }

// A value by name: the C++ constant's value and the value the name stands for.
struct Value {
  const char* node;
  const char* name;
  uint64_t expected;
  uint64_t constant;
};

// The samples favour places where an order is easily mistaken: in KeyboardKey the digit 0 follows
// 9, so _1 is 28, _9 is 36 and _0 is 37, and RightBracket comes before LeftBracket. Last entries
// such as Kana, 115 in a table of 116, would show a shift anywhere before them.
const Value kValues[] = {
    {"Root.KeyboardKey", "None", 0, V(Root::Enum_KeyboardKey::E_None)},
    {"Root.KeyboardKey", "Grave", 27, V(Root::Enum_KeyboardKey::E_Grave)},
    {"Root.KeyboardKey", "_1", 28, V(Root::Enum_KeyboardKey::E__1)},
    {"Root.KeyboardKey", "_9", 36, V(Root::Enum_KeyboardKey::E__9)},
    {"Root.KeyboardKey", "_0", 37, V(Root::Enum_KeyboardKey::E__0)},
    {"Root.KeyboardKey", "RightBracket", 40, V(Root::Enum_KeyboardKey::E_RightBracket)},
    {"Root.KeyboardKey", "LeftBracket", 41, V(Root::Enum_KeyboardKey::E_LeftBracket)},
    {"Root.KeyboardKey", "X", 24, V(Root::Enum_KeyboardKey::E_X)},
    {"Root.KeyboardKey", "T", 20, V(Root::Enum_KeyboardKey::E_T)},
    {"Root.KeyboardKey", "Kana", 115, V(Root::Enum_KeyboardKey::E_Kana)},
    {"Root.APINodeFlags", "intrinsic", 0x1, V(Root::Enum_APINodeFlags::E_intrinsic)},
    {"Root.APINodeFlags", "branches", 0x80000000, V(Root::Enum_APINodeFlags::E_branches)},
    {"Root.APINodeGeneratedFlags", "registered", 0x100000, V(Root::Enum_APINodeGeneratedFlags::E_registered)},
    {"Root.APINodeGeneratedFlags", "argument", 0x8000000, V(Root::Enum_APINodeGeneratedFlags::E_argument)},
    {"Root.APINodeNetworkFlags", "server", 0x1, V(Root::Enum_APINodeNetworkFlags::E_server)},
    {"Root.APINodeNetworkFlags", "redundant", 0x20, V(Root::Enum_APINodeNetworkFlags::E_redundant)},
    {"Root.APINodeEditorFlags", "Event_Silent", 0x400, V(Root::Enum_APINodeEditorFlags::E_Event_Silent)},
    {"Root.APINodeType", "unresolved", 12, V(Root::Enum_APINodeType::E_unresolved)},
    {"Root.APINodeVisibility", "test", 10, V(Root::Enum_APINodeVisibility::E_test)},
    {"Root.APINodeVisibility", "test_boot", 11, V(Root::Enum_APINodeVisibility::E_test_boot)},
    {"Root.Axes", "X", 0x1, V(Axes::E_X)},
    {"Root.Axes", "Y", 0x2, V(Axes::E_Y)},
    {"Root.Axes", "Z", 0x4, V(Axes::E_Z)},
    {"Root.CursorPollState", "Position", 0x1, V(Root::Enum_CursorPollState::E_Position)},
    {"Root.CursorPollState", "Buttons", 0x2, V(Root::Enum_CursorPollState::E_Buttons)},
    {"Root.CursorPollState", "Tilt", 0x4, V(Root::Enum_CursorPollState::E_Tilt)},
    {"Root.LogLevel", "Internal", 7, V(Root::Enum_LogLevel::E_Internal)},
    {"Root.LogProcess", "Relay", 3, V(Root::Enum_LogProcess::E_Relay)},
    {"Root.VariantType", "Various", 1, V(Root::Enum_VariantType::E_Various)},
    {"Root.StreamMemory.StreamMemoryFlags", "PointerSwizzle", 0x1,
     V(Root::StreamMemory::Enum_StreamMemoryFlags::E_PointerSwizzle)},
    {"Root.Structure.CompareOperation", "Contains", 8, V(Root::Structure::Enum_CompareOperation::E_Contains)},
    {"Root.Text.ExpressionWalkFlags", "stop_quote", 0x10, V(Walk::E_stop_quote)},
    {"Root.Text.Units", "Memory_PiB", 12, V(Text::Enum_Units::E_Memory_PiB)},
    {"Root.ResourceStylesheetRuleSelector.SelectorMode", "Tag", 2,
     V(Root::ResourceStylesheetRuleSelector::Enum_SelectorMode::E_Tag)},
    {"Root.EditorToolbarTool.WindowType", "ToolResources", 1,
     V(Root::EditorToolbarTool::Enum_WindowType::E_ToolResources)},
};

// The table index of a value: the value itself, or for a flags set its bit.
int IndexOf(const Table& table, uint64_t value) {
  // An enumeration counts from zero without gaps, so its value is already the position of its
  // name.
  if (!table.expectFlags) return static_cast<int>(value);
  int bit = 0;
  // Counts the shifts needed to bring the value down to 1: 0x20 takes five and gives index 5, and
  // 0x80000000 gives 31, the last of 32 names. The value must have a single bit set; with several,
  // the highest one decides.
  while (value > 1) {
    value >>= 1;
    ++bit;
  }
  return bit;
}

TEST(EnumNames, EveryTableHasItsKindAndSize) {
  for (const Table& table : kTables) {
    SCOPED_TRACE(table.node);
    EXPECT_EQ(table.names->size(), table.size);
    EXPECT_EQ(table.isFlags, table.expectFlags);
  }
}

TEST(EnumNames, ValuesAndNamesAgree) {
  for (const Value& value : kValues) {
    SCOPED_TRACE(String(value.node) + "." + value.name);
    const Table* table = FindTable(value.node);
    // Stops the test here, because the lines below dereference the table.
    ASSERT_TRUE(table);
    EXPECT_EQ(value.constant, value.expected);
    // For server in APINodeNetworkFlags the expected 0x1 becomes index 0, and for redundant 0x20
    // becomes index 5, the last of the 6 names.
    EXPECT_EQ(table->names->at(IndexOf(*table, value.expected)), value.name);
  }
}

// The value types: 32 bits for every set here, signed for enumerations.
static_assert(std::same_as<std::underlying_type_t<Root::Enum_APINodeFlags>, uint32_t>);
// Signed, unlike the flags sets.
static_assert(std::same_as<std::underlying_type_t<Root::Enum_KeyboardKey>, int32_t>);
static_assert(std::same_as<TAV::FlagBits<32>::Underlying, uint32_t>);
// The step to 64 bits comes with the 33rd flag. APINodeFlags already names 32, so one more flag
// there would no longer fit its present type.
static_assert(std::same_as<TAV::FlagBits<33>::Underlying, uint64_t>);

// Only flags sets have the operators.
template <class E>
concept HasOr = requires(E a) { a | a; };
// Covers a set at namespace level and two nested in classes, since the operators have to be found
// for both.
static_assert(HasOr<Axes> && HasOr<Walk> && HasOr<Root::StreamMemory::Enum_StreamMemoryFlags>);
static_assert(!HasOr<Root::Enum_KeyboardKey> && !HasOr<Root::Enum_VariantType> && !HasOr<Text::Enum_Units>);
// Neither a plain integer nor an ordinary enumeration may count as a flags set, or the operators
// would spread to them.
static_assert(!TAV::FlagsSet<int> && !TAV::FlagsSet<Root::Enum_APINodeType>);
// Mixing in an integer, on either side, still yields the enumeration type, so results can be
// combined further without a cast.
static_assert(std::same_as<decltype(Axes::E_X | 4), Axes> && std::same_as<decltype(4 & Axes::E_X), Axes> &&
              std::same_as<decltype(~Axes::E_X), Axes>);

TEST(FlagOperators, CombineWithValuesAndPlainIntegers) {
  // Starts at 0x1 and gains 0x4, which makes the 0x5 expected in the table below.
  Axes assigned = Axes::E_X;
  assigned |= Axes::E_Z;
  Axes masked = Axes::E_X | Axes::E_Y;
  // Masks 0x3 with a plain 2, so just the Y bit remains.
  masked &= 2;
  struct Case {
    const char* what;
    uint64_t got;
    uint64_t expected;
  };
  // The inverted value shows that the complement covers all 32 bits, not just the three named
  // axes: ~0x1 is 0xFFFFFFFE. The top-bit row would come out sign-extended, as 0xFFFFFFFF80000001,
  // if the set's type were signed.
  const Case cases[] = {
      {"value | value", V(Axes::E_X | Axes::E_Y), 0x3},
      {"value | int", V(Axes::E_X | 4), 0x5},
      {"int | value", V(4 | Axes::E_Y), 0x6},
      {"value & value", V((Axes::E_X | Axes::E_Y) & Axes::E_Y), 0x2},
      {"int & value", V(3 & Axes::E_Y), 0x2},
      {"value & int", V(Axes::E_Z & 3), 0x0},
      {"~value", V(~Axes::E_X), 0xFFFFFFFE},
      {"|=", V(assigned), 0x5},
      {"&= int", V(masked), 0x2},
      {"top bit", V(Root::Enum_APINodeFlags::E_branches | 1), 0x80000001},
      {"class-level set", V(Walk::E_stop_symbol | Walk::E_stop_quote), 0x11},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST(FlagOperators, CompareWithPlainIntegers) {
  // X is 0x1 and Y is 0x2, so the combined value compared below is 3.
  const Axes xy = Axes::E_X | Axes::E_Y;
  struct Case {
    const char* what;
    bool got;
    bool expected;
  };
  // HasAny needs one shared bit, not all of them: 0x3 and 0x6 share 0x2, so it holds although Z is
  // missing from the value. The masked row checks the opposite case, where 0x3 & 0x4 leaves
  // nothing.
  const Case cases[] = {
      {"value == int", xy == 3, true},
      {"int == value", 3 == xy, true},
      {"value == other int", xy == 1, false},
      {"value != int", xy != 1, true},
      {"int != value", 3 != xy, false},
      {"masked != 0", (xy & Axes::E_Z) != 0, false},
      {"HasAny", Root::HasAny(xy, Axes::E_Y | Axes::E_Z), true},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST(EnumNames, IndexOutsideATableGivesAnEmptyNameAndAnError) {
  tavtest::LogCapture log;
  // Axes has indexes 0 to 2, so 3 is the first one past the end.
  EXPECT_EQ(Root::EnumNames_Axes.at(3), "");
  EXPECT_EQ(Root::EnumNames_KeyboardKey.at(-1), "");
  EXPECT_TRUE(log.Has(kError, "Invalid 'String' array index: 3, size: 3"));
  // The index is reported as an unsigned 32-bit number, so the -1 passed above appears as
  // 4294967295.
  EXPECT_TRUE(log.Has(kError, "Invalid 'String' array index: 4294967295, size: 116"));
}

TEST(EnumNames, NetworkFlagsTravelAsNamesInBitOrder) {
  TAV::SerialXMLWrite writer;
  // Combined with client first, while the text expected below starts with server, so the order
  // must come from the bits and not from the expression.
  int flags = static_cast<int>(Root::Enum_APINodeNetworkFlags::E_client | Root::Enum_APINodeNetworkFlags::E_server);
  writer.SerializeFlags("NetworkFlags", Root::EnumNames_APINodeNetworkFlags, flags, 0);
  EXPECT_NE(writer.GetText().find("NetworkFlags=\"server,client\""), String::npos) << writer.GetText();

  TAV::SerialXMLRead reader;
  // The names stand in reverse bit order here: reading must accept any order and still give 0x1 |
  // 0x2.
  reader.Parse("<Root NetworkFlags=\"client,server\"/>");
  ASSERT_FALSE(reader.HasError());
  // Starts at zero so that both bits found afterwards must come from the text.
  int read = 0;
  reader.SerializeFlags("NetworkFlags", Root::EnumNames_APINodeNetworkFlags, read, 0);
  EXPECT_EQ(read, 0x3);
}

// The registry read from api/Root.xml, as start-up reads it.
class RootDescription : public tavtest::RootAPI {
 protected:
  tavtest::LogCapture mLog;  // made before the fixture reads the file
};

TEST_F(RootDescription, LoadsWithoutWarnings) {
  for (const Root::LogEntry& entry : mLog.Entries()) {
    // Levels are compared as numbers, so anything from warning upwards fails, not warnings alone.
    // The entry's own text is shown with the failure.
    EXPECT_LT(entry.Level, kWarning) << entry.Message;
  }
}

// Needs the loaded registry, and uses both lists: kTables for the kind and the full run of names,
// kValues for the numbers behind some of them.
TEST_F(RootDescription, EveryTableMatchesItsEnumeration) {
  for (const Table& table : kTables) {
    SCOPED_TRACE(table.node);
    NodePtr node = Node(table.node);
    // A path absent from the registry ends the test, since the node is dereferenced next.
    ASSERT_TRUE(node);
    EXPECT_EQ(node->m_NodeType, table.expectFlags ? Kind::E_flags : Kind::E_enum);
    TAV::StringArray constants;
    for (const NodePtr& child : node->m_Children) {
      // Children that are empty or are not constants are passed over, so they don't shift the
      // positions of the names.
      if (child && child->Is(Kind::E_const)) constants.push_back(child->m_Name);
    }
    // Compares length and order as well as spelling. Two swapped names would fail here even though
    // both lists hold the same words.
    EXPECT_EQ(constants, *table.names);
  }
  for (const Value& value : kValues) {
    NodePtr constant = Node(String(value.node) + "." + value.name);
    ASSERT_TRUE(constant);
    // The cast to 32 unsigned bits matters for APINodeFlags.branches: should the constant come
    // back as a signed number, widening it directly would give 0xFFFFFFFF80000000 and not the
    // expected 0x80000000.
    EXPECT_EQ(static_cast<uint32_t>(constant->Get_ConstantValue()), value.expected) << value.node << "." << value.name;
  }
}

// Every enumeration of the description has its table.
TEST_F(RootDescription, EveryEnumerationHasATable) {
  // A std::function rather than an auto lambda, because the body calls itself by name. It captures
  // by reference and is used only while this test runs.
  std::function<void(const NodePtr&, const String&)> walk = [&](const NodePtr& node, const String& path) {
    for (const NodePtr& child : node->m_Children) {
      if (!child) continue;
      // The path grows by one name at each level and so matches the spelling in kTables, for
      // instance Root, then Root.Text, then Root.Text.Units.
      const String name = path + "." + child->m_Name;
      if (child->Is(Kind::E_enum) || child->Is(Kind::E_flags)) {
        // Doesn't stop at the first failure, so one run lists every enumeration that lacks a row.
        EXPECT_TRUE(FindTable(name)) << name;
      }
      // Descends into classes alone, which is how enumerations nested in a class are reached;
      // those under other kinds of node are not visited.
      if (child->Is(Kind::E_class)) walk(child, name);
    }
  };
  walk(Node("Root"), "Root");
}

}  // namespace
