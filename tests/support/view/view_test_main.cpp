// The main of the window tests: a QApplication on the offscreen platform
// exists before the first test, so helpers that only need an event loop
// (EnsureQtApp) find it and widgets can be made at once.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::testing::InitGoogleTest(&argc, argv);
  // Lives until the program ends: windows released late by a test may still
  // reach it while the program winds down.
  new QApplication(argc, argv);
  return RUN_ALL_TESTS();
}
