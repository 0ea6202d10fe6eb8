// The built-in geometry of instant holograms, without GL: the vertex and
// index tables of the planes and the box (with and without the cube cross),
// the empty mesh of the sphere and the cone, the root node, the stops of the
// stretched and tiled patches in single precision, the section clip, and the
// vertex limit of 16-bit indices with its one warning.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iomanip>
#include <string>
#include <vector>

#include "base/Log.h"
#include "kit/LogCapture.h"
#include "plugins/game/hologram/HologramGeometry.h"
#include "plugins/opengl/model/RFModel.h"
#include "plugins/root/value/Matrix.h"

namespace tavtest {
namespace hologram_geometry {
namespace {

using Game::BuildHologramModel;
using Game::HologramPatchLayout;
using Game::HologramPatchLayoutOf;
using Game::HologramParameters;
using OpenGL::ModelMesh;
using OpenGL::ModelMeshVertex;
using Root::Rect;
using Root::Vector3;
using TAV::StrongPtr;

using Type = Game::HologramParameters::Enum_HologramType;
constexpr Type kCustom = Type::E_Custom, kPlaneFlat = Type::E_PlaneFlat, kPlaneTall = Type::E_PlaneTall,
               kPlaneBent = Type::E_PlaneBent, kPatchStretched = Type::E_PatchStretched,
               kPatchTiled = Type::E_PatchTiled, kBox = Type::E_Box, kSphere = Type::E_Sphere, kCone = Type::E_Cone;

// Every field of a vertex in the table's order, for exact comparison and a
// readable failure.
struct Fields {
  float x, y, z, r, g, b, a, sr, sg, sb, sa, nx, ny, nz, tx, ty, tz, bx, by, bz, u, v;
  bool operator==(const Fields&) const = default;
};

Fields Of(const ModelMeshVertex& v) {
  return {v.m_X,
          v.m_Y,
          v.m_Z,
          v.m_Color.m_Red,
          v.m_Color.m_Green,
          v.m_Color.m_Blue,
          v.m_Color.m_Alpha,
          v.m_Specular.m_Red,
          v.m_Specular.m_Green,
          v.m_Specular.m_Blue,
          v.m_Specular.m_Alpha,
          v.m_NX,
          v.m_NY,
          v.m_NZ,
          v.m_TX,
          v.m_TY,
          v.m_TZ,
          v.m_BX,
          v.m_BY,
          v.m_BZ,
          v.m_TU0,
          v.m_TV0};
}

void PrintTo(const Fields& f, std::ostream* out) {
  *out << std::setprecision(9) << "pos (" << f.x << ", " << f.y << ", " << f.z << ") colour (" << f.r << ", " << f.g
       << ", " << f.b << ", " << f.a << ") specular (" << f.sr << ", " << f.sg << ", " << f.sb << ", " << f.sa
       << ") normal (" << f.nx << ", " << f.ny << ", " << f.nz << ") tangent (" << f.tx << ", " << f.ty << ", " << f.tz
       << ") binormal (" << f.bx << ", " << f.by << ", " << f.bz << ") uv (" << f.u << ", " << f.v << ")";
}

// A vertex of the plane and patch kinds: white, a transparent black
// specular colour, no tangent or binormal.
Fields Plain(Vector3 p, Vector3 n, float u, float v) {
  return {p.m_X, p.m_Y, p.m_Z, 1, 1, 1, 1, 0, 0, 0, 0, n.m_X, n.m_Y, n.m_Z, 0, 0, 0, 0, 0, 0, u, v};
}

// The mesh's vertices field by field, naming the first that differs.
testing::AssertionResult HasVertices(const ModelMesh& mesh, const std::vector<Fields>& expected) {
  if (mesh.m_Vertices.size() != static_cast<int>(expected.size())) {
    return testing::AssertionFailure() << mesh.m_Vertices.size() << " vertices, not " << expected.size();
  }
  for (size_t i = 0; i < expected.size(); ++i) {
    const Fields actual = Of(mesh.m_Vertices[static_cast<int>(i)]);
    if (!(actual == expected[i])) {
      return testing::AssertionFailure() << "vertex " << i << ": " << testing::PrintToString(actual) << ", not "
                                         << testing::PrintToString(expected[i]);
    }
  }
  return testing::AssertionSuccess();
}

// The indices as the draw reads them: unsigned 16-bit.
std::vector<int> IndicesOf(const ModelMesh& mesh) {
  std::vector<int> out;
  for (int16_t i : mesh.m_Indices) out.push_back(static_cast<uint16_t>(i));
  return out;
}

HologramParameters Shape(Type type) {
  HologramParameters shape;
  shape.m_Type = type;
  return shape;
}

// A copy of the model's one mesh, which outlives the model.
ModelMesh OnlyMesh(const StrongPtr<OpenGL::RFModel>& model) {
  EXPECT_EQ(model->m_Meshes.size(), 1);
  EXPECT_EQ(model->m_Materials.size(), 1);
  return model->m_Meshes[0];
}

TEST(HologramGeometry, PlaneTables) {
  const Vector3 up(0, 0, 1), side(0, 1, 0), bend(0, 1, 1);
  struct Case {
    const char* what;
    Type type;
    std::vector<Fields> vertices;
    std::vector<int> indices;
  };
  const Case cases[] = {
      {"PlaneFlat",
       kPlaneFlat,
       {Plain({-0.5f, -0.5f, 0}, up, 0, 0), Plain({0.5f, -0.5f, 0}, up, 1, 0), Plain({-0.5f, 0.5f, 0}, up, 0, 1),
        Plain({0.5f, 0.5f, 0}, up, 1, 1)},
       {3, 1, 0, 3, 0, 2}},
      {"PlaneTall",
       kPlaneTall,
       {Plain({-0.5f, 0, 1}, side, 0, 0), Plain({0.5f, 0, 1}, side, 1, 0), Plain({-0.5f, 0, 0}, side, 0, 1),
        Plain({0.5f, 0, 0}, side, 1, 1)},
       {3, 1, 0, 3, 0, 2}},
      {"PlaneBent",
       kPlaneBent,
       {Plain({-0.5f, 0, 0.5f}, up, 0, 0), Plain({0.5f, 0, 0.5f}, up, 1, 0), Plain({-0.5f, 0.5f, 0.5f}, bend, 0, 0.5f),
        Plain({0.5f, 0.5f, 0.5f}, bend, 1, 0.5f), Plain({-0.5f, 0.5f, 0}, side, 0, 1),
        Plain({0.5f, 0.5f, 0}, side, 1, 1)},
       {3, 1, 0, 3, 0, 2, 5, 3, 2, 5, 2, 4}},
  };
  for (const Case& c : cases) {
    const StrongPtr<OpenGL::RFModel> model = BuildHologramModel(Shape(c.type));
    const ModelMesh& mesh = OnlyMesh(model);
    EXPECT_TRUE(HasVertices(mesh, c.vertices)) << c.what;
    EXPECT_EQ(IndicesOf(mesh), c.indices) << c.what;
    EXPECT_EQ(mesh.m_Faces, static_cast<int>(c.indices.size() / 3)) << c.what;
    EXPECT_EQ(mesh.m_MinIndex, 0) << c.what;
    EXPECT_EQ(mesh.m_MaxIndex, static_cast<int>(c.vertices.size()) - 1) << c.what;
    EXPECT_EQ(mesh.m_MaterialIndex, 0) << c.what;
  }
}

// Six faces of six vertices, no indices of their own (the metrics number
// the vertices), normals per face, opaque black specular colour; with the
// cube cross each face reads its cell of 4 columns by 3 rows.
TEST(HologramGeometry, BoxTables) {
  struct Face {
    Vector3 positions[6];
    Vector3 normal;
    float cellU, cellV;
  };
  const float h = 0.5f;
  const Face faces[] = {
      {{{h, h, -h}, {h, -h, -h}, {h, -h, h}, {h, -h, h}, {h, h, h}, {h, h, -h}}, {1, 0, 0}, 0.5f, 0.33333334f},
      {{{-h, -h, -h}, {-h, h, -h}, {-h, h, h}, {-h, h, h}, {-h, -h, h}, {-h, -h, -h}}, {-1, 0, 0}, 0, 0.33333334f},
      {{{-h, h, -h}, {h, h, -h}, {h, h, h}, {h, h, h}, {-h, h, h}, {-h, h, -h}}, {0, 1, 0}, 0.25f, 0.33333334f},
      {{{h, -h, -h}, {-h, -h, -h}, {-h, -h, h}, {-h, -h, h}, {h, -h, h}, {h, -h, -h}}, {0, -1, 0}, 0.75f, 0.33333334f},
      {{{-h, h, h}, {h, h, h}, {h, -h, h}, {h, -h, h}, {-h, -h, h}, {-h, h, h}}, {0, 0, 1}, 0.25f, 0},
      {{{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {h, h, -h}, {-h, h, -h}, {-h, -h, -h}}, {0, 0, -1}, 0.25f, 0.6666667f},
  };
  const float baseU[] = {0, 1, 1, 1, 0, 0}, baseV[] = {1, 1, 0, 0, 0, 1};
  std::vector<int> numbered;
  for (int i = 0; i < 36; ++i) numbered.push_back(i);
  for (const bool cubemap : {false, true}) {
    std::vector<Fields> expected;
    for (const Face& face : faces) {
      for (int k = 0; k < 6; ++k) {
        const Vector3& p = face.positions[k];
        const float u = cubemap ? baseU[k] * 0.25f + face.cellU : baseU[k];
        const float v = cubemap ? baseV[k] * 0.33333334f + face.cellV : baseV[k];
        expected.push_back({p.m_X,           p.m_Y,           p.m_Z,           1, 1, 1, 1, 0, 0, 0, 1,
                            face.normal.m_X, face.normal.m_Y, face.normal.m_Z, 0, 0, 0, 0, 0, 0, u, v});
      }
    }
    // A section changes nothing: the box has no indices while it is clipped.
    for (const Rect& section : {Rect(0, 0, 1, 1), Rect(0.25f, 0.25f, 0.5f, 0.5f)}) {
      HologramParameters shape = Shape(kBox);
      shape.m_Cubemap = cubemap;
      shape.m_Section = section;
      const ModelMesh& mesh = OnlyMesh(BuildHologramModel(shape));
      EXPECT_TRUE(HasVertices(mesh, expected)) << "cubemap " << cubemap;
      EXPECT_EQ(IndicesOf(mesh), numbered) << "cubemap " << cubemap << ", section X " << section.m_X;
      EXPECT_EQ(mesh.m_Faces, 12);
      EXPECT_EQ(mesh.m_MaxIndex, 35);
    }
  }
}

// The sphere and the cone, and what is no built-in type at all: one empty
// mesh beside the one material.
TEST(HologramGeometry, TypesWithoutGeometryGiveOneEmptyMesh) {
  for (const Type type : {kSphere, kCone, kCustom, static_cast<Type>(9), static_cast<Type>(-1)}) {
    const ModelMesh& mesh = OnlyMesh(BuildHologramModel(Shape(type)));
    EXPECT_TRUE(mesh.m_Vertices.empty()) << static_cast<int>(type);
    EXPECT_TRUE(mesh.m_Indices.empty()) << static_cast<int>(type);
    EXPECT_EQ(mesh.m_Faces, 0) << static_cast<int>(type);
    EXPECT_EQ(mesh.m_MaxIndex, 0) << static_cast<int>(type);
  }
}

// Every model hangs its mesh under a root that turns model X to -Y, Y to
// -Z and Z to X, and carries the parameter set's material.
TEST(HologramGeometry, RootNodeAndMaterial) {
  HologramParameters shape = Shape(kPlaneTall);
  shape.m_Material.m_Power = 7.f;
  shape.m_Material.m_Diffuse = Root::ColorHDR(0.5f, 0.25f, 1.f, 0.75f);
  shape.m_Material.m_TextureDiffuseScale = Root::Vector2(2.f, 3.f);
  const StrongPtr<OpenGL::RFModel> model = BuildHologramModel(shape);
  EXPECT_EQ(model->m_Materials[0], shape.m_Material);
  EXPECT_EQ(std::vector<int>(model->m_RootNode.m_MeshIndices.begin(), model->m_RootNode.m_MeshIndices.end()),
            std::vector<int>{0});
  EXPECT_TRUE(model->m_RootNode.m_Nodes.empty());
  const Root::Matrix4x4& root = model->m_RootNode.m_TransformationLocal;
  EXPECT_EQ(root, Root::Matrix4x4::Func_CreateRotationXYZ(Vector3(-1.5707964f, 1.5707964f, 0.f)));
  struct Turn {
    Vector3 from, to;
  };
  for (const Turn& turn : {Turn{{1, 0, 0}, {0, -1, 0}}, Turn{{0, 1, 0}, {0, 0, -1}}, Turn{{0, 0, 1}, {1, 0, 0}}}) {
    const Vector3 d = root.Func_TransformDirection(turn.from);
    EXPECT_NEAR(d.m_X, turn.to.m_X, 1e-6f);
    EXPECT_NEAR(d.m_Y, turn.to.m_Y, 1e-6f);
    EXPECT_NEAR(d.m_Z, turn.to.m_Z, 1e-6f);
  }
}

// Each cell (c, r) of a patch, column by column, is four vertices at its
// stops' corners and two triangles (stretched: 3 x 3 cells, 36 vertices);
// a tiled patch's inner cells read the texture middle from the texture edge
// on, as far as their stop says.
void ExpectPatchCells(const ModelMesh& mesh, const HologramPatchLayout& layout, bool tiled, const std::string& what) {
  const int columns = static_cast<int>(layout.x.size()) - 1, rows = static_cast<int>(layout.y.size()) - 1;
  ASSERT_EQ(mesh.m_Vertices.size(), 4 * columns * rows) << what;
  ASSERT_EQ(mesh.m_Indices.size(), 6 * columns * rows) << what;
  EXPECT_EQ(mesh.m_Faces, 2 * columns * rows) << what;
  const float t = layout.textureEdge;
  const Vector3 up(0, 0, 1);
  const int quad[] = {3, 1, 0, 3, 0, 2};
  int cell = 0;
  for (int c = 0; c < columns; ++c) {
    const bool innerC = tiled && c != 0 && c != columns - 1;
    const float ua = innerC ? t : layout.u[c], ub = innerC ? t + layout.u[c] : layout.u[c + 1];
    for (int r = 0; r < rows; ++r, ++cell) {
      const bool innerR = tiled && r != 0 && r != rows - 1;
      const float va = innerR ? t : layout.v[r], vb = innerR ? t + layout.v[r] : layout.v[r + 1];
      const float x0 = -0.5f + layout.x[c], x1 = -0.5f + layout.x[c + 1];
      const float y0 = -0.5f + layout.y[r], y1 = -0.5f + layout.y[r + 1];
      const Fields expected[] = {Plain({x0, y0, 0}, up, ua, va), Plain({x1, y0, 0}, up, ub, va),
                                 Plain({x0, y1, 0}, up, ua, vb), Plain({x1, y1, 0}, up, ub, vb)};
      for (int k = 0; k < 4; ++k) {
        ASSERT_EQ(Of(mesh.m_Vertices[4 * cell + k]), expected[k]) << what << ": cell " << c << ", " << r;
      }
      for (int k = 0; k < 6; ++k) {
        ASSERT_EQ(static_cast<uint16_t>(mesh.m_Indices[6 * cell + k]), 4 * cell + quad[k]) << what << ": cell " << c;
      }
    }
  }
}

// The stops in single precision: the default edges (32 units, a third of
// the texture) on (100, 40) stretched, where the middle row turns over; an
// X below the edge size, whose two edge columns each span the whole width;
// and (200, 96) tiled, where m = 1 - 2 t0 and wx = 3 ex m fall just short of
// a third and of 32, so 32 / wy lies above 1 and asks for a second tile row.
TEST(HologramGeometry, PatchStops) {
  const float t = 0.33333334f, tEnd = 0.66666663f, m = 0.33333331f;
  struct Case {
    const char* what;
    bool tiled;
    Vector3 scale;
    std::vector<float> x, y, u, v;
    float tileWidth, tileHeight;
    int tilesX, tilesY;
  };
  const Case cases[] = {
      {"stretched (100, 40)",
       false,
       {100, 40, 1},
       {0, 0.32f, 0.68f, 1},
       {0, 0.8f, 1 - 0.8f, 1},
       {0, t, tEnd, 1},
       {0, t, tEnd, 1},
       0,
       0,
       0,
       0},
      {"stretched (20, 40)",
       false,
       {20, 40, 1},
       {0, 1, 0, 1},
       {0, 0.8f, 1 - 0.8f, 1},
       {0, t, tEnd, 1},
       {0, t, tEnd, 1},
       0,
       0,
       0,
       0},
      {"tiled (200, 96)",
       true,
       {200, 96, 1},
       {0, 0.16f, (0.2f * 136 + 32) / 200, (0.4f * 136 + 32) / 200, (0.6f * 136 + 32) / 200, (0.8f * 136 + 32) / 200,
        (1.f * 136 + 32) / 200, 1 - 0.16f, 1},
       {0, 1.f / 3.f, (0.5f * 32 + 32) / 96, (1.f * 32 + 32) / 96, 1 - 32.f / 96, 1},
       {0, t, m, m, m, m, 0.0833334f, tEnd, 1},
       {0, t, m, 1.9868216e-8f, tEnd, 1},
       31.999998f,
       31.999998f,
       5,
       2},
  };
  for (const Case& c : cases) {
    HologramParameters shape = Shape(c.tiled ? kPatchTiled : kPatchStretched);
    shape.m_Scale = c.scale;
    const HologramPatchLayout layout = HologramPatchLayoutOf(shape, c.tiled);
    EXPECT_EQ(layout.textureEdge, t) << c.what;
    EXPECT_EQ(layout.textureMiddle, m) << c.what;
    EXPECT_EQ(layout.tileWidth, c.tileWidth) << c.what;
    EXPECT_EQ(layout.tileHeight, c.tileHeight) << c.what;
    EXPECT_EQ(layout.tilesX, c.tilesX) << c.what;
    EXPECT_EQ(layout.tilesY, c.tilesY) << c.what;
    EXPECT_FALSE(layout.capped) << c.what;
    EXPECT_EQ(layout.x, c.x) << c.what;
    EXPECT_EQ(layout.y, c.y) << c.what;
    // The last tile's share, m fmod(middle, w) / w, is kept to its digits.
    ASSERT_EQ(layout.u.size(), c.u.size()) << c.what;
    ASSERT_EQ(layout.v.size(), c.v.size()) << c.what;
    for (size_t i = 0; i < c.u.size(); ++i) EXPECT_NEAR(layout.u[i], c.u[i], c.u[i] * 1e-6f) << c.what << " U" << i;
    for (size_t i = 0; i < c.v.size(); ++i) EXPECT_NEAR(layout.v[i], c.v[i], c.v[i] * 1e-6f) << c.what << " V" << i;
    LogCapture log;
    const ModelMesh& mesh = OnlyMesh(BuildHologramModel(shape));
    ExpectPatchCells(mesh, layout, c.tiled, c.what);
    EXPECT_EQ(log.Count(), 0u) << c.what;
  }
}

// Triangles none of whose corners' texture coordinates lie in the section,
// edges included, go; an emptied list is numbered again by the metrics.
TEST(HologramGeometry, SectionClip) {
  struct Case {
    const char* what;
    Type type;
    Rect section;
    std::vector<int> indices;
  };
  const Case cases[] = {
      {"the whole image", kPlaneFlat, Rect(0, 0, 1, 1), {3, 1, 0, 3, 0, 2}},
      {"more than the whole image", kPlaneFlat, Rect(-1, -1, 3, 3), {3, 1, 0, 3, 0, 2}},
      {"no corner inside", kPlaneFlat, Rect(0.25f, 0.25f, 0.5f, 0.5f), {0, 1, 2, 3}},
      {"one corner shared by both", kPlaneFlat, Rect(0, 0, 0.5f, 0.5f), {3, 1, 0, 3, 0, 2}},
      {"the standing half", kPlaneBent, Rect(0, 0.6f, 1, 0.4f), {5, 3, 2, 5, 2, 4}},
      {"the bend on the edge", kPlaneBent, Rect(0, 0.5f, 1, 0.5f), {3, 1, 0, 3, 0, 2, 5, 3, 2, 5, 2, 4}},
      {"the lying half", kPlaneBent, Rect(0, 0, 1, 0.4f), {3, 1, 0, 3, 0, 2}},
      {"one tall corner", kPlaneTall, Rect(0.9f, 0.9f, 0.1f, 0.1f), {3, 1, 0, 3, 0, 2}},
      {"the patch's right edge",
       kPatchStretched,
       Rect(0.7f, 0, 0.3f, 1),
       {27, 25, 24, 27, 24, 26, 31, 29, 28, 31, 28, 30, 35, 33, 32, 35, 32, 34}},
  };
  for (const Case& c : cases) {
    HologramParameters shape = Shape(c.type);
    shape.m_Section = c.section;
    const ModelMesh& mesh = OnlyMesh(BuildHologramModel(shape));
    EXPECT_EQ(IndicesOf(mesh), c.indices) << c.what;
    EXPECT_EQ(mesh.m_Faces, static_cast<int>(c.indices.size() / 3)) << c.what;
  }
}

// Four vertices per cell and 16-bit indices: (nx + 3)(ny + 3) cells at most
// 16384. Past that the larger count gives way until they fit, the tiles
// widen to share the middle evenly, one warning is logged, and no index
// wraps. A middle of tiles without size asks for endless tiles.
TEST(HologramGeometry, TiledPatchesStayWithinSixteenBitIndices) {
  struct Case {
    const char* what;
    Vector3 scale;
    float edgeTexture;
    int tilesX, tilesY;
    bool capped;
  };
  const Case cases[] = {
      {"over 32768 vertices, within the limit", {100000, 40, 1}, 0.33333334f, 3124, 0, false},
      {"exactly 65536 vertices", {4054, 4054, 1}, 0.33333334f, 125, 125, false},
      {"one long row", {1000000, 40, 1}, 0.33333334f, 5458, 0, true},
      {"both ways", {10000, 10000, 1}, 0.33333334f, 125, 125, true},
      {"wide and a little high", {1000000, 200, 1}, 0.33333334f, 2045, 5, true},
      {"tiles without size", {200, 96, 1}, 0.5f, 125, 125, true},
  };
  for (const Case& c : cases) {
    HologramParameters shape = Shape(kPatchTiled);
    shape.m_Scale = c.scale;
    shape.m_PatchEdgeTexture = c.edgeTexture;
    LogCapture log;
    const StrongPtr<OpenGL::RFModel> model = BuildHologramModel(shape);
    const ModelMesh& mesh = OnlyMesh(model);
    const HologramPatchLayout layout = HologramPatchLayoutOf(shape, true);
    EXPECT_EQ(layout.tilesX, c.tilesX) << c.what;
    EXPECT_EQ(layout.tilesY, c.tilesY) << c.what;
    EXPECT_EQ(layout.capped, c.capped) << c.what;
    EXPECT_LE(mesh.m_Vertices.size(), 65536) << c.what;
    EXPECT_EQ(mesh.m_Vertices.size(), 4 * (c.tilesX + 3) * (c.tilesY + 3)) << c.what;
    ExpectPatchCells(mesh, layout, true, c.what);
    const std::vector<Root::LogEntry> entries = log.Entries();
    ASSERT_EQ(entries.size(), c.capped ? 1u : 0u) << c.what;
    if (c.capped) {
      EXPECT_EQ(entries[0].Level, TAV::Level::Warning);
      EXPECT_NE(std::string(entries[0].Message).find("16-bit indices"), std::string::npos) << entries[0].Message;
      // Widened tiles share the middle evenly; the last is whole.
      const float middle = c.scale.m_X - 64.f;
      EXPECT_FLOAT_EQ(layout.tileWidth, middle / static_cast<float>(c.tilesX)) << c.what;
      EXPECT_EQ(layout.u[layout.tilesX + 1], layout.textureMiddle) << c.what;
    }
  }
}

}  // namespace
}  // namespace hologram_geometry
}  // namespace tavtest
