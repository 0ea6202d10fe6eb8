/*
 * Gives the three test classes their copying and serialising. Each assignment copies the base part
 * first and then its own members, and each Overwrite reaches that assignment through OverwriteAs.
 * TestSerialObject writes out its Serialize by hand, passing Func__New along with the type for its
 * owned objects.
 */
#include "plugins/root/selftest/TestClasses.h"

#include "base/SerialMembers.h"
#include "base/Setters.h"
#include "model/ArrayAccessors.h"

namespace Root {

TAV_DEFINE_MEMBERS(TestSerialObject, ROOT_TEST_SERIAL_OBJECT_MEMBERS)

namespace {
// Assigns `other` to `self` when it is an object of class T.
template <class T> void OverwriteAs(T& self, const TAV::StrongPtr<TAV::Abstract>& other) {
  // The cast gives null for a null pointer and for an object of an unrelated class, and `self`
  // then stays as it was. A TestClassesChild given to a TestClassesParent passes, but only its
  // parent part is copied.
  if (auto* source = dynamic_cast<T*>(other.Ptr())) self = *source;
}
}  // namespace

TestClassesParent& TestClassesParent::operator=(const TestClassesParent& other) {
  TAV::Abstract::operator=(other);
  m_PropA = other.m_PropA;
  return *this;
}

TAV_DEFINE_SERIALIZE_OBJECT(TestClassesParent, TAV::Abstract, ROOT_TEST_CLASSES_PARENT_MEMBERS)

void TestClassesParent::Overwrite(TAV::StrongPtr<TAV::Abstract> other) { OverwriteAs(*this, other); }

TestClassesChild& TestClassesChild::operator=(const TestClassesChild& other) {
  TestClassesParent::operator=(other);
  m_PropB = other.m_PropB;
  return *this;
}

TAV_DEFINE_SERIALIZE_OBJECT(TestClassesChild, TestClassesParent, ROOT_TEST_CLASSES_CHILD_MEMBERS)

void TestClassesChild::Overwrite(TAV::StrongPtr<TAV::Abstract> other) { OverwriteAs(*this, other); }

TestSerialObject& TestSerialObject::operator=(const TestSerialObject& other) {
  TAV::Abstract::operator=(other);
  m_Prop = other.m_Prop;
  TAV::SetArray(m_Array, other.m_Array);
  return *this;
}

// Its own body: Prop and Array are owned objects of the class.
void TestSerialObject::Serialize(TAV::Serial* serial) {
  serial->SetThis(*this);
  TAV::StrongPtr<APINode> type = sType.lock();
  // One body serves reading and writing, so the names and their order here hold for both
  // directions.
  serial->SerializePointer("Prop", m_Prop, type, &TestSerialObject::Func__New);
  serial->SerializeChildren("Array", m_Array, type, &TestSerialObject::Func__New);
  TAV::Abstract::Serialize(serial);
}

void TestSerialObject::Overwrite(TAV::StrongPtr<TAV::Abstract> other) { OverwriteAs(*this, other); }

void TestSerialObject::Set_Prop(TAV::StrongPtr<TestSerialObject> value) { TAV::SetStrong(m_Prop, value); }

void TestSerialObject::Set_Array(const TAV::Array<TAV::StrongPtr<TestSerialObject>>& value) {
  TAV::SetArray(m_Array, value);
}

}  // namespace Root
