#pragma once
// The draw and resize handlers of a canvas that the game binds: native
// functions that the plug-in's start installs as Internal scripts on the
// canvas's Draw and Resized events (a script the event had runs after
// them). Their parameters are those of every Internal handler: the canvas,
// its owner instance and the event's named arguments.
#include "base/Array.h"
#include "base/Pointers.h"
#include "base/Variant.h"

namespace Game {

void CanvasDraw(TAV::StrongPtr<TAV::Abstract> object, TAV::StrongPtr<TAV::Abstract> owner,
                const TAV::Array<Root::Variant>& arguments);
void CanvasResize(TAV::StrongPtr<TAV::Abstract> object, TAV::StrongPtr<TAV::Abstract> owner,
                  const TAV::Array<Root::Variant>& arguments);

}  // namespace Game
