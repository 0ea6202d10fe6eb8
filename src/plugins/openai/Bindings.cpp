// The binding sources of the OpenAI namespace and of its eight classes: their
// member tables, the arrays' elements lent in place.
#include "bind/LuaFamilies.h"
#include "plugins/openai/Registration.h"
#include "plugins/openai/Requests.h"
#include "plugins/openai/Types.h"

namespace OpenAI {

std::span<const TAV::BindingEntry> NamespaceBindingEntries() {
  static const auto kEntries = TAV::KeptEntries({TAV_BINDING_ENTRIES(OpenAI, "OpenAI", OPENAI_NAMESPACE_MEMBERS)});
  return kEntries;
}

#define OPENAI_BINDING_SOURCE(K, LIST)                                                                       \
  std::span<const TAV::BindingEntry> K##BindingEntries() {                                                   \
    static const auto kEntries = TAV::KeptEntries(                                                           \
        {TAV_BINDING_ENTRIES(K, "OpenAI." #K, LIST) TAV_LENT_ARRAY_BINDING_ENTRIES(K, "OpenAI." #K, LIST)}); \
    return kEntries;                                                                                         \
  }
OPENAI_CLASSES(OPENAI_BINDING_SOURCE)
#undef OPENAI_BINDING_SOURCE

}  // namespace OpenAI
