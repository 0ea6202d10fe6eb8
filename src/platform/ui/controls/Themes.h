#pragma once
// The theme calls for the class "BUTTON" (push buttons, check boxes and radio
// buttons drawn in the standard controls' own look), and image lists.
#include <cstdint>
#include <string_view>

#include "platform/gdi/Gdi.h"
#include "platform/ui/Types.h"

namespace platform::ui {

// Visual styles are always available.
bool IsThemeActive();
enum class ThemeHandle : std::uintptr_t {};
// A theme of the class list (ASCII case ignored): only "BUTTON" is known;
// none for any other.
ThemeHandle OpenThemeData(WindowHandle window, std::string_view classList);
bool CloseThemeData(ThemeHandle theme);

enum class ButtonPart : int { PushButton = 1, RadioButton = 2, CheckBox = 3 };
// Push button states 1-5: normal, hot, pressed, disabled, default. Check box
// states 1-12: unchecked, checked, mixed, each normal, hot, pressed,
// disabled. Radio button states 1-8: unchecked, checked, each in those four.
// Any other part or state draws nothing and answers false.
bool DrawThemeBackground(ThemeHandle theme, DeviceContext* context, int part, int state, const Rect& rect,
                         const Rect* clip);
bool IsThemeBackgroundPartiallyTransparent(ThemeHandle theme, int part, int state);
// Fills the rectangle (the whole client area for none) with the face colour.
bool DrawThemeParentBackground(WindowHandle window, DeviceContext* context, const Rect* rect);
enum class ThemeSize { Minimum, True, Draw };
// The boxes of check boxes and radio buttons are 13 x 13; false for other parts.
bool GetThemePartSize(ThemeHandle theme, DeviceContext* context, int part, int state, const Rect* rect, ThemeSize which,
                      Size* size);

// Image lists: images of one size, kept as copies of the bitmaps added.
enum class ImageListHandle : std::uintptr_t {};
// 24 or 32 bits per pixel; none for another depth or a size below 1. The
// initial count and growth only size the storage.
ImageListHandle ImageListCreate(int width, int height, int bitsPerPixel, int initial, int grow);
// Copies the bitmap as images of the list's width, one per full width from
// the left, and answers the index of the first; -1 when it holds no full
// image or is no bitmap.
int ImageListAdd(ImageListHandle list, gdi::ObjectHandle bitmap);
// Draws image `index` with its top left at the point: a 32-bit list blends
// it (premultiplied alpha), a 24-bit list copies it.
bool ImageListDraw(ImageListHandle list, int index, DeviceContext* context, Point at);
int ImageListCount(ImageListHandle list);
// The images' size; false for no list.
bool ImageListGetIconSize(ImageListHandle list, Size* size);
bool ImageListDestroy(ImageListHandle list);

}  // namespace platform::ui
