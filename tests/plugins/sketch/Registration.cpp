/*
 * Holds the plug-in's class row and binding entries in constant tables and passes both
 * registration steps to the one registrar built from them on first use.
 */
#include "plugins/sketch/Registration.h"

#include "plugins/sketch/Stroke.h"

namespace Sketch {

namespace {

constexpr TAV::ClassRow kClasses[] = {TAV::ObjectClass<Stroke>("Sketch.Stroke")};
constexpr TAV::EntryList kEntries[] = {&StrokeBindingEntries};

}  // namespace

TAV::PluginRegistrar& Registrar() {
  static TAV::PluginRegistrar sRegistrar("Sketch", kClasses, kEntries);
  return sRegistrar;
}

void Preregister() { Registrar().Preregister(); }
void Register() { Registrar().Register(); }

}  // namespace Sketch
