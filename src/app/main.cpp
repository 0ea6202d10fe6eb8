/*
 * Runs TAV::Main with the plug-in table and the toolkit loop.
 */
#include "app/Plugins.h"
#include "app/ToolkitLoop.h"
#include "engine/start/Main.h"

int main(int argc, char** argv) { return TAV::Main(argc, argv, TAV::ProgramPlugins(), TAV::ProgramLoop()); }
