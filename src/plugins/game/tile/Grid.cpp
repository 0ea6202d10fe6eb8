#include "plugins/game/tile/Grid.h"

#include <cmath>
#include <limits>

#include "plugins/root/value/Matrix.h"

namespace Game {

namespace {

// The identity with its first three rows replaced by the axes.
Root::Matrix4x4 GridMatrix(const Root::Vector3& axisX, const Root::Vector3& axisY, const Root::Vector3& axisZ) {
  Root::Matrix4x4 m;
  m.m_M11 = axisX.m_X, m.m_M12 = axisX.m_Y, m.m_M13 = axisX.m_Z;
  m.m_M21 = axisY.m_X, m.m_M22 = axisY.m_Y, m.m_M23 = axisY.m_Z;
  m.m_M31 = axisZ.m_X, m.m_M32 = axisZ.m_Y, m.m_M33 = axisZ.m_Z;
  return m;
}

}  // namespace

int32_t GridCell(float coordinate) {
  // Floored in double, back to float, then to int: the conversion is only
  // defined inside the int range, so the ends and NaN are decided first.
  const float floored = float(std::floor(double(coordinate)));
  if (std::isnan(floored)) return 0;
  if (floored >= 2147483648.f) return std::numeric_limits<int32_t>::max();
  if (floored < -2147483648.f) return std::numeric_limits<int32_t>::min();
  return int32_t(floored);
}

TAV::Array<int> Func_GetGridCoordByVector(const Root::Vector3& vector, const Root::Vector3& axisX,
                                          const Root::Vector3& axisY, const Root::Vector3& axisZ) {
  const Root::Vector3 coord = GridMatrix(axisX, axisY, axisZ).Get_Inverted().Func_TransformPosition(vector);
  TAV::Array<int> cell;
  cell.push_back(GridCell(coord.m_X));
  cell.push_back(GridCell(coord.m_Y));
  cell.push_back(GridCell(coord.m_Z));
  return cell;
}

Root::Vector3 Func_GetGridVectorByCoord(const Root::Vector3& coord, const Root::Vector3& axisX,
                                        const Root::Vector3& axisY, const Root::Vector3& axisZ) {
  return GridMatrix(axisX, axisY, axisZ).Func_TransformPosition(coord);
}

}  // namespace Game
