// Root.Project as a record: its stored form, resource IDs, resource names,
// plug-in entries and configurations, and the resource list.
#include <gtest/gtest.h>

#include <limits>

#include "base/Log.h"
#include "kit/LogCapture.h"
#include "plugins/root/config/Config.h"
#include "model/image/Image.h"
#include "model/resource/Resource.h"
#include "model/text/Text.h"
#include "kit/RootAPIFixture.h"

namespace {

using Root::Image;
using Root::Project;
using Root::Resource;
using TAV::StrongPtr;

// Builds small projects in memory and checks how a Project stores itself as XML, hands out
// resource IDs, judges names unique, creates resources and keeps plug-in configurations. AddImage
// puts an Image straight into m_Resources, bypassing Func_CreateResource, so a test can set up any
// mix of names, folders and IDs before it calls Func_Load or writes the project. Where a refusal
// is expected, a LogCapture is opened before the call, because the logged error is checked along
// with the returned value. Class nodes and plug-ins are looked up by name in the registry behind
// the fixture.
class ProjectRecord : public tavtest::RootAPI {
 protected:
  // An id of 0 stands for no ID yet, which lets Func_Load give one; any other value lets a test
  // choose the largest ID in use. The returned pointer shares the image with the project, so a
  // test sees what a later load changes in it.
  StrongPtr<Image> AddImage(const StrongPtr<Project>& project, const String& name, const String& folder = "",
                            int id = 0) {
    StrongPtr<Image> image = Image::Func__New();
    image->m_Name = name;
    image->m_FolderPath = folder;
    image->m_ID = id;
    project->m_Resources.push_back(image);
    return image;
  }
};

// Fills one field of each kind, writes the project, reads the text into a second project and
// compares the two, so a field that is dropped or linked to the wrong object shows up.
TEST_F(ProjectRecord, RoundTripsThroughProjectXml) {
  StrongPtr<Project> project = ProjectWithPlugins({"Root"});
  StrongPtr<Root::RootConfig> config = Root::RootConfig::Func__New();
  // Differs from the default, E_PopupSplash, so the 4 read back below must come from the stored
  // text and not from a new configuration.
  config->m_BrandingType = static_cast<int>(Root::Enum_BrandingType::E_NoBranding);
  project->m_Plugins[0].m_Config = config;
  AddImage(project, "logo", "Images/Icons", 3);
  project->m_API = Root::APINode::Func__New();
  project->m_API->m_Name = "App";
  tavtest::AddNode(project->m_API, tavtest::Kind::E_function, "Start");
  project->m_ResourceFolders.push_back({{}, "Images", true});
  // Both flags are set on purpose: the read copy must tell them apart, with m_Used back as true
  // and m_Checked at false.
  project->m_ResourceURIHistory.push_back({{}, "old", "new", true, true});
  project->Set_TemplateResourceDataType(Node("Root.Image"));
  project->m_ResourceIDCounter = 5;

  String text = Root::Text::Func_WriteXMLObject(project, true);
  // Classes, enum values and plug-ins must appear by name: the branding as NoBranding rather than
  // 4, the plug-in as Root.
  for (const char* part : {"Root.Image", "BrandingType=\"NoBranding\"", "Plugin=\"Root\"", "Images/Icons",
                           "TemplateResourceDataType=\"Root.Image\"", "ResourceIDCounter=\"5\""})
    EXPECT_NE(text.find(part), String::npos) << part << "\n" << text;
  EXPECT_EQ(text.find("Checked"), String::npos) << text;

  StrongPtr<Project> read = TAV::StaticCast<Project>(Root::Text::Func_ReadXMLObject(text, Project::sType.lock(), true));
  ASSERT_TRUE(read);
  ASSERT_EQ(read->m_Resources.size(), 1);
  StrongPtr<Resource> logo = read->m_Resources[0];
  ASSERT_TRUE(logo);
  EXPECT_EQ(logo->GetType(false).lock(), Node("Root.Image"));
  EXPECT_EQ(logo->m_Name, "logo");
  EXPECT_EQ(logo->m_FolderPath, "Images/Icons");
  EXPECT_EQ(logo->m_ID, 3);
  // The parent must be the project just read, not the one that was written.
  EXPECT_EQ(logo->m_ParentProject.lock(), read);
  ASSERT_EQ(read->m_Plugins.size(), 1);
  // The entry holds a reference by name, so reading must find the registered plug-in record again
  // instead of making a new one.
  EXPECT_EQ(read->m_Plugins[0].m_Plugin.lock(), Root::Plugin::Func_FindURI("Root", {}, {}));
  ASSERT_TRUE(read->m_Plugins[0].m_Config);
  EXPECT_EQ(TAV::StaticCast<Root::RootConfig>(read->m_Plugins[0].m_Config)->m_BrandingType, 4);
  ASSERT_TRUE(read->m_API);
  ASSERT_EQ(read->m_API->Func__Size_Children(), 1);
  EXPECT_EQ(read->m_API->Func__GetAt_Children(0)->m_Name, "Start");
  EXPECT_EQ(read->m_ResourceFolders, project->m_ResourceFolders);
  ASSERT_EQ(read->m_ResourceURIHistory.size(), 1);
  // Checked is never stored.
  EXPECT_FALSE(read->m_ResourceURIHistory[0].m_Checked);
  EXPECT_TRUE(read->m_ResourceURIHistory[0].m_Used);
  EXPECT_EQ(read->Get_TemplateResourceDataType().lock(), Node("Root.Image"));
  EXPECT_EQ(read->m_ResourceIDCounter, 5);
  EXPECT_FALSE(read->m_AppNode);
}

// The IDs are 3, none and 7. The load must know the largest of the whole list before it numbers
// anything, so the image in the middle gets 8; numbering while walking the list once would give it
// 4.
TEST_F(ProjectRecord, LoadGivesIdsAfterTheLargestAndCachesUris) {
  StrongPtr<Project> project = Project::Func__New();
  AddImage(project, "a", "", 3);
  StrongPtr<Image> fresh = AddImage(project, "b", "Levels");
  AddImage(project, "c", "", 7);
  ASSERT_TRUE(project->Func_Load());
  EXPECT_EQ(fresh->m_ID, 8);
  EXPECT_EQ(project->m_ResourceIDCounter, 8);
  EXPECT_EQ(fresh->m_CachedURI, "Levels/b");
  // The project had no API node before the load, which makes the one named App.
  ASSERT_TRUE(project->m_API);
  EXPECT_EQ(project->m_API->m_Name, "App");
  EXPECT_EQ(project->Func_NewResourceID(), 9);

  // An empty entry stops the load; the resources before it are done.
  StrongPtr<Project> broken = Project::Func__New();
  StrongPtr<Image> before = AddImage(broken, "before");
  broken->m_Resources.push_back(nullptr);
  StrongPtr<Image> after = AddImage(broken, "after");
  // The entry before the null gets ID 1, the one behind it is never reached and keeps 0.
  EXPECT_FALSE(broken->Func_Load());
  EXPECT_EQ(before->m_ID, 1);
  EXPECT_EQ(after->m_ID, 0);

  // The first ID is 1, which leaves 0 free to mean that a resource has none.
  EXPECT_EQ(Project::Func__New()->Func_NewResourceID(), 1);
}

// IDs are handed out by counting up in an int32_t. At the largest value the counter must stay put
// and the result be 0, since one more step would overflow.
TEST_F(ProjectRecord, AnExhaustedIdCounterGivesNoIdAndAnError) {
  constexpr int32_t kLargest = std::numeric_limits<int32_t>::max();
  struct Case {
    const char* name;
    int32_t counter;
    int32_t largestResourceId;
    int32_t id;
  };
  // The first row takes the very last ID. In the third the counter starts at 0 but is first raised
  // to the ID of the resource, after which nothing higher is left.
  const Case cases[] = {
      {"last free ID", kLargest - 1, 0, kLargest},
      {"stored counter at the top", kLargest, 0, 0},
      {"counter taken from a resource at the top", 0, kLargest, 0},
  };
  for (const Case& c : cases) {
    StrongPtr<Project> project = Project::Func__New();
    project->m_ResourceIDCounter = c.counter;
    if (c.largestResourceId) AddImage(project, "top", "", c.largestResourceId);
    // Made anew for each case, so an error logged by an earlier case cannot count for a later one.
    tavtest::LogCapture log;
    EXPECT_EQ(project->Func_NewResourceID(), c.id) << c.name;
    // The counter ends at the same value in every case, whether the ID was given or refused.
    EXPECT_EQ(project->m_ResourceIDCounter, kLargest) << c.name;
    // Compares two truth values, so it fails both when the error is missing and when it is logged
    // although an ID was given.
    EXPECT_EQ(log.Has(TAV::Level::Error, "Could not make a new resource ID: every ID of the project is taken."),
              c.id == 0)
        << c.name;
  }
  // A load leaves a resource without an ID at 0 and goes on.
  StrongPtr<Project> project = Project::Func__New();
  project->m_ResourceIDCounter = kLargest;
  StrongPtr<Image> fresh = AddImage(project, "fresh", "Levels");
  tavtest::LogCapture log;
  EXPECT_TRUE(project->Func_Load());
  EXPECT_EQ(fresh->m_ID, 0);
  EXPECT_EQ(fresh->m_CachedURI, "Levels/fresh");
}

TEST_F(ProjectRecord, CreateResourceRefusesClassesThatAreNoResources) {
  StrongPtr<Project> project = Project::Func__New();
  StrongPtr<Resource> image = project->Func_CreateResource(Node("Root.Image"));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->GetType(false).lock(), Node("Root.Image"));
  EXPECT_EQ(project->m_Resources.size(), 1);
  // Both names are real class nodes, so it is the check for a resource class that refuses them,
  // not a failed lookup. The count of 1 is the image made above.
  for (const char* name : {"Root.Plugin", "Root.RootConfig"}) {
    tavtest::LogCapture log;
    EXPECT_FALSE(project->Func_CreateResource(Node(name))) << name;
    EXPECT_EQ(project->m_Resources.size(), 1) << name;
    EXPECT_TRUE(log.Has(TAV::Level::Error, "CreateResource: " + std::string(name) + " is not a resource class."))
        << name;
  }
}

// Null where a class node or a resource belongs: an Error and an empty
// result, nothing made or stored; the name test compares in the empty folder.
TEST_F(ProjectRecord, NullNodesAndResourcesAreRefusedWithoutAStop) {
  // The Root entry gives a configuration a place to be stored, so finding that place still empty
  // later on means something.
  StrongPtr<Project> project = ProjectWithPlugins({"Root"});
  tavtest::LogCapture log;
  EXPECT_FALSE(project->Func_CreateResource(nullptr));
  EXPECT_TRUE(log.Has(TAV::Level::Error, "CreateResource: no class node given."));
  EXPECT_FALSE(project->Func_GetPluginConfig(nullptr));
  EXPECT_TRUE(log.Has(TAV::Level::Error, "GetPluginConfig: no configuration class node given."));
  EXPECT_TRUE(project->m_Resources.empty());
  EXPECT_FALSE(project->m_Plugins[0].m_Config);

  AddImage(project, "logo", "");
  AddImage(project, "icon", "Images");
  // The logo lies in the empty folder and so its name is taken there; the icon lies in Images,
  // which leaves its name free.
  EXPECT_FALSE(project->Func_IsUniqueResourceName(nullptr, "logo"));
  EXPECT_TRUE(project->Func_IsUniqueResourceName(nullptr, "icon"));
}

TEST_F(ProjectRecord, ResourceNamesAreUniquePerFolder) {
  StrongPtr<Project> project = Project::Func__New();
  StrongPtr<Image> logo = AddImage(project, "logo", "Images");
  StrongPtr<Image> other = AddImage(project, "logo", "Icons");
  StrongPtr<Image> icon = AddImage(project, "icon", "Images");
  // A resource does not clash with itself, and the same name in another folder is no clash either.
  // Only icon, which shares Images with logo, is refused, and Logo passes because case counts.
  EXPECT_TRUE(project->Func_IsUniqueResourceName(logo, "logo"));
  EXPECT_TRUE(project->Func_IsUniqueResourceName(other, "logo"));
  EXPECT_FALSE(project->Func_IsUniqueResourceName(icon, "logo"));
  EXPECT_TRUE(project->Func_IsUniqueResourceName(icon, "Logo"));
}

TEST_F(ProjectRecord, PluginEntriesThatReferToNothingAreSkipped) {
  StrongPtr<Project> project = ProjectWithPlugins({"Missing", "Game"});
  EXPECT_TRUE(project->m_Plugins[0].m_Plugin.expired());
  // Game stands behind the entry whose plug-in is gone, so the search must step over that entry
  // and go on.
  EXPECT_TRUE(project->Func_HasPlugin("Game"));
  EXPECT_FALSE(project->Func_HasPlugin("game"));
  EXPECT_FALSE(project->Func_HasPlugin("Missing"));
}

TEST_F(ProjectRecord, PluginConfigsAreStoredInTheirPluginsEntry) {
  StrongPtr<Project> project = ProjectWithPlugins({"Game", "Root"});
  // Root.RootConfig belongs to the plug-in Root, so the new configuration goes into entry 1 and
  // the entry of Game stays empty. A second call must return the stored object.
  StrongPtr<TAV::Abstract> config = project->Func_GetPluginConfig(Node("Root.RootConfig"));
  ASSERT_TRUE(config);
  EXPECT_EQ(project->m_Plugins[1].m_Config.Ptr(), config.Ptr());
  EXPECT_FALSE(project->m_Plugins[0].m_Config);
  EXPECT_EQ(project->Func_GetPluginConfig(Node("Root.RootConfig")).Ptr(), config.Ptr());

  // A plug-in the project does not list: a fresh object every time.
  StrongPtr<Project> bare = ProjectWithPlugins({"Game"});
  StrongPtr<TAV::Abstract> first = bare->Func_GetPluginConfig(Node("Root.RootConfig"));
  ASSERT_TRUE(first);
  // The first object is still held here, so the second cannot be made at the same address and pass
  // for it.
  EXPECT_NE(bare->Func_GetPluginConfig(Node("Root.RootConfig")).Ptr(), first.Ptr());
  EXPECT_FALSE(bare->m_Plugins[0].m_Config);
}

TEST_F(ProjectRecord, UnloadKeepsOtherProjectsResources) {
  StrongPtr<Project> mine = Project::Func__New();
  StrongPtr<Project> theirs = Project::Func__New();
  StrongPtr<Image> a = AddImage(mine, "a");
  StrongPtr<Image> b = AddImage(theirs, "b");
  mine->Func_Load();
  theirs->Func_Load();
  // Entries of the resource list are weak, so each is locked and compared by address with the
  // image.
  auto listed = [](const StrongPtr<Image>& image) {
    for (const TAV::WeakPtr<Resource>& entry : Root::SystemInfo::Get_Resources())
      if (entry.lock().Ptr() == image.Ptr()) return true;
    return false;
  };
  ASSERT_TRUE(listed(a));
  mine->Func_Unload();
  EXPECT_FALSE(listed(a));
  EXPECT_TRUE(listed(b));
  // Unloading takes the image out of the shared list only; the project still owns it.
  EXPECT_EQ(mine->m_Resources.size(), 1);
}

TEST_F(ProjectRecord, FinishedAsksEveryResource) {
  StrongPtr<Project> project = Project::Func__New();
  StrongPtr<Image> image = AddImage(project, "a");
  // A resource without formats counts as finished; one pending format is enough to change the
  // answer for the whole project.
  EXPECT_TRUE(project->Func_Finished());
  StrongPtr<Root::RFFilenames> format = Root::RFFilenames::Func__New();
  format->m_Status = Root::Enum_ResourceFormatStatus::E_Pending;
  image->Func__Add_Formats(format);
  EXPECT_FALSE(project->Func_Finished());
}

}  // namespace
