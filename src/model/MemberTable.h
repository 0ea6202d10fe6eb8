#pragma once
// The member table of a class: every member the API describes is one row of
// one table macro beside the class, and the kit's consumers turn the rows
// into declarations (in the class body) and definitions (in the class's
// source). A table takes the consumer X and a context C that it hands back
// unchanged with every row (rows are joined with backslashes):
//
//   #define ROOT_PROJECT_MEMBERS(X, C)
//     X(C, ARRAY, Resources, TAV::StrongPtr<Resource>, member, &Resource::m_ParentProject)
//     X(C, ARRAY, Plugins, ProjectPlugin, member, TAV::kUnlinked)
//
// Columns: context, row kind, name, then the columns of the row kind. Later
// columns are appended at the end; a consumer ignores the columns it does
// not know, and the row kinds it does not use, so adding one changes no
// consumer.
//
// FIELD rows (columns type, default, serial, family), a stored member m_Name:
//   X(C, FIELD, Limit, int32_t, 0, kept, field)
//   type     its C++ type (parenthesised when it holds a comma)
//   default  its initialiser, written as the braces' contents (m_Name{default};
//            empty for a value-initialised member, parenthesised when it holds
//            a comma: (1.f, 1.f)); the serialisers store against the same value
//   serial   how the object's stored forms and its equality treat it:
//            kept      stored under Name, against the default; compared
//            keptvia   the same, written from Get_Name() and read through
//                      Set_Name() (a setter with effects: a clock started)
//            state     not stored, compared (running state, caches)
//            own       compared, stored by the class's own Serialize body
//                      (a stored form the rule does not give)
//            link      neither stored nor compared (a link to the owner)
//            static    a process-wide s_Name of the class, neither stored nor
//                      compared, with the plain static accessors Get_Name,
//                      Set_Name and Edit_Name (in place); defined, with its
//                      default, where TAV_DEFINE_STATIC_FIELDS stands
//            via       stored and compared; written from Get_Name(), read into
//                      a copy of the member that goes to Set_Name() only when
//                      it differs from the member (no setter traffic for an
//                      unchanged value)
//            style     kept, followed by its override flag m__Override_Name
//                      (bool, false): stored right after the value
//                      (SerializeOverride) and compared right after it
//            stylevia  the same through the accessors, as via
//            styleresource  a resource reference stored by URI (as resource),
//                      followed by its override flag as style
//            parent    the link to the tree parent: while a reader parents,
//                      the parent object when it is of the link's class
//                      (Serial::GetParent), else empty; not compared
//            children  an array of owned objects of the element's declared
//                      class, each stored with its dynamic type, this object
//                      their parent while they are stored; compared by object
//            owned     an array of owned objects of the element's declared
//                      class, stored without their types: a reader makes a
//                      missing one by that class's factory (Func__New), this
//                      object their parent while they are stored; compared by
//                      object
//            resource  a resource reference (a weak pointer or an array of
//                      them), stored by URI; compared by object
//            resourcevia  a resource reference stored by URI, read into a copy
//                      that goes to Set_Name() only when it differs from the
//                      member (as via); compared by object
//            node      an API-node reference, stored by its dotted name
//            uncompared  stored as kept, left out of the equality
//            processor  no storage of its own: a second key for a member that
//                      Get_Name / Set_Name read and write, stored through them
//                      (as via) only by a processor serialiser; not compared
//          An enumeration or flags set (TAV_ENUM, TAV_FLAGS, TAV_MEMBER_ENUM,
//          TAV_MEMBER_FLAGS; base/Enum.h) is stored by the names of its
//          table, a nested structure by its own Serialize, both by their
//          type (TAV::SerializeField, base/SerialMembers.h), whatever the kind.
//   family   what a script binds to it (bind/LuaFamilies.h):
//            field     the member read and written (Field<&K::m_Name>)
//            readonly  the member read (Getter<&K::m_Name>)
//            accessors Get_Name / Set_Name (Property<&K::Get_Name, &K::Set_Name>)
//            fieldset  read from the member, written through Set_Name
//            outofline a TAV::OutOfLine member (base/OutOfLine.h) bound as
//                      accessors: the class declares Get_Name, const, giving
//                      the value, and Set_Name assigning it
//            outoflinenone  a TAV::OutOfLine member bound to nothing (native
//                      only, as none)
//            none      nothing: the member is native only, or a BIND row of the
//                      same name binds it in another way
// The rows are read in row order by every consumer: the declaration
// (TAV_DECLARE_MEMBERS), the stored form (TAV_SERIALIZE_FIELDS, the XML and
// the binary serialiser alike), the equality (TAV_FIELDS_EQUAL) and the
// binding entry (TAV_BINDING_ENTRIES). A clone is the member-wise copy, so it
// takes every field. Value types also get Get_/Set_ and ForEachField from the
// same rows (TAV_VALUE_MEMBERS, model/value/ValueType.h).
//
// PROPERTY rows (column family), a computed property: no storage, bound
// through the class's accessors by the family column
//   X(C, PROPERTY, Center, accessors)
//            accessors Get_Name / Set_Name
//            getter    Get_Name alone (read-only)
//
// BIND rows, what native code binds to member Name:
//   X(C, BIND, Name, Family)
//   Family   the binding family (bind/LuaFamilies.h) that makes the member's
//            entry: its native invoker, its script function and its script
//            setter, each null where the family gives none. A family with a
//            comma in it is parenthesised.
// TAV_BINDING_ENTRIES (bind/RegistrationRows.h) expands a table's BIND and
// FIELD rows into the entries the registration rows look up by class and
// member name. The generated rows of a property share its entry (_Get_P and
// _Branch_P its function, _Set_P its setter) and need none of their own.
//
// EVENT rows (column handle), an event of the class:
//   X(C, EVENT, Clicked, g_event_GUI_Control_Clicked)
//   declares evt_Name (TAV::StrongPtr<Root::Script>, empty); stored in row
//   order as "Event_" + Name (TAV::SerializeEvent with the event node's
//   handle); never compared; a clone replaces each set one by a clone of its
//   script (TAV_COPY_EVENTS, in row order, after the base's).
//
// ARRAY rows (columns type, storage, link), the eleven accessors Func__Add_X ... Func__Size_X of array
// property X with element type E:
//   storage  member       m_X of each object (the accessors are members)
//            static       s_X of the class (static accessors)
//            global       g_X of the namespace (free functions; the table is
//                         expanded at namespace scope)
//            computed     no storage: Get_X() makes the array; only the
//                         reading accessors GetAt, GetBackAt and Size
//            simplearray  edited as a whole: a copy from Get_X(), changed,
//                         stored back with Set_X (reading goes through Get_X)
//            made         m_X, a holder whose array is made on its first
//                         write: read through m_X.Read(), edited in place
//                         through m_X.Edit() (which makes it)
//            simplestatic simplearray over static Get_X/Set_X: a process-wide
//                         array that the class keeps in a form of its own
//            replaced     m_X, whose class writes _GetAt_, _Add_, _InsertAt_,
//                         _SetAt_, _RemoveAt_ and _Clear_ itself; the kit
//                         makes _Size_ and, on the class's bodies,
//                         _GetBackAt_, _SetBackAt_, _Insert_ and _Remove_
//            mapped       no storage: a view of array T of the same class
//                         (named in the link column) through the class's
//                         Map_X(value): the reading accessors read Get_X(),
//                         _Add_, _InsertAt_ and _SetAt_ call T's with the
//                         value mapped, _RemoveAt_ and _Clear_ T's own (the
//                         positions of the two are the same)
//   link     TAV::kUnlinked, or what makes an element point back at the
//            owning object after it is stored (member storage only): the
//            element's data member or setter (&Resource::m_ParentProject,
//            &Element::Set_Parent), or
//            (TAV::AdmittedLink<&Owner::Check, &Element::m_Parent>{}) when the
//            owner also decides whether a value may be stored at all.
//
// In the class body: TAV_DECLARE_MEMBERS(ROOT_PROJECT_MEMBERS). In the source,
// after including model/ArrayAccessors.h:
// TAV_DEFINE_MEMBERS(Project, ROOT_PROJECT_MEMBERS), or
// TAV_DEFINE_NAMESPACE_MEMBERS(LIST) inside the namespace for a namespace's
// own table.

namespace Root {
class Script;
}  // namespace Root
namespace TAV {
template <class T> class StrongPtr;
// A clone of the event's script in place of the shared one (none stays none).
void CloneEventScript(StrongPtr<Root::Script>& script);
}  // namespace TAV

#define TAV_DECLARE_MEMBERS(LIST) LIST(TAV_MEMBER_DECLARE, )

#define TAV_MEMBER_DECLARE(C, kind, ...) TAV_MEMBER_DECLARE_##kind(__VA_ARGS__)
#define TAV_MEMBER_DECLARE_BIND(...)
#define TAV_MEMBER_DECLARE_PROPERTY(...)
#define TAV_MEMBER_DECLARE_FIELD(Name, Type, Default, serial, ...) TAV_FIELD_DECLARE_##serial(Name, Type, Default)
#define TAV_FIELD_DECLARE_MEMBER(Name, Type, Default) TAV_UNPAREN(Type) m_##Name{TAV_UNPAREN(Default)};
#define TAV_FIELD_DECLARE_kept TAV_FIELD_DECLARE_MEMBER
#define TAV_FIELD_DECLARE_keptvia TAV_FIELD_DECLARE_MEMBER
#define TAV_FIELD_DECLARE_state TAV_FIELD_DECLARE_MEMBER
#define TAV_FIELD_DECLARE_own TAV_FIELD_DECLARE_MEMBER
#define TAV_FIELD_DECLARE_link TAV_FIELD_DECLARE_MEMBER
#define TAV_FIELD_DECLARE_via TAV_FIELD_DECLARE_MEMBER
#define TAV_FIELD_DECLARE_style(Name, Type, Default) \
  TAV_FIELD_DECLARE_MEMBER(Name, Type, Default) bool m__Override_##Name{false};
#define TAV_FIELD_DECLARE_stylevia TAV_FIELD_DECLARE_style
#define TAV_FIELD_DECLARE_styleresource TAV_FIELD_DECLARE_style
#define TAV_FIELD_DECLARE_parent TAV_FIELD_DECLARE_MEMBER
#define TAV_FIELD_DECLARE_children TAV_FIELD_DECLARE_MEMBER
#define TAV_FIELD_DECLARE_owned TAV_FIELD_DECLARE_MEMBER
#define TAV_FIELD_DECLARE_resource TAV_FIELD_DECLARE_MEMBER
#define TAV_FIELD_DECLARE_resourcevia TAV_FIELD_DECLARE_MEMBER
#define TAV_FIELD_DECLARE_node TAV_FIELD_DECLARE_MEMBER
#define TAV_FIELD_DECLARE_uncompared TAV_FIELD_DECLARE_MEMBER
#define TAV_FIELD_DECLARE_processor(...)
#define TAV_MEMBER_DECLARE_EVENT(Name, ...) TAV::StrongPtr<::Root::Script> evt_##Name;
#define TAV_FIELD_DECLARE_static(Name, Type, Default)                                   \
  static TAV_UNPAREN(Type) s_##Name;                                                    \
  static const TAV_UNPAREN(Type) & Get_##Name() { return s_##Name; }                    \
  static void Set_##Name(const TAV_UNPAREN(Type) & value) { s_##Name = value; }         \
  static TAV_UNPAREN(Type) & Edit_##Name() { return s_##Name; }

// The definitions of a table's static fields with their defaults, in row
// order (their construction order), at namespace scope in one source.
#define TAV_DEFINE_STATIC_FIELDS(K, LIST) LIST(TAV_FIELD_DEFINE_STATIC, K)
#define TAV_FIELD_DEFINE_STATIC(K, kind, ...) TAV_FIELD_DEFINE_STATIC_##kind(K, __VA_ARGS__)
#define TAV_FIELD_DEFINE_STATIC_BIND(...)
#define TAV_FIELD_DEFINE_STATIC_PROPERTY(...)
#define TAV_FIELD_DEFINE_STATIC_ARRAY(...)
#define TAV_FIELD_DEFINE_STATIC_FIELD(K, Name, Type, Default, serial, ...) \
  TAV_FIELD_STATIC_DEFINITION_##serial(K, Name, Type, Default)
#define TAV_FIELD_STATIC_DEFINITION_kept(...)
#define TAV_FIELD_STATIC_DEFINITION_keptvia(...)
#define TAV_FIELD_STATIC_DEFINITION_state(...)
#define TAV_FIELD_STATIC_DEFINITION_own(...)
#define TAV_FIELD_STATIC_DEFINITION_link(...)
#define TAV_FIELD_STATIC_DEFINITION_via(...)
#define TAV_FIELD_STATIC_DEFINITION_style(...)
#define TAV_FIELD_STATIC_DEFINITION_stylevia(...)
#define TAV_FIELD_STATIC_DEFINITION_styleresource(...)
#define TAV_FIELD_STATIC_DEFINITION_parent(...)
#define TAV_FIELD_STATIC_DEFINITION_children(...)
#define TAV_FIELD_STATIC_DEFINITION_owned(...)
#define TAV_FIELD_STATIC_DEFINITION_resource(...)
#define TAV_FIELD_STATIC_DEFINITION_resourcevia(...)
#define TAV_FIELD_STATIC_DEFINITION_node(...)
#define TAV_FIELD_STATIC_DEFINITION_uncompared(...)
#define TAV_FIELD_STATIC_DEFINITION_processor(...)
#define TAV_FIELD_DEFINE_STATIC_EVENT(...)
#define TAV_FIELD_STATIC_DEFINITION_static(K, Name, Type, Default) \
  TAV_UNPAREN(Type) K::s_##Name{TAV_UNPAREN(Default)};
#define TAV_MEMBER_DECLARE_ARRAY(Name, E, storage, ...)                                     \
  TAV_ARRAY_DECLARE_READING(TAV_ARRAY_STATIC_##storage, TAV_ARRAY_CONST_##storage, Name, E) \
  TAV_ARRAY_WRITES_##storage(TAV_ARRAY_DECLARE_WRITING(TAV_ARRAY_STATIC_##storage, Name, E))

#define TAV_ARRAY_DECLARE_READING(S, K, Name, E) \
  S E Func__GetAt_##Name(int index) K;           \
  S E Func__GetBackAt_##Name(int index) K;       \
  S int Func__Size_##Name() K;
#define TAV_ARRAY_DECLARE_WRITING(S, Name, E)                  \
  S void Func__Add_##Name(const E& value);                     \
  S void Func__InsertAt_##Name(int index, const E& value);     \
  S void Func__Insert_##Name(const E& before, const E& value); \
  S void Func__SetAt_##Name(int index, const E& value);        \
  S void Func__SetBackAt_##Name(int index, const E& value);    \
  S void Func__RemoveAt_##Name(int index);                     \
  S void Func__Remove_##Name(const E& value);                  \
  S void Func__Clear_##Name();

// What each storage kind means for the declarations.
#define TAV_ARRAY_STATIC_member
#define TAV_ARRAY_STATIC_static static
#define TAV_ARRAY_STATIC_global
#define TAV_ARRAY_STATIC_computed
#define TAV_ARRAY_STATIC_simplearray
#define TAV_ARRAY_STATIC_simplestatic static
#define TAV_ARRAY_STATIC_made
#define TAV_ARRAY_STATIC_replaced
#define TAV_ARRAY_STATIC_mapped
#define TAV_ARRAY_CONST_member const
#define TAV_ARRAY_CONST_static
#define TAV_ARRAY_CONST_global
#define TAV_ARRAY_CONST_computed
#define TAV_ARRAY_CONST_simplearray
#define TAV_ARRAY_CONST_simplestatic
#define TAV_ARRAY_CONST_made const
#define TAV_ARRAY_CONST_replaced const
#define TAV_ARRAY_CONST_mapped
#define TAV_ARRAY_WRITES_member(...) __VA_ARGS__
#define TAV_ARRAY_WRITES_static(...) __VA_ARGS__
#define TAV_ARRAY_WRITES_global(...) __VA_ARGS__
#define TAV_ARRAY_WRITES_computed(...)
#define TAV_ARRAY_WRITES_simplearray(...) __VA_ARGS__
#define TAV_ARRAY_WRITES_simplestatic(...) __VA_ARGS__
#define TAV_ARRAY_WRITES_made(...) __VA_ARGS__
#define TAV_ARRAY_WRITES_replaced(...) __VA_ARGS__
#define TAV_ARRAY_WRITES_mapped(...) __VA_ARGS__

// The stored form of the FIELD and EVENT rows, in row order, inside the
// class's Serialize (TAV::SerializeField, base/SerialMembers.h, takes each
// member; TAV::SerializeEvent each event).
#define TAV_SERIALIZE_FIELDS(LIST) LIST(TAV_FIELD_SERIALIZE, )
#define TAV_FIELD_SERIALIZE(C, kind, ...) TAV_FIELD_SERIALIZE_##kind(__VA_ARGS__)
#define TAV_FIELD_SERIALIZE_BIND(...)
#define TAV_FIELD_SERIALIZE_PROPERTY(...)
#define TAV_FIELD_SERIALIZE_ARRAY(...)
#define TAV_FIELD_SERIALIZE_FIELD(Name, Type, Default, serial, ...) TAV_FIELD_SERIAL_##serial(Name, Type, Default)
#define TAV_FIELD_SERIAL_kept(Name, Type, Default) \
  TAV::SerializeField(serial, #Name, m_##Name, TAV_UNPAREN(Type){TAV_UNPAREN(Default)});
#define TAV_FIELD_SERIAL_keptvia(Name, Type, Default)                                    \
  {                                                                                      \
    TAV_UNPAREN(Type) value = serial->IsWriting() ? Get_##Name() : m_##Name;             \
    TAV::SerializeField(serial, #Name, value, TAV_UNPAREN(Type){TAV_UNPAREN(Default)}); \
    if (!serial->IsWriting()) Set_##Name(value);                                         \
  }
#define TAV_FIELD_SERIAL_via(Name, Type, Default)                                                         \
  TAV::SerializeThrough(                                                                                  \
      serial, #Name, m_##Name, TAV_UNPAREN(Type){TAV_UNPAREN(Default)}, [&] { return Get_##Name(); },     \
      [&](const TAV_UNPAREN(Type) & value) { Set_##Name(value); });
#define TAV_FIELD_SERIAL_style(Name, Type, Default) \
  TAV_FIELD_SERIAL_kept(Name, Type, Default) serial->SerializeOverride(#Name, m__Override_##Name);
#define TAV_FIELD_SERIAL_stylevia(Name, Type, Default) \
  TAV_FIELD_SERIAL_via(Name, Type, Default) serial->SerializeOverride(#Name, m__Override_##Name);
#define TAV_FIELD_SERIAL_parent(Name, Type, Default) \
  if (serial->IsParenting()) TAV::ReadParentLink(serial, m_##Name);
#define TAV_FIELD_SERIAL_children(Name, Type, Default) serial->SerializeDynamicChildren(#Name, m_##Name);
#define TAV_FIELD_SERIAL_owned(Name, Type, Default) TAV::SerializeOwnedArray(serial, #Name, m_##Name);
#define TAV_FIELD_SERIAL_resource(Name, Type, Default) serial->SerializeResource(#Name, m_##Name);
#define TAV_FIELD_SERIAL_resourcevia(Name, Type, Default)                  \
  {                                                                        \
    TAV_UNPAREN(Type) value = m_##Name;                                    \
    serial->SerializeResource(#Name, value);                               \
    if (!serial->IsWriting() && value.lock() != m_##Name.lock()) Set_##Name(value); \
  }
#define TAV_FIELD_SERIAL_styleresource(Name, Type, Default) \
  TAV_FIELD_SERIAL_resource(Name, Type, Default) serial->SerializeOverride(#Name, m__Override_##Name);
#define TAV_FIELD_SERIAL_node(Name, Type, Default) TAV::SerializeNodeField(serial, #Name, m_##Name);
#define TAV_FIELD_SERIAL_uncompared TAV_FIELD_SERIAL_kept
#define TAV_FIELD_SERIAL_processor(Name, Type, Default)                                                      \
  if (serial->IsProcessor()) {                                                                               \
    const TAV_UNPAREN(Type) current = Get_##Name();                                                          \
    TAV::SerializeThrough(                                                                                   \
        serial, #Name, current, TAV_UNPAREN(Type){TAV_UNPAREN(Default)}, [&] { return Get_##Name(); },      \
        [&](const TAV_UNPAREN(Type) & value) { Set_##Name(value); });                                        \
  }
#define TAV_FIELD_SERIALIZE_EVENT(Name, Handle, ...) TAV::SerializeEvent(serial, "Event_" #Name, Handle, evt_##Name);
#define TAV_FIELD_SERIAL_state(...)
#define TAV_FIELD_SERIAL_own(...)
#define TAV_FIELD_SERIAL_link(...)
#define TAV_FIELD_SERIAL_static(...)
// A Serialize of class K (in its source) that stores its fields alone.
#define TAV_DEFINE_SERIALIZE_FIELDS(K, LIST) \
  void K::Serialize(TAV::Serial* serial) { TAV_SERIALIZE_FIELDS(LIST) }
// The Serialize of an object class K: the serialiser's object, the fields,
// then what its base class Base stores (TAV::Abstract for none).
#define TAV_DEFINE_SERIALIZE_OBJECT(K, Base, LIST) \
  void K::Serialize(TAV::Serial* serial) {         \
    serial->SetThis(*this);                        \
    TAV_SERIALIZE_FIELDS(LIST)                     \
    Base::Serialize(serial);                       \
  }

// The equality of the FIELD rows that are compared (an expression, true for
// none), inside an operator== whose parameter is `other`.
#define TAV_FIELDS_EQUAL(LIST) (true LIST(TAV_FIELD_EQUAL, ))
#define TAV_FIELD_EQUAL(C, kind, ...) TAV_FIELD_EQUAL_##kind(__VA_ARGS__)
#define TAV_FIELD_EQUAL_BIND(...)
#define TAV_FIELD_EQUAL_PROPERTY(...)
#define TAV_FIELD_EQUAL_ARRAY(...)
#define TAV_FIELD_EQUAL_FIELD(Name, Type, Default, serial, ...) TAV_FIELD_COMPARED_##serial(Name)
#define TAV_FIELD_COMPARED_kept(Name) &&m_##Name == other.m_##Name
#define TAV_FIELD_COMPARED_keptvia(Name) &&m_##Name == other.m_##Name
#define TAV_FIELD_COMPARED_state(Name) &&m_##Name == other.m_##Name
#define TAV_FIELD_COMPARED_own(Name) &&m_##Name == other.m_##Name
#define TAV_FIELD_COMPARED_link(Name)
#define TAV_FIELD_COMPARED_static(Name)
#define TAV_FIELD_COMPARED_via(Name) &&m_##Name == other.m_##Name
#define TAV_FIELD_COMPARED_style(Name) &&m_##Name == other.m_##Name && m__Override_##Name == other.m__Override_##Name
#define TAV_FIELD_COMPARED_stylevia TAV_FIELD_COMPARED_style
#define TAV_FIELD_COMPARED_styleresource TAV_FIELD_COMPARED_style
#define TAV_FIELD_COMPARED_parent(Name)
#define TAV_FIELD_COMPARED_children(Name) &&m_##Name == other.m_##Name
#define TAV_FIELD_COMPARED_owned(Name) &&m_##Name == other.m_##Name
#define TAV_FIELD_COMPARED_resource(Name) &&m_##Name == other.m_##Name
#define TAV_FIELD_COMPARED_resourcevia TAV_FIELD_COMPARED_resource
#define TAV_FIELD_COMPARED_node(Name) &&m_##Name == other.m_##Name
#define TAV_FIELD_COMPARED_uncompared(Name)
#define TAV_FIELD_COMPARED_processor(Name)
#define TAV_FIELD_EQUAL_EVENT(...)

// What a table stores and compares, by name, in row order, as string
// literals (for checks against the class's description): a stored row's
// name, a style flag's "_Override_" + name, an event's "Event_" + name, a
// parent link as "<parent>" + name where the driver sets it; the compared
// rows' names with each style flag's right after its value.
#define TAV_STORED_NAMES(LIST) LIST(TAV_STORED_NAME, )
#define TAV_STORED_NAME(C, kind, ...) TAV_STORED_NAME_##kind(__VA_ARGS__)
#define TAV_STORED_NAME_BIND(...)
#define TAV_STORED_NAME_PROPERTY(...)
#define TAV_STORED_NAME_ARRAY(...)
#define TAV_STORED_NAME_EVENT(Name, ...) "Event_" #Name,
#define TAV_STORED_NAME_FIELD(Name, Type, Default, serial, ...) TAV_STORED_AS_##serial(Name)
#define TAV_STORED_AS_kept(Name) #Name,
#define TAV_STORED_AS_keptvia(Name) #Name,
#define TAV_STORED_AS_via(Name) #Name,
#define TAV_STORED_AS_style(Name) #Name, "_Override_" #Name,
#define TAV_STORED_AS_stylevia TAV_STORED_AS_style
#define TAV_STORED_AS_styleresource TAV_STORED_AS_style
#define TAV_STORED_AS_parent(Name) "<parent>" #Name,
#define TAV_STORED_AS_children(Name) #Name,
#define TAV_STORED_AS_owned(Name) #Name,
#define TAV_STORED_AS_resource(Name) #Name,
#define TAV_STORED_AS_resourcevia(Name) #Name,
#define TAV_STORED_AS_node(Name) #Name,
#define TAV_STORED_AS_uncompared(Name) #Name,
#define TAV_STORED_AS_processor(Name) #Name,
#define TAV_STORED_AS_state(Name)
#define TAV_STORED_AS_own(Name)
#define TAV_STORED_AS_link(Name)
#define TAV_STORED_AS_static(Name)
#define TAV_COMPARED_NAMES(LIST) LIST(TAV_COMPARED_NAME, )
#define TAV_COMPARED_NAME(C, kind, ...) TAV_COMPARED_NAME_##kind(__VA_ARGS__)
#define TAV_COMPARED_NAME_BIND(...)
#define TAV_COMPARED_NAME_PROPERTY(...)
#define TAV_COMPARED_NAME_ARRAY(...)
#define TAV_COMPARED_NAME_EVENT(...)
#define TAV_COMPARED_NAME_FIELD(Name, Type, Default, serial, ...) TAV_COMPARED_AS_##serial(Name)
#define TAV_COMPARED_AS_kept(Name) #Name,
#define TAV_COMPARED_AS_keptvia(Name) #Name,
#define TAV_COMPARED_AS_via(Name) #Name,
#define TAV_COMPARED_AS_style(Name) #Name, "_Override_" #Name,
#define TAV_COMPARED_AS_stylevia TAV_COMPARED_AS_style
#define TAV_COMPARED_AS_styleresource TAV_COMPARED_AS_style
#define TAV_COMPARED_AS_parent(Name)
#define TAV_COMPARED_AS_children(Name) #Name,
#define TAV_COMPARED_AS_owned(Name) #Name,
#define TAV_COMPARED_AS_resource(Name) #Name,
#define TAV_COMPARED_AS_resourcevia(Name) #Name,
#define TAV_COMPARED_AS_node(Name) #Name,
#define TAV_COMPARED_AS_uncompared(Name)
#define TAV_COMPARED_AS_processor(Name)
#define TAV_COMPARED_AS_state(Name) #Name,
#define TAV_COMPARED_AS_own(Name) #Name,
#define TAV_COMPARED_AS_link(Name)
#define TAV_COMPARED_AS_static(Name)

// The CopyEvents step of a class's events (EVENT rows), in row order: each
// set event replaced by a clone of its script, so that a clone shares no
// script with its source. Inside a CopyEvents, after the base's.
#define TAV_COPY_EVENTS(LIST) LIST(TAV_EVENT_COPY, )
#define TAV_EVENT_COPY(C, kind, ...) TAV_EVENT_COPY_##kind(__VA_ARGS__)
#define TAV_EVENT_COPY_BIND(...)
#define TAV_EVENT_COPY_PROPERTY(...)
#define TAV_EVENT_COPY_ARRAY(...)
#define TAV_EVENT_COPY_FIELD(...)
#define TAV_EVENT_COPY_EVENT(Name, ...) TAV::CloneEventScript(evt_##Name);

// An operator== of class K (in its body) that compares the fields the table
// compares, and nothing else.
#define TAV_FIELD_EQUALITY(K, LIST) \
  bool operator==(const K& other) const { return TAV_FIELDS_EQUAL(LIST); }
// The copy and move operations of a plain structure K (in its body) that
// lives in growing arrays: the compiler's, but a move assignment from the
// structure itself leaves it as it was (a string moved into itself is
// emptied). The others take each field in row order.
#define TAV_FIELD_MOVES(K, LIST)          \
  K() = default;                          \
  K(const K&) = default;                  \
  K(K&&) noexcept = default;              \
  K& operator=(const K&) = default;       \
  K& operator=(K&& other) noexcept {      \
    if (this != &other) {                 \
      LIST(TAV_FIELD_MOVE, )              \
    }                                     \
    return *this;                         \
  }                                       \
  ~K() = default;
#define TAV_FIELD_MOVE(C, kind, ...) TAV_FIELD_MOVE_##kind(__VA_ARGS__)
#define TAV_FIELD_MOVE_BIND(...)
#define TAV_FIELD_MOVE_PROPERTY(...)
#define TAV_FIELD_MOVE_ARRAY(...)
#define TAV_FIELD_MOVE_EVENT(Name, ...) evt_##Name = std::move(other.evt_##Name);
#define TAV_FIELD_MOVE_FIELD(Name, Type, Default, serial, ...) TAV_FIELD_MOVE_AS_##serial(Name)
#define TAV_FIELD_MOVE_AS_MEMBER(Name) m_##Name = std::move(other.m_##Name);
#define TAV_FIELD_MOVE_AS_kept TAV_FIELD_MOVE_AS_MEMBER
#define TAV_FIELD_MOVE_AS_keptvia TAV_FIELD_MOVE_AS_MEMBER
#define TAV_FIELD_MOVE_AS_state TAV_FIELD_MOVE_AS_MEMBER
#define TAV_FIELD_MOVE_AS_own TAV_FIELD_MOVE_AS_MEMBER
#define TAV_FIELD_MOVE_AS_link TAV_FIELD_MOVE_AS_MEMBER
#define TAV_FIELD_MOVE_AS_via TAV_FIELD_MOVE_AS_MEMBER
#define TAV_FIELD_MOVE_AS_parent TAV_FIELD_MOVE_AS_MEMBER
#define TAV_FIELD_MOVE_AS_children TAV_FIELD_MOVE_AS_MEMBER
#define TAV_FIELD_MOVE_AS_owned TAV_FIELD_MOVE_AS_MEMBER
#define TAV_FIELD_MOVE_AS_resource TAV_FIELD_MOVE_AS_MEMBER
#define TAV_FIELD_MOVE_AS_resourcevia TAV_FIELD_MOVE_AS_MEMBER
#define TAV_FIELD_MOVE_AS_node TAV_FIELD_MOVE_AS_MEMBER
#define TAV_FIELD_MOVE_AS_uncompared TAV_FIELD_MOVE_AS_MEMBER
#define TAV_FIELD_MOVE_AS_processor(Name)
#define TAV_FIELD_MOVE_AS_style(Name) TAV_FIELD_MOVE_AS_MEMBER(Name) m__Override_##Name = other.m__Override_##Name;
#define TAV_FIELD_MOVE_AS_stylevia TAV_FIELD_MOVE_AS_style
#define TAV_FIELD_MOVE_AS_styleresource TAV_FIELD_MOVE_AS_style
#define TAV_FIELD_MOVE_AS_static(Name)
// The same for an object class, then the object base's equality (Equality),
// or that of its base class Base.
#define TAV_OBJECT_EQUALITY(K, LIST) \
  bool operator==(const K& other) const { return TAV_FIELDS_EQUAL(LIST) && Equality(other); }
#define TAV_DERIVED_EQUALITY(K, Base, LIST) \
  bool operator==(const K& other) const { return TAV_FIELDS_EQUAL(LIST) && Base::operator==(other); }

// The binding entry of a FIELD row by its family column (the expansions of
// TAV_BINDING_ENTRIES, bind/RegistrationRows.h, call these).
#define TAV_MEMBER_BINDING_BIND_FIELD(Scope, scope, Name, Type, Default, serial, family) \
  TAV_FIELD_FAMILY_##family(Scope, scope, Name)
#define TAV_MEMBER_BINDING_ARRAY_FIELD(...)
#define TAV_MEMBER_BINDING_LENT_FIELD(...)
#define TAV_MEMBER_BINDING_BIND_EVENT(...)
#define TAV_MEMBER_BINDING_ARRAY_EVENT(...)
#define TAV_MEMBER_BINDING_LENT_EVENT(...)
#define TAV_FIELD_FAMILY_field(Scope, scope, Name) TAV::BindingEntryOf<TAV::Field<&Scope::m_##Name>>(scope, #Name),
#define TAV_FIELD_FAMILY_readonly(Scope, scope, Name) TAV::BindingEntryOf<TAV::Getter<&Scope::m_##Name>>(scope, #Name),
#define TAV_FIELD_FAMILY_accessors(Scope, scope, Name) \
  TAV::BindingEntryOf<TAV::Property<&Scope::Get_##Name, &Scope::Set_##Name>>(scope, #Name),
#define TAV_FIELD_FAMILY_fieldset(Scope, scope, Name) \
  TAV::BindingEntryOf<TAV::Property<&Scope::m_##Name, &Scope::Set_##Name>>(scope, #Name),
#define TAV_FIELD_FAMILY_outofline TAV_FIELD_FAMILY_accessors
#define TAV_FIELD_FAMILY_outoflinenone TAV_FIELD_FAMILY_none
#define TAV_FIELD_FAMILY_none(...)
#define TAV_MEMBER_BINDING_BIND_PROPERTY(Scope, scope, Name, family) TAV_PROPERTY_FAMILY_##family(Scope, scope, Name)
#define TAV_MEMBER_BINDING_ARRAY_PROPERTY(...)
#define TAV_MEMBER_BINDING_LENT_PROPERTY(...)
#define TAV_PROPERTY_FAMILY_accessors TAV_FIELD_FAMILY_accessors
#define TAV_PROPERTY_FAMILY_getter(Scope, scope, Name) \
  TAV::BindingEntryOf<TAV::Getter<&Scope::Get_##Name>>(scope, #Name),

// The one parameter of a macro, without its parentheses when it has them.
#define TAV_UNPAREN(x) TAV_UNPAREN_ESCAPE(TAV_UNPAREN_STRIP x)
#define TAV_UNPAREN_STRIP(...) TAV_UNPAREN_STRIP __VA_ARGS__
#define TAV_UNPAREN_ESCAPE(...) TAV_UNPAREN_ESCAPE_(__VA_ARGS__)
#define TAV_UNPAREN_ESCAPE_(...) TAV_UNPAREN_DROP##__VA_ARGS__
#define TAV_UNPAREN_DROPTAV_UNPAREN_STRIP
