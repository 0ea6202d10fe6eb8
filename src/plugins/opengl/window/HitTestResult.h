#pragma once
// OpenGL.HitTestResult: one entry of colour-coded hit testing: the object
// drawn under a colour, a tag given with it, and that colour as the 32-bit
// ARGB value the hit-test image is read back in (alpha in the top byte; 0,
// transparent black, for none). Never stored: a hit-test image lasts a frame.
#include <cstdint>

#include "base/Abstract.h"
#include "base/Pointers.h"
#include "base/TypeCallbacks.h"
#include "model/MemberTable.h"
#include "model/value/Color.h"

namespace OpenGL {

// Every field compared (the object by identity, an expired one as none);
// nothing stored.
// clang-format off
#define OPENGL_HIT_TEST_RESULT_MEMBERS(X, C)                                                   \
  X(C, FIELD, Object, TAV::WeakPtr<TAV::Abstract>, , state, field)                             \
  X(C, FIELD, Tag, int32_t, 0, state, field)                                                   \
  X(C, FIELD, Color, int32_t, 0, state, field)                                                 \
  X(C, BIND, _New, TAV::Constructor<&TAV::NewDefaultInstance<HitTestResult>>)                  \
  X(C, BIND, _New2, (TAV::Constructor<HitTestResult::Func__New2, 0, TAV::Literal{"{0, 0, 0, 0}"}>))
// clang-format on

struct HitTestResult : TAV::RecordType<HitTestResult> {
  TAV_DECLARE_MEMBERS(OPENGL_HIT_TEST_RESULT_MEMBERS)
  TAV_FIELD_MOVES(HitTestResult, OPENGL_HIT_TEST_RESULT_MEMBERS)
  TAV_FIELD_EQUALITY(HitTestResult, OPENGL_HIT_TEST_RESULT_MEMBERS)
  bool operator!=(const HitTestResult& other) const { return !(*this == other); }

  // The object observed, the tag, and the colour's ARGB value.
  HitTestResult(const TAV::StrongPtr<TAV::Abstract>& object, int32_t tag, const Root::Color& color);
  static constexpr auto Func__New2 =
      &TAV::NewWith<HitTestResult, const TAV::StrongPtr<TAV::Abstract>&, int32_t, const Root::Color&>;

  void Serialize(TAV::Serial*) {}
};

}  // namespace OpenGL
