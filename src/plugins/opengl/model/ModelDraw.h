#pragma once
// Posed and animated drawing of models: key sampling, the clip time of a
// loop mode, and the two passes over the node tree (pose: every node's
// global transform; draw: the skinning matrices of each mesh's bones, then
// the mesh). The render context's DrawMesh and DrawModel, the format's
// bounding box and thumbnail are defined beside them (ModelDraw.cpp).
#include "base/Array.h"
#include "model/value/Color.h"
#include "model/value/Vector.h"
#include "plugins/opengl/model/ModelRecords.h"

namespace OpenGL {

class RFModel;
class RenderContext;

// The track's value at `time`: the key of that time, else the
// interpolation between the keys around it (Lerp for vectors, Slerp for
// orientations); the first key's value before it, the last key's after it
// (and for a NaN time); `fallback` for an empty track.
void SampleKeys(const TAV::Array<ModelNodeAnimationKeyVector3>& keys, double time, Root::Vector3& out,
                const Root::Vector3& fallback);
void SampleKeys(const TAV::Array<ModelNodeAnimationKeyVector4>& keys, double time, Root::Vector4& out,
                const Root::Vector4& fallback);

// The clip time of `time` seconds at the clip's frequency: mode 0 wraps,
// 1 stops at the end, 2 runs back and forth, any other runs on.
double ModelClipTime(const ModelAnimation& clip, double time, int loopMode);

// Both passes over the format's tree, as DrawModel runs them (the context
// must be allowed to draw): with a clip of the model both passes at its
// time (Primed cleared); otherwise the pose without animation once (until
// Primed is cleared again) and the draw pass. The world matrix is restored.
void DrawModelFormat(RenderContext& context, RFModel& format, int animation, double time, int loopMode,
                     const Root::ColorHDR& tint, const Root::ColorHDR& specularTint);

}  // namespace OpenGL
