#include "app/Plugins.h"

#include "plugins/root/registration/Registration.h"

#include "plugins/gui/registration/Registration.h"

namespace TAV {

namespace {

// Plug-ins whose registration is not built yet keep their place with empty
// steps.
const PluginRegistration kPlugins[] = {
    {"Root", Root::Preregister, Root::Register},
    {"GUI", GUI::Preregister, GUI::Register},
    {"OpenGL", nullptr, nullptr},
    {"QRCode", nullptr, nullptr},
    {"Console", nullptr, nullptr},
    {"Networking", nullptr, nullptr},
    {"Audio", nullptr, nullptr},
    {"Game", nullptr, nullptr},
    {"PhysicsBox2D", nullptr, nullptr},
    {"PhysicsJolt", nullptr, nullptr},
    {"DatabaseMySQL", nullptr, nullptr},
    {"TOTP", nullptr, nullptr},
    {"OpenAI", nullptr, nullptr},
};

}  // namespace

std::span<const PluginRegistration> ProgramPlugins() { return kPlugins; }

}  // namespace TAV
