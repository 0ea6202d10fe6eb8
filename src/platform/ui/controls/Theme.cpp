// The theme calls of the class "BUTTON", drawn in the standard controls' look.
#include <algorithm>
#include <cctype>
#include <set>

#include "platform/ui/controls/ControlBase.h"
#include "platform/ui/controls/Themes.h"

namespace platform::ui {

namespace {

// Hands out theme handles for the class "BUTTON" and draws its parts through the standard
// controls' own drawing helpers. OpenThemeData records a new token in a shared set, and drawing
// and part sizes are refused for a handle that is not in it. DrawThemeBackground turns a part's
// state number into a look and a check value before it draws. The set and the counter have no
// lock, so they count on calls from one thread at a time.
std::set<std::uintptr_t>& OpenThemes() {
  static std::set<std::uintptr_t> themes;
  return themes;
}
// Starts at 1 because 0 is the empty handle OpenThemeData returns for an unknown class.
std::uintptr_t gNextTheme = 1;

bool IsOpen(ThemeHandle theme) { return OpenThemes().count(static_cast<std::uintptr_t>(theme)) > 0; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // The cast matters: std::tolower is undefined for negative values, which a plain char can
    // hold.
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

// The look a state number of a check box or radio button stands for (states
// run normal, hot, pressed, disabled within each check value), and its check
// value; false outside the part's states.
bool BoxState(int state, int checks, controls::FaceState& look, int& check) {
  if (state < 1 || state > 4 * checks) return false;
  static constexpr controls::FaceState kLooks[] = {controls::FaceState::Normal, controls::FaceState::Hot,
                                                   controls::FaceState::Pressed, controls::FaceState::Disabled};
  look = kLooks[(state - 1) % 4];
  // State 7 of a check box gives 6 % 4 = 2, pressed, and 6 / 4 = 1, checked.
  check = (state - 1) / 4;
  return true;
}

}  // namespace

bool IsThemeActive() { return true; }

ThemeHandle OpenThemeData(WindowHandle, std::string_view classList) {
  if (!SameIgnoringCase(classList, "BUTTON")) return {};
  const std::uintptr_t token = gNextTheme++;
  OpenThemes().insert(token);
  return ThemeHandle{token};
}

// A second close of the same handle finds nothing to erase and answers false.
bool CloseThemeData(ThemeHandle theme) { return OpenThemes().erase(static_cast<std::uintptr_t>(theme)) > 0; }

bool DrawThemeBackground(ThemeHandle theme, DeviceContext* context, int part, int state, const Rect& rect,
                         const Rect* clip) {
  if (!IsOpen(theme) || !context) return false;
  // A clip narrows the context's own for this call.
  DeviceContext clipped = *context;
  // The given clip is relative to the context's origin and the context's own is not, so it is
  // moved first: with the origin at (10, 20), a clip from (0, 0) starts at (10, 20).
  if (clip) clipped.clip = clipped.clip.Intersect(clip->Offset(context->origin.x, context->origin.y));
  controls::FaceState look{};
  int check = 0;
  switch (static_cast<ButtonPart>(part)) {
    case ButtonPart::PushButton: {
      static constexpr controls::FaceState kPush[] = {controls::FaceState::Normal, controls::FaceState::Hot,
                                                      controls::FaceState::Pressed, controls::FaceState::Disabled,
                                                      controls::FaceState::Default};
      // Must come before the table lookup, which has five entries.
      if (state < 1 || state > 5) return false;
      controls::DrawPushFace(&clipped, rect, kPush[state - 1]);
      return true;
    }
    case ButtonPart::CheckBox:
      if (!BoxState(state, 3, look, check)) return false;
      controls::DrawCheckBox(&clipped, rect, check, look);
      return true;
    case ButtonPart::RadioButton:
      if (!BoxState(state, 2, look, check)) return false;
      controls::DrawRadioBox(&clipped, rect, check == 1, look);
      return true;
  }
  // A part number outside the enumeration matches no case and ends here.
  return false;
}

bool IsThemeBackgroundPartiallyTransparent(ThemeHandle, int, int) { return false; }

bool DrawThemeParentBackground(WindowHandle window, DeviceContext* context, const Rect* rect) {
  if (!context) return false;
  const Rect area = rect ? *rect : GetClientRect(window);
  return gdi::FillRect(context, area, gdi::GetSystemColorBrush(static_cast<int>(SystemColor::ButtonFace)));
}

bool GetThemePartSize(ThemeHandle theme, DeviceContext*, int part, int, const Rect*, ThemeSize, Size* size) {
  if (!IsOpen(theme) || !size) return false;
  if (part != static_cast<int>(ButtonPart::CheckBox) && part != static_cast<int>(ButtonPart::RadioButton)) {
    return false;
  }
  *size = {controls::kCheckBoxSize, controls::kCheckBoxSize};
  return true;
}

}  // namespace platform::ui
