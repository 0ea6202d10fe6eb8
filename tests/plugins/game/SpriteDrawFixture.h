#pragma once
// Drawing sprites over the recording GL table: an OpenGL renderer as the
// active one, a render context of the test's own that logs model draws, no
// instant holograms left from another test, and models of one material.
#include <gtest/gtest.h>

#include "../opengl/RecordingGL.h"
#include "ActiveRenderer.h"
#include "GameAPIFixture.h"
#include "plugins/game/hologram/HologramParameters.h"
#include "plugins/opengl/model/RFModel.h"
#include "plugins/opengl/renderer/RenderContext.h"
#include "plugins/opengl/renderer/Renderer.h"

namespace tavtest {

template <class Context> class SpriteDrawing : public GameAPI {
 protected:
  void SetUp() override {
    GameAPI::SetUp();
    Game::HologramParameters::Edit_ManagedHolograms().clear();
    mRenderer = OpenGL::Renderer::Func__New();
    mActive.Install(mRenderer);
    mContext = TAV::NewObject<Context>();
  }
  void TearDown() override {
    Game::HologramParameters::Edit_ManagedHolograms().clear();
    mContext = {};
    mActive.Restore();
    mRenderer = {};
    GameAPI::TearDown();
  }
  // A model resource with a model format of one material.
  static TAV::StrongPtr<Root::Model> OneMaterialModel() {
    const TAV::StrongPtr<Root::Model> model = Root::Model::Func__New();
    const TAV::StrongPtr<OpenGL::RFModel> format = OpenGL::RFModel::Func__New();
    format->m_Materials.push_back(OpenGL::ModelMaterial());
    model->Func__Add_Formats(format);
    return model;
  }

  RecordingGL mGL;
  ActiveRenderer mActive;
  TAV::StrongPtr<OpenGL::Renderer> mRenderer;
  TAV::StrongPtr<Context> mContext;
};

}  // namespace tavtest
