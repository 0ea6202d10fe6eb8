#pragma once
// The stored form and the equality of an object class by the rule of its
// member table (model/MemberTable.h): its FIELD rows in row order, then the
// part of its base class (for TAV::Abstract the script-added user values and
// the property scripts), so that no object loses what scripts gave it. In
// the body of K, derived from TAV::ApiObject<K, Base>:
//   TAV_OBJECT_FIELD_RULE(K, Base, LIST)
// and in its source, after including base/SerialMembers.h:
//   TAV_DEFINE_OBJECT_SERIALIZE(K, LIST)
// A class whose stored form departs from the rule writes its own Serialize
// (TAV_SERIALIZE_FIELDS in it) with a comment saying how.
#include "model/MemberTable.h"

#define TAV_OBJECT_FIELD_RULE(K, Base, LIST)    \
  using FieldRuleBase = Base;                   \
  void Serialize(TAV::Serial* serial) override; \
  bool operator==(const K& other) const { return TAV_FIELDS_EQUAL(LIST) && FieldRuleBase::operator==(other); }

#define TAV_DEFINE_OBJECT_SERIALIZE(K, LIST) \
  void K::Serialize(TAV::Serial* serial) {   \
    TAV_SERIALIZE_FIELDS(LIST)               \
    FieldRuleBase::Serialize(serial);        \
  }
