// main() for tests that need a Qt application object (ptys, sockets, widgets).
#include <gtest/gtest.h>
#include <QApplication>
#include <QTimer>

namespace {

// A test whose program ends calls QApplication::exit while no application loop runs. Qt then keeps
// every later event loop from starting (a modal dialog's exec returns at once) until the application
// loop has run once. Each test starts with that loop run once, so it begins as a fresh program would.
class FreshEventLoops : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QApplication::exec();
  }
};

}  // namespace

int main(int argc, char** argv) {
  // Tests draw offscreen unless told otherwise, so they run the same with and without a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshEventLoops);
  return RUN_ALL_TESTS();
}
