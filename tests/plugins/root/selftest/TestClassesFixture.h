/*
 * Adds nodes for the three classes under mRoot on top of what SmallAPI::SetUp builds, then binds
 * each C++ type to its node by path; the child's node follows its parent's, whose path it names as
 * base.
 */
#pragma once
// A small registry with the three serialisation test classes registered.
#include "kit/SmallAPI.h"
#include "plugins/root/selftest/TestClasses.h"

namespace tavtest {

class TestClassesAPI : public SmallAPI {
 protected:
  void SetUp() override {
    SmallAPI::SetUp();
    AddNode(mRoot, Kind::E_class, "TestClassesParent", "Root.Abstract");
    AddNode(mRoot, Kind::E_class, "TestClassesChild", "Root.TestClassesParent");
    AddNode(mRoot, Kind::E_class, "TestSerialObject", "Root.Abstract");
    mAPI->RegisterType<Root::TestClassesParent>("Root.TestClassesParent");
    mAPI->RegisterType<Root::TestClassesChild>("Root.TestClassesChild");
    mAPI->RegisterType<Root::TestSerialObject>("Root.TestSerialObject");
  }
};

}  // namespace tavtest
