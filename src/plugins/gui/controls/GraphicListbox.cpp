/*
 * Drives a list and tree control whose items live in m_Items while a toolkit widget works from
 * numbered records made out of them. Func_Create builds the widget and loads the items through
 * Set_Items; later edits change the array first, then the records, then renumber the handles that
 * tie the two together. The selection properties all go through two walks: SelectWhere applies a
 * test to the items, and SelectedWhere collects the indices that the getters turn into keys, tags
 * or data. Events travel the other way: the shared listener finds the list from its key, then
 * draws an item through the script, raises Selected or rescales the background. Scripts may change
 * or release the list while they run, so code that calls them takes what it needs beforehand.
 */
#include "plugins/gui/controls/GraphicListbox.h"

#include <cstdint>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "base/Log.h"
#include "base/SerialMembers.h"
#include "base/Variant.h"
#include "model/ArrayAccessors.h"
#include "model/api/APINode.h"
#include "model/image/Image.h"
#include "model/resource/Resource.h"
#include "model/script/Script.h"
#include "model/system/SystemInfo.h"
#include "plugins/gui/control/ControlEvents.h"
#include "plugins/gui/control/Geometry.h"
#include "plugins/gui/image/RFImage.h"
#include "plugins/gui/render/RenderContext.h"
#include "toolkit/GraphicListBox.h"
#include "toolkit/Image.h"

// The selection lists' accessors: simplearray's, with _InsertAt_ adding an
// absent value whatever its index and _SetAt_ refused.
#define TAV_ARRAY_DEFINE_selection(Q, Name, E, storage, link)                                            \
  TAV_ARRAY_DEFINE_READING(Q, Name, E, storage)                                                          \
  void Q Func__Add_##Name(const E& value) {                                                              \
    auto list = Get_##Name();                                                                            \
    if (TAV::ArrayFind(list, value) >= 0) return;                                                        \
    list.push_back(value);                                                                               \
    Set_##Name(list);                                                                                    \
  }                                                                                                      \
  void Q Func__InsertAt_##Name(int, const E& value) { Func__Add_##Name(value); }                         \
  void Q Func__Insert_##Name(const E& before, const E& value) {                                          \
    if (TAV::ArrayFind(Get_##Name(), before) >= 0) Func__Add_##Name(value);                              \
  }                                                                                                      \
  void Q Func__SetAt_##Name(int, const E&) { GraphicListSelectionNotImplemented(); }                     \
  void Q Func__SetBackAt_##Name(int, const E&) { GraphicListSelectionNotImplemented(); }                 \
  void Q Func__RemoveAt_##Name(int index) {                                                              \
    auto list = Get_##Name();                                                                            \
    if (TAV::ArrayRemoveAt(list, index)) Set_##Name(list);                                               \
  }                                                                                                      \
  void Q Func__Remove_##Name(const E& value) {                                                           \
    auto list = Get_##Name();                                                                            \
    if (TAV::ArrayRemove(list, value)) Set_##Name(list);                                                 \
  }                                                                                                      \
  void Q Func__Clear_##Name() { Set_##Name({}); }
// A selection list has no field behind it: reading it runs the getter, which walks the items and
// returns a fresh array.
#define TAV_ARRAY_READ_selection(Name) Get_##Name()

namespace GUI {

GraphicListboxListener gGraphicListboxListener;

namespace {

// Stays above the member definitions further down, because the _SetAt_ and _SetBackAt_ bodies that
// the selection macro expands to call it.
void GraphicListSelectionNotImplemented() { TAV::Log(0, TAV::Level::Error, "Not implemented!"); }

// The widget measures in pixels and scripts in units, so positions and sizes pass through here on
// their way out to a script.
float GraphicListUnits(std::int32_t pixels) { return Root::SystemInfo::Func_UnscaleDpi(static_cast<float>(pixels)); }

Root::Rect GraphicListArea(const gui_rect& rect) {
  return {GraphicListUnits(rect.x), GraphicListUnits(rect.y), GraphicListUnits(rect.width),
          GraphicListUnits(rect.height)};
}

// A copy of the image made by the image format with the parameters; none
// when the image has gone or has no format.
TAV::StrongPtr<Root::Image> GraphicListImageCopy(const TAV::WeakPtr<Root::Image>& reference,
                                                 const Root::Color& tint, const Root::Vector2& scale) {
  TAV::StrongPtr<RFImage> format = RFImage::Of(reference.lock());
  if (!format) return {};
  Root::ImageParameters parameters;
  parameters.m_TintColor = tint;
  parameters.m_Scale = scale;
  return format->Func_ManipulateImage(parameters);
}

// The result is a bare pointer into the image's format object. Whoever hands it to the widget must
// keep the strong pointer as well, which is why the copies are stored in members.
gui_image* GraphicListToolkitImage(const TAV::StrongPtr<Root::Image>& image) {
  TAV::StrongPtr<RFImage> format = RFImage::Of(image);
  return format ? format->GetImage() : nullptr;
}

// Paired by position with the arguments array in DrawItem: six names, six values. Adding or moving
// an entry in one means doing the same in the other.
constexpr const char* kGraphicListDrawNames[] = {"RenderContext", "Area", "Index", "Key", "Data", "Item"};

// Asks for the fields of item `at` ahead of their use, when there is one:
// a long list's items lie beyond the caches, and a walk that reads a field
// or two of each waits on memory unless the next ones are on their way.
template <class... Fields>
void GraphicListFetch(const TAV::Array<GraphicListboxItem>& items, int at, Fields... fields) {
  // Only the upper end is checked, so `at` must not be negative. Callers pass a loop index plus a
  // distance, or an index taken from a selection walk.
  if (at < items.size()) (__builtin_prefetch(&(items[at].*fields)), ...);
}

// Indices of a sequence by their value, open addressing in one block with
// nothing copied: `of(i)` is index i's value (a view of text the caller
// keeps, or a pointer). The first index put for a value is the one found.
// Each slot keeps part of its value's hash, so that a probe reads another
// index's value only when that part agrees.
template <class Key, class Of> class GraphicListIndexTable {
 public:
  // Takes the most values that will be put, since the table never grows. The size is a power of
  // two, at least 16 and at least twice the count, and the shift leaves just enough high bits to
  // number the slots. For a count of 100 the size goes 16, 32, 64, 128, 256 while the shift drops
  // from 60 to 56, so the top 8 bits pick one of 256 slots.
  GraphicListIndexTable(int count, Of of) : mOf(std::move(of)) {
    std::size_t size = 16;
    for (mShift = 60; size < 2 * static_cast<std::size_t>(count); --mShift) size *= 2;
    mSlots.assign(size, Slot{});
  }
  // Probes forward from the hashed slot, wrapping by the mask, which works because the size is a
  // power of two. At most half the slots are ever taken, so the loop reaches a free one. Meeting
  // an equal value ends the call with nothing stored, which keeps the earlier index.
  void Put(int index) {
    const Key key = mOf(index);
    const std::size_t hash = Hash(key);
    std::size_t at = hash >> mShift;
    for (; mSlots[at].index >= 0; at = (at + 1) & (mSlots.size() - 1))
      if (mSlots[at].tag == Tag(hash) && mOf(mSlots[at].index) == key) return;
    mSlots[at] = {index, Tag(hash)};
    mEmpty = false;
  }
  // The index put for the value, -1 for none.
  int Find(Key key) const {
    // Spares hashing the key when nothing was put, as in a list where no item has data.
    if (mEmpty) return -1;
    const std::size_t hash = Hash(key);
    for (std::size_t at = hash >> mShift; mSlots[at].index >= 0; at = (at + 1) & (mSlots.size() - 1))
      if (mSlots[at].tag == Tag(hash) && mOf(mSlots[at].index) == key) return mSlots[at].index;
    return -1;
  }

 private:
  struct Slot {
    // A negative index marks a free slot and ends a probe, so only indices from 0 up may be put.
    int index = -1;
    std::uint32_t tag = 0;
  };
  // The slot from the product's high bits: a pointer's hash is the pointer,
  // whose low bits are the same for every aligned object.
  static std::size_t Hash(Key key) { return std::hash<Key>()(key) * 0x9E3779B97F4A7C15ull; }
  // Takes bits 8 to 39, while the slot number comes from the top of the hash. Until a table passes
  // 2^24 slots the two share no bits, so the tag tells apart values that landed in neighbouring
  // slots.
  static std::uint32_t Tag(std::size_t hash) { return static_cast<std::uint32_t>(hash >> 8); }
  Of mOf;
  int mShift = 60;
  std::vector<Slot> mSlots;
  bool mEmpty = true;
};

// Lets a caller name the key type and have the lambda's type deduced, since a lambda's type can't
// be written out.
template <class Key, class Of> GraphicListIndexTable<Key, Of> GraphicListTable(int count, Of of) {
  return GraphicListIndexTable<Key, Of>(count, std::move(of));
}

// Whether any of the wanted texts is the text: the wanted ones put once.
class GraphicListWantedTexts {
 public:
  // The table stores indices and reads the texts back through a pointer to the caller's array, so
  // that array must outlive this object and stay unchanged. Repeated texts take one slot.
  explicit GraphicListWantedTexts(const TAV::Array<String>& texts) : mTable(texts.size(), Of{&texts}) {
    for (int i = 0; i < texts.size(); ++i) mTable.Put(i);
  }
  bool Has(const String& text) const { return mTable.Find(text) >= 0; }

 private:
  struct Of {
    const TAV::Array<String>* texts;
    std::string_view operator()(int i) const { return (*texts)[i]; }
  };
  GraphicListIndexTable<std::string_view, Of> mTable;
};

}  // namespace

TAV_DEFINE_OBJECT_SCHEME(GraphicListbox, Control, GUI_GRAPHIC_LISTBOX_MEMBERS)
TAV_DEFINE_MEMBERS(GraphicListbox, GUI_GRAPHIC_LISTBOX_MEMBERS)
TAV_DEFINE_MEMBERS(GraphicListbox, GUI_GRAPHIC_LISTBOX_ITEM_ARRAY)

void GraphicListbox::CopyConstructor(const GraphicListbox& source) {
  // A copied handle numbers a record of the source's widget, which the clone doesn't share. With
  // -1, SelectedWhere answers from the state stored in the item.
  for (GraphicListboxItem& item : m_Items) item.m_IndexHandle = -1;
  Control::CopyConstructor(source);
}

// Null while there is no widget, so callers test the result before use. The cast is unchecked and
// relies on Func_Create being what fills m_Widget with this type.
gui_graphic_listbox* GraphicListbox::List() const { return static_cast<gui_graphic_listbox*>(m_Widget.get()); }

// The order matters here. The widget goes into m_Widget before Set_Items, because AddRecord
// reaches it through List(). The listener is added after the items, so loading them raises nothing
// through it.
void GraphicListbox::Func_Create() {
  gui_graphic_listbox_style record;
  record.multi_select = m_MultiSelect;
  record.siblings_only_multi_select = m_SiblingsOnlyMultiSelect;
  // Targets and sources pair up by position, and the loop below counts the seven pairs by hand. A
  // new colour needs an entry at the same place in both arrays and a larger count.
  gui_color* targets[] = {&record.hover_border,        &record.hover_background, &record.selected_border,
                          &record.selected_background, &record.category_background, &record.category_text,
                          &record.category_border};
  const Root::Color* sources[] = {&m_HoveringBorderColor,     &m_HoveringBackgroundColor, &m_SelectedBorderColor,
                                  &m_SelectedBackgroundColor, &m_CategoryBackgroundColor, &m_CategoryTextColor,
                                  &m_CategoryBorderColor};
  for (int i = 0; i < 7; ++i) *targets[i] = gui_color::from_packed(sources[i]->Get_ABGR());
  record.compare_reverse = m_CompareReverse;
  record.heading_depth = m_HeadingDepth;
  record.indentation = ToPixels(static_cast<float>(m_Indentation));
  record.heading_key_separator = m_HeadingKeySeparator;
  // Scale 1 by 1 leaves the size alone, so only the tint changes. An image that is unset or gone
  // gives an empty copy, and the style record then gets a null pointer.
  mCollapseCopy = GraphicListImageCopy(m_CollapseImage, m_ExpandCollapseTintColor, {1.f, 1.f});
  mExpandCopy = GraphicListImageCopy(m_ExpandImage, m_ExpandCollapseTintColor, {1.f, 1.f});
  record.collapse_image = GraphicListToolkitImage(mCollapseCopy);
  record.expand_image = GraphicListToolkitImage(mExpandCopy);
  auto* widget = new gui_graphic_listbox(record);
  if (m_Sorted) {
    // The comparison asks the list while it lives; its items by record.
    const TAV::WeakPtr<GraphicListbox> weak = TAV::StaticCast<GraphicListbox>(GetThisStrong());
    widget->set_compare_function([weak](const gui_graphic_listbox_item* a, const gui_graphic_listbox_item* b) {
      TAV::StrongPtr<GraphicListbox> list = weak.lock();
      // Without a callback, keys decide and equal keys fall back to position: "a" at 5 comes
      // before "b" at 2, and of two "a" records at 2 and 5 the one at 2 comes first. The fallback
      // also keeps equal keys in a definite order.
      if (!list || !list->m_CompareCallback.Func_Valid())
        return a->key != b->key ? a->key < b->key : a->position < b->position;
      // The position is checked because the array can be shorter than the records for a moment:
      // removing and clearing shrink m_Items before they touch the widget. Such a record compares
      // with null data.
      const auto dataOf = [&](const gui_graphic_listbox_item* it) {
        return it->position < static_cast<std::size_t>(list->m_Items.size())
                   ? list->m_Items[static_cast<int>(it->position)].m_Data
                   : TAV::StrongPtr<TAV::Abstract>();
      };
      // One parameter stream serves every comparison, so it is cleared first; otherwise the values
      // of the previous pair would still be in it. The callback then reads position, key and data
      // of the first record, followed by the same three of the second.
      Root::StreamMemory& parameters = list->m_CompareCallback.m_Parameters;
      parameters.Func_Clear();
      for (const gui_graphic_listbox_item* it : {a, b}) {
        parameters.Func_WriteInt(static_cast<int>(it->position));
        parameters.Func_WriteString(it->key);
        parameters.Func_WritePointer(dataOf(it));
      }
      return list->m_CompareCallback.Func_CallBool();
    });
  }
  m_Widget.reset(widget);
  m_Widget->set_properties(ListScrollColors(*this));
  m_RenderContext = RenderContext::Func__New2(TAV::StaticCast<Control>(GetThisStrong()));
  // Passing the member itself skips the copy in Set_Items and only makes the records.
  Set_Items(m_Items);
  m_Widget->add_listener(&gGraphicListboxListener, ListenerKey(), false, true);
  Control::Func_Create();
}

void GraphicListbox::BeforeTearDown() {
  // The handles are dropped before the records they number, so no item is left naming a record
  // that has been cleared.
  for (GraphicListboxItem& item : m_Items) item.m_IndexHandle = -1;
  if (gui_graphic_listbox* list = List()) list->clear_items();
}

// Handles are positions, so they go stale whenever records or items shift. With 3 records and 4
// items the handles become 0, 1, 2 and -1; with no widget they all become -1.
void GraphicListbox::NumberItems() {
  gui_graphic_listbox* list = List();
  const int records = list ? list->get_item_count() : 0;
  for (int i = 0; i < m_Items.size(); ++i) m_Items[i].m_IndexHandle = i < records ? i : -1;
}

// Needs a widget, which callers check first. The new record goes last, so its number equals the
// item's index only if the records before it match the items before it; Set_Items ensures that by
// clearing first and adding in order.
void GraphicListbox::AddRecord(GraphicListboxItem& item) {
  gui_graphic_listbox* list = List();
  item.m_GraphicListbox = TAV::StaticCast<GraphicListbox>(GetThisStrong());
  // The states as the item stores them: a handle it had names no record now.
  item.m_IndexHandle = -1;
  list->add_item(nullptr, item.m_Key, item.m_Data.Ptr(), ToPixelSize(item.m_Size), item.m_ParentKey,
                 item.m_ParentData.Ptr(), item.Get_Expanded(), item.Get_Selected(), item.Get_LineBreak());
  item.m_IndexHandle = list->get_item_count() - 1;
}

void GraphicListbox::Set_Items(const TAV::Array<GraphicListboxItem>& items) {
  // Func_Create passes m_Items itself, and then there is nothing to copy.
  if (&items != &m_Items) m_Items = items;
  gui_graphic_listbox* list = List();
  // Without a widget the items are just stored; Func_Create calls this again once there is one.
  if (!list) return;
  list->clear_items();
  for (int i = 0; i < m_Items.size(); ++i) AddRecord(m_Items[i]);
  // One refresh after the whole batch, rather than one for each record.
  list->refresh(0, nullptr);
}

GraphicListboxItem GraphicListbox::Func__GetAt_Items(int index) const { return TAV::ArrayGetAt(m_Items, index); }

void GraphicListbox::Func__Add_Items(const GraphicListboxItem& value) {
  m_Items.push_back(value);
  m_Items.back().m_GraphicListbox = TAV::StaticCast<GraphicListbox>(GetThisStrong());
  gui_graphic_listbox* list = List();
  if (!list) return;
  // The value may be a copy of an item from some list and carry that item's handle, which means
  // nothing here.
  m_Items.back().m_IndexHandle = -1;
  NumberItems();
  AddRecord(m_Items.back());
  list->refresh(0, nullptr);
}

void GraphicListbox::Func__InsertAt_Items(int index, const GraphicListboxItem& value) {
  // Worked out before the insertion, which changes the size: with 3 items, index 4 is out of range
  // now but would pass the same test afterwards. The cast to unsigned turns a negative index into
  // a huge number, so one comparison covers both ends. An index outside the range is taken to have
  // landed at the back.
  const bool inRange = static_cast<uint32_t>(index) <= static_cast<uint32_t>(m_Items.size());
  m_Items.insertat(index, value);
  (inRange ? m_Items[index] : m_Items.back()).m_GraphicListbox = TAV::StaticCast<GraphicListbox>(GetThisStrong());
  if (List()) NumberItems();
}

void GraphicListbox::Func__SetAt_Items(int index, const GraphicListboxItem& value) {
  if (!TAV::ArraySetAt(nullptr, m_Items, index, value, TAV::kUnlinked)) return;
  // The stored value may still link to the list it was copied from, so it is linked to this one.
  m_Items[index].m_GraphicListbox = TAV::StaticCast<GraphicListbox>(GetThisStrong());
  if (List()) NumberItems();
}

void GraphicListbox::Func__RemoveAt_Items(int index) {
  if (!TAV::ArrayRemoveAt(m_Items, index)) return;
  gui_graphic_listbox* list = List();
  if (!list) return;
  // The same index serves the array and the records because both are in the same order.
  // Renumbering follows since later ones move down: after removing 1 of four, the former 2 and 3
  // become 1 and 2.
  list->remove_item(index);
  NumberItems();
  list->refresh(0, nullptr);
}

void GraphicListbox::Func__Clear_Items() {
  m_Items.clear();
  if (gui_graphic_listbox* list = List()) {
    list->clear_items();
    list->refresh(0, nullptr);
  }
}

// Selection ----------------------------------------------------------------

bool GraphicListbox::NamesOwnRecord(const GraphicListboxItem& item, int index, const TAV::CountBlock* own,
                                    int records) {
  // The number alone is not enough: an item copied from another list can carry a fitting index
  // while linked to that other list. Comparing count blocks settles which list is meant without
  // calling into the item.
  return item.m_IndexHandle == index && index < records && item.m_GraphicListbox.Block() == own;
}

// Tries one quiet pass over all records and falls back to changing items one at a time. The
// fallback starts again at item 0, so `wanted` may be asked twice about the same item and must
// answer from the item and index alone, with no side effects.
template <class Wanted> void GraphicListbox::SelectWhere(Wanted wanted) {
  const int count = m_Items.size();
  gui_graphic_listbox* list = List();
  if (list && !m_RefreshChildren) {
    // Quiet changes run no handler: when every item names its own record
    // the widget takes them in one pass, as it would one by one. An item
    // with its own record stores the wanted state either way (read from the
    // record first, then set when it differs).
    const TAV::CountBlock* own = GetThisStrong().Block();
    const int records = list->get_item_count();
    std::vector<char> want(static_cast<std::size_t>(count));
    bool inOrder = true;
    for (int i = 0; i < count && inOrder; ++i) {
      GraphicListFetch(m_Items, i + 16, &GraphicListboxItem::m_Key, &GraphicListboxItem::m_IndexHandle);
      GraphicListboxItem& item = m_Items[i];
      want[static_cast<std::size_t>(i)] = wanted(i, item);
      inOrder = NamesOwnRecord(item, i, own, records);
      // Written only for an item that names its own record. If a later item breaks the order, the
      // loop below still compares against the record's state, not against this value.
      if (inOrder) item.m_Selected = want[static_cast<std::size_t>(i)];
    }
    if (inOrder) {
      list->select_quietly(want);
      return;
    }
  }
  // By index: a Selected handler run by a change may change the items.
  for (int i = 0; i < m_Items.size(); ++i) {
    // Items already in the wanted state are left untouched, so they cause no change. With 0 and 2
    // selected and only 2 wanted, item 0 is cleared and item 2 is skipped. The size is read again
    // on each round because a handler may have added or removed items.
    const bool want = wanted(i, m_Items[i]);
    if (m_Items[i].Get_Selected() != want) m_Items[i].Set_Selected(want);
  }
}

// Gives ascending item indices, whatever order the widget displays. The plain form reports
// selected items; the recursive form first records each item's own state, then walks up the
// parents.
GraphicListbox::Indices GraphicListbox::SelectedWhere(bool recursive) {
  const int count = m_Items.size();
  // An item that names its own record of this list's widget, or none,
  // answers here rather than through a call: a long list's walk is then one
  // read of the item (and its record) each, the next items fetched ahead.
  gui_graphic_listbox* list = List();
  const TAV::CountBlock* own = list ? GetThisStrong().Block() : nullptr;
  const int records = list ? list->get_item_count() : 0;
  const auto selectedAt = [&](int i) {
    GraphicListFetch(m_Items, i + 24, &GraphicListboxItem::m_IndexHandle);
    if (list) {
      GraphicListFetch(m_Items, i + 24, &GraphicListboxItem::m_GraphicListbox);
      if (const gui_graphic_listbox_item* record = list->get_item(i + 24)) __builtin_prefetch(&record->selected);
    }
    GraphicListboxItem& item = m_Items[i];
    if (item.m_IndexHandle < 0) return item.m_Selected;
    // Reading also refreshes the item's stored state from the record, so this walk changes the
    // items and the getters built on it are not const.
    if (list && NamesOwnRecord(item, i, own, records)) return item.m_Selected = list->is_item_selected(i);
    // Reached when the handle is set but doesn't match this index or this list; the item then has
    // to find its own answer.
    return item.Get_Selected();
  };
  Indices out;
  if (!recursive) {
    for (int i = 0; i < count; ++i)
      if (selectedAt(i)) out.push_back(i);
    return out;
  }
  std::vector<char> selected(static_cast<std::size_t>(count));
  // Counting first gives each table its final size. Duplicates are counted too, so the count can
  // only be too large, never too small.
  int keyed = 0, withData = 0;
  for (int i = 0; i < count; ++i) {
    selected[static_cast<std::size_t>(i)] = selectedAt(i);
    keyed += !m_Items[i].m_Key.empty();
    withData += m_Items[i].m_Data.Ptr() != nullptr;
  }
  // Parents found through tables of the first item by key and by data (each
  // sized by what it holds: the smaller, the more of it stays cached), and
  // each item's answer kept: a walk stops at a missing parent or at an item
  // already on it (a cycle), and then counts as not selected.
  auto byKey = GraphicListTable<std::string_view>(keyed, [this](int i) { return std::string_view(m_Items[i].m_Key); });
  auto byData = GraphicListTable<const TAV::Abstract*>(withData, [this](int i) { return m_Items[i].m_Data.Ptr(); });
  for (int i = 0; i < count; ++i) {
    GraphicListFetch(m_Items, i + 16, &GraphicListboxItem::m_Key);
    // Items without a key or without data stay out of that table. Where several share a key,
    // children attach to the first of them.
    if (!m_Items[i].m_Key.empty()) byKey.Put(i);
    if (m_Items[i].m_Data) byData.Put(i);
  }
  // The parent key is tried first, and the parent data only when the key is empty or matches no
  // item. An item whose parent key is unknown but whose parent data is held by item 3 gets 3; with
  // neither found the result is -1, which ends the walk.
  const auto parentOf = [&](int i) {
    const GraphicListboxItem& item = m_Items[i];
    int found = -1;
    if (!item.m_ParentKey.empty()) found = byKey.Find(item.m_ParentKey);
    if (found < 0 && item.m_ParentData) found = byData.Find(item.m_ParentData.Ptr());
    return found;
  };
  enum : char { kUnknown, kWalking, kNo, kYes };
  std::vector<char> answer(static_cast<std::size_t>(count), kUnknown);
  std::vector<int> path;
  // Each walk climbs until it meets a known answer, a selected item, the top or its own trail,
  // then gives everything it passed the same answer. Say item 0 has parent 1, item 1 has parent 2,
  // and 2 is selected: the walk from 0 passes 0 and 1, stops at 2 and marks all three yes. Later
  // starts find their answer stored, so each item is climbed through once however deep the tree.
  for (int start = 0; start < count; ++start) {
    GraphicListFetch(m_Items, start + 16, &GraphicListboxItem::m_ParentKey, &GraphicListboxItem::m_ParentData);
    int at = start;
    char result = kNo;
    while (at >= 0) {
      char& state = answer[static_cast<std::size_t>(at)];
      if (state == kYes || state == kNo) {
        result = state;
        break;
      }
      // The result is still kNo here. If items 0 and 1 are each other's parent and neither is
      // selected, the walk marks both, meets 0 again and stops; a selected item in the ring would
      // have ended it earlier with kYes.
      if (state == kWalking) break;  // a cycle without a selected item
      if (selected[static_cast<std::size_t>(at)]) {
        state = result = kYes;
        break;
      }
      state = kWalking;
      path.push_back(at);
      at = parentOf(at);
    }
    // Everything passed has the stopping point among its ancestors, so one answer holds for the
    // whole path.
    for (int walked : path) answer[static_cast<std::size_t>(walked)] = result;
    path.clear();
    if (answer[static_cast<std::size_t>(start)] == kYes) out.push_back(start);
  }
  return out;
}

// The first selected item in item order, which in a sorted list need not be the one displayed
// first; Get_SelectedMappedIndex gives that one as a display position.
int32_t GraphicListbox::Get_SelectedIndex() {
  const Indices selected = SelectedWhere(false);
  return selected.empty() ? -1 : selected[0];
}
// An index that no item has, such as the -1 the getter returns for no selection, deselects
// everything.
void GraphicListbox::Set_SelectedIndex(const int32_t& index) {
  SelectWhere([&](int i, const GraphicListboxItem&) { return i == index; });
}
GraphicListbox::Indices GraphicListbox::Get_SelectedIndices() { return SelectedWhere(false); }
void GraphicListbox::Set_SelectedIndices(const Indices& indices) {
  // A set makes each item's test one lookup. Repeated indices and those outside the list have no
  // effect.
  const std::unordered_set<int32_t> wanted(indices.begin(), indices.end());
  SelectWhere([&](int i, const GraphicListboxItem&) { return wanted.count(i) != 0; });
}
GraphicListbox::Indices GraphicListbox::Get_SelectedRecursiveIndices() { return SelectedWhere(true); }

int32_t GraphicListbox::Get_SelectedMappedIndex() {
  gui_graphic_listbox* list = List();
  if (!list) return -1;
  // Display positions are only meaningful for the current order, so it is brought up to date
  // before being read. If the display shows items 2, 0, 1 and only item 0 is selected, the result
  // is 1.
  list->update_order();
  for (int32_t position = 0; position < list->get_display_count(); ++position)
    if (list->is_item_selected(list->get_display_index(position))) return position;
  return -1;
}

void GraphicListbox::Set_SelectedMappedIndex(const int32_t& position) {
  gui_graphic_listbox* list = List();
  if (!list) return;
  list->update_order();
  const int32_t wanted = list->get_display_index(position);
  // The test for a negative index is needed because items without a record have handle -1 and
  // would otherwise match it. A position that yields no item therefore clears the selection.
  SelectWhere([&](int, const GraphicListboxItem& item) { return item.m_IndexHandle == wanted && wanted >= 0; });
}

namespace {

// The field of each listed item, in order.
template <class T, class Field> TAV::Array<T> GraphicListFields(const TAV::Array<GraphicListboxItem>& items,
                                                                 const TAV::Array<int32_t>& indices, Field field) {
  // The indices must come from a walk over this same array, as they are used unchecked. Values are
  // not merged: two selected items with the same tag give that tag twice.
  TAV::Array<T> out;
  out.Reserve(indices.size());
  for (int k = 0; k < indices.size(); ++k) {
    if (k + 16 < indices.size()) GraphicListFetch(items, indices[k + 16], field);
    out.push_back(items[indices[k]].*field);
  }
  return out;
}

}  // namespace

TAV::StrongPtr<TAV::Abstract> GraphicListbox::Get_SelectedData() {
  const int32_t at = Get_SelectedIndex();
  // Null stands both for no selection and for a selected item without data; Get_SelectedIndex
  // tells the two apart.
  return at < 0 ? TAV::StrongPtr<TAV::Abstract>() : m_Items[at].m_Data;
}
void GraphicListbox::Set_SelectedData(const TAV::StrongPtr<TAV::Abstract>& data) {
  // Every item holding this object is selected, not just the first. Null selects the items that
  // have no data.
  SelectWhere([&](int, const GraphicListboxItem& item) { return item.m_Data == data; });
}
GraphicListbox::Objects GraphicListbox::Get_SelectedDatas() {
  return GraphicListFields<TAV::StrongPtr<TAV::Abstract>>(m_Items, SelectedWhere(false), &GraphicListboxItem::m_Data);
}
void GraphicListbox::Set_SelectedDatas(const Objects& datas) {
  // Objects are matched by address, not by content, so an equal but separate object selects
  // nothing. A null among them selects the items without data.
  std::unordered_set<const TAV::Abstract*> wanted;
  for (const TAV::StrongPtr<TAV::Abstract>& data : datas) wanted.insert(data.Ptr());
  SelectWhere([&](int, const GraphicListboxItem& item) { return wanted.count(item.m_Data.Ptr()) != 0; });
}
GraphicListbox::Objects GraphicListbox::Get_SelectedRecursiveDatas() {
  return GraphicListFields<TAV::StrongPtr<TAV::Abstract>>(m_Items, SelectedWhere(true), &GraphicListboxItem::m_Data);
}

String GraphicListbox::Get_SelectedKey() {
  const int32_t at = Get_SelectedIndex();
  return at < 0 ? String() : m_Items[at].m_Key;
}
void GraphicListbox::Set_SelectedKey(const String& key) {
  // Keys need not be unique: all items with this key become selected, while Get_SelectedKey
  // reports only the first selected one.
  SelectWhere([&](int, const GraphicListboxItem& item) { return item.m_Key == key; });
}
GraphicListbox::Strings GraphicListbox::Get_SelectedKeys() {
  return GraphicListFields<String>(m_Items, SelectedWhere(false), &GraphicListboxItem::m_Key);
}
void GraphicListbox::Set_SelectedKeys(const Strings& keys) {
  // Built once, so each item costs one lookup instead of a scan of all the keys. It refers to the
  // caller's array for as long as the walk runs.
  const GraphicListWantedTexts wanted(keys);
  SelectWhere([&](int, const GraphicListboxItem& item) { return wanted.Has(item.m_Key); });
}
GraphicListbox::Strings GraphicListbox::Get_SelectedRecursiveKeys() {
  return GraphicListFields<String>(m_Items, SelectedWhere(true), &GraphicListboxItem::m_Key);
}

String GraphicListbox::Get_SelectedTag() {
  const int32_t at = Get_SelectedIndex();
  return at < 0 ? String() : m_Items[at].m_Tag;
}
void GraphicListbox::Set_SelectedTag(const String& tag) {
  SelectWhere([&](int, const GraphicListboxItem& item) { return item.m_Tag == tag; });
}
GraphicListbox::Strings GraphicListbox::Get_SelectedTags() {
  return GraphicListFields<String>(m_Items, SelectedWhere(false), &GraphicListboxItem::m_Tag);
}
void GraphicListbox::Set_SelectedTags(const Strings& tags) {
  const GraphicListWantedTexts wanted(tags);
  SelectWhere([&](int, const GraphicListboxItem& item) { return wanted.Has(item.m_Tag); });
}
GraphicListbox::Strings GraphicListbox::Get_SelectedRecursiveTags() {
  return GraphicListFields<String>(m_Items, SelectedWhere(true), &GraphicListboxItem::m_Tag);
}

// Counted by a full walk on each call, so a loop should fetch it once.
int32_t GraphicListbox::Get_SelectedCount() { return SelectedWhere(false).size(); }

// Hover and scrolling --------------------------------------------------------

int32_t GraphicListbox::HoveredItem() {
  for (int i = 0; i < m_Items.size(); ++i)
    if (m_Items[i].Get_Hovered()) return i;
  return -1;
}

int32_t GraphicListbox::Get_HoveredIndex() { return HoveredItem(); }

// Takes the hovered record from the widget and turns its index into a display position, whereas
// Get_HoveredIndex asks the items and returns an item index.
int32_t GraphicListbox::Get_HoveredMappedIndex() {
  gui_graphic_listbox* list = List();
  if (!list) return -1;
  list->update_order();
  const int32_t hovered = list->get_hovered();
  return hovered < 0 ? -1 : list->get_display_position(hovered);
}

TAV::StrongPtr<TAV::Abstract> GraphicListbox::Get_HoveredData() {
  const int32_t at = HoveredItem();
  return at < 0 ? TAV::StrongPtr<TAV::Abstract>() : m_Items[at].m_Data;
}

String GraphicListbox::Get_HoveredKey() {
  const int32_t at = HoveredItem();
  return at < 0 ? String() : m_Items[at].m_Key;
}

bool GraphicListbox::Get_HoveredEllipsis() {
  const int32_t at = HoveredItem();
  return at >= 0 && m_Items[at].m_Ellipsis;
}

Root::Vector2 GraphicListbox::Get_ScrollPosition() {
  gui_graphic_listbox* list = List();
  if (!list) return {};
  const gui_point origin = list->get_scroll_origin();
  return {GraphicListUnits(origin.x), GraphicListUnits(origin.y)};
}

GraphicListboxItem GraphicListbox::ItemAt(const Root::Vector2& point) {
  // Areas are tried in item order, so where two overlap the earlier item wins.
  for (const GraphicListboxItem& item : m_Items)
    if (item.Get_Area().Func_ContainsVector(point, false)) return item;
  return {};
}

// The widget's notifications ---------------------------------------------------

void GraphicListbox::ScaleBackground() {
  gui_graphic_listbox* list = List();
  TAV::StrongPtr<RFImage> format = RFImage::Of(m_BackgroundImage.lock());
  if (!list || !format || !format->GetImage()) return;
  const gui_size pixels = format->GetImage()->get_size();
  // The image's size is divided by further down, so an empty image must stop here.
  if (pixels.x <= 0 || pixels.y <= 0) return;
  const Root::Vector2 size(static_cast<float>(pixels.x), static_cast<float>(pixels.y));
  const Root::Vector2 dpi = Get_Size().Get_ScaleDpi();
  // The target is a share of the control's own size, so every resize needs a new copy. For an 800
  // by 600 control and a scale of 0.5 it is 400 by 300. If a 200 by 100 image is then fitted to
  // 400 by 200, its factors are 2 and 2.
  const Root::Vector2 target(dpi.m_X * m_BackgroundImageScale, dpi.m_Y * m_BackgroundImageScale);
  const Root::Vector2 fitted = Root::Vector2::Func_ScaleAspect(size, target);
  TAV::StrongPtr<Root::Image> copy =
      GraphicListImageCopy(m_BackgroundImage, m_BackgroundImageTintColor, {fitted.m_X / size.m_X, fitted.m_Y / size.m_Y});
  gui_image* image = GraphicListToolkitImage(copy);
  // When no copy can be made, the background set earlier stays in place.
  if (!image) return;
  mBackgroundCopy = copy;
  list->set_background_image(image);
}

String GraphicListbox::SelectionTrace() {
  TAV::StrongPtr<Root::Instance> owner = m_OwnerInstance.lock();
  String line = "Selected: " + (owner ? owner->m_Name : String("???")) + "." + m_Name + " {";
  bool first = true;
  for (int32_t i : SelectedWhere(false)) {
    const GraphicListboxItem& item = m_Items[i];
    // The key is preferred, then the URI of a node or resource, and this text when neither
    // applies. For list Files in an instance named Main, with one selected item keyed a and one
    // without key or data, the line reads "Selected: Main.Files {a,{entry}}".
    String entry = "{entry}";
    if (!item.m_Key.empty())
      entry = item.m_Key;
    else if (dynamic_cast<const Root::APINode*>(item.m_Data.Ptr()) || dynamic_cast<const Root::Resource*>(item.m_Data.Ptr()))
      entry = item.m_Data->Func_GetURI();
    line += (first ? "" : ",") + entry;
    first = false;
  }
  return line + "}";
}

void GraphicListbox::DrawItem(gui_owner_draw_event& event) {
  // Only the list's items come here: the listener sits on its widgets alone.
  auto& draw = static_cast<gui_item_draw_event&>(event);
  gui_graphic_listbox* list = List();
  TAV::StrongPtr<Root::Script> script = evt_DrawItem;
  // Without a valid script or anything to draw on, the event is left unhandled.
  if (!list || !draw.item || !draw.painter || !script || !script->Func_Valid()) return;
  if (IsFrozen()) {
    // While frozen the script isn't run, yet the event still counts as handled.
    event.set_handled();
    return;
  }
  // All that is needed from the record is read before the script runs, because the script may
  // change the list and its records.
  const auto index = static_cast<int32_t>(draw.item->position);
  const Root::Rect area = GraphicListArea(draw.item->rect);
  const bool selected = draw.item->selected, hovered = draw.item->hovered;
  Root::Rect selection = area;
  // The override moves the highlight relative to the item's corner and replaces its size. With the
  // item at (10, 40) sized 200 by 20 and an override of (2, 2, 50, 16), the highlight is at (12,
  // 42) sized 50 by 16. It applies to selected items only, and not when its width and height are
  // both 0.
  if (selected && (m_OverrideSelectionArea.m_Width != 0 || m_OverrideSelectionArea.m_Height != 0))
    selection = {area.m_X + m_OverrideSelectionArea.m_X, area.m_Y + m_OverrideSelectionArea.m_Y,
                 m_OverrideSelectionArea.m_Width, m_OverrideSelectionArea.m_Height};
  const TAV::StrongPtr<RenderContext> context = m_RenderContext;
  // Bound for this item only, whatever the script does with the list or
  // keeps of the context.
  const DrawingScope drawing(context, *draw.painter);
  // Decides whether the highlight goes over the script's drawing or beneath it. With blending on
  // or a background image present it is drawn after the script; otherwise it is filled in first
  // and the script draws on top.
  const bool over = m_BlendSelection || m_BackgroundImage.lock();
  if (!over && context) {
    const auto [border, fill] = ListBeneathHighlight(*this, Get_BackgroundColor(), selected, hovered);
    context->Func_DrawRectangle(selection, border, fill);
  }
  // A copy, so the script can edit or clear the items while its arguments stay intact. A record
  // past the end of the array is drawn with a default item.
  const GraphicListboxItem item = index < m_Items.size() ? m_Items[index] : GraphicListboxItem();
  const TAV::Array<Root::Variant> arguments = {
      Root::Variant(TAV::StrongPtr<TAV::Abstract>(context)),
      Root::Variant(new Root::Rect(area), Root::Rect::sType.lock()),
      Root::Variant(static_cast<int>(index)),
      Root::Variant(String(draw.item->key)),
      Root::Variant(item.m_Data),
      Root::Variant(new GraphicListboxItem(item), GraphicListboxItem::sType.lock())};
  // Told alive by a weak pointer of the pass's own: the listener's key lies
  // in the list.
  const TAV::WeakPtr<GraphicListbox> alive = TAV::StaticCast<GraphicListbox>(GetThisStrong());
  RaiseEvent(TAV::StaticCast<Control>(GetThisStrong()), std::move(script), g_event_GUI_GraphicListbox_DrawItem, &event,
             kGraphicListDrawNames, arguments);
  TAV::StrongPtr<GraphicListbox> self = alive.lock();
  // The script let the list go, so no member may be read from here on, not even the highlight
  // colours.
  if (!self) {
    event.set_handled();
    return;
  }
  if (!over || !context) return;
  // Hover is drawn second, so on an item that is both selected and hovered it lies over the
  // selection.
  if (selected) context->Func_DrawRectangle(selection, m_SelectedBorderColor, m_SelectedBackgroundColor);
  if (hovered) context->Func_DrawRectangle(selection, m_HoveringBorderColor, m_HoveringBackgroundColor);
}

namespace {

TAV::StrongPtr<GraphicListbox> GraphicListOf(std::intptr_t key) {
  // Gives nothing when the key no longer leads to a list of this type, so each handler tests the
  // result.
  return TAV::DynamicCast<GraphicListbox>(Control::FromListenerKey(key));
}

}  // namespace

void GraphicListboxListener::on_owner_draw(gui_owner_draw_event& event, std::intptr_t key) {
  // The pass keeps no strong hold on the list: a script may let it go.
  GraphicListbox* list = GraphicListOf(key).Ptr();
  if (list) list->DrawItem(event);
}

void GraphicListboxListener::on_select(gui_event& event, std::intptr_t key) {
  TAV::StrongPtr<GraphicListbox> list = GraphicListOf(key);
  if (!list) return;
  // Traced before the event is raised, so the line shows the selection as it was before a handler
  // could change it.
  TAV::Log(0, TAV::Level::Trace, list->SelectionTrace());
  // Fetched in its own step because the next line moves the list pointer away, after which it
  // can't be read through.
  TAV::StrongPtr<Root::Script> script = list->evt_Selected;
  RaiseEvent(std::move(list), std::move(script), g_event_GUI_GraphicListbox_Selected, &event, {}, {});
}

void GraphicListboxListener::on_resize(gui_size_event&, std::intptr_t key) {
  if (TAV::StrongPtr<GraphicListbox> list = GraphicListOf(key)) list->ScaleBackground();
}

}  // namespace GUI
