/*
 * Hands the registrar the plug-in's class rows and binding entry functions as constant tables, and
 * makes that one registrar on first use, so Preregister and Register act on the same object
 * without relying on the order of static initialisation.
 */
#include "plugins/physicsbox2d/Registration.h"

#include "plugins/physicsbox2d/Physics.h"

namespace PhysicsBox2D {

namespace {

constexpr TAV::ClassRow kClasses[] = {
    TAV::StructClass<BodyUserDataPositionLimit>("PhysicsBox2D.BodyUserDataPositionLimit"),
    TAV::StructClass<BodyUserData>("PhysicsBox2D.BodyUserData"),
    TAV::ObjectClass<Physics>("PhysicsBox2D.Physics"),
};
constexpr TAV::EntryList kEntries[] = {&BodyUserDataPositionLimitBindingEntries, &BodyUserDataBindingEntries,
                                       &PhysicsBindingEntries};

}  // namespace

TAV::PluginRegistrar& Registrar() {
  static TAV::PluginRegistrar sRegistrar("PhysicsBox2D", kClasses, kEntries);
  return sRegistrar;
}

void Preregister() { Registrar().Preregister(); }
void Register() { Registrar().Register(); }

}  // namespace PhysicsBox2D
