#include "plugins/game/hologram/HologramGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/Log.h"
#include "plugins/opengl/model/RFModel.h"
#include "plugins/root/value/Matrix.h"

namespace Game {

namespace {

using OpenGL::ModelMesh;
using OpenGL::ModelMeshVertex;
using Root::Vector2;
using Root::Vector3;

using Type = HologramParameters::Enum_HologramType;

// A vertex of the plane types, which carry no tangent or binormal.
struct PlaneVertex {
  Vector3 position, normal;
  Vector2 texture;
};

const PlaneVertex kFlatVertices[] = {
    {{-0.5f, -0.5f, 0.f}, {0.f, 0.f, 1.f}, {0.f, 0.f}},
    {{0.5f, -0.5f, 0.f}, {0.f, 0.f, 1.f}, {1.f, 0.f}},
    {{-0.5f, 0.5f, 0.f}, {0.f, 0.f, 1.f}, {0.f, 1.f}},
    {{0.5f, 0.5f, 0.f}, {0.f, 0.f, 1.f}, {1.f, 1.f}},
};
const PlaneVertex kTallVertices[] = {
    {{-0.5f, 0.f, 1.f}, {0.f, 1.f, 0.f}, {0.f, 0.f}},
    {{0.5f, 0.f, 1.f}, {0.f, 1.f, 0.f}, {1.f, 0.f}},
    {{-0.5f, 0.f, 0.f}, {0.f, 1.f, 0.f}, {0.f, 1.f}},
    {{0.5f, 0.f, 0.f}, {0.f, 1.f, 0.f}, {1.f, 1.f}},
};
// A quad lying at Z = 0.5 from Y = 0 to 0.5, then one standing at Y = 0.5
// down to Z = 0. The shared edge's normal (0, 1, 1) is the unnormalised sum
// of the two faces' normals.
const PlaneVertex kBentVertices[] = {
    {{-0.5f, 0.f, 0.5f}, {0.f, 0.f, 1.f}, {0.f, 0.f}},   {{0.5f, 0.f, 0.5f}, {0.f, 0.f, 1.f}, {1.f, 0.f}},
    {{-0.5f, 0.5f, 0.5f}, {0.f, 1.f, 1.f}, {0.f, 0.5f}}, {{0.5f, 0.5f, 0.5f}, {0.f, 1.f, 1.f}, {1.f, 0.5f}},
    {{-0.5f, 0.5f, 0.f}, {0.f, 1.f, 0.f}, {0.f, 1.f}},   {{0.5f, 0.5f, 0.f}, {0.f, 1.f, 0.f}, {1.f, 1.f}},
};
// Two triangles per quad of four vertices, corners ordered (0, 0), (1, 0),
// (0, 1), (1, 1).
const int kQuadIndices[] = {3, 1, 0, 3, 0, 2};

// A box face: its corners a, b, c, d, drawn as the triangles a b c and
// c d a; its normal; where its cell of the cube cross begins.
struct BoxFace {
  Vector3 corners[4];
  Vector3 normal;
  Vector2 cubeCell;
};
constexpr float kThird = 0.33333334f, kTwoThirds = 0.6666667f;
const BoxFace kBoxFaces[] = {
    {{{0.5f, 0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}},
     {1.f, 0.f, 0.f},
     {0.5f, kThird}},
    {{{-0.5f, -0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, 0.5f}, {-0.5f, -0.5f, 0.5f}},
     {-1.f, 0.f, 0.f},
     {0.f, kThird}},
    {{{-0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}},
     {0.f, 1.f, 0.f},
     {0.25f, kThird}},
    {{{0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}},
     {0.f, -1.f, 0.f},
     {0.75f, kThird}},
    {{{-0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}, {-0.5f, -0.5f, 0.5f}},
     {0.f, 0.f, 1.f},
     {0.25f, 0.f}},
    {{{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f}},
     {0.f, 0.f, -1.f},
     {0.25f, kTwoThirds}},
};
// The corners each of a face's six vertices takes, and their texture
// coordinates within the face.
const int kBoxCornerOrder[] = {0, 1, 2, 2, 3, 0};
const Vector2 kBoxCornerTexture[] = {{0.f, 1.f}, {1.f, 1.f}, {1.f, 0.f}, {0.f, 0.f}};

void AddIndex(ModelMesh& mesh, int index) {
  // The draw reads the indices as unsigned 16-bit values; the patch layout
  // keeps every mesh within them.
  mesh.m_Indices.push_back(static_cast<int16_t>(static_cast<uint16_t>(index)));
}

void AddPlanes(ModelMesh& mesh, const PlaneVertex* vertices, int count) {
  for (int i = 0; i < count; ++i) {
    const PlaneVertex& v = vertices[i];
    mesh.m_Vertices.push_back(ModelMeshVertex(v.position, v.normal, Vector3(), Vector3(), v.texture));
  }
  for (int quad = 0; quad + 4 <= count; quad += 2) {
    for (int index : kQuadIndices) AddIndex(mesh, quad + index);
  }
}

void AddBox(ModelMesh& mesh, bool cubemap) {
  const Root::ColorHDR white(1.f, 1.f, 1.f, 1.f), black(0.f, 0.f, 0.f, 1.f);
  for (const BoxFace& face : kBoxFaces) {
    for (int corner : kBoxCornerOrder) {
      Vector2 texture = kBoxCornerTexture[corner];
      if (cubemap) {
        texture = Vector2(texture.m_X * 0.25f + face.cubeCell.m_X, texture.m_Y * kThird + face.cubeCell.m_Y);
      }
      ModelMeshVertex vertex(face.corners[corner], white, black, texture);
      vertex.Set_Normal(face.normal);
      mesh.m_Vertices.push_back(vertex);
    }
  }
}

// An edge of the patch in the units of scale: the whole size when the
// edges would not fit, never negative.
float EdgeSize(float edge, float size) { return edge > size ? size : std::max(edge, 0.f); }

// The ceiling of middle / tile, none for 0 / 0, infinite for a tile of no
// size under a middle that has some.
double TileCount(float middle, float tile) {
  const double count = std::ceil(static_cast<double>(middle) / static_cast<double>(tile));
  return count > 0.0 ? count : 0.0;
}

// The asked-for counts, lowered until (nx + 3) columns by (ny + 3) rows fit
// the cell limit: the larger gives way first, so a count that fits with
// the other keeps its tile size.
void CapTileCounts(double requestedX, double requestedY, int32_t& tilesX, int32_t& tilesY) {
  const double most = kHologramPatchMaxCells - 3;
  tilesX = static_cast<int32_t>(std::min(requestedX, most));
  tilesY = static_cast<int32_t>(std::min(requestedY, most));
  while (static_cast<int64_t>(tilesX + 3) * (tilesY + 3) > kHologramPatchMaxCells) {
    (tilesX >= tilesY ? tilesX : tilesY) -= 1;
  }
}

// Appends the stops of the tiles along one axis: per tile its share of the
// texture middle and where it ends across the patch. The last tile shows
// what is left of a whole tile, a whole one when the tiles were widened to
// fill the middle evenly.
void AddTileStops(std::vector<float>& texture, std::vector<float>& position, int32_t count, bool widened,
                  float middleTexture, float middle, float tile, float edge, float size) {
  for (int32_t i = 1; i <= count; ++i) {
    const float f = static_cast<float>(i) / static_cast<float>(count);
    if (i < count || widened) {
      texture.push_back(middleTexture);
    } else {
      const double rest = std::fmod(static_cast<double>(middle), static_cast<double>(tile));
      texture.push_back(static_cast<float>(middleTexture * rest / tile));
    }
    position.push_back((f * middle + edge) / size);
  }
}

// The cells of the patch, column by column and row by row within each,
// four vertices and two triangles each. A tiled patch's inner cells show the
// texture middle from its start, as far as their tile's share reaches.
void AddPatch(ModelMesh& mesh, const HologramPatchLayout& layout, bool tiled) {
  const float t = layout.textureEdge;
  const int columns = static_cast<int>(layout.x.size()) - 1, rows = static_cast<int>(layout.y.size()) - 1;
  mesh.m_Vertices.Reserve(4 * columns * rows);
  mesh.m_Indices.Reserve(6 * columns * rows);
  const Vector3 normal(0.f, 0.f, 1.f);
  for (int c = 0; c < columns; ++c) {
    const bool innerColumn = tiled && c != 0 && c != columns - 1;
    const float ua = innerColumn ? t : layout.u[c], ub = innerColumn ? t + layout.u[c] : layout.u[c + 1];
    for (int r = 0; r < rows; ++r) {
      const bool innerRow = tiled && r != 0 && r != rows - 1;
      const float va = innerRow ? t : layout.v[r], vb = innerRow ? t + layout.v[r] : layout.v[r + 1];
      // P(x, y) = O + (R - O) x + (T - O) y on the unit square from
      // O = (-0.5, -0.5, 0), R - O = (1, 0, 0), T - O = (0, 1, 0).
      const float x0 = -0.5f + layout.x[c], x1 = -0.5f + layout.x[c + 1];
      const float y0 = -0.5f + layout.y[r], y1 = -0.5f + layout.y[r + 1];
      const int q = mesh.m_Vertices.size();
      mesh.m_Vertices.push_back(ModelMeshVertex(Vector3(x0, y0, 0.f), normal, Vector3(), Vector3(), Vector2(ua, va)));
      mesh.m_Vertices.push_back(ModelMeshVertex(Vector3(x1, y0, 0.f), normal, Vector3(), Vector3(), Vector2(ub, va)));
      mesh.m_Vertices.push_back(ModelMeshVertex(Vector3(x0, y1, 0.f), normal, Vector3(), Vector3(), Vector2(ua, vb)));
      mesh.m_Vertices.push_back(ModelMeshVertex(Vector3(x1, y1, 0.f), normal, Vector3(), Vector3(), Vector2(ub, vb)));
      for (int index : kQuadIndices) AddIndex(mesh, q + index);
    }
  }
}

// Drops the triangles none of whose corners' texture coordinates lie in the
// section (edges included). The whole image keeps everything; a mesh
// without indices (the box) has nothing to drop.
void ClipToSection(ModelMesh& mesh, const Root::Rect& section) {
  if (!(section.Get_Left() > 0.f || section.Get_Top() > 0.f || section.Get_Right() < 1.f ||
        section.Get_Bottom() < 1.f)) {
    return;
  }
  TAV::Array<int16_t>& indices = mesh.m_Indices;
  const auto inside = [&](int16_t index) {
    const ModelMeshVertex& vertex = mesh.m_Vertices[static_cast<uint16_t>(index)];
    return section.Func_ContainsVector(Vector2(vertex.m_TU0, vertex.m_TV0), true);
  };
  int kept = 0;
  for (int i = 0; i + 3 <= indices.size(); i += 3) {
    if (!inside(indices[i]) && !inside(indices[i + 1]) && !inside(indices[i + 2])) continue;
    for (int k = 0; k < 3; ++k) indices[kept + k] = indices[i + k];
    kept += 3;
  }
  while (indices.size() > kept) indices.pop_back();
}

void WarnOfCappedTiles(const HologramParameters& shape, const HologramPatchLayout& layout) {
  // A tile of no size asks for endless tiles.
  const auto count = [](double tiles) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.0f", tiles);
    return std::isinf(tiles) ? String("unbounded") : String(text);
  };
  char sizes[64];
  std::snprintf(sizes, sizeof(sizes), "%g x %g", static_cast<double>(shape.m_Scale.m_X),
                static_cast<double>(shape.m_Scale.m_Y));
  TAV::Log(0, TAV::Level::Warning,
           String("A tiled hologram patch of scale ") + sizes + " asks for " + count(layout.requestedTilesX) + " x " +
               count(layout.requestedTilesY) + " tiles, more vertices than 16-bit indices address: it is built with " +
               std::to_string(layout.tilesX) + " x " + std::to_string(layout.tilesY) + " wider tiles.");
}

}  // namespace

HologramPatchLayout HologramPatchLayoutOf(const HologramParameters& shape, bool tiled) {
  HologramPatchLayout layout;
  const float sx = shape.m_Scale.m_X, sy = shape.m_Scale.m_Y;
  const float ex = EdgeSize(shape.m_PatchEdgeScale, sx), ey = EdgeSize(shape.m_PatchEdgeScale, sy);
  const float mx = std::max(0.f, sx - 2.f * ex), my = std::max(0.f, sy - 2.f * ey);
  const float t0 = shape.m_PatchEdgeTexture;
  const float t = t0 > 1.f ? 1.f : std::max(t0, 0.f);
  const float m = std::clamp(1.f - 2.f * t0, 0.f, 1.f);
  layout.textureEdge = t;
  layout.textureMiddle = m;
  layout.u = {0.f, t};
  layout.v = {0.f, t};
  layout.x = {0.f, ex / sx};
  layout.y = {0.f, ey / sy};
  if (tiled) {
    float wx = ex * m * 3.f, wy = ey * m * 3.f;
    layout.requestedTilesX = TileCount(mx, wx);
    layout.requestedTilesY = TileCount(my, wy);
    CapTileCounts(layout.requestedTilesX, layout.requestedTilesY, layout.tilesX, layout.tilesY);
    const bool widenedX = layout.tilesX < layout.requestedTilesX, widenedY = layout.tilesY < layout.requestedTilesY;
    layout.capped = widenedX || widenedY;
    if (widenedX) wx = mx / static_cast<float>(layout.tilesX);
    if (widenedY) wy = my / static_cast<float>(layout.tilesY);
    layout.tileWidth = wx;
    layout.tileHeight = wy;
    AddTileStops(layout.u, layout.x, layout.tilesX, widenedX, m, mx, wx, ex, sx);
    AddTileStops(layout.v, layout.y, layout.tilesY, widenedY, m, my, wy, ey, sy);
  }
  layout.u.push_back(1.f - t);
  layout.v.push_back(1.f - t);
  layout.x.push_back(1.f - ex / sx);
  layout.y.push_back(1.f - ey / sy);
  for (std::vector<float>* stops : {&layout.u, &layout.v, &layout.x, &layout.y}) stops->push_back(1.f);
  return layout;
}

TAV::StrongPtr<OpenGL::RFModel> BuildHologramModel(const HologramParameters& shape) {
  TAV::StrongPtr<OpenGL::RFModel> model = OpenGL::RFModel::Func__New();
  model->m_Materials.push_back(OpenGL::ModelMaterial());
  model->m_Meshes.push_back(ModelMesh());
  model->m_RootNode.m_MeshIndices = {0};
  // The shapes are made in a frame of their own; this turn, with the draw's
  // reordered scale and its quarter turn, stands them up in game space.
  model->m_RootNode.m_TransformationLocal =
      Root::Matrix4x4::Func_CreateRotationXYZ(Vector3(-1.5707964f, 1.5707964f, 0.f));
  model->m_Materials[0] = shape.m_Material;
  ModelMesh& mesh = model->m_Meshes[model->m_Meshes.size() - 1];
  switch (shape.m_Type) {
    case Type::E_PlaneFlat:
      AddPlanes(mesh, kFlatVertices, 4);
      break;
    case Type::E_PlaneTall:
      AddPlanes(mesh, kTallVertices, 4);
      break;
    case Type::E_PlaneBent:
      AddPlanes(mesh, kBentVertices, 6);
      break;
    case Type::E_PatchStretched:
    case Type::E_PatchTiled: {
      const bool tiled = shape.m_Type == Type::E_PatchTiled;
      const HologramPatchLayout layout = HologramPatchLayoutOf(shape, tiled);
      if (layout.capped) WarnOfCappedTiles(shape, layout);
      AddPatch(mesh, layout, tiled);
      break;
    }
    case Type::E_Box:
      AddBox(mesh, shape.m_Cubemap);
      break;
    default:
      // Sphere and Cone have no geometry yet: one empty mesh.
      break;
  }
  ClipToSection(mesh, shape.m_Section);
  mesh.Func_UpdateMetrics();
  return model;
}

}  // namespace Game
