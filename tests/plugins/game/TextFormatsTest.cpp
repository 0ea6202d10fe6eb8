// The formats a text object draws with, found on fonts and glyph image
// lists that may be placeholders (named by URI in a project before the real
// resource was loaded), as a table.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "GameAPIFixture.h"
#include "model/image/Image.h"
#include "model/project/Project.h"
#include "plugins/game/object/TextFormats.h"
#include "plugins/gui/image/RFImageAtlas.h"
#include "plugins/opengl/font/Font.h"

namespace tavtest {
namespace {

using TAV::StrongPtr;

class TextFormatResolution : public GameAPI {
 protected:
  void TearDown() override {
    mProject = {};
    GameAPI::TearDown();
  }
  // A loaded image list of the project (when given) with an atlas form.
  StrongPtr<Root::ImageList> LoadedList(StrongPtr<GUI::RFImageAtlas>& atlas, bool inProject) {
    StrongPtr<Root::ImageList> list = Root::ImageList::Func__New();
    list->m_Name = "Glyphs" + mSuffix;
    list->m_FolderPath = "Fonts";
    atlas = GUI::RFImageAtlas::Func__New();
    list->Func__Add_Formats(atlas);
    if (inProject) mProject->Func__Add_Resources(list);
    return list;
  }
  // A loaded font of the project (when given) with a FreeType form over the
  // glyph images.
  StrongPtr<Root::Font> LoadedFont(StrongPtr<OpenGL::RFFreeTypeFont>& freeType, const StrongPtr<Root::ImageList>& glyphs,
                                   bool inProject) {
    StrongPtr<Root::Font> font = Root::Font::Func__New();
    font->m_Name = "Title" + mSuffix;
    font->m_FolderPath = "Fonts";
    freeType = OpenGL::RFFreeTypeFont::Func__New();
    freeType->m_GlyphImages = glyphs;
    font->Func__Add_Formats(freeType);
    if (inProject) mProject->Func__Add_Resources(font);
    return font;
  }
  template <class T> StrongPtr<T> Placeholder(const String& uri) {
    StrongPtr<T> placeholder = TAV::DynamicCast<T>(Root::Resource::Func_FindURI(uri, mProject, T::sType.lock()));
    EXPECT_TRUE(placeholder && placeholder->IsPlaceholder()) << uri;
    return placeholder;
  }

  StrongPtr<Root::Project> mProject = Root::Project::Func__New();
  // Each case's resources under names of their own: the resource registry
  // outlives a case's project.
  String mSuffix;
};

TEST_F(TextFormatResolution, PlaceholdersAreLookedUpAgainAndOnlyTheGlyphImagesAreReplaced) {
  struct Outcome {
    StrongPtr<Root::Font> font;
    StrongPtr<OpenGL::RFFreeTypeFont> freeType;
    StrongPtr<Root::ImageList> glyphImages;
    StrongPtr<GUI::RFImageAtlas> atlas;
  };
  const struct {
    const char* name;
    std::function<Outcome()> prepare;
  } cases[] = {
      // Neither is in the project: nothing can be looked up, the resources
      // answer themselves.
      {"a loaded font",
       [&] {
         Outcome o;
         StrongPtr<Root::ImageList> list = LoadedList(o.atlas, false);
         o.glyphImages = list;
         o.font = LoadedFont(o.freeType, list, false);
         return o;
       }},
      {"a placeholder font that has since loaded",
       [&] {
         Outcome o;
         o.font = Placeholder<Root::Font>("Fonts/Title" + mSuffix);
         StrongPtr<Root::ImageList> list = LoadedList(o.atlas, false);
         o.glyphImages = list;
         LoadedFont(o.freeType, list, true);
         return o;
       }},
      {"a placeholder image list that has since loaded",
       [&] {
         Outcome o;
         StrongPtr<Root::ImageList> placeholder = Placeholder<Root::ImageList>("Fonts/Glyphs" + mSuffix);
         o.glyphImages = LoadedList(o.atlas, true);
         o.font = LoadedFont(o.freeType, placeholder, false);
         return o;
       }},
      {"a placeholder font still unresolved",
       [&] {
         Outcome o;
         o.font = Placeholder<Root::Font>("Fonts/Title" + mSuffix);
         return o;
       }},
      {"a placeholder image list still unresolved",
       [&] {
         Outcome o;
         StrongPtr<GUI::RFImageAtlas> unused;
         o.glyphImages = Placeholder<Root::ImageList>("Fonts/Glyphs" + mSuffix);
         o.font = LoadedFont(o.freeType, o.glyphImages, false);
         return o;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mProject = Root::Project::Func__New();
    mSuffix = std::to_string(&c - cases);
    const Outcome expected = c.prepare();
    const StrongPtr<Root::Font> held = expected.font;
    const StrongPtr<Root::ImageList> glyphsBefore =
        expected.freeType ? expected.freeType->m_GlyphImages : StrongPtr<Root::ImageList>();
    // Twice: a placeholder is looked up again on every call.
    for (int call = 0; call < 2; ++call) {
      const Game::TextFormats found = Game::ResolveTextFormats(expected.font);
      EXPECT_EQ(found.freeType, expected.freeType) << call;
      EXPECT_EQ(found.atlas, expected.atlas) << call;
      EXPECT_EQ(found.glyphImages, expected.freeType ? expected.glyphImages : StrongPtr<Root::ImageList>()) << call;
    }
    // The caller keeps its font, placeholder or not; the FreeType form
    // keeps its glyph images as they were.
    EXPECT_EQ(expected.font, held);
    if (expected.freeType) {
      EXPECT_EQ(expected.freeType->m_GlyphImages, glyphsBefore);
    }
  }
  EXPECT_EQ(Game::ResolveTextFormats({}).freeType, StrongPtr<OpenGL::RFFreeTypeFont>());
}

}  // namespace
}  // namespace tavtest
