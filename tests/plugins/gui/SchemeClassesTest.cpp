// The GUI classes made by the stored-member scheme: the renderer and its
// tick, the image parameters metadata, the plug-in's enumerations against
// the description, the type registration, creation, ownership and type
// callbacks over GUI types, and the rows against the code generator.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "GUIAPIFixture.h"
#include "base/SerialMembers.h"
#include "base/TypeCallbacks.h"
#include "base/serial/SerialXML.h"
#include "engine/Files.h"
#include "kit/FakeFrame.h"
#include "kit/GeneratedNames.h"
#include "kit/LogCapture.h"
#include "model/callback/Callback.h"
#include "model/system/SystemInfo.h"
#include "plugins/gui/clipboard/Clipboard.h"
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
#include "plugins/gui/enum/GUIEnums.h"
#include "plugins/gui/font/RFFont.h"
#include "plugins/gui/image/RFImage.h"
#include "plugins/gui/image/RFImageAtlas.h"
#include "plugins/gui/image/RFImageList.h"
#include "plugins/gui/image/ResourceImageParametersMetadata.h"
#include "plugins/gui/handles/GUIHandles.h"
#include "plugins/gui/render/RenderContext.h"
#include "plugins/gui/render/Renderer.h"
#include "plugins/gui/window/Config.h"
#include "plugins/gui/window/Menu.h"
#include "plugins/gui/window/Menubar.h"
#include "plugins/gui/window/Popup.h"
#include "plugins/gui/window/Window.h"

namespace tavtest {
namespace {

// The enumeration test below combines two alignment flags with the | operator, which a scoped enum
// does not have by itself; this line brings the operators into scope for it.
TAV_USE_FLAG_OPERATORS;
using GUI::Renderer;
using Metadata = GUI::ResourceImageParametersMetadata;

// A class that expands a class-level list as its class will.
struct Probe {
  // Expanding the list inside a struct yields a nested type, Probe::Enum_ControlAlignment, so the
  // test can check its numbering without going through the real control class.
  TAV_MEMBER_FLAGS(ControlAlignment, GUI_CONTROL_ALIGNMENT_NAMES);
};

// A renderer whose tick counts its calls.
class CountingRenderer : public GUI::Renderer {
 public:
  // Overriding the virtual tick shows that the registration made for the base class still reaches
  // the derived object: the counter rises only if a frame calls this version.
  void Func_Tick() override { ++mTicks; }
  int mTicks = 0;
};

// Runs the simulated frame loop on top of the GUI fixture, so one test can create GUI objects and
// then step frames by hand. GUITypes further down is an alias of this class, which gives the later
// tests their own suite name with the same setup.
class GUIScheme : public FakeFrameOver<GUIAPI> {
 protected:
  // The tick registrations made for the object.
  static int TicksOf(const void* object) {
    // The address is only compared, never dereferenced, so a test may pass the address of an
    // object that is already destroyed.
    int count = 0;
    for (const Root::Callback& tick : Root::SystemInfo::s_Ticks)
      if (tick.mThisAddress == object) ++count;
    return count;
  }
};

TEST_F(GUIScheme, TheRendererTicksEveryFrameUntilItGoes) {
  // The object is made through the generic NewObject because Renderer's own factory would make a
  // plain Renderer. The test registers nothing itself, so the count of 1 comes from creation
  // alone.
  TAV::StrongPtr<CountingRenderer> renderer = TAV::NewObject<CountingRenderer>();
  EXPECT_EQ(TicksOf(renderer.Ptr()), 1);
  StartFrames();
  // Frames longer than the tick node's call interval (15 ms): one tick each.
  for (int i = 0; i < 3; ++i) RunFrame(0.02);
  EXPECT_EQ(renderer->mTicks, 3);
  // The address has to be saved before the reset, because afterwards the pointer no longer leads
  // to the object whose registrations are to be counted.
  const void* address = renderer.Ptr();
  renderer.reset();
  EXPECT_EQ(TicksOf(address), 0);
  // This frame has no expectation of its own. With the tick list already checked above, it
  // exercises the frame loop once more after the renderer has gone.
  RunFrame(0.02);  // nothing left to call
}

TEST_F(GUIScheme, TheCallbackMakerNamesTheTickWithTheRendererAsThis) {
  TAV::StrongPtr<Renderer> renderer = Renderer::Func__New();
  Root::Callback callback = Renderer::Func__Callback_Tick(renderer);
  // The function is compared by identity with the plug-in's global node first, then by its URI, so
  // a callback bound to a different node with a similar name would not pass.
  EXPECT_EQ(callback.Get_Function(), GUI::g_function_GUI_Renderer_Tick);
  EXPECT_EQ(callback.Get_Function()->Func_GetURI(), "GUI.Renderer.Tick");
  // The callback keeps its target as a weak pointer to Abstract, so it does not keep the renderer
  // alive. The lock gives an Abstract pointer, which is why the renderer is cast before the
  // comparison.
  EXPECT_EQ(callback.m_This.lock(), TAV::StaticCast<TAV::Abstract>(renderer));
}

TEST_F(GUIScheme, ACloneRegistersItsOwnTick) {
  TAV::StrongPtr<Renderer> renderer = Renderer::Func__New();
  // Each address must appear exactly once in the tick list. A clone that merely copied its
  // source's registration would show 0 for itself, and 2 for the source if it registered the
  // source again.
  TAV::StrongPtr<Renderer> clone = renderer->Func__Clone();
  ASSERT_TRUE(clone);
  EXPECT_NE(clone, renderer);
  EXPECT_EQ(TicksOf(renderer.Ptr()), 1);
  EXPECT_EQ(TicksOf(clone.Ptr()), 1);
  // The two objects are equal although their tick registrations name different addresses, so the
  // registration is not part of what equality compares.
  EXPECT_EQ(*clone, *renderer);
  EXPECT_EQ(clone->GetType(false).lock(), Renderer::sType.lock());
}

// Simulates shutdown order, where a renderer outlives the registry. With the global pointer null,
// destruction must leave the tick list alone, so the size stays what it was before the reset.
TEST_F(GUIScheme, ARendererDestroyedAfterTheRegistryTouchesNoTickList) {
  TAV::StrongPtr<Renderer> renderer = Renderer::Func__New();
  const int ticks = Root::SystemInfo::s_Ticks.size();
  TAV::API* api = TAV::gAPI;
  TAV::gAPI = nullptr;
  renderer.reset();
  // The registry pointer goes back before anything else runs, since the fixture's teardown still
  // has to work with it.
  TAV::gAPI = api;
  EXPECT_EQ(Root::SystemInfo::s_Ticks.size(), ticks);
  // The destroyed renderer's entry is still in the list at this point. Clearing it keeps a later
  // frame or test from calling through an address that is no longer valid.
  Root::SystemInfo::s_Ticks.clear();
}

// The fixture's setup has already run when this is checked, so loading the plug-in alone does not
// choose an active renderer.
TEST_F(GUIScheme, TheActiveRendererStartsEmpty) { EXPECT_FALSE(GUI::g_ActiveRenderer); }

TEST_F(GUIScheme, TheMetadataHoldsTheIdentityRecordAndComparesEveryParameter) {
  TAV::StrongPtr<Metadata> metadata = Metadata::Func__New();
  // These defaults matter beyond this test: the storing test that follows relies on a record with
  // exactly these values writing no Parameters element. Changing a default changes what gets
  // written.
  const Root::ImageParameters& parameters = metadata->m_Parameters;
  EXPECT_TRUE(parameters.m_BlendingImage == nullptr);
  EXPECT_EQ(parameters.m_BlendingImageMode, Root::Enum_BlendingMode::E_Normal);
  EXPECT_EQ(parameters.m_Crop, Root::Rect(0.f, 0.f, 1.f, 1.f));
  EXPECT_EQ(parameters.m_TintColor, Root::Color(255, 255, 255, 255));
  EXPECT_EQ(parameters.m_Scale, Root::Vector2(1.f, 1.f));
  EXPECT_TRUE(parameters.m_CachedBlendingResourceFormat.expired());

  TAV::StrongPtr<Metadata> other = Metadata::Func__New();
  EXPECT_EQ(*other, *metadata);
  // The local strong pointer must stay alive until the comparison. The cached format is held
  // weakly, and an expired weak pointer compares equal to an empty one, so without an owner the
  // two records could look the same.
  TAV::StrongPtr<Root::ResourceFormat> format = TAV::StaticCast<Root::ResourceFormat>(
      Node("Root.RFNull")->Func_New());
  ASSERT_TRUE(format);
  other->m_Parameters.m_CachedBlendingResourceFormat = format;
  EXPECT_FALSE(*other == *metadata);
}

TEST_F(GUIScheme, TheMetadataStoresChangedParametersOnly) {
  TAV::StrongPtr<TAV::Abstract> metadata = Metadata::Func__New();
  TAV::SerialXMLWrite plain;
  plain.SerializeDynamic("Object", metadata);
  // The search text starts with the angle bracket because the class name itself contains the word
  // Parameters. It leaves out the closing bracket so that an element with attributes, or an empty
  // one, would be found too.
  EXPECT_EQ(plain.GetText().find("<Parameters"), String::npos) << plain.GetText();

  static_cast<Metadata&>(*metadata).m_Parameters.m_Crop = Root::Rect(0.f, 0.f, 0.5f, 0.5f);
  TAV::SerialXMLWrite changed;
  changed.SerializeDynamic("Object", metadata);
  const String text = changed.GetText();
  EXPECT_NE(text.find("<Parameters>"), String::npos) << text;
  // The crop went from 0, 0, 1, 1 to 0, 0, 0.5, 0.5, so only width and height differ from the
  // default. The expected text shows that the omission works per field: the unchanged position is
  // not written at all.
  EXPECT_NE(text.find("<Crop Width=\"0.5\" Height=\"0.5\"/>"), String::npos) << text;
  TAV::SerialXMLRead reader;
  reader.Parse(text);
  TAV::StrongPtr<TAV::Abstract> read;
  // The target pointer starts empty, so the reader has to create an object of the stored type
  // itself rather than fill an existing one.
  reader.SerializeDynamic("Object", read);
  ASSERT_TRUE(read);
  // Both sides are cast to the concrete class so that its own comparison, which covers the
  // parameters, decides the result.
  EXPECT_EQ(static_cast<Metadata&>(*read), static_cast<Metadata&>(*metadata));
}

// The fifteen enumerations: names in value order, the kind, and where the
// node is described, the description's constants in the same order.
TEST_F(GUIScheme, TheEnumerationsMatchTheirListsAndTheDescription) {
  struct Enumeration {
    // The URI looked up in the description; a node that is absent there is allowed, and then only
    // the names are checked.
    const char* node;
    std::vector<std::string> names;
    bool flags;
  };
// Each list macro receives this helper and an empty second argument, which comes back as the
// unused T. Every name becomes a quoted string followed by a comma, and the braces of the vector
// allow the comma left at the end.
#define GUI_TEST_NAME(T, name) #name,
#define GUI_TEST_LIST(LIST) std::vector<std::string>{LIST(GUI_TEST_NAME, )}
  const Enumeration enumerations[] = {
      {"GUI.CanvasClearing", GUI_TEST_LIST(GUI_CANVAS_CLEARING_NAMES), false},
      {"GUI.ColorDialogFlags", GUI_TEST_LIST(GUI_COLOR_DIALOG_FLAGS_NAMES), true},
      {"GUI.FileDialogFlags", GUI_TEST_LIST(GUI_FILE_DIALOG_FLAGS_NAMES), true},
      {"GUI.Canvas.CanvasRenderer", GUI_TEST_LIST(GUI_CANVAS_RENDERER_NAMES), false},
      {"GUI.Container.Style", GUI_TEST_LIST(GUI_CONTAINER_STYLE_NAMES), false},
      {"GUI.Control.ControlAlignment", GUI_TEST_LIST(GUI_CONTROL_ALIGNMENT_NAMES), true},
      {"GUI.Control.ControlTheme", GUI_TEST_LIST(GUI_CONTROL_THEME_NAMES), false},
      {"GUI.ControlEditorData.ControlEditorStyle", GUI_TEST_LIST(GUI_CONTROL_EDITOR_STYLE_NAMES), false},
      {"GUI.Listbox.ListboxStyle", GUI_TEST_LIST(GUI_LISTBOX_STYLE_NAMES), false},
      {"GUI.Toggle.ToggleStyle", GUI_TEST_LIST(GUI_TOGGLE_STYLE_NAMES), false},
      {"GUI.ToolbarTool.ToolbarToolStyle", GUI_TEST_LIST(GUI_TOOLBAR_TOOL_STYLE_NAMES), false},
      {"GUI.Window.DisplayState", GUI_TEST_LIST(GUI_DISPLAY_STATE_NAMES), false},
      {"GUI.Slider.SliderOrientation", GUI_TEST_LIST(GUI_SLIDER_ORIENTATION_NAMES), false},
      {"GUI.Menu.MenuStyle", GUI_TEST_LIST(GUI_MENU_STYLE_NAMES), false},
      {"GUI.Scrollbar.ScrollbarOrientation", GUI_TEST_LIST(GUI_SCROLLBAR_ORIENTATION_NAMES), false},
  };
  // Written out by hand and matched to the table above by position, so row i here belongs to row i
  // there. A new enumeration needs an entry at the same place in both, and a reordered name
  // changes its numeric value.
  const std::vector<std::vector<std::string>> expected = {
      {"ColorDepth", "Color", "Depth", "None"},
      {"Alpha"},
      {"MultipleFiles"},
      {"System", "GDIPlus", "Direct2D", "OpenGL"},
      {"Fixed", "Vertical", "Horizontal", "Grid", "FlexGrid"},
      {"ExpandH", "ExpandV", "CenterH", "CenterV", "Left", "Right", "Top", "Bottom"},
      {"Default", "System", "Custom"},
      {"User", "Grip", "Shadow"},
      {"Simple", "MultiSelect", "Checkbox", "Dropdown", "DropdownEdit"},
      {"Checkbox", "Button"},
      {"Button", "Checkbox", "RadioGroup", "Separator"},
      {"Normal", "Minimized", "Maximized"},
      {"Horizontal", "Vertical"},
      {"Button", "Checkbox", "RadioGroup", "Separator"},
      {"Horizontal", "Vertical"},
  };
  // A fatal check, because the loop below indexes both tables with the same i and would read past
  // the shorter one if their sizes differed.
  ASSERT_EQ(std::size(enumerations), expected.size());
  int described = 0;
  for (size_t i = 0; i < expected.size(); ++i) {
    const Enumeration& e = enumerations[i];
    EXPECT_EQ(e.names, expected[i]) << e.node;
    TAV::StrongPtr<Root::APINode> node = mAPI->Find(e.node);
    // Skipping an undescribed node would let the description check pass without comparing
    // anything, which is why the nodes found are counted and held to a minimum after the loop.
    if (!node) continue;
    ++described;
    EXPECT_EQ(node->Is(e.flags ? Root::Enum_APINodeType::E_flags : Root::Enum_APINodeType::E_enum), true) << e.node;
    std::vector<std::string> constants;
    // The children are taken in the order the node holds them, so the comparison also catches
    // constants that are all present but in a different order.
    for (const TAV::StrongPtr<Root::APINode>& constant : node->Get_Children()) constants.push_back(constant->m_Name);
    EXPECT_EQ(constants, e.names) << e.node;
  }
  EXPECT_GE(described, 3);  // the namespace's three at least
#undef GUI_TEST_LIST
#undef GUI_TEST_NAME

  // The namespace's types and tables; a flags set's names are its bits.
  EXPECT_EQ(static_cast<int>(GUI::Enum_CanvasClearing::E_None), 3);
  EXPECT_EQ(static_cast<int>(GUI::Enum_FileDialogFlags::E_MultipleFiles), 1);
  EXPECT_EQ(static_cast<int>(GUI::Enum_ColorDialogFlags::E_Alpha), 1);
  // A plain enumeration counts from 0, so None, the fourth name, has value 3 and is found at index
  // 3 of the name table. It is not the zero value.
  EXPECT_EQ(GUI::EnumNames_CanvasClearing[3], "None");
  EXPECT_TRUE(TAV::FlagsSet<GUI::Enum_FileDialogFlags>);
  EXPECT_FALSE(TAV::FlagsSet<GUI::Enum_CanvasClearing>);
  // Flags take one bit per name in list order. Top is the seventh name, so it gets bit 6, which is
  // 64.
  EXPECT_EQ(static_cast<int>(Probe::Enum_ControlAlignment::E_Top), 64);
  // ExpandH is bit 0 and CenterV is bit 3, so together they give 1 + 8 = 9.
  EXPECT_EQ(static_cast<int>(Probe::Enum_ControlAlignment::E_ExpandH | Probe::Enum_ControlAlignment::E_CenterV), 9);
}

// A structure class of the plug-in's kind (a notebook tab's stand-in).
struct Tab : TAV::RecordType<Tab> {
  // Registering a structure stores callbacks to construct, compare and serialize it, so even this
  // minimal type has to provide a comparison and a Serialize method, empty as it is.
  int32_t mIndex = 0;
  bool operator==(const Tab&) const = default;
  void Serialize(TAV::Serial*) {}
};

// Type registration over fixture descriptions of the GUI classes.
class GUITypeRegistration : public testing::Test {
 protected:
  // A test that never built a registry ends here with a null pointer, whose deletion does nothing.
  // The global is cleared so that no later test sees the deleted registry.
  void TearDown() override {
    delete mAPI;
    TAV::gAPI = nullptr;
  }
  // A registry of Root's description and this GUI description, spawned.
  void Build(const std::string& gui) {
    // A test may build more than once. Deleting the old registry first lets the nodes it owned go,
    // so that the classes' weak type handles expire; otherwise a class missing from the new
    // description would still look bound from the previous round.
    delete mAPI;
    mAPI = new TAV::API();
    TAV::gAPI = mAPI;
    // Root's description goes in before the GUI one, whose classes name Root types as their bases.
    // Both are added before the tree is spawned below.
    for (const std::string& text : {std::string(TAV::ReadFile(String(TAV_API_DIR) + "/Root.xml")), gui}) {
      TAV::SerialXMLRead reader;
      reader.Parse(text);
      // A fatal failure here only returns from Build; the calling test carries on with a registry
      // that has not been spawned.
      ASSERT_FALSE(reader.HasError()) << reader.GetError();
      mAPI->AddDescription(&reader);
    }
    mAPI->Spawn(mAPI->GetRootNode());
  }
  TAV::API* mAPI = nullptr;
};

TEST_F(GUITypeRegistration, AMissingClassIsReportedOnceAndTheOthersRegister) {
  // The description lists the other GUI classes and leaves out Renderer, so exactly one
  // registration has no node to bind to.
  Build(R"(<namespace Name="GUI">
             <class Name="Config" Type="Root.Config"/>
             <class Name="WindowResource" Type="Root.ObjectResource"/>
             <class Name="Clipboard" Flags="struct"/>
             <class Name="RenderContext" Type="Root.Abstract"/>
             <class Name="ControlEditorData" Flags="struct"/>
             <class Name="Control" Type="Root.Instance"/>
             <class Name="Button" Type="GUI.Control"/>
             <class Name="Textbox" Type="GUI.Control"/>
             <class Name="Label" Type="GUI.Control"/>
             <class Name="Picture" Type="GUI.Control"/>
             <class Name="Listbox" Type="GUI.Control"/>
             <class Name="GraphicListboxItem" Flags="struct"/>
             <class Name="GraphicListbox" Type="GUI.Control"/>
             <class Name="DatalessListbox" Type="GUI.Control"/>
             <class Name="Toggle" Type="GUI.Control"/>
             <class Name="Scrollbar" Type="GUI.Control"/>
             <class Name="Slider" Type="GUI.Control"/>
             <class Name="ToolbarTool" Type="Root.Instance"/>
             <class Name="Toolbar" Type="GUI.Control"/>
             <class Name="Menu" Type="Root.Instance"/>
             <class Name="Menubar" Type="GUI.Control"/>
             <class Name="NotebookTab" Flags="struct"/>
             <class Name="Notebook" Type="GUI.Control"/>
             <class Name="Canvas" Type="GUI.Control"/>
             <class Name="Spacer" Type="GUI.Control"/>
             <class Name="Popup" Type="GUI.Control"/>
             <class Name="Container" Type="GUI.Control"/>
             <class Name="Panel" Type="GUI.Control"/>
             <class Name="Window" Type="GUI.Control"/>
             <class Name="RFFont" Type="Root.ResourceFormat"/>
             <class Name="ResourceImageParametersMetadata" Type="Root.Abstract"/>
             <class Name="RFImage" Type="Root.ResourceFormat"/>
             <class Name="RFImageList" Type="Root.ResourceFormat"/>
             <class Name="ImageAtlasItemSection" Flags="struct"/>
             <class Name="ImageAtlasItem" Flags="struct"/>
             <class Name="RFImageAtlas" Type="Root.ResourceFormat"/>
           </namespace>)");
  LogCapture log;
  GUI::Preregister();
  int reported = 0;
  // Adds 1 for each entry with this text. Counting the one message rather than comparing the whole
  // log keeps the check independent of anything else registration may report.
  for (const Root::LogEntry& entry : log.Entries()) reported += entry.Message == "Could not register type.";
  EXPECT_EQ(reported, 1);
  EXPECT_TRUE(Renderer::sType.expired());
  ASSERT_FALSE(Metadata::sType.expired());
  EXPECT_EQ(Metadata::sType.lock()->Func_GetURI(), "GUI.ResourceImageParametersMetadata");

  // A missing structure class: one message, and the rows after it register.
  log.Reset();
  // The name has no node in the description, so this call must report and return. The valid
  // registration after it shows that one failure does not stop the next, and the log must hold a
  // single message for the pair.
  mAPI->RegisterStruct<Tab>("GUI.MissingTab");
  mAPI->RegisterType<Metadata>("GUI.ResourceImageParametersMetadata");
  EXPECT_EQ(log.Messages(), std::vector<std::string>{"Could not register type."});
  EXPECT_FALSE(Metadata::sType.expired());

  // The URI resolver of a class whose node is missing is not stored; a
  // structure node holds three callbacks, no factory.
  log.Reset();
  // This second registry has no WindowResource node, so the handle bound during the first build is
  // no longer valid and the URI step has nothing to attach its resolver to.
  Build(R"(<namespace Name="GUI">
             <class Name="Renderer" Type="Root.Abstract"/>
             <class Name="NotebookTab" Flags="struct"/>
           </namespace>)");
  mAPI->RegisterURI<GUI::WindowResource>();
  EXPECT_EQ(log.Messages(), std::vector<std::string>{"Type is not registered."});
  mAPI->RegisterStruct<Tab>("GUI.NotebookTab");
  TAV::StrongPtr<Root::APINode> tab = Tab::sType.lock();
  ASSERT_TRUE(tab);
  // The missing factory is what sets a structure apart from an object class. The table test
  // further down counts the two kinds by the same sign.
  EXPECT_TRUE(tab->m_TypeConstruct && tab->m_TypeEqual && tab->m_TypeSerialize);
  EXPECT_FALSE(tab->m_TypeNew);
  EXPECT_FALSE(tab->m_TypeFindURI);
}

// The GUI classes in the order the class table registers them: the node's
// name and the class's type handle, as each row binds them.
struct ClassHandle {
  std::string name;
  // Points to the class's static handle instead of copying it, so each read shows the binding made
  // by the latest registration even though the list is built only once.
  const TAV::WeakPtr<Root::APINode>* type;
};
// Derives the node name and the handle from one token, so the two cannot drift apart: Config gives
// the name GUI.Config and the address of GUI::Config::sType.
#define GUI_TEST_CLASS(C) ClassHandle{"GUI." #C, &GUI::C::sType}
// The order is part of the check: another test compares these names one by one with the class
// table. A class added to the table must be added here at the same place, and the counts of 31 and
// 6 there must follow, which make up the 37 entries.
const std::vector<ClassHandle>& GUIClassHandles() {
  static const std::vector<ClassHandle> sHandles = {
      GUI_TEST_CLASS(Config), GUI_TEST_CLASS(WindowResource), GUI_TEST_CLASS(Clipboard),
      GUI_TEST_CLASS(RenderContext), GUI_TEST_CLASS(Renderer), GUI_TEST_CLASS(ControlEditorData),
      GUI_TEST_CLASS(Control), GUI_TEST_CLASS(Button), GUI_TEST_CLASS(Textbox), GUI_TEST_CLASS(Label),
      GUI_TEST_CLASS(Picture), GUI_TEST_CLASS(Listbox), GUI_TEST_CLASS(GraphicListboxItem),
      GUI_TEST_CLASS(GraphicListbox), GUI_TEST_CLASS(DatalessListbox), GUI_TEST_CLASS(Toggle),
      GUI_TEST_CLASS(Scrollbar), GUI_TEST_CLASS(Slider), GUI_TEST_CLASS(ToolbarTool), GUI_TEST_CLASS(Toolbar),
      GUI_TEST_CLASS(Menu), GUI_TEST_CLASS(Menubar), GUI_TEST_CLASS(NotebookTab), GUI_TEST_CLASS(Notebook),
      GUI_TEST_CLASS(Canvas), GUI_TEST_CLASS(Spacer), GUI_TEST_CLASS(Popup), GUI_TEST_CLASS(Container),
      GUI_TEST_CLASS(Panel), GUI_TEST_CLASS(Window), GUI_TEST_CLASS(RFFont),
      GUI_TEST_CLASS(ResourceImageParametersMetadata), GUI_TEST_CLASS(RFImage), GUI_TEST_CLASS(RFImageList),
      GUI_TEST_CLASS(ImageAtlasItemSection), GUI_TEST_CLASS(ImageAtlasItem), GUI_TEST_CLASS(RFImageAtlas)};
  return sHandles;
}
#undef GUI_TEST_CLASS

// A description of every GUI class node but one, registered by the table:
// the missing class alone is reported, once, and stays unbound.
TEST_F(GUITypeRegistration, AClassMissingFromTheDescriptionIsReportedOnceAndTheRowsAfterItRegister) {
  // One structure and one object class, the latter being the only class with a URI resolver, so
  // the two rounds cover both kinds and the two possible outcomes of the URI step.
  for (const char* missing : {"GUI.NotebookTab", "GUI.WindowResource"}) {
    SCOPED_TRACE(missing);
    std::string description = "<namespace Name=\"GUI\">";
    // Dropping the first four characters removes the prefix, so GUI.Config becomes Config inside
    // the GUI namespace. No base type or flags are given: the registration checked here needs only
    // a node of the right name.
    for (const ClassHandle& handle : GUIClassHandles())
      if (handle.name != missing) description += "<class Name=\"" + handle.name.substr(4) + "\"/>";
    Build(description + "</namespace>");
    LogCapture log;
    GUI::Preregister();
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Could not register type."});
    // Checks both directions at once: the missing class's handle must be expired and every other
    // one must be bound. In the second round this includes NotebookTab, which was the missing one
    // in the first.
    for (const ClassHandle& handle : GUIClassHandles())
      EXPECT_EQ(handle.type->expired(), handle.name == missing) << handle.name;
    // The table's URI step comes later, with the member rows.
    log.Reset();
    // Most rows have no URI step, and their entry is empty, hence the test before the call.
    for (const TAV::ClassRow& row : GUI::TypeRows())
      if (row.uri) row.uri(*mAPI);
    // The constant is turned into a string so that the text is compared and not the two pointers.
    // Only when the window resource lacks its node does its URI step have something to report.
    const bool unregistered = std::string(missing) == "GUI.WindowResource";
    EXPECT_EQ(log.Messages(), unregistered ? std::vector<std::string>{"Type is not registered."}
                                           : std::vector<std::string>());
  }
}

using GUITypes = GUIScheme;

TEST_F(GUITypes, TypeNodesHoldFourCallbacks) {
  for (const char* name : {"GUI.Renderer", "GUI.ResourceImageParametersMetadata"}) {
    TAV::StrongPtr<Root::APINode> node = Node(name);
    ASSERT_TRUE(node) << name;
    EXPECT_TRUE(node->m_TypeNew && node->m_TypeConstruct && node->m_TypeEqual && node->m_TypeSerialize) << name;
    // Neither class resolves URIs, so this callback must stay empty; a non-empty one would mean
    // the URI step ran for the wrong row.
    EXPECT_FALSE(node->m_TypeFindURI) << name;
  }
}

// The class table over the runtime's description: its rows in order, each
// type handle on its node, 31 object classes with the four object
// callbacks, 6 structures without a factory, the window resource alone
// resolving URIs.
TEST_F(GUITypes, TheClassTableBindsEveryClassToItsNodeByKind) {
  std::vector<std::string> rows, expected;
  // The names are gathered into two lists and compared whole, so a missing, extra or misplaced row
  // shows up in one failure message with both sequences.
  for (const TAV::ClassRow& row : GUI::TypeRows()) rows.push_back(row.name);
  for (const ClassHandle& handle : GUIClassHandles()) expected.push_back(handle.name);
  EXPECT_EQ(rows, expected);
  int types = 0, structures = 0;
  for (const ClassHandle& handle : GUIClassHandles()) {
    SCOPED_TRACE(handle.name);
    TAV::StrongPtr<Root::APINode> node = Node(handle.name.c_str());
    ASSERT_TRUE(node);
    // Comparing the locked handle with the node found by name catches a row that pairs the right
    // name with another class's handle.
    EXPECT_EQ(handle.type->lock(), node);
    EXPECT_TRUE(node->m_TypeConstruct && node->m_TypeEqual && node->m_TypeSerialize);
    (node->m_TypeNew ? types : structures) += 1;
    // An equality rather than a plain true check, so it demands the resolver on the window
    // resource and its absence on every other node.
    EXPECT_EQ(static_cast<bool>(node->m_TypeFindURI), handle.name == "GUI.WindowResource");
  }
  EXPECT_EQ(types, 31);
  EXPECT_EQ(structures, 6);
}

// (A renderer's registered tick observes it too: one weak reference more.)
TEST_F(GUITypes, ANewObjectIsOwnedOnceAndObservedTwice) {
  TAV::StrongPtr<Metadata> metadata = Metadata::Func__New();
  // The counts are read before the test takes its own weak pointer further down, which would add
  // one to them.
  EXPECT_EQ(metadata.use_count(), 1);
  EXPECT_EQ(metadata.Block()->WeakCount(), 2);
  // The object's reference to itself is typed as Abstract, so the pointer is cast to that base
  // before the addresses are compared.
  EXPECT_EQ(metadata->mWeakThis.lock().Ptr(), static_cast<TAV::Abstract*>(metadata.Ptr()));
  TAV::WeakPtr<TAV::Abstract> self = metadata->mWeakThis;
  // The only strong owner goes here, which ends the object. The weak pointer copied beforehand
  // remains usable and simply reports that it has expired.
  metadata.reset();
  EXPECT_TRUE(self.expired());
  EXPECT_FALSE(self.lock());
  TAV::StrongPtr<Renderer> renderer = Renderer::Func__New();
  EXPECT_EQ(renderer.use_count(), 1);
  EXPECT_EQ(renderer.Block()->WeakCount(), 3);
}

TEST_F(GUITypes, TheClassNodeMakesARegisteredRendererAndTheConstructCallbackACopy) {
  TAV::StrongPtr<Root::APINode> node = Node("GUI.Renderer");
  // Creation through the class node has to give the same result as the class's own factory: a
  // single owner, the right type node and a registered tick.
  TAV::StrongPtr<TAV::Abstract> made = node->Func_New();
  ASSERT_TRUE(made);
  EXPECT_EQ(made->GetType(false).lock(), node);
  EXPECT_EQ(made.use_count(), 1);
  EXPECT_EQ(TicksOf(made.Ptr()), 1);

  const int ticks = Root::SystemInfo::s_Ticks.size();
  // The construct callback returns a bare copy that no strong pointer owns. That is why its
  // reference to itself is empty and no tick is registered for it, and why it has to be released
  // through the matching destroy callback below.
  auto* copy = static_cast<Renderer*>(node->m_TypeConstruct(made.Ptr()));
  ASSERT_TRUE(copy);
  EXPECT_TRUE(copy->mWeakThis.expired());
  EXPECT_EQ(Root::SystemInfo::s_Ticks.size(), ticks);
  EXPECT_TRUE(node->m_TypeEqual(copy, made.Ptr()));
  node->m_TypeDestroy(copy);
  // Destroying an unregistered copy must not remove anything either; the original's registration
  // is still in the list.
  EXPECT_EQ(Root::SystemInfo::s_Ticks.size(), ticks);
}

TEST_F(GUITypes, PointerConversionsAndComparisons) {
  TAV::StrongPtr<Renderer> empty;
  // Casting an empty pointer must not create a control block, so the result is checked for both
  // the missing object and the missing block.
  TAV::StrongPtr<TAV::Abstract> cast = TAV::StaticCast<TAV::Abstract>(empty);
  EXPECT_FALSE(cast);
  EXPECT_EQ(cast.Block(), nullptr);

  TAV::StrongPtr<Renderer> live = Renderer::Func__New();
  // The new renderer's only owner is a temporary that ends with this statement, so the weak
  // pointer is already expired on the next line.
  TAV::WeakPtr<Renderer> expired = Renderer::Func__New();
  TAV::WeakPtr<Renderer> observing = live;
  struct Case {
    const char* what;
    bool equal;
    bool expected;
  };
  // The comparisons run while this table is being filled, so the loop below only reads stored
  // results. The temporary in the last case lives long enough for its own comparison.
  const Case cases[] = {
      {"expired and empty", expired == empty, true},
      {"expired and live", expired == live, false},
      {"empty weak and empty", TAV::WeakPtr<Renderer>() == empty, true},
      {"live and its object", observing == live, true},
      {"live and another", observing == TAV::StrongPtr<Renderer>(Renderer::Func__New()), false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.equal, c.expected) << c.what;

  TAV::Array<String> paths = {"a", "b"};
  LogCapture log;
  // Appending an array to itself is refused with a message and leaves the contents as they were,
  // instead of doubling them to four elements.
  TAV::ArrayAppend(paths, paths);
  EXPECT_EQ(paths, (TAV::Array<String>{"a", "b"}));
  EXPECT_TRUE(log.Has(5, "Destination and source cannot be the same array."));
  log.Reset();
  // Appending an empty array is valid and silent, which separates it from the refusal above.
  TAV::ArrayAppend(paths, TAV::Array<String>());
  EXPECT_EQ(paths.size(), 2);
  EXPECT_EQ(log.Count(), 0u);
}

// The generator over the GUI description stores and compares what each GUI
// class's rows do, in the same order.
TEST_F(GUITypes, TheRowsAgreeWithTheGenerator) {
  TAV::StrongPtr<Root::APINode> plugin = Node("GUI");
  ASSERT_TRUE(plugin);
  // The names are passed in the same order as the two lists below, so index 0 is the renderer and
  // index 1 the metadata in all three.
  const std::vector<GeneratedNames> generated =
      GenerateNames(plugin, {"GUI::Renderer", "GUI::ResourceImageParametersMetadata"});
  const std::vector<std::vector<std::string>> stored = {
      {TAV_STORED_NAMES(GUI_RENDERER_MEMBERS)}, {TAV_STORED_NAMES(GUI_RESOURCE_IMAGE_PARAMETERS_METADATA_MEMBERS)}};
  const std::vector<std::vector<std::string>> compared = {
      {TAV_COMPARED_NAMES(GUI_RENDERER_MEMBERS)},
      {TAV_COMPARED_NAMES(GUI_RESOURCE_IMAGE_PARAMETERS_METADATA_MEMBERS)}};
  // Differences are collected across both classes and both lists before the single check at the
  // end, so one run shows them all.
  std::vector<std::string> differences;
  for (size_t i = 0; i < generated.size(); ++i) {
    EXPECT_TRUE(generated[i].found) << i;
    // The address of the list being visited decides which generated names it is compared with,
    // stored against stored and compared against compared. The index goes into each line to tell
    // which class it belongs to.
    for (auto* list : {&stored, &compared})
      for (const std::string& line : NameDifferences(std::to_string(i), (*list)[i],
                                                     list == &stored ? generated[i].stored : generated[i].compared))
        differences.push_back(line);
  }
  EXPECT_TRUE(differences.empty()) << testing::PrintToString(differences);
}

}  // namespace
}  // namespace tavtest
