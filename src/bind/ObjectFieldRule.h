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

// The full scheme of a class whose table also holds events, style flags,
// parent links and child arrays (model/MemberTable.h): in the body, after
// TAV_DECLARE_MEMBERS(LIST),
//   TAV_OBJECT_SCHEME(K, Base, LIST)
// and in its source, after including base/SerialMembers.h,
//   TAV_DEFINE_OBJECT_SCHEME(K, Base, LIST)
// Serialize: the serialiser's object, the FIELD and EVENT rows in row order,
// then the base's part. Equality: the base's part, then the compared rows in
// row order (each style flag right after its value; events and parent links
// left out). CopyEvents: the base's, then each set event replaced by a clone
// of its script. The copy constructor and assignment stay the compiler's:
// strong pointers (the events too) shared, weak ones copied, arrays element
// by element.
#define TAV_OBJECT_SCHEME(K, Base, LIST)        \
  void Serialize(TAV::Serial* serial) override; \
  void CopyEvents() override;                   \
  bool operator==(const K& other) const { return Base::operator==(other) && TAV_FIELDS_EQUAL(LIST); }

#define TAV_DEFINE_OBJECT_SCHEME(K, Base, LIST) \
  TAV_DEFINE_SERIALIZE_OBJECT(K, Base, LIST)    \
  void K::CopyEvents() {                        \
    Base::CopyEvents();                         \
    TAV_COPY_EVENTS(LIST)                       \
  }
