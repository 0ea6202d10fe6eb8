#pragma once
// GUI.GraphicListboxItem: one entry of a graphic list box, a structure held
// by value. It names the entry (Key), carries a payload (Data) and a free
// text (Tag), asks for a size and links to a parent entry by its key or its
// data. While its list has a widget, IndexHandle names the item's record
// there, and Selected, Expanded and Visible ask and tell the widget; a
// handle that names no record of a live list's widget (scripts may write
// any) leaves the item with the values it stores, Hovered false and Area
// empty.
#include "base/TypeCallbacks.h"
#include "model/MemberTable.h"
#include "model/value/Rect.h"
#include "model/value/Vector.h"

class gui_graphic_listbox;

namespace GUI {

class GraphicListbox;

// The list link is set from a reading serialiser's parent and never
// compared; the data links, the handle and Ellipsis are compared and never
// stored; the four states are stored through their accessors.
// clang-format off
#define GUI_GRAPHIC_LISTBOX_ITEM_MEMBERS(X, C)                                                          \
  X(C, FIELD, GraphicListbox, TAV::WeakPtr<GraphicListbox>, , parent, field)                            \
  X(C, FIELD, Key, String, , kept, field)                                                               \
  X(C, FIELD, Data, TAV::StrongPtr<TAV::Abstract>, , state, field)                                      \
  X(C, FIELD, Tag, String, , kept, field)                                                               \
  X(C, FIELD, Size, Root::Vector2, , kept, field)                                                       \
  X(C, FIELD, ParentKey, String, , kept, field)                                                         \
  X(C, FIELD, ParentData, TAV::StrongPtr<TAV::Abstract>, , state, field)                                \
  X(C, FIELD, IndexHandle, int32_t, -1, state, field)                                                   \
  X(C, FIELD, Ellipsis, bool, false, state, field)                                                      \
  X(C, FIELD, Selected, bool, false, via, accessors)                                                    \
  X(C, FIELD, Expanded, bool, false, via, accessors)                                                    \
  X(C, FIELD, Visible, bool, true, via, accessors)                                                      \
  X(C, FIELD, LineBreak, bool, false, via, accessors)                                                   \
  X(C, PROPERTY, Area, getter)                                                                          \
  X(C, PROPERTY, Hovered, getter)                                                                       \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<GraphicListboxItem>>)                      \
  X(C, BIND, _New2, (TAV::Constructor<GraphicListboxItem::Func__New2, TAV::Literal{""}, nullptr,         \
                                      TAV::Literal{"{0, 0}"}, TAV::Literal{""}>))
// clang-format on

struct GraphicListboxItem : TAV::RecordType<GraphicListboxItem> {
  TAV_DECLARE_MEMBERS(GUI_GRAPHIC_LISTBOX_ITEM_MEMBERS)

  GraphicListboxItem() = default;
  GraphicListboxItem(String key, TAV::StrongPtr<TAV::Abstract> data, String parentKey = {},
                     TAV::StrongPtr<TAV::Abstract> parentData = {}, Root::Vector2 size = {}, String tag = {});
  static constexpr auto Func__New2 =
      &TAV::NewWith<GraphicListboxItem, String, TAV::StrongPtr<TAV::Abstract>, String, TAV::StrongPtr<TAV::Abstract>,
                    Root::Vector2, String>;

  void Serialize(TAV::Serial* serial);
  TAV_FIELD_EQUALITY(GraphicListboxItem, GUI_GRAPHIC_LISTBOX_ITEM_MEMBERS)

  // With a record, read from the widget first (and kept).
  bool Get_Selected();
  // Stored; with a record, told to the widget, quietly when the list's
  // RefreshChildren is false.
  void Set_Selected(const bool& selected);
  bool Get_Expanded();
  void Set_Expanded(const bool& expanded);
  bool Get_Visible();
  void Set_Visible(const bool& visible);
  // Stored only: the widget takes it when the list hands it its items.
  bool Get_LineBreak() const { return m_LineBreak; }
  void Set_LineBreak(const bool& lineBreak) { m_LineBreak = lineBreak; }
  // The record's rectangle in units; empty without a record.
  Root::Rect Get_Area() const;
  // Whether the record is the widget's hovered one; false without a record.
  bool Get_Hovered() const;

  // The widget of the item's live list when IndexHandle names one of its
  // records, else none: every state accessor asks this first.
  gui_graphic_listbox* RecordWidget() const;
};

}  // namespace GUI
