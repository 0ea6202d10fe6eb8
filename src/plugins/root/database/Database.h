#pragma once
// Root.Database and Root.DatabaseResult: the interface that database
// plug-ins implement. The Root plug-in fixes only the operations; what the
// connection parameters mean, how text is escaped and what a row holds is
// the implementing plug-in's.
#include <cstdint>

#include "base/Abstract.h"
#include "plugins/root/map/MapStringVariant.h"
#include "plugins/root/registration/TypeRules.h"

namespace Root {

class DatabaseResult;

class Database : public TAV::ApiObject<Database> {
 public:
  virtual bool Connect(const String& a, const String& b, const String& c, const String& d) = 0;
  virtual String Get_Error() { return String(); }
  virtual String EscapeString(const String& text) = 0;
  virtual TAV::StrongPtr<DatabaseResult> Query(const String& query) = 0;
  virtual void Close() = 0;
  virtual int32_t Get_AffectedRows() { return 0; }

  void Serialize(TAV::Serial* serial) override;

  bool m_Connected = false;
};

class DatabaseResult : public TAV::ApiObject<DatabaseResult> {
 public:
  // One row: column name to value.
  virtual MapStringVariant Func_FetchRow() = 0;
  virtual int32_t Get_NumRows() { return 0; }

  // The databases the two reach, then the object part.
  bool operator==(const DatabaseResult& other) const {
    return m_Database.lock().Ptr() == other.m_Database.lock().Ptr() && Equality(other);
  }

  TAV::WeakPtr<Database> m_Database;
};

}  // namespace Root
