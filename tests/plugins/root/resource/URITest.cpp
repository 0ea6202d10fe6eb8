// Resource URIs, App identifiers and nodes, URI resolution with
// placeholders; and the instances that can hold resources.
#include <gtest/gtest.h>

#include <tuple>

#include "FormatFixture.h"
#include "base/Log.h"
#include "base/serial/SerialXML.h"
#include "engine/API.h"
#include "model/system/SystemInfo.h"
#include "model/text/Text.h"

namespace {

using Root::Instance;
using Root::Resource;
using TAV::StrongPtr;

// An instance that an object resource owns.
class OwnedInstance : public TAV::ApiObject<OwnedInstance, Instance> {
 public:
  // Lets a test choose the owner freely; a plain Instance has none.
  StrongPtr<Root::ObjectResource> Get_OwnerResource() const override { return mOwner; }
  StrongPtr<Root::ObjectResource> mOwner;
};

class URIs : public tavtest::Formats {
 protected:
  // Makes a resource with only its name and folder path set, the two parts a URI is built from
  // when nothing holds the resource.
  static StrongPtr<Resource> Named(const String& name, const String& folder) {
    StrongPtr<Resource> resource = NewResource();
    // Both ties hold references, so this assigns the two strings one by one; their order must
    // match on both sides.
    std::tie(resource->m_Name, resource->m_FolderPath) = std::tie(name, folder);
    return resource;
  }
};

TEST_F(URIs, TheURIFollowsTheFolderAndTheHolder) {
  StrongPtr<Resource> ship = Named("ship", "Models");
  StrongPtr<Instance> plain = Instance::Func__New();
  plain->m_Name = "player";
  StrongPtr<OwnedInstance> owned = OwnedInstance::Func__New();
  owned->m_Name = "door";
  owned->mOwner = Root::ObjectResource::Func__New();
  owned->mOwner->m_Name = "Level1";
  owned->mOwner->m_FolderPath = "Levels";
  struct Case {
    const char* name;
    const char* folder;
    StrongPtr<Instance> instance;
    StrongPtr<Resource> parent;
    const char* uri;
  };
  // Folders are joined with a slash and holders with a colon. An instance without an owner
  // resource starts the URI with its own name, as in player:Images/skin. The last case has both a
  // holding instance and a parent resource: the instance wins, its owner comes first, and ship
  // does not appear, which gives Levels/Level1:door:skin.
  for (const Case& c : {Case{"logo", "Images/Icons", nullptr, nullptr, "Images/Icons/logo"},
                        Case{"logo", "", nullptr, nullptr, "logo"}, Case{"hull", "", nullptr, ship, "Models/ship:hull"},
                        Case{"skin", "Images", plain, nullptr, "player:Images/skin"},
                        Case{"skin", "", owned, ship, "Levels/Level1:door:skin"}}) {
    StrongPtr<Resource> resource = Named(c.name, c.folder);
    resource->m_ParentInstance = c.instance;
    resource->m_ParentResource = c.parent;
    EXPECT_EQ(resource->Func_GetURI(), c.uri);
  }
}

TEST_F(URIs, AppIdentifiersAndNodes) {
  struct Case {
    const char* name;
    const char* folder;
    bool loadingAPI;
    const char* identifier;
    const char* appNode;
    const char* child;
  };
  // In the identifier slashes become dots and blanks become underscores, so my logo in
  // Images/Icons gives Images.Icons.my_logo. The property under the App node keeps the plain name
  // with its blank, except while the API is loading, when the whole path goes into the name behind
  // Res and double underscores.
  for (const Case& c : {Case{"my logo", "Images/Icons", false, "Images.Icons.my_logo", "App.Images.Icons", "my logo"},
                        Case{"logo", "", false, "logo", "App", "logo"},
                        Case{"my logo", "Images/Icons", true, "Images.Icons.my_logo", "App.Images.Icons",
                             "Res__Images__Icons__my_logo"}}) {
    StrongPtr<Resource> resource = Named(c.name, c.folder);
    EXPECT_EQ(resource->Get_AppNodeIdentifier(), c.identifier);
    // The flag is global. It is set back right after the update and before the first ASSERT, so a
    // failing case cannot leave it on for later tests.
    TAV::gLoadingAPI = c.loadingAPI;
    resource->Func_UpdateAPI("App", "");
    TAV::gLoadingAPI = false;
    ASSERT_TRUE(resource->m_API);
    EXPECT_EQ(resource->m_API->m_Name, c.appNode);
    ASSERT_EQ(resource->m_API->Func__Size_Children(), 1);
    tavtest::NodePtr property = resource->m_API->Func__GetAt_Children(0);
    EXPECT_EQ(property->m_Name, c.child);
    // The property has the class of the resource as its type, and an empty description text leaves
    // the description empty, without the quoted URI.
    EXPECT_EQ(property->Get_Type().lock(), mResourceClass);
    EXPECT_EQ(property->m_Description, "");
  }
  // The description: quote, URI, quote, comma, one blank, text.
  StrongPtr<Resource> described = Named("logo", "Images");
  described->Func_UpdateAPI("App", "The logo.");
  // Updating twice with the same text must leave one property, not add a second.
  described->Func_UpdateAPI("App", "The logo.");
  ASSERT_EQ(described->m_API->Func__Size_Children(), 1);
  EXPECT_EQ(described->m_API->Func__GetAt_Children(0)->m_Description, "\"Images/logo\", The logo.");
}

TEST_F(URIs, FindingAURIWalksTheProjectThenThePlaceholders) {
  StrongPtr<Root::Project> project = Root::Project::Func__New();
  StrongPtr<Resource> plain = Named("c", "a/b");
  StrongPtr<Root::ObjectResource> object = Root::ObjectResource::Func__New();
  object->m_Name = "c";
  object->m_FolderPath = "a/b";
  // Has the right name but the wrong folder, so a search by name alone would stop here, at the
  // first entry of the project.
  project->Func__Add_Resources(Named("c", "a"));
  project->Func__Add_Resources(plain);
  project->Func__Add_Resources(object);
  // Two resources share the URI a/b/c, and the one added first is found. A null class accepts any
  // resource and so gives the same answer.
  EXPECT_EQ(Resource::Func_FindURI("a/b/c", project, mResourceClass), plain);
  EXPECT_EQ(Resource::Func_FindURI("a/b/c", project, nullptr), plain);
  // A name match of another class does not end the walk.
  EXPECT_EQ(Resource::Func_FindURI("a/b/c", project, mObjectResourceClass), object);
  // An empty URI gives null and creates no placeholder, although a class is given.
  EXPECT_FALSE(Resource::Func_FindURI("", project, mResourceClass));

  // Taken before the placeholder is made, to show below that placeholders are not listed among the
  // resources.
  const int listed = Root::SystemInfo::Get_Resources().size();
  // Nothing in the project matches, so a placeholder of the asked class is created. The URI is
  // split at its last slash: x/y/z gives the folder x/y and the name z.
  StrongPtr<TAV::Abstract> placeholder = Resource::Func_FindURI("x/y/z", project, mObjectResourceClass);
  ASSERT_TRUE(placeholder);
  auto* resource = dynamic_cast<Root::ObjectResource*>(placeholder.Ptr());
  ASSERT_TRUE(resource);
  EXPECT_EQ(resource->m_FolderPath, "x/y");
  EXPECT_EQ(resource->m_Name, "z");
  // The placeholder remembers the project it was looked up in, through a weak pointer.
  EXPECT_EQ(resource->m_UnresolvedDomain.lock(), project);
  EXPECT_TRUE(resource->IsPlaceholder());
  // A second search returns the same placeholder, so those who ask for one missing resource share
  // one object.
  EXPECT_EQ(Resource::Func_FindURI("x/y/z", project, mObjectResourceClass), placeholder);
  EXPECT_EQ(Root::SystemInfo::Get_Resources().size(), listed);
  EXPECT_FALSE(Root::SystemInfo::Get_UnresolvedResource());
}

TEST_F(URIs, APlaceholderWithoutClassIsRefused) {
  StrongPtr<Root::Project> project = Root::Project::Func__New();
  tavtest::LogCapture log;
  // Without a class there is nothing to create a placeholder from, so the search logs one error
  // and returns null.
  EXPECT_FALSE(Resource::Func_FindURI("not/loaded", project, nullptr));
  EXPECT_EQ(log.Messages(), std::vector<std::string>{"Failed assertion: Type"});
  EXPECT_EQ(log.Entries()[0].Level, TAV::Level::Error);
  // The refused URI must not be left behind as an entry in the table of unresolved resources.
  EXPECT_FALSE(Root::SystemInfo::Get_UnresolvedResources().Func_Get("not/loaded"));
  EXPECT_FALSE(Root::SystemInfo::Get_UnresolvedResource());
}

class Instances : public tavtest::Formats {};

TEST_F(Instances, AFreshInstanceHasNoNumbersAndNoOwner) {
  StrongPtr<Instance> instance = Instance::Func__New();
  // -1 stands for no number, for the local and the remote identifier alike.
  EXPECT_EQ(instance->m_ID, -1);
  EXPECT_EQ(instance->m_RemoteID, -1);
  EXPECT_FALSE(instance->Get_OwnerResource());
  EXPECT_EQ(instance->GetEngine(), nullptr);
  EXPECT_TRUE(instance->IsFrozen());
  EXPECT_EQ(instance->GetType(false).lock(), mInstanceClass);
}

TEST_F(Instances, OnlyTheNameAndTagsAreStored) {
  StrongPtr<Instance> owner = Instance::Func__New();
  StrongPtr<Instance> instance = Instance::Func__New();
  instance->m_Name = "door";
  instance->Func__Add_Tags("red");
  instance->Func__Add_Tags("open");
  // These values differ from the defaults on purpose: if they were stored, the copy would show 4
  // and 9 instead of -1.
  instance->m_ID = 4;
  instance->m_RemoteID = 9;
  instance->m_Metadata = Instance::Func__New();
  // The owner lives until the end of the test, so an expired pointer in the copy shows that it was
  // not stored, not that the owner had gone.
  instance->m_OwnerInstance = owner;
  StrongPtr<TAV::Abstract> read =
      Root::Text::Func_ReadXMLObject(Root::Text::Func_WriteXMLObject(instance, true), mInstanceClass, true);
  ASSERT_TRUE(read);
  auto* copy = dynamic_cast<Instance*>(read.Ptr());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->m_Name, "door");
  EXPECT_EQ(copy->m_Tags, (TAV::Array<String>{"red", "open"}));
  EXPECT_EQ(copy->m_ID, -1);
  EXPECT_EQ(copy->m_RemoteID, -1);
  EXPECT_FALSE(copy->m_Metadata);
  EXPECT_TRUE(copy->m_OwnerInstance.expired());
}

// Unlike storing, cloning carries over the numbers, the metadata and the owner.
TEST_F(Instances, ACloneKeepsTheNumbersAndSharesTheMetadata) {
  StrongPtr<Instance> owner = Instance::Func__New();
  StrongPtr<Instance> instance = Instance::Func__New();
  instance->m_Name = "door";
  instance->m_Tags = {"red"};
  instance->m_ID = 4;
  instance->m_RemoteID = 9;
  instance->m_Metadata = Instance::Func__New();
  instance->m_OwnerInstance = owner;
  StrongPtr<Instance> clone = instance->Func__Clone();
  ASSERT_TRUE(clone);
  EXPECT_NE(clone, instance);
  EXPECT_EQ(clone->m_Name, "door");
  EXPECT_EQ(clone->m_Tags, TAV::Array<String>{"red"});
  EXPECT_EQ(clone->m_ID, 4);
  EXPECT_EQ(clone->m_RemoteID, 9);
  // Compares pointers: both instances refer to one metadata object, so a change made through one
  // is seen through the other.
  EXPECT_EQ(clone->m_Metadata, instance->m_Metadata);
  EXPECT_EQ(clone->m_OwnerInstance.lock(), owner);
  EXPECT_TRUE(*clone == *instance);
  // The remote number takes part in the comparison, so changing it alone makes the two unequal.
  clone->m_RemoteID = 1;
  EXPECT_FALSE(*clone == *instance);
}

}  // namespace
