#pragma once
// The one conversion between the API's geometry, which is independent of the
// display's DPI, and the toolkit's whole pixels. Every position, size,
// border and rectangle a control hands to its widget goes through ToPixels:
// scaled by the DPI, truncated toward zero, and held to the 32-bit range,
// with NaN as 0 (the values come from scripts and stored files, and a plain
// cast of such a value has no defined result). Values read back from the
// widget come through FromPixels, unrounded.
#include <cstdint>

#include "model/value/Rect.h"
#include "model/value/Vector.h"
#include "toolkit/Geometry.h"

namespace GUI {

// A value that is already in pixels, as a whole pixel: truncated toward
// zero, saturated to [INT32_MIN, INT32_MAX], NaN 0.
std::int32_t WholePixels(double pixels);

// An API value in pixels: Root::SystemInfo::Func_ScaleDpi, then WholePixels.
std::int32_t ToPixels(float value);
gui_point ToPixelPoint(const Root::Vector2& value);
gui_size ToPixelSize(const Root::Vector2& value);
gui_rect ToPixelRect(const Root::Rect& value);

// Pixels in API units: Root::SystemInfo::Func_UnscaleDpi, as float.
float FromPixels(std::int32_t pixels);
Root::Vector2 FromPixels(const gui_vector& pixels);

}  // namespace GUI
