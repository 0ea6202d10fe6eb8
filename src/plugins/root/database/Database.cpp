/*
 * Generates Database's Serialize from its member table, where Connected is the only field.
 */
#include "plugins/root/database/Database.h"

#include "base/SerialMembers.h"

namespace Root {

TAV_DEFINE_SERIALIZE_OBJECT(Database, TAV::Abstract, ROOT_DATABASE_MEMBERS)

}  // namespace Root
