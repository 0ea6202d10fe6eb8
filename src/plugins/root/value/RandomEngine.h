#pragma once
// The process-wide random engine the Root.Math functions draw from. The Root
// plug-in's initialisation seeds it once from the operating system.
#include <random>

extern std::mt19937 gRandomEngine;
