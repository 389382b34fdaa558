#include "app/CommandLine.h"

#include <strings.h>

CCommandLineInfo ParseCommandLine(const std::vector<std::string>& args) {
  CCommandLineInfo info;
  std::vector<std::string> params;
  for (const std::string& a : args) {
    const char* name = a.c_str() + 1;
    // An absolute path starts with '/' too: only the known names are switches that way.
    bool known = strcasecmp(name, "p") == 0 || strcasecmp(name, "pt") == 0;
    bool isSwitch = a.size() > 1 && (a[0] == '-' || (a[0] == '/' && known));
    if (!isSwitch) {
      params.push_back(a);
      continue;
    }
    if (a == "--check") {
      info.m_nShellCommand = CCommandLineInfo::FileCheck;
      continue;
    }
    if (info.m_nShellCommand == CCommandLineInfo::FileCheck) continue;
    if (strcasecmp(name, "pt") == 0) info.m_nShellCommand = CCommandLineInfo::FilePrintTo;
    else if (strcasecmp(name, "p") == 0 && info.m_nShellCommand != CCommandLineInfo::FilePrintTo)
      info.m_nShellCommand = CCommandLineInfo::FilePrint;
  }
  if (info.m_nShellCommand == CCommandLineInfo::FileCheck) {
    info.m_checkFiles = params;
    if (params.empty()) info.m_strError = "\"--check\" 需要至少一个文件名。";
    return info;
  }
  if (!params.empty()) {
    info.m_strFileName = params[0];
    if (info.m_nShellCommand == CCommandLineInfo::FileNew)
      info.m_nShellCommand = CCommandLineInfo::FileOpen;
  }
  switch (info.m_nShellCommand) {
    case CCommandLineInfo::FilePrintTo:
      if (params.size() < 4) {
        info.m_strError = "\"/pt\" needs a file name, a printer name, a driver and a port.";
        break;
      }
      info.m_strPrinterName = params[1];
      info.m_strDriverName = params[2];
      info.m_strPortName = params[3];
      break;
    case CCommandLineInfo::FilePrint:
      if (params.empty()) info.m_strError = "\"/p\" needs the name of the file to print.";
      break;
    default:
      break;
  }
  return info;
}
