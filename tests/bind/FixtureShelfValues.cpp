// Fixture.Shelf's arrays of values (structures, callbacks, variants).
#include "FixturePlugin.h"

#include "bind/LuaFamilies.h"
#include "model/ArrayAccessors.h"

namespace Fixture {

TAV_DEFINE_MEMBERS(Shelf, FIXTURE_SHELF_VALUE_MEMBERS)

namespace {

const TAV::BindingEntry kShelfValueEntries[] = {
    TAV_ARRAY_BINDING_ENTRIES(Shelf, "Fixture.Shelf", FIXTURE_SHELF_VALUE_MEMBERS)};

}  // namespace

std::span<const TAV::BindingEntry> ShelfValueEntries() { return kShelfValueEntries; }

}  // namespace Fixture
