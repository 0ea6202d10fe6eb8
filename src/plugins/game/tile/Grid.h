#pragma once
// The grid conversions at the root of the Game API: a grid is spanned by
// three axis vectors from the world origin (their lengths are the cell
// sizes; they need be neither unit nor orthogonal). Grid coordinate (a, b, c)
// stands for a*X + b*Y + c*Z; cell i along an axis holds the coordinates from
// i (included) to i + 1 (excluded). Both functions are pure.
#include <cstdint>

#include "base/Array.h"
#include "model/value/Vector.h"

namespace Game {

// The cell that holds the position: its grid coordinates, each rounded
// down. Linearly dependent axes (no inverse) read the position through the
// identity, without an error. A coordinate past the 32-bit range gives the
// range's nearer end, one that is not a number gives 0.
TAV::Array<int> Func_GetGridCoordByVector(const Root::Vector3& vector, const Root::Vector3& axisX,
                                          const Root::Vector3& axisY, const Root::Vector3& axisZ);
// The position of the grid coordinate (fractions allowed): the corner from
// which a whole coordinate's cell extends.
Root::Vector3 Func_GetGridVectorByCoord(const Root::Vector3& coord, const Root::Vector3& axisX,
                                        const Root::Vector3& axisY, const Root::Vector3& axisZ);

// A rounded-down grid coordinate as an int, saturating as above.
int32_t GridCell(float coordinate);

}  // namespace Game
