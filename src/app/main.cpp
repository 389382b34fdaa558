#include <QApplication>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/CheckCommand.h"
#include "app/CinderApp.h"
#include "app/CommandLine.h"
#include "app/Version.h"

namespace {
bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* v = std::getenv(name);
    if (v && *v) return true;
  }
  return false;
}
}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Everything that shows no window runs on a server without a display: the answers
  // below before the toolkit starts, printing on its offscreen platform.
  CCommandLineInfo info = ParseCommandLine(args);
  switch (info.m_nShellCommand) {
    case CCommandLineInfo::Help:
      std::cout << UsageText();
      return 0;
    case CCommandLineInfo::Version:
      std::cout << "scorchpad " << ScorchpadVersion() << '\n';
      return 0;
    case CCommandLineInfo::FileCheck:
      if (!info.m_strError.empty()) {
        std::cerr << "scorchpad: " << info.m_strError << '\n';
        return 2;
      }
      return RunCheckCommand(info.m_checkFiles, std::cout, std::cerr);
    default:
      break;
  }
  if (!info.m_strError.empty()) {
    std::cerr << "scorchpad: " << info.m_strError << "\n用“scorchpad --help”查看用法。\n";
    return 1;
  }
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if ((!platform || !*platform) && !HasDisplay()) {
    if (ShowsWindow(info)) {
      std::cerr << "scorchpad: 没有图形显示（DISPLAY 和 WAYLAND_DISPLAY 都未设置），无法打开窗口。\n"
                   "不开窗口也能做的：/p 打印，--check 检查；见“scorchpad --help”。\n";
      return 1;
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  QApplication qapp(argc, argv);
  CCinderApp app;
  // A start that failed ends with a failure code; its reason has been reported.
  if (!app.InitInstance(args)) app.ExitInstance(app.StartFailed() ? 1 : 0);
  qapp.exec();
  app.ExitInstance(0);
}
