// Fixture.Shelf's constructor and its arrays of pointers. The shelf's array
// accessors take most of the plug-in's build, so its arrays of values are
// bound from a source of their own (FixtureShelfValues.cpp).
#include "FixturePlugin.h"

#include "bind/LuaFamilies.h"
#include "model/ArrayAccessors.h"

namespace Fixture {

TAV_DEFINE_MEMBERS(Shelf, FIXTURE_SHELF_POINTER_MEMBERS)

namespace {

#define FIXTURE_SHELF_BINDINGS(X, C) X(C, BIND, _New, TAV::Constructor<&Shelf::Func__New>)

const TAV::BindingEntry kShelfPointerEntries[] = {
    // clang-format off
    TAV_BINDING_ENTRIES(Shelf, "Fixture.Shelf", FIXTURE_SHELF_BINDINGS)
    TAV_ARRAY_BINDING_ENTRIES(Shelf, "Fixture.Shelf", FIXTURE_SHELF_POINTER_MEMBERS)
    // clang-format on
};

}  // namespace

std::span<const TAV::BindingEntry> ShelfPointerEntries() { return kShelfPointerEntries; }

}  // namespace Fixture
