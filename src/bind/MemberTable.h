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
// BIND rows, what the registration binds to member Name (its rows of the
// registration table find it by class and member name, bind/RegistrationRows.h):
//   X(C, BIND, Name, invoker, function, setter)
//   invoker   the native invoker, or nullptr
//   function  the script function (TAV::LuaWrapper<&F>: a method's or a
//             getter's wrapper, a constructor's), or nullptr
//   setter    the script setter of a writable property, or nullptr
// The generated rows of a property share its entry (_Get_P and _Branch_P
// its function, _Set_P its setter) and need none of their own. The
// registration source expands the tables with TAV_BINDING_ENTRIES; the
// names in these columns resolve there.
//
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
//   link     TAV::kUnlinked, or what makes an element point back at the
//            owning object after it is stored (member storage only): the
//            element's data member or setter (&Resource::m_ParentProject,
//            &Element::Set_Parent), or
//            (TAV::AdmittedLink<&Owner::Check, &Element::m_Parent>{}) when the
//            owner also decides whether a value may be stored at all.
//
// In the class body: TAV_DECLARE_MEMBERS(ROOT_PROJECT_MEMBERS). In the source,
// after including bind/ArrayAccessors.h:
// TAV_DEFINE_MEMBERS(Project, ROOT_PROJECT_MEMBERS), or
// TAV_DEFINE_NAMESPACE_MEMBERS(LIST) inside the namespace for a namespace's
// own table.

#define TAV_DECLARE_MEMBERS(LIST) LIST(TAV_MEMBER_DECLARE, )

#define TAV_MEMBER_DECLARE(C, kind, ...) TAV_MEMBER_DECLARE_##kind(__VA_ARGS__)
#define TAV_MEMBER_DECLARE_BIND(...)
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
#define TAV_ARRAY_CONST_member const
#define TAV_ARRAY_CONST_static
#define TAV_ARRAY_CONST_global
#define TAV_ARRAY_CONST_computed
#define TAV_ARRAY_CONST_simplearray
#define TAV_ARRAY_WRITES_member(...) __VA_ARGS__
#define TAV_ARRAY_WRITES_static(...) __VA_ARGS__
#define TAV_ARRAY_WRITES_global(...) __VA_ARGS__
#define TAV_ARRAY_WRITES_computed(...)
#define TAV_ARRAY_WRITES_simplearray(...) __VA_ARGS__
