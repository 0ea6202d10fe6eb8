// The name tables of the GUI namespace's enumerations, made while the
// process starts and only read afterwards.
#include "plugins/gui/enum/GUIEnums.h"

#include "base/Array.h"

namespace GUI {

TAV_ENUM_NAMES(CanvasClearing, GUI_CANVAS_CLEARING_NAMES);
TAV_ENUM_NAMES(ColorDialogFlags, GUI_COLOR_DIALOG_FLAGS_NAMES);
TAV_ENUM_NAMES(FileDialogFlags, GUI_FILE_DIALOG_FLAGS_NAMES);

}  // namespace GUI
