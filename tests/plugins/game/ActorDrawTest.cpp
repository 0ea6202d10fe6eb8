// An actor's draw over the recording GL table, with a render context that
// logs each model draw (its time, colour and where it fell among the GL
// calls): tracks drawn by render layer with the depth bias stepped between
// render layers and reset after the last, each order drawn once whether a
// playing pose or the primary pose chose it, one pose per slot, a tile that
// faces a perspective camera, mirrored sequences with their front faces and
// scales, the graphic turned about the tile's axes only, a layer attached
// to another layer's track and a layer attached to its own tile drawn
// unattached, and the guards that leave the renderer alone.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "SpriteDrawFixture.h"
#include "platform/gl/EntryPoints.h"
#include "plugins/game/actor/Actor.h"
#include "plugins/game/camera/Camera.h"
#include "plugins/root/resource/InternalFormat.h"

namespace tavtest {
namespace {

using Game::Actor;
using TAV::StrongPtr;

using Root::Vector3;
using Root::Vector4;

constexpr float kPi = 3.14159265f;

struct ActorModelDraw {
  StrongPtr<Root::Model> model;
  Root::Matrix4x4 world;
  size_t glCallsBefore = 0;
  double time = 0.0;
  Root::ColorHDR color;
};

class ActorLoggingContext : public OpenGL::RenderContext {
 public:
  std::vector<ActorModelDraw> draws;
  void Func_DrawModel(const StrongPtr<Root::Model>& model, int, double time, int, const Root::ColorHDR& color,
                      const Root::ColorHDR&) override {
    draws.push_back(
        {model, OpenGL::Renderer::Active()->Get_MatrixWorld(), RecordingGL::Current().calls.size(), time, color});
  }
};

// Turns by the angle (radians) about one axis.
Vector4 AboutZ(float angle) { return Vector4(0.f, 0.f, std::sin(angle / 2), std::cos(angle / 2)); }
Vector4 AboutX(float angle) { return Vector4(std::sin(angle / 2), 0.f, 0.f, std::cos(angle / 2)); }

void ExpectNear(const Vector3& actual, const Vector3& expected, const char* what) {
  EXPECT_NEAR(actual.m_X, expected.m_X, 1e-4f) << what;
  EXPECT_NEAR(actual.m_Y, expected.m_Y, 1e-4f) << what;
  EXPECT_NEAR(actual.m_Z, expected.m_Z, 1e-4f) << what;
}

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

  using Tracks = std::vector<StrongPtr<Game::SpriteSequenceTrack>>;

  // A second tile of the data.
  StrongPtr<Game::SpriteTile> AddTile() {
    const StrongPtr<Game::SpriteTile> tile = Game::SpriteTile::Func__New();
    mData->Func__Add_Tiles(tile);
    return tile;
  }
  StrongPtr<Game::SpritePose> AddEmptyPose(const char* name, const StrongPtr<Game::SpriteTile>& tile) {
    const StrongPtr<Game::SpritePose> pose = Game::SpritePose::Func__New();
    pose->m_Name = name;
    tile->Func__Add_Poses(pose);
    return pose;
  }
  // A sequence of the pose facing that way, of model tracks, one per render
  // layer given; each track shows a model of its own.
  Tracks AddSequence(const StrongPtr<Game::SpritePose>& pose, const std::vector<int>& renderLayers,
                     const Vector4& facing = Vector4()) {
    const StrongPtr<Game::SpriteSequence> sequence = Game::SpriteSequence::Func__New();
    sequence->m_Orientation = facing;
    Tracks tracks;
    for (const int layer : renderLayers) {
      const StrongPtr<Game::SpriteSequenceTrack> track = Game::SpriteSequenceTrack::Func__New();
      track->m_RenderLayer = layer;
      track->m_ModelIndex = mData->m_Models.size();
      mData->Func__Add_Models(OneMaterialModel());
      sequence->Func__Add_Tracks(track);
      tracks.push_back(track);
    }
    pose->Func__Add_Sequences(sequence);
    return tracks;
  }
  // A pose of the tile (the first one when none is given) with one sequence.
  Tracks AddPose(const char* name, const std::vector<int>& renderLayers, StrongPtr<Game::SpriteTile> tile = {}) {
    return AddSequence(AddEmptyPose(name, tile ? tile : mTile), renderLayers);
  }
  void AddLayer(int attachment = -1, int tile = 0, const Root::ColorHDR& tint = Root::ColorHDR()) {
    mActor->m_Layers.push_back(Game::ActorLayer(mSprite, tile, tint, attachment));
  }
  void Play(const char* name, float time = 0.f) {
    mActor->m_Poses.push_back(Game::ActorPose(name, 1.f, time, 0, 0.f, 0.f));
  }
  void Redraw() {
    mContext->draws.clear();
    mGL.calls.clear();
    mActor->Func_Draw(mContext);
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

// A slot is an attachment number and a render layer: in each, the pose of
// the first order collected (the earlier layer, and within a layer the pose
// played last) is the only one drawn.
TEST_F(GameActorDraw, EachSlotDrawsThePoseOfTheFirstOrderCollectedForIt) {
  const StrongPtr<Game::SpriteTile> second = AddTile();
  AddPose("Walk", {0, 1});          // models 0, 1
  AddPose("Run", {0});              // model 2
  AddPose("Run", {0, 2}, second);   // models 3, 4
  struct Case {
    const char* what;
    std::vector<int> layerAttachments;  // one layer per entry, of tiles 0, 1, ...
    std::vector<const char*> played;
    std::vector<int> models;
  };
  const Case cases[] = {
      {"one layer: the pose played last takes render layer 0, the other keeps layer 1", {-1}, {"Walk", "Run"}, {2, 1}},
      {"the same poses played the other way round", {-1}, {"Run", "Walk"}, {0, 1}},
      {"two layers: the second one's other pose loses render layer 0", {-1, -1}, {"Walk"}, {0, 1, 4}},
      {"two layers of the same pose share the slot", {-1, -1}, {"Run"}, {2, 3, 4}},
      {"another attachment number is another slot", {-1, 5}, {"Walk"}, {0, 3, 1, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mActor->m_Layers.clear();
    mActor->m_Poses.clear();
    for (size_t i = 0; i < c.layerAttachments.size(); ++i) AddLayer(c.layerAttachments[i], static_cast<int>(i));
    for (const char* name : c.played) Play(name);
    Redraw();
    EXPECT_EQ(DrawnModels(), c.models);
  }
}

// With DirectionCamera the facing asked of the pose is the actor's turned
// away from where a perspective camera's eye sees it from: the sequence
// drawn is the one that faces the eye's way of looking at the actor.
TEST_F(GameActorDraw, ATileFacingTheCameraChoosesItsSequenceByWhereAPerspectiveEyeStands) {
  const StrongPtr<Game::SpritePose> pose = AddEmptyPose("Walk", mTile);
  // Model i is the sequence facing i quarter turns about Z.
  for (int quarter = 0; quarter < 4; ++quarter) AddSequence(pose, {0}, AboutZ(quarter * kPi / 2));
  AddLayer();
  const StrongPtr<Game::Camera> camera = Game::Camera::Func__New();
  using Projection = Game::Enum_CameraProjection;
  struct Case {
    const char* what;
    bool facesCamera, current;
    Projection projection;
    Vector3 eye, actor;
    float turn;  // the actor's, quarter turns about Z
    int model;
  };
  const Case cases[] = {
      {"no current camera: the actor's own facing", true, false, Projection::E_Perspective, Vector3(100, 0, 0),
       Vector3(), 0, 0},
      {"an orthogonal camera turns nothing", true, true, Projection::E_Orthogonal, Vector3(100, 0, 0), Vector3(), 0,
       0},
      {"a tile that does not face the camera", false, true, Projection::E_Perspective, Vector3(100, 0, 0), Vector3(), 0,
       0},
      {"an eye along +Y looks along the front", true, true, Projection::E_Perspective, Vector3(0, 100, 0), Vector3(), 0,
       0},
      {"an eye along -Y: a half turn", true, true, Projection::E_Perspective, Vector3(0, -100, 0), Vector3(), 0, 2},
      {"an eye along +X: a quarter turn", true, true, Projection::E_Perspective, Vector3(100, 0, 0), Vector3(), 0, 1},
      {"an eye along -X: three quarters", true, true, Projection::E_Perspective, Vector3(-100, 0, 0), Vector3(), 0, 3},
      {"the eye's way to the actor's own position", true, true, Projection::E_Perspective, Vector3(50, -50, 0),
       Vector3(50, 50, 0), 0, 2},
      {"the actor's own turn comes first", true, true, Projection::E_Perspective, Vector3(0, -100, 0), Vector3(), 1,
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mTile->m_DirectionCamera = c.facesCamera;
    camera->m_Projection = c.projection;
    camera->m_VectorSource = c.eye;
    mRenderer->m_CurrentCamera = c.current ? TAV::WeakPtr<TAV::Abstract>(camera) : TAV::WeakPtr<TAV::Abstract>();
    mActor->m_Position = c.actor;
    mActor->m_Orientation = AboutZ(c.turn * kPi / 2);
    Redraw();
    EXPECT_EQ(DrawnModels(), std::vector<int>{c.model});
  }
  mRenderer->m_CurrentCamera = {};
}

// A facing reached only by mirroring the pose's one sequence draws it with
// the scale negated along the mirrored axes; whether that turns the
// graphic's front faces away depends on which axes its hologram type lies
// in, and a reversed front face is set back once the track has drawn.
TEST_F(GameActorDraw, AMirroredSequenceNegatesItsScaleAndReversesTheFrontFaceAsItsHologramLies) {
  const Tracks tracks = AddSequence(AddEmptyPose("Walk", mTile), {0}, AboutZ(kPi / 4));
  AddLayer();
  mData->m_DefaultTrackOrientation = Vector4();
  using Type = Game::HologramParameters::Enum_HologramType;
  const Root::Enum_Axes x = Root::Enum_Axes::E_X, xy = Root::Enum_Axes::E_X | Root::Enum_Axes::E_Y;
  struct Case {
    const char* what;
    Root::Enum_Axes flips;
    Type type;
    float turn;  // the actor's, eighths of a turn about Z
    Vector3 axes;  // where (1, 1, 1) is drawn along
    bool reversed;
  };
  const Case cases[] = {
      {"not mirrored", x, Type::E_PlaneFlat, 1, Vector3(1, 1, 1), false},
      {"a flat plane mirrored in X turns its back", x, Type::E_PlaneFlat, 3, Vector3(-1, 1, 1), true},
      {"a flat plane mirrored in X and Y does not", xy, Type::E_PlaneFlat, 5, Vector3(-1, -1, 1), false},
      {"a stretched patch lies flat too", x, Type::E_PatchStretched, 3, Vector3(-1, 1, 1), true},
      {"a tall plane mirrored in X and Y: Y lies in its plane", xy, Type::E_PlaneTall, 5, Vector3(-1, -1, 1), true},
      {"any other type mirrored in X", x, Type::E_PlaneBent, 3, Vector3(-1, 1, 1), true},
      {"any other type mirrored in X and Y", xy, Type::E_PlaneBent, 5, Vector3(-1, -1, 1), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mTile->m_DirectionFlip = c.flips;
    tracks[0]->m_Hologram.m_Type = c.type;
    mActor->m_Orientation = AboutZ(c.turn * kPi / 4);
    Redraw();
    ASSERT_EQ(mContext->draws.size(), 1u);
    ExpectNear(mContext->draws[0].world.Func_TransformDirection(Vector3(1, 1, 1)), c.axes, "drawn axes");
    namespace k = platform::gl::constant;
    std::vector<double> faces;
    size_t drawnAfter = 0;
    for (size_t i = 0; i < mGL.calls.size(); ++i) {
      if (mGL.calls[i].name != "glFrontFace") continue;
      faces.push_back(mGL.calls[i].arguments.at(0));
      if (mContext->draws[0].glCallsBefore > i) ++drawnAfter;
    }
    const std::vector<double> reversedAndBack = {k::CW, k::CCW};
    EXPECT_EQ(faces, c.reversed ? reversedAndBack : std::vector<double>());
    EXPECT_EQ(drawnAfter, c.reversed ? 1u : 0u);
  }
}

// The tile's DirectionRotateGraphic turns the drawn graphic by what its
// sequence's facing lacks of the actor's orientation, about those axes only.
TEST_F(GameActorDraw, TheGraphicTurnsByWhatItsSequenceLacksAboutTheTilesRotateAxesOnly) {
  AddSequence(AddEmptyPose("Walk", mTile), {0}, AboutZ(0.2f));
  AddLayer();
  mTile->m_DirectionFlip = Root::Enum_Axes();
  mData->m_DefaultTrackOrientation = Vector4();
  const Root::Enum_Axes none = Root::Enum_Axes(), x = Root::Enum_Axes::E_X, z = Root::Enum_Axes::E_Z,
                        all = Root::Enum_Axes::E_X | Root::Enum_Axes::E_Y | Root::Enum_Axes::E_Z;
  // The actor tilted 0.4 about X after the sequence's own facing: all it
  // lacks is the tilt.
  const Vector4 tilted = Vector4::Func_MultiplyQuaternion(AboutX(0.4f), AboutZ(0.2f));
  const Vector4 still;
  struct Case {
    const char* what;
    Root::Enum_Axes axes;
    Vector4 actor, drawn;
  };
  const Case cases[] = {
      {"no axes: never turned", none, AboutZ(0.5f), still},
      {"Z: the rest of the turn about Z", z, AboutZ(0.5f), AboutZ(0.3f)},
      {"X: a turn about Z is dropped", x, AboutZ(0.5f), still},
      {"all three: the whole rest", all, AboutZ(0.5f), AboutZ(0.3f)},
      {"X: the tilt", x, tilted, AboutX(0.4f)},
      {"Z: a tilt is dropped", z, tilted, still},
      {"all three: the tilt", all, tilted, AboutX(0.4f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mTile->m_DirectionRotateGraphic = c.axes;
    mActor->m_Orientation = c.actor;
    Redraw();
    ASSERT_EQ(mContext->draws.size(), 1u);
    for (const Vector3& axis : {Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)})
      ExpectNear(mContext->draws[0].world.Func_TransformDirection(axis), c.drawn.Func_TransformDirection(axis),
                 "axis");
  }
}

// A layer whose Attachment names a track of another layer's sequence (in the
// render layer of one of that layer's orders) is drawn on that track: at its
// key's position added to the actor's, scaled by its key's scale, its colour
// modulated by the key's, and at the other layer's pose time.
TEST_F(GameActorDraw, AnAttachedLayerIsDrawnAtTheOtherLayersTrackAndTime) {
  mData->m_DefaultTrackOrientation = Vector4();
  const Tracks body = AddPose("Walk", {0, 1});  // models 0 (the body) and 1 (the hand)
  const StrongPtr<Game::SpriteTile> swordTile = AddTile();
  AddPose("Hold", {1}, swordTile);  // model 2
  // The hand is an attachment point that shows nothing itself, moving from
  // the body's centre at time 0 to (20, 0, 10) at time 1, growing and
  // taking on blue.
  const StrongPtr<Game::SpriteSequenceTrack>& hand = body[1];
  hand->m_ModelIndex = -1;
  hand->m_AttachmentIndex = 2;
  Game::SpriteSequenceKeyPosition from, to;
  to.m_Time = 1.f;
  to.m_Value = Vector3(20, 0, 10);
  hand->m_KeysPosition = {from, to};
  Game::SpriteSequenceKeyScale small, large;
  large.m_Time = 1.f;
  large.m_Value = Vector3(2, 3, 4);
  hand->m_KeysScale = {small, large};
  Game::SpriteSequenceKeyColor white, blue;
  blue.m_Time = 1.f;
  blue.m_Value = Root::ColorHDR(0.f, 0.f, 1.f, 1.f);
  hand->m_KeysColor = {white, blue};

  AddLayer();
  AddLayer(2, 1, Root::ColorHDR(0.5f, 0.5f, 0.5f, 1.f));
  mActor->m_Position = Vector3(100, 200, 0);
  mActor->m_Scale = Vector3(1, 1, 2);
  // The sword's own tile plays its primary pose at the actor's time; on the
  // hand it plays at the body's.
  mActor->m_Time = 0.25f;
  Play("Walk", 1.f);
  Redraw();
  ASSERT_EQ(DrawnModels(), (std::vector<int>{0, 2}));
  const ActorModelDraw& sword = mContext->draws[1];
  EXPECT_DOUBLE_EQ(sword.time, 1.0);
  ExpectNear(sword.world.Func_TransformPosition(Vector3()), Vector3(120, 200, 10), "position");
  ExpectNear(sword.world.Func_TransformDirection(Vector3(1, 1, 1)), Vector3(2, 3, 8), "scale");
  EXPECT_EQ(sword.color, Root::ColorHDR(0.f, 0.f, 0.5f, 1.f));
  // The body itself is not moved by its hand.
  ExpectNear(mContext->draws[0].world.Func_TransformPosition(Vector3()), Vector3(100, 200, 0), "body");
  EXPECT_DOUBLE_EQ(mContext->draws[0].time, 1.0);

  // Without the hand's attachment number the sword is drawn by itself.
  hand->m_AttachmentIndex = -1;
  Redraw();
  ASSERT_EQ(DrawnModels(), (std::vector<int>{0, 2}));
  EXPECT_DOUBLE_EQ(mContext->draws[1].time, 0.25);
  ExpectNear(mContext->draws[1].world.Func_TransformPosition(Vector3()), Vector3(100, 200, 0), "unattached");
  EXPECT_EQ(mContext->draws[1].color, Root::ColorHDR(0.5f, 0.5f, 0.5f, 1.f));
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
