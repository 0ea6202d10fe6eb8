// The binding entries of the standard self-tests (members of the Root
// namespace) and of the serialisation test classes: their member tables.
#include "bind/LuaFamilies.h"
#include "plugins/root/bind/ClassBindings.h"
#include "plugins/root/selftest/SelfTests.h"
#include "plugins/root/selftest/TestClasses.h"

namespace Root {

// The self-tests that have no body yet pass.
void NoSelfTest() {}

// clang-format off
ROOT_BINDING_SOURCE(SelfTest,
    TAV_BINDING_ENTRIES(Root, "Root", ROOT_SELF_TEST_MEMBERS)
    TAV_BINDING_ENTRIES(TestClassesParent, "Root.TestClassesParent", ROOT_TEST_CLASSES_PARENT_MEMBERS)
    TAV_BINDING_ENTRIES(TestClassesChild, "Root.TestClassesChild", ROOT_TEST_CLASSES_CHILD_MEMBERS)
    TAV_BINDING_ENTRIES(TestSerialObject, "Root.TestSerialObject", ROOT_TEST_SERIAL_OBJECT_MEMBERS)
    TAV_ARRAY_BINDING_ENTRIES(TestSerialObject, "Root.TestSerialObject", ROOT_TEST_SERIAL_OBJECT_MEMBERS))
// clang-format on

}  // namespace Root
