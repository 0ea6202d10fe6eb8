/*
 * Expands the member table into the stroke's definitions and serialisation, beside the two
 * hand-written methods over its points.
 */
#include "plugins/sketch/Stroke.h"

#include "base/SerialMembers.h"
#include "model/ArrayAccessors.h"

namespace Sketch {

TAV_DEFINE_MEMBERS(Stroke, SKETCH_STROKE_MEMBERS)
TAV_DEFINE_OBJECT_SERIALIZE(Stroke, SKETCH_STROKE_MEMBERS)

int32_t Stroke::Func_Extend(const Root::Vector3& point, int32_t times) {
  for (int32_t i = 0; i < times; ++i) m_Points.push_back(point);
  return m_Points.size();
}

float Stroke::Func_Length() const {
  float length = 0;
  // Starting at 1 gives 0 for no points or a single one.
  for (int i = 1; i < m_Points.size(); ++i) length += Root::Vector3::Func_Distance(m_Points[i - 1], m_Points[i]);
  return length;
}

}  // namespace Sketch
