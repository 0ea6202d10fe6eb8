#pragma once
// A unit cube (flat normals) read from an OBJ in memory into a model
// resource: its memory files, then the imported model format.
#include <gtest/gtest.h>

#include "model/resource/Resource.h"
#include "plugins/opengl/model/RFModel.h"

namespace tavtest {

inline TAV::StrongPtr<Root::Model> CubeModel() {
  static const char* const kObj =
      "v -1 -1 -1\nv 1 -1 -1\nv 1 1 -1\nv -1 1 -1\nv -1 -1 1\nv 1 -1 1\nv 1 1 1\nv -1 1 1\n"
      "vn 0 0 -1\nvn 0 0 1\nvn 0 -1 0\nvn 0 1 0\nvn -1 0 0\nvn 1 0 0\n"
      "f 1//1 4//1 3//1 2//1\nf 5//2 6//2 7//2 8//2\nf 1//3 2//3 6//3 5//3\n"
      "f 4//4 8//4 7//4 3//4\nf 1//5 5//5 8//5 4//5\nf 2//6 3//6 7//6 6//6\n";
  TAV::StrongPtr<Root::Model> model = Root::Model::Func__New();
  TAV::StrongPtr<Root::RFMemoryFiles> memory = Root::RFMemoryFiles::Func__New();
  memory->m_Files.emplace_back().m_Stream.Set_Data(kObj);
  TAV::StrongPtr<OpenGL::RFModel> format = OpenGL::RFModel::Func__New();
  model->Func__Add_Formats(memory);
  model->Func__Add_Formats(format);
  EXPECT_EQ(format->Func_Import(memory), 1);
  return model;
}

}  // namespace tavtest
