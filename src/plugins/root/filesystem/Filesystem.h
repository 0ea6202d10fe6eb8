#pragma once
// Root.Filesystem: the application root and path services.
#include "base/Types.h"

namespace Root {

class Filesystem {
 public:
  // The working folder of the first read, canonical, without a trailing "/".
  static String Get_RootPath();
};

}  // namespace Root
