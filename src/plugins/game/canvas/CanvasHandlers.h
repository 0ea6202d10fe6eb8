#pragma once
// The game's two handlers of a bound GUI canvas, each the native function
// of an Internal script (the start of the plug-in installs them on the
// canvas's Draw and Resized events, a user's script linked after them).
// Both read the game state from the canvas's Metadata and ignore a canvas
// without one.
//
// CanvasDraw, one pass of the game into the canvas: the shadow-map pass
// readies every live scene and stops; otherwise the canvas becomes the game
// state's CurrentCanvas, and its game canvas draws the loading screen while
// it has no scenes (Draw pass only), else its views in the order of their
// scenes' RenderOrderIndex (stable), each first given the canvas's size as
// its Scale. Then the renderer's depth range is set to 1 to 1024, the
// frame-rate line is written when the log options ask for it (Draw pass),
// and the branding splash plays until it has faded (5 s of DrawInterval).
// A canvas that holds a game state but that no game canvas binds is logged
// at Error ("Failed assertion: gameCanvas") and not drawn.
//
// CanvasResize: the views of the canvas's game canvases get the canvas's
// size as their Scale, and every live scene shown in a view whose Resized
// event has a valid script is told.
#include "base/Array.h"
#include "base/Pointers.h"

namespace TAV {
class Abstract;
}
namespace Root {
class Variant;
}

namespace Game {

void CanvasDraw(TAV::StrongPtr<TAV::Abstract> object, TAV::StrongPtr<TAV::Abstract> owner,
                const TAV::Array<Root::Variant>& arguments);
void CanvasResize(TAV::StrongPtr<TAV::Abstract> object, TAV::StrongPtr<TAV::Abstract> owner,
                  const TAV::Array<Root::Variant>& arguments);

}  // namespace Game
