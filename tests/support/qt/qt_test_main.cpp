// main() for tests that need a Qt application object (ptys, sockets, widgets).
#include <gtest/gtest.h>
#include <QApplication>

int main(int argc, char** argv) {
  // Tests draw offscreen unless told otherwise, so they run the same with and without a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
