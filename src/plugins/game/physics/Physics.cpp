#include "plugins/game/physics/Physics.h"

#include "model/ArrayAccessors.h"
