#pragma once
// GUI.GraphicListbox: the custom-drawn list and tree of keyed items
// (GraphicListboxItem). The control keeps the items; its widget, a toolkit
// gui_graphic_listbox, keeps one record per item in the same order, lays
// them out, sorts them (by key then index, or by CompareCallback), draws
// headings and background and keeps hover, selection and expansion; a
// DrawItem script draws each item through the control's render context.
// Scripts select by index, display position, key, tag and data object.
//
// The widget is never given the address of anything in the item array (an
// array that moves would leave it writing into freed memory): a record's
// index is its position among the widget's records, and the list numbers
// its items' IndexHandles itself after every change while it has a widget.
#include "model/callback/Callback.h"
#include "plugins/gui/control/Control.h"
#include "plugins/gui/control/UncopiedPointer.h"
#include "plugins/gui/controls/GraphicListboxItem.h"
#include "plugins/gui/controls/ListColors.h"

class gui_graphic_listbox;

namespace GUI {

// The selection lists are edited as a whole through their accessors, with
// two departures from the kit's simplearray: _InsertAt_ ignores its index
// and adds the value when it is absent (as _Add_ does), and _SetAt_ (with
// _SetBackAt_) logs "Not implemented!" at Error and changes nothing.
#define TAV_ARRAY_STATIC_selection
#define TAV_ARRAY_CONST_selection
#define TAV_ARRAY_WRITES_selection(...) __VA_ARGS__

// The item array is native only (no node reaches it): its accessors are the
// class's own bodies, apart from the selection's table.
// clang-format off
#define GUI_GRAPHIC_LISTBOX_ITEM_ARRAY(X, C)                                                            \
  X(C, ARRAY, Items, GraphicListboxItem, replaced, TAV::kUnlinked)

#define GUI_GRAPHIC_LISTBOX_MEMBERS(X, C)                                                               \
  X(C, FIELD, Items, TAV::Array<GraphicListboxItem>, , via, none)                                       \
  X(C, FIELD, MultiSelect, bool, false, kept, field)                                                    \
  X(C, FIELD, SiblingsOnlyMultiSelect, bool, false, kept, field)                                        \
  X(C, FIELD, Sorted, bool, true, kept, field)                                                          \
  X(C, FIELD, CompareCallback, Root::Callback, , state, none)                                           \
  X(C, FIELD, CompareReverse, bool, false, kept, field)                                                 \
  X(C, FIELD, BlendSelection, bool, false, kept, field)                                                 \
  X(C, FIELD, OverrideSelectionArea, Root::Rect, , kept, field)                                         \
  X(C, FIELD, Indentation, int32_t, 6, kept, field)                                                     \
  GUI_LIST_HIGHLIGHT_COLOR_ROWS(X, C)                                                                   \
  X(C, FIELD, CategoryBackgroundColor, Root::Color, (0, 0, 0, 0), style, field)                         \
  X(C, FIELD, CategoryTextColor, Root::Color, (0, 0, 0, 0), style, field)                               \
  X(C, FIELD, CategoryBorderColor, Root::Color, (0, 0, 0, 0), style, field)                             \
  GUI_LIST_SCROLL_COLOR_ROWS(X, C)                                                                      \
  X(C, FIELD, IconTintColor, Root::Color, (255, 255, 255, 255), style, field)                           \
  X(C, FIELD, CollapseImage, TAV::WeakPtr<Root::Image>, , styleresource, field)                         \
  X(C, FIELD, ExpandImage, TAV::WeakPtr<Root::Image>, , styleresource, field)                           \
  X(C, FIELD, ExpandCollapseTintColor, Root::Color, (255, 255, 255, 255), style, field)                 \
  X(C, FIELD, HeadingDepth, int32_t, -1, kept, field)                                                   \
  X(C, FIELD, HeadingKeySeparator, String, , kept, field)                                               \
  X(C, FIELD, BackgroundImage, TAV::WeakPtr<Root::Image>, , styleresource, field)                       \
  X(C, FIELD, BackgroundImageTintColor, Root::Color, (255, 255, 255, 255), style, field)                \
  X(C, FIELD, BackgroundImageScale, float, 0.5f, style, field)                                          \
  X(C, PROPERTY, SelectedIndex, accessors)                                                              \
  X(C, PROPERTY, SelectedIndices, accessors)                                                            \
  X(C, ARRAY, SelectedIndices, int32_t, selection, TAV::kUnlinked)                                      \
  X(C, PROPERTY, SelectedRecursiveIndices, getter)                                                      \
  X(C, ARRAY, SelectedRecursiveIndices, int32_t, computed, TAV::kUnlinked)                              \
  X(C, PROPERTY, SelectedMappedIndex, accessors)                                                        \
  X(C, PROPERTY, SelectedData, accessors)                                                               \
  X(C, PROPERTY, SelectedDatas, accessors)                                                              \
  X(C, ARRAY, SelectedDatas, TAV::StrongPtr<TAV::Abstract>, selection, TAV::kUnlinked)                  \
  X(C, PROPERTY, SelectedRecursiveDatas, getter)                                                        \
  X(C, ARRAY, SelectedRecursiveDatas, TAV::StrongPtr<TAV::Abstract>, computed, TAV::kUnlinked)          \
  X(C, PROPERTY, SelectedKey, accessors)                                                                \
  X(C, PROPERTY, SelectedKeys, accessors)                                                               \
  X(C, ARRAY, SelectedKeys, String, selection, TAV::kUnlinked)                                          \
  X(C, PROPERTY, SelectedRecursiveKeys, getter)                                                         \
  X(C, ARRAY, SelectedRecursiveKeys, String, computed, TAV::kUnlinked)                                  \
  X(C, PROPERTY, SelectedTag, accessors)                                                                \
  X(C, PROPERTY, SelectedTags, accessors)                                                               \
  X(C, ARRAY, SelectedTags, String, selection, TAV::kUnlinked)                                          \
  X(C, PROPERTY, SelectedRecursiveTags, getter)                                                         \
  X(C, ARRAY, SelectedRecursiveTags, String, computed, TAV::kUnlinked)                                  \
  X(C, PROPERTY, SelectedCount, getter)                                                                 \
  X(C, PROPERTY, HoveredIndex, getter)                                                                  \
  X(C, PROPERTY, HoveredMappedIndex, getter)                                                            \
  X(C, PROPERTY, HoveredData, getter)                                                                   \
  X(C, PROPERTY, HoveredKey, getter)                                                                    \
  X(C, PROPERTY, HoveredEllipsis, getter)                                                               \
  X(C, PROPERTY, ScrollPosition, getter)                                                                \
  X(C, EVENT, Selected, g_event_GUI_GraphicListbox_Selected)                                            \
  X(C, EVENT, DrawItem, g_event_GUI_GraphicListbox_DrawItem)                                            \
  GUI_CONTROL_CLASS_ROWS(X, C, GraphicListbox)
// clang-format on

// The one listener every graphic list's widget carries beside the
// control's: each item the widget draws raises DrawItem, each selection
// change Selected (after its trace line), each resize scales the background
// image again. Stateless.
class GraphicListboxListener : public gui_event_handler {
 public:
  void on_owner_draw(gui_owner_draw_event& event, std::intptr_t key) override;
  void on_select(gui_event& event, std::intptr_t key) override;
  void on_resize(gui_size_event& event, std::intptr_t key) override;
};
extern GraphicListboxListener gGraphicListboxListener;

class GraphicListbox : public TAV::ApiObject<GraphicListbox, Control> {
 public:
  using Indices = TAV::Array<int32_t>;
  using Strings = TAV::Array<String>;
  using Objects = TAV::Array<TAV::StrongPtr<TAV::Abstract>>;

  TAV_DECLARE_MEMBERS(GUI_GRAPHIC_LISTBOX_MEMBERS)
  TAV_DECLARE_MEMBERS(GUI_GRAPHIC_LISTBOX_ITEM_ARRAY)
  TAV_OBJECT_SCHEME(GraphicListbox, Control, GUI_GRAPHIC_LISTBOX_MEMBERS)
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }
  // The clone's items have no records (IndexHandle -1).
  void CopyConstructor(const GraphicListbox& source);

  // Custom, whatever Theme says: the toolkit has only its own drawing.
  Enum_ControlTheme Get_ConcreteTheme() const override { return Enum_ControlTheme::E_Custom; }
  // Makes the widget from the properties (tinted expand and collapse
  // images, the comparison when Sorted), a fresh render context, and hands
  // it every item.
  void Func_Create() override;

  const TAV::Array<GraphicListboxItem>& Get_Items() const { return m_Items; }
  // Stored; with a widget, every record made again from the items, which
  // are linked to this list and numbered.
  void Set_Items(const TAV::Array<GraphicListboxItem>& items);

  int32_t Get_SelectedIndex();
  void Set_SelectedIndex(const int32_t& index);
  Indices Get_SelectedIndices();
  void Set_SelectedIndices(const Indices& indices);
  Indices Get_SelectedRecursiveIndices();
  int32_t Get_SelectedMappedIndex();
  void Set_SelectedMappedIndex(const int32_t& position);
  TAV::StrongPtr<TAV::Abstract> Get_SelectedData();
  void Set_SelectedData(const TAV::StrongPtr<TAV::Abstract>& data);
  Objects Get_SelectedDatas();
  void Set_SelectedDatas(const Objects& datas);
  Objects Get_SelectedRecursiveDatas();
  String Get_SelectedKey();
  void Set_SelectedKey(const String& key);
  Strings Get_SelectedKeys();
  void Set_SelectedKeys(const Strings& keys);
  Strings Get_SelectedRecursiveKeys();
  String Get_SelectedTag();
  void Set_SelectedTag(const String& tag);
  Strings Get_SelectedTags();
  void Set_SelectedTags(const Strings& tags);
  Strings Get_SelectedRecursiveTags();
  int32_t Get_SelectedCount();
  int32_t Get_HoveredIndex();
  int32_t Get_HoveredMappedIndex();
  TAV::StrongPtr<TAV::Abstract> Get_HoveredData();
  String Get_HoveredKey();
  bool Get_HoveredEllipsis();
  Root::Vector2 Get_ScrollPosition();

  // A copy of the first item whose area holds the point (units), or a
  // default item.
  GraphicListboxItem ItemAt(const Root::Vector2& point);

  gui_graphic_listbox* List() const;

  // The listener's steps.
  void DrawItem(gui_owner_draw_event& event);
  void ScaleBackground();
  // The trace line of a selection change.
  String SelectionTrace();

 protected:
  // Every item's IndexHandle -1 and the records cleared, before the widget
  // goes.
  void BeforeTearDown() override;

 private:
  // The widget's records numbered onto the items: item i names record i
  // while the widget has that many, else none.
  void NumberItems();
  // A record for the item, at the end of the widget's.
  void AddRecord(GraphicListboxItem& item);
  // Whether the item, at the index, names record `index` of this list's
  // widget of `records` (the list's count block `own`).
  static bool NamesOwnRecord(const GraphicListboxItem& item, int index, const TAV::CountBlock* own, int records);
  // Each item selected exactly when `wanted` says so, changed items only.
  template <class Wanted> void SelectWhere(Wanted wanted);
  // The indices of the selected items, and of those with a selected
  // ancestor too.
  Indices SelectedWhere(bool recursive);
  // The first hovered item, -1 for none.
  int32_t HoveredItem();

  // The tinted and scaled copies the widget draws, kept while it may.
  Uncopied<TAV::StrongPtr<Root::Image>> mCollapseCopy, mExpandCopy, mBackgroundCopy;
};

}  // namespace GUI
