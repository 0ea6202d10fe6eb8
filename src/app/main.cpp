#include "app/Plugins.h"
#include "engine/Main.h"

int main(int argc, char** argv) { return TAV::Main(argc, argv, TAV::ProgramPlugins()); }
