/*
 * Turns a growing CSV file into columns of doubles, piece by piece. Poll fetches the appended
 * bytes, m_lines cuts them into lines, and TakeLine treats each line by m_headerRows: at 0 it
 * takes the units, at 1 it builds the columns, at 2 it appends a row. A row is stored only after
 * all its fields have parsed, so the columns keep equal lengths. The free functions list a job's
 * tables in display order and word the units for axis titles.
 */
#include "scenario/ResultTable.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

#include "scenario/ScenarioCheck.h"

namespace scenario {

namespace {

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

}  // namespace

ResultTable::ResultTable(std::string path) : m_tail(std::move(path)) {}

// The views point into `line`, so they are valid only as long as its bytes are. An empty line
// still gives one empty field.
std::vector<std::string_view> ResultTable::SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (true) {
    std::size_t comma = line.find(',', start);
    std::string_view f = TrimBlanks(line.substr(start, comma == std::string_view::npos ? line.npos : comma - start));
    // The size test keeps a lone quote character from being taken as both the opening and the
    // closing one.
    if (f.size() >= 2 && f.front() == '"' && f.back() == '"') f = f.substr(1, f.size() - 2);
    fields.push_back(f);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return fields;
}

// Rewrites the field for from_chars: "-3.5D-01" becomes "-3.5E-01" and gives -0.35. The whole
// field must be consumed, so "12abc" fails; `out` means something only when the result is true.
bool ResultTable::ParseValue(std::string_view field, double& out) {
  field = TrimBlanks(field);
  if (field.empty()) return false;
  // Must follow the empty test, since an empty field has no character other than '*' either.
  if (field.find_first_not_of('*') == std::string_view::npos) {
    out = std::numeric_limits<double>::quiet_NaN();
    return true;
  }
  // from_chars does not accept a leading plus sign.
  if (field.front() == '+') field.remove_prefix(1);
  char buf[64];
  // Bounds the copy below: at most 63 characters go into buf.
  if (field.size() >= sizeof buf) return false;
  std::size_t n = 0;
  for (char c : field) buf[n++] = (c == 'd' || c == 'D') ? 'E' : c;
  auto [end, ec] = std::from_chars(buf, buf + n, out);
  return ec == std::errc() && end == buf + n;
}

// Returns to waiting for the units row. The generation, existence and problem fields are left to
// Poll.
void ResultTable::Clear() {
  m_lines.Reset();
  m_headerRows = 0;
  m_units.clear();
  m_columns.clear();
  m_badRows = 0;
}

ResultTable::Update ResultTable::Poll(std::size_t maxBytes) {
  Update update;
  FileTail::Chunk chunk = m_tail.Read(maxBytes);
  m_bExists = chunk.exists;
  m_problem.clear();
  if (chunk.error)
    m_problem = "无法读取 " + m_tail.Path() + "：" + std::strerror(chunk.error);
  // Clearing comes before feeding, so that bytes delivered together with a restart are read as a
  // new header and not as rows of the old table.
  if (chunk.restarted) {
    Clear();
    ++m_generation;
    update.restarted = true;
    update.headerChanged = true;
  }
  if (!chunk.bytes.empty())
    m_lines.Feed(chunk.bytes, [&](std::string_view line) { TakeLine(line, update); });
  return update;
}

void ResultTable::TakeLine(std::string_view line, Update& update) {
  if (TrimBlanks(line).empty()) return;
  if (m_headerRows == 0) {
    for (std::string_view f : SplitFields(line)) m_units.emplace_back(f);
    m_headerRows = 1;
    return;
  }
  if (m_headerRows == 1) {
    std::vector<std::string_view> names = SplitFields(line);
    // The longer header row sets the column count: three units over two names give three columns,
    // the last named "列 3".
    std::size_t count = std::max(names.size(), m_units.size());
    m_columns.assign(count, {});
    for (std::size_t i = 0; i < count; ++i) {
      m_columns[i].name = i < names.size() && !names[i].empty()
                              ? std::string(names[i])
                              : "列 " + std::to_string(i + 1);
      if (i < m_units.size()) m_columns[i].unit = m_units[i];
    }
    m_headerRows = 2;
    update.headerChanged = true;
    return;
  }
  // A row: as many numbers as there are columns, the time first. Some writers end a row
  // with a comma; an empty last field is no column.
  std::string_view body = TrimBlanks(line);
  // Drops one comma only: "1.0,2.0," has two fields, while "1.0,2.0,," keeps an empty third one
  // and is refused.
  if (!body.empty() && body.back() == ',') body.remove_suffix(1);
  m_row.clear();
  std::size_t start = 0;
  bool ok = true;
  while (ok) {
    std::size_t comma = body.find(',', start);
    double v = 0;
    ok = ParseValue(body.substr(start, comma == std::string_view::npos ? body.npos : comma - start), v);
    if (ok) m_row.push_back(v);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  // A NaN from overflow stars is kept in other columns, but a row without a usable time is
  // refused. m_row[0] exists here because the sizes match and a header gives at least one column.
  if (!ok || m_row.size() != m_columns.size() || std::isnan(m_row[0])) {
    ++m_badRows;
    return;
  }
  for (std::size_t i = 0; i < m_row.size(); ++i) m_columns[i].values.push_back(m_row[i]);
  ++update.rowsAdded;
}

// Works on bare file names until the end, because the ranking compares them with the prefix; the
// folder is put in front last. A directory error ends the scan and leaves the names found so far.
std::vector<std::string> ResultTablePaths(const std::string& folder, const std::string& chid) {
  namespace fs = std::filesystem;
  std::vector<std::string> found;
  const std::string prefix = chid + "_";
  std::error_code ec;
  for (fs::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    std::string name = it->path().filename().string();
    // The strict length test demands a kind between prefix and extension: for the job "a",
    // "a_.csv" is skipped and "a_hrr.csv" passes.
    if (name.size() <= prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - 4, 4, ".csv") != 0)
      continue;
    std::string_view kind = std::string_view(name).substr(prefix.size());
    // Profiles and the state relation are tables of another layout, not against time.
    if (kind.starts_with("prof_") || kind == "state.csv") continue;
    found.push_back(name);
  }
  auto rank = [&](const std::string& name) {
    if (name == prefix + "hrr.csv") return 0;
    if (name == prefix + "devc.csv") return 1;
    return 2;
  };
  std::sort(found.begin(), found.end(), [&](const std::string& a, const std::string& b) {
    return rank(a) != rank(b) ? rank(a) < rank(b) : a < b;
  });
  for (std::string& name : found) name = (folder.empty() ? std::string(".") : folder) + "/" + name;
  return found;
}

std::string UnitDisplay(std::string_view unit) {
  static const std::pair<std::string_view, std::string_view> kShown[] = {
      {"C", "°C"}, {"kW/m2", "kW/m²"}, {"m3/s", "m³/s"}, {"kg/m3", "kg/m³"}, {"kg/m2/s", "kg/(m²·s)"},
      {"kJ/m2", "kJ/m²"}, {"W/m2", "W/m²"},
  };
  for (auto [raw, shown] : kShown)
    if (unit == raw) return std::string(shown);
  return std::string(unit);
}

// The table is searched by the raw unit, not the display form: "kW/m2" gives "热通量 kW/m²". An empty
// unit gives "数值".
std::string AxisTitle(std::string_view unit) {
  static const std::pair<std::string_view, std::string_view> kQuantity[] = {
      {"s", "时间"},          {"kW", "热释放速率"},    {"C", "温度"},          {"K", "温度"},
      {"kg/s", "质量流率"},   {"atm", "压力"},         {"Pa", "压力"},         {"m", "长度"},
      {"m/s", "速度"},        {"kW/m2", "热通量"},     {"W/m2", "热通量"},     {"kg", "质量"},
      {"kg/m3", "密度"},      {"mol/mol", "体积分数"}, {"kg/kg", "质量分数"},  {"ppm", "浓度"},
      {"%/m", "遮光度"},      {"m3/s", "体积流量"},    {"status", "状态"},     {"kJ/m2", "热量"},
      {"1/m", "消光系数"},    {"kg/m2/s", "质量通量"},
  };
  std::string shown = UnitDisplay(unit);
  for (auto [raw, quantity] : kQuantity)
    if (unit == raw) return std::string(quantity) + " " + shown;
  return shown.empty() ? std::string("数值") : shown;
}

std::string ResultTextToUtf8(std::string_view bytes) {
  return TextToUtf8(bytes);
}

}  // namespace scenario
