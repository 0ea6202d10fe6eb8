/*
 * Defines the Root plug-in's node handles and their rows, and forwards lookups and filling to the
 * registrar, which was itself built with those rows.
 */
#include "model/registration/RootHandles.h"

#include "bind/PluginRegistrar.h"
#include "model/api/APINode.h"
#include "plugins/root/registration/Registration.h"

namespace Root {

TAV_DEFINE_NAMED_HANDLES(TAV_ROOT_NAMED_HANDLES)

namespace {

// Expanded from the same list as the definitions above, so each handle has its row.
const TAV::NamedHandle kNamedHandles[] = {TAV_NAMED_HANDLE_ROWS(TAV_ROOT_NAMED_HANDLES)};

}  // namespace

std::span<const TAV::NamedHandle> NamedHandles() { return kNamedHandles; }

std::span<const HandleRow> HandleRows() { return Registrar().HandleRows(); }

const TAV::StrongPtr<APINode>& HeldHandle(const char* name) { return Registrar().HeldHandle(name); }

void FillHandles() { Registrar().FillHandles(); }

const char* HandleName(const TAV::StrongPtr<APINode>& handle) { return Registrar().HandleName(handle); }

}  // namespace Root
