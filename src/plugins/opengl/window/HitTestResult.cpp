/*
 * Builds a hit-test entry whose colour is a signed ARGB integer, negative for opaque colours.
 */
#include "plugins/opengl/window/HitTestResult.h"

namespace OpenGL {

HitTestResult::HitTestResult(const TAV::StrongPtr<TAV::Abstract>& object, int32_t tag, const Root::Color& color)
    : m_Object(object), m_Tag(tag), m_Color(static_cast<int32_t>(color.Get_ARGB())) {}

}  // namespace OpenGL
