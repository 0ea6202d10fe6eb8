// Resources, their formats, stylesheets and stylesheet rules as scripts
// reach them: the resource member set under each class node that carries it
// (its lookups, URIs, App nodes, clones and errors named after the class),
// the format methods of resources, the format member set of each format
// class with what each answers, file records, temporary files and package
// entries, and rules built by scripts applied to objects.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>

#include "kit/RootExpressions.h"
#include "base/SerialMembers.h"
#include "engine/start/StartUp.h"
#include "kit/FakeFrame.h"
#include "kit/LogCapture.h"
#include "kit/SmallAPI.h"
#include "model/api/APINode.h"
#include "model/image/Image.h"
#include "model/project/Project.h"
#include "model/resource/ObjectResource.h"
#include "model/resource/Resource.h"
#include "model/stylesheet/Stylesheet.h"

namespace ResourceBindingsTest {

// An object with a member that styles reach (label) and one they do not.
class Styled : public TAV::ApiObject<Styled> {
 public:
  // The names here have to match the property nodes that ResourceScripts::SetUp adds, as a style
  // names its member by text. The third argument is the default, an empty text for both.
  void Serialize(TAV::Serial* serial) override {
    serial->Serialize("label", m_Label, String());
    serial->Serialize("caption", m_Caption, String());
    TAV::Abstract::Serialize(serial);
  }
  String m_Label;
  String m_Caption;
};

}  // namespace ResourceBindingsTest

namespace tavtest {
namespace {

using TAV::StrongPtr;
using Flag = Root::Enum_APINodeFlags;

// Adds nothing to the base; it groups the tests that put a class name in front of a member and so
// reach one object through different member sets.
class ResourceBindings : public RootExpressions {};

// The class nodes whose resource member set these tests bind.
const char* const kResourceClasses[] = {"Root.Resource", "Root.Stylesheet"};

// A dotted name with its dots replaced: "Root.Stylesheet" as the error texts
// ("::") and the metatables ("__") name it.
String Joined(const String& dotted, const String& separator) {
  String path = dotted;
  // The search goes on after the separator just put in, so a separator holding a dot would not
  // loop. For Root.Stylesheet and :: the dot at 4 is replaced and the search resumes at 6.
  for (size_t at = path.find('.'); at != String::npos; at = path.find('.', at + separator.size()))
    path.replace(at, 1, separator);
  return path;
}
String PathOf(const String& dotted) { return Joined(dotted, "::"); }

TEST_F(ResourceBindings, FindURIOfEachClassMakesOnePlaceholderOfThatClass) {
  for (const char* name : kResourceClasses) {
    SCOPED_TRACE(name);
    const String k = name;
    // The class is part of the URI, so the second pass can't find the first pass's placeholder.
    // For Root.Stylesheet it is Set/Root::Stylesheet, which splits at the slash into the folder
    // Set and the name Root::Stylesheet.
    const String uri = "Set/" + PathOf(k);
    // An empty URI is nothing, whatever else is given.
    EXPECT_FALSE(ObjectOf(k + ".FindURI('')"));
    EXPECT_FALSE(ObjectOf(k + ".FindURI('', Root.null, " + k + ")"));
    // No project to search, but a class: the lookup then makes a placeholder of exactly that
    // class.
    StrongPtr<TAV::Abstract> first = ObjectOf(k + ".FindURI('" + uri + "', Root.null, " + k + ")");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetType(false).lock(), Node(k));
    auto* placeholder = dynamic_cast<Root::Resource*>(first.Ptr());
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->m_Name, PathOf(k));
    EXPECT_EQ(placeholder->m_FolderPath, "Set");
    EXPECT_TRUE(placeholder->m_UnresolvedDomain.expired());
    // The second lookup finds the same placeholder, without a class too.
    EXPECT_EQ(ObjectOf(k + ".FindURI('" + uri + "')"), first);
  }
}

TEST_F(ResourceBindings, GetURIAndUpdateAPIAnswerForTheInstancesOwnClass) {
  StrongPtr<Root::Stylesheet> sheet = Root::Stylesheet::Func__New();
  sheet->m_Name = "Main";
  sheet->m_FolderPath = "Styles/Game";
  SetObject("sheet", sheet);
  for (const char* name : kResourceClasses) {
    SCOPED_TRACE(name);
    const String k = name;
    // Extra arguments are ignored.
    EXPECT_EQ(Outcome("return " + k + ".GetURI(sheet, 1, 2)"), "Styles/Game/Main");
    // Cleared so that each pass has to find its node again; otherwise the second class would be
    // checked against what the first left.
    sheet->m_API.reset();
    Run(k + ".UpdateAPI(sheet, 'Editor', 'the main sheet')");
    ASSERT_TRUE(sheet->m_API);
    EXPECT_EQ(sheet->m_API->m_Name, "App.Styles.Game");
    ASSERT_EQ(sheet->m_API->Get_Children().size(), 1);
    EXPECT_EQ(sheet->m_API->Get_Children()[0]->m_Description, "\"Styles/Game/Main\", the main sheet");
  }
  EXPECT_EQ(Outcome("return sheet:GetURI()"), "Styles/Game/Main");
}

TEST_F(ResourceBindings, TheCountErrorsNameTheClassNode) {
  SetObject("sheet", Root::Stylesheet::Func__New());
  for (const char* name : kResourceClasses) {
    SCOPED_TRACE(name);
    const String k = name;
    const String path = PathOf(k);
    // The object is not counted: sheet and 'x' are passed, yet the text speaks of 1 provided out
    // of 2. FindURI, which takes no object, counts everything.
    EXPECT_EQ(Outcome(k + ".UpdateAPI(sheet, 'x')"),
              "error: Function '" + path + "::UpdateAPI' expected 2 argument(s), but 1 was provided.");
    EXPECT_EQ(Outcome(k + ".FindURI()"),
              "error: Function '" + path + "::FindURI' expected 1 to 3 arguments, but 0 was provided.");
    EXPECT_EQ(Outcome(k + ".FindURI('a', Root.null, " + k + ", 4)"),
              "error: Function '" + path + "::FindURI' expected 1 to 3 arguments, but 4 was provided.");
  }
}

TEST_F(ResourceBindings, ACloneIsACopyTypedByItsClass) {
  for (const char* name : kResourceClasses) {
    SCOPED_TRACE(name);
    const String k = name;
    Run("original = " + k + "._New() original.Name = 'Copied' original.Tags = {'a', 'b'}");
    StrongPtr<TAV::Abstract> original = ObjectOf("original");
    // _Clone ignores the surplus argument, unlike FindURI, which counts it as an error.
    StrongPtr<TAV::Abstract> copy = ObjectOf(k + "._Clone(original, 'ignored')");
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, original);
    EXPECT_EQ(copy->GetType(false).lock(), Node(k));
    auto* resource = dynamic_cast<Root::Resource*>(copy.Ptr());
    ASSERT_TRUE(resource);
    EXPECT_EQ(resource->m_Name, "Copied");
    EXPECT_EQ(resource->m_Tags.size(), 2);
    // The copy reaches the script typed by its class.
    Eval(k + "._Clone(original)");
    // The metatable's name shows the type the script sees, which could be a base class even when
    // the object behind it is right.
    EXPECT_EQ(TopTypeName(), "Class__StrongPtr__" + Joined(k, "__"));
    lua_pop(mLua, 1);
  }
}

// A class's member taken for an object of its base class is refused before
// its wrapper reads the object.
TEST_F(ResourceBindings, AMemberOfAResourceClassRefusesAnObjectOfItsBase) {
  SetObject("plain", Root::Resource::Func__New());
  EXPECT_NE(Error("return Root.Stylesheet.GetURI(plain)"), "");
  EXPECT_NE(Error("Root.Stylesheet.UpdateAPI(plain, '', '')"), "");
  EXPECT_NE(Error("return Root.Stylesheet._Clone(plain)"), "");
}

// Resources, formats, stylesheets and their rules as scripts use them: the
// format prototypes made as start-up makes them, the frames on a fake clock,
// and a class with one member that styles reach and one they do not.
class ResourceScripts : public FakeFrameOver<RootExpressions> {
 protected:
  // The steps build on each other: the base makes the Lua state and the API, the nodes are added
  // before RegisterType ties the C++ class to them, and the scripter gets the Test namespace after
  // both. mStyled is made once its class is known.
  void SetUp() override {
    FakeFrameOver::SetUp();
    TAV::ProcessResourceFormats();
    NodePtr test = AddNode(mAPI->GetRootNode(), Kind::E_namespace, "Test");
    mStyledClass = AddNode(test, Kind::E_class, "Styled", "Root.Abstract");
    AddNode(mStyledClass, Kind::E_property, "label", "String", Flag::E_style);
    AddNode(mStyledClass, Kind::E_property, "caption", "String");
    mAPI->RegisterType<ResourceBindingsTest::Styled>("Test.Styled");
    mScripter->RegisterType(test);
    TAV::LuaPushStrongPtr(mLua, mStyledClass, Root::APINode::sType.lock());
    SetGlobal("Styled");
    mStyled = ResourceBindingsTest::Styled::Func__New();
    SetObject("styled", mStyled);
    // Rules built by scripts: a selector, a set of selectors, and a rule of
    // the sets giving one property a text.
    Run("function Selector(mode, type, text) local s = Root.ResourceStylesheetRuleSelector._New() s.Mode = mode "
        "if type then s.Type = type end if text then s.Text = text end return s end "
        "function Set(...) local set = Root.ResourceStylesheetRuleSelectorSet._New() "
        "for _, s in ipairs({...}) do set:_Add_Selectors(s) end return set end "
        "function Rule(sets, property, value) local r = Root.ResourceStylesheetRule._New() "
        "for _, set in ipairs(sets) do r:_Add_SelectorSets(set) end "
        "local d = Root.ResourceStylesheetRuleDeclaration._New() d:_Add_Property(property) "
        "d.Value = Root.Variant._New2(value) r:_Add_Declarations(d) return r end "
        "function Sheet() local sheet = Root.Stylesheet._New() return sheet, sheet:CreateFormat(Root.RFStylesheet) "
        "end");
  }
  // Gives up the test's object and node, and the values left on the Lua stack, while the API and
  // the Lua state still exist. The list of formats is static and would otherwise carry this test's
  // prototypes into the next.
  void TearDown() override {
    mStyled.reset();
    mStyledClass.reset();
    lua_settop(mLua, 0);
    Root::ResourceFormat::s_ResourceFormats.clear();
    FakeFrameOver::TearDown();
  }
  // A new Root.Resource, the global `name`, holding a new format of each of
  // these classes, the globals name .. 1, name .. 2 ...
  void ResourceWith(const char* name, std::initializer_list<const char*> formats) {
    // One chunk does it all. For r with RFNull it reads: r = Root.Resource._New() r1 =
    // Root.RFNull._New() r:_Add_Formats(r1). The globals keep each format within reach even after
    // the resource has dropped or moved it.
    String code = String(name) + " = Root.Resource._New() ";
    int index = 1;
    for (const char* format : formats) {
      const String global = String(name) + std::to_string(index++);
      code += global + " = Root." + format + "._New() " + name + ":_Add_Formats(" + global + ") ";
    }
    Run(code);
  }
  // The formats of the list the expression gives: each its class's name and
  // its status, joined by blanks.
  String Classes(const String& list) {
    // Reads the list straight from the Lua stack: Eval leaves the table on top, and each pass
    // pushes one entry and pops it again, so index -1 is the table at the start of a pass.
    Eval(list);
    String names;
    const lua_Integer size = static_cast<lua_Integer>(lua_rawlen(mLua, -1));
    for (lua_Integer i = 1; i <= size; ++i) {
      lua_rawgeti(mLua, -1, i);
      // Takes the userdata as a strong pointer without asking Lua for its type, so the expression
      // must give a list of API objects.
      auto* format =
          dynamic_cast<Root::ResourceFormat*>(static_cast<StrongPtr<TAV::Abstract>*>(lua_touserdata(mLua, -1))->Ptr());
      lua_pop(mLua, 1);
      if (!format) return "not a format";
      if (!names.empty()) names += ' ';
      // The number is the status. As the tests use it, 0 is failed, 1 success, 2 pending and 3
      // expired, so RFMemoryFiles3 is an expired memory format.
      names += format->GetType(false).lock()->m_Name + std::to_string(static_cast<int>(format->m_Status));
    }
    lua_pop(mLua, 1);
    return names;
  }

  NodePtr mStyledClass;
  StrongPtr<ResourceBindingsTest::Styled> mStyled;
};

TEST_F(ResourceScripts, FindURIFindsAProjectResourceAndRefusesAMissingClass) {
  StrongPtr<Root::Project> project = Root::Project::Func__New();
  StrongPtr<Root::Image> image = Root::Image::Func__New();
  image->m_Name = "logo";
  image->m_FolderPath = "Images";
  project->Func__Add_Resources(image);
  SetObject("project", project);
  // The image's class, no class, and a base of the image's class all lead to the same image; the
  // member set asked, Resource or Stylesheet, makes no difference.
  EXPECT_EQ(ObjectOf("Root.Resource.FindURI('Images/logo', project, Root.Image)"), image);
  EXPECT_EQ(ObjectOf("Root.Resource.FindURI('Images/logo', project)"), image);
  EXPECT_EQ(ObjectOf("Root.Stylesheet.FindURI('Images/logo', project, Root.Resource)"), image);
  // A URI the project lacks, with the script-side null as class: no
  // placeholder can be made.
  LogCapture log;
  EXPECT_FALSE(ObjectOf("Root.Resource.FindURI('Images/none', project, Root.null)"));
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Failed assertion: Type"));
}

TEST_F(ResourceScripts, FindFormatSkipsAnExpiredLastFormat) {
  ResourceWith("r", {"RFMemoryFiles", "RFMemoryFiles"});
  EXPECT_EQ(ObjectOf("r:FindFormat(Root.RFMemoryFiles)"), ObjectOf("r2"));
  Run("r2.Status = 3");
  // r1 is still good but is not taken instead: once the last format of the class has expired, the
  // lookup gives nothing.
  EXPECT_FALSE(ObjectOf("r:FindFormat(Root.RFMemoryFiles)"));
  EXPECT_FALSE(ObjectOf("r:FindFormat(Root.RFFilenames)"));
  // Unexpired, it is found again.
  Run("r:UnexpireFormat(Root.RFMemoryFiles)");
  EXPECT_EQ(ObjectOf("r:FindFormat(Root.RFMemoryFiles)"), ObjectOf("r2"));
}

TEST_F(ResourceScripts, CreateFormatKeepsOrRecreatesTheFormat) {
  Run("r = Root.Resource._New() first = r:CreateFormat(Root.RFMemoryFiles) r:CreateFormat(Root.RFFilenames)");
  // A format that is there is handed back. With the second argument set it is dropped and a new
  // one goes to the end of the list, which is why the order turns round below.
  EXPECT_EQ(ObjectOf("r:CreateFormat(Root.RFMemoryFiles)"), ObjectOf("first"));
  EXPECT_EQ(Classes("r.Formats"), "RFMemoryFiles1 RFFilenames1");
  StrongPtr<TAV::Abstract> again = ObjectOf("r:CreateFormat(Root.RFMemoryFiles, 1)");
  ASSERT_TRUE(again);
  EXPECT_NE(again, ObjectOf("first"));
  EXPECT_EQ(Classes("r.Formats"), "RFFilenames1 RFMemoryFiles1");
  EXPECT_EQ(ObjectOf("r.Formats[2].Resource"), ObjectOf("r"));
}

TEST_F(ResourceScripts, ConvertFormatGivesNothingForAPendingFormat) {
  ResourceWith("r", {"RFMemoryFiles"});
  EXPECT_EQ(ObjectOf("r:ConvertFormat(Root.RFMemoryFiles)"), ObjectOf("r1"));
  Run("r1.Status = 2");
  EXPECT_FALSE(ObjectOf("r:ConvertFormat(Root.RFMemoryFiles, 0)"));
  EXPECT_EQ(Outcome("return r.Finished .. r:_Branch_Finished()"), "00");
  Run("r1.Status = 1");
  EXPECT_EQ(Outcome("return r.Finished"), "1");
}

TEST_F(ResourceScripts, ExpiringAndMutingWithNothingKeptTakesEveryFormat) {
  ResourceWith("r", {"RFMemoryFiles", "RFFilenames"});
  Run("r:ExpireFormats({})");
  EXPECT_EQ(Classes("r.Formats"), "RFMemoryFiles3 RFFilenames3");
  ResourceWith("m", {"RFMemoryFiles", "RFFilenames", "RFNull"});
  Run("m:MuteFormats({Root.RFFilenames})");
  EXPECT_EQ(Classes("m.Formats"), "RFFilenames1");
  EXPECT_EQ(Classes("m.MutedFormats"), "RFMemoryFiles1 RFNull1");
  // RFFilenames joins the two already muted, at the end; the new RFTemporaryFiles is then alone in
  // Formats, and unmuting puts the three after it in the order they were muted. The surplus 7 is
  // ignored.
  Run("m:MuteFormats({}) m:CreateFormat(Root.RFTemporaryFiles) m:UnmuteFormats(7)");
  EXPECT_EQ(Classes("m.Formats"), "RFTemporaryFiles1 RFMemoryFiles1 RFNull1 RFFilenames1");
  EXPECT_EQ(Outcome("return #m.MutedFormats"), "0");
}

TEST_F(ResourceScripts, ASecondMuteOfTheLinkedFormatsIsRefused) {
  // The first mute takes RFNull aside, then a new format goes into the emptied list: now neither
  // list is empty.
  Run("r = Root.Resource._New() r:_Add_LinkedFormats(Root.RFNull._New()) r:MuteLinkedFormats() "
      "r:_Add_LinkedFormats(Root.RFMemoryFiles._New())");
  LogCapture log;
  // Refused with both lists unchanged, as a second set put aside would mix with the first.
  // Unmuting is refused for the mirrored reason: the place is taken.
  Run("r:MuteLinkedFormats(1, 2)");
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Failed assertion: m_MutedLinkedFormats.empty()"));
  EXPECT_EQ(Classes("r.LinkedFormats"), "RFMemoryFiles1");
  EXPECT_EQ(Classes("r.MutedLinkedFormats"), "RFNull1");
  Run("r:UnmuteLinkedFormats()");
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Failed assertion: m_LinkedFormats.empty()"));
  EXPECT_EQ(Classes("r.LinkedFormats"), "RFMemoryFiles1");
}

// Each accessor that stores a format points the format at the resource.
TEST_F(ResourceScripts, StoringAFormatInAnyFormatListMakesItTheResources) {
  // The accessors that replace an entry or insert next to one need it to be there, so an RFNull
  // goes in first. f is the format checked in each case.
  const char* const stores[] = {
      "r:_Add_Formats(f)",
      "r:_Add_MutedFormats(Root.RFNull._New()) r:_InsertAt_MutedFormats(0, f)",
      "r:_Add_MutedLinkedFormats(Root.RFNull._New()) r:_SetAt_MutedLinkedFormats(0, f)",
      "r:_Add_LinkedFormats(Root.RFNull._New()) r:_SetBackAt_LinkedFormats(0, f)",
      "local g = Root.RFNull._New() r:_Add_Formats(g) r:_Insert_Formats(g, f)",
  };
  for (const char* store : stores) {
    SCOPED_TRACE(store);
    Run(String("r = Root.Resource._New() f = Root.RFMemoryFiles._New() ") + store);
    EXPECT_EQ(ObjectOf("f.Resource"), ObjectOf("r"));
  }
}

TEST_F(ResourceScripts, TheIntentsGetterFindsANodeRegisteredAgain) {
  NodePtr test = Node("Test");
  NodePtr gone = AddNode(test, Kind::E_class, "Gone", "Root.Abstract");
  StrongPtr<Root::Resource> resource = Root::Resource::Func__New();
  resource->Set_Intents({TAV::WeakPtr<Root::APINode>(gone)});
  test->Func__Remove_Children(gone);
  // With the node out of its parent and this pointer reset, the weak pointer in the intents has
  // nothing left to lead to, so the getter has to find the new node by its name.
  gone.reset();
  NodePtr again = AddNode(test, Kind::E_class, "Gone", "Root.Abstract");
  SetObject("r", resource);
  EXPECT_EQ(ObjectOf("r.Intents[1]"), again);
  EXPECT_EQ(ObjectOf("r:_GetAt_Intents(0)"), again);
}

TEST_F(ResourceScripts, MutingTheDataObjectOfAPlainResourceDoesNothing) {
  LogCapture log;
  Run("r = Root.Resource._New() r:MuteDataObject(1) r:MuteDataObject(0)");
  EXPECT_TRUE(log.Entries().empty());
  EXPECT_EQ(Outcome("return r.AutoLoad .. r.LinkedEditor .. r.LinkedRuntime"), "000");
  Run("r.AutoLoad = true");
  EXPECT_EQ(Outcome("return r.AutoLoad .. r:_Branch_AutoLoad()"), "11");
}

TEST_F(ResourceScripts, ImportAndExportFromAScriptLeaveTheStatus) {
  Run("names = Root.RFFilenames._New() names:_Add_Files(Root.ResourceFilename._New()) "
      "names:_Add_Files(Root.ResourceFilename._New()) memory = Root.RFMemoryFiles._New() "
      "memory:_Add_Files(Root.ResourceMemoryFile._New())");
  LogCapture log;
  // Two file names against one memory file: both calls answer 0 and both formats keep status 1,
  // since a direct call reports its result by the return value alone.
  EXPECT_EQ(Outcome("return names:Import(memory) .. names.Status .. memory:Export(names) .. memory.Status"), "0101");
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Invalid file list."));
  // math.type tells an integer from a float and gives nil for what is no number, so this settles
  // that neither value is a boolean or a float.
  EXPECT_EQ(Outcome("return math.type(names.Status) .. math.type(names:Import(memory))"), "integerinteger");
}

TEST_F(ResourceScripts, FinishEndsAPendingStepAndRetriesOneMore) {
  // Without a resource: only the format itself.
  Run("alone = Root.RFMemoryFiles._New() alone.Status = 2 alone:Finish(1)");
  EXPECT_EQ(Outcome("return alone.Status"), "1");
  // The resource's first pending format is marked failed and asked for once
  // more; the second waits for a later Finish.
  ResourceWith("r", {"RFMemoryFiles", "RFFilenames", "RFNull"});
  Run("r1.Status = 2 r2.Status = 2 r3.Status = 2 r3:Finish()");
  EXPECT_EQ(Classes("r.Formats"), "RFMemoryFiles0 RFFilenames2 RFNull1");
}

TEST_F(ResourceScripts, FileFiltersAreThoseOfTheFormatsThatReadFiles) {
  EXPECT_EQ(Outcome("return Root.ResourceFormat.FindFileFilters(Root.ObjectResource)"), "Data (*.xml)|*.xml|");
  EXPECT_EQ(Outcome("return Root.ResourceFormat.FindFileFilters(Root.Resource)"), "");
  EXPECT_EQ(Outcome("return Root.ResourceFormat.FindFileFilters(Root.null)"), "");
  EXPECT_EQ(Outcome("return Root.ResourceFormat.FindFileFilters()"),
            "error: Function 'Root::ResourceFormat::FindFileFilters' expected 1 argument(s), but 0 was provided.");
  // The prototypes' resource was the throwaway one.
  EXPECT_EQ(Outcome("local n = 0 for _, p in ipairs(Root.ResourceFormat.ResourceFormats) do "
                    "if Root.Structure.PointerValid(p.Resource) == 1 then n = n + 1 end end return n"),
            "0");
}

TEST_F(ResourceScripts, TheFormatListOfTheProcessIsOneForEveryFormat) {
  const String count = Outcome("return Root.ResourceFormat._Size_ResourceFormats()");
  EXPECT_EQ(count, "8");
  // Added through the class, then read through an object that has nothing to do with it: the list
  // is static, so both give 9.
  Run("a = Root.RFNull._New() b = Root.RFInternal._New() Root.ResourceFormat._Add_ResourceFormats(a)");
  EXPECT_EQ(Outcome("return #b.ResourceFormats .. ' ' .. #Root.ResourceFormat.ResourceFormats"), "9 9");
  EXPECT_EQ(ObjectOf("b.ResourceFormats[9]"), ObjectOf("a"));
  // Unlike the lists of a resource, this one doesn't make the added format belong to anything.
  EXPECT_FALSE(ObjectOf("a.Resource"));
}

TEST_F(ResourceScripts, AFileRecordClosesNothingAndRefusesAPathOutside) {
  LogCapture log;
  Run("file = Root.ResourceFilename._New() file.Path = '/etc/hostname' file:Close(1)");
  // A path outside the data root is replaced, not passed on: what would open the file gets
  // /dev/null, and the error is logged.
  EXPECT_EQ(Outcome("return file.AbsolutePath"), "/dev/null");
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Unsafe file access outside of data root: /etc/hostname"));
  // This path is inside the data root, so it gets as far as the file system, where the missing
  // file gives the size 0 and a message.
  Run("file.Path = Root.Filesystem.DataPath .. '/missing'");
  EXPECT_EQ(Outcome("return file.Size"), "0");
  EXPECT_TRUE(log.Contains("Could not get file size: "));
}

// The base body and each class's own answer, for a class node and for none.
TEST_F(ResourceScripts, EachFormatClassAnswersForItself) {
  struct Case {
    const char* format;
    const char* priority;  // against Root.RFFilenames, Root.RFInternal, none
    const char* imports;   // from Root.RFMemoryFiles, Root.RFFilenames, none
    const char* exports;   // to Root.RFMemoryFiles, Root.RFFilenames, none
  };
  // To read a row: RFFilenames costs 1 towards itself and 1001 towards RFInternal, imports from
  // memory files and exports to none of the three. RFInternal imports and exports nothing here
  // because its answer depends on its resource, and f has none; the next test gives it one.
  const Case cases[] = {
      {"RFPackageEntry", "1 1 1", "100", "100"},        {"RFCacheFiles", "1 1 1", "000", "100"},
      {"RFNull", "100001 100001 100001", "000", "000"}, {"RFInternal", "1001 1001 1001", "000", "000"},
      {"RFFilenames", "1 1001 1", "100", "000"},        {"RFTemporaryFiles", "1001 2001 2001", "110", "010"},
      {"RFMemoryFiles", "1 1001 1", "010", "000"},      {"RFStylesheet", "1 1 1", "000", "000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    const String k = String("Root.") + c.format;
    Run("f = " + k + "._New()");
    // The three calls go through the object, through its class and through the base class. The
    // last still gets the answer of f's own class, so the member has to dispatch on the object.
    EXPECT_EQ(Outcome("return f:GetPriority(Root.RFFilenames, 0) .. ' ' .. " + k +
                      ".GetPriority(f, Root.RFInternal, 1) .. ' ' .. Root.ResourceFormat.GetPriority(f, Root.null, 0)"),
              c.priority);
    EXPECT_EQ(Outcome("return f:CanImport(Root.RFMemoryFiles) .. f:CanImport(Root.RFFilenames) .. "
                      "f:CanImport(Root.null)"),
              c.imports);
    EXPECT_EQ(Outcome("return " + k +
                      ".CanExport(f, Root.RFMemoryFiles) .. f:CanExport(Root.RFFilenames) .. "
                      "f:CanExport(Root.null)"),
              c.exports);
    // New formats are Success; nothing imports from or exports to nothing.
    EXPECT_EQ(
        Outcome("return Root.ResourceFormat._Get_Status(f) .. f:Import(Root.null) .. f:Export(Root.null) .. f.Status"),
        "1001");
    EXPECT_EQ(Outcome("f:Initialize(1) f:Terminate(2) return f.Status"), "1");
    EXPECT_EQ(Outcome("return " + k + ".GetPriority(f, Root.RFFilenames)"),
              "error: Function '" + PathOf(k) + "::GetPriority' expected 2 argument(s), but 1 was provided.");
  }
}

// The formats that read their resource answer without one as for any other
// resource.
TEST_F(ResourceScripts, TheFormatsThatReadTheirResourceAnswerForEachResource) {
  Run("internal = Root.RFInternal._New() sheet = Root.RFStylesheet._New()");
  EXPECT_EQ(Outcome("return internal:CanImport(Root.RFMemoryFiles) .. internal:CanExport(Root.RFFilenames) .. "
                    "'[' .. internal.FileFilters .. ']' .. sheet:CanImport(Root.RFMemoryFiles)"),
            "00[]0");
  // The same two formats as before, now with a resource: adding them is what changes their
  // answers.
  Run("object = Root.ObjectResource._New() object:_Add_Formats(internal) "
      "plain = Root.Resource._New() plain:_Add_Formats(Root.RFInternal._New()) "
      "styles = Root.Stylesheet._New() styles:_Add_Formats(sheet)");
  EXPECT_EQ(Outcome("return internal:CanImport(Root.RFTemporaryFiles) .. internal:CanExport(Root.RFMemoryFiles) .. "
                    "internal.FileFilters .. plain.Formats[1].FileFilters .. '.'"),
            "11Data (*.xml)|*.xml|.");
  // Memory files and RFInternal are accepted, file names are not, so a stylesheet given by path
  // has to pass through another format first.
  EXPECT_EQ(Outcome("return sheet:CanImport(Root.RFMemoryFiles) .. sheet:CanImport(Root.RFFilenames) .. "
                    "sheet:CanImport(Root.RFInternal) .. sheet.FileFilters"),
            "101Cascading Stylesheet Files (*.css)|*.css|");
}

TEST_F(ResourceScripts, AFileNameFormatExistsWhenEachFileIsAFile) {
  Run("names = Root.RFFilenames._New()");
  // An empty list has no file that could be missing, so the answer is yes.
  EXPECT_EQ(Outcome("return names.Exists .. names:_Branch_Exists()"), "11");
  // The data folder exists but is not a regular file, and that is not enough.
  Run("local folder = Root.ResourceFilename._New() folder.Path = Root.Filesystem.DataPath "
      "names:_Add_Files(folder)");
  EXPECT_EQ(Outcome("return names.Exists"), "0");
}

TEST_F(ResourceScripts, AFileRecordReadThroughTheFileListIsTheOneInPlace) {
  // held and got are taken before _SetAt_Files runs. That both then read b shows the call writes
  // into the record in place; had it put a new record into the list, they would still read a.
  Run("names = Root.RFFilenames._New() local a = Root.ResourceFilename._New() a.Path = 'a' names:_Add_Files(a) "
      "held = names.Files[1] got = names:_GetAt_Files(0) local b = Root.ResourceFilename._New() b.Path = 'b' "
      "names:_SetAt_Files(0, b)");
  EXPECT_EQ(Outcome("return held.Path .. got.Path"), "bb");
  Run("got.ContentType = 'text/plain'");
  EXPECT_EQ(Outcome("return names.Files[1].ContentType"), "text/plain");
}

TEST_F(ResourceScripts, ClearingTemporaryFilesDeletesNothingOutsideTheirFolder) {
  // Two paths that lie outside the temporary folder: the first names keep.txt in full, while the
  // other begins with Editor/Temp/Data and climbs two steps to Editor/keep.txt. A test of the
  // beginning alone would let the second through.
  Run("keep = Root.Filesystem.DataPath .. '/keep.txt' Root.Filesystem.FileWriteString(keep, 'kept') "
      "temporary = Root.RFTemporaryFiles._New() local file = Root.ResourceFilename._New() file.Path = keep "
      "temporary:_Add_Files(file) local climb = Root.ResourceFilename._New() "
      "climb.Path = 'Editor/Temp/Data/../../keep.txt' temporary:_Add_Files(climb)");
  LogCapture log;
  Run("temporary:Clear(1)");
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Illegal temporary path: Editor/Temp/Data/../../keep.txt"));
  // Both entries leave the list, hence 0, while the file on disk still has its text.
  EXPECT_EQ(Outcome("return #temporary.Files .. Root.Filesystem.FileReadString(keep)"), "0kept");
}

TEST_F(ResourceScripts, APackageEntryWithoutPackageGivesNothing) {
  Run("entry = Root.RFPackageEntry._New() memory = Root.RFMemoryFiles._New() "
      "memory:_Add_Files(Root.ResourceMemoryFile._New())");
  LogCapture log;
  EXPECT_EQ(Outcome("return entry:Import(memory) .. entry:Export(memory) .. #memory.Files .. entry.Status"), "0011");
  EXPECT_FALSE(ObjectOf("entry.Package"));
}

TEST_F(ResourceScripts, AStylesheetFormatCloneCopiesItsRulesAndSharesItsNode) {
  // The value is changed through the copy, two levels down, so the original keeps its a only if
  // rules and declarations were both copied.
  Run("sheet, rules = Sheet() rules:_Add_Rules(Rule({Set()}, 'label', 'a')) rules.API = Root.APINode._New() "
      "copy = rules:_Clone() copy.Rules[1].Declarations[1].Value = Root.Variant._New2('changed')");
  EXPECT_EQ(Outcome("return rules.Rules[1].Declarations[1].Value .. copy.Rules[1].Declarations[1].Value "
                    ".. copy.Status .. #copy.Rules"),
            "achanged11");
  EXPECT_EQ(ObjectOf("copy.API"), ObjectOf("rules.API"));
  EXPECT_EQ(ObjectOf("copy.Resource"), ObjectOf("sheet"));
}

TEST_F(ResourceScripts, ApplyWaitsForAPendingStylesheet) {
  // Without formats nothing is styled.
  Run("Root.Stylesheet._New():Apply(styled)");
  EXPECT_EQ(mStyled->m_Label, "");
  // Finished: styled before the call returns.
  Run("sheet, rules = Sheet() rules:_Add_Rules(Rule({Set()}, 'label', 'now')) sheet:Apply(styled)");
  EXPECT_EQ(mStyled->m_Label, "now");
  // Pending: styled in the frame after the format finished.
  Run("later, pending = Sheet() pending:_Add_Rules(Rule({Set()}, 'label', 'later')) pending.Status = 2 "
      "later:Apply(styled)");
  StartFrames();
  // A frame with the format still pending changes nothing, and the waiting Apply is not given up
  // after it.
  RunFrame(0.01);
  EXPECT_EQ(mStyled->m_Label, "now");
  Run("pending:Finish()");
  // Finish itself styles nothing; the waiting Apply is carried out in the next frame, as the
  // expectation after it shows.
  EXPECT_EQ(mStyled->m_Label, "now");
  RunFrame(0.01);
  EXPECT_EQ(mStyled->m_Label, "later");
  EXPECT_EQ(Outcome("return Root.Stylesheet.Apply(later)"),
            "error: Function 'Root::Stylesheet::Apply' expected 1 argument(s), but 0 was provided.");
}

// Which rules a script builds style the object, in order.
TEST_F(ResourceScripts, RulesBuiltByAScriptStyleWhatTheirSelectorsMatch) {
  struct Case {
    const char* rules;  // added in order to the stylesheet's format
    const char* label;  // what the object's label is then
  };
  // Within a set all selectors have to match, and one matching set is enough. So Timer or Styled
  // in two sets gives either, while mode 7 and a missing tag in one set give nothing. Mode 0
  // compares the class and mode 2 a tag. A label that stays empty means that no rule took effect
  // on it.
  const Case cases[] = {
      // A new selector: the class test against no class matches nothing.
      {"Rule({Set(Root.ResourceStylesheetRuleSelector._New())}, 'label', 'x')", ""},
      // A rule without selector sets matches nothing; an empty set everything.
      {"Rule({}, 'label', 'x')", ""},
      {"Rule({Set()}, 'label', 'all')", "all"},
      {"Rule({Set(Selector(0, Styled))}, 'label', 'class')", "class"},
      {"Rule({Set(Selector(0, Root.Timer))}, 'label', 'x')", ""},
      {"Rule({Set(Selector(0, Root.Timer)), Set(Selector(0, Styled))}, 'label', 'either')", "either"},
      // A tag is never one of an object that is no instance; mode 7 is not tested.
      {"Rule({Set(Selector(2, nil, 'tag'))}, 'label', 'x')", ""},
      {"Rule({Set(Selector(7, nil, 'whatever'))}, 'label', 'seven')", "seven"},
      {"Rule({Set(Selector(7), Selector(2, nil, 'tag'))}, 'label', 'x')", ""},
      // The later of two rules wins.
      {"Rule({Set()}, 'label', 'first'), Rule({Set()}, 'label', 'second')", "second"},
      // A member without the "style" flag, or none at all, is left alone.
      {"Rule({Set()}, 'caption', 'x'), Rule({Set()}, 'missing', 'x')", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rules);
    // mStyled is shared by the cases, and a rule that matches nothing leaves the old text, so a
    // leftover would pass for a result.
    mStyled->m_Label.clear();
    mStyled->m_Caption.clear();
    Run(String("sheet, rules = Sheet() for _, r in ipairs({") + c.rules +
        "}) do rules:_Add_Rules(r) end sheet:Apply(styled)");
    EXPECT_EQ(mStyled->m_Label, c.label);
    // No case may reach caption, the member without the style flag, whatever its selectors match.
    EXPECT_EQ(mStyled->m_Caption, "");
  }
}

TEST_F(ResourceScripts, ADeclarationChangedInPlaceStylesTheNextApply) {
  Run("sheet, rules = Sheet() rules:_Add_Rules(Rule({Set()}, 'label', 'first')) sheet:Apply(styled) "
      "local d = rules:_GetAt_Rules(0):_GetAt_Declarations(0) d.Value = Root.Variant._New2('second')");
  EXPECT_EQ(mStyled->m_Label, "first");
  Run("sheet:Apply(styled)");
  EXPECT_EQ(mStyled->m_Label, "second");
  // The property's name is changed in place too. The rule now names caption, which has no style
  // flag, so applying it leaves that member empty.
  Run("rules:_GetAt_Rules(0):_GetAt_Declarations(0):_SetAt_Property(0, 'caption') sheet:Apply(styled)");
  EXPECT_EQ(mStyled->m_Caption, "");
}

TEST_F(ResourceScripts, ASelectorOfAnotherNodeIsNotRemoved) {
  // Removing compares contents, not identity: each Selector call makes a new object. Root.Time
  // differs from Root.Timer in the node alone, which is enough to keep the entry.
  Run("set = Set(Selector(0, Root.Timer, 'a')) set:_Remove_Selectors(Selector(0, Root.Time, 'a'))");
  EXPECT_EQ(Outcome("return set:_Size_Selectors()"), "1");
  Run("set:_Remove_Selectors(Selector(0, Root.Timer, 'a'))");
  EXPECT_EQ(Outcome("return set:_Size_Selectors()"), "0");
  // A new selector has mode 0, an empty text and no type, so the joined answer is 00. Mode 0 with
  // no class is why such a selector matches nothing in the rules test above.
  EXPECT_EQ(Outcome("local s = Root.ResourceStylesheetRuleSelector._New(1) return s.Mode .. s.Text .. "
                    "Root.Structure.PointerValid(s.Type)"),
            "00");
}

TEST_F(ResourceScripts, AnUnloadedResourceLetsItsResourceGo) {
  EXPECT_FALSE(ObjectOf("Root.UnloadedResource._New(1).Resource"));
  // The resource is held by no script value, only by the test.
  StrongPtr<Root::ObjectResource> resource = Root::ObjectResource::Func__New();
  Run("u = Root.UnloadedResource._New()");
  auto* unloaded = dynamic_cast<Root::UnloadedResource*>(ObjectOf("u").Ptr());
  ASSERT_TRUE(unloaded);
  // Assigned from C++ and held weakly: the test's own pointer is the one that keeps the resource
  // alive.
  unloaded->m_Resource = resource;
  Run("c = u:_Clone(2)");
  EXPECT_EQ(ObjectOf("c.Resource"), resource);
  EXPECT_EQ(ObjectOf("u.Resource"), resource);
  // The lines above pushed the resource into Lua, and those values hold it until they are
  // collected. Without a full collection first, the reset would not be the last release and the
  // links would still resolve.
  lua_gc(mLua, LUA_GCCOLLECT, 0);
  resource.reset();
  EXPECT_FALSE(ObjectOf("u.Resource"));
  EXPECT_FALSE(ObjectOf("c.Resource"));
}

}  // namespace
}  // namespace tavtest
