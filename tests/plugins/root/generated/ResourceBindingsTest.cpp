// Resources and stylesheets as scripts reach them: the resource member set
// under each class node that carries it (its lookups, URIs, App nodes,
// clones and errors named after the class).
#include <gtest/gtest.h>

#include <lua.hpp>

#include "RootExpressions.h"
#include "kit/LogCapture.h"
#include "plugins/root/api/APINode.h"
#include "plugins/root/resource/Resource.h"
#include "plugins/root/stylesheet/Stylesheet.h"

namespace tavtest {
namespace {

using TAV::StrongPtr;

class ResourceBindings : public RootExpressions {};

// The class nodes whose resource member set these tests bind.
const char* const kResourceClasses[] = {"Root.Resource", "Root.Stylesheet"};

// A dotted name with its dots replaced: "Root.Stylesheet" as the error texts
// ("::") and the metatables ("__") name it.
String Joined(const String& dotted, const String& separator) {
  String path = dotted;
  for (size_t at = path.find('.'); at != String::npos; at = path.find('.', at + separator.size()))
    path.replace(at, 1, separator);
  return path;
}
String PathOf(const String& dotted) { return Joined(dotted, "::"); }

TEST_F(ResourceBindings, FindURIOfEachClassMakesOnePlaceholderOfThatClass) {
  for (const char* name : kResourceClasses) {
    SCOPED_TRACE(name);
    const String k = name;
    const String uri = "Set/" + PathOf(k);
    // An empty URI is nothing, whatever else is given.
    EXPECT_FALSE(ObjectOf(k + ".FindURI('')"));
    EXPECT_FALSE(ObjectOf(k + ".FindURI('', Root.null, " + k + ")"));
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

}  // namespace
}  // namespace tavtest
