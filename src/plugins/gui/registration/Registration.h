#pragma once
// The GUI plug-in's two registration steps (bind/PluginRegistrar.h): its
// class table bound to the class nodes, then the rows derived from its
// spawned namespace by rule, run with the binding entries of its sources;
// the tick registration stands right after the row of "GUI.Tick".
#include <span>

#include "bind/PluginRegistrar.h"

namespace TAV {
struct PluginFacts;
}

namespace GUI {

void Preregister();
// Also installs the image format's manipulation for Root.Image.ManipulateImage.
void Register();
// The class table, the binding entries, the derived rows and the handles.
TAV::PluginRegistrar& Registrar();
// The rows of the type registration, in the order Preregister runs them.
std::span<const TAV::ClassRow> TypeRows();

// The binding sources (bind/), one per class and one for the namespace.
std::span<const TAV::BindingEntry> NamespaceBindingEntries();
std::span<const TAV::BindingEntry> ConfigBindingEntries();
std::span<const TAV::BindingEntry> WindowResourceBindingEntries();
std::span<const TAV::BindingEntry> ClipboardBindingEntries();
std::span<const TAV::BindingEntry> RenderContextBindingEntries();
std::span<const TAV::BindingEntry> RendererBindingEntries();
std::span<const TAV::BindingEntry> WindowBindingEntries();
std::span<const TAV::BindingEntry> ResourceImageParametersMetadataBindingEntries();
std::span<const TAV::BindingEntry> RFFontBindingEntries();
std::span<const TAV::BindingEntry> ControlEditorDataBindingEntries();
std::span<const TAV::BindingEntry> RFImageBindingEntries();
std::span<const TAV::BindingEntry> RFImageListBindingEntries();
std::span<const TAV::BindingEntry> ImageAtlasItemSectionBindingEntries();
std::span<const TAV::BindingEntry> ImageAtlasItemBindingEntries();
std::span<const TAV::BindingEntry> RFImageAtlasBindingEntries();
std::span<const TAV::BindingEntry> ControlBindingEntries();
std::span<const TAV::BindingEntry> ButtonBindingEntries();
std::span<const TAV::BindingEntry> TextboxBindingEntries();
std::span<const TAV::BindingEntry> GraphicListboxItemBindingEntries();
std::span<const TAV::BindingEntry> GraphicListboxBindingEntries();
std::span<const TAV::BindingEntry> DatalessListboxBindingEntries();
std::span<const TAV::BindingEntry> ToggleBindingEntries();
std::span<const TAV::BindingEntry> ListboxBindingEntries();
std::span<const TAV::BindingEntry> SliderBindingEntries();
std::span<const TAV::BindingEntry> ScrollbarBindingEntries();
std::span<const TAV::BindingEntry> ToolbarToolBindingEntries();
std::span<const TAV::BindingEntry> ToolbarBindingEntries();
std::span<const TAV::BindingEntry> MenuBindingEntries();
std::span<const TAV::BindingEntry> MenubarBindingEntries();
std::span<const TAV::BindingEntry> NotebookTabBindingEntries();
std::span<const TAV::BindingEntry> NotebookBindingEntries();
std::span<const TAV::BindingEntry> CanvasBindingEntries();
std::span<const TAV::BindingEntry> LabelBindingEntries();
std::span<const TAV::BindingEntry> PictureBindingEntries();
std::span<const TAV::BindingEntry> SpacerBindingEntries();
std::span<const TAV::BindingEntry> PopupBindingEntries();
std::span<const TAV::BindingEntry> ContainerBindingEntries();
std::span<const TAV::BindingEntry> PanelBindingEntries();

// What the plug-in's native code tells the registration rule (its binding
// entries' facts, its type table's URI column), for the code generator
// writing the GUI plug-in.
const TAV::PluginFacts& NativeFacts();

// The step after "GUI.Tick": the tick callback of "GUI.Tick" into the tick
// list (defined with the lifecycle).
void RegisterTick(TAV::API& api);

}  // namespace GUI
