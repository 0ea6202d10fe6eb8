// The small Root classes: cursor, dictionary of variants, plug-in records,
// modules, the Root configuration and script evaluations.
#include <gtest/gtest.h>

#include "engine/lua/ScriptContext.h"
#include "platform/ui/Cursor.h"
#include "plugins/root/config/Config.h"
#include "model/map/MapStringVariant.h"
#include "plugins/root/script/ScriptEvaluation.h"
#include "plugins/root/system/Cursor.h"
#include "model/text/Text.h"
#include "kit/RootAPIFixture.h"

namespace {

using TAV::StrongPtr;
using tavtest::NodePtr;

// Covers several small classes that have little in common but the registry the fixture sets up.
// Each test builds its own objects; the cursor test also replaces the cursor backend and fills
// g_Cursors, which outlive it, and so puts both back at its end. Where storage matters, an object
// is written to XML and read into a new one, so that a field left out of the text shows its
// default again.
class SmallClasses : public tavtest::RootAPI {};

TEST_F(SmallClasses, TheCursorIsAskedForOncePerFrame) {
  int asked = 0;
  platform::ui::CursorPoint position{3, 4};
  platform::ui::CursorPoint moved{-1, -1};
  // The two functions hold references to the locals above, so a test can move the pointer and
  // count the questions; they must not be called once these locals are gone.
  platform::ui::SetCursorBackend(
      [&] {
        ++asked;
        return position;
      },
      [&](int x, int y) {
        moved = {x, y};
      });
  // Sized before the reference is taken, as a later resize could move the element.
  Root::g_Cursors.resize(1);
  Root::Cursor& cursor = Root::g_Cursors[0];
  EXPECT_EQ(cursor.Get_Position().m_X, 3.f);
  position = {10, 20};
  // The pointer has moved, but the answer of this frame is kept: still 3, with the backend asked
  // once. Tick begins the next frame, and the following read asks again.
  EXPECT_EQ(cursor.Get_Position().m_X, 3.f);
  EXPECT_EQ(asked, 1);
  Root::SystemInfo::Tick();
  EXPECT_EQ(cursor.Get_Position().m_Y, 20.f);
  EXPECT_EQ(asked, 2);

  // Coordinates are cut towards zero, so 10.9 becomes 10 and -2.5 becomes -2. The backend takes no
  // depth, so the 7 remains in the cursor alone.
  cursor.Set_Position(Root::Vector3(10.9f, -2.5f, 7.f));
  EXPECT_EQ(moved.x, 10);
  EXPECT_EQ(moved.y, -2);
  EXPECT_EQ(cursor.m_Position.m_Z, 7.f);
  // Drops the functions before the locals they refer to go out of scope.
  platform::ui::SetCursorBackend({}, {});
  Root::g_Cursors.clear();
}

TEST_F(SmallClasses, AMissingKeyReadsEmptyAndIsNotAdded) {
  Root::MapStringVariant map;
  map.Func_Set("a", Root::Variant(1));
  EXPECT_TRUE(map.Func_Get("b").Get_IsEmpty());
  EXPECT_FALSE(map.Func_Exists("b"));
  EXPECT_FALSE(map.Func_Exists("A"));
  // Reading b must not insert it, as the index operator of std::map would.
  EXPECT_EQ(map.Get_Size(), 1);
}

TEST_F(SmallClasses, PluginRecordsAreFoundByExactNameAndStoreTheirTexts) {
  EXPECT_TRUE(Root::Plugin::Func_FindURI("Game", {}, {}));
  EXPECT_FALSE(Root::Plugin::Func_FindURI("game", {}, {}));

  StrongPtr<Root::Plugin> plugin = Root::Plugin::Func__New();
  plugin->m_Name = "Game";
  // Hash and Manual get values other than their defaults, so their absence from the text shows
  // that they are not stored at all.
  plugin->m_Hash = "h";
  plugin->m_Manual = true;
  String text = Root::Text::Func_WriteXMLObject(plugin);
  EXPECT_EQ(text.find("Hash"), String::npos) << text;
  EXPECT_EQ(text.find("Manual"), String::npos) << text;
  StrongPtr<Root::Plugin> read =
      TAV::StaticCast<Root::Plugin>(Root::Text::Func_ReadXMLObject(text, Root::Plugin::sType.lock()));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->m_Name, "Game");
  EXPECT_EQ(read->m_Alias, "");
  EXPECT_EQ(read->m_References.size(), 0);
  EXPECT_FALSE(read->m_Manual);
}

TEST_F(SmallClasses, AModuleTakesOnlyAnApiNodeAsItsNodes) {
  StrongPtr<Root::Module> module = Root::Module::Func__New();
  module->Func_UpdateAPI("App", "");
  EXPECT_FALSE(module->m_API);
  NodePtr tree = Root::APINode::Func__New();
  module->m_Object = tree;
  module->Func_UpdateAPI("App", "");
  // The module takes the very node it was given, not a copy.
  EXPECT_EQ(module->m_API, tree);
  // Anything else, or nothing, keeps the previous node.
  module->m_Object = Root::RootConfig::Func__New();
  module->Func_UpdateAPI("App", "");
  EXPECT_EQ(module->m_API, tree);
  module->m_Object.reset();
  module->Func_UpdateAPI("App", "");
  EXPECT_EQ(module->m_API, tree);
}

TEST_F(SmallClasses, TheRootConfigurationNamesItsBranding) {
  StrongPtr<Root::RootConfig> config = Root::RootConfig::Func__New();
  EXPECT_EQ(config->m_BrandingType, static_cast<int>(Root::Enum_BrandingType::E_PopupSplash));
  EXPECT_EQ(config->GetBrandingText(), "Made With");
  // Label 1 selects the second text. A number without a text, such as 7, falls back to the first.
  config->m_BrandingLabel = 1;
  EXPECT_EQ(config->GetBrandingText(), "Powered By");
  config->m_BrandingLabel = 7;
  EXPECT_EQ(config->GetBrandingText(), "Made With");
}

TEST_F(SmallClasses, EvaluationsTerminateTheChainAndShareTheirContext) {
  // Made with new because the evaluation takes ownership in SetContext and the last copy deletes
  // it. The two nested contexts stay on the stack and are only linked.
  auto* outer = new TAV::ScriptContext(nullptr);
  TAV::ScriptContext middle(nullptr), inner(nullptr);
  outer->mChildContext = &middle;
  middle.mChildContext = &inner;
  outer->mReturn = Root::Variant(5);
  StrongPtr<Root::ScriptEvaluation> evaluation = Root::ScriptEvaluation::Func__New();
  EXPECT_TRUE(evaluation->Get_Return().Get_IsEmpty());
  // Without a context there is nothing to end, and the call must simply return.
  evaluation->Func_Terminate();
  evaluation->SetContext(outer);
  evaluation->Func_Terminate();
  // One call on the outer context must follow mChildContext down to the innermost one.
  EXPECT_TRUE(outer->mTerminated && middle.mTerminated && inner.mTerminated);
  EXPECT_EQ(evaluation->Get_Return().Get_Int(), 5);

  // Copies observe the same context, which goes once, with the last copy.
  StrongPtr<Root::ScriptEvaluation> copy = evaluation->Func__Clone();
  EXPECT_EQ(copy->GetContext(), outer);
  evaluation.reset();
  EXPECT_EQ(copy->Get_Return().Get_Int(), 5);
  // Unlinks the stack contexts before the last copy goes and takes outer with it, so its end
  // cannot reach them.
  outer->mChildContext = nullptr;
}

TEST_F(SmallClasses, AToolbarToolWithoutReferenceTypesKeepsThemEmpty) {
  Root::EditorToolbarTool tool;
  tool.m_TooltipText = "Paint";
  tool.m_Window = 1;
  TAV::SerialXMLWrite writer;
  tool.Serialize(&writer);
  TAV::SerialXMLRead reader;
  String text = writer.GetText();
  // The written text may end in a zero character, which is dropped before parsing.
  if (!text.empty() && text.back() == '\0') text.pop_back();
  reader.Parse(text);
  Root::EditorToolbarTool read;
  // Serialize works in both directions; the object passed in decides whether fields are written or
  // read.
  read.Serialize(&reader);
  EXPECT_EQ(read.m_TooltipText, "Paint");
  EXPECT_EQ(read.m_Window, 1);
  EXPECT_EQ(read.m_ReferenceTypes.size(), 0);
  // The type names kept beside the list must stay empty too, so that no entry arises from an
  // absent value.
  EXPECT_EQ(read.m__TypeName_ReferenceTypes.size(), 0);
}

}  // namespace

namespace {

TEST_F(SmallClasses, ThemeSetsStoreAndCloneTheirThemes) {
  StrongPtr<Root::SystemThemeSet> set = Root::SystemThemeSet::Func__New();
  for (const char* name : {"Dark", "Light"}) {
    StrongPtr<Root::ThemeInfo> theme = Root::ThemeInfo::Func__New();
    theme->m_Name = name;
    set->m_Themes.push_back(theme);
  }
  String text = Root::Text::Func_WriteXMLObject(set, true);
  StrongPtr<Root::SystemThemeSet> read = TAV::StaticCast<Root::SystemThemeSet>(
      Root::Text::Func_ReadXMLObject(text, Root::SystemThemeSet::sType.lock(), true));
  ASSERT_TRUE(read) << text;
  ASSERT_EQ(read->m_Themes.size(), 2);
  EXPECT_EQ(read->m_Themes[1]->m_Name, "Light");
  // The themes read back are other objects than those written, so this holds only if the
  // comparison looks at their contents.
  EXPECT_TRUE(*read == *set);
  StrongPtr<Root::SystemThemeSet> clone = set->Func__Clone();
  ASSERT_EQ(clone->m_Themes.size(), 2);
  // The clone must own themes of its own; renaming one below then changes the clone alone, and the
  // sets are no longer equal.
  EXPECT_NE(clone->m_Themes[0], set->m_Themes[0]);
  EXPECT_TRUE(*clone == *set);
  clone->m_Themes[0]->m_Name = "Other";
  EXPECT_FALSE(*clone == *set);
}

}  // namespace
