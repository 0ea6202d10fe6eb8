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

// An object's XML form, and the object read back from it as a T (empty when
// it is none), its resource references found in the domain (a project)
// when one is given.
inline String WriteXMLText(const TAV::StrongPtr<TAV::Abstract>& object) {
  TAV::SerialXMLWrite xml;
  TAV::StrongPtr<TAV::Abstract> written = object;
  xml.SerializeDynamic("Object", written);
  return xml.GetText();
}
template <class T>
TAV::StrongPtr<T> ReadXMLText(const String& text, const TAV::StrongPtr<TAV::Abstract>& domain = {}) {
  TAV::SerialXMLRead reader;
  reader.SetDomain(domain);
  reader.Parse(text);
  TAV::StrongPtr<TAV::Abstract> read;
  reader.SerializeDynamic("Object", read);
  return TAV::DynamicCast<T>(read);
}

}  // namespace tavtest
