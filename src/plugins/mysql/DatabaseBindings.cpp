// The binding source of the DatabaseMySQL plug-in: the member tables of its
// namespace and its two classes.
#include "bind/LuaFamilies.h"
#include "plugins/mysql/Database.h"
#include "plugins/mysql/Registration.h"

namespace DatabaseMySQL {

namespace {

const auto kEntries = TAV::KeptEntries({
    // clang-format off
    TAV_BINDING_ENTRIES(DatabaseMySQL, "DatabaseMySQL", DATABASEMYSQL_NAMESPACE_MEMBERS)
    TAV_BINDING_ENTRIES(DatabaseResult, "DatabaseMySQL.DatabaseResult", DATABASEMYSQL_RESULT_MEMBERS)
    TAV_BINDING_ENTRIES(Database, "DatabaseMySQL.Database", DATABASEMYSQL_DATABASE_MEMBERS)
    // clang-format on
});

}  // namespace

std::span<const TAV::BindingEntry> BindingEntries() { return kEntries; }

}  // namespace DatabaseMySQL
