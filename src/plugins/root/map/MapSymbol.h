#pragma once
// Root.MapSymbolInt and Root.MapSymbolVariant: the dictionaries keyed by
// interned names that native code of shaders and scenes uses. Scripts make,
// clear and count them; lookups and insertions are native. A missing key
// reads as -1 and as the empty variant, without being inserted. Never
// stored.
#include "base/Symbol.h"
#include "base/Variant.h"
#include "model/map/MapString.h"

namespace Root {

class MapSymbolInt : public MapString<int32_t, TAV::Symbol> {};
class MapSymbolVariant : public MapString<Variant, TAV::Symbol> {};

}  // namespace Root
