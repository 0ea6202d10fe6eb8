#pragma once
// A draw script that keeps the render context it was given and destroys its
// control, and the check that follows the paint: the control has gone, the
// kept context is idle, and drawing with it logs the render context's
// warning once and draws nothing.
#include <gtest/gtest.h>

#include "EventFixture.h"
#include "kit/LogCapture.h"
#include "plugins/gui/render/RenderContext.h"

namespace tavtest {

inline TAV::StrongPtr<GUI::RenderContext>& KeptContext() {
  static TAV::StrongPtr<GUI::RenderContext> kept;
  return kept;
}

// An Internal draw handler: keeps its first argument, destroys the control
// and lets its parent go of it, so the control dies with the handler.
inline void KeepContextAndDestroy(TAV::StrongPtr<TAV::Abstract> object, TAV::StrongPtr<TAV::Abstract>,
                                  const TAV::Array<Root::Variant>& arguments) {
  KeptContext() = TAV::DynamicCast<GUI::RenderContext>(arguments[0].Get_Pointer());
  auto control = TAV::DynamicCast<GUI::Control>(object);
  if (!control) return;
  control->Func_Destroy();
  if (TAV::StrongPtr<GUI::Control> parent = control->m_Parent.lock()) parent->Func__Remove_Children(control);
}

// After the paint of the control `weak` named.
template <class K> void ExpectKeptContextIdle(const TAV::WeakPtr<K>& weak) {
  ASSERT_TRUE(KeptContext());
  EXPECT_FALSE(weak.lock());
  EXPECT_FALSE(KeptContext()->GetPainter());
  LogCapture log;
  KeptContext()->Func_DrawRectangle({0, 0, 10, 10}, Root::Color(255, 255, 255, 255), Root::Color(255, 255, 255, 255));
  EXPECT_EQ(log.Count(), 1u);
  EXPECT_TRUE(log.Has(static_cast<int>(TAV::Level::Warning),
                      "Cannot perform render context functions outside of Draw event."));
  KeptContext() = {};
}

}  // namespace tavtest
