#pragma once
// One more storage kind for the ARRAY rows of a member table
// (model/MemberTable.h, model/ArrayAccessors.h), for the class whose header
// includes this file:
//   simplestatic  the simplearray form of a process-wide array of the class:
//                 static accessors, reading through the static Get_X, editing
//                 a copy from it stored back with the static Set_X when it
//                 changed; the class keeps the array in a form of its own
//                 (a list that its objects join and leave in constant time).
#include "model/MemberTable.h"

#define TAV_ARRAY_STATIC_simplestatic static
#define TAV_ARRAY_CONST_simplestatic
#define TAV_ARRAY_WRITES_simplestatic(...) __VA_ARGS__
#define TAV_ARRAY_READ_simplestatic(Name) Get_##Name()
#define TAV_ARRAY_OWNER_simplestatic nullptr
// The edit of simplearray (model/ArrayAccessors.h).
#define TAV_ARRAY_EDIT_simplestatic TAV_ARRAY_EDIT_simplearray
