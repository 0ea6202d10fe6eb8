#include "plugins/root/filesystem/Filesystem.h"

#include <filesystem>

namespace Root {

String Filesystem::Get_RootPath() {
  static const String sRoot = [] {
    std::error_code error;
    std::filesystem::path root = std::filesystem::weakly_canonical(std::filesystem::current_path(error), error);
    String text = root.generic_string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
  }();
  return sRoot;
}

}  // namespace Root
