#include <QApplication>
#include <string>
#include <vector>

#include "app/CinderApp.h"

int main(int argc, char** argv) {
  QApplication qapp(argc, argv);
  CCinderApp app;
  std::vector<std::string> args(argv + 1, argv + argc);
  // A start that failed ends with a failure code; its reason has been reported.
  if (!app.InitInstance(args)) app.ExitInstance(app.StartFailed() ? 1 : 0);
  qapp.exec();
  app.ExitInstance(0);
}
