// The binding source of Sketch.Stroke: its member table.
#include "bind/LuaFamilies.h"
#include "plugins/sketch/Registration.h"
#include "plugins/sketch/Stroke.h"

namespace Sketch {

namespace {

const auto kEntries = TAV::KeptEntries({
    // clang-format off
    TAV_BINDING_ENTRIES(Stroke, "Sketch.Stroke", SKETCH_STROKE_MEMBERS)
    TAV_LENT_ARRAY_BINDING_ENTRIES(Stroke, "Sketch.Stroke", SKETCH_STROKE_MEMBERS)
    // clang-format on
});

}  // namespace

std::span<const TAV::BindingEntry> StrokeBindingEntries() { return kEntries; }

}  // namespace Sketch
