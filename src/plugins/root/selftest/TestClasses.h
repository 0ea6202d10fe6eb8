#pragma once
// The serialisation test classes: three small API classes that exist so that
// the self-tests can exercise class derivation, default values, owned
// pointers and arrays of owned pointers through every serialiser and through
// cloning. Root.TestClassesParent holds PropA ("A"), Root.TestClassesChild
// adds PropB ("B") and serialises it first; Root.TestSerialObject owns one
// object of its class (Prop) and an array of them (Array).
#include "base/Abstract.h"
#include "base/Array.h"
#include "base/Pointers.h"
#include "base/Types.h"
#include "model/MemberTable.h"

namespace Root {

// The properties as scripts read and write them, and the clones. The child
// stores PropB before the parent's members, so PropB comes before PropA.
#define ROOT_TEST_CLASSES_PARENT_MEMBERS(X, C)                      \
  X(C, BIND, _New, TAV::Constructor<&TestClassesParent::Func__New>) \
  X(C, FIELD, PropA, String, "A", kept, accessors)                  \
  X(C, BIND, _Clone, TAV::Clone<TestClassesParent>)
#define ROOT_TEST_CLASSES_CHILD_MEMBERS(X, C)                      \
  X(C, BIND, _New, TAV::Constructor<&TestClassesChild::Func__New>) \
  X(C, FIELD, PropB, String, "B", kept, accessors)                 \
  X(C, BIND, _Clone, TAV::Clone<TestClassesChild>)

class TestClassesParent : public TAV::ApiObject<TestClassesParent> {
 public:
  TestClassesParent() = default;
  TestClassesParent(const TestClassesParent& other) = default;
  // The meta record, then PropA.
  TestClassesParent& operator=(const TestClassesParent& other);
  TAV_OBJECT_EQUALITY(TestClassesParent, ROOT_TEST_CLASSES_PARENT_MEMBERS)
  bool operator!=(const TestClassesParent& other) const { return !(*this == other); }

  void Serialize(TAV::Serial* serial) override;
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override;

  const String& Get_PropA() const { return m_PropA; }
  void Set_PropA(const String& value) { m_PropA = value; }

  TAV_DECLARE_MEMBERS(ROOT_TEST_CLASSES_PARENT_MEMBERS)
};

class TestClassesChild : public TAV::ApiObject<TestClassesChild, TestClassesParent> {
 public:
  TestClassesChild() = default;
  TestClassesChild(const TestClassesChild& other) = default;
  TestClassesChild& operator=(const TestClassesChild& other);
  TAV_DERIVED_EQUALITY(TestClassesChild, TestClassesParent, ROOT_TEST_CLASSES_CHILD_MEMBERS)
  bool operator!=(const TestClassesChild& other) const { return !(*this == other); }

  void Serialize(TAV::Serial* serial) override;
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override;

  const String& Get_PropB() const { return m_PropB; }
  void Set_PropB(const String& value) { m_PropB = value; }

  TAV_DECLARE_MEMBERS(ROOT_TEST_CLASSES_CHILD_MEMBERS)
};

// Prop and Array are owned objects of the class, stored by the class's own
// body and compared by object identity.
#define ROOT_TEST_SERIAL_OBJECT_MEMBERS(X, C)                                      \
  X(C, BIND, _New, TAV::Constructor<&TestSerialObject::Func__New>)                 \
  X(C, FIELD, Prop, TAV::StrongPtr<TestSerialObject>, , own, accessors)            \
  X(C, FIELD, Array, TAV::Array<TAV::StrongPtr<TestSerialObject>>, , own, accessors) \
  X(C, ARRAY, Array, TAV::StrongPtr<TestSerialObject>, member, TAV::kUnlinked)     \
  X(C, BIND, _Clone, TAV::Clone<TestSerialObject>)

class TestSerialObject : public TAV::ApiObject<TestSerialObject> {
 public:
  TAV_DECLARE_MEMBERS(ROOT_TEST_SERIAL_OBJECT_MEMBERS)
  TestSerialObject() = default;
  TestSerialObject(const TestSerialObject& other) = default;
  // Prop as a shared reference; Array element by element.
  TestSerialObject& operator=(const TestSerialObject& other);
  TAV_OBJECT_EQUALITY(TestSerialObject, ROOT_TEST_SERIAL_OBJECT_MEMBERS)
  bool operator!=(const TestSerialObject& other) const { return !(*this == other); }

  void Serialize(TAV::Serial* serial) override;
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override;

  const TAV::StrongPtr<TestSerialObject>& Get_Prop() const { return m_Prop; }
  void Set_Prop(TAV::StrongPtr<TestSerialObject> value);
  const TAV::Array<TAV::StrongPtr<TestSerialObject>>& Get_Array() const { return m_Array; }
  void Set_Array(const TAV::Array<TAV::StrongPtr<TestSerialObject>>& value);
};

}  // namespace Root
