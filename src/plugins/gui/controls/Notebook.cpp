#include "plugins/gui/controls/Notebook.h"

#include <algorithm>

#include "base/Log.h"
#include "base/SerialMembers.h"
#include "base/Variant.h"
#include "model/ArrayAccessors.h"
#include "model/script/Script.h"
#include "plugins/gui/control/ControlEvents.h"
#include "plugins/gui/control/Geometry.h"
#include "plugins/gui/controls/ChangedEvent.h"
#include "plugins/gui/font/RFFont.h"
#include "plugins/gui/image/RFImage.h"
#include "plugins/root/resource/ResolveResource.h"
#include "plugins/root/resource/WaitForFormat.h"
#include "toolkit/Notebook.h"

namespace GUI {

NotebookListener gNotebookListener;

TAV_DEFINE_SERIALIZE_FIELDS(NotebookTab, GUI_NOTEBOOK_TAB_MEMBERS)

void NotebookTab::Set_Text(const String& text) {
  if (TAV::StrongPtr<Notebook> notebook = m_Notebook.lock()) notebook->RenamePage(*this, text);
  m_Text = text;
}

TAV_DEFINE_MEMBERS(Notebook, GUI_NOTEBOOK_MEMBERS)
TAV_DEFINE_OBJECT_SCHEME(Notebook, Control, GUI_NOTEBOOK_MEMBERS)

namespace {

// A colour that is not set (alpha 0) leaves the toolkit's own: handing it
// over would draw the tabs and their text in transparent black, that is,
// black on black.
void NotebookColor(gui_color& target, const Root::Color& color) {
  if (color.m_Alpha != 0) target = gui_color::from_packed(color.Get_ABGR());
}

// The toolkit font of the parameters' font resource; none without one.
gui_font* NotebookFont(Root::FontParameters parameters) {
  TAV::StrongPtr<Root::Font> font = parameters.Get_Font();
  if (!font) return nullptr;
  TAV::ResolveResource(font);
  const auto* format = dynamic_cast<const RFFont*>(font->Get_RFFont().lock().Ptr());
  return format ? format->GetFont() : nullptr;
}

// A tab's control when it is the source's child `i`: the clone's child `i`.
void AdoptClonedPages(Notebook& clone) {
  const TAV::StrongPtr<Control> source = clone.m_CloneSource.lock();
  if (!source) return;
  for (NotebookTab& tab : clone.m_Tabs) {
    if (!tab.m_Control || TAV::ArrayFind(clone.m_Children, tab.m_Control) >= 0) continue;
    const int index = TAV::ArrayFind(source->m_Children, tab.m_Control);
    if (index >= 0 && index < clone.m_Children.size()) tab.m_Control = clone.m_Children[index];
  }
}

}  // namespace

void Notebook::CopyConstructor(const Notebook& source) {
  Control::CopyConstructor(source);
  // A notebook cloned inside a larger tree gets its children's clones after
  // this step: Func_Create adopts them then.
  AdoptClonedPages(*this);
}

gui_notebook* Notebook::Book() const { return dynamic_cast<gui_notebook*>(m_Widget.get()); }

void Notebook::Func_Create() {
  AdoptClonedPages(*this);
  gui_notebook_style look;
  look.page_margin = {1, 1};
  look.unused_size = {0, 0};
  const std::int32_t close = ToPixels(7.f);
  look.close_size = {close, close};
  NotebookColor(look.tab_color, m_TabColor);
  NotebookColor(look.selected_tab_color, m_SelectedTabColor);
  NotebookColor(look.unused_color, m_BackgroundColor);
  NotebookColor(look.text_color, m_TextColor);
  NotebookColor(look.selected_text_color, m_SelectedTextColor);
  NotebookColor(look.arrow_color, m_ArrowColor);
  NotebookColor(look.close_color, m_ArrowColor);
  NotebookColor(look.border_light_color, m_BorderLightColor);
  NotebookColor(look.border_dark_color, m_BorderDarkColor);
  look.selected_font = NotebookFont(m_SelectedFont);
  // A side outside the four (a raw number a script stored) is Left.
  const auto direction = static_cast<std::int32_t>(m_TabDirection);
  const std::int32_t side = direction >= 0 && direction <= 3 ? direction : 0;
  auto* book = new gui_notebook(look, side, side % 2 == 0 ? 2 : 1);
  m_Widget.reset(book);
  mIcons.get().clear();
  if (!m_Tabs.empty() && !m_Tabs[0].m_Control)
    for (int i = 0; i < std::min(m_Tabs.size(), m_Children.size()); ++i) m_Tabs[i].m_Control = m_Children[i];
  // A script the pages' creation runs may change the tabs or the widget.
  for (int i = 0; i < m_Tabs.size() && m_Widget.get() == book; ++i) AddPage(NotebookTab(m_Tabs[i]));
  if (m_Widget.get() != book) return;
  book->add_listener(&gNotebookListener, ListenerKey(), false, true);
  Control::Func_Create();
}

void Notebook::AddPage(const NotebookTab& tab) {
  gui_widget* page = nullptr;
  if (tab.m_Control) {
    tab.m_Control->CreateWidget();
    page = tab.m_Control->GetWidget();
  }
  gui_notebook* book = Book();
  if (!book) return;
  book->add_tab(page, tab.m_Text, nullptr, tab.m_CloseButton);
  if (tab.m_Icon.expired()) return;
  // The icon shows once its image has its GUI format: at once for a loaded
  // image, in the frame in which loading ends for a loading one. The page
  // is then found again by its tab.
  const TAV::WeakPtr<Notebook> self = GetThis();
  TAV::WaitForResourceFormat<RFImage>("code/api/gui/gui/notebook/method_addtab", 20, tab.m_Icon, [self, tab] {
    if (TAV::StrongPtr<Notebook> notebook = self.lock()) notebook->ShowIcon(tab);
  });
}

void Notebook::ShowIcon(const NotebookTab& tab) {
  gui_notebook* book = Book();
  TAV::StrongPtr<Root::Image> image = tab.m_Icon.lock();
  const int index = TAV::ArrayFind(m_Tabs, tab);
  if (!book || !image || index < 0 || index >= book->get_tab_count()) return;
  TAV::ResolveResource(image);
  TAV::StrongPtr<RFImage> format = RFImage::Of(image);
  if (!format || !format->GetImage()) return;
  mIcons.get().push_back(format->m_Image);
  book->set_tab_icon(index, format->GetImage());
}

void Notebook::Func_AddTab(const TAV::StrongPtr<Control>& control, const String& text,
                           const TAV::StrongPtr<Root::Image>& icon, const TAV::StrongPtr<TAV::Abstract>& data,
                           bool closeButton) {
  // The notebook or one of its ancestors as its own page would close a
  // loop in the tree: refused as adding a child is.
  for (TAV::StrongPtr<Control> up = GetThis(); up && control; up = up->m_Parent.lock()) {
    if (up == control) {
      TAV::Log(0, TAV::Level::Error, "Cannot add a control to its own subtree.");
      return;
    }
  }
  NotebookTab tab;
  tab.m_Control = control;
  tab.m_Text = text;
  tab.m_Icon = icon;
  tab.m_Data = data;
  tab.m_CloseButton = closeButton;
  Func__Add_Tabs(tab);
  if (control) {
    if (TAV::ArrayFind(m_Children, control) < 0) m_Children.push_back(control);
    control->m_Parent = GetThis();
    if (control->m_OwnerInstance.expired()) control->m_OwnerInstance = m_OwnerInstance;
  }
  if (m_Widget) AddPage(tab);
}

void Notebook::DestroyTabAt(int index, bool takePage) {
  if (index >= 0 && index < m_Tabs.size() && m_Widget) {
    const TAV::StrongPtr<Control> control = m_Tabs[index].m_Control;
    // The page goes before its widget does: no toolkit page keeps a
    // destroyed control's widget.
    if (gui_notebook* book = Book(); takePage && book && index < book->get_tab_count()) book->remove_tab(index);
    if (control) control->Func_Destroy();
  }
  m_Tabs.remove(index);
}

void Notebook::Func_DestroyTab(int index) { DestroyTabAt(index, true); }

void Notebook::Func_RemoveTab(int index) {
  if (gui_notebook* book = Book()) book->remove_tab(index);
  DestroyTabAt(index, false);
}

int32_t Notebook::Get_SelectedTabIndex() {
  if (gui_notebook* book = Book()) m_SelectedTabIndex = book->get_selected_tab();
  return m_SelectedTabIndex;
}

void Notebook::Set_SelectedTabIndex(const int32_t& index) { SelectIndex(index); }

void Notebook::SelectIndex(int index) {
  m_SelectedTabIndex = index;
  if (gui_notebook* book = Book()) book->select_tab(index);
}

String Notebook::Get_SelectedTabText() {
  const int index = Get_SelectedTabIndex();
  return index >= 0 && index < m_Tabs.size() ? m_Tabs[index].m_Text : String();
}

TAV::StrongPtr<TAV::Abstract> Notebook::Get_SelectedTabData() {
  const int index = Get_SelectedTabIndex();
  return index >= 0 && index < m_Tabs.size() ? m_Tabs[index].m_Data : TAV::StrongPtr<TAV::Abstract>();
}

void Notebook::Set_SelectedTabText(const String& text) {
  for (int i = 0; i < m_Tabs.size(); ++i)
    if (m_Tabs[i].m_Text == text) return SelectIndex(i);
}

void Notebook::Set_SelectedTabData(const TAV::StrongPtr<TAV::Abstract>& data) {
  for (int i = 0; i < m_Tabs.size(); ++i)
    if (m_Tabs[i].m_Data == data) return SelectIndex(i);
}

bool Notebook::RenamePage(const NotebookTab& tab, const String& text) {
  gui_notebook* book = Book();
  const int index = TAV::ArrayFind(m_Tabs, tab);
  if (!book || index < 0 || index >= book->get_tab_count()) return false;
  book->set_tab_text(index, text);
  book->refresh(0, nullptr);
  return true;
}

void NotebookListener::on_select(gui_event& event, std::intptr_t key) {
  RaiseChanged<Notebook>(event, key, g_event_GUI_Notebook_Changed);
}

void NotebookListener::on_tab_close(gui_value_event& event, std::intptr_t key) {
  TAV::StrongPtr<Notebook> notebook = TAV::DynamicCast<Notebook>(Control::FromListenerKey(key));
  if (!notebook) return;
  const int index = event.value;
  const bool active = notebook->Get_SelectedTabIndex() == index;
  String text;
  TAV::StrongPtr<TAV::Abstract> data;
  if (index >= 0 && index < notebook->m_Tabs.size()) {
    text = notebook->m_Tabs[index].m_Text;
    data = notebook->m_Tabs[index].m_Data;
  }
  notebook->Func_DestroyTab(index);
  static constexpr const char* kNames[] = {"Index", "Text", "Data", "Active"};
  TAV::Array<Root::Variant> arguments;
  arguments.push_back(Root::Variant(int64_t{index}));
  arguments.push_back(Root::Variant(text));
  arguments.push_back(Root::Variant(data));
  arguments.push_back(Root::Variant(active));
  TAV::StrongPtr<Root::Script> script = notebook->evt_Removed;
  RaiseEvent(std::move(notebook), std::move(script), g_event_GUI_Notebook_Removed, &event, kNames, arguments);
}

}  // namespace GUI
