#pragma once
// The built-in shapes an instant hologram shows its image on: the flat and
// the standing plane, the bent plane, the stretched and the tiled
// nine-patch, the box (its image optionally read as a cube cross), and the
// sphere and the cone, which have no geometry and draw nothing. Each is a
// model of one material and one mesh within one unit in each direction; the
// drawn size comes from the scale of the draw. Building one touches no GL:
// the model is handed to the render context when it is drawn.
#include <cstdint>
#include <vector>

#include "base/Pointers.h"
#include "model/value/Rect.h"
#include "model/value/Vector.h"
#include "plugins/game/hologram/HologramParameters.h"
#include "plugins/opengl/model/ModelRecords.h"

namespace OpenGL {
class RFModel;
}

namespace Game {

// Where the cells of a nine-patch begin and end: U and V in texture
// coordinates, X and Y as fractions of the unit square. A stretched patch
// has four stops per axis (edge, middle, edge); a tiled one adds one per
// tile, the tiles spaced evenly over the middle.
struct HologramPatchLayout {
  float textureEdge = 0.f;    // t: the texture edge, within [0, 1]
  float textureMiddle = 0.f;  // m: the texture middle, 1 - 2 t clamped to [0, 1]
  float tileWidth = 0.f;      // wx and wy: the drawn size of a tile, tiled only
  float tileHeight = 0.f;
  int32_t tilesX = 0;  // nx and ny: the tile counts, tiled only
  int32_t tilesY = 0;
  // The counts the sizes asked for (ceilings of middle / tile, infinite for
  // a tile of no size) and whether the vertex limit of 16-bit indices cut
  // them down, widening the tiles.
  double requestedTilesX = 0.0, requestedTilesY = 0.0;
  bool capped = false;
  std::vector<float> u, v, x, y;
};

// The most cells a patch may have: four vertices each, addressed by 16-bit
// indices.
constexpr int32_t kHologramPatchMaxCells = 65536 / 4;

// The stops of the patch of the shape's edges and scale, stretched or tiled.
// A tiled patch whose (nx + 3)(ny + 3) cells would pass the limit above has
// its larger count lowered until they fit: the tiles widen to share the
// middle evenly and the last shows a whole texture middle.
HologramPatchLayout HologramPatchLayoutOf(const HologramParameters& shape, bool tiled);

// A new model of the shape a parameter set names (its Type, Cubemap,
// PatchEdgeTexture, PatchEdgeScale, Scale, Section and Material; nothing
// else is read or changed): its material, its root node (mesh 0 under the
// fixed root rotation) and its mesh with the type's vertices and indices,
// clipped to the section, metrics updated. A tiled patch cut down to the
// vertex limit logs one warning.
TAV::StrongPtr<OpenGL::RFModel> BuildHologramModel(const HologramParameters& shape);

}  // namespace Game
