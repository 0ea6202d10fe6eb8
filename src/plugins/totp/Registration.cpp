/*
 * Keeps the plug-in's one registrar, built on first use, and passes both registration steps on to
 * it.
 */
#include "plugins/totp/Registration.h"

namespace TOTP {

namespace {

constexpr TAV::EntryList kEntries[] = {&NamespaceBindingEntries};

}  // namespace

TAV::PluginRegistrar& Registrar() {
  static TAV::PluginRegistrar sRegistrar("TOTP", {}, kEntries);
  return sRegistrar;
}

void Preregister() { Registrar().Preregister(); }
void Register() { Registrar().Register(); }

}  // namespace TOTP
