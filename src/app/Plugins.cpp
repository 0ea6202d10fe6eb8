/*
 * Lists the program's plug-ins as a table of name, Preregister step and Register step, and hands
 * it out as a span that main passes to TAV::Main. Row order is the order in which registrations
 * must run, with Root at the head, so a new plug-in's position matters. Audio and Game also supply
 * an End step; the other rows leave that field out.
 */
#include "app/Plugins.h"

#include "plugins/root/registration/Registration.h"

#include "plugins/audio/Registration.h"
#include "plugins/gui/registration/Registration.h"
#include "plugins/networking/registration/Registration.h"
#include "plugins/opengl/registration/Registration.h"
#include "plugins/game/registration/Registration.h"
#include "plugins/mysql/Registration.h"
#include "plugins/totp/Registration.h"
#include "plugins/console/Registration.h"
#include "plugins/qrcode/Registration.h"
#include "plugins/openai/Registration.h"
#include "plugins/physicsbox2d/Registration.h"
#include "plugins/physicsjolt/Registration.h"

namespace TAV {

namespace {

// Plug-ins whose registration is not built yet keep their place with empty
// steps.
const PluginRegistration kPlugins[] = {
    {"Root", Root::Preregister, Root::Register},
    {"GUI", GUI::Preregister, GUI::Register},
    {"OpenGL", OpenGL::Preregister, OpenGL::Register},
    {"QRCode", QRCode::Preregister, QRCode::Register},
    {"Console", Console::Preregister, Console::Register},
    {"Networking", Networking::Preregister, Networking::Register},
    {"Audio", Audio::Preregister, Audio::Register, Audio::End},
    {"Game", Game::Preregister, Game::Register, Game::End},
    {"PhysicsBox2D", PhysicsBox2D::Preregister, PhysicsBox2D::Register},
    {"PhysicsJolt", PhysicsJolt::Preregister, PhysicsJolt::Register},
    {"DatabaseMySQL", DatabaseMySQL::Preregister, DatabaseMySQL::Register},
    {"TOTP", TOTP::Preregister, TOTP::Register},
    {"OpenAI", OpenAI::Preregister, OpenAI::Register},
};

}  // namespace

// The span views the table itself, which has static storage, so it stays valid after the call and
// carries the row count with it.
std::span<const PluginRegistration> ProgramPlugins() { return kPlugins; }

}  // namespace TAV
