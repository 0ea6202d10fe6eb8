#pragma once
// Root.MapStringVariant: the string-keyed dictionary of variants, the form in
// which scripts exchange structured data (JSON among others). A missing key
// reads as the empty variant; values compare with the variant's equality.
#include "base/Variant.h"
#include "model/map/MapString.h"

namespace Root {

class MapStringVariant : public MapString<Variant> {};

}  // namespace Root
