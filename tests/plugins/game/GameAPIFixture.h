#pragma once
// The Game plug-in over the runtime's description files, registered in
// start-up's order (Root, GUI, OpenGL, then Game), the game state's polling
// rhythm set back around each test.
#include <vector>

#include "base/serial/SerialXML.h"

#include "plugins/game/registration/Registration.h"
#include "plugins/game/state/GameState.h"
#include "plugins/opengl/OpenGLAPIFixture.h"

namespace tavtest {

class GameAPI : public OpenGLAPI {
 protected:
  std::vector<const char*> FurtherDescriptions() const override { return {"GUI.xml", "OpenGL.xml", "Game.xml"}; }
  void RegisterFurther() override {
    OpenGLAPI::RegisterFurther();
    Game::Preregister();
    Game::Register();
  }
  void ReleaseFurther() override {
    OpenGLAPI::ReleaseFurther();
    Game::Registrar().FillHandles();
  }
  void SetUp() override {
    OpenGLAPI::SetUp();
    Game::GameState::PollAccumulator() = 0.f;
  }
  void TearDown() override {
    Game::GameState::PollAccumulator() = 0.f;
    OpenGLAPI::TearDown();
  }
};

// An object's XML text through the internal format's writer, and an object
// of class T read back from such a text (empty when it is of another class).
inline String WriteXML(TAV::StrongPtr<TAV::Abstract> object) {
  TAV::SerialXMLWrite xml;
  xml.SerializeDynamic("Object", object);
  return xml.GetText();
}
template <class T> TAV::StrongPtr<T> ReadXML(const String& text) {
  TAV::SerialXMLRead reader;
  reader.Parse(text);
  TAV::StrongPtr<TAV::Abstract> read;
  reader.SerializeDynamic("Object", read);
  return TAV::DynamicCast<T>(read);
}

}  // namespace tavtest
