#include "app/CommandLine.h"

#include <strings.h>

CCommandLineInfo ParseCommandLine(const std::vector<std::string>& args) {
  CCommandLineInfo info;
  std::vector<std::string> params;
  bool switches = true;
  for (const std::string& a : args) {
    if (switches && a == "--") {
      switches = false;
      continue;
    }
    const char* name = a.c_str() + 1;
    // An absolute path starts with '/' too: only the known names are switches that way.
    bool known = strcasecmp(name, "p") == 0 || strcasecmp(name, "pt") == 0;
    bool isSwitch = switches && a.size() > 1 && (a[0] == '-' || (a[0] == '/' && known));
    if (!isSwitch) {
      params.push_back(a);
      continue;
    }
    if (a == "--help" || a == "-h" || a == "--version") {
      CCommandLineInfo ask;
      ask.m_nShellCommand = a == "--version" ? CCommandLineInfo::Version : CCommandLineInfo::Help;
      return ask;
    }
    if (a == "--check") {
      info.m_nShellCommand = CCommandLineInfo::FileCheck;
      continue;
    }
    if (info.m_nShellCommand == CCommandLineInfo::FileCheck) {
      info.m_strError = "“--check”不能与其他选项“" + a + "”同用。";
      return info;
    }
    if (!known) {
      // Silently opening an empty document instead would hide the mistake; a file whose
      // name starts with '-' is reached through "--".
      info.m_strError = "未知的选项“" + a + "”。以“-”开头的文件名请写在“--”之后。";
      return info;
    }
    if (strcasecmp(name, "pt") == 0) info.m_nShellCommand = CCommandLineInfo::FilePrintTo;
    else if (info.m_nShellCommand != CCommandLineInfo::FilePrintTo)
      info.m_nShellCommand = CCommandLineInfo::FilePrint;
  }
  if (info.m_nShellCommand == CCommandLineInfo::FileCheck) {
    info.m_checkFiles = params;
    if (params.empty()) info.m_strError = "“--check”之后要有要检查的文件名。";
    return info;
  }
  if (!params.empty()) {
    info.m_strFileName = params[0];
    if (info.m_nShellCommand == CCommandLineInfo::FileNew)
      info.m_nShellCommand = CCommandLineInfo::FileOpen;
    if (params[0].empty()) {
      info.m_strError = "文件名为空。";
      return info;
    }
  }
  switch (info.m_nShellCommand) {
    case CCommandLineInfo::FilePrintTo:
      if (params.size() < 4) {
        info.m_strError = "“/pt”之后要有文件名、打印机名、驱动程序名和端口名。";
        break;
      }
      info.m_strPrinterName = params[1];
      info.m_strDriverName = params[2];
      info.m_strPortName = params[3];
      break;
    case CCommandLineInfo::FilePrint:
      if (params.empty()) info.m_strError = "“/p”之后要有要打印的文件名。";
      [[fallthrough]];
    case CCommandLineInfo::FileOpen:
      for (std::size_t i = 1; i < params.size() && info.m_strError.empty(); ++i) {
        if (params[i].empty()) info.m_strError = "文件名为空。";
        else info.m_moreFiles.push_back(params[i]);
      }
      break;
    default:
      break;
  }
  return info;
}

std::string UsageText() {
  return "用法：scorchpad [文件...]\n"
         "      scorchpad /p 文件...\n"
         "      scorchpad /pt 文件 打印机 驱动程序 端口\n"
         "      scorchpad --check 文件...\n"
         "\n"
         "编辑 FDS 5 场景文件。每个文件在自己的窗口中打开；不给文件名时从空文档开始。\n"
         "\n"
         "  /p 文件...        在默认打印机上打印各文件后退出；没有打印机时写成“文件.pdf”\n"
         "  /pt 文件 打印机 驱动程序 端口\n"
         "                    在指定的打印机上打印后退出\n"
         "  --check 文件...   不打开窗口，检查各文件并按编译器的格式列出问题；\n"
         "                    退出码 0 无错误，1 有错误，2 有文件无法读取\n"
         "  --                其后的参数都是文件名（用于以“-”开头的文件名）\n"
         "  -h, --help        显示本说明后退出\n"
         "  --version         显示版本号后退出\n"
         "\n"
         "选项不区分大小写，“/p”也可写成“-p”。\n";
}

bool ShowsWindow(const CCommandLineInfo& info) {
  return info.m_strError.empty() && (info.m_nShellCommand == CCommandLineInfo::FileNew ||
                                     info.m_nShellCommand == CCommandLineInfo::FileOpen);
}
