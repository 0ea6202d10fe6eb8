// A sprite track's draw over the recording GL table, with a render context
// that logs each model draw with the picture and texture rectangle on the
// model's first material: what a track shows by precedence, the colour
// whose alpha 0 draws nothing, an atlas item's size under the key's scale,
// items of several sections, models and collision shapes by index, and a
// draw without sprite data.
#include <gtest/gtest.h>

#include <vector>

#include "SpriteDrawFixture.h"
#include "kit/LogCapture.h"
#include "plugins/game/sprite/Sprite.h"
#include "plugins/gui/image/RFImageAtlas.h"

namespace tavtest {
namespace {

using Game::SpriteData;
using Game::SpriteSequenceTrack;
using Root::ColorHDR;
using Root::Vector3;
using TAV::StrongPtr;

// One logged draw. The image, offset and scale stay empty when the model is empty, is of another
// format kind or has no materials.
struct TrackModelDraw {
  StrongPtr<Root::Model> model;
  ColorHDR tint;
  Root::Matrix4x4 world;
  StrongPtr<Root::Image> image;
  Root::Vector2 offset, scale;
};

class TrackLoggingContext : public OpenGL::RenderContext {
 public:
  std::vector<TrackModelDraw> draws;
  // The override stands in for the base method and never calls it, so a model draw ends here as
  // one record. The unnamed arguments, the last colour among them, are not logged and no test can
  // check them through this context.
  void Func_DrawModel(const StrongPtr<Root::Model>& model, int, double, int, const ColorHDR& tint,
                      const ColorHDR&) override {
    // The call does not carry the world matrix, so it is copied from the active renderer at this
    // moment. Read later, it could be that of a following draw.
    TrackModelDraw draw{model, tint, OpenGL::Renderer::Active()->Get_MatrixWorld(), {}, {}, {}};
    const StrongPtr<OpenGL::RFModel> format =
        model ? TAV::DynamicCast<OpenGL::RFModel>(model->Get_RFModel().lock()) : StrongPtr<OpenGL::RFModel>();
    // Even a draw whose material cannot be read is logged below, so the number of records equals
    // the number of calls.
    if (format && !format->m_Materials.empty()) {
      draw.image = format->m_Materials[0].m_TextureDiffuse;
      draw.offset = format->m_Materials[0].m_TextureDiffuseOffset;
      draw.scale = format->m_Materials[0].m_TextureDiffuseScale;
    }
    draws.push_back(draw);
  }
};

// A shape of the box kind that counts its draws.
class CountedBox : public Game::ShapeBox {
 public:
  int draws = 0;
  void Func_Draw(const StrongPtr<GUI::RenderContext>&) override { ++draws; }
};

class TrackDraw : public SpriteDrawing<TrackLoggingContext> {
 protected:
  void SetUp() override {
    SpriteDrawing::SetUp();
    mData = SpriteData::Func__New();
    mTrack = SpriteSequenceTrack::Func__New();
  }
  // The fixture object outlives TearDown, so its pointers are emptied by hand. Otherwise these
  // objects would still be alive while the base takes down what it set up.
  void TearDown() override {
    mTrack = {};
    mPose = {};
    mData = {};
    SpriteDrawing::TearDown();
  }

  // An atlas of one canvas per section, the first item of the given number
  // of sections, the others of one, the rectangles telling them apart.
  StrongPtr<GUI::RFImageAtlas> GiveAtlas(const std::vector<Root::Vector2>& sizes, int sectionsOfFirst = 1) {
    const StrongPtr<Root::ImageList> list = Root::ImageList::Func__New();
    const StrongPtr<GUI::RFImageAtlas> atlas = GUI::RFImageAtlas::Func__New();
    for (size_t i = 0; i < sizes.size(); ++i) {
      GUI::ImageAtlasItem item;
      item.m_Size = sizes[i];
      const int sections = i == 0 ? sectionsOfFirst : 1;
      for (int s = 0; s < sections; ++s) {
        GUI::ImageAtlasItemSection section;
        // The index is the number of canvases so far, so it must be taken before the canvas is
        // pushed below. With one section per item, item i uses canvas i; a first item of two
        // sections uses canvases 0 and 1.
        section.m_CanvasIndex = static_cast<int32_t>(atlas->m_Canvases.size());
        // Section 0 gets (0, 0.5, 0.25, 0.125) and section 1 gets (0.1, 0.5, 0.25, 0.25). First
        // sections of different items have equal rectangles, so between items only the canvas
        // differs.
        section.m_TextureRect = Root::Rect(0.1f * s, 0.5f, 0.25f, 0.125f * (s + 1));
        section.m_SourceTextureRect = Root::Rect(0.5f * s, 0.f, 0.5f, 1.f);
        item.m_Sections.push_back(section);
        atlas->m_Canvases.push_back(Root::Image::Func__New());
      }
      atlas->m_Items.push_back(item);
    }
    list->Func__Add_Formats(atlas);
    // This replaces the data's whole image list, so a second call in one test would drop the first
    // atlas.
    mData->m_Images = list;
    return atlas;
  }
  void Draw(const ColorHDR& tint = ColorHDR(), bool shapes = false) {
    // The scale test repeats the 0.25 and the colours in its direct calls on m_Hologram. Change
    // them together, so that the two draws differ only in who makes them.
    mTrack->Func_Draw(mContext, mData, mPose, 0.25f, tint, ColorHDR(0.f, 0.f, 0.f, 1.f), ColorHDR(), shapes);
  }

  StrongPtr<SpriteData> mData;
  // The pose played in: its duration (5) leaves the draws' times as they are.
  StrongPtr<Game::SpritePose> mPose = Game::SpritePose::Func__New();
  StrongPtr<SpriteSequenceTrack> mTrack;
};

TEST_F(TrackDraw, ATrackShowsItsImageBeforeItsAnimationAndEitherBeforeAModel) {
  const StrongPtr<GUI::RFImageAtlas> atlas =
      GiveAtlas({Root::Vector2(8.f, 8.f), Root::Vector2(8.f, 8.f), Root::Vector2(8.f, 8.f)});
  // The animation's one frame shows item 1.
  const StrongPtr<Game::SpriteAnimation> animation = Game::SpriteAnimation::Func__New();
  const StrongPtr<Game::SpriteAnimationFrame> frame = Game::SpriteAnimationFrame::Func__New();
  // The frame names item 1 while the cases name images 2 and 0, so the canvas drawn tells which
  // source was used.
  frame->m_ImageIndex = 1;
  animation->Func__Add_Frames(frame);
  mData->Func__Add_Animations(animation);
  mData->Func__Add_Models(OneMaterialModel());
  struct Case {
    const char* what;
    int image, animation, model;
    int canvas;  // -1: the model is drawn
  };
  // The first row sets all three indexes. The second takes the image away and the last the
  // animation too, so each time the next source in the order has to show.
  const Case cases[] = {
      {"image 2 over animation 0", 2, 0, 0, 2},
      {"the animation's frame over a model", -1, 0, 0, 1},
      {"image 0 alone", 0, -1, -1, 0},
      {"the model", -1, -1, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The context keeps its records from case to case; without this, draws[0] would belong to the
    // first case.
    mContext->draws.clear();
    mTrack->m_ImageIndex = c.image;
    mTrack->m_AnimationIndex = c.animation;
    mTrack->m_ModelIndex = c.model;
    Draw();
    ASSERT_EQ(mContext->draws.size(), 1u);
    if (c.canvas >= 0)
      EXPECT_EQ(mContext->draws[0].image.Ptr(), atlas->m_Canvases[c.canvas].Ptr());
    else
      EXPECT_EQ(mContext->draws[0].model.Ptr(), mData->m_Models[0].Ptr());
  }
}

TEST_F(TrackDraw, AlphaZeroFromTheTintOrTheColourKeyDrawsNothingAndLeavesTheHologram) {
  GiveAtlas({Root::Vector2(8.f, 8.f)});
  mTrack->m_ImageIndex = 0;
  struct Case {
    const char* what;
    ColorHDR tint, key;
    size_t draws;
  };
  // The alphas multiply: 0.5 times 0.5 gives the 0.25 expected below, while a 0 on either side
  // makes the product 0.
  const Case cases[] = {
      {"a clear tint", ColorHDR(1.f, 1.f, 1.f, 0.f), ColorHDR(), 0},
      {"a clear colour key", ColorHDR(), ColorHDR(1.f, 0.f, 0.f, 0.f), 0},
      {"both half", ColorHDR(1.f, 1.f, 1.f, 0.5f), ColorHDR(1.f, 1.f, 1.f, 0.5f), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mContext->draws.clear();
    // Keys would pile up over the cases; each must be judged with its own key alone.
    mTrack->m_KeysColor.clear();
    Game::SpriteSequenceKeyColor key;
    key.m_Value = c.key;
    mTrack->m_KeysColor.push_back(key);
    // These are marks that a draw overwrites. Finding them unchanged shows that the track stopped
    // before it touched its parameters, so they are set anew for each case.
    mTrack->m_Hologram.m_Scale = Vector3(7.f, 7.f, 7.f);
    mTrack->m_Hologram.m_Section = Root::Rect(0.f, 0.f, 3.f, 3.f);
    Draw(c.tint);
    ASSERT_EQ(mContext->draws.size(), c.draws);
    if (c.draws == 0) {
      EXPECT_EQ(mTrack->m_Hologram.m_Scale, Vector3(7.f, 7.f, 7.f));
      EXPECT_EQ(mTrack->m_Hologram.m_Section, Root::Rect(0.f, 0.f, 3.f, 3.f));
    } else {
      EXPECT_FLOAT_EQ(mContext->draws[0].tint.m_Alpha, 0.25f);
      // The stored scale is the track's own, not multiplied by the item's size of 8 by 8.
      EXPECT_EQ(mTrack->m_Hologram.m_Scale, Vector3(1.f, 1.f, 1.f));
    }
  }
}

TEST_F(TrackDraw, AnAtlasItemIsDrawnAtItsWidthHeightAndHeightTimesTheKeysScale) {
  const StrongPtr<GUI::RFImageAtlas> atlas = GiveAtlas({Root::Vector2(32.f, 16.f)});
  mTrack->m_ImageIndex = 0;
  Game::SpriteSequenceKeyScale key;
  // For the item of 32 by 16 this gives 32 x 1, 16 x 2 and 16 x 1, the height serving as depth
  // too. The uneven key shows which factor meets which axis.
  key.m_Value = Vector3(1.f, 2.f, 1.f);
  mTrack->m_KeysScale.push_back(key);
  Draw();
  // The same picture drawn by the parameters themselves at (32, 32, 16),
  // turned by the data's default track orientation as the keyless track is.
  const Root::Vector4 turn = mData->m_DefaultTrackOrientation;
  mTrack->m_Hologram.Func_Draw(mContext, Vector3(), Vector3(32.f, 32.f, 16.f), turn, 0.25f, ColorHDR(),
                               ColorHDR(0.f, 0.f, 0.f, 1.f), ColorHDR(), atlas->m_Canvases[0],
                               atlas->m_Items[0].m_Sections[0].m_TextureRect);
  ASSERT_EQ(mContext->draws.size(), 2u);
  // Both draws went through the same context, the track's first, so equal matrices prove the size
  // without writing the matrix out.
  EXPECT_EQ(mContext->draws[0].world, mContext->draws[1].world);
  // A model is drawn at the key's scale alone.
  mContext->draws.clear();
  mData->Func__Add_Models(OneMaterialModel());
  // An image goes before a model, so the index must be taken back. The scale key stays in place.
  mTrack->m_ImageIndex = -1;
  mTrack->m_ModelIndex = 0;
  Draw();
  mTrack->m_Hologram.Func_DrawModel(mContext, mData->m_Models[0], Vector3(), Vector3(1.f, 2.f, 1.f), turn, 0.25f, ColorHDR(), ColorHDR(0.f, 0.f, 0.f, 1.f), ColorHDR());
  ASSERT_EQ(mContext->draws.size(), 2u);
  EXPECT_EQ(mContext->draws[0].world, mContext->draws[1].world);
}

TEST_F(TrackDraw, AnItemOfTwoSectionsIsDrawnTwiceEachWithItsRectangleAndCanvas) {
  const StrongPtr<GUI::RFImageAtlas> atlas = GiveAtlas({Root::Vector2(8.f, 8.f)}, 2);
  mTrack->m_ImageIndex = 0;
  Draw();
  ASSERT_EQ(mContext->draws.size(), 2u);
  for (int s = 0; s < 2; ++s) {
    SCOPED_TRACE(s);
    const GUI::ImageAtlasItemSection& section = atlas->m_Items[0].m_Sections[s];
    // Records come in section order. The offset is the rectangle's corner and the scale its size:
    // (0, 0.5) and (0.25, 0.125) for the first, (0.1, 0.5) and (0.25, 0.25) for the second.
    EXPECT_EQ(mContext->draws[s].image.Ptr(), atlas->m_Canvases[section.m_CanvasIndex].Ptr());
    EXPECT_EQ(mContext->draws[s].offset, Root::Vector2(section.m_TextureRect.m_X, section.m_TextureRect.m_Y));
    EXPECT_EQ(mContext->draws[s].scale,
              Root::Vector2(section.m_TextureRect.m_Width, section.m_TextureRect.m_Height));
  }
  EXPECT_NE(mContext->draws[0].image.Ptr(), mContext->draws[1].image.Ptr());
  // Each section writes its source rectangle into the same field, so the last one remains, here
  // (0.5, 0, 0.5, 1).
  EXPECT_EQ(mTrack->m_Hologram.m_Section, atlas->m_Items[0].m_Sections[1].m_SourceTextureRect);
}

TEST_F(TrackDraw, IndexesThatNameNothingDrawNothingAndLogNothing) {
  GiveAtlas({Root::Vector2(8.f, 8.f)});
  for (int i = 0; i < 3; ++i) mData->Func__Add_Models(OneMaterialModel());
  struct Case {
    const char* what;
    int image, animation, model;
  };
  // The valid indexes end at 2 for the models and 0 for the atlas, and there are no animations at
  // all. An index of -1 names nothing.
  const Case cases[] = {
      {"model 5 of three", -1, -1, 5},
      {"an image past the atlas", 1, -1, -1},
      {"an animation past the animations", -1, 0, -1},
      {"nothing named", -1, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Made anew in each pass, so a message counts against the case that caused it.
    LogCapture log;
    mTrack->m_ImageIndex = c.image;
    mTrack->m_AnimationIndex = c.animation;
    mTrack->m_ModelIndex = c.model;
    Draw();
    // The draws are not cleared between cases, as none may add any; one stray draw also fails the
    // cases after it.
    EXPECT_TRUE(mContext->draws.empty());
    EXPECT_TRUE(log.Messages().empty()) << testing::PrintToString(log.Messages());
  }
  // Images without an atlas, and no image list at all.
  mTrack->m_ImageIndex = 0;
  mData->m_Images = Root::ImageList::Func__New();
  Draw();
  mData->m_Images = {};
  Draw();
  EXPECT_TRUE(mContext->draws.empty());
}

TEST_F(TrackDraw, AShapeTrackDrawsItsBoxOnlyWhenAskedAndABareShapeNever) {
  const StrongPtr<CountedBox> box = TAV::NewObject<CountedBox>();
  mData->Func__Add_PhysicsShapes(box);
  // The box is shape 0 and the bare shape is 1, which makes 2 the first index past the end.
  mData->Func__Add_PhysicsShapes(TAV::NewObject<Game::Shape>());
  mTrack->m_PhysicsShapeIndex = 0;
  Draw(ColorHDR(), false);
  EXPECT_EQ(box->draws, 0);
  Draw(ColorHDR(), true);
  EXPECT_EQ(box->draws, 1);
  // The bare class and an index past the shapes.
  for (const int index : {1, 2}) {
    mTrack->m_PhysicsShapeIndex = index;
    Draw(ColorHDR(), true);
  }
  // The counter runs through the whole test, so an unchanged 1 means no further draw.
  EXPECT_EQ(box->draws, 1);
  // A track that shows a model never draws its shape.
  mData->Func__Add_Models(OneMaterialModel());
  // The index names the box again, so only the model can be what holds the shape back.
  mTrack->m_PhysicsShapeIndex = 0;
  mTrack->m_ModelIndex = 0;
  Draw(ColorHDR(), true);
  EXPECT_EQ(box->draws, 1);
  EXPECT_EQ(mContext->draws.size(), 1u);
}

TEST_F(TrackDraw, WithoutSpriteDataNothingIsDrawn) {
  mTrack->m_ImageIndex = 0;
  mTrack->m_Hologram.m_Scale = Vector3(7.f, 7.f, 7.f);
  // Called directly because Draw passes mData. The image index is set and shapes are asked for, so
  // the empty data alone accounts for the missing draw.
  mTrack->Func_Draw(mContext, {}, mPose, 0.f, ColorHDR(), ColorHDR(), ColorHDR(), true);
  EXPECT_TRUE(mContext->draws.empty());
  // The mark survives, so the track returned before it wrote its parameters.
  EXPECT_EQ(mTrack->m_Hologram.m_Scale, Vector3(7.f, 7.f, 7.f));
}

}  // namespace
}  // namespace tavtest
