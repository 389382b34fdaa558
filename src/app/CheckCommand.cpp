#include "app/CheckCommand.h"

#include <ostream>
#include <string_view>

#include "platform/DocFramework.h"
#include "scenario/CinderDoc.h"
#include "scenario/ScenarioCheck.h"

namespace {

// Load failures are collected for the report instead of going to the default host.
struct CollectingHost : DocumentHost {
  std::string errors;
  void ReportError(const std::string& message) override {
    if (!errors.empty()) errors += ' ';
    for (char c : message) errors += c == '\n' ? ' ' : c;
  }
  int AskSaveChanges(const std::string&) override { return IDNO; }
  bool PromptSavePath(const std::string&, std::string&) override { return false; }
};

}  // namespace

int RunCheckCommand(const std::vector<std::string>& files, std::ostream& out, std::ostream& err) {
  bool unreadable = false, anyError = false;
  std::int64_t allCells = 0;
  std::size_t allMeshes = 0;
  for (const std::string& file : files) {
    CollectingHost host;
    DocumentHost* previous = SetDocumentHost(&host);
    CCinderDoc doc;
    const bool opened = doc.OnOpenDocument(file.c_str());
    SetDocumentHost(previous);
    if (!opened) {
      err << file << ": " << (host.errors.empty() ? std::string("无法读取文件。") : host.errors)
          << '\n';
      unreadable = true;
      continue;
    }
    scenario::CheckResult r = scenario::CheckDocument(doc);
    for (const scenario::Diagnostic& d : r.diagnostics) {
      out << file << ':' << d.line + 1 << ':'
          << scenario::CharacterColumn(doc.LogicalLineText(d.line), d.offset)
          << ": " << scenario::SeverityName(d.severity) << ": " << d.message << " [" << d.code
          << "]\n";
    }
    out << file << ": " << r.errors << " 个错误，" << r.warnings << " 个警告，" << r.notes
        << " 个提示；" << r.meshes.size() << " 个网格，共 " << r.totalCells << " 个单元\n";
    anyError = anyError || r.errors > 0;
    allCells += r.totalCells;
    allMeshes += r.meshes.size();
  }
  if (files.size() > 1)
    out << "合计：" << allMeshes << " 个网格，共 " << allCells << " 个单元\n";
  return unreadable ? 2 : anyError ? 1 : 0;
}
