#include "plugins/game/canvas/CanvasHandlers.h"

namespace Game {

void CanvasDraw(TAV::StrongPtr<TAV::Abstract>, TAV::StrongPtr<TAV::Abstract>, const TAV::Array<Root::Variant>&) {}

void CanvasResize(TAV::StrongPtr<TAV::Abstract>, TAV::StrongPtr<TAV::Abstract>, const TAV::Array<Root::Variant>&) {}

}  // namespace Game
