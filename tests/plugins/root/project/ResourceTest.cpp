// The resources as far as projects and the App node use them: URIs, App
// identifiers and nodes, placeholders, formats and readiness; the parts of
// a path.
#include <gtest/gtest.h>

#include "base/Log.h"
#include "model/filesystem/Filesystem.h"
#include "model/image/Image.h"
#include "model/resource/ObjectResource.h"
#include "model/resource/Resource.h"
#include "kit/RootAPIFixture.h"

namespace {

using Root::Image;
using Root::Resource;
using TAV::StrongPtr;
using tavtest::NodePtr;

// Makes images by hand and checks how folder and name turn into URIs, identifiers and API nodes,
// how Func_FindURI finds a resource or makes a placeholder, and which format of a class counts.
// The list behind Root::SystemInfo::Get_Resources is shared by all projects and does not own its
// entries: a resource enters when it is made or cloned and leaves when its last owner lets go,
// while a placeholder stays out. The last test splits plain path text and needs no registry.
class Resources : public tavtest::RootAPI {
 protected:
  static StrongPtr<Image> NewImage(const String& name, const String& folder) {
    StrongPtr<Image> image = Image::Func__New();
    image->m_Name = name;
    image->m_FolderPath = folder;
    return image;
  }
  // Compares addresses and never looks into the object, so it may be asked about one that is
  // already gone. An expired entry locks to null and matches no real address.
  static bool Listed(const Resource* resource) {
    for (const TAV::WeakPtr<Resource>& entry : Root::SystemInfo::Get_Resources())
      if (entry.lock().Ptr() == resource) return true;
    return false;
  }
};

TEST_F(Resources, UrisAndAppIdentifiersFollowTheFolder) {
  struct Case {
    const char* name;
    const char* folder;
    const char* uri;
    const char* identifier;
    const char* appNode;
  };
  // The URI keeps the name as it is, while the identifier turns slashes into dots and the blank of
  // my logo into an underscore. An empty folder adds no separator, and the node is then plain App.
  for (const Case& c :
       {Case{"logo", "Images/Icons", "Images/Icons/logo", "Images.Icons.logo", "App.Images.Icons"},
        Case{"my logo", "Images/Icons", "Images/Icons/my logo", "Images.Icons.my_logo", "App.Images.Icons"},
        Case{"logo", "", "logo", "logo", "App"}}) {
    StrongPtr<Image> image = NewImage(c.name, c.folder);
    EXPECT_EQ(image->Func_GetURI(), c.uri);
    EXPECT_EQ(image->Get_AppNodeIdentifier(), c.identifier);
    // The first argument is the root name that the folder is appended to; the node gets one child,
    // the property for this image.
    image->Func_UpdateAPI("App", "");
    ASSERT_TRUE(image->m_API);
    EXPECT_EQ(image->m_API->m_Name, c.appNode);
    ASSERT_EQ(image->m_API->Func__Size_Children(), 1);
    NodePtr property = image->m_API->Func__GetAt_Children(0);
    // The property keeps the name with its blank, unlike the identifier, which has my_logo.
    EXPECT_EQ(property->m_Name, c.name);
    EXPECT_EQ(property->m_NodeType, tavtest::Kind::E_property);
    EXPECT_EQ(property->Get_Type().lock(), Node("Root.Image"));
  }
  StrongPtr<Image> described = NewImage("logo", "Images");
  described->Func_UpdateAPI("App", "The logo.");
  // The description starts with the URI in quotes, and the given text follows after a comma.
  EXPECT_EQ(described->m_API->Func__GetAt_Children(0)->m_Description, "\"Images/logo\", The logo.");
  // An object resource of a class without the flag "resource" adds no
  // resource property (its own class node and instance property instead).
  StrongPtr<Root::ObjectResource> level = Root::ObjectResource::Func__New();
  level->m_Name = "Level";
  level->Func_UpdateAPI("App", "");
  ASSERT_TRUE(level->m_API);
  for (const NodePtr& child : level->m_API->Get_Children())
    EXPECT_FALSE(child->Has(Root::Enum_APINodeGeneratedFlags::E_resource)) << child->m_Name;
}

TEST_F(Resources, UnknownUrisGiveOnePlaceholderOutsideTheResourceList) {
  StrongPtr<Root::Project> project = Root::Project::Func__New();
  StrongPtr<Image> logo = NewImage("c", "a/b");
  project->m_Resources.push_back(logo);
  // The URI is matched as folder a/b plus name c. Asking for the base class Root.Resource finds
  // the same image.
  EXPECT_EQ(Resource::Func_FindURI("a/b/c", project, Node("Root.Image")), logo);
  EXPECT_EQ(Resource::Func_FindURI("a/b/c", project, Node("Root.Resource")), logo);
  // A name match of another class does not count.
  StrongPtr<TAV::Abstract> placeholder = Resource::Func_FindURI("a/b/c", project, Node("Root.ObjectResource"));
  ASSERT_TRUE(placeholder);
  EXPECT_NE(placeholder, logo);
  StrongPtr<TAV::Abstract> missing = Resource::Func_FindURI("x/y", project, Node("Root.Image"));
  ASSERT_TRUE(missing);
  auto* resource = dynamic_cast<Resource*>(missing.Ptr());
  ASSERT_TRUE(resource);
  // The placeholder splits the unknown URI at the slash and remembers the project it was looked up
  // in.
  EXPECT_EQ(resource->m_FolderPath, "x");
  EXPECT_EQ(resource->m_Name, "y");
  EXPECT_EQ(resource->m_UnresolvedDomain.lock(), project);
  EXPECT_FALSE(Listed(resource));
  // While the first placeholder is held, the same lookup must return it again and not a second
  // object.
  EXPECT_EQ(Resource::Func_FindURI("x/y", project, Node("Root.Image")), missing);
  // An empty URI means no resource at all, so not even a placeholder is made.
  EXPECT_FALSE(Resource::Func_FindURI("", project, Node("Root.Image")));
  EXPECT_TRUE(Listed(logo.Ptr()));
  // Kept only as an address for the comparison. Both owners, the project's list and logo, must let
  // go before the entry can leave the list.
  const Resource* gone = logo.Ptr();
  project->m_Resources.clear();
  logo.reset();
  EXPECT_FALSE(Listed(gone));
}

TEST_F(Resources, TheLastFormatOfAClassCountsEvenWhenExpired) {
  StrongPtr<Image> image = NewImage("a", "");
  StrongPtr<Root::RFFilenames> first = Root::RFFilenames::Func__New();
  StrongPtr<Root::RFFilenames> last = Root::RFFilenames::Func__New();
  image->Func__Add_Formats(first);
  image->Func__Add_Formats(last);
  EXPECT_EQ(first->m_Resource.lock(), image);
  EXPECT_EQ(image->Func_FindFormat(Node("Root.RFFilenames")), last);
  EXPECT_FALSE(image->Func_FindFormat(Node("Root.RFMemoryFiles")));
  // The expired last format hides the class altogether: the search does not fall back to first,
  // which is still there.
  last->m_Status = Root::Enum_ResourceFormatStatus::E_Expired;
  EXPECT_FALSE(image->Func_FindFormat(Node("Root.RFFilenames")));
  // The removal takes out first and leaves the expired format in place.
  image->Func_RemoveFormat(Node("Root.RFFilenames"));
  ASSERT_EQ(image->m_Formats.size(), 1);
  EXPECT_EQ(image->m_Formats[0], last);

  // A clone owns clones of the formats and belongs to no project.
  image->m_ParentProject = Root::Project::Func__New();
  StrongPtr<Image> clone = image->Func__Clone();
  ASSERT_EQ(clone->m_Formats.size(), 1);
  // The copied format is a new object, and its link points to the clone, not to the image it came
  // from.
  EXPECT_NE(clone->m_Formats[0], last);
  EXPECT_EQ(clone->m_Formats[0]->m_Resource.lock(), clone);
  EXPECT_TRUE(clone->m_ParentProject.expired());
  EXPECT_TRUE(Listed(clone.Ptr()));
}

TEST_F(Resources, AClonedPlaceholderLeavesTheResourceListWhenItGoes) {
  StrongPtr<Root::Project> project = Root::Project::Func__New();
  // Other resources may already be listed, so the test compares with this count rather than with
  // fixed numbers.
  const int before = Root::SystemInfo::Get_Resources().size();
  StrongPtr<TAV::Abstract> placeholder = Resource::Func_FindURI("x/y", project, Node("Root.Image"));
  ASSERT_TRUE(placeholder);
  EXPECT_EQ(Root::SystemInfo::Get_Resources().size(), before);
  StrongPtr<TAV::Abstract> clone = placeholder->AbstractClone();
  ASSERT_TRUE(clone);
  // The clone is an ordinary resource and is listed, although the placeholder it was copied from
  // is not. It must therefore take itself out again, or the count would stay one too high.
  EXPECT_TRUE(Listed(dynamic_cast<Resource*>(clone.Ptr())));
  clone.reset();
  EXPECT_EQ(Root::SystemInfo::Get_Resources().size(), before);
}

TEST(PathParts, DirectoryFilenameAndExtension) {
  struct Case {
    const char* path;
    const char* directory;
    const char* filename;
    const char* extension;
  };
  // Only the last dot starts an extension, so archive.tar.gz gives archive.tar and .gz. A path
  // without a slash has the directory /, a name that begins with its only dot is all extension,
  // and .. is a name without one.
  for (const Case& c :
       {Case{"dir/archive.tar.gz", "dir/", "archive.tar", ".gz"}, Case{"file.txt", "/", "file", ".txt"},
        Case{".profile", "/", "", ".profile"}, Case{"a/b/noext", "a/b/", "noext", ""}, Case{"a/..", "a/", "..", ""}}) {
    EXPECT_EQ(Root::Filesystem::Func_GetDirectory(c.path), c.directory) << c.path;
    EXPECT_EQ(Root::Filesystem::Func_GetFilename(c.path), c.filename) << c.path;
    EXPECT_EQ(Root::Filesystem::Func_GetExtension(c.path), c.extension) << c.path;
  }
}

}  // namespace
