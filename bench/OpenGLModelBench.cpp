// Models, off-screen (Mesa's llvmpipe). The import of a generated OBJ of
// 100,352 triangles from a model's memory file, beside a bare Assimp read
// of the same bytes with the same flags, split limit and file system; and a
// skinned mesh of 30,000 vertices and 40 bones drawn with DrawModel in a
// canvas's Draw event through the per-frame step, beside the same canvas
// whose Draw event draws the same arrays with the same program and bone
// matrices by bare GL calls. Printed: both ratios (goal: at most 1.5x each).
#include <assimp/config.h>
#include <assimp/Importer.hpp>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "BenchOpenGL.h"
#include "BenchTimes.h"
#include "engine/start/StartUp.h"
#include "model/script/Script.h"
#include "platform/gl/EntryPoints.h"
#include "plugins/opengl/model/ModelFiles.h"
#include "plugins/opengl/model/RFModel.h"
#include "plugins/opengl/renderer/RenderContext.h"
#include "plugins/opengl/renderer/Renderer.h"
#include "plugins/opengl/shader/RFShader.h"

namespace {

using tavbench::Measure;
namespace k = platform::gl::constant;
using platform::gl::gGL;

// A grid of 224 × 224 squares, two triangles each.
std::string ModelBenchObj() {
  // 224 squares a side need 225 vertices a side, so the vertex loops run to kSide inclusive while
  // the face loops stop before it. That gives 50,625 vertices and 224 × 224 × 2 = 100,352
  // triangles.
  constexpr int kSide = 224;
  std::string obj;
  for (int y = 0; y <= kSide; ++y)
    for (int x = 0; x <= kSide; ++x) obj += "v " + std::to_string(x) + " " + std::to_string(y) + " 0\n";
  // OBJ counts vertices from 1, in the order of the "v" lines: row by row, 225 to a row. So (0, 0)
  // is 1, (0, 1) is 226 and the last corner, (224, 224), is 50,625.
  const auto at = [](int x, int y) { return std::to_string(y * (kSide + 1) + x + 1); };
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      // Both triangles share the diagonal from (x, y) to (x + 1, y + 1) and wind the same way. The
      // first square gives 1 2 227 and 1 227 226.
      obj += "f " + at(x, y) + " " + at(x + 1, y) + " " + at(x + 1, y + 1) + "\n";
      obj += "f " + at(x, y) + " " + at(x + 1, y + 1) + " " + at(x, y + 1) + "\n";
    }
  return obj;
}

// The input of both import benchmarks: one memory file holding the whole OBJ text, attached to a
// model together with the form that imports it.
struct ModelBenchSource {
  TAV::StrongPtr<Root::Model> model = Root::Model::Func__New();
  TAV::StrongPtr<Root::RFMemoryFiles> memory = Root::RFMemoryFiles::Func__New();
  TAV::StrongPtr<OpenGL::RFModel> format = OpenGL::RFModel::Func__New();
  ModelBenchSource() {
    memory->m_Files.emplace_back().m_Stream.Set_Data(ModelBenchObj());
    model->Func__Add_Formats(memory);
    model->Func__Add_Formats(format);
  }
};

void ImportBench(benchmark::State& state) {
  tavbench::StartOpenGL();
  // Static, so the text is generated once, before the timing, however often the library calls this
  // function again.
  static ModelBenchSource source;
  Measure(state, "import", [] { benchmark::DoNotOptimize(source.format->Func_Import(source.memory)); });
}

void BareReadBench(benchmark::State& state) {
  tavbench::StartOpenGL();
  static ModelBenchSource source;
  Measure(state, "bare read", [] {
    // A new importer each pass. It owns its file handler and the scene it reads, so freeing both
    // counts in the time. The limit and the handler must be set before ReadFile, which uses them.
    Assimp::Importer importer;
    importer.SetPropertyInteger(AI_CONFIG_PP_SLM_VERTEX_LIMIT, OpenGL::kModelMeshVertexLimit);
    importer.SetIOHandler(OpenGL::NewModelMemoryIOSystem(*source.model, *source.memory));
    benchmark::DoNotOptimize(importer.ReadFile("null", OpenGL::kModelImportFlags));
  });
}

// A skinned grid of 150 × 200 vertices: column c moved by bone c % 40 alone;
// the root node draws it, one child node per bone.
constexpr int kModelBenchBones = 40;
TAV::StrongPtr<Root::Model> SkinnedBenchModel() {
  TAV::StrongPtr<OpenGL::RFModel> format = OpenGL::RFModel::Func__New();
  OpenGL::ModelMesh& mesh = format->m_Meshes.emplace_back();
  constexpr int kColumns = 150, kRows = 200;
  for (int y = 0; y < kRows; ++y)
    for (int x = 0; x < kColumns; ++x) {
      mesh.m_Vertices.push_back(OpenGL::ModelMeshVertex(x * 1.7f, y * 1.28f, 0.f, 0.f, 0.f));
      // Four ids and four weights per vertex, kept as floats. Column 41 gets ids 1, 0, 0, 0 with
      // weights 1, 0, 0, 0: the last three slots name bone 0 but add nothing.
      for (const float id : {static_cast<float>(x % kModelBenchBones), 0.f, 0.f, 0.f}) mesh.m_BoneIDs.push_back(id);
      for (const float weight : {1.f, 0.f, 0.f, 0.f}) mesh.m_BoneWeights.push_back(weight);
    }
  for (int y = 0; y + 1 < kRows; ++y)
    for (int x = 0; x + 1 < kColumns; ++x) {
      // The greatest index is 199 × 150 + 149 = 29,999, which fits int16_t. A larger grid has to
      // be checked against that type.
      const auto at = [](int cx, int cy) { return static_cast<int16_t>(cy * kColumns + cx); };
      // The first square gives 0, 150, 151 and 0, 151, 1. The whole grid makes 149 × 199 × 6 =
      // 177,906 indices.
      for (const int16_t index : {at(x, y), at(x, y + 1), at(x + 1, y + 1), at(x, y), at(x + 1, y + 1), at(x + 1, y)})
        mesh.m_Indices.push_back(index);
    }
  mesh.Func_UpdateMetrics();
  format->m_Materials.emplace_back();
  format->m_RootNode.m_MeshIndices = {0};
  for (int bone = 0; bone < kModelBenchBones; ++bone) {
    // Bone numbers index all these arrays alike, so each pass adds one entry to each and the
    // node's m_Bone is that same position.
    mesh.m_BoneIndices.push_back(bone);
    format->m_BoneDataOffset.push_back(Root::Matrix4x4());
    format->m_BoneDataFinal.push_back(Root::Matrix4x4());
    OpenGL::ModelNode& node = format->m_RootNode.m_Nodes.emplace_back();
    node.m_Bone = bone;
    // Each bone is shifted a little further along y: bone 10 by 1.0, bone 39 by 3.9.
    node.m_TransformationLocal = Root::Matrix4x4::Func_CreateTranslation(Root::Vector3(0.f, bone * 0.1f, 0.f));
  }
  TAV::StrongPtr<Root::Model> model = Root::Model::Func__New();
  model->Func__Add_Formats(format);
  return model;
}

// Chooses the path ModelBenchDraw takes; DrawBench sets it before its measured frames.
bool gModelBenchBare = false;

// The bare draw: the program DrawMesh selects, the same attribute arrays,
// matrices and bone matrices, one indexed draw.
void ModelBenchBareDraw(OpenGL::RFModel& format) {
  const TAV::StrongPtr<OpenGL::Renderer> renderer = OpenGL::Renderer::Active();
  const TAV::StrongPtr<OpenGL::RFShader> program = renderer->Func_ChangeShader(renderer->m_ShaderModelAnimated, nullptr);
  if (!program) return;
  const OpenGL::ModelMesh& mesh = format.m_Meshes[0];
  const auto slot = [](int32_t location) { return static_cast<platform::gl::Uint>(location); };
  const char* vertices = reinterpret_cast<const char*>(mesh.m_Vertices.data());
  // The stride of 88 bytes is one ModelMeshVertex: position at 0, normal at 44, texture
  // coordinates at 80, ending at 88. A change to that struct's layout must be repeated here. GL
  // reads these arrays from client memory at the draw, so they must live until then.
  gGL.VertexAttribPointer(slot(program->m_AttributePosition), 3, k::FLOAT, 0, 88, vertices);
  // A negative location means the program has no such attribute, and the cast in slot would turn
  // it into a huge slot number.
  if (program->m_AttributeNormal >= 0)
    gGL.VertexAttribPointer(slot(program->m_AttributeNormal), 3, k::FLOAT, 0, 88, vertices + 44);
  if (program->m_AttributeUV0 >= 0) gGL.VertexAttribPointer(slot(program->m_AttributeUV0), 2, k::FLOAT, 0, 88, vertices + 80);
  gGL.VertexAttribPointer(slot(program->m_AttributeBoneID), 4, k::FLOAT, 0, 16, mesh.m_BoneIDs.data());
  gGL.VertexAttribPointer(slot(program->m_AttributeBoneWeight), 4, k::FLOAT, 0, 16, mesh.m_BoneWeights.data());
  // One call sends all 40 matrices, as they are stored in m_BoneDataFinal.
  gGL.UniformMatrix4fv(program->m_UniformBones, format.m_BoneDataFinal.size(), 0,
                       reinterpret_cast<const float*>(format.m_BoneDataFinal.data()));
  gGL.DrawElements(k::TRIANGLES, mesh.m_Indices.size(), k::UNSIGNED_SHORT, mesh.m_Indices.data());
}

void ModelBenchDraw(TAV::StrongPtr<TAV::Abstract>, TAV::StrongPtr<TAV::Abstract>,
                    const TAV::Array<Root::Variant>& arguments) {
  static const TAV::StrongPtr<Root::Model> sModel = SkinnedBenchModel();
  auto* context = dynamic_cast<OpenGL::RenderContext*>(arguments[0].Get_Pointer().Ptr());
  // The event is raised in other passes of the frame too; without the phase test the mesh would be
  // drawn more than once per frame.
  if (!context || OpenGL::Renderer::Active()->m_CurrentPhase != OpenGL::Renderer::Enum_RenderPhase::E_Draw) return;
  if (gModelBenchBare) {
    ModelBenchBareDraw(*TAV::DynamicCast<OpenGL::RFModel>(sModel->Get_RFModel().lock()));
  } else {
    context->Func_DrawModel(sModel, -1, 0.0, 0, Root::ColorHDR(1.f, 1.f, 1.f, 1.f), Root::ColorHDR(0.f, 0.f, 0.f, 1.f));
  }
}

// The drawing happens inside Tick, which raises the canvas's Draw event, so scene must stay alive
// through the whole measurement.
template <bool kBare> void DrawBench(benchmark::State& state) {
  tavbench::DrawnCanvas scene(256, &ModelBenchDraw);
  gModelBenchBare = kBare;
  Measure(state, kBare ? "bare draw" : "draw", [] { Root::SystemInfo::Tick(); });
}

}  // namespace

BENCHMARK(ImportBench)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BareReadBench)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(DrawBench<false>)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(DrawBench<true>)->Unit(benchmark::kMicrosecond)->Repetitions(3);

int main(int argc, char** argv) {
  return tavbench::RunOpenGLBenchmarks(argc, argv, [] {
    // The last two strings must match the labels given to Measure, as the times are looked up by
    // them.
    tavbench::PrintRatio("OpenGL model import vs bare Assimp read", "import", "bare read");
    tavbench::PrintRatio("OpenGL model draw vs bare GL", "draw", "bare draw");
  });
}
