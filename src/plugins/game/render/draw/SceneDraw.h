#pragma once
// What the scene draw, the shadow maps and the objects' draw hooks share
// (render/draw/): the render order of a scene's records, the lights last
// handed to the renderer, and the largest texture size.
#include <cstdint>

#include "base/Array.h"
#include "plugins/game/render/RenderRecord.h"

namespace Game {

// Sorts the records by the render order: render group OrderIndex, then,
// within a Group or NeighborGroup group, depth ranges that do not nest
// (deeper first), then arrival Index, then object address. Ranges that nest
// or touch mark the object of the longer one RenderSplit. The order is not
// a strict weak ordering (that marking, and depth against arrival order),
// so it runs through a merge sort, which stays inside the array whatever
// the order answers. True when it marked an object not split before.
bool SortRenderRecords(TAV::Array<RenderRecord>& records);
// The order itself: a before b; sets markedNew when it split an object.
bool RenderOrderBefore(const RenderRecord& a, const RenderRecord& b, bool& markedNew);

// The next Func_DrawPre hands its lights over whatever the renderer held:
// every scene draw starts so.
void ForgetHandedLights();

// GL's largest texture size, read once and clamped to 32 .. 8192.
int32_t LargestTextureSize();
// Tests set it (0: read again at the next use).
void SetLargestTextureSize(int32_t size);

}  // namespace Game
