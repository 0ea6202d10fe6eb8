/*
 * Hands the plug-in's record and back-end classes, with its binding rows, to one registrar that
 * both registration steps go through.
 */
#include "plugins/physicsjolt/Registration.h"

#include "plugins/physicsjolt/Physics.h"

namespace PhysicsJolt {

namespace {

constexpr TAV::ClassRow kClasses[] = {TAV::StructClass<BodyUserData>("PhysicsJolt.BodyUserData"),
                                      TAV::ObjectClass<Physics>("PhysicsJolt.Physics")};
constexpr TAV::EntryList kEntries[] = {&BindingEntries};

}  // namespace

TAV::PluginRegistrar& Registrar() {
  // Made on the first call, so both steps reach the same object.
  static TAV::PluginRegistrar sRegistrar("PhysicsJolt", kClasses, kEntries);
  return sRegistrar;
}

void Preregister() { Registrar().Preregister(); }
void Register() { Registrar().Register(); }

}  // namespace PhysicsJolt
