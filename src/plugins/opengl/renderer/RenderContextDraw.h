#pragma once
// What the render context's drawing shares with the pass that raises the
// Draw event, the process-wide scratch buffers its draws are made in, and
// the batch that gathers them.
#include <cstdint>
#include <vector>

#include "base/Array.h"
#include "base/Pointers.h"
#include "model/value/Color.h"
#include "model/value/Vector.h"

namespace GUI {
class RenderContext;
}

namespace OpenGL {

class Renderer;

// The renderer to draw with, or none when `context` may not draw now:
// outside its Draw event ("Cannot perform render context functions outside
// of Draw event.", Warning) and while the renderer processes render objects
// (Error).
TAV::StrongPtr<Renderer> DrawRendererFor(const GUI::RenderContext* context);
// The same without a count taken: held, once found, until the outermost
// Draw event ends.
Renderer* DrawRendererIn(const GUI::RenderContext* context);

// Draws the pending batch of the render context's drawing, if any. Draws
// are gathered while they share program, texture, attributes and list
// primitive; everything that changes the state they are drawn with, reads
// pixels or ends the Draw event calls this first.
void DrawFlush();

// A four-float uniform, unless the program lacks it (location -1).
void DrawSetVec4(int32_t location, float x, float y, float z, float w);

// While it lives, `context` may draw (its canvas's Draw event runs inside a
// pass); the context that could draw before may again once it ends, so a
// pass nested in a Draw event (a hit test) hands drawing back. Its end draws
// the pending batch.
class DrawEventScope {
 public:
  explicit DrawEventScope(const GUI::RenderContext* context);
  ~DrawEventScope();
  DrawEventScope(const DrawEventScope&) = delete;
  DrawEventScope& operator=(const DrawEventScope&) = delete;

 private:
  const GUI::RenderContext* mPrevious;
};

// A scratch buffer: grown to the largest size asked for, never shrunk; its
// address is the data pointer of a client-side array.
template <class T>
struct DrawScratch {
  std::vector<T> data;
  // True when the buffer had to grow (its address may have changed).
  bool Reserve(std::size_t count) {
    if (count <= data.size()) return false;
    data.resize(count);
    return true;
  }
};

// The buffers, one set per drawing family.
struct DrawScratchBuffers {
  // DrawImage: 4 each.
  DrawScratch<Root::Vector3> imagePositions;
  DrawScratch<Root::Vector2> imageUV;
  DrawScratch<Root::Color> imageColors;
  DrawScratch<Root::Color> imageSpecular;
  // Draw3DPath.
  DrawScratch<Root::Vector3> pathPositions;
  DrawScratch<Root::Color> pathColors;
  // Draw3DPolygon's fill.
  DrawScratch<Root::Vector3> fillPositions;
  DrawScratch<Root::Color> fillColors;
  // DrawTextEx: 6 per byte of the text.
  DrawScratch<Root::Vector3> textPositions;
  DrawScratch<Root::Vector2> textUV;
  DrawScratch<Root::Color> textColors;
  // Draw3DEllipse's outline points, resized to the segment count.
  TAV::Array<Root::Vector3> ellipsePoints;
};
DrawScratchBuffers& DrawBuffers();

}  // namespace OpenGL
