// "GUI.GetKey" over the key state that the application's own windows keep:
// held only while the key is down in the shown window; a script's code that
// the toolkit does not know is never held.
#include <gtest/gtest.h>

#include <climits>

#include "PlacedWidgets.h"
#include "platform/ui/Input.h"
#include "platform/ui/Key.h"
#include "plugins/gui/namespace/Namespace.h"

namespace tavtest {
namespace {

namespace ui = platform::ui;
using GUIKeys = PlacedWidgets;

constexpr int kCodeA = 1;  // the toolkit's code of the A key

TEST_F(GUIKeys, AKeyIsHeldOnlyWhileItIsDownInTheApplicationsWindow) {
  ui::SetFocus(root->get_handle());
  EXPECT_FALSE(GUI::Func_GetKey(kCodeA));
  ui::InjectKey(ui::Key::A, true);
  Drain();
  EXPECT_TRUE(GUI::Func_GetKey(kCodeA));
  EXPECT_FALSE(GUI::Func_GetKey(kCodeA + 1));
  for (int unknown : {-1, 0, 74, 9999, INT_MAX, INT_MIN}) EXPECT_FALSE(GUI::Func_GetKey(unknown)) << unknown;
  ui::InjectKey(ui::Key::A, false);
  Drain();
  EXPECT_FALSE(GUI::Func_GetKey(kCodeA));
}

}  // namespace
}  // namespace tavtest
