// An actor's draw over the recording GL table, with a render context that
// logs each model draw and where it fell among the GL calls: tracks drawn
// by render layer with the depth bias stepped between render layers and
// reset after the last, each order drawn once whether a playing pose or
// the primary pose chose it, a layer attached to its own tile drawn
// unattached, and the guards that leave the renderer alone.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "SpriteDrawFixture.h"
#include "plugins/game/actor/Actor.h"
#include "plugins/root/resource/InternalFormat.h"

namespace tavtest {
namespace {

using Game::Actor;
using TAV::StrongPtr;

struct ActorModelDraw {
  StrongPtr<Root::Model> model;
  Root::Matrix4x4 world;
  size_t glCallsBefore = 0;
};

class ActorLoggingContext : public OpenGL::RenderContext {
 public:
  std::vector<ActorModelDraw> draws;
  void Func_DrawModel(const StrongPtr<Root::Model>& model, int, double, int, const Root::ColorHDR&,
                      const Root::ColorHDR&) override {
    draws.push_back({model, OpenGL::Renderer::Active()->Get_MatrixWorld(), RecordingGL::Current().calls.size()});
  }
};

class GameActorDraw : public SpriteDrawing<ActorLoggingContext> {
 protected:
  void SetUp() override {
    SpriteDrawing::SetUp();
    mActor = Actor::Func__New();
    mData = Game::SpriteData::Func__New();
    mSprite = Game::Sprite::Func__New();
    mSprite->m_Object = mData;
    const StrongPtr<Root::RFInternal> format = Root::RFInternal::Func__New();
    format->m_Status = Root::Enum_ResourceFormatStatus::E_Success;
    mSprite->Func__Add_Formats(format);
    mTile = Game::SpriteTile::Func__New();
    mData->Func__Add_Tiles(mTile);
  }
  void TearDown() override {
    mActor = {};
    mTile = {};
    mData = {};
    mSprite = {};
    SpriteDrawing::TearDown();
  }

  // A pose of the tile with one sequence of model tracks, one per render
  // layer given; each track shows a model of its own.
  std::vector<StrongPtr<Game::SpriteSequenceTrack>> AddPose(const char* name, const std::vector<int>& renderLayers) {
    const StrongPtr<Game::SpritePose> pose = Game::SpritePose::Func__New();
    pose->m_Name = name;
    const StrongPtr<Game::SpriteSequence> sequence = Game::SpriteSequence::Func__New();
    std::vector<StrongPtr<Game::SpriteSequenceTrack>> tracks;
    for (const int layer : renderLayers) {
      const StrongPtr<Game::SpriteSequenceTrack> track = Game::SpriteSequenceTrack::Func__New();
      track->m_RenderLayer = layer;
      track->m_ModelIndex = mData->m_Models.size();
      mData->Func__Add_Models(OneMaterialModel());
      sequence->Func__Add_Tracks(track);
      tracks.push_back(track);
    }
    pose->Func__Add_Sequences(sequence);
    mTile->Func__Add_Poses(pose);
    return tracks;
  }
  void AddLayer(int attachment = -1) {
    mActor->m_Layers.push_back(Game::ActorLayer(mSprite, 0, Root::ColorHDR(), attachment));
  }
  // The model index each draw showed.
  std::vector<int> DrawnModels() const {
    std::vector<int> drawn;
    for (const ActorModelDraw& draw : mContext->draws)
      for (int i = 0; i < mData->m_Models.size(); ++i)
        if (mData->m_Models[i].Ptr() == draw.model.Ptr()) drawn.push_back(i);
    return drawn;
  }
  // The depth bias of each depth-range call, in call order, and the number
  // of such calls made before each draw.
  std::vector<int> Biases(std::vector<size_t>* before = nullptr) const {
    std::vector<int> biases;
    const std::vector<GLCall>& calls = mGL.calls;
    for (size_t i = 0; i < calls.size(); ++i) {
      if (calls[i].name != "glDepthRange" || calls[i].arguments.size() < 2) continue;
      biases.push_back(static_cast<int>(std::lround((1.0 - calls[i].arguments[1]) * 65535.0 / 0.25)));
      if (before)
        for (const ActorModelDraw& draw : mContext->draws)
          if (draw.glCallsBefore > i) ++(*before)[&draw - mContext->draws.data()];
    }
    return biases;
  }

  StrongPtr<Actor> mActor;
  StrongPtr<Game::Sprite> mSprite;
  StrongPtr<Game::SpriteData> mData;
  StrongPtr<Game::SpriteTile> mTile;
};

TEST_F(GameActorDraw, RenderLayersDrawInOrderEachABiasStepAboveTheLastAndTheBiasEndsAtZero) {
  AddPose("Walk", {0, -1, 3});
  AddLayer();
  mActor->m_Poses.push_back(Game::ActorPose("Walk", 1.f, 0.f, 0, 0.f, 0.f));
  mActor->Func_Draw(mContext);
  EXPECT_EQ(DrawnModels(), (std::vector<int>{1, 0, 2}));
  std::vector<size_t> before(mContext->draws.size(), 0);
  EXPECT_EQ(Biases(&before), (std::vector<int>{1, 2, 3, 0}));
  // Each draw comes after the bias step of its own render layer.
  EXPECT_EQ(before, (std::vector<size_t>{1, 2, 3}));
}

// A layer whose pose is found on the first try used to be collected again
// by the fallback's pass, and so drawn twice.
TEST_F(GameActorDraw, EachTrackIsDrawnOnceWhetherAPlayingPoseOrThePrimaryPoseChoseIt) {
  AddPose("Idle", {0, 1});
  AddPose("Walk", {0, 2});
  AddLayer();
  struct Case {
    const char* what;
    const char* played;  // null: none
    std::vector<int> models;
  };
  const Case cases[] = {
      {"no playing pose: the primary pose", nullptr, {0, 1}},
      {"a playing pose", "Walk", {2, 3}},
      {"a pose the tile lacks: the primary pose", "Swim", {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mContext->draws.clear();
    mActor->m_Poses.clear();
    if (c.played) mActor->m_Poses.push_back(Game::ActorPose(c.played, 1.f, 0.f, 0, 0.f, 0.f));
    mActor->Func_Draw(mContext);
    EXPECT_EQ(DrawnModels(), c.models);
  }
}

TEST_F(GameActorDraw, ALayerAttachedToATrackOfItsOwnTileIsDrawnUnattached) {
  const auto tracks = AddPose("Walk", {0});
  tracks[0]->m_AttachmentIndex = 2;
  Game::SpriteSequenceKeyPosition moved;
  moved.m_Value = Root::Vector3(50.f, 0.f, 0.f);
  tracks[0]->m_KeysPosition.push_back(moved);
  AddLayer(2);
  mActor->m_Position = Root::Vector3(1.f, 2.f, 3.f);
  mActor->Func_Draw(mContext);
  ASSERT_EQ(mContext->draws.size(), 1u);
  // Placed at the actor and the track's own key, not moved by it twice.
  const Root::Vector3 origin = mContext->draws[0].world.Func_TransformPosition(Root::Vector3());
  EXPECT_NEAR(origin.m_X, 51.f, 1e-3f);
  EXPECT_NEAR(origin.m_Y, 2.f, 1e-3f);
  EXPECT_NEAR(origin.m_Z, 3.f, 1e-3f);
}

TEST_F(GameActorDraw, NoLayersAZeroScaleOrAClearTintDrawNothingAndLeaveTheRenderer) {
  AddPose("Walk", {0});
  struct Case {
    const char* what;
    bool layer;
    Root::Vector3 scale;
    Root::ColorHDR tint;
  };
  const Case cases[] = {
      {"no layers", false, Root::Vector3(1.f, 1.f, 1.f), Root::ColorHDR()},
      {"a zero scale", true, Root::Vector3(1.f, 0.f, 1.f), Root::ColorHDR()},
      {"a clear tint", true, Root::Vector3(1.f, 1.f, 1.f), Root::ColorHDR(0.f, 0.f, 0.f, 0.f)},
  };
  const Root::Matrix4x4 marked = Root::Matrix4x4::Func_CreateTransformation(
      Root::Vector3(7.f, 7.f, 7.f), Root::Vector3(1.f, 1.f, 1.f), Root::Vector4(), Root::Matrix4x4());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mActor->m_Layers.clear();
    if (c.layer) AddLayer();
    mActor->m_Scale = c.scale;
    mActor->m_TintColor = c.tint;
    mRenderer->Set_MatrixWorld(marked);
    mGL.calls.clear();
    mActor->Func_Draw(mContext);
    EXPECT_TRUE(mContext->draws.empty());
    EXPECT_TRUE(mGL.calls.empty());
    EXPECT_EQ(mRenderer->Get_MatrixWorld(), marked);
  }
}

}  // namespace
}  // namespace tavtest
