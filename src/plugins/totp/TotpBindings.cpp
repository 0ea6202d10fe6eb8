// The binding source of the TOTP namespace: its member table.
#include <stdexcept>

#include "bind/LuaFamilies.h"
#include "engine/lua/LuaValues.h"
#include "plugins/totp/Registration.h"
#include "plugins/totp/Totp.h"

namespace TOTP {

namespace {

// TAV::Function<F> whose wrapper raises a key the base32 decoder rejects as
// a Lua error with the decoder's message, which the script can catch; the
// exception would otherwise end the run at its outermost guard.
template <auto F> int LuaKeyChecked(lua_State* state, void* instance) {
  try {
    return TAV::Function<F>::kFunction(state, instance);
  } catch (const std::invalid_argument& failure) {
    TAV::LuaRaiseError(state, failure.what());
  }
}
template <auto F> struct KeyChecked : TAV::Function<F> {
  static constexpr TAV::ScriptFunction kFunction = &LuaKeyChecked<F>;
};

const auto kEntries = TAV::KeptEntries({
    // clang-format off
    TAV_BINDING_ENTRIES(TOTP, "TOTP", TOTP_NAMESPACE_MEMBERS)
    // clang-format on
});

}  // namespace

std::span<const TAV::BindingEntry> NamespaceBindingEntries() { return kEntries; }

}  // namespace TOTP
