/*
 * Builds the plug-in's one registrar on first use and runs both registration steps on that same
 * object.
 */
#include "plugins/mysql/Registration.h"

#include "plugins/mysql/Database.h"

namespace DatabaseMySQL {

namespace {

constexpr TAV::ClassRow kClasses[] = {TAV::ObjectClass<DatabaseResult>("DatabaseMySQL.DatabaseResult"),
                                      TAV::ObjectClass<Database>("DatabaseMySQL.Database")};
// Holds the function's address, so initialising this constant does not call it.
constexpr TAV::EntryList kEntries[] = {&BindingEntries};

}  // namespace

TAV::PluginRegistrar& Registrar() {
  static TAV::PluginRegistrar sRegistrar("DatabaseMySQL", kClasses, kEntries);
  return sRegistrar;
}

void Preregister() { Registrar().Preregister(); }
void Register() { Registrar().Register(); }

}  // namespace DatabaseMySQL
