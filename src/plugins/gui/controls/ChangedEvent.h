#pragma once
// The Changed event that the value controls raise from their widget's
// notification, written once for them all.
#include <cstdint>

#include "plugins/gui/control/ControlEvents.h"
#include "plugins/gui/control/Control.h"

namespace GUI {

// Raises Changed (no arguments) on the control of class K that the listener
// key names. Answers whether the change went through: false when no such
// control lives, or the event call marked the toolkit event handled (a
// frozen control with a handler, a handler that cancelled, a control that
// died); a mark the event had before stays.
template <class K>
bool RaiseChanged(gui_event& event, std::intptr_t key, const TAV::StrongPtr<Root::APINode>& node) {
  TAV::StrongPtr<K> control = TAV::DynamicCast<K>(Control::FromListenerKey(key));
  if (!control) return false;
  TAV::StrongPtr<Root::Script> script = control->evt_Changed;
  const bool marked = event.is_handled();
  event.handled = false;
  RaiseEvent(std::move(control), std::move(script), node, &event, {}, {});
  const bool stopped = event.is_handled();
  event.handled = marked || stopped;
  return !stopped;
}

}  // namespace GUI
