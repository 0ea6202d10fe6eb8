// The resource's life cycle, format lists, readiness and serialisation, the
// format base, and placeholders resolved by their holders.
#include <gtest/gtest.h>

#include "FormatFixture.h"
#include "base/Log.h"
#include "base/serial/SerialXML.h"
#include "model/system/SystemInfo.h"
#include "model/text/Text.h"
#include "plugins/root/resource/ResolveResource.h"

namespace {

using Root::Resource;
using Root::ResourceFormat;
using Status = Root::Enum_ResourceFormatStatus;
using TAV::StrongPtr;
using tavtest::gFakeClasses;
using tavtest::gFakeRules;

// Adds a membership check on the global resource list to the shared fixture, used by the tests on
// cloning and on lifetime.
class Resources : public tavtest::Formats {
 protected:
  // Compares addresses without dereferencing the argument, so a pointer to a resource that has
  // already been destroyed may be passed. A weak entry whose resource is gone yields null and
  // cannot match it.
  static bool Listed(const Resource* resource) {
    for (const TAV::WeakPtr<Resource>& entry : Root::SystemInfo::Get_Resources())
      if (entry.RawPtr() == resource) return true;
    return false;
  }
};

// With two forms of class 1, the later entry decides the lookup. While it is Expired the result is
// null, although the first entry is Success. Once it is Failed it is returned, so a Failed form
// still counts as found. A class without an entry gives null.
TEST_F(Resources, TheLastFormatOfAClassDecidesEvenWhenExpired) {
  StrongPtr<Resource> resource = NewResource({{1, Status::E_Success}, {1, Status::E_Expired}});
  EXPECT_FALSE(resource->Func_FindFormat(gFakeClasses[1]));
  resource->m_Formats[1]->m_Status = Status::E_Failed;
  EXPECT_EQ(resource->Func_FindFormat(gFakeClasses[1]), resource->m_Formats[1]);
  EXPECT_FALSE(resource->Func_FindFormat(gFakeClasses[2]));
}

TEST_F(Resources, MutingWithAnEmptyKeepListMovesEveryFormatAndUnmutingAppends) {
  StrongPtr<Resource> resource = NewResource({{0, Status::E_Success}, {1, Status::E_Success}, {2, Status::E_Success}});
  // A copy of the list keeps the original objects at hand, so the last check can tell that
  // unmuting brings back the same object and not an equal one.
  const Resource::FormatList before = resource->m_Formats;
  // The argument lists the classes to keep: class 1 stays, 0 and 2 move to the muted list in that
  // order.
  resource->Func_MuteFormats({gFakeClasses[1]});
  EXPECT_EQ(FormatList(*resource), "1");
  ASSERT_EQ(resource->m_MutedFormats.size(), 2);
  // An empty keep list protects nothing, so 1 moves as well and joins the forms muted earlier. The
  // muted order is now 0, 2, 1.
  resource->Func_MuteFormats({});
  EXPECT_EQ(FormatList(*resource), "");
  EXPECT_EQ(resource->m_MutedFormats.size(), 3);
  resource->Func__Add_Formats(NewFake(3));
  resource->Func_UnmuteFormats();
  // Form 3 was added while the others were muted. Unmuting appends behind it in muting order,
  // which gives 3, then 0, 2, 1, and not the original order 0, 1, 2.
  EXPECT_EQ(FormatList(*resource), "3021");
  EXPECT_TRUE(resource->m_MutedFormats.empty());
  EXPECT_EQ(resource->m_Formats[1], before[0]);
}

// Linked forms move as a whole list, and the target list must be empty: muting needs an empty
// muted list, unmuting an empty linked list. A refused call logs the failed assertion and leaves
// both lists as they were.
TEST_F(Resources, RefusedLinkedMutesAreReportedAndChangeNothing) {
  StrongPtr<Resource> resource = NewResource();
  resource->Func__Add_LinkedFormats(NewFake(0));
  resource->Func_MuteLinkedFormats();
  ASSERT_EQ(resource->m_MutedLinkedFormats.size(), 1);
  EXPECT_TRUE(resource->m_LinkedFormats.empty());
  // With one form muted and another one linked, both directions are now blocked.
  resource->Func__Add_LinkedFormats(NewFake(1));
  const StrongPtr<ResourceFormat> linked = resource->m_LinkedFormats[0];
  const StrongPtr<ResourceFormat> muted = resource->m_MutedLinkedFormats[0];
  tavtest::LogCapture log;
  resource->Func_MuteLinkedFormats();
  resource->Func_UnmuteLinkedFormats();
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Failed assertion: m_MutedLinkedFormats.empty()"));
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Failed assertion: m_LinkedFormats.empty()"));
  EXPECT_EQ(resource->m_LinkedFormats, Resource::FormatList{linked});
  EXPECT_EQ(resource->m_MutedLinkedFormats, Resource::FormatList{muted});
  // Clearing the linked list meets the condition for unmuting, so the muted form returns and the
  // muted list ends up empty.
  resource->Func__Clear_LinkedFormats();
  resource->Func_UnmuteLinkedFormats();
  EXPECT_EQ(resource->m_LinkedFormats, Resource::FormatList{muted});
  EXPECT_TRUE(resource->m_MutedLinkedFormats.empty());
}

// Expiring takes a list of classes to keep, while unexpiring and removing take one class. The two
// forms of class 1 show how far each call reaches: expiring and unexpiring change both, removing
// takes out just one.
TEST_F(Resources, ExpiringTerminatesWhatIsNotKeptAndUnexpiringRestoresOneClass) {
  Root::gSystemLogOptions.m_LogResourceConversions = true;
  StrongPtr<Resource> resource =
      NewResource({{0, Status::E_Success}, {1, Status::E_Pending}, {2, Status::E_Expired}, {1, Status::E_Failed}});
  tavtest::LogCapture log;
  resource->Func_ExpireFormats({gFakeClasses[0]});
  // Two messages for four forms: 0 is kept, and 2 was Expired beforehand, so it is skipped without
  // a message.
  EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Resource 'res' expiring format Game.Format1.",
                                                      "Resource 'res' expiring format Game.Format1."}));
  EXPECT_EQ(resource->m_Formats[0]->m_Status, Status::E_Success);
  for (int i : {1, 2, 3}) EXPECT_EQ(resource->m_Formats[i]->m_Status, Status::E_Expired) << i;
  // The map goes from class number to count. Both forms of class 1 were terminated, one Pending
  // and one Failed; the form that was already Expired is not terminated again.
  EXPECT_EQ(gFakeRules.terminated, (std::map<int, int>{{1, 2}}));
  log.Reset();
  resource->Func_UnexpireFormat(gFakeClasses[1]);
  EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Resource 'res' unexpiring format Game.Format1.",
                                                      "Resource 'res' unexpiring format Game.Format1."}));
  // The exclamation mark follows a form that is Expired. Form 2 stays so, because unexpiring was
  // asked for class 1.
  EXPECT_EQ(FormatList(*resource), "012!1");
  log.Reset();
  resource->Func_RemoveFormat(gFakeClasses[1]);
  EXPECT_EQ(log.Messages(), std::vector<std::string>{"Resource 'res' removing format Game.Format1."});
  // The first form of class 1 is gone and the one at the end remains, so a class with duplicates
  // is still present after one removal.
  EXPECT_EQ(FormatList(*resource), "02!1");
}

// Creating a form has three outcomes here: a conversion from a form that is there, the existing
// form handed back, or a new empty one when no step leads to the class.
TEST_F(Resources, CreatingAFormatUsesOrReplacesTheOneThere) {
  gFakeRules.steps = {{0, 1, true}};
  UsePrototypes({0, 1, 2});
  StrongPtr<Resource> resource = NewResource({{0, Status::E_Success}});
  StrongPtr<ResourceFormat> converted = resource->Func_CreateFormat(gFakeClasses[1]);
  ASSERT_TRUE(converted);
  EXPECT_EQ(gFakeRules.ran, std::vector<std::string>{"0>1"});
  // The form now exists, so the same object comes back and no second one is made.
  EXPECT_EQ(resource->Func_CreateFormat(gFakeClasses[1]), converted);
  // Passing true forces a new object in place of the old one, so the list still reads 0, 1. The
  // old form is still held by the test, so its address cannot be reused and the inequality is
  // meaningful.
  StrongPtr<ResourceFormat> replaced = resource->Func_CreateFormat(gFakeClasses[1], true);
  EXPECT_NE(replaced, converted);
  EXPECT_EQ(FormatList(*resource), "01");
  // No route: a new, empty form, without a message.
  tavtest::LogCapture log;
  StrongPtr<ResourceFormat> made = resource->Func_CreateFormat(gFakeClasses[2]);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->m_Resource.lock(), resource);
  EXPECT_EQ(made->m_Status, Status::E_Success);
  EXPECT_EQ(log.Count(), 0u);
}

// Forms and linked forms are cloned and point back to the clone, while muted forms are left out.
// Of the parents, project and instance are dropped, but the parent resource is carried over.
TEST_F(Resources, ACloneOwnsClonesOfTheFormatsAndNoParents) {
  StrongPtr<Resource> resource = NewResource({{0, Status::E_Success}});
  resource->Func__Add_LinkedFormats(NewFake(1));
  resource->Func__Add_MutedFormats(NewFake(2));
  // The parents are weak references. These local strong pointers keep them alive, so an expired
  // parent in the clone means it was not copied, and not that the object died.
  StrongPtr<Root::Project> project = Root::Project::Func__New();
  resource->m_ParentProject = project;
  StrongPtr<Root::Instance> instance = Root::Instance::Func__New();
  resource->m_ParentInstance = instance;
  StrongPtr<Resource> parent = NewResource();
  resource->m_ParentResource = parent;
  StrongPtr<Resource> clone = resource->Func__Clone();
  ASSERT_EQ(clone->m_Formats.size(), 1);
  ASSERT_EQ(clone->m_LinkedFormats.size(), 1);
  EXPECT_NE(clone->m_Formats[0], resource->m_Formats[0]);
  EXPECT_NE(clone->m_LinkedFormats[0], resource->m_LinkedFormats[0]);
  EXPECT_EQ(clone->m_Formats[0]->m_Resource.lock(), clone);
  EXPECT_EQ(clone->m_LinkedFormats[0]->m_Resource.lock(), clone);
  EXPECT_TRUE(clone->m_MutedFormats.empty());
  EXPECT_TRUE(clone->m_ParentProject.expired());
  EXPECT_TRUE(clone->m_ParentInstance.expired());
  EXPECT_EQ(clone->m_ParentResource.lock(), parent);
  EXPECT_TRUE(Listed(clone.Ptr()));
}

TEST_F(Resources, ResourcesJoinTheListAndLeaveItButPlaceholdersNever) {
  StrongPtr<Resource> resource = NewResource({{0, Status::E_Success}});
  // The raw address outlives the resource on purpose: after the reset it serves as a value to
  // search for and must not be dereferenced.
  const Resource* address = resource.Ptr();
  EXPECT_TRUE(Listed(address));
  StrongPtr<Root::Project> project = Root::Project::Func__New();
  // Nothing in the project matches this path, so the lookup returns a placeholder object instead
  // of null.
  StrongPtr<TAV::Abstract> placeholder = Resource::Func_FindURI("a/missing", project, mResourceClass);
  ASSERT_TRUE(placeholder);
  EXPECT_FALSE(Listed(static_cast<Resource*>(placeholder.Ptr())));
  // Two resource objects are alive, but the placeholder does not count.
  EXPECT_EQ(Root::SystemInfo::Get_Resources().size(), 1);
  resource.reset();
  EXPECT_FALSE(Listed(address));
  EXPECT_EQ(Root::SystemInfo::Get_Resources().size(), 0);
}

// The error depends on the writer's domain as well as on the data: it appears when the domain is a
// resource and the one being written has no forms. Under a project, or with no domain, an empty
// resource is written without complaint.
TEST_F(Resources, WritingASubResourceWithoutDataIsReported) {
  StrongPtr<Resource> owner = NewResource();
  StrongPtr<Root::Project> project = Root::Project::Func__New();
  struct Case {
    StrongPtr<TAV::Abstract> domain;
    bool withData;
    bool reported;
  };
  for (const Case& c :
       {Case{owner, false, true}, Case{owner, true, false}, Case{project, false, false}, Case{nullptr, false, false}}) {
    StrongPtr<Resource> resource = NewResource();
    if (c.withData) resource->Func__Add_Formats(NewFake(0));
    TAV::SerialXMLWrite writer;
    writer.SetDomain(c.domain);
    tavtest::LogCapture log;
    resource->Serialize(&writer);
    EXPECT_EQ(log.Has(TAV::Level::Error, "Writing out sub-resource without any data."), c.reported);
  }
}

// Statuses and the cached URI are left out of the text, so what is read back cannot depend on
// them. The forms start as Failed and Pending to make a stored status show up.
TEST_F(Resources, AnXMLRoundTripKeepsTheStoredMembers) {
  StrongPtr<Resource> resource = NewResource({{0, Status::E_Failed}, {3, Status::E_Pending}});
  resource->m_Description = "The data.";
  resource->m_FolderPath = "Data/Levels";
  resource->Func__Add_LinkedFormats(NewFake(2));
  // Just one of the two linked flags is set, so a mix-up between them on reading would be noticed.
  resource->m_LinkedRuntime = true;
  resource->m_AutoLoad = true;
  resource->m_ID = 7;
  resource->Set_Intents({mActor, mPlayer});
  resource->m_Tags = {"red", "big"};
  resource->m_CachedURI = "cached";
  resource->m_API = Root::APINode::Func__New();
  resource->m_API->m_Name = "App.Data.Levels";
  const String text = Root::Text::Func_WriteXMLObject(resource, true);
  EXPECT_EQ(text.find("Status"), String::npos) << text;
  EXPECT_EQ(text.find("cached"), String::npos) << text;

  // Forgets the initialisations counted so far, so the map checked below covers reading alone.
  gFakeRules.initialized.clear();
  StrongPtr<TAV::Abstract> read = Root::Text::Func_ReadXMLObject(text, mResourceClass, true);
  ASSERT_TRUE(read);
  auto* copy = dynamic_cast<Resource*>(read.Ptr());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->m_Name, "res");
  EXPECT_EQ(copy->m_Description, "The data.");
  EXPECT_EQ(copy->m_FolderPath, "Data/Levels");
  EXPECT_EQ(FormatList(*copy), "03");
  ASSERT_EQ(copy->m_LinkedFormats.size(), 1);
  EXPECT_EQ(copy->m_LinkedFormats[0]->GetType(false).lock(), gFakeClasses[2]);
  // The back reference must lead to the new resource, for linked forms too.
  for (const StrongPtr<ResourceFormat>& format : {copy->m_Formats[0], copy->m_Formats[1], copy->m_LinkedFormats[0]})
    EXPECT_EQ(format->m_Resource.lock().Ptr(), copy);
  // Reading initialises the forms 0 and 3 and the linked form 2 once each.
  EXPECT_EQ(gFakeRules.initialized, (std::map<int, int>{{0, 1}, {2, 1}, {3, 1}}));
  EXPECT_FALSE(copy->m_LinkedEditor);
  EXPECT_TRUE(copy->m_LinkedRuntime);
  EXPECT_TRUE(copy->m_AutoLoad);
  EXPECT_EQ(copy->m_ID, 7);
  ASSERT_EQ(copy->Get_Intents().size(), 2);
  EXPECT_EQ(copy->Get_Intents()[0].lock(), mActor);
  EXPECT_EQ(copy->Get_Intents()[1].lock(), mPlayer);
  EXPECT_EQ(copy->m_Tags, (TAV::Array<String>{"red", "big"}));
  EXPECT_EQ(copy->m_CachedURI, "");
  ASSERT_TRUE(copy->m_API);
  EXPECT_EQ(copy->m_API->m_Name, "App.Data.Levels");
}

// Setting the intents stores their type names beside the weak references. When a reference is
// lost, the name is enough to find the type again.
TEST_F(Resources, IntentsThatWentAreFoundAgainByName) {
  StrongPtr<Resource> resource = NewResource();
  resource->Set_Intents({mActor});
  EXPECT_EQ(resource->m__TypeName_Intents, TAV::Array<String>{"Game.Actor"});
  resource->m_Intents[0].reset();
  EXPECT_EQ(resource->Get_Intents()[0].lock(), mActor);
  EXPECT_EQ(resource->Func__GetAt_Intents(0).lock(), mActor);
}

TEST_F(Resources, AnObjectResourceWaitsForTheGUIStylesheet) {
  // Static, so that the lambdas below can use it without a capture.
  static StrongPtr<Resource> sStylesheet;
  sStylesheet = NewResource({{0, Status::E_Pending}});
  // The first function supplies the stylesheet used with an application project, the second the
  // one used without. The second returns null, which leaves nothing to wait for.
  Root::SetGUIStylesheets({[] { return sStylesheet; }, [] { return StrongPtr<Resource>(); }});
  StrongPtr<Root::ObjectResource> level = Root::ObjectResource::Func__New();
  StrongPtr<Resource> plain = NewResource();
  // The editor stylesheet counts while there is no application project.
  EXPECT_TRUE(level->Func_Finished());
  Root::SystemInfo::Set_AppProject(Root::Project::Func__New());
  EXPECT_FALSE(level->Func_Finished());
  // A plain resource does not wait for the stylesheet, even while that is still Pending.
  EXPECT_TRUE(plain->Func_Finished());
  sStylesheet->m_Formats[0]->m_Status = Status::E_Success;
  EXPECT_TRUE(level->Func_Finished());
  // The stylesheet is ready by now, so this shows that the object's own forms must be finished
  // too.
  level->Func__Add_Formats(NewFake(1, Status::E_Pending));
  EXPECT_FALSE(level->Func_Finished());
  // Both are global state that outlives the test. A stylesheet left alive would stay in the
  // resource list, whose exact size other tests check.
  Root::SystemInfo::Set_AppProject(nullptr);
  sStylesheet.reset();
}

TEST_F(Resources, FinishingAPendingStepAsksOnceForTheNextPendingForm) {
  // A step from 0 to 2 exists, so the empty list of conversions at the end is not due to a missing
  // route.
  gFakeRules.steps = {{0, 2, true}};
  UsePrototypes({0, 1, 2});
  StrongPtr<Resource> resource = NewResource({{0, Status::E_Success}, {1, Status::E_Pending}, {2, Status::E_Pending}});
  resource->m_Formats[1]->Func_Finish();
  EXPECT_EQ(resource->m_Formats[1]->m_Status, Status::E_Success);
  EXPECT_EQ(gFakeRules.initialized[1], 1);
  // The next pending form is marked Failed and asked for: a Failed form is
  // returned as it is, so nothing is converted.
  EXPECT_EQ(resource->m_Formats[2]->m_Status, Status::E_Failed);
  EXPECT_TRUE(gFakeRules.ran.empty());
}

TEST_F(Resources, TheEqualityLeavesOutTheParents) {
  StrongPtr<Resource> resource = NewResource({{0, Status::E_Success}});
  StrongPtr<Resource> other = NewResource();
  // Both resources hold the same form objects, so the forms cannot make them differ. The tag added
  // later does.
  other->m_Formats = resource->m_Formats;
  other->m_ParentProject = Root::Project::Func__New();
  EXPECT_TRUE(*resource == *other);
  other->m_Tags.push_back("x");
  EXPECT_FALSE(*resource == *other);
}

TEST_F(Resources, AFactoryMadeFormatIsSuccessAndReadersGetFileFilters) {
  EXPECT_EQ(NewFake(0)->m_Status, Status::E_Success);
  UsePrototypes({0, 1, 2});
  EXPECT_EQ(ResourceFormat::Func_FindFileFilters(mResourceClass), "");
  gFakeRules.readsFiles = {0, 2};
  // Each reader adds its name and pattern, both closed by a bar, so the string ends with one.
  // Class 1 reads no files and adds nothing; with no readers the result is empty.
  EXPECT_EQ(ResourceFormat::Func_FindFileFilters(mResourceClass), "Fake 0|*.f0|Fake 2|*.f2|");
  // The temporary resource is gone again.
  EXPECT_EQ(Root::SystemInfo::Get_Resources().size(), 0);
}

// Resolving rewrites the pointer passed in. While the project has no matching resource the
// placeholder stays in it, and asking for a form gives null.
TEST_F(Resources, HoldersResolveAPlaceholderOnceItsResourceIsLoaded) {
  gFakeRules.steps = {{0, 1, true}};
  UsePrototypes({0, 1});
  StrongPtr<Root::Project> project = Root::Project::Func__New();
  StrongPtr<Resource> held = TAV::StaticCast<Resource>(Resource::Func_FindURI("Data/tiles", project, mResourceClass));
  ASSERT_TRUE(held && held->IsPlaceholder());
  StrongPtr<Resource> copy = held;
  TAV::ResolveResource(copy);
  EXPECT_EQ(copy, held);
  EXPECT_FALSE(TAV::ResolveResourceFormat(gFakeClasses[1], copy, true));
  EXPECT_EQ(copy, held);

  StrongPtr<Resource> real = NewResource({{0, Status::E_Success}});
  // Folder path and name together form the URI Data/tiles that the placeholder was asked for.
  real->m_Name = "tiles";
  real->m_FolderPath = "Data";
  project->Func__Add_Resources(real);
  // One call does both: it swaps the placeholder for the real resource, then gets form 1 from it
  // by way of the step from 0 to 1. The form belongs to the real resource.
  StrongPtr<ResourceFormat> form = TAV::ResolveResourceFormat(gFakeClasses[1], copy, true);
  EXPECT_EQ(copy, real);
  ASSERT_TRUE(form);
  EXPECT_EQ(form->m_Resource.lock(), real);
  // The first holder still points to the placeholder, since resolving the copy changed that
  // pointer alone. Each holder has to resolve its own.
  StrongPtr<Resource> other = held;
  TAV::ResolveResource(other);
  EXPECT_EQ(other, real);
  // A real resource stays as it is.
  TAV::ResolveResource(other);
  EXPECT_EQ(other, real);
}

}  // namespace
