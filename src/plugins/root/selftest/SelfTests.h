#pragma once
// The Root plug-in's self-tests, run at start-up through their API nodes. A
// failing check logs "Failed assertion: " + the check and stops the program.

namespace Root {

void Func_TestClasses();
void Func_TestGeneral();
void Func_TestText();
void Func_TestVariant();
void Func_TestVector();
void Func_TestMatrix();
// Raises the settings value "Test" of section "Config" by one and reads it back.
void Func_TestConfig();

// Their native invokers; the tests of colours and streams have no body, those
// of serialisation and scripts none yet.
void NoSelfTest();
#define ROOT_SELF_TEST_MEMBERS(X, C)                      \
  X(C, BIND, TestClasses, TAV::Native<&Func_TestClasses>) \
  X(C, BIND, TestGeneral, TAV::Native<&Func_TestGeneral>) \
  X(C, BIND, TestText, TAV::Native<&Func_TestText>)       \
  X(C, BIND, TestVariant, TAV::Native<&Func_TestVariant>) \
  X(C, BIND, TestVector, TAV::Native<&Func_TestVector>)   \
  X(C, BIND, TestMatrix, TAV::Native<&Func_TestMatrix>)   \
  X(C, BIND, TestColor, TAV::Native<&NoSelfTest>)         \
  X(C, BIND, TestStreams, TAV::Native<&NoSelfTest>)       \
  X(C, BIND, TestSerial, TAV::Native<&NoSelfTest>)        \
  X(C, BIND, TestScript, TAV::Native<&NoSelfTest>)        \
  X(C, BIND, TestConfig, TAV::Native<&Func_TestConfig>)

}  // namespace Root
