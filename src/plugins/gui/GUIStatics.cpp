// The GUI plug-in's process-wide objects with their initial values.
#include "engine/RegistrationRule.h"
#include "plugins/gui/clipboard/Clipboard.h"
#include "plugins/gui/dialogs/Boxes.h"
#include "plugins/gui/dialogs/Dialogs.h"
#include "plugins/gui/lifecycle/Lifecycle.h"
#include "plugins/gui/namespace/Namespace.h"
#include "plugins/gui/registration/Registration.h"
#include "toolkit/Widget.h"

namespace GUI {

TAV::Array<TAV::StrongPtr<Window>> g_Windows;
TAV::StrongPtr<Renderer> g_ActiveRenderer;
std::vector<gui_widget*> s_ReleasedWidgets;
Root::Color g_ColorDialogSelection(255, 255, 255, 255);
Root::ColorHDR g_ColorDialogSelectionHDR(1.f, 1.f, 1.f, 1.f);
TAV::Array<String> g_FileDialogSelection;
String g_InputText;
bool s_InputDialogAccepted = false;
std::array<std::uint32_t, 16> s_CustomColors{};
TAV::WeakPtr<Root::Stylesheet> g_EditorStylesheet;
TAV::StrongPtr<Root::Image> g_EmptyImage;
platform::ui::MemoryHandle s_ClipboardCacheKey = platform::ui::kNoMemory;
// The code generator writing GUI takes over what the registrar knows.
[[maybe_unused]] const bool kNativeFactsInstalled = (TAV::SetNativeFacts("GUI", &NativeFacts), true);

}  // namespace GUI
