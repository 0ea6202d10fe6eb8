#include "plugins/opengl/registration/Registration.h"

#include "plugins/opengl/config/Config.h"
#include "plugins/opengl/renderer/HitTestResult.h"
#include "plugins/opengl/window/RendererWindow.h"

namespace OpenGL {

namespace {

// Every OpenGL class with a class node, in registration order; each class
// issue inserts its row at its place.
constexpr TAV::ClassRow kClasses[] = {
    TAV::ObjectClass<Config>("OpenGL.Config"),
    TAV::StructClass<HitTestResult>("OpenGL.HitTestResult"),
    TAV::ObjectClass<RendererWindow>("OpenGL.RendererWindow"),
};

// The binding sources, one line each.
constexpr TAV::EntryList kBindingSources[] = {&NamespaceBindingEntries, &ConfigBindingEntries,
                                              &HitTestResultBindingEntries, &RendererWindowBindingEntries};

}  // namespace

TAV::PluginRegistrar& Registrar() {
  static TAV::PluginRegistrar sRegistrar("OpenGL", kClasses, kBindingSources);
  return sRegistrar;
}

std::span<const TAV::ClassRow> TypeRows() { return kClasses; }

void Preregister() { Registrar().Preregister(); }
void Register() { Registrar().Register(); }

}  // namespace OpenGL
