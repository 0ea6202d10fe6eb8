#pragma once
// The branding splash a bound canvas shows once per run (the last step of
// the draw handler): the label ("Made With" or "Powered By") above the
// kit's logo, fading from opaque to transparent white over 5 seconds of the
// canvas's DrawInterval, at a scale that keeps the logo whole on small
// canvases and sharp on large ones.
#include "base/Pointers.h"

namespace GUI {
class Canvas;
class RenderContext;
}  // namespace GUI

namespace Game {

class GameState;

// The logo, with its SVG form standing in for a missing PNG.
constexpr const char kSplashLogoPath[] = "Editor/Res/General/logo.png";
constexpr const char kSplashLogoSvgPath[] = "Editor/Res/General/logo.svg";

// The splash's scale for a canvas of (w, h) pixels: with r = min(w, h) /
// 1408, a whole power of two (half of r × 2 rounded up to one) when r is at
// least 1, else one over the power of two at or above 1 / r.
float SplashScale(float width, float height);

// One pass of the splash while the game state's BrandingSplashDone is
// false. A project whose branding type shows no game splash (or no project)
// marks it done at once, drawing nothing.
void DrawSplash(GameState& state, const GUI::Canvas& canvas, GUI::RenderContext& context, float width,
                float height);

}  // namespace Game
