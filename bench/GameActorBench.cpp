// Actors and tile patches, off-screen (Mesa's llvmpipe), in a canvas's Draw
// event through the per-frame step. A scene of 500 actors of three layers
// each, every layer a tile of one sprite whose primary pose has one
// sequence of one image track, the tiles showing items of one atlas (the
// scene's records and order, each actor's orders, each track's keys and
// its hologram draw); and a scene of one tile patch of 64 × 64 cells, each
// cell a tile of the same sprite. Beside each, the same canvas whose Draw
// event sets the same world matrices and draws the same quads bare through
// the render context: as the instant quad model with the same picture and
// texture rectangle on its material (DrawModel, what the hologram draws
// without the game's work around it), and as the render context's own
// textured quad (DrawImage). The matrices, pictures and rectangles are the
// ones the scene's draw hands the render context, taken from one draw
// before the measured frames; the first frame of each also counts the
// pixels it changed, which the three ways must agree on. Prints "Game actor
// draw per layer vs bare quad: N.Nx" (goal: at most 2x) and "Game tile
// patch draw per cell vs bare quad: N.Nx" (goal: at most 1.5x) against the
// DrawModel quads, and both against the DrawImage quads.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchOpenGL.h"
#include "BenchTimes.h"
#include "plugins/game/actor/Actor.h"
#include "plugins/game/hologram/HologramParameters.h"
#include "plugins/game/registration/Registration.h"
#include "plugins/game/scene/Scene.h"
#include "plugins/game/sprite/Sprite.h"
#include "plugins/game/sprite/SpritePose.h"
#include "plugins/game/tile/Tilepatch.h"
#include "plugins/gui/image/CreateImage.h"
#include "plugins/gui/image/RFImage.h"
#include "plugins/gui/image/RFImageAtlas.h"
#include "plugins/opengl/model/RFModel.h"
#include "plugins/opengl/renderer/RenderContext.h"
#include "plugins/opengl/renderer/Renderer.h"
#include "plugins/root/resource/InternalFormat.h"
#include "toolkit/Image.h"

namespace {

using TAV::StrongPtr;
using tavbench::Measure;

constexpr int kActors = 500;
constexpr int kLayers = 3;
constexpr int kCellsPerSide = 64;
constexpr float kSide = 256.f;
// Actors in rows of 25, 10 pixels apart, their items 8 pixels wide; the
// patch's cells 4 pixels apart, their items as wide.
constexpr int kActorsPerRow = 25;
constexpr float kActorStep = 10.f;
constexpr float kActorItem = 8.f;
constexpr float kCellItem = 4.f;

// One quad as the scene's draw hands it over: the world matrix, that
// matrix after the model's own root turn (where the quad's mesh is drawn),
// the instant model, the picture and its texture rectangle.
struct Quad {
  Root::Matrix4x4 world;
  Root::Matrix4x4 meshWorld;
  StrongPtr<Root::Model> model;
  StrongPtr<Root::Image> image;
  Root::Rect area;
};

// A render context that draws nothing and keeps, for each model draw, the
// world matrix and the texture of the model's first material.
class QuadCapture : public OpenGL::RenderContext {
 public:
  std::vector<Quad>* quads = nullptr;
  void Func_DrawModel(const StrongPtr<Root::Model>& model, int, double, int, const Root::ColorHDR&,
                      const Root::ColorHDR&) override {
    const Root::Matrix4x4 world = OpenGL::Renderer::Active()->Get_MatrixWorld();
    Quad quad{world, world, model, {}, Root::Rect(0.f, 0.f, 1.f, 1.f)};
    const StrongPtr<OpenGL::RFModel> format =
        model ? TAV::DynamicCast<OpenGL::RFModel>(model->Get_RFModel().lock()) : StrongPtr<OpenGL::RFModel>();
    if (format && !format->m_Materials.empty()) {
      quad.meshWorld = Root::Matrix4x4::Func_Multiply(format->m_RootNode.m_TransformationLocal, world);
      const OpenGL::ModelMaterial& material = format->m_Materials[0];
      quad.image = material.m_TextureDiffuse;
      quad.area = Root::Rect(material.m_TextureDiffuseOffset.m_X, material.m_TextureDiffuseOffset.m_Y,
                             material.m_TextureDiffuseScale.m_X, material.m_TextureDiffuseScale.m_Y);
    }
    quads->push_back(quad);
  }
};

// The sprite: one atlas canvas of 32 × 32 pixels holding three items of
// kActorItem and three of kCellItem; tiles 0 to 5 each show the item of
// their number through the one track of their primary pose's one sequence.
// The tracks' default turn undoes the flat hologram's stand-up turn and its
// instant model's own root turn, so that each quad lies in the canvas's own
// plane and covers pixels.
struct SpriteSet {
  StrongPtr<Game::Sprite> sprite = Game::Sprite::Func__New();
  StrongPtr<Game::SpriteData> data = Game::SpriteData::Func__New();

  SpriteSet() {
    const StrongPtr<Root::ImageList> list = Root::ImageList::Func__New();
    const StrongPtr<GUI::RFImageAtlas> atlas = GUI::RFImageAtlas::Func__New();
    constexpr float kCanvas = 32.f;
    atlas->m_Canvases.push_back(GUI::Func_CreateImage(int32_t(kCanvas), int32_t(kCanvas),
                                                      Root::Color(200, 120, 40, 255), true));
    for (int i = 0; i < 6; ++i) {
      const float size = i < 3 ? kActorItem : kCellItem;
      GUI::ImageAtlasItem item;
      item.m_Size = Root::Vector2(size, size);
      GUI::ImageAtlasItemSection section;
      section.m_CanvasIndex = 0;
      section.m_TextureRect = Root::Rect(float(i % 3) * 10.f / kCanvas, float(i / 3) * 10.f / kCanvas,
                                         size / kCanvas, size / kCanvas);
      // One piece: the whole picture.
      section.m_SourceTextureRect = Root::Rect(0.f, 0.f, 1.f, 1.f);
      item.m_Sections.push_back(section);
      atlas->m_Items.push_back(item);
      const StrongPtr<Game::SpriteSequenceTrack> track = Game::SpriteSequenceTrack::Func__New();
      track->m_ImageIndex = i;
      const StrongPtr<Game::SpriteSequence> sequence = Game::SpriteSequence::Func__New();
      sequence->Func__Add_Tracks(track);
      const StrongPtr<Game::SpritePose> pose = Game::SpritePose::Func__New();
      pose->m_Name = "Idle";
      pose->Func__Add_Sequences(sequence);
      const StrongPtr<Game::SpriteTile> tile = Game::SpriteTile::Func__New();
      tile->Func__Add_Poses(pose);
      tile->m_CachedPrimaryPose = pose;
      data->Func__Add_Tiles(tile);
    }
    list->Func__Add_Formats(atlas);
    data->m_Images = list;
    const Root::Vector4 rootTurn = Root::Vector4::Func_CreateAnglesXYZ(Root::Vector3(-1.5707964f, 1.5707964f, 0.f));
    data->m_DefaultTrackOrientation = Root::Vector4::Func_MultiplyQuaternion(
        rootTurn.Get_Inverted(), Game::HologramParameters::StandUp().Get_Inverted());
    data->m_TileAxisX = Root::Vector3(kCellItem, 0.f, 0.f);
    data->m_TileAxisY = Root::Vector3(0.f, kCellItem, 0.f);
    data->m_TileAxisZ = Root::Vector3(0.f, 0.f, kCellItem);
    data->Set_TileCountX(kCellsPerSide);
    data->Set_TileCountY(kCellsPerSide);
    data->Set_TileCountZ(1);
    sprite->m_Object = data;
    const StrongPtr<Root::RFInternal> format = Root::RFInternal::Func__New();
    format->m_Status = Root::Enum_ResourceFormatStatus::E_Success;
    sprite->Func__Add_Formats(format);
  }
};

// A scene to draw, and the quads its draw hands over.
struct Stage {
  StrongPtr<Game::Scene> scene = Game::Scene::Func__New();
  std::vector<Quad> quads;

  Stage() {
    scene->m_Frozen = false;
    scene->m_OwnerInstance = scene;
  }
};

struct Shared {
  SpriteSet sprite;
  Stage actors;
  Stage tiles;

  Shared() {
    for (int i = 0; i < kActors; ++i) {
      const StrongPtr<Game::Actor> actor = Game::Actor::Func__New();
      for (int layer = 0; layer < kLayers; ++layer)
        actor->m_Layers.push_back(Game::ActorLayer(sprite.sprite, layer, Root::ColorHDR(), -1));
      actor->Set_Position(Root::Vector3(float(i % kActorsPerRow) * kActorStep + kActorStep,
                                        float(i / kActorsPerRow) * kActorStep + kActorStep, 0.f));
      actors.scene->Func__Add_Children(actor);
    }
    // The patch fills itself from the sprite data's counts; its middle
    // lies on the canvas's centre.
    const StrongPtr<Game::Tilepatch> patch = Game::Tilepatch::Func__New();
    patch->Set_Position(Root::Vector3(kSide / 2.f, kSide / 2.f, 0.f));
    tiles.scene->Func__Add_Children(patch);
    patch->Set_Sprite(sprite.sprite);
    for (int slot = 0; slot < kCellsPerSide * kCellsPerSide; ++slot) patch->Func_SetTileSpriteTile(slot, 3 + slot % 3);
  }
};

// Made on first use, after the plug-ins started; dropped before they end,
// with the textures and models it holds.
std::unique_ptr<Shared> gShared;
Shared& TheShared() {
  if (!gShared) gShared = std::make_unique<Shared>();
  return *gShared;
}

Stage* gStage = nullptr;

// How the Draw event draws the stage: through the scene, or its quads bare,
// as the instant model with the quad's picture on its material (the model
// the hologram draws, without the game's work around it) or as the render
// context's own textured quad.
enum class Way { Scene, Model, Image };
Way gWay = Way::Scene;

void DrawModels(OpenGL::RenderContext& context, const std::vector<Quad>& quads) {
  const StrongPtr<OpenGL::Renderer> renderer = OpenGL::Renderer::Active();
  const Root::ColorHDR white, specular(0.f, 0.f, 0.f, 1.f);
  for (const Quad& quad : quads) {
    const StrongPtr<OpenGL::RFModel> format = TAV::DynamicCast<OpenGL::RFModel>(quad.model->Get_RFModel().lock());
    OpenGL::ModelMaterial& material = format->m_Materials[0];
    material.m_TextureDiffuse = quad.image;
    material.m_TextureDiffuseOffset = Root::Vector2(quad.area.m_X, quad.area.m_Y);
    material.m_TextureDiffuseScale = Root::Vector2(quad.area.m_Width, quad.area.m_Height);
    renderer->Set_MatrixWorld(quad.world);
    context.Func_DrawModel(quad.model, 0, 0.0, 0, white, specular);
  }
}

void DrawImages(OpenGL::RenderContext& context, const std::vector<Quad>& quads) {
  const StrongPtr<OpenGL::Renderer> renderer = OpenGL::Renderer::Active();
  // The flat hologram's quad: a unit square about its origin.
  const Root::Rect unit(-0.5f, -0.5f, 1.f, 1.f);
  const Root::Color white(255, 255, 255, 255);
  for (const Quad& quad : quads) {
    renderer->Set_MatrixWorld(quad.meshWorld);
    context.Func_DrawImage(quad.image, unit, white, quad.area);
  }
}

// The pixels of the canvas that the warm-up frame's draw changed, by
// name: the three ways of drawing a stage must agree.
std::map<std::string, long> gDrawn;
const char* gCounted = nullptr;

const gui_image* RasterOf(const StrongPtr<Root::Image>& image) {
  const StrongPtr<GUI::RFImage> format = GUI::RFImage::Of(image);
  return format ? format->GetImage() : nullptr;
}

long Changed(const StrongPtr<Root::Image>& before, const StrongPtr<Root::Image>& after) {
  const gui_image* a = RasterOf(before);
  const gui_image* b = RasterOf(after);
  if (!a || !b || before->m_Width != after->m_Width || before->m_Height != after->m_Height) return -1;
  const long pixels = long(before->m_Width) * before->m_Height;
  long changed = 0;
  for (long i = 0; i < pixels; ++i) changed += std::memcmp(a->get_data() + i * 4, b->get_data() + i * 4, 3) != 0;
  return changed;
}

void DrawStage(OpenGL::RenderContext& context, Stage& stage) {
  if (gWay == Way::Scene) return stage.scene->Func_Draw(context.GetThis());
  const StrongPtr<OpenGL::Renderer> renderer = OpenGL::Renderer::Active();
  const Root::Matrix4x4 outer = renderer->Get_MatrixWorld();
  if (gWay == Way::Model)
    DrawModels(context, stage.quads);
  else
    DrawImages(context, stage.quads);
  renderer->Set_MatrixWorld(outer);
}

void ActorBenchDraw(TAV::StrongPtr<TAV::Abstract>, TAV::StrongPtr<TAV::Abstract>,
                    const TAV::Array<Root::Variant>& arguments) {
  auto* context = dynamic_cast<OpenGL::RenderContext*>(arguments[0].Get_Pointer().Ptr());
  const StrongPtr<OpenGL::Renderer> renderer = OpenGL::Renderer::Active();
  if (!context || !gStage || renderer->m_CurrentPhase != OpenGL::Renderer::Enum_RenderPhase::E_Draw) return;
  Stage& stage = *gStage;
  if (stage.quads.empty()) {
    const StrongPtr<QuadCapture> capture = TAV::NewObject<QuadCapture>();
    capture->quads = &stage.quads;
    stage.scene->Func_Draw(capture);
  }
  if (!gCounted) return DrawStage(*context, stage);
  const StrongPtr<Root::Image> before = context->Get_Image();
  DrawStage(*context, stage);
  gDrawn[gCounted] = Changed(before, context->Get_Image());
}

constexpr const char* kNames[2][3] = {{"actors", "actorModels", "actorImages"}, {"tiles", "tileModels", "tileImages"}};

// One frame first, unmeasured: it takes the quads, makes the instant
// hologram and the atlas's texture, and counts the pixels drawn.
template <bool kTiles, Way kWay> void DrawBench(benchmark::State& state) {
  tavbench::DrawnCanvas canvas(kSide, &ActorBenchDraw);
  gStage = kTiles ? &TheShared().tiles : &TheShared().actors;
  gWay = kWay;
  const char* name = kNames[kTiles][static_cast<int>(kWay)];
  gCounted = name;
  Root::SystemInfo::Tick();
  gCounted = nullptr;
  Measure(state, name, [] { Root::SystemInfo::Tick(); });
  gStage = nullptr;
}

}  // namespace

BENCHMARK(DrawBench<false, Way::Scene>)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(DrawBench<false, Way::Model>)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(DrawBench<false, Way::Image>)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(DrawBench<true, Way::Scene>)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(DrawBench<true, Way::Model>)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(DrawBench<true, Way::Image>)->Unit(benchmark::kMicrosecond)->Repetitions(3);

int main(int argc, char** argv) {
  tavbench::StartOpenGL(TAV_API_DIR "/Game.xml", {"Game", ::Game::Preregister, ::Game::Register});
  return tavbench::RunOpenGLBenchmarks(argc, argv, [] {
    const Shared& shared = TheShared();
    std::printf("Quads per frame: %zu actor layers, %zu tile cells\n", shared.actors.quads.size(),
                shared.tiles.quads.size());
    for (const auto& row : kNames) {
      std::printf("Pixels drawn by");
      for (const char* name : row) std::printf(" %s %ld", name, gDrawn.count(name) ? gDrawn[name] : -1L);
      std::printf("\n");
    }
    tavbench::PrintRatio("Game actor draw per layer vs bare quad", "actors", "actorModels", "at most 2x");
    tavbench::PrintRatio("Game tile patch draw per cell vs bare quad", "tiles", "tileModels", "at most 1.5x");
    tavbench::PrintRatio("Game actor draw per layer vs the render context's DrawImage quad", "actors", "actorImages");
    tavbench::PrintRatio("Game tile patch draw per cell vs the render context's DrawImage quad", "tiles",
                         "tileImages");
    gShared.reset();
    Game::End();
  });
}
