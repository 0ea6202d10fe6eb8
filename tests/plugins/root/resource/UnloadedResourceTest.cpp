// Root.UnloadedResource: a weak name of a resource, equal by the resource it
// names, stored empty once that resource is gone.
#include "base/SerialMembers.h"
#include "base/serial/SerialXML.h"
#include "model/resource/ObjectResource.h"
#include "kit/RootAPIFixture.h"

namespace {

using TAV::StrongPtr;

class Unloaded : public tavtest::RootAPI {
 protected:
  // Gives the XML text of the object, so that two stored forms can be compared as strings.
  static String Stored(Root::UnloadedResource& unloaded) {
    TAV::SerialXMLWrite writer;
    // Default values are written as well, so the text of an unset name covers its members too.
    writer.mOmitDefaults = false;
    unloaded.Serialize(&writer);
    return writer.GetText();
  }
};

TEST_F(Unloaded, TwoNamingTheSameResourceAreEqual) {
  StrongPtr<Root::Resource> resource = Root::ObjectResource::Func__New();
  StrongPtr<Root::UnloadedResource> a = Root::UnloadedResource::Func__New();
  StrongPtr<Root::UnloadedResource> b = Root::UnloadedResource::Func__New();
  a->m_Resource = resource;
  // A set name and an unset one differ; they become equal once both point to the same resource.
  EXPECT_FALSE(*a == *b);
  b->m_Resource = resource;
  EXPECT_TRUE(*a == *b);
  // Cloning and overwriting carry over the reference, not a copy of the resource.
  StrongPtr<Root::UnloadedResource> clone = a->Func__Clone();
  EXPECT_TRUE(clone->m_Resource == resource);
  StrongPtr<Root::UnloadedResource> overwritten = Root::UnloadedResource::Func__New();
  overwritten->Overwrite(a);
  EXPECT_TRUE(*overwritten == *a);
  EXPECT_TRUE(Node("Root.UnloadedResource.Resource"));
}

TEST_F(Unloaded, ADestroyedResourceIsStoredEmpty) {
  StrongPtr<Root::UnloadedResource> unloaded = Root::UnloadedResource::Func__New();
  StrongPtr<Root::UnloadedResource> none = Root::UnloadedResource::Func__New();
  // The stored form of a name that was not set serves as the measure for the expired one.
  const String empty = Stored(*none);
  {
    // The only strong pointer to the resource ends with this block, after which the name is
    // expired.
    StrongPtr<Root::Resource> resource = Root::ObjectResource::Func__New();
    unloaded->m_Resource = resource;
    EXPECT_NE(Stored(*unloaded), empty);
  }
  EXPECT_EQ(Stored(*unloaded), empty);
  // An expired name counts as none.
  EXPECT_TRUE(*unloaded == *none);
}

}  // namespace
