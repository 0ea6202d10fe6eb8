#pragma once
// PNG files of window surfaces and pictures (8-bit RGBA).
#include <string>

#include "platform/ui/Painting.h"

namespace tavtest {

bool WritePng(const std::string& path, const platform::ui::Surface& surface);
// False when the file is missing or no PNG.
bool ReadPng(const std::string& path, platform::ui::Surface& surface);

}  // namespace tavtest
