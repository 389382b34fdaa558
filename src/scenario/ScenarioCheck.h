// Checks an FDS 5 input file before it is run, on the input model (records read as the
// simulator reads them): names a group does not declare, values of the wrong type or
// count, IDs referred to but never defined, dead groups and FDS 6 names, records the
// simulator never reads, and meshes it refuses or solves slowly. Severities follow what
// FDS 5 does: an error where it stops or certainly does something else than written, a
// warning for a likely mistake, a note for advice. It never changes the text.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CLumEditDoc;

namespace scenario {

enum class Severity { Error, Warning, Note };

struct Diagnostic {
  int line = 0;    // logical line, from 0
  int offset = 0;  // byte offset in that line
  int length = 0;  // bytes the fault covers; 0 for a place rather than a span
  Severity severity = Severity::Note;
  std::string code;     // short and stable, e.g. "unclosed-record"
  std::string message;  // UTF-8, for the user
};

struct MeshInfo {
  int line = 0;  // where the &MESH record starts
  std::int64_t i = 0, j = 0, k = 0;
  std::int64_t Cells() const { return i * j * k; }
};

struct CheckResult {
  std::vector<Diagnostic> diagnostics;  // in line order
  std::vector<MeshInfo> meshes;         // the meshes whose IJK could be read
  std::int64_t totalCells = 0;
  int errors = 0, warnings = 0, notes = 0;
  bool cancelled = false;  // stopped on request; what is here is incomplete
};

class InputModel;

struct CheckOptions {
  // Set (from any thread) to stop the check early.
  const std::atomic<bool>* cancel = nullptr;
  // Called now and then on the checking thread with the share done, 0 to 100.
  std::function<void(int percent)> progress;
};

// The check itself, on a model already read.
CheckResult CheckModel(const InputModel& model, const CheckOptions& options = {});

// The text of logical line `index`, as code-page bytes without the line break. The bytes
// must stay where they are until the check returns.
using LineReader = std::function<std::string_view(int index)>;

CheckResult CheckScenario(int lineCount, const LineReader& line);
// The document's text as it stands; it must not change while the check runs.
CheckResult CheckDocument(const CLumEditDoc& doc);
// The same for a whole file's text held in memory, split at CR LF, LF or CR.
CheckResult CheckScenarioText(std::string_view text);

// "error", "warning" or "note".
const char* SeverityName(Severity s);
// The 1-based character column of a byte offset in a line of code-page text: a
// double-byte or four-byte character counts as one.
int CharacterColumn(std::string_view line, int offset);
// Code-page bytes as UTF-8 (a sequence that does not map becomes '?').
std::string CodePageToUtf8(std::string_view bytes);
// Text that may be either: well-formed UTF-8 stays as it is, anything else is read as
// code-page bytes (what the editor's GBK files hold) and given as UTF-8.
std::string TextToUtf8(std::string_view bytes);

// Whether the simulator's pressure solver takes this cell count without slowing down:
// a product of powers of 2, 3 and 5.
bool IsSolverFriendlyCount(std::int64_t n);

}  // namespace scenario
