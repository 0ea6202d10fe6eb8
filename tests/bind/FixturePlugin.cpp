/*
 * Exposes a few small native classes to scripts so that the binding layer can be tested through
 * them. Macro lists pair member names with binding templates and expand into one constant entry
 * table. Preregister ties the C++ types to their described names. Register then builds rows of
 * node paths and runs them against the entries that BindingEntries joins together. The held rows
 * point at slots in gHandles, which outlive the call and are replaced on the next Register.
 */
#include "FixturePlugin.h"

#include <cmath>
#include <deque>
#include <iterator>
#include <string>
#include <vector>

#include "bind/LuaFamilies.h"
#include "engine/API.h"
#include "model/ArrayAccessors.h"
#include "model/api/APINode.h"

namespace Fixture {

float Spot::Length() const { return std::sqrt(X * X + Y * Y); }

// The same member list also feeds the array binding entries below, so an array added there gets
// both, while its Field binding and held row are still written by hand.
TAV_DEFINE_MEMBERS(Thing, FIXTURE_THING_MEMBERS)

namespace {

// Spot is a plain structure without a Func__New, so its _New is bound to this. The result is a
// fresh heap object with both coordinates 0, and no pointer to it is kept here.
Spot* NewSpot() { return new Spot(); }

// clang-format off
#define FIXTURE_SPOT_BINDINGS(ROW, C)                      \
  ROW(C, BIND, X, TAV::Field<&Spot::X>)                    \
  ROW(C, BIND, Y, TAV::Field<&Spot::Y>)                    \
  ROW(C, BIND, Length, TAV::Function<&Spot::Length>)       \
  ROW(C, BIND, _New, TAV::Constructor<&NewSpot>)
// Step's extra template arguments are the defaults of its last two parameters, by = 1 and wrap =
// true. Step(5) therefore gives 5 + 1 = 6, and Step(5, 2, 0) gives -7. The parentheses around it
// keep its commas from splitting the macro argument.
#define FIXTURE_THING_BINDINGS(X, C)                                  \
  X(C, BIND, Count, TAV::Field<&Thing::m_Count>)                      \
  X(C, BIND, Label, TAV::Field<&Thing::m_Label>)                      \
  X(C, BIND, Where, TAV::Field<&Thing::m_Where>)                      \
  X(C, BIND, Path, TAV::Field<&Thing::m_Path>)                        \
  X(C, BIND, Friends, TAV::Field<&Thing::m_Friends>)                  \
  X(C, BIND, Partner, TAV::Field<&Thing::m_Partner>)                  \
  X(C, BIND, Total, TAV::Field<&Thing::s_Total>)                      \
  X(C, BIND, Add, TAV::Function<&Thing::Add>)                         \
  X(C, BIND, Step, (TAV::Function<&Thing::Step, 1, true>))            \
  X(C, BIND, Echo, TAV::Function<&Thing::Echo>)                       \
  X(C, BIND, Meet, TAV::Function<&Thing::Meet>)                       \
  X(C, BIND, Moved, TAV::Function<&Thing::Moved>)                     \
  X(C, BIND, Shift, TAV::Function<&Thing::Shift>)                     \
  X(C, BIND, Sum, TAV::Function<&Thing::Sum>)                         \
  X(C, BIND, Ping, TAV::Invoked<&Thing::Ping>)                        \
  X(C, BIND, _Callback_Ping, TAV::CallbackMaker<&Thing::Ping>)        \
  X(C, BIND, _New, TAV::Constructor<&Thing::Func__New>)               \
  X(C, BIND, _Clone, TAV::Clone<Thing>)
// Only the factory and the clone are Gadget's own; an inherited member such as Count is bound
// once, in Thing's list.
#define FIXTURE_GADGET_BINDINGS(X, C)                                 \
  X(C, BIND, _New, TAV::Constructor<&Gadget::Func__New>)              \
  X(C, BIND, _Clone, TAV::Clone<Gadget>)
// clang-format on

const TAV::BindingEntry kBindingEntries[] = {
    // clang-format off
    TAV_BINDING_ENTRIES(Spot, "Fixture.Spot", FIXTURE_SPOT_BINDINGS)
    TAV_BINDING_ENTRIES(Thing, "Fixture.Thing", FIXTURE_THING_BINDINGS)
    TAV_ARRAY_BINDING_ENTRIES(Thing, "Fixture.Thing", FIXTURE_THING_MEMBERS)
    TAV_BINDING_ENTRIES(Gadget, "Fixture.Gadget", FIXTURE_GADGET_BINDINGS)
    // clang-format on
};

// The held rows: each member node with what it stores.
const struct {
  const char* code;
  const char* name;
} kHeldRows[] = {
    {"hSW", "Fixture.Spot.X"},        {"hSW", "Fixture.Spot.Y"},       {"hS", "Fixture.Spot.Length"},
    {"hNS", "Fixture.Spot._New"},     {"hSW", "Fixture.Thing.Count"},  {"hSW", "Fixture.Thing.Label"},
    {"hSW", "Fixture.Thing.Where"},   {"hSW", "Fixture.Thing.Path"},   {"hSW", "Fixture.Thing.Friends"},
    {"hSW", "Fixture.Thing.Partner"}, {"hSW", "Fixture.Thing.Total"},  {"hS", "Fixture.Thing.Add"},
    {"hS", "Fixture.Thing.Step"},     {"hS", "Fixture.Thing.Echo"},    {"hS", "Fixture.Thing.Meet"},
    {"hS", "Fixture.Thing.Moved"},    {"hS", "Fixture.Thing.Shift"},   {"hS", "Fixture.Thing.Sum"},
    {"hNS", "Fixture.Thing.Ping"},    {"hNS", "Fixture.Thing._New"},   {"hS", "Fixture.Thing._Clone"},
    {"hNS", "Fixture.Gadget._New"},   {"hS", "Fixture.Gadget._Clone"}, {"hNS", "Fixture.Shelf._New"},
};

// A deque, because the rows keep pointers to its elements and appending at the end never moves the
// existing ones. A vector would leave earlier rows dangling when it grew.
std::deque<TAV::StrongPtr<Root::APINode>> gHandles;

using Generated = Root::Enum_APINodeGeneratedFlags;
// Register picks child nodes by this mask, so a generated accessor of a kind not listed here gets
// no row.
constexpr Generated kAccessors =
    Generated::E_getter | Generated::E_setter | Generated::E_arrayer_add | Generated::E_arrayer_insertat |
    Generated::E_arrayer_insert | Generated::E_arrayer_removeat | Generated::E_arrayer_remove |
    Generated::E_arrayer_getat | Generated::E_arrayer_getbackat | Generated::E_arrayer_setat |
    Generated::E_arrayer_setbackat | Generated::E_arrayer_clear | Generated::E_arrayer_size;

}  // namespace

// Piece is registered here but has no rows in Register, as its methods are scripted.
void Preregister() {
  TAV::API& api = *TAV::gAPI;
  api.RegisterStruct<Spot>("Fixture.Spot");
  api.RegisterType<Thing>("Fixture.Thing");
  api.RegisterType<Gadget>("Fixture.Gadget");
  api.RegisterType<Piece>("Fixture.Piece");
  api.RegisterType<Shelf>("Fixture.Shelf");
}

// The held rows, then a plain row for each generated accessor of the
// classes, then the callback method bound again to its callback maker.
void Register() {
  gHandles.clear();
  std::vector<TAV::RegistrationRow> rows;
  // Points into gHandles rather than into rows, so it stays valid when rows reallocates.
  TAV::StrongPtr<Root::APINode>* ping = nullptr;
  for (const auto& held : kHeldRows) {
    rows.push_back({held.code, held.name, &gHandles.emplace_back()});
    if (std::string(held.name) == "Fixture.Thing.Ping") ping = rows.back().handle;
  }
  // Owns the text behind the rows' name pointers until the rows have run. A vector could move
  // short strings, and their characters with them.
  std::deque<std::string> names;
  // These types must already be found in gAPI, since their children are read straight from the
  // result.
  for (const char* type : {"Fixture.Spot", "Fixture.Thing", "Fixture.Gadget", "Fixture.Shelf"})
    for (const TAV::StrongPtr<Root::APINode>& child : TAV::gAPI->Find(type)->m_Children)
      if (child->Has(kAccessors)) rows.push_back({"S", names.emplace_back(child->Func_GetURI()).c_str()});
  // Comes after Ping's held row and shares its handle, so a script's thing:Ping() returns a
  // callback instead of raising mPings.
  rows.push_back({"C", "Fixture.Thing.Ping", ping});
  TAV::RunRegistrationRows(rows, TAV::BindingTable(BindingEntries()));
}

// This source's entries, then the shelf's.
std::span<const TAV::BindingEntry> BindingEntries() {
  // Built on the first call and unchanged afterwards, which keeps the returned spans valid.
  static const std::vector<TAV::BindingEntry> sEntries = [] {
    std::vector<TAV::BindingEntry> entries(std::begin(kBindingEntries), std::end(kBindingEntries));
    for (std::span<const TAV::BindingEntry> shelf : {ShelfPointerEntries(), ShelfValueEntries()})
      entries.insert(entries.end(), shelf.begin(), shelf.end());
    return entries;
  }();
  return sEntries;
}

}  // namespace Fixture
