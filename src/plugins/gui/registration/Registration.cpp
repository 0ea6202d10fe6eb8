/*
 * Joins the GUI classes, their binding entries and their named handles into one registrar for the
 * plug-in. The tables are plain data, and the functions at the end pass them on or start the
 * registrar's two steps: Preregister for the class nodes, then Register for the members bound to
 * them. Register also connects Root's image manipulation to the GUI's image format. The facts for
 * the code generator are answered from the same registrar, so the generator and the running
 * plug-in work from one set of tables.
 */
#include "plugins/gui/registration/Registration.h"

#include "engine/RegistrationRule.h"
#include "plugins/gui/clipboard/Clipboard.h"
#include "plugins/gui/window/Config.h"
#include "plugins/gui/window/Menu.h"
#include "plugins/gui/window/Menubar.h"
#include "plugins/gui/window/Popup.h"
#include "plugins/gui/window/Window.h"
#include "plugins/gui/controls/Button.h"
#include "plugins/gui/controls/Canvas.h"
#include "plugins/gui/controls/Container.h"
#include "plugins/gui/controls/DatalessListbox.h"
#include "plugins/gui/controls/GraphicListbox.h"
#include "plugins/gui/controls/Label.h"
#include "plugins/gui/controls/Listbox.h"
#include "plugins/gui/controls/Notebook.h"
#include "plugins/gui/controls/Panel.h"
#include "plugins/gui/controls/Picture.h"
#include "plugins/gui/controls/Scrollbar.h"
#include "plugins/gui/controls/Slider.h"
#include "plugins/gui/controls/Spacer.h"
#include "plugins/gui/controls/Textbox.h"
#include "plugins/gui/controls/Toggle.h"
#include "plugins/gui/controls/Toolbar.h"
#include "plugins/gui/font/RFFont.h"
#include "plugins/gui/image/RFImage.h"
#include "plugins/gui/image/RFImageAtlas.h"
#include "plugins/gui/image/RFImageList.h"
#include "plugins/gui/image/ResourceImageParametersMetadata.h"
#include "plugins/gui/render/RenderContext.h"
#include "plugins/gui/render/Renderer.h"
#include "plugins/gui/handles/GUIHandles.h"

namespace GUI {

namespace {

// Every GUI class with a class node, in the order of the description; each
// class issue inserts its row at its place.
constexpr TAV::ClassRow kClasses[] = {
    TAV::ObjectClass<Config>("GUI.Config"),
    TAV::ObjectClass<WindowResource, TAV::kFindsURI>("GUI.WindowResource"),
    TAV::StructClass<Clipboard>("GUI.Clipboard"),
    TAV::ObjectClass<RenderContext>("GUI.RenderContext"),
    TAV::ObjectClass<Renderer>("GUI.Renderer"),
    TAV::StructClass<ControlEditorData>("GUI.ControlEditorData"),
    TAV::ObjectClass<Control>("GUI.Control"),
    TAV::ObjectClass<Button>("GUI.Button"),
    TAV::ObjectClass<Textbox>("GUI.Textbox"),
    TAV::ObjectClass<Label>("GUI.Label"),
    TAV::ObjectClass<Picture>("GUI.Picture"),
    TAV::ObjectClass<Listbox>("GUI.Listbox"),
    TAV::StructClass<GraphicListboxItem>("GUI.GraphicListboxItem"),
    TAV::ObjectClass<GraphicListbox>("GUI.GraphicListbox"),
    TAV::ObjectClass<DatalessListbox>("GUI.DatalessListbox"),
    TAV::ObjectClass<Toggle>("GUI.Toggle"),
    TAV::ObjectClass<Scrollbar>("GUI.Scrollbar"),
    TAV::ObjectClass<Slider>("GUI.Slider"),
    TAV::ObjectClass<ToolbarTool>("GUI.ToolbarTool"),
    TAV::ObjectClass<Toolbar>("GUI.Toolbar"),
    TAV::ObjectClass<Menu>("GUI.Menu"),
    TAV::ObjectClass<Menubar>("GUI.Menubar"),
    TAV::StructClass<NotebookTab>("GUI.NotebookTab"),
    TAV::ObjectClass<Notebook>("GUI.Notebook"),
    TAV::ObjectClass<Canvas>("GUI.Canvas"),
    TAV::ObjectClass<Spacer>("GUI.Spacer"),
    TAV::ObjectClass<Popup>("GUI.Popup"),
    TAV::ObjectClass<Container>("GUI.Container"),
    TAV::ObjectClass<Panel>("GUI.Panel"),
    TAV::ObjectClass<Window>("GUI.Window"),
    TAV::ObjectClass<RFFont>("GUI.RFFont"),
    TAV::ObjectClass<ResourceImageParametersMetadata>("GUI.ResourceImageParametersMetadata"),
    TAV::ObjectClass<RFImage>("GUI.RFImage"),
    TAV::ObjectClass<RFImageList>("GUI.RFImageList"),
    TAV::StructClass<ImageAtlasItemSection>("GUI.ImageAtlasItemSection"),
    TAV::StructClass<ImageAtlasItem>("GUI.ImageAtlasItem"),
    TAV::ObjectClass<RFImageAtlas>("GUI.RFImageAtlas"),
};

// The binding sources, one line each.
constexpr TAV::EntryList kEntries[] = {&NamespaceBindingEntries, &ConfigBindingEntries, &WindowResourceBindingEntries,
                                       &ClipboardBindingEntries, &RenderContextBindingEntries, &RendererBindingEntries,
                                       &WindowBindingEntries,
                                       &ResourceImageParametersMetadataBindingEntries, &RFFontBindingEntries,
                                       &RFImageBindingEntries, &RFImageListBindingEntries,
                                       &ImageAtlasItemSectionBindingEntries, &ImageAtlasItemBindingEntries,
                                       &RFImageAtlasBindingEntries, &ControlEditorDataBindingEntries, &ControlBindingEntries,
                                       &ButtonBindingEntries, &LabelBindingEntries, &PictureBindingEntries,
                                       &SpacerBindingEntries, &PopupBindingEntries, &ContainerBindingEntries,
                                       &TextboxBindingEntries, &ToggleBindingEntries, &ListboxBindingEntries,
                                       &SliderBindingEntries, &ScrollbarBindingEntries, &NotebookTabBindingEntries,
                                       &NotebookBindingEntries, &CanvasBindingEntries, &PanelBindingEntries, &GraphicListboxItemBindingEntries,
                                       &GraphicListboxBindingEntries, &DatalessListboxBindingEntries,
                                       &ToolbarToolBindingEntries, &ToolbarBindingEntries, &MenuBindingEntries,
                                       &MenubarBindingEntries};

// The rows come from the list GUI_NAMED_HANDLES, which also produces the handle definitions below.
// A handle added to that list therefore gets its definition and its row together, and the two
// cannot drift apart.
const TAV::NamedHandle kNamedHandles[] = {TAV_NAMED_HANDLE_ROWS(GUI_NAMED_HANDLES)};

// The tick callback copies the handle of "GUI.Tick": it follows that row.
constexpr TAV::StepAfter kStepsAfter[] = {{"GUI.Tick", &RegisterTick}};

}  // namespace

// Stands outside the unnamed namespace, unlike the tables, so that the handles belong to GUI
// itself.
TAV_DEFINE_NAMED_HANDLES(GUI_NAMED_HANDLES)

TAV::PluginRegistrar& Registrar() {
  // Built at the first call from the tables above and kept for the run. Preregister, Register and
  // NativeFacts all go through this one object, so what one step leaves in it is there for the
  // next. A new class needs its row in kClasses and its source in kEntries; nothing has to change
  // here.
  static TAV::PluginRegistrar sRegistrar("GUI", kClasses, kEntries, kNamedHandles, kStepsAfter);
  return sRegistrar;
}

// The span points into the constant table, so it stays valid for the whole run and callers must
// not expect a copy. Its order is the order of the rows above.
std::span<const TAV::ClassRow> TypeRows() { return kClasses; }

// Has to run before Register, whose rows are bound to the class nodes that this step connects to
// their native types.
void Preregister() { Registrar().Preregister(); }

void Register() {
  Registrar().Register();
  // Root gets a function pointer here, which lets it manipulate images in the GUI's format without
  // depending on the plug-in itself.
  Root::SetImageManipulator(&RFImage::ManipulateFormat);
}

const TAV::PluginFacts& NativeFacts() {
  // Neither lambda captures anything: each asks the registrar at the moment of the question, not
  // when this object is made. The first looks a member up by name among the binding entries. The
  // second looks a class up in the class table, where GUI.WindowResource is the one row marked
  // kFindsURI.
  static const TAV::PluginFacts sFacts{
      [](std::string_view name) { return Registrar().Bindings().Facts(name); },
      [](std::string_view className) { return Registrar().FindsURI(className); }};
  return sFacts;
}

}  // namespace GUI
