// Priming an object resource (loading its object through the internal
// format) and starting it: the deferred start, the running copy and its
// registration in the resource's scope variable.
#include <gtest/gtest.h>

#include "base/AbstractMeta.h"
#include "base/Log.h"
#include "engine/lua/Engine.h"
#include "kit/FakeScripter.h"
#include "kit/LogCapture.h"
#include "resource/TreeFixture.h"
#include "model/stream/StreamMemory.h"

namespace {

using TAV::StrongPtr;
using tavtest::TreeNode;
using tavtest::TreeResource;

// Counts the calls of CountedStylesheet, which is how the tests see whether priming refreshed. It
// outlives each test's fixture, so SetUp puts it back to zero.
int gStylesheetAsks = 0;
// The null result means that being counted is the only effect of asking for the base stylesheet.
StrongPtr<Root::Resource> CountedStylesheet() {
  ++gStylesheetAsks;
  return nullptr;
}

class Starting : public tavtest::Tree {
 protected:
  void SetUp() override {
    Tree::SetUp();
    gStylesheetAsks = 0;
    // Every refresh asks for the base stylesheet once.
    Root::SetGUIStylesheets({nullptr, &CountedStylesheet});
  }
  // Tests that create no engine come through here too, where deleting the null pointer does
  // nothing. The engine goes before the base fixture is torn down.
  void TearDown() override {
    delete TAV::gEngine;
    TAV::gEngine = nullptr;
    Tree::TearDown();
  }
  // A resource whose object is stored in a memory file.
  StrongPtr<TreeResource> Stored(const String& name) {
    // The writer holds the tree only to export it through an internal format into the memory
    // files. The returned resource gets nothing but those files, so its m_Object stays null until
    // it is primed or started.
    StrongPtr<TreeResource> writer = NewResource("Writer");
    writer->m_Object = NewTree();
    StrongPtr<Root::RFMemoryFiles> files = Root::RFMemoryFiles::Func__New();
    EXPECT_EQ(AddFormat(*writer, Root::RFInternal::sType.lock())->Func_Export(files), 1);
    StrongPtr<TreeResource> resource = NewResource(name);
    resource->Func__Add_Formats(files);
    return resource;
  }
  // Reads through TAV::gEngine, so a test has to create the engine before calling this or
  // PutPlaceholder.
  Root::Variant& ScopeVariable(const String& name) { return TAV::gEngine->mScopes["App"].mValues[name]; }
  // Stores an UnloadedResource that names the resource under the resource's own name, with
  // UnloadedResource as the type of the variant. A start replaces this value with the running
  // copy.
  void PutPlaceholder(const StrongPtr<TreeResource>& resource) {
    StrongPtr<Root::UnloadedResource> placeholder = Root::UnloadedResource::Func__New();
    placeholder->m_Resource = resource;
    ScopeVariable(resource->m_Name) = Root::Variant(placeholder, Root::UnloadedResource::sType.lock());
  }
};

TEST_F(Starting, PrimingLoadsOnceAndRefreshesAsAsked) {
  StrongPtr<TreeResource> resource = Stored("Main");
  resource->Func_PrimeObject(false);
  ASSERT_TRUE(resource->m_Object);
  EXPECT_TRUE(resource->Func_FindFormat(Root::RFInternal::sType.lock()));
  // NewTree has four nodes (Root, A, A1 and B), and each has an entry in the table.
  EXPECT_EQ(resource->m_IDTable.size(), 4);
  EXPECT_EQ(gStylesheetAsks, 1);
  StrongPtr<TAV::Abstract> object = resource->m_Object;
  // A second priming without a refresh changes nothing: the count stays at 1 and the object is the
  // same one. Passing true refreshes again although the object is already loaded, which brings the
  // count to 2.
  resource->Func_PrimeObject(false);
  EXPECT_EQ(gStylesheetAsks, 1);
  EXPECT_EQ(resource->m_Object.Ptr(), object.Ptr());
  resource->Func_PrimeObject(true);
  EXPECT_EQ(gStylesheetAsks, 2);
}

// A stored form that holds the object and lists no format (a project
// written by hand) gives the object in its internal form: priming converts
// nothing and warns of nothing. With no object either, the conversion's
// warning stays.
TEST_F(Starting, AnObjectStoredWithoutFormatsIsPrimedAsItsInternalForm) {
  StrongPtr<TreeResource> resource = NewResource("Main");
  resource->m_Object = NewTree();
  StrongPtr<TAV::Abstract> object = resource->m_Object;
  tavtest::LogCapture log;
  resource->Func_PrimeObject(false);
  EXPECT_EQ(log.Count(), 0u) << testing::PrintToString(log.Messages());
  // The object is taken over as it is, not copied, while the internal format and the four table
  // entries are added around it.
  EXPECT_EQ(resource->m_Object.Ptr(), object.Ptr());
  EXPECT_TRUE(resource->Func_FindFormat(Root::RFInternal::sType.lock()));
  EXPECT_EQ(resource->m_IDTable.size(), 4);
  EXPECT_EQ(gStylesheetAsks, 1);

  // The same log goes on capturing; the check for zero messages had to come before this resource
  // adds its warning.
  StrongPtr<TreeResource> empty = NewResource("Empty");
  empty->Func_PrimeObject(false);
  EXPECT_TRUE(log.Has(TAV::Level::Warning, "Could not convert resource '" + empty->Func_GetURI() + "' to Root.RFInternal."))
      << testing::PrintToString(log.Messages());
}

TEST_F(Starting, SwizzledPointersAreReadThroughThePrimedIDTable) {
  StrongPtr<TreeResource> resource = Stored("Main");
  Root::StreamMemory stream;
  stream.Set_Flags(Root::StreamMemory::Enum_StreamMemoryFlags::E_PointerSwizzle);
  // The stream resolves identifiers against this resource. Nothing has primed it yet, so the first
  // pointer read has to load the object.
  stream.LastResource = resource;
  // Identifiers are positions in pre-order: Root is 0, A is 1, A1 is 2 and B is 3. So 3 gives the
  // root's second child, 0 the root itself and -1 a null pointer.
  for (int id : {3, 0, -1}) stream.Func_WriteInt(id);
  stream.Set_Seek(0);
  StrongPtr<TAV::Abstract> b = stream.Func_ReadPointer();
  ASSERT_TRUE(resource->m_Object);
  auto& root = static_cast<TreeNode&>(*resource->m_Object);
  EXPECT_EQ(b.Ptr(), root.m_Children[1].Ptr());
  EXPECT_EQ(stream.Func_ReadPointer().Ptr(), &root);
  EXPECT_FALSE(stream.Func_ReadPointer());
  // Written back as the same identifiers.
  stream.Func_Clear();
  stream.Func_WritePointer(b);
  stream.Set_Seek(0);
  EXPECT_EQ(stream.Func_ReadInt(), 3);
}

TEST_F(Starting, APrimedResourceWithoutObjectIsReported) {
  StrongPtr<TreeResource> resource = NewResource("Main");
  // The internal format is present but there is no object, so priming ends in an error here
  // instead of the conversion warning that a resource without formats gives.
  AddFormat(*resource, Root::RFInternal::sType.lock());
  tavtest::LogCapture log;
  resource->Func_PrimeObject(false);
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Missing object resource's object."));
}

TEST_F(Starting, AStartWaitsForThePendingFormat) {
  StrongPtr<TreeResource> resource = Stored("Main");
  StrongPtr<Root::RFMemoryFiles> pending = Root::RFMemoryFiles::Func__New();
  resource->Func__Add_Formats(pending);
  // One of the two formats is now unfinished. The start is held back through the first frame and
  // goes on in the frame after the status changes to success.
  pending->m_Status = Root::Enum_ResourceFormatStatus::E_Pending;
  StartFrames();
  resource->Func_Start();
  RunFrame();
  EXPECT_TRUE(resource->mFinished.empty());
  pending->m_Status = Root::Enum_ResourceFormatStatus::E_Success;
  RunFrame();
  ASSERT_EQ(resource->mFinished.size(), 1u);
  // What is finished is a copy; the object of the resource stays out of the running program.
  EXPECT_NE(resource->mFinished[0].Ptr(), resource->m_Object.Ptr());
  // The copy's meta record holds the resource.
  resource->mFinished.clear();
}

TEST_F(Starting, TheRunningCopyTakesThePlaceholdersPlaceOnce) {
  TAV::gEngine = new TAV::Engine();
  tavtest::FakeScripter* scripter = tavtest::FakeScripter::Install(TAV::gEngine);
  StrongPtr<TreeResource> resource = Stored("Main");
  PutPlaceholder(resource);
  resource->Func_Start();
  // The second start must neither finish another copy nor register the variable again, which the
  // two counts of 1 below show.
  resource->Func_Start();
  ASSERT_EQ(resource->mFinished.size(), 1u);
  StrongPtr<TAV::Abstract> copy = resource->mFinished[0];
  ASSERT_TRUE(copy && copy->mMeta);
  Root::Variant& variable = ScopeVariable("Main");
  EXPECT_EQ(variable.Get_Pointer().Ptr(), copy.Ptr());
  // The variable takes the class of the resource as its type, not that of the tree's root node,
  // and the copy's meta record has the same override type.
  EXPECT_EQ(variable.Get_Type().lock(), resource->Get_ClassNode());
  EXPECT_EQ(scripter->mRegisterVariableCalls, 1);
  EXPECT_EQ(copy->mMeta->GetOverrideType().lock(), resource->Get_ClassNode());
  auto& tree = static_cast<TreeNode&>(*copy);
  // Each named node below the root can be reached by its name from the root copy's meta record, A1
  // too although it lies two levels down. The entries are weak, so they do not keep the nodes
  // alive.
  for (const char* name : {"A", "A1", "B"}) EXPECT_TRUE(copy->mMeta->mValues[name].Get_Weak().lock()) << name;
  // The owner of a nested node is the root of the copy, not its direct parent A.
  EXPECT_EQ(tree.m_Children[0]->m_Children[0]->m_OwnerInstance.lock().Ptr(), copy.Ptr());
  EXPECT_EQ(copy->mMeta->mValues["A1"].Get_Weak().lock().Ptr(), tree.m_Children[0]->m_Children[0].Ptr());
  // The copy's meta record holds the resource.
  resource->mFinished.clear();
}

TEST_F(Starting, AnUnrelatedScopeValueStopsTheStart) {
  TAV::gEngine = new TAV::Engine();
  tavtest::FakeScripter::Install(TAV::gEngine);
  StrongPtr<TreeResource> resource = Stored("Main");
  // An integer is no placeholder for this resource, so the start gives up with a warning, finishes
  // nothing and leaves the 3 in place.
  ScopeVariable("Main") = Root::Variant(3);
  tavtest::LogCapture log;
  resource->Func_Start();
  EXPECT_TRUE(log.Has(TAV::Level::Warning, "Object resource variable name conflict: Main"));
  EXPECT_TRUE(resource->mFinished.empty());
  EXPECT_EQ(ScopeVariable("Main").Get_Int(), 3);
}

}  // namespace
