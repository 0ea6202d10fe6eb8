#pragma once
// X keysyms as the layer's virtual keys and characters.
#include <cstdint>

namespace platform::ui {

// The virtual key (Key.h) of a keysym, 0 when it has none: the left and
// right modifiers apart; AltGr (ISO_Level3_Shift, Mode_switch) is a layout
// modifier and has none.
int VirtualKeyOfKeysym(std::uint64_t keysym);
bool IsKeypadKeysym(std::uint64_t keysym);
// The character a keysym stands for (Latin-1 and Unicode keysyms), 0 when none.
char32_t CodePointOfKeysym(std::uint64_t keysym);

}  // namespace platform::ui
