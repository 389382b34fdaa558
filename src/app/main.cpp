#include <QApplication>
#include <iostream>
#include <string>
#include <vector>

#include "app/CheckCommand.h"
#include "app/CinderApp.h"
#include "app/CommandLine.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // A check needs no display, so it runs before the toolkit starts.
  CCommandLineInfo info = ParseCommandLine(args);
  if (info.m_nShellCommand == CCommandLineInfo::FileCheck) {
    if (!info.m_strError.empty()) {
      std::cerr << "scorchpad: " << info.m_strError << '\n';
      return 2;
    }
    return RunCheckCommand(info.m_checkFiles, std::cout, std::cerr);
  }
  QApplication qapp(argc, argv);
  CCinderApp app;
  // A start that failed ends with a failure code; its reason has been reported.
  if (!app.InitInstance(args)) app.ExitInstance(app.StartFailed() ? 1 : 0);
  qapp.exec();
  app.ExitInstance(0);
}
