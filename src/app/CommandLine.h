// What the program was asked to do at start: nothing in particular, open a file, open a
// file, print it and end, check files and end, or only say how it is used or which version
// it is.
#pragma once
#include <string>
#include <vector>

struct CCommandLineInfo {
  enum Command { FileNew, FileOpen, FilePrint, FilePrintTo, FileCheck, Help, Version };
  Command m_nShellCommand = FileNew;
  std::string m_strFileName;
  std::string m_strPrinterName;
  std::string m_strDriverName;
  std::string m_strPortName;
  std::vector<std::string> m_checkFiles;  // FileCheck: every file named, in order
  // FileOpen and FilePrint: the names after the first, each opened in a window of its own
  // or printed in turn.
  std::vector<std::string> m_moreFiles;
  std::string m_strError;  // non-empty: the command line cannot be carried out
};

// Arguments after the program name. Switches are matched without regard to case: "/p" (or
// "-p") prints the file named, "/pt" prints it to the printer, driver and port that follow
// the file name. Any other argument starting with '-' is an unknown switch, an error; one
// starting with '/' is an absolute path. "--" ends the switches: every argument after it
// is a name. The first argument that is not a switch is the file (an empty one is an
// error); the further names are kept in m_moreFiles ("/pt" takes its three names after the
// file instead). "--check" (exactly so) checks every name given, opens no window, and
// takes no other switch. "--help" or "-h" and "--version" ask for nothing else.
CCommandLineInfo ParseCommandLine(const std::vector<std::string>& args);

// What "--help" prints.
std::string UsageText();
// Whether the command shows a window; the others run without a display.
bool ShowsWindow(const CCommandLineInfo& info);
