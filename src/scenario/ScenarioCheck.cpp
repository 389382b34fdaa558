#include "scenario/ScenarioCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/EditDoc.h"
#include "platform/CodePage.h"
#include "scenario/FdsInputNames.h"
#include "scenario/FlatTable.h"

namespace scenario {

namespace {

bool IsLead(unsigned char b) { return b >= 0x81 && b <= 0xFE; }
bool IsNameChar(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}
// Characters of an unquoted word: names, numbers (1.E-3, -0.5, 3*0.), .TRUE.
bool IsWordChar(unsigned char c) {
  return IsNameChar(c) || c == '.' || c == '+' || c == '-' || c == '*';
}
char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

std::string UpperCopy(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = Upper(c);
  return u;
}

// Edit distance with adjacent swaps, stopping early once it exceeds `limit`.
int EditDistance(std::string_view a, std::string_view b, int limit) {
  const int n = int(a.size()), m = int(b.size());
  if (std::abs(n - m) > limit) return limit + 1;
  std::vector<int> prev2(m + 1), prev(m + 1), cur(m + 1);
  for (int j = 0; j <= m; ++j) prev[j] = j;
  for (int i = 1; i <= n; ++i) {
    cur[0] = i;
    int rowMin = cur[0];
    for (int j = 1; j <= m; ++j) {
      int cost = a[i - 1] == b[j - 1] ? 0 : 1;
      cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        cur[j] = std::min(cur[j], prev2[j - 2] + 1);
      rowMin = std::min(rowMin, cur[j]);
    }
    if (rowMin > limit) return limit + 1;
    std::swap(prev2, prev);
    std::swap(prev, cur);
  }
  return prev[m];
}

// A Fortran number: 1, -2., .5, 1.E-3, 1D0.
bool ParseNumber(std::string_view s, double& out) {
  if (s.empty() || s.size() > 63) return false;
  char buf[64];
  for (std::size_t i = 0; i < s.size(); ++i) buf[i] = (s[i] == 'd' || s[i] == 'D') ? 'e' : s[i];
  buf[s.size()] = 0;
  char* end = nullptr;
  out = std::strtod(buf, &end);
  return end == buf + s.size() && std::isfinite(out);
}

std::int64_t ParseCount(std::string_view s, bool& ok) {
  ok = false;
  if (s.empty() || s.size() > 12) return 0;
  std::int64_t v = 0;
  std::size_t i = (s[0] == '+' || s[0] == '-') ? 1 : 0;
  if (i == s.size()) return 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return 0;
    v = v * 10 + (s[i] - '0');
  }
  ok = true;
  return s[0] == '-' ? -v : v;
}

enum Target { kNoTarget = -1, kSurf, kMatl, kRamp, kProp, kDevc, kCtrl, kPart, kTargets };
const char* const kTargetGroup[kTargets] = {"SURF", "MATL", "RAMP", "PROP", "DEVC", "CTRL", "PART"};

Target TargetOf(std::string_view upperName) {
  if (upperName == "SURF_ID" || upperName == "SURF_IDS" || upperName == "SURF_ID6" ||
      upperName == "SURF_DEFAULT")
    return kSurf;
  if (upperName == "MATL_ID") return kMatl;
  // RAMP_ID, RAMP_Q, RAMP_GX …, and the material and device ramps named the other way
  // round (CONDUCTIVITY_RAMP, FLOW_RAMP, PRESSURE_RAMP): all name a &RAMP.
  if (upperName.starts_with("RAMP_") ||
      (upperName.size() > 5 && upperName.ends_with("_RAMP")))
    return kRamp;
  if (upperName == "PROP_ID") return kProp;
  if (upperName == "DEVC_ID") return kDevc;
  if (upperName == "CTRL_ID") return kCtrl;
  if (upperName == "PART_ID") return kPart;
  return kNoTarget;
}

Target DefinedBy(std::string_view group) {
  for (int t = 0; t < kTargets; ++t)
    if (group == kTargetGroup[t]) return Target(t);
  return kNoTarget;
}

// Groups whose ID names one thing; RAMP and TABL lines share theirs by design. The two
// that no parameter refers to get codes of their own after the targets.
bool HasUniqueIds(std::string_view group) {
  return group == "SURF" || group == "MATL" || group == "DEVC" || group == "CTRL" ||
         group == "PROP" || group == "PART" || group == "SPEC" || group == "MESH";
}
int IdCode(std::string_view group) {
  Target t = DefinedBy(group);
  if (t != kNoTarget) return t;
  if (group == "SPEC") return kTargets;
  if (group == "MESH") return kTargets + 1;
  return -1;
}

struct Where {
  int line = 0, offset = 0, length = 0;
};

struct Value {
  std::string_view text;  // without the quotes
  bool quoted = false;
  Where at;
};

struct Param {
  std::string name;   // upper case, no index
  std::string index;  // upper case, blanks removed; empty without one
  Where at;           // the name and its index
  std::vector<Value> values;
};

std::string Quote(std::string_view s) { return "\u201C" + CodePageToUtf8(s) + "\u201D"; }

// The 2·3·5-smooth counts nearest below and above n.
std::pair<std::int64_t, std::int64_t> NearestFriendly(std::int64_t n) {
  std::int64_t lo = n, hi = n;
  while (lo > 1 && !IsSolverFriendlyCount(lo)) --lo;
  while (!IsSolverFriendlyCount(hi)) ++hi;
  return {lo, hi};
}

std::string FormatLength(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3g", v);
  return buf;
}

class Checker {
 public:
  Checker(int count, const LineReader& reader) : m_count(count), m_reader(reader) {}

  CheckResult Run() {
    for (int l = 0; l < m_count; ++l) ScanLine(l, m_reader(l));
    if (m_inRecord) {
      if (ReportOpenRecord())
        Add(m_start, Severity::Error, "unclosed-record",
            "记录 &" + CodePageToUtf8(m_group) + " 没有以 / 结束，文件就结束了");
      FinishRecord();
    }
    if (m_afterTailRecords > 0)
      Add(m_firstAfterTail, Severity::Note, "after-tail",
          "&TAIL 之后的 " + std::to_string(m_afterTailRecords) + " 条记录不会被读取");
    if (!m_sawMesh)
      Add({}, Severity::Error, "no-mesh", "文件中没有 &MESH 记录，模拟程序无法计算");
    if (!m_sawHead)
      Add({}, Severity::Warning, "no-head",
          "文件中没有 &HEAD 记录，输出文件将以输入文件名命名");
    for (const Pending& p : m_pending) {
      if (p.resolved) continue;
      for (const Where& w : p.uses)
        Add(w, Severity::Warning, "undefined-reference",
            "没有 ID 为 " + Quote(p.id) + " 的 &" + kTargetGroup[p.target] + " 记录（" + p.by +
                " 引用了它）");
    }
    std::stable_sort(m_result.diagnostics.begin(), m_result.diagnostics.end(),
                     [](const Diagnostic& a, const Diagnostic& b) {
                       return a.line != b.line ? a.line < b.line : a.offset < b.offset;
                     });
    for (const MeshInfo& m : m_result.meshes) m_result.totalCells += m.Cells();
    return std::move(m_result);
  }

 private:
  void Add(Where w, Severity s, const char* code, std::string message) {
    Diagnostic d;
    d.line = w.line;
    d.offset = w.offset;
    d.length = w.length;
    d.severity = s;
    d.code = code;
    d.message = std::move(message);
    switch (s) {
      case Severity::Error: ++m_result.errors; break;
      case Severity::Warning: ++m_result.warnings; break;
      case Severity::Note: ++m_result.notes; break;
    }
    m_result.diagnostics.push_back(std::move(d));
  }

  void ScanLine(int l, std::string_view text) {
    const int n = int(text.size());
    int i = 0;
    while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i < n && text[i] == '&') {
      if (m_afterTail) {
        if (m_afterTailRecords++ == 0) m_firstAfterTail = {l, i, WordEnd(text, i + 1) - i};
        return;
      }
      if (m_inRecord) {
        if (ReportOpenRecord())
          Add(m_start, Severity::Error, "unclosed-record",
              "记录 &" + CodePageToUtf8(m_group) + " 没有以 / 结束，第 " + std::to_string(l + 1) +
                  " 行的下一条记录之前须有 /");
        FinishRecord();
      }
      int end = WordEnd(text, i + 1);
      StartRecord({l, i, end - i}, text.substr(i + 1, end - i - 1));
      i = end;
    }
    if (!m_inRecord) return;
    ScanRecordText(l, text, i);
  }

  // A record the simulator never reads (its group is unknown) cannot stop it by being
  // open, and a quote fault already explains a record that ran on.
  bool ReportOpenRecord() const { return !m_quoteFault && fds::IsInputGroup(m_group); }

  static int WordEnd(std::string_view text, int i) {
    while (i < int(text.size()) && IsNameChar(text[i])) ++i;
    return i;
  }

  void StartRecord(Where at, std::string_view group) {
    m_inRecord = true;
    m_quoteFault = false;
    m_start = at;
    m_group = group;
    m_params = 0;
  }

  Param* CurrentParam() { return m_params ? &m_paramSlots[m_params - 1] : nullptr; }

  void ScanRecordText(int l, std::string_view text, int i) {
    const int n = int(text.size());
    while (i < n) {
      unsigned char c = text[i];
      if (c == '/') {
        FinishRecord();
        return;  // the rest of the line is a comment
      }
      if (c == '\'' || c == '"') {
        int start = i++;
        std::string_view body;
        bool closed = false;
        while (i < n) {
          if (text[i] == char(c)) {
            if (i + 1 < n && text[i + 1] == char(c)) {  // a doubled quote stands for itself
              i += 2;
              continue;
            }
            closed = true;
            break;
          }
          i += IsLead(text[i]) && i + 1 < n ? 2 : 1;
        }
        body = text.substr(start + 1, i - start - 1);
        if (!closed) {
          Add({l, start, n - start}, Severity::Error, "unbalanced-quote",
              std::string("引号 ") + char(c) + " 没有在本行配对");
          m_quoteFault = true;
        } else {
          ++i;
        }
        if (Param* p = CurrentParam()) p->values.push_back({body, true, {l, start, i - start}});
        continue;
      }
      if (IsWordChar(c)) {
        int start = i;
        while (i < n && IsWordChar(text[i])) ++i;
        std::string_view word = text.substr(start, i - start);
        // A word followed by an optional index and '=' is a parameter name.
        int j = i;
        while (j < n && (text[j] == ' ' || text[j] == '\t')) ++j;
        int indexStart = -1, indexEnd = -1;
        if (j < n && text[j] == '(') {
          int k = j + 1;
          while (k < n && text[k] != ')' && text[k] != '/' && text[k] != '=') ++k;
          if (k < n && text[k] == ')') {
            indexStart = j;
            indexEnd = k + 1;
            j = k + 1;
            while (j < n && (text[j] == ' ' || text[j] == '\t')) ++j;
          }
        }
        if (j < n && text[j] == '=' && IsNameChar(word[0]) && !(word[0] >= '0' && word[0] <= '9')) {
          int end = indexEnd > 0 ? indexEnd : i;
          NewParam(word, indexStart > 0 ? text.substr(indexStart, indexEnd - indexStart)
                                        : std::string_view(),
                   {l, start, end - start});
          i = j + 1;
          continue;
        }
        if (Param* p = CurrentParam()) p->values.push_back({word, false, {l, start, i - start}});
        continue;
      }
      i += IsLead(c) && i + 1 < n ? 2 : 1;
    }
  }

  void NewParam(std::string_view name, std::string_view index, Where at) {
    if (m_params == m_paramSlots.size()) m_paramSlots.emplace_back();
    Param& p = m_paramSlots[m_params++];
    p.name.assign(name);
    for (char& ch : p.name) ch = Upper(ch);
    p.index.clear();
    for (char ch : index)
      if (ch != ' ' && ch != '\t') p.index.push_back(Upper(ch));
    p.at = at;
    p.values.clear();
  }

  void FinishRecord() {
    m_inRecord = false;
    std::string_view group = m_group;
    if (!fds::IsInputGroup(group)) {
      std::string upper = UpperCopy(group);
      if (!group.empty() && fds::IsInputGroup(upper))
        Add(m_start, Severity::Warning, "unknown-group",
            "组名 &" + CodePageToUtf8(group) + " 须大写为 &" + upper +
                "，否则模拟程序会不声不响地跳过这条记录");
      else
        Add(m_start, Severity::Warning, "unknown-group",
            "&" + CodePageToUtf8(group) +
                " 不是 FDS 5 的组名，模拟程序会不声不响地跳过这条记录");
      return;  // never read, so nothing in it counts
    }
    if (group == "TAIL") {
      m_afterTail = true;
      return;
    }
    if (group == "HEAD") m_sawHead = true;
    if (group == "MESH") m_sawMesh = true;

    CheckParameters();
    const int idCode = IdCode(group);
    const bool unique = HasUniqueIds(group);
    for (std::size_t k = 0; k < m_params; ++k) {
      const Param& p = m_paramSlots[k];
      if (p.name == "ID" && p.index.empty()) {
        for (const Value& v : p.values) {
          if (!v.quoted) continue;
          if (idCode >= 0) Define(idCode, unique, TrimRight(v.text), v.at, group);
          break;
        }
        continue;
      }
      Target t = TargetOf(p.name);
      if (t == kNoTarget) continue;
      for (const Value& v : p.values) {
        if (!v.quoted) continue;
        std::string_view id = TrimRight(v.text);
        if (id.empty() || id == "null") continue;
        if (t == kSurf && (id == "INERT" || id == "OPEN" || id == "MIRROR")) continue;
        Refer(t, id, p.name, v.at);
      }
    }
    if (group == "MESH") CheckMesh();
    if (group == "HEAD") CheckHead();
  }

  static std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
  }

  void CheckParameters() {
    for (std::size_t k = 0; k < m_params; ++k) {
      const Param& p = m_paramSlots[k];
      for (std::size_t e = 0; e < k; ++e) {
        const Param& q = m_paramSlots[e];
        if (q.name == p.name && q.index == p.index) {
          Add(p.at, Severity::Error, "duplicate-parameter",
              "参数 " + p.name + p.index + " 在这条记录中已在第 " + std::to_string(q.at.line + 1) +
                  " 行给过");
          break;
        }
        // Records of thousands of parameters are not FDS input; keep the cost bounded.
        if (k > 256) break;
      }
      if (!fds::IsKnownParameter(p.name)) {
        std::string message = "未知的参数名 " + p.name;
        if (std::string_view near = Suggest(p.name); !near.empty())
          message += "，是否应为 " + std::string(near) + "？";
        Add({p.at.line, p.at.offset, int(p.name.size())}, Severity::Note, "unknown-parameter",
            std::move(message));
      }
    }
  }

  static std::string_view Suggest(const std::string& name) {
    const int limit = name.size() <= 4 ? 1 : 2;
    std::string_view best;
    int bestDistance = limit + 1;
    for (std::string_view known : fds::KnownParameters()) {
      int d = EditDistance(name, known, bestDistance - 1);
      if (d < bestDistance) {
        bestDistance = d;
        best = known;
        if (d == 1) break;
      }
    }
    return best;
  }

  const Param* Find(std::string_view name) const {
    for (std::size_t k = 0; k < m_params; ++k)
      if (m_paramSlots[k].name == name && m_paramSlots[k].index.empty()) return &m_paramSlots[k];
    return nullptr;
  }

  // The values as numbers, with Fortran's repeat form r*v spelled out.
  static bool Numbers(const Param& p, std::vector<double>& out) {
    out.clear();
    for (const Value& v : p.values) {
      if (v.quoted) return false;
      std::string_view t = v.text;
      int repeat = 1;
      if (std::size_t star = t.find('*'); star != std::string_view::npos) {
        bool ok = false;
        std::int64_t r = ParseCount(t.substr(0, star), ok);
        if (!ok || r < 1 || r > 6) return false;
        repeat = int(r);
        t = t.substr(star + 1);
      }
      double d = 0;
      if (!ParseNumber(t, d)) return false;
      for (int r = 0; r < repeat; ++r) out.push_back(d);
    }
    return true;
  }

  void CheckMesh() {
    std::int64_t ijk[3] = {10, 10, 10};  // the simulator's defaults
    double xb[6] = {0, 1, 0, 1, 0, 1};
    bool ijkOk = true, xbOk = true;
    std::vector<double> nums;
    const Param* pi = Find("IJK");
    if (pi) {
      ijkOk = Numbers(*pi, nums) && nums.size() == 3;
      for (int a = 0; ijkOk && a < 3; ++a) {
        ijkOk = nums[a] >= 1 && nums[a] == std::floor(nums[a]) && nums[a] < 1e9;
        if (ijkOk) ijk[a] = std::int64_t(nums[a]);
      }
      if (!ijkOk)
        Add(pi->at, Severity::Error, "bad-ijk", "网格的 IJK 须为三个正整数");
    }
    const Param* px = Find("XB");
    if (px) {
      xbOk = Numbers(*px, nums) && nums.size() == 6;
      if (!xbOk) {
        Add(px->at, Severity::Error, "bad-xb", "网格的 XB 须为六个数");
      } else {
        std::copy(nums.begin(), nums.end(), xb);
        static const char* const kAxis[3] = {"x", "y", "z"};
        for (int a = 0; a < 3; ++a) {
          if (xb[2 * a] < xb[2 * a + 1]) continue;
          xbOk = false;
          Add(px->at, Severity::Error, "bad-xb",
              std::string("网格 XB 的 ") + kAxis[a] + " 下界 " + FormatLength(xb[2 * a]) +
                  " 须小于上界 " + FormatLength(xb[2 * a + 1]));
        }
      }
    }
    if (!ijkOk) return;
    MeshInfo info;
    info.line = m_start.line;
    info.i = ijk[0];
    info.j = ijk[1];
    info.k = ijk[2];
    m_result.meshes.push_back(info);

    Where at = pi ? pi->at : m_start;
    static const char* const kCount[3] = {"I", "J", "K"};
    for (int a = 1; a < 3; ++a) {
      if (IsSolverFriendlyCount(ijk[a])) continue;
      auto [lo, hi] = NearestFriendly(ijk[a]);
      std::string instead = lo > 1 && lo != hi ? std::to_string(lo) + " 或 " + std::to_string(hi)
                                               : std::to_string(hi);
      Add(at, Severity::Warning, "slow-cell-count",
          std::string("IJK 的 ") + kCount[a] + " = " + std::to_string(ijk[a]) +
              " 不是 2、3、5 的幂之积，压力求解会变慢；可改为 " + instead);
    }
    if (!xbOk) return;
    double size[3];
    for (int a = 0; a < 3; ++a) size[a] = (xb[2 * a + 1] - xb[2 * a]) / double(ijk[a]);
    // A two-dimensional mesh has one cell across y; its width there is not a cell shape.
    double lo = 0, hi = 0;
    bool first = true;
    for (int a = 0; a < 3; ++a) {
      if (a == 1 && ijk[1] == 1) continue;
      if (first) lo = hi = size[a];
      lo = std::min(lo, size[a]);
      hi = std::max(hi, size[a]);
      first = false;
    }
    if (lo > 0 && hi > 2 * lo * (1 + 1e-9))
      Add(px ? px->at : at, Severity::Note, "cell-aspect",
          "网格单元在一个方向上是另一个方向的 " + FormatLength(hi / lo) + " 倍（dx = " +
              FormatLength(size[0]) + "，dy = " + FormatLength(size[1]) + "，dz = " +
              FormatLength(size[2]) + "），超过 2 倍会降低精度");
  }

  void CheckHead() {
    const Param* chid = Find("CHID");
    if (!chid) return;
    for (const Value& v : chid->values) {
      if (v.quoted && v.text.find('.') != std::string_view::npos)
        Add(v.at, Severity::Error, "chid-period",
            "CHID 中不能有句点，模拟程序会拒绝运行：" + Quote(v.text));
    }
  }

  // One table holds every ID defined or referred to, keyed by its group's code and the
  // ID; an entry made by a reference stays pending until a definition comes.
  struct Entry {
    int definedAt = -1;  // line of the defining record, -1 while only referred to
    int pending = -1;    // index into m_pending
  };
  struct Pending {
    int target = 0;
    std::string id, by;
    std::vector<Where> uses;
    bool resolved = false;
  };

  std::string_view Key(int code, std::string_view id) {
    m_key.assign(1, char(code));
    m_key.append(id);
    return m_key;
  }

  void Define(int code, bool unique, std::string_view id, Where at, std::string_view group) {
    auto [entry, fresh] = m_ids.Insert(Key(code, id), Entry{at.line, -1});
    if (fresh) return;
    if (entry->definedAt < 0) {
      entry->definedAt = at.line;
      if (entry->pending >= 0) m_pending[std::size_t(entry->pending)].resolved = true;
      return;
    }
    if (unique)
      Add(at, Severity::Error, "duplicate-id",
          "&" + std::string(group) + " 的 ID " + Quote(id) + " 已在第 " +
              std::to_string(entry->definedAt + 1) + " 行用过");
  }

  void Refer(Target t, std::string_view id, const std::string& by, Where at) {
    // Runs of records naming the same defined ID (walls of one surface) skip the table.
    if (m_lastDefined.size() == id.size() + 1 && m_lastDefined[0] == char(t) &&
        std::string_view(m_lastDefined).substr(1) == id)
      return;
    auto [entry, fresh] = m_ids.Insert(Key(t, id), Entry{});
    if (entry->definedAt >= 0) {
      m_lastDefined = m_key;
      return;
    }
    if (fresh) {
      entry->pending = int(m_pending.size());
      m_pending.push_back({int(t), std::string(id), by, {}, false});
    }
    Pending& p = m_pending[std::size_t(entry->pending)];
    // Each use is marked, up to a bound that keeps a huge file's report readable.
    if (p.uses.size() < 100) p.uses.push_back(at);
  }

  const int m_count;
  const LineReader& m_reader;
  CheckResult m_result;

  bool m_inRecord = false;
  bool m_quoteFault = false;
  Where m_start;
  std::string_view m_group;
  std::vector<Param> m_paramSlots;
  std::size_t m_params = 0;

  bool m_afterTail = false;
  int m_afterTailRecords = 0;
  Where m_firstAfterTail;
  bool m_sawMesh = false, m_sawHead = false;

  FlatTable<Entry> m_ids;
  std::vector<Pending> m_pending;
  std::string m_lastDefined;  // code and ID of the last reference found defined
  std::string m_key;
};

}  // namespace

CheckResult CheckScenario(int lineCount, const LineReader& line) {
  return Checker(lineCount, line).Run();
}

CheckResult CheckDocument(const CLumEditDoc& doc) {
  // Head lines only: with wrapping on, a head line's text runs on through its logical line.
  std::vector<std::string_view> lines;
  lines.reserve(std::size_t(doc.m_nLines));
  for (int i = 0; i < doc.m_nLines; ++i) {
    const EditLine& e = doc.m_pLines[i];
    if (e.flags & ELF_CONTINUATION) continue;
    lines.emplace_back(e.pText ? e.pText : "", std::size_t(e.pText ? e.nSpan : 0));
  }
  return CheckScenario(int(lines.size()), [&](int i) { return lines[std::size_t(i)]; });
}

CheckResult CheckScenarioText(std::string_view text) {
  std::vector<std::string_view> lines;
  lines.reserve(std::size_t(std::count(text.begin(), text.end(), '\n')) + 1);
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  lines.push_back(text.substr(start));
  return CheckScenario(int(lines.size()), [&](int i) { return lines[std::size_t(i)]; });
}

const char* SeverityName(Severity s) {
  switch (s) {
    case Severity::Error: return "error";
    case Severity::Warning: return "warning";
    default: return "note";
  }
}

int CharacterColumn(std::string_view line, int offset) {
  int column = 1;
  int i = 0;
  const int end = std::min(offset, int(line.size()));
  while (i < end) {
    unsigned char b = line[i];
    if (IsLead(b) && i + 1 < int(line.size())) {
      unsigned char t = line[i + 1];
      i += (t >= 0x30 && t <= 0x39 && i + 3 < int(line.size())) ? 4 : 2;
    } else {
      ++i;
    }
    ++column;
  }
  return column;
}

std::string CodePageToUtf8(std::string_view bytes) {
  std::string out;
  bool ascii = true;
  for (unsigned char c : bytes) ascii = ascii && c < 0x80;
  if (ascii) return std::string(bytes);
  int units = codepage::ToUtf16(bytes.data(), int(bytes.size()), nullptr, 0);
  std::u16string wide(std::size_t(units), u'\0');
  if (units > 0) codepage::ToUtf16(bytes.data(), int(bytes.size()), wide.data(), units);
  for (std::size_t i = 0; i < wide.size(); ++i) {
    std::uint32_t cp = wide[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
        wide[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (wide[i + 1] - 0xDC00);
      ++i;
    }
    if (cp < 0x80) {
      out.push_back(char(cp));
    } else if (cp < 0x800) {
      out.push_back(char(0xC0 | (cp >> 6)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(char(0xE0 | (cp >> 12)));
      out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(char(0xF0 | (cp >> 18)));
      out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(char(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

bool IsSolverFriendlyCount(std::int64_t n) {
  if (n < 1) return false;
  for (int f : {2, 3, 5})
    while (n % f == 0) n /= f;
  return n == 1;
}

}  // namespace scenario
