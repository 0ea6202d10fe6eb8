/*
 * Declares one free function per control kind, all with the same signature, so one table can point
 * to them all.
 */
#pragma once
// The standard controls' window procedures, for the class table.
#include "platform/ui/Windows.h"

namespace platform::ui::controls {

// Supplies the semicolon itself; a definition with other parameters would become a separate
// overload, leaving this declaration undefined.
#define TAV_CONTROL_PROCEDURE(name) LResult name(WindowHandle window, Message message, WParam wParam, LParam lParam);
TAV_CONTROL_PROCEDURE(ButtonProcedure)
TAV_CONTROL_PROCEDURE(StaticProcedure)
TAV_CONTROL_PROCEDURE(ScrollBarProcedure)
TAV_CONTROL_PROCEDURE(TrackbarProcedure)
TAV_CONTROL_PROCEDURE(TooltipProcedure)
TAV_CONTROL_PROCEDURE(EditProcedure)
TAV_CONTROL_PROCEDURE(ListBoxProcedure)
TAV_CONTROL_PROCEDURE(ComboBoxProcedure)
TAV_CONTROL_PROCEDURE(ToolbarProcedure)
#undef TAV_CONTROL_PROCEDURE

}  // namespace platform::ui::controls
