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
#include "bind/MemberTable.h"

namespace Root {

// The properties as scripts read and write them, and the clones.
#define ROOT_TEST_CLASSES_PARENT_MEMBERS(X, C)                                                     \
  X(C, BIND, PropA, (TAV::Property<&TestClassesParent::Get_PropA, &TestClassesParent::Set_PropA>)) \
  X(C, BIND, _Clone, TAV::Clone<TestClassesParent>)
#define ROOT_TEST_CLASSES_CHILD_MEMBERS(X, C)                                                    \
  X(C, BIND, PropB, (TAV::Property<&TestClassesChild::Get_PropB, &TestClassesChild::Set_PropB>)) \
  X(C, BIND, _Clone, TAV::Clone<TestClassesChild>)

class TestClassesParent : public TAV::ApiObject<TestClassesParent> {
 public:
  TestClassesParent() = default;
  TestClassesParent(const TestClassesParent& other) = default;
  // The meta record, then PropA.
  TestClassesParent& operator=(const TestClassesParent& other);
  // PropA, then the user values of the object base.
  bool operator==(const TestClassesParent& other) const;
  bool operator!=(const TestClassesParent& other) const { return !(*this == other); }

  void Serialize(TAV::Serial* serial) override;
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override;

  const String& Get_PropA() const { return m_PropA; }
  void Set_PropA(const String& value) { m_PropA = value; }

  String m_PropA = "A";
};

class TestClassesChild : public TAV::ApiObject<TestClassesChild, TestClassesParent> {
 public:
  TestClassesChild() = default;
  TestClassesChild(const TestClassesChild& other) = default;
  TestClassesChild& operator=(const TestClassesChild& other);
  // PropB, then the parent part.
  bool operator==(const TestClassesChild& other) const;
  bool operator!=(const TestClassesChild& other) const { return !(*this == other); }

  // PropB, then the parent's members (so PropB comes before PropA).
  void Serialize(TAV::Serial* serial) override;
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override;

  const String& Get_PropB() const { return m_PropB; }
  void Set_PropB(const String& value) { m_PropB = value; }

  String m_PropB = "B";
};

#define ROOT_TEST_SERIAL_OBJECT_MEMBERS(X, C)                                                    \
  X(C, ARRAY, Array, TAV::StrongPtr<TestSerialObject>, member, TAV::kUnlinked)                   \
  X(C, BIND, Prop, (TAV::Property<&TestSerialObject::Get_Prop, &TestSerialObject::Set_Prop>))    \
  X(C, BIND, Array, (TAV::Property<&TestSerialObject::Get_Array, &TestSerialObject::Set_Array>)) \
  X(C, BIND, _Clone, TAV::Clone<TestSerialObject>)

class TestSerialObject : public TAV::ApiObject<TestSerialObject> {
 public:
  TAV_DECLARE_MEMBERS(ROOT_TEST_SERIAL_OBJECT_MEMBERS)
  TestSerialObject() = default;
  TestSerialObject(const TestSerialObject& other) = default;
  // Prop as a shared reference; Array element by element.
  TestSerialObject& operator=(const TestSerialObject& other);
  // Prop and the elements of Array by object identity, then the base part.
  bool operator==(const TestSerialObject& other) const;
  bool operator!=(const TestSerialObject& other) const { return !(*this == other); }

  void Serialize(TAV::Serial* serial) override;
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override;

  const TAV::StrongPtr<TestSerialObject>& Get_Prop() const { return m_Prop; }
  void Set_Prop(TAV::StrongPtr<TestSerialObject> value);
  const TAV::Array<TAV::StrongPtr<TestSerialObject>>& Get_Array() const { return m_Array; }
  void Set_Array(const TAV::Array<TAV::StrongPtr<TestSerialObject>>& value);

  TAV::StrongPtr<TestSerialObject> m_Prop;
  TAV::Array<TAV::StrongPtr<TestSerialObject>> m_Array;
};

}  // namespace Root
