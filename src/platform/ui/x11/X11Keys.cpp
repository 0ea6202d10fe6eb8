/*
 * Turns X keysyms into the layer's virtual keys and characters by plain calculation, with no
 * display and no state beyond one constant table. A key lookup first tries the runs of letters,
 * digits, function keys and keypad digits by arithmetic, then scans the table. The keypad test and
 * the character conversion look at the number alone, so the three functions can be called in any
 * order.
 */
#include "platform/ui/x11/X11Keys.h"

#include "platform/ui/Key.h"

// Xlib last: it defines macros (None, Bool, Status ...) that our names would meet.
#include <X11/keysym.h>

namespace platform::ui {

namespace {

struct Row {
  std::uint64_t keysym;
  int key;
};

// Several keysyms may share a key, as the two Tab forms and the Alt and Meta pairs do, so a key
// does not lead back to a single keysym. A keysym with no row here and outside the runs below has
// no virtual key.
constexpr Row kKeys[] = {
    {XK_BackSpace, Key::Backspace},
    {XK_Tab, Key::Tab},
    {XK_ISO_Left_Tab, Key::Tab},
    {XK_Clear, Key::Clear},
    {XK_Return, Key::Return},
    {XK_Escape, Key::Escape},
    {XK_space, Key::Space},
    {XK_Delete, Key::Delete},
    {XK_Insert, Key::Insert},
    {XK_Home, Key::Home},
    {XK_End, Key::End},
    {XK_Prior, Key::PageUp},
    {XK_Next, Key::PageDown},
    {XK_Left, Key::Left},
    {XK_Up, Key::Up},
    {XK_Right, Key::Right},
    {XK_Down, Key::Down},
    {XK_Help, Key::Help},
    {XK_Shift_L, Key::LeftShift},
    {XK_Shift_R, Key::RightShift},
    {XK_Control_L, Key::LeftControl},
    {XK_Control_R, Key::RightControl},
    {XK_Alt_L, Key::LeftAlt},
    {XK_Meta_L, Key::LeftAlt},
    {XK_Alt_R, Key::RightAlt},
    {XK_Meta_R, Key::RightAlt},
    {XK_Super_L, Key::LeftWindows},
    {XK_Caps_Lock, Key::CapsLock},
    {XK_Num_Lock, Key::NumLock},
    {XK_Kana_Lock, Key::Kana},
    {XK_Kana_Shift, Key::Kana},
    {XK_semicolon, Key::Semicolon},
    {XK_equal, Key::Equals},
    {XK_comma, Key::Comma},
    {XK_minus, Key::Minus},
    {XK_period, Key::Period},
    {XK_slash, Key::Slash},
    {XK_grave, Key::Grave},
    {XK_bracketleft, Key::LeftBracket},
    {XK_backslash, Key::Backslash},
    {XK_bracketright, Key::RightBracket},
    {XK_apostrophe, Key::Apostrophe},
    {XK_less, Key::Oem102},
    // The keypad with Num Lock on, then off (its navigation keys), then its operators.
    {XK_KP_Decimal, Key::Decimal},
    {XK_KP_Insert, Key::Insert},
    {XK_KP_End, Key::End},
    {XK_KP_Down, Key::Down},
    {XK_KP_Next, Key::PageDown},
    {XK_KP_Left, Key::Left},
    {XK_KP_Begin, Key::Clear},
    {XK_KP_Right, Key::Right},
    {XK_KP_Home, Key::Home},
    {XK_KP_Up, Key::Up},
    {XK_KP_Prior, Key::PageUp},
    {XK_KP_Delete, Key::Delete},
    {XK_KP_Enter, Key::Return},
    {XK_KP_Multiply, Key::Multiply},
    {XK_KP_Add, Key::Add},
    {XK_KP_Subtract, Key::Subtract},
    {XK_KP_Divide, Key::Divide},
};

}  // namespace

// The distance from a run's first keysym is added to the run's first key, so the Key constants of
// each run must stay consecutive. XK_c and XK_C both give Key::A + 2: the case is lost here.
int VirtualKeyOfKeysym(std::uint64_t keysym) {
  if (keysym >= XK_a && keysym <= XK_z) return Key::A + static_cast<int>(keysym - XK_a);
  if (keysym >= XK_A && keysym <= XK_Z) return Key::A + static_cast<int>(keysym - XK_A);
  if (keysym >= XK_0 && keysym <= XK_9) return Key::Digit0 + static_cast<int>(keysym - XK_0);
  if (keysym >= XK_F1 && keysym <= XK_F20) return Key::F1 + static_cast<int>(keysym - XK_F1);
  if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return Key::Numpad0 + static_cast<int>(keysym - XK_KP_0);
  for (const Row& row : kKeys) {
    if (row.keysym == keysym) return row.key;
  }
  return 0;
}

// Enter on the keypad shares Key::Return with the main key; this range test on the keysym still
// tells them apart.
bool IsKeypadKeysym(std::uint64_t keysym) { return keysym >= XK_KP_Space && keysym <= XK_KP_Equal; }

char32_t CodePointOfKeysym(std::uint64_t keysym) {
  // Latin-1 keysyms equal their character codes; the two ranges leave out the control codes.
  if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF)) return static_cast<char32_t>(keysym);
  // A Unicode keysym is 0x01000000 plus the code point: 0x010020AC gives 0x20AC.
  if ((keysym & 0xFF000000) == 0x01000000) return static_cast<char32_t>(keysym & 0x00FFFFFF);
  return 0;
}

}  // namespace platform::ui
