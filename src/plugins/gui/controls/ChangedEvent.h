#pragma once
// The events that the value controls raise from their widget's
// notifications (Changed, a list box's Selected), written once for them all.
#include <cstdint>

#include "plugins/gui/control/ControlEvents.h"
#include "plugins/gui/control/Control.h"

namespace GUI {

// Raises the event in `member` (no arguments) on the control of class K that
// the listener key names. Answers whether it went through: false when no
// such control lives, or the event call marked the toolkit event handled (a
// frozen control with a handler, a handler that cancelled, a control that
// died); a mark the event had before stays.
template <class K>
bool RaiseOwnEvent(gui_event& event, std::intptr_t key, TAV::StrongPtr<Root::Script> K::*member,
                   const TAV::StrongPtr<Root::APINode>& node) {
  TAV::StrongPtr<K> control = TAV::DynamicCast<K>(Control::FromListenerKey(key));
  if (!control) return false;
  TAV::StrongPtr<Root::Script> script = (*control).*member;
  const bool marked = event.is_handled();
  event.handled = false;
  RaiseEvent(std::move(control), std::move(script), node, &event, {}, {});
  const bool stopped = event.is_handled();
  event.handled = marked || stopped;
  return !stopped;
}

// Changed, as RaiseOwnEvent raises it.
template <class K>
bool RaiseChanged(gui_event& event, std::intptr_t key, const TAV::StrongPtr<Root::APINode>& node) {
  return RaiseOwnEvent<K>(event, key, &K::evt_Changed, node);
}

}  // namespace GUI
