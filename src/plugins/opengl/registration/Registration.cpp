#include "plugins/opengl/registration/Registration.h"

namespace OpenGL {

namespace {

constexpr TAV::EntryList kBindingSources[] = {&NamespaceBindingEntries};

}  // namespace

TAV::PluginRegistrar& Registrar() {
  static TAV::PluginRegistrar sRegistrar("OpenGL", {}, kBindingSources);
  return sRegistrar;
}

void Preregister() { Registrar().Preregister(); }
void Register() { Registrar().Register(); }

}  // namespace OpenGL
