// The binding entries of Root.Variant's raw arrays: one accessor set per
// element kind (the variant's other entries are in VariantBindings.cpp).
#include <type_traits>

#include "base/Variant.h"
#include "bind/LuaFamilies.h"
#include "model/ArrayAccessors.h"
#include "model/api/APINode.h"
#include "plugins/root/bind/ClassBindings.h"

namespace Root {

namespace {

// The raw array views of a variant, one accessor set per element kind,
// edited as a whole through the variant's own raw accessors: each is a copy
// of the variant's value (empty for a value of another kind), changed and
// stored back (never into a value of another kind). The accessors are
// members of a class that adds nothing to the variant, so that they run on
// the variant a script holds.
// clang-format off
#define ROOT_VARIANT_ARRAY_MEMBERS(X, C)                                                     \
  X(C, ARRAY, ValueArrayBool, bool, simplearray, TAV::kUnlinked)                             \
  X(C, ARRAY, ValueArrayByte, uint8_t, simplearray, TAV::kUnlinked)                          \
  X(C, ARRAY, ValueArrayShort, short, simplearray, TAV::kUnlinked)                           \
  X(C, ARRAY, ValueArrayInt, int, simplearray, TAV::kUnlinked)                               \
  X(C, ARRAY, ValueArrayLong, int64_t, simplearray, TAV::kUnlinked)                          \
  X(C, ARRAY, ValueArrayFloat, float, simplearray, TAV::kUnlinked)                           \
  X(C, ARRAY, ValueArrayDouble, double, simplearray, TAV::kUnlinked)                         \
  X(C, ARRAY, ValueArrayString, String, simplearray, TAV::kUnlinked)                         \
  X(C, ARRAY, ValueArrayPointer, TAV::StrongPtr<TAV::Abstract>, simplearray, TAV::kUnlinked) \
  X(C, ARRAY, ValueArrayWeak, TAV::WeakPtr<TAV::Abstract>, simplearray, TAV::kUnlinked)
// clang-format on
class VariantArrays : public Variant {
 public:
  TAV_DECLARE_MEMBERS(ROOT_VARIANT_ARRAY_MEMBERS)
};
static_assert(sizeof(VariantArrays) == sizeof(Variant) && !std::is_polymorphic_v<Variant>);
TAV_DEFINE_MEMBERS(VariantArrays, ROOT_VARIANT_ARRAY_MEMBERS)

}  // namespace

// clang-format off
ROOT_BINDING_SOURCE(VariantArrays,
    TAV_ARRAY_BINDING_ENTRIES(VariantArrays, "Root.Variant", ROOT_VARIANT_ARRAY_MEMBERS))
// clang-format on

}  // namespace Root
