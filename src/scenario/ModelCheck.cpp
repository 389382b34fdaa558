// The scenario check on the input model. Each record is held against the FDS 5 name
// table (Fds5Schema); the file-wide rules (IDs, meshes, ramps) run once every record has
// been seen.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "scenario/BoxIndex.h"
#include "scenario/Fds5Schema.h"
#include "scenario/InputModel.h"
#include "scenario/ScenarioCheck.h"

namespace scenario {

namespace {

using fds5::ParamSpec;
using fds5::ParamType;

std::string Quote(std::string_view s) { return "\u201C" + CodePageToUtf8(s) + "\u201D"; }

std::string Upper(std::string_view s) {
  std::string u(s);
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return u;
}

std::string FormatLength(double v, int digits = 3) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*g", digits, v);
  return buf;
}

// Two cell sizes said side by side with as many digits as it takes to show that one is not
// a whole multiple of the other, so 0.2559 against 0.1281 does not read "0.256 and 0.128".
std::pair<std::string, std::string> FormatTwoCells(double a, double b) {
  for (int digits = 3; digits < 7; ++digits) {
    std::string sa = FormatLength(a, digits), sb = FormatLength(b, digits);
    const double x = std::strtod(sa.c_str(), nullptr), y = std::strtod(sb.c_str(), nullptr);
    const double ratio = std::max(x, y) / std::min(x, y);
    if (std::min(x, y) > 0 && std::fabs(ratio - std::round(ratio)) > 1e-9) return {sa, sb};
  }
  return {FormatLength(a, 7), FormatLength(b, 7)};
}

// Edit distance with adjacent swaps, stopping early once it exceeds `limit`.
int EditDistance(std::string_view a, std::string_view b, int limit) {
  const int n = int(a.size()), m = int(b.size());
  if (std::abs(n - m) > limit) return limit + 1;
  std::vector<int> prev2(std::size_t(m) + 1), prev(std::size_t(m) + 1), cur(std::size_t(m) + 1);
  for (int j = 0; j <= m; ++j) prev[std::size_t(j)] = j;
  for (int i = 1; i <= n; ++i) {
    cur[0] = i;
    int rowMin = cur[0];
    for (int j = 1; j <= m; ++j) {
      const std::size_t J = std::size_t(j);
      int cost = a[std::size_t(i - 1)] == b[J - 1] ? 0 : 1;
      cur[J] = std::min({prev[J] + 1, cur[J - 1] + 1, prev[J - 1] + cost});
      if (i > 1 && j > 1 && a[std::size_t(i - 1)] == b[J - 2] && a[std::size_t(i - 2)] == b[J - 1])
        cur[J] = std::min(cur[J], prev2[J - 2] + 1);
      rowMin = std::min(rowMin, cur[J]);
    }
    if (rowMin > limit) return limit + 1;
    std::swap(prev2, prev);
    std::swap(prev, cur);
  }
  return prev[std::size_t(m)];
}

// The nearest of `names` to `word`, or empty.
template <class Names, class Get>
std::string Nearest(std::string_view word, const Names& names, Get get) {
  const int limit = word.size() <= 4 ? 1 : 2;
  std::string best;
  int bestDistance = limit + 1;
  std::string upper = Upper(word);
  for (const auto& n : names) {
    std::string candidate = Upper(get(n));
    int d = EditDistance(upper, candidate, bestDistance - 1);
    if (d < bestDistance) {
      bestDistance = d;
      best = get(n);
    }
  }
  return best;
}

std::pair<std::int64_t, std::int64_t> NearestFriendly(std::int64_t n) {
  std::int64_t lo = n, hi = n;
  while (lo > 1 && !IsSolverFriendlyCount(lo)) --lo;
  while (!IsSolverFriendlyCount(hi)) ++hi;
  return {lo, hi};
}

const char* TypeName(ParamType t) {
  switch (t) {
    case ParamType::kReal: return "数";
    case ParamType::kInteger: return "整数";
    case ParamType::kLogical: return "逻辑值（.TRUE. 或 .FALSE.）";
    default: return "带引号的字符串";
  }
}

// Full-width and curly punctuation an input method types, as GB18030 bytes.
struct Wide {
  const char* bytes;
  const char* shown;
};
constexpr Wide kWide[] = {
    {"\xA3\xBD", "＝"}, {"\xA3\xAC", "，"}, {"\xA1\xAE", "‘"}, {"\xA1\xAF", "’"},
    {"\xA1\xB0", "“"}, {"\xA1\xB1", "”"}, {"\xA3\xAF", "／"}, {"\xA3\xA8", "（"},
    {"\xA3\xA9", "）"}, {"\xA3\xAE", "．"}, {"\xA1\xA3", "。"}, {"\xA3\xBA", "："},
};

struct Box {
  double v[6];
};

// Whether a group name is this one: asked many times of every record, so the four bytes
// are compared at once.
bool Is(std::string_view group, const char (&name)[5]) {
  return group.size() == 4 && std::memcmp(group.data(), name, 4) == 0;
}

// A string value as the simulator stores it (InputRecord::StringOf: doubled quotes made
// single, trailing blanks dropped), as a view into the record's text when it reads so as
// typed, else into `scratch`. Most IDs read so, and then nothing is copied.
std::string_view SimulatorString(const InputRecord& r, const InputValue& v, std::string& scratch) {
  std::string_view body = r.Text(v);
  if (v.quote && body.find(v.quote) != std::string_view::npos) {
    scratch = r.StringOf(v);
    return scratch;
  }
  while (!body.empty() && body.back() == ' ') body.remove_suffix(1);
  return body;
}

// The IDs defined, by group and ID: a large file defines hundreds of thousands of IDs and
// refers to them a million times, scattered over the whole model. The open-addressing
// slots are small (hash tag and entry number), so growing the table writes little; an
// entry holds the group's four letters and an ID of up to kInline bytes itself, so a
// lookup does not go back to the record's text. A longer ID is a view into the record's
// text (which outlives the check) or into `m_owned`.
class IdTable {
 public:
  // The record that defined (group, id) first, or null.
  const InputRecord* Find(std::string_view group, std::string_view id) const {
    if (m_entries.empty()) return nullptr;
    const std::uint64_t h = Hash(group, id);
    for (std::size_t i = h & m_mask;; i = (i + 1) & m_mask) {
      const std::uint64_t s = m_slots[i];
      if (s == 0) return nullptr;
      const Entry& e = m_entries[std::uint32_t(s) - 1];
      if (std::uint32_t(s >> 32) == std::uint32_t(h >> 32) && Same(e, group, id)) return e.record;
    }
  }
  // Enters (group, id) for `record` unless it is there; returns the record that defined it
  // first (`record` when it was new). `owned`: the ID's bytes do not outlive the call.
  const InputRecord* Insert(std::string_view group, std::string_view id,
                            const InputRecord* record, bool owned) {
    if ((m_entries.size() + 1) * 2 > m_slots.size()) Grow();
    const std::uint64_t h = Hash(group, id);
    for (std::size_t i = h & m_mask;; i = (i + 1) & m_mask) {
      const std::uint64_t s = m_slots[i];
      if (s == 0) {
        Entry& e = m_entries.emplace_back();
        e.hash = h;
        e.record = record;
        e.group = Pack(group);
        e.length = std::uint32_t(id.size());
        if (id.size() <= kInline) {
          std::memcpy(e.bytes, id.data(), id.size());
        } else {
          if (owned) id = m_owned.emplace_back(id);  // a deque: the view stays put
          e.longId = id.data();
        }
        m_slots[i] = (h >> 32 << 32) | std::uint64_t(m_entries.size());
        return record;
      }
      const Entry& e = m_entries[std::uint32_t(s) - 1];
      if (std::uint32_t(s >> 32) == std::uint32_t(h >> 32) && Same(e, group, id)) return e.record;
    }
  }

 private:
  static constexpr std::size_t kInline = 16;
  struct Entry {
    std::uint64_t hash;
    const InputRecord* record;
    std::uint32_t group;
    std::uint32_t length;
    union {
      char bytes[kInline];
      const char* longId;
    };
  };
  // Group names here are the simulator's, four letters.
  static std::uint32_t Pack(std::string_view group) {
    std::uint32_t g = 0;
    std::memcpy(&g, group.data(), std::min<std::size_t>(group.size(), 4));
    return g;
  }
  static bool Same(const Entry& e, std::string_view group, std::string_view id) {
    if (e.length != id.size() || e.group != Pack(group)) return false;
    const char* bytes = id.size() <= kInline ? e.bytes : e.longId;
    return std::memcmp(bytes, id.data(), id.size()) == 0;
  }
  static std::uint64_t Hash(std::string_view group, std::string_view id) {
    std::uint64_t x = std::hash<std::string_view>()(id) ^ (Pack(group) * 0x9E3779B97F4A7C15ull);
    return x ^ (x >> 31);
  }
  void Grow() {
    m_slots.assign(m_slots.empty() ? 1024 : m_slots.size() * 2, 0);
    m_mask = m_slots.size() - 1;
    for (std::size_t n = 0; n < m_entries.size(); ++n) {
      const std::uint64_t h = m_entries[n].hash;
      std::size_t i = h & m_mask;
      while (m_slots[i] != 0) i = (i + 1) & m_mask;
      m_slots[i] = (h >> 32 << 32) | std::uint64_t(n + 1);
    }
  }
  std::vector<std::uint64_t> m_slots;  // 0: empty; else hash tag << 32 | entry number + 1
  platform::ScratchVector<Entry> m_entries;
  std::deque<std::string> m_owned;     // long IDs that read otherwise than typed
  std::size_t m_mask = 0;
};

class ModelChecker {
 public:
  ModelChecker(const InputModel& model, const CheckOptions& options)
      : m_model(model), m_options(options) {}

  CheckResult Run() {
    for (const UnreadRecord& u : m_model.Unread()) {
      const char* why = u.reason == UnreadRecord::Reason::TabBefore
                            ? "前面有制表符"
                            : u.reason == UnreadRecord::Reason::TooFarRight ? "位于第 72 列之后"
                                                                            : "前面有不可见的字符";
      Add(u.line, u.column, 1 + int(u.group.size()), Severity::Warning, "not-read",
          "这条记录的 & " + std::string(why) + "，FDS 5 不会读取它（& 之前只能有空格）");
    }
    const auto& records = m_model.Records();
    for (std::size_t i = 0; i < records.size(); ++i) {
      if ((i & 1023) == 0) {
        if (m_options.cancel && m_options.cancel->load(std::memory_order_relaxed)) {
          m_result.cancelled = true;
          break;
        }
        if (m_options.progress && !records.empty())
          m_options.progress(int(i * 90 / records.size()));
      }
      CheckRecord(records[i]);
    }
    if (!m_result.cancelled) FileRules();
    std::stable_sort(m_result.diagnostics.begin(), m_result.diagnostics.end(),
                     [](const Diagnostic& a, const Diagnostic& b) {
                       return a.line != b.line ? a.line < b.line : a.offset < b.offset;
                     });
    for (const MeshInfo& m : m_result.meshes) m_result.totalCells += m.Cells();
    if (m_options.progress) m_options.progress(100);
    return std::move(m_result);
  }

 private:
  void Add(int line, int offset, int length, Severity s, const char* code, std::string message) {
    Diagnostic d;
    d.line = line;
    d.offset = offset;
    d.length = length;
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
  void AddAt(const InputRecord& r, const InputValue& v, Severity s, const char* code, std::string m) {
    Add(r.LineOf(v), r.ColumnOf(v), v.length, s, code, std::move(m));
  }
  void AddAt(const InputRecord& r, const InputParam& p, Severity s, const char* code, std::string m) {
    Add(r.LineOf(p), r.ColumnOf(p), p.nameLength, s, code, std::move(m));
  }
  void AddAtGroup(const InputRecord& r, Severity s, const char* code, std::string m) {
    Add(r.firstLine, r.column, 1 + r.groupLength, s, code, std::move(m));
  }

  // ---- One record ---------------------------------------------------------------------

  // What the name table says of a group: asked for every record, of a handful of names,
  // so the answers are kept by the name's bytes.
  struct GroupKind {
    std::uint64_t key;
    const char* dead;
    bool known;
  };
  GroupKind KindOf(std::string_view group) {
    std::uint64_t key = 0;
    if (!group.empty() && group.size() < 8) {
      key = group.size();
      std::memcpy(reinterpret_cast<unsigned char*>(&key) + 1, group.data(), group.size());
      for (const GroupKind& k : m_groupKinds)
        if (k.key == key) return k;
    }
    GroupKind k{key, fds5::DeadGroupMessage(group), fds5::IsGroup(group)};
    if (key && m_groupKinds.size() < 64) m_groupKinds.push_back(k);
    return k;
  }

  void CheckRecord(const InputRecord& r) {
    const std::string_view group = r.Group();
    const GroupKind kind = KindOf(group);
    if (const char* dead = kind.dead) {
      AddAtGroup(r, Severity::Error, "dead-group",
                 "&" + std::string(group) + " 在 FDS 5 中已不再有效，模拟程序会停止（" +
                     dead + "）");
      return;
    }
    if (!kind.known) {
      UnknownGroup(r);
      return;
    }
    const bool quoteFault = std::any_of(r.values.begin(), r.values.end(), [](const InputValue& v) {
      return v.kind == ValueKind::String && !v.closed;
    });
    // A string left open explains a record that ran on; the quote is reported instead.
    if (!r.closed && !quoteFault)
      AddAtGroup(r, Severity::Error, "unclosed-record",
                 "记录 &" + std::string(group) + " 没有以 / 结束" +
                     (r.lastLine + 1 < m_model.LineCount() ? "，下一条记录之前须有 /" : "，文件就结束了"));
    // Full-width punctuation throws the reading off; what follows from it would only repeat.
    if (WidePunctuation(r)) return;
    for (int k : r.strays) Stray(r, r.values[std::size_t(k)]);

    // A name given twice: the simulator keeps the last. Records are short; a scan of the
    // names before is cheaper than any table.
    m_decls.clear();
    for (std::size_t k = 0; k < r.params.size(); ++k) {
      const InputParam& p = r.params[k];
      for (std::size_t e = k; e-- > 0 && k - e <= 64;) {
        const InputParam& q = r.params[e];
        if (SameName(r.Name(q), r.Name(p)) && r.Index(q) == r.Index(p)) {
          AddAt(r, p, Severity::Warning, "duplicate-parameter",
                "参数 " + Upper(r.Name(p)) + std::string(r.Index(p)) + " 在这条记录中已在第 " +
                    std::to_string(r.LineOf(q) + 1) + " 行给过，以这里的值为准");
          break;
        }
      }
      m_decls.push_back(CheckParam(r, p));
    }
    GroupRules(r);
  }

  void UnknownGroup(const InputRecord& r) {
    const std::string_view group = r.Group();
    if (Is(group, "TAIL") || group.empty()) return;  // the customary last line; nothing reads it
    const std::string upper = Upper(group);
    if (fds5::IsGroup(upper) || fds5::DeadGroupMessage(upper)) {
      AddAtGroup(r, Severity::Warning, "group-case",
                 "组名 &" + CodePageToUtf8(group) + " 须大写为 &" + upper +
                     "，否则模拟程序会不声不响地跳过这条记录");
      return;
    }
    if (const fds5::Fds6Name* f = fds5::FindFds6Group(upper)) {
      AddAtGroup(r, Severity::Error, "fds6-syntax",
                 "&" + upper + " 是 FDS 6 的写法，FDS 5 会跳过它；在 FDS 5 中用 " + f->instead);
      return;
    }
    AddAtGroup(r, Severity::Warning, "unknown-group",
               "&" + CodePageToUtf8(group) + " 不是 FDS 5 的组名，模拟程序会不声不响地跳过这条记录");
  }

  bool WidePunctuation(const InputRecord& r) {
    bool found = false;
    // Nearly every record is plain ASCII: one quick pass says so.
    if (std::none_of(r.text.begin(), r.text.end(), [](char c) { return (unsigned char)c >= 0x81; }))
      return false;
    // Outside strings only: inside one, any character is the user's text.
    const std::string_view t = r.text;
    std::size_t i = 0;
    char quote = 0;
    int row = 0;
    std::size_t rowStart = 0;
    while (i < t.size()) {
      const char c = t[i];
      if (c == '\n') {
        ++row;
        rowStart = ++i;
        continue;
      }
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '\'' || c == '"') {
        quote = c;
      } else if ((unsigned char)c >= 0x81) {
        for (const Wide& w : kWide) {
          if (t.substr(i, 2) == w.bytes) {
            const int column = (row == 0 ? r.column : 0) + int(i - rowStart);
            Add(r.firstLine + row, column, 2, Severity::Error, "full-width",
                std::string("全角或弯引号标点 ") + w.shown +
                    " 在记录中不起作用，模拟程序读到它会停止；请改用半角字符");
            return true;  // one mark per record is enough
          }
        }
        i += 2;
        continue;
      }
      ++i;
    }
    return found;
  }

  void Stray(const InputRecord& r, const InputValue& v) {
    std::string_view raw = r.Raw(v);
    if (v.kind == ValueKind::Word && fds5::FindParam(r.Group(), raw)) {
      AddAt(r, v, Severity::Error, "wrong-value",
            "参数 " + Upper(raw) + " 后面缺少 =，模拟程序读到这里会停止");
      return;
    }
    AddAt(r, v, Severity::Error, "wrong-value",
          "值 " + Quote(raw) + " 前面没有参数名（NAME=），模拟程序读到这里会停止");
  }

  // The parameter's declaration, or null when the group has none of that name.
  const ParamSpec* CheckParam(const InputRecord& r, const InputParam& p) {
    const std::string_view group = r.Group();
    const std::string name = Upper(r.Name(p));
    const ParamSpec* decl = fds5::FindParam(group, name);
    if (!decl) {
      if (const fds5::Fds6Name* f = fds5::FindFds6Parameter(group, name)) {
        AddAt(r, p, Severity::Error, "fds6-syntax",
              name + " 是 FDS 6 的写法，&" + std::string(group) + " 在 FDS 5 中没有它；在 FDS 5 中用 " +
                  f->instead);
        return nullptr;
      }
      std::string message = "&" + std::string(group) + " 没有参数 " + name + "，模拟程序会停止";
      std::string near = Nearest(name, fds5::ParamsOf(group),
                                 [](const ParamSpec& s) { return std::string(s.name); });
      if (!near.empty()) message += "；是否应为 " + near + "？";
      AddAt(r, p, Severity::Error, "unknown-parameter", std::move(message));
      return nullptr;
    }
    const InputValue* values = r.ValuesOf(p);
    std::int64_t count = 0;
    bool bad = false;
    for (int k = 0; k < p.valueCount; ++k) {
      const InputValue& v = values[k];
      count += v.repeat;
      if (v.kind == ValueKind::String && !v.closed) {
        AddAt(r, v, Severity::Error, "unbalanced-quote",
              std::string("引号 ") + v.quote + " 没有配对，记录的其余部分都成了这个字符串");
        bad = true;
        continue;
      }
      if (v.kind == ValueKind::Null) continue;
      if (!bad && v.kind == ValueKind::Word && fds5::FindParam(group, r.Raw(v))) {
        AddAt(r, v, Severity::Error, "wrong-value",
              "参数 " + Upper(r.Raw(v)) + " 后面缺少 =，模拟程序读到这里会停止");
        bad = true;
      }
      if (!bad && !ValueFits(r, v, *decl, name)) bad = true;
    }
    if (bad || p.indexOffset >= 0) return decl;  // an index places values where it says
    if (decl->count == 0 && count > 1) {
      AddAt(r, p.valueCount > 1 ? values[1] : values[0], Severity::Error, "wrong-value",
            name + " 只取一个值，这里给了 " + std::to_string(count) + " 个，模拟程序会停止");
    } else if (decl->count > 0 && count > decl->count) {
      AddAt(r, p, Severity::Error, "wrong-value",
            name + " 最多取 " + std::to_string(decl->count) + " 个值，这里给了 " +
                std::to_string(count) + " 个，模拟程序会停止");
    } else if (decl->whole && count < decl->count && count > 0) {
      AddAt(r, p, Severity::Error, "wrong-value",
            name + " 须给出全部 " + std::to_string(decl->count) + " 个值，这里只有 " +
                std::to_string(count) + " 个，其余的会取默认值");
    }
    return decl;
  }

  bool ValueFits(const InputRecord& r, const InputValue& v, const ParamSpec& decl,
                 const std::string& name) {
    const std::string_view text = r.Text(v);
    bool ok = false;
    switch (decl.type) {
      case ParamType::kReal: ok = v.kind == ValueKind::Number; break;
      case ParamType::kInteger:
        // Digits with a sign and nothing else: a whole number.
        ok = v.kind == ValueKind::Number && text.find_first_of(".eEdD") == std::string_view::npos;
        break;
      case ParamType::kLogical: ok = v.kind == ValueKind::Logical; break;
      case ParamType::kString: ok = v.kind == ValueKind::String; break;
    }
    if (ok) return true;
    std::string message = name + " 须为" + TypeName(decl.type) + "，" + Quote(r.Raw(v)) + " 不是";
    if (decl.type == ParamType::kReal || decl.type == ParamType::kInteger) {
      if (text.find_first_of("oO") != std::string_view::npos && v.kind == ValueKind::Word)
        message += "（其中的字母 O 应为数字 0？）";
      else if (v.kind == ValueKind::String)
        message += "（数值不加引号）";
      else if (decl.type == ParamType::kInteger && v.kind == ValueKind::Number)
        message += "（整数不带小数点）";
    } else if (decl.type == ParamType::kLogical) {
      message += "（用 .TRUE. 或 .FALSE.）";
    } else if (v.kind != ValueKind::String) {
      message += "（字符串须加引号）";
    }
    AddAt(r, v, Severity::Error, "wrong-value", message + "，模拟程序会停止");
    return false;
  }

  // ---- Per-group rules and what the file-wide rules need ------------------------------

  static bool Numbers(const InputRecord& r, std::string_view name, std::vector<double>& out) {
    return r.Numbers(name, out);
  }

  void GroupRules(const InputRecord& r) {
    const std::string_view group = r.Group();
    // IDs defined and referred to.
    if (const InputParam* id = r.Find("ID"); id && id->valueCount > 0 &&
                                           r.ValuesOf(*id)[0].kind == ValueKind::String) {
      const InputValue& v = r.ValuesOf(*id)[0];
      const std::string_view name = SimulatorString(r, v, m_scratch);
      const InputRecord* first = m_defined.Insert(group, name, &r, name.data() == m_scratch.data());
      // RAMP and TABL records share their ID by design, one line per point.
      if (first != &r && !Is(group, "RAMP") && !Is(group, "TABL"))
        AddAt(r, v, Severity::Error, "duplicate-id",
              "&" + std::string(group) + " 的 ID " + Quote(name) + " 已在第 " +
                  std::to_string(first->firstLine + 1) + " 行用过");
    }
    for (std::size_t n = 0; n < r.params.size(); ++n) {
      const InputParam& p = r.params[n];
      const ParamSpec* decl = m_decls[n];
      if (!decl || !*decl->refers) continue;
      const InputValue* v = r.ValuesOf(p);
      for (int k = 0; k < p.valueCount; ++k)
        // Most references name an ID defined above them; the rest wait for the whole file.
        if (v[k].kind == ValueKind::String && !Resolves(r, v[k], *decl))
          m_refs.push_back({&r, &v[k], decl});
    }
    // QUANTITY names.
    for (const InputParam& p : r.params) {
      const std::string_view name = r.Name(p);
      if (!SameName(name, "QUANTITY") && !SameName(name, "QUANTITIES") &&
          !SameName(name, "PLOT3D_QUANTITY") && !SameName(name, "SMOKE3D_QUANTITY") &&
          !SameName(name, "COLOR_QUANTITY"))
        continue;
      const InputValue* v = r.ValuesOf(p);
      for (int k = 0; k < p.valueCount; ++k)
        if (v[k].kind == ValueKind::String) m_quantities.push_back({&r, &v[k]});
    }
    if (Is(group, "DEVC") && !r.Find("QUANTITY") && !r.Find("PROP_ID"))
      AddAtGroup(r, Severity::Error, "devc-quantity",
                 "&DEVC 须有 QUANTITY 或 PROP_ID，模拟程序会停止");
    if (Is(group, "PROP")) {
      std::optional<std::string> q = r.String("QUANTITY");
      if (q && *q == "CABLE TEMPERATURE") m_cables.push_back(r.Id());
      if (std::optional<double> d = r.Number("CONDUIT_DIAMETER"); d && *d > 0) m_conduit = true;
    }
    if (Is(group, "SPEC")) m_specs.push_back(r.Id());
    if (Is(group, "PART")) m_parts.push_back(r.Id());
    if (Is(group, "HEAD")) Head(r);
    if (Is(group, "TIME")) m_lastTime = &r;
    if (Is(group, "MESH")) Mesh(r);
    if (Is(group, "RAMP")) m_ramps.push_back(&r);
    if (Is(group, "OBST") || Is(group, "VENT")) m_solids.push_back(&r);
  }

  void Head(const InputRecord& r) {
    const InputParam* chid = r.Find("CHID");
    if (!chid || chid->valueCount == 0) return;
    const InputValue& v = r.ValuesOf(*chid)[0];
    if (v.kind != ValueKind::String) return;
    std::string id = r.StringOf(v);
    if (id.find('.') != std::string::npos)
      AddAt(r, v, Severity::Error, "chid-period",
            "CHID 中不能有句点，模拟程序会拒绝运行：" + Quote(id));
    else if (id.find(' ') != std::string::npos)
      AddAt(r, v, Severity::Warning, "chid-blank",
            "CHID 中有空格：模拟程序只取空格之前的部分 " + Quote(id.substr(0, id.find(' '))) +
                " 作为输出文件名");
  }

  void Mesh(const InputRecord& r) {
    ++m_meshCount;
    if (r.Logical("CYLINDRICAL").value_or(false)) m_cylindrical = &r;
    std::int64_t ijk[3] = {10, 10, 10};
    double xb[6] = {0, 1, 0, 1, 0, 1};
    std::vector<double> nums;
    bool ijkOk = true, xbOk = true;
    const InputParam* pi = r.Find("IJK");
    if (pi && r.Numbers(*pi, nums) && nums.size() == 3) {
      for (int a = 0; a < 3; ++a) {
        if (!(nums[std::size_t(a)] >= 1 && nums[std::size_t(a)] < 1e9)) ijkOk = false;
        else ijk[a] = std::int64_t(nums[std::size_t(a)]);
      }
      if (!ijkOk)
        AddAt(r, *pi, Severity::Error, "wrong-value", "网格的 IJK 须为三个正整数");
    } else if (pi) {
      ijkOk = false;  // the value check has said why
    }
    const InputParam* px = r.Find("XB");
    if (px && r.Numbers(*px, nums) && nums.size() == 6) {
      std::copy(nums.begin(), nums.end(), xb);
      static const char* const kAxis[3] = {"x", "y", "z"};
      for (int a = 0; a < 3; ++a) {
        if (xb[2 * a] <= xb[2 * a + 1]) continue;
        xbOk = false;
        AddAt(r, *px, Severity::Error, "wrong-value",
              std::string("网格 XB 的 ") + kAxis[a] + " 下界 " + FormatLength(xb[2 * a]) +
                  " 大于上界 " + FormatLength(xb[2 * a + 1]) + "，模拟程序会停止");
      }
    } else if (px) {
      xbOk = false;
    }
    if (!ijkOk) return;
    MeshInfo info;
    info.line = r.firstLine;
    info.i = ijk[0];
    info.j = ijk[1];
    info.k = ijk[2];
    m_result.meshes.push_back(info);
    const bool evacuation = r.Logical("EVACUATION").value_or(false);
    if (xbOk) m_meshes.push_back({&r, {xb[0], xb[1], xb[2], xb[3], xb[4], xb[5]}, {ijk[0], ijk[1], ijk[2]}, evacuation});
    if (evacuation) return;  // evacuation meshes are flat and solved apart

    const int line = pi ? r.LineOf(*pi) : r.firstLine;
    const int column = pi ? r.ColumnOf(*pi) : r.column;
    static const char* const kCount[3] = {"I", "J", "K"};
    for (int a = 1; a < 3; ++a) {
      if (IsSolverFriendlyCount(ijk[a])) continue;
      auto [lo, hi] = NearestFriendly(ijk[a]);
      std::string instead = lo > 1 && lo != hi ? std::to_string(lo) + " 或 " + std::to_string(hi)
                                               : std::to_string(hi);
      Add(line, column, 3, Severity::Note, "slow-cell-count",
          std::string("IJK 的 ") + kCount[a] + " = " + std::to_string(ijk[a]) +
              " 不是 2、3、5 的幂之积，压力求解会变慢；可改为 " + instead);
    }
    if (!xbOk) return;
    double size[3];
    for (int a = 0; a < 3; ++a) size[a] = (xb[2 * a + 1] - xb[2 * a]) / double(ijk[a]);
    double lo = 0, hi = 0;
    bool first = true;
    for (int a = 0; a < 3; ++a) {
      if (a == 1 && ijk[1] == 1) continue;  // a two-dimensional mesh
      if (first) lo = hi = size[a];
      lo = std::min(lo, size[a]);
      hi = std::max(hi, size[a]);
      first = false;
    }
    if (lo > 0 && hi > 2 * lo * (1 + 1e-9))
      Add(px ? r.LineOf(*px) : line, px ? r.ColumnOf(*px) : column, 2, Severity::Note, "cell-aspect",
          "网格单元在一个方向上是另一个方向的 " + FormatLength(hi / lo) + " 倍（dx = " +
              FormatLength(size[0]) + "，dy = " + FormatLength(size[1]) + "，dz = " +
              FormatLength(size[2]) + "），超过 2 倍会降低精度");
  }

  // ---- File-wide rules ----------------------------------------------------------------

  void FileRules() {
    if (m_meshCount == 0)
      Add(0, 0, 0, Severity::Error, "no-mesh", "文件中没有 &MESH 记录，模拟程序无法计算");
    if (!m_model.Last("HEAD"))
      Add(0, 0, 0, Severity::Note, "no-head",
          "文件中没有 &HEAD 记录，输出文件将以 output 命名");
    if (m_cylindrical && m_meshCount > 1)
      AddAtGroup(*m_cylindrical, Severity::Error, "wrong-value",
                 "CYLINDRICAL=.TRUE. 时只能有一个网格，模拟程序会停止");
    if (m_lastTime) {
      double begin = m_lastTime->Number("T_BEGIN").value_or(0.0);
      std::optional<double> end = m_lastTime->Number("T_END");
      if (end && *end <= begin)
        AddAtGroup(*m_lastTime, Severity::Warning, "time-range",
                   "T_END（" + FormatLength(*end) + "）不大于 T_BEGIN（" + FormatLength(begin) +
                       "）：模拟程序只做初始化，不计算");
    }
    References();
    Quantities();
    Ramps();
    Geometry();
  }

  bool Defined(std::string_view group, std::string_view id) {
    if (m_defined.Find(group, id)) return true;
    if (fds5::IsPredefinedId(group, id)) return true;
    for (const char* g : fds5::CableGroups())
      if (group == g && std::find(m_cables.begin(), m_cables.end(), id) != m_cables.end())
        return true;
    return Is(group, "MATL") && m_conduit && (id == "STEEL CONDUIT" || id == "AIR");
  }

  // Whether the value names an ID of a group it may refer to (or nothing at all).
  bool Resolves(const InputRecord& r, const InputValue& v, const ParamSpec& decl) {
    const std::string_view id = SimulatorString(r, v, m_scratch);
    if (id.empty() || id == "null") return true;
    for (std::string_view refers = decl.refers; !refers.empty();) {
      const std::size_t bar = refers.find('|');
      if (Defined(refers.substr(0, bar), id)) return true;
      refers = bar == std::string_view::npos ? std::string_view() : refers.substr(bar + 1);
    }
    return false;
  }

  void References() {
    std::map<std::string, int> shown;  // each missing ID marked a bounded number of times
    for (const Ref& ref : m_refs) {
      if (Resolves(*ref.record, *ref.value, *ref.decl)) continue;
      const std::string_view id = SimulatorString(*ref.record, *ref.value, m_scratch);
      std::string groups;
      for (std::string_view refers = ref.decl->refers; !refers.empty();) {
        const std::size_t bar = refers.find('|');
        groups += (groups.empty() ? "&" : " 或 &") + std::string(refers.substr(0, bar));
        refers = bar == std::string_view::npos ? std::string_view() : refers.substr(bar + 1);
      }
      if (++shown[groups + std::string(id)] > 100) {
        ++m_result.errors;  // counted, not shown again
        continue;
      }
      AddAt(*ref.record, *ref.value, Severity::Error, "undefined-reference",
            "没有 ID 为 " + Quote(id) + " 的 " + groups + " 记录（" + ref.decl->name +
                " 引用了它），模拟程序会停止");
    }
  }

  void Quantities() {
    for (const auto& [r, v] : m_quantities) {
      const std::string_view q = SimulatorString(*r, *v, m_scratch);
      if (q.empty() || q == "null" || fds5::IsQuantity(q)) continue;
      if (SpeciesOrParticleQuantity(q)) continue;
      if (const fds5::Fds6Name* f = fds5::FindFds6Quantity(q)) {
        AddAt(*r, *v, Severity::Error, "fds6-syntax",
              "QUANTITY " + Quote(q) + " 是 FDS 6 的写法；在 FDS 5 中用 " + Quote(f->instead));
        continue;
      }
      std::string message = "FDS 5 没有输出量 " + Quote(q) + "，模拟程序会停止";
      std::string near = Nearest(q, fds5::Quantities(), [](const char* s) { return std::string(s); });
      if (!near.empty()) message += "；是否应为 " + Quote(near) + "？";
      AddAt(*r, *v, Severity::Error, "unknown-quantity", std::move(message));
    }
  }

  // The old spellings the simulator still converts: a species ID (with _VF, _FLUX_X ...),
  // a particle class ID with _MPUV, _ADD ...
  bool SpeciesOrParticleQuantity(std::string_view q) {
    static const char* const kSpecSuffix[] = {"", "_VF", "_FLUX_X", "_FLUX_Y", "_FLUX_Z", "_FLUX"};
    static const char* const kPartSuffix[] = {"_MPUV", "_ADD", "_ADT", "_FLUX_X", "_FLUX_Y",
                                              "_FLUX_Z", "_MPUA", "_CPUA", "_AMPUA"};
    for (const std::string& s : m_specs)
      for (const char* suffix : kSpecSuffix)
        if (!s.empty() && q == s + suffix) return true;
    for (const std::string& p : m_parts)
      for (const char* suffix : kPartSuffix)
        if (!p.empty() && q == p + suffix) return true;
    // Water droplets bring WATER VAPOR along.
    for (const char* suffix : kSpecSuffix)
      if (q == std::string("WATER VAPOR") + suffix) return true;
    return false;
  }

  void Ramps() {
    std::map<std::string, std::pair<double, const InputRecord*>> last;
    for (const InputRecord* r : m_ramps) {
      std::optional<double> t = r->Number("T");
      std::string id = r->Id();
      if (!t || id.empty()) continue;
      auto it = last.find(id);
      if (it != last.end() && *t <= it->second.first) {
        const InputParam* p = r->Find("T");
        AddAt(*r, *p, Severity::Error, "wrong-value",
              "RAMP " + Quote(id) + " 的 T 须逐行增大：" + FormatLength(*t) + " 不大于上一行（第 " +
                  std::to_string(it->second.second->firstLine + 1) + " 行）的 " +
                  FormatLength(it->second.first) + "，模拟程序会停止");
      }
      last[id] = {*t, r};
    }
  }

  // Beyond what the simulator checks: geometry that silently goes wrong.
  void Geometry() {
    std::vector<const MeshBox*> fire;
    for (const MeshBox& m : m_meshes)
      if (!m.evacuation) fire.push_back(&m);
    // Only meshes near each other are compared, so thousands of meshes stay cheap; the slack
    // covers the tolerance of every test below.
    // A mesh whose cells are not plain positive sizes makes the tests below answer in odd
    // ways at any distance; it is offered to every comparison, as before.
    static const double kAnywhere[6] = {NAN, NAN, NAN, NAN, NAN, NAN};
    std::vector<const double*> boxes;
    double reach = 1.0;
    for (const MeshBox* m : fire) {
      bool plain = true;
      for (int k = 0; k < 3; ++k) plain = plain && std::isfinite(Cell(*m, k)) && Cell(*m, k) > 0;
      boxes.push_back(plain ? m->box.v : kAnywhere);
      for (double v : m->box.v)
        if (std::isfinite(v)) reach = std::max(reach, std::fabs(v));
    }
    BoxIndex index;
    index.Build(boxes, 4e-6 * reach);
    std::vector<std::size_t> near;
    // Overlapping meshes: the first earlier mesh that overlaps, as a full scan would find.
    for (std::size_t a = 0; a < fire.size(); ++a) {
      index.Candidates(boxes[a], a, near);
      for (std::size_t b : near) {
        double overlap[3];
        bool inside = true;
        for (int k = 0; k < 3; ++k) {
          overlap[k] = std::min(fire[a]->box.v[2 * k + 1], fire[b]->box.v[2 * k + 1]) -
                       std::max(fire[a]->box.v[2 * k], fire[b]->box.v[2 * k]);
          const double cell = std::min(Cell(*fire[a], k), Cell(*fire[b], k));
          if (overlap[k] <= 1e-6 * cell) inside = false;
        }
        if (inside) {
          AddAtGroup(*fire[a]->record, Severity::Warning, "mesh-overlap",
                     "这个网格与第 " + std::to_string(fire[b]->record->firstLine + 1) +
                         " 行的网格重叠；重叠处两个网格各算各的，结果不可靠");
          break;
        }
      }
    }
    // Neighbouring meshes whose cells do not line up.
    for (std::size_t a = 0; a < fire.size(); ++a) {
      index.Candidates(boxes[a], a, near);
      for (std::size_t b : near) {
        if (!Touch(*fire[a], *fire[b])) continue;
        for (int k = 0; k < 3; ++k) {
          // Across the shared face cells may differ; along it they must line up.
          const double lo = std::max(fire[a]->box.v[2 * k], fire[b]->box.v[2 * k]);
          const double hi = std::min(fire[a]->box.v[2 * k + 1], fire[b]->box.v[2 * k + 1]);
          if (std::fabs(hi - lo) <= 1e-6 * std::max(1.0, std::fabs(hi))) continue;
          const double ca = Cell(*fire[a], k), cb = Cell(*fire[b], k);
          const double ratio = std::max(ca, cb) / std::min(ca, cb);
          if (std::fabs(ratio - std::round(ratio)) > 1e-3) {
            const auto [sa, sb] = FormatTwoCells(ca, cb);
            AddAtGroup(*fire[a]->record, Severity::Warning, "mesh-alignment",
                       std::string("这个网格与第 ") + std::to_string(fire[b]->record->firstLine + 1) +
                           " 行的相邻网格在 " + "xyz"[k] + " 方向的单元尺寸（" + sa + " 与 " + sb +
                           "）不成整数倍，交界处的信息传递会出错");
            break;
          }
        }
      }
    }
    if (fire.empty()) return;
    std::vector<double> xb;
    for (const InputRecord* r : m_solids) {
      if (r->Logical("EVACUATION").value_or(false) || r->Find("MULT_ID")) continue;
      const InputParam* p = r->Find("XB");
      if (!p || !r->Numbers(*p, xb) || xb.size() != 6) continue;
      for (int k = 0; k < 3; ++k)
        if (xb[std::size_t(2 * k)] > xb[std::size_t(2 * k + 1)])
          std::swap(xb[std::size_t(2 * k)], xb[std::size_t(2 * k + 1)]);
      const MeshBox* host = nullptr;
      index.Candidates(xb.data(), fire.size(), near);
      for (std::size_t i : near) {
        const MeshBox* m = fire[i];
        bool in = true;
        for (int k = 0; k < 3 && in; ++k)
          in = xb[std::size_t(2 * k + 1)] >= m->box.v[2 * k] - 1e-9 &&
               xb[std::size_t(2 * k)] <= m->box.v[2 * k + 1] + 1e-9;
        if (in) {
          host = m;
          break;
        }
      }
      if (!host) {
        AddAt(*r, *p, Severity::Warning, "outside-mesh",
              "&" + std::string(r->Group()) + " 不在任何网格之内，模拟程序会把它丢掉");
        continue;
      }
      if (!Is(r->Group(), "OBST")) continue;
      for (int k = 0; k < 3; ++k) {
        const double thick = xb[std::size_t(2 * k + 1)] - xb[std::size_t(2 * k)];
        const double cell = Cell(*host, k);
        // From half a cell up it keeps one cell, near enough to what was written; below,
        // it snaps to a sheet of no thickness, or with THICKEN to a whole cell.
        if (thick <= 0 || thick >= 0.5 * cell) continue;
        const bool one = r->Logical("THICKEN").value_or(false);
        AddAt(*r, *p, Severity::Note, "thin-obstruction",
              std::string("这个障碍物在 ") + "xyz"[k] + " 方向只有 " + FormatLength(thick) +
                  "，比单元（" + FormatLength(cell) + "）薄：模拟程序会把它" +
                  (one ? "算作一个单元厚" : "压成零厚度的薄片"));
        break;
      }
    }
  }

  struct MeshBox {
    const InputRecord* record;
    Box box;
    std::int64_t ijk[3];
    bool evacuation;
  };
  static double Cell(const MeshBox& m, int k) {
    return (m.box.v[2 * k + 1] - m.box.v[2 * k]) / double(m.ijk[k]);
  }
  static bool Touch(const MeshBox& a, const MeshBox& b) {
    int touching = 0;
    for (int k = 0; k < 3; ++k) {
      const double lo = std::max(a.box.v[2 * k], b.box.v[2 * k]);
      const double hi = std::min(a.box.v[2 * k + 1], b.box.v[2 * k + 1]);
      const double eps = 1e-6 * std::max(1.0, std::fabs(hi));
      if (hi < lo - eps) return false;
      if (std::fabs(hi - lo) <= eps) ++touching;
    }
    return touching == 1;
  }

  struct Ref {
    const InputRecord* record;
    const InputValue* value;
    const ParamSpec* decl;
  };

  const InputModel& m_model;
  const CheckOptions& m_options;
  CheckResult m_result;
  // IDs defined, by group.
  IdTable m_defined;
  std::vector<GroupKind> m_groupKinds;
  std::vector<const ParamSpec*> m_decls;  // the current record's parameters' declarations
  std::string m_scratch;                  // a string value that reads otherwise than typed
  platform::ScratchVector<Ref> m_refs;
  std::vector<std::pair<const InputRecord*, const InputValue*>> m_quantities;
  std::vector<std::string> m_cables, m_specs, m_parts;
  bool m_conduit = false;
  std::vector<const InputRecord*> m_ramps, m_solids;
  std::vector<MeshBox> m_meshes;
  const InputRecord* m_lastTime = nullptr;
  const InputRecord* m_cylindrical = nullptr;
  int m_meshCount = 0;
};

}  // namespace

CheckResult CheckModel(const InputModel& model, const CheckOptions& options) {
  return ModelChecker(model, options).Run();
}

}  // namespace scenario
