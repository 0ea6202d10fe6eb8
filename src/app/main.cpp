#include "engine/Main.h"
#include "app/Plugins.h"

int main(int argc, char** argv) { return TAV::Main(argc, argv, TAV::ProgramPlugins()); }
