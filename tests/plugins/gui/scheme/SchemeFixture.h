#pragma once
// A fixture class declared only by member-table rows, one row of every form
// a GUI class's stored members take, and a holder of an array whose class
// writes its own element bodies (the replaced storage). Their class nodes
// live in the namespace "SchemeTest" of the test's registry.
#include <map>
#include <string>

#include "base/Abstract.h"
#include "base/Enum.h"
#include "bind/ObjectFieldRule.h"
#include "model/MemberTable.h"
#include "model/resource/Resource.h"
#include "model/value/Color.h"
#include "model/value/Rect.h"

namespace SchemeTest {

TAV_USE_FLAG_OPERATORS;

// The handle of the event node "SchemeTest.Widget.Clicked".
extern TAV::StrongPtr<Root::APINode> gClickedNode;

// clang-format off
#define SCHEME_LAYOUT_NAMES(X, T) X(T, Fixed) X(T, Vertical) X(T, Horizontal) X(T, Grid) X(T, FlexGrid)
#define SCHEME_ALIGNMENT_NAMES(X, T) \
  X(T, ExpandH) X(T, ExpandV) X(T, CenterH) X(T, CenterV) X(T, Left) X(T, Right) X(T, Top) X(T, Bottom)

// Count plain; Text through accessors whose setter counts its calls; an
// enumeration and a flags set; a style colour with its override flag; an
// event; the parent link and the children of a tree; a resource reference;
// an API-node reference;
// a nested structure; Cache compared but not stored; Note stored but not
// compared; Tail after the children.
#define SCHEME_WIDGET_MEMBERS(X, C)                                                   \
  X(C, FIELD, Count, int32_t, 5, kept, field)                                         \
  X(C, FIELD, Text, String, "abc", via, accessors)                                    \
  X(C, FIELD, Layout, Enum_Layout, Enum_Layout::E_Fixed, kept, field)                 \
  X(C, FIELD, Alignment, Enum_Alignment, , kept, field)                               \
  X(C, FIELD, TextColor, Root::Color, (0, 0, 0, 0), style, field)                     \
  X(C, EVENT, Clicked, gClickedNode)                                                  \
  X(C, FIELD, Parent, TAV::WeakPtr<Widget>, , parent, field)                          \
  X(C, FIELD, Children, TAV::Array<TAV::StrongPtr<Widget>>, , children, field)        \
  X(C, FIELD, Picture, TAV::WeakPtr<Root::Resource>, , resource, field)               \
  X(C, FIELD, Kind, TAV::WeakPtr<Root::APINode>, , node, field)                        \
  X(C, FIELD, Area, Root::Rect, (0.f, 0.f, 1.f, 1.f), kept, field)                    \
  X(C, FIELD, Cache, int32_t, 0, state, field)                                        \
  X(C, FIELD, Note, String, , uncompared, field)                                      \
  X(C, FIELD, Tail, int32_t, 0, kept, field)
// clang-format on

class Widget : public TAV::ApiObject<Widget> {
 public:
  TAV_MEMBER_ENUM(Layout, SCHEME_LAYOUT_NAMES);
  TAV_MEMBER_FLAGS(Alignment, SCHEME_ALIGNMENT_NAMES);
  TAV_DECLARE_MEMBERS(SCHEME_WIDGET_MEMBERS)
  TAV_OBJECT_SCHEME(Widget, TAV::Abstract, SCHEME_WIDGET_MEMBERS)

  const String& Get_Text() const { return m_Text; }
  void Set_Text(const String& text) {
    m_Text = text;
    ++mTextSets;
  }
  int mTextSets = 0;
};

// The element bodies of Items are the class's own, each counting its calls.
#define SCHEME_HOLDER_MEMBERS(X, C)                                      \
  X(C, FIELD, Items, TAV::Array<TAV::StrongPtr<Widget>>, , state, none)  \
  X(C, ARRAY, Items, TAV::StrongPtr<Widget>, replaced, TAV::kUnlinked)

class Holder : public TAV::ApiObject<Holder> {
 public:
  TAV_DECLARE_MEMBERS(SCHEME_HOLDER_MEMBERS)
  mutable std::map<std::string, int> mCalls;
};

}  // namespace SchemeTest
