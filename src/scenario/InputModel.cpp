#include "scenario/InputModel.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/FileCodec.h"

namespace scenario {

namespace {

// The simulator reads a line into 80 characters and looks for '&' in the first 72.
constexpr int kAmpersandColumns = 72;

bool IsLead(unsigned char b) { return b >= 0x81 && b <= 0xFE; }
bool IsNameChar(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}
bool IsLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// Bytes of the character at `i` (a GB18030 character is never split).
int CharBytes(std::string_view s, std::size_t i) {
  unsigned char b = s[i];
  if (!IsLead(b) || i + 1 >= s.size()) return 1;
  unsigned char t = s[i + 1];
  if (t >= 0x30 && t <= 0x39 && i + 3 < s.size()) return 4;
  return 2;
}

// Characters a namelist word never holds: they separate or delimit.
bool EndsWord(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',' || c == '/' || c == '=' ||
         c == '\'' || c == '"' || c == '(' || c == ')' || c == '!';
}

// A Fortran real or integer as list-directed input takes it: sign, digits with at most
// one point, an exponent with E or D. Nothing else (no hex, INF or NAN).
bool ParseFortranNumber(std::string_view s, double& out, bool convert = true) {
  std::size_t i = 0, n = s.size();
  if (n == 0 || n > 60) return false;
  if (s[i] == '+' || s[i] == '-') ++i;
  std::size_t digits = 0;
  while (i < n && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  if (i < n && s[i] == '.') {
    ++i;
    while (i < n && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < n && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
    ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t e = 0;
    while (i < n && s[i] >= '0' && s[i] <= '9') ++i, ++e;
    if (e == 0) return false;
  }
  if (i != n) return false;
  // Without an exponent at most 60 digits can not leave the range of a double: the syntax
  // says it all, and reading asks no more (the value is worked out when it is wanted).
  if (!convert && s.find_first_of("eEdD") == std::string_view::npos) return true;
  char buf[64];
  for (std::size_t k = 0; k < n; ++k) buf[k] = (s[k] == 'd' || s[k] == 'D') ? 'e' : s[k];
  buf[n] = 0;
  // from_chars rounds as strtod does and is several times quicker; it takes no '+' and
  // leaves the result alone out of range, where strtod's own answer (infinity, or a tiny
  // or zero value) is the one wanted.
  const char* first = buf[0] == '+' ? buf + 1 : buf;
  const auto [end, error] = std::from_chars(first, buf + n, out);
  if (error == std::errc::result_out_of_range || error != std::errc() || end != buf + n)
    out = std::strtod(buf, nullptr);
  return std::isfinite(out);
}

// The spellings of a logical value: T, F, .T., .F., TRUE, .TRUE. and the like, any case.
bool ParseLogical(std::string_view s, bool& out) {
  if (!s.empty() && s.front() == '.') s.remove_prefix(1);
  if (!s.empty() && s.back() == '.') s.remove_suffix(1);
  if (s.empty()) return false;
  char first = Upper(s[0]);
  if (first != 'T' && first != 'F') return false;
  std::string_view word = first == 'T' ? "TRUE" : "FALSE";
  if (s.size() != 1) {
    if (s.size() != word.size()) return false;
    for (std::size_t k = 0; k < s.size(); ++k)
      if (Upper(s[k]) != word[k]) return false;
  }
  out = first == 'T';
  return true;
}

// An index "(3)", "(1:3)", "(2,1:4)" read as numbers; false when it is not that shape.
bool ParseIndex(std::string_view body, ParamIndex& p) {
  int dims = 0;
  std::size_t i = 0;
  auto skip = [&] {
    while (i < body.size() && (body[i] == ' ' || body[i] == '\t')) ++i;
  };
  auto integer = [&](int& v) {
    skip();
    bool neg = false;
    if (i < body.size() && (body[i] == '-' || body[i] == '+')) neg = body[i++] == '-';
    std::size_t start = i;
    long long x = 0;
    while (i < body.size() && body[i] >= '0' && body[i] <= '9' && x < 100000000)
      x = x * 10 + (body[i++] - '0');
    if (i == start) return false;
    v = int(neg ? -x : x);
    skip();
    return true;
  };
  while (true) {
    if (dims == 2) return false;
    if (!integer(p.first[dims])) return false;
    p.last[dims] = p.first[dims];
    if (i < body.size() && body[i] == ':') {
      ++i;
      if (!integer(p.last[dims])) return false;
    }
    ++dims;
    if (i == body.size()) break;
    if (body[i] != ',') return false;
    ++i;
  }
  p.dims = dims;
  return true;
}

// Reads the parameters of a record whose text (from '&') is complete.
class RecordParser {
 public:
  // Appends what it reads to the store's arrays, `text` being the record's text there.
  RecordParser(int& groupLength, InputStore& out, std::string_view text)
      : m_groupLength(groupLength), m_out(out), m_t(text), m_firstParam(out.params.size()),
        m_firstValue(out.values.size()) {}

  void Run() {
    std::size_t i = 1;
    while (i < m_t.size() && IsNameChar(m_t[i])) ++i;
    m_groupLength = int(i - 1);
    bool expectValue = false;  // after '=' or ',': a further ',' makes a null value
    while (i < m_t.size()) {
      unsigned char c = m_t[i];
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
        ++i;
        continue;
      }
      if (c == ',') {
        if (expectValue) AddNull(i);
        expectValue = true;
        ++i;
        continue;
      }
      if (c == '/') return;  // the record's end; its text stops here
      if (c == '!') {        // a comment up to the end of the line
        while (i < m_t.size() && m_t[i] != '\n') ++i;
        continue;
      }
      if (c == '\'' || c == '"') {
        i = ReadString(i);
        expectValue = false;
        continue;
      }
      if (c == '=' || c == '(' || c == ')') {  // one that belongs to no name
        AddWord(i, 1);
        ++i;
        expectValue = false;
        continue;
      }
      std::size_t start = i;
      while (i < m_t.size() && !EndsWord(m_t[i])) i += std::size_t(CharBytes(m_t, i));
      if (IsLetter(m_t[start]) && TryParam(start, i)) {
        expectValue = true;
        continue;
      }
      AddWord(start, i - start);
      expectValue = false;
    }
  }

 private:

  // A name (with an optional index) followed by '='. On success `i` moves past the '='.
  bool TryParam(std::size_t start, std::size_t& i) {
    for (std::size_t k = start; k < i; ++k)
      if (!IsNameChar(m_t[k])) return false;
    std::size_t j = i;
    auto blanks = [&] {
      while (j < m_t.size() && (m_t[j] == ' ' || m_t[j] == '\t')) ++j;
    };
    blanks();
    std::size_t indexStart = 0, indexEnd = 0;
    if (j < m_t.size() && m_t[j] == '(') {
      std::size_t k = j + 1;
      while (k < m_t.size() && m_t[k] != ')' && m_t[k] != '\n' && m_t[k] != '/' && m_t[k] != '=')
        ++k;
      if (k >= m_t.size() || m_t[k] != ')') return false;
      indexStart = j;
      indexEnd = k + 1;
      j = k + 1;
      blanks();
    }
    if (j >= m_t.size() || m_t[j] != '=') return false;
    if (i - start > 0xFFFF || indexEnd - indexStart > 0xFFFF) return false;
    InputParam p;
    p.nameOffset = int(start);
    p.nameLength = std::uint16_t(i - start);
    if (indexEnd) {
      p.indexOffset = int(indexStart);
      p.indexLength = std::uint16_t(indexEnd - indexStart);
    }
    p.firstValue = int(m_out.values.size() - m_firstValue);
    m_out.params.push_back(p);
    i = j + 1;
    return true;
  }

  std::size_t ReadString(std::size_t start) {
    const char q = m_t[start];
    std::size_t i = start + 1;
    bool closed = false;
    while (i < m_t.size()) {
      if (m_t[i] == q) {
        if (i + 1 < m_t.size() && m_t[i + 1] == q) {  // a doubled quote stands for itself
          i += 2;
          continue;
        }
        closed = true;
        break;
      }
      i += std::size_t(CharBytes(m_t, i));  // a string may go on over lines
    }
    InputValue v;
    v.kind = ValueKind::String;
    v.quote = q;
    v.closed = closed;
    v.offset = int(start);
    v.skip = 1;
    if (closed) ++i;
    v.length = int(i - start);
    Push(v);
    return i;
  }

  void AddWord(std::size_t start, std::size_t length) {
    std::string_view word = m_t.substr(start, length);
    std::size_t bodyAt = 0;
    int repeat = 1;
    // r*value: a positive count, a star, and the value (or nothing: r null values).
    if (std::size_t star = word.find('*'); star != std::string_view::npos && star > 0) {
      bool digits = true;
      long long r = 0;
      for (std::size_t k = 0; k < star; ++k) {
        if (word[k] < '0' || word[k] > '9' || r > 100000000) {
          digits = false;
          break;
        }
        r = r * 10 + (word[k] - '0');
      }
      if (digits && r > 0) {
        repeat = int(r);
        bodyAt = star + 1;
      }
    }
    std::string_view body = word.substr(bodyAt);
    InputValue v;
    v.offset = int(start);
    v.length = int(length);
    v.skip = std::uint8_t(bodyAt);
    v.repeat = repeat;
    double number = 0;
    bool logical = false;
    if (body.empty() && repeat > 1) {
      v.kind = ValueKind::Null;
    } else if (ParseFortranNumber(body, number, false)) {
      v.kind = ValueKind::Number;
    } else if (ParseLogical(body, logical)) {
      v.kind = ValueKind::Logical;
      v.logical = logical;
    } else {
      v.kind = ValueKind::Word;
    }
    Push(v);
  }

  // Nothing between two commas.
  void AddNull(std::size_t at) {
    InputValue v;
    v.kind = ValueKind::Null;
    v.offset = int(at);
    Push(v);
  }

  void Push(const InputValue& v) {
    m_out.values.push_back(v);
    if (m_out.params.size() == m_firstParam)
      m_out.strays.push_back(int(m_out.values.size() - m_firstValue) - 1);
    else
      ++m_out.params.back().valueCount;
  }

  int& m_groupLength;
  InputStore& m_out;
  std::string_view m_t;
  const std::size_t m_firstParam, m_firstValue;
};

// Where on this line the record's text ends: one past its '/', or npos when the line
// holds none outside a string. `quote` carries an open string's quote across lines.
std::size_t FindSlash(std::string_view line, std::size_t from, char& quote) {
  std::size_t i = from;
  while (i < line.size()) {
    char c = line[i];
    if (quote) {
      if (c == quote) {
        if (i + 1 < line.size() && line[i + 1] == quote) {
          i += 2;
          continue;
        }
        quote = 0;
      }
      i += std::size_t(CharBytes(line, i));
      continue;
    }
    if (c == '\'' || c == '"') {
      quote = c;
      ++i;
      continue;
    }
    if (c == '!') return std::string_view::npos;  // a comment to the line's end
    if (c == '/') return i + 1;
    i += std::size_t(CharBytes(line, i));
  }
  return std::string_view::npos;
}

// Whether a byte sequence before '&' shows nothing on screen (so the user cannot tell the
// line is not read): control characters, the full-width space, a byte-order mark.
bool InvisibleBefore(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char c = s[i];
    if (c == ' ' || c == '\t' || c < 0x20 || c == 0x7F) {
      ++i;
      continue;
    }
    if (c == 0xA1 && i + 1 < s.size() && (unsigned char)s[i + 1] == 0xA1) {  // full-width space
      i += 2;
      continue;
    }
    // U+FEFF and U+00A0 in GB18030: 84 31 95 33 and 81 30 84 36.
    if (s.substr(i, 4) == "\x84\x31\x95\x33" || s.substr(i, 4) == "\x81\x30\x84\x36") {
      i += 4;
      continue;
    }
    return false;
  }
  return true;
}

struct LineScan {
  enum Kind { Plain, Record, Unread } kind = Plain;
  int column = 0;
  UnreadRecord::Reason reason = UnreadRecord::Reason::TextBefore;
};

LineScan ScanLineStart(std::string_view line) {
  LineScan s;
  std::size_t i = 0;
  while (i < line.size() && line[i] == ' ') ++i;
  if (i < line.size() && line[i] == '&') {
    s.column = int(i);
    if (int(i) < kAmpersandColumns) {
      s.kind = LineScan::Record;
    } else {
      s.kind = LineScan::Unread;
      s.reason = UnreadRecord::Reason::TooFarRight;
    }
    return s;
  }
  std::size_t amp = line.find('&', i);
  if (amp == std::string_view::npos || amp + 1 >= line.size() || !IsLetter(line[amp + 1]))
    return s;
  std::string_view before = line.substr(0, amp);
  if (!InvisibleBefore(before)) return s;
  s.kind = LineScan::Unread;
  s.column = int(amp);
  s.reason = before.find_first_not_of(" \t") == std::string_view::npos
                 ? UnreadRecord::Reason::TabBefore
                 : UnreadRecord::Reason::TextBefore;
  return s;
}

std::string GroupAt(std::string_view line, std::size_t amp) {
  std::size_t e = amp + 1;
  while (e < line.size() && IsNameChar(line[e])) ++e;
  return std::string(line.substr(amp + 1, e - amp - 1));
}

// Reads lines [from, to) into records (their text and insides appended to `store`) and
// unread records. `lineStart` gives each line's byte offset. `reader(l)` is asked for the
// lines in order, each once. Stops early, before line `stop(l)` says so for a line outside a
// record (the update's resynchronisation); returns the line it stopped at.
template <class Reader, class Records, class Stop>
int ReadRange(int from, int to, Reader&& reader, const platform::ScratchVector<std::int64_t>& lineStart,
              InputStore& store, Records& records,
              std::vector<UnreadRecord>& unread, Stop stop) {
  InputRecord* open = nullptr;  // a record still looking for its '/'
  char quote = 0;
  auto finish = [&](InputRecord& r) {
    r.end = r.begin + std::int64_t(store.Written(r));
    store.Parse(r);
  };
  auto append = [&](std::string_view part) {
    store.text.insert(store.text.end(), part.begin(), part.end());
  };
  int l = from;
  for (; l < to; ++l) {
    std::string_view line = reader(l);
    LineScan s = ScanLineStart(line);
    if (open) {
      // A line that starts a record ends one left open, even inside a string.
      bool ends = s.kind == LineScan::Record;
      if (!ends) {
        const std::size_t first = line.find_first_not_of(" \t");
        ends = first != std::string_view::npos && line[first] == '&';
      }
      if (ends) {
        finish(*open);
        open = nullptr;
        quote = 0;
      }
    }
    if (!open && stop(l)) break;
    if (open) {
      std::size_t end = FindSlash(line, 0, quote);
      store.text.push_back('\n');
      open->lastLine = l;
      if (end == std::string_view::npos) {
        append(line);
        continue;
      }
      append(line.substr(0, end));
      open->closed = true;
      finish(*open);
      open = nullptr;
      continue;
    }
    if (s.kind == LineScan::Unread) {
      unread.push_back({l, s.column, s.reason, GroupAt(line, std::size_t(s.column))});
      continue;
    }
    if (s.kind != LineScan::Record) continue;
    InputRecord& r = records.emplace_back();
    r.firstLine = r.lastLine = l;
    r.column = s.column;
    r.begin = lineStart[std::size_t(l)] + s.column;
    store.Begin(r);
    quote = 0;
    std::size_t end = FindSlash(line, std::size_t(s.column) + 1, quote);
    if (end == std::string_view::npos) {
      append(line.substr(std::size_t(s.column)));
      open = &r;
      continue;
    }
    append(line.substr(std::size_t(s.column), end - std::size_t(s.column)));
    r.closed = true;
    finish(r);
  }
  if (open) finish(*open);
  return l;
}

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

// ---------------------------------------------------------------------------------------
// InputRecord

std::string InputRecord::StringOf(const InputValue& v) const {
  std::string_view body = Text(v);
  std::string out;
  out.reserve(body.size());
  for (std::size_t i = 0; i < body.size(); ++i) {
    out.push_back(body[i]);
    if (v.quote && body[i] == v.quote && i + 1 < body.size() && body[i + 1] == v.quote) ++i;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

const InputParam* InputRecord::Find(std::string_view name) const {
  for (std::size_t k = params.size(); k-- > 0;)
    if (params[k].indexOffset < 0 && SameName(Name(params[k]), name)) return &params[k];
  return nullptr;
}

std::vector<const InputParam*> InputRecord::FindAll(std::string_view name) const {
  std::vector<const InputParam*> all;
  for (const InputParam& p : params)
    if (SameName(Name(p), name)) all.push_back(&p);
  return all;
}

std::string InputRecord::Id() const {
  const InputParam* p = Find("ID");
  if (!p || p->valueCount == 0 || ValuesOf(*p)[0].kind != ValueKind::String) return {};
  return StringOf(ValuesOf(*p)[0]);
}

bool InputRecord::Numbers(const InputParam& p, std::vector<double>& out) const {
  out.clear();
  const InputValue* v = ValuesOf(p);
  for (int k = 0; k < p.valueCount; ++k) {
    if (v[k].kind != ValueKind::Number) return false;
    if (v[k].repeat > 1000000) return false;
    out.insert(out.end(), std::size_t(v[k].repeat), NumberOf(v[k]));
  }
  return true;
}

bool InputRecord::Numbers(std::string_view name, std::vector<double>& out) const {
  const InputParam* p = Find(name);
  if (!p) {
    out.clear();
    return false;
  }
  return Numbers(*p, out);
}

std::optional<double> InputRecord::Number(std::string_view name) const {
  const InputParam* p = Find(name);
  if (!p || p->valueCount == 0 || ValuesOf(*p)[0].kind != ValueKind::Number) return std::nullopt;
  return NumberOf(ValuesOf(*p)[0]);
}

std::optional<std::string> InputRecord::String(std::string_view name) const {
  const InputParam* p = Find(name);
  if (!p || p->valueCount == 0 || ValuesOf(*p)[0].kind != ValueKind::String ||
      !ValuesOf(*p)[0].closed)
    return std::nullopt;
  return StringOf(ValuesOf(*p)[0]);
}

std::optional<bool> InputRecord::Logical(std::string_view name) const {
  const InputParam* p = Find(name);
  if (!p || p->valueCount == 0 || ValuesOf(*p)[0].kind != ValueKind::Logical) return std::nullopt;
  return ValuesOf(*p)[0].logical;
}

double InputRecord::NumberOf(const InputValue& v) const {
  double x = 0;
  if (v.kind != ValueKind::Number || !ParseFortranNumber(Text(v), x)) return 0;
  return x;
}

ParamIndex InputRecord::IndexOf(const InputParam& p) const {
  ParamIndex index;
  const std::string_view i = Index(p);
  if (i.size() >= 2 && !ParseIndex(i.substr(1, i.size() - 2), index)) index = ParamIndex();
  return index;
}

int InputRecord::RowOf(int offset) const {
  const std::string_view before = text.substr(0, std::size_t(std::max(offset, 0)));
  return int(std::count(before.begin(), before.end(), '\n'));
}

int InputRecord::ColumnOf(int offset) const {
  const std::size_t nl = text.rfind('\n', offset > 0 ? std::size_t(offset - 1) : 0);
  if (offset <= 0 || nl == std::string_view::npos) return column + std::max(offset, 0);
  return offset - int(nl) - 1;
}

// ---------------------------------------------------------------------------------------
// InputStore

void InputStore::Parse(InputRecord& r) {
  const std::size_t params = this->params.size(), values = this->values.size(),
                    strays = this->strays.size();
  const std::string_view t(text.data() + r.m_textAt, text.size() - r.m_textAt);
  RecordParser(r.groupLength, *this, t).Run();
  r.m_paramAt = std::uint32_t(params);
  r.m_valueAt = std::uint32_t(values);
  r.m_strayAt = std::uint32_t(strays);
  r.params = {this->params.data() + params, this->params.size() - params};
  r.values = {this->values.data() + values, this->values.size() - values};
  r.strays = {this->strays.data() + strays, this->strays.size() - strays};
  r.text = t;
}

void InputStore::Bind(InputRecord& r) const {
  r.text = {text.data() + r.m_textAt, r.text.size()};
  r.params = {params.data() + r.m_paramAt, r.params.size()};
  r.values = {values.data() + r.m_valueAt, r.values.size()};
  r.strays = {strays.data() + r.m_strayAt, r.strays.size()};
}

// ---------------------------------------------------------------------------------------
// InputModel

InputModel::InputModel(const InputModel& other)
    : m_store(other.m_store), m_records(other.m_records), m_unread(other.m_unread),
      m_lineStart(other.m_lineStart), m_lineCount(other.m_lineCount), m_length(other.m_length),
      m_revision(other.m_revision) {
  BindAll();
}

InputModel& InputModel::operator=(const InputModel& other) {
  if (this != &other) {
    InputModel copy(other);
    *this = std::move(copy);
  }
  return *this;
}

void InputModel::BindAll() {
  for (InputRecord& r : m_records) m_store.Bind(r);
}

void InputModel::ResetUsed() {
  m_used = {m_store.text.size(), m_store.params.size(), m_store.values.size(),
            m_store.strays.size()};
}

void InputModel::Read(int lineCount, const InputLineReader& line) {
  m_store = InputStore();
  ReadAll(lineCount, line, 0);
}

void InputModel::ReadText(std::string_view text) {
  m_store = InputStore();
  // Room up front for what a file of this size usually holds, so that the arrays are not
  // copied as they grow (scratch memory: what is not written costs nothing).
  m_store.text.reserve(text.size());
  m_store.values.reserve(text.size() / 12);
  m_store.params.reserve(text.size() / 24);
  // Lines are taken one after another as the reading asks for them.
  const char* next = text.data();
  const char* const end = text.data() + text.size();
  ReadAll(int(CountLines(text.data(), text.size())), [&](int) { return NextLine(next, end); },
          text.size());
}

template <class Reader>
void InputModel::ReadAll(int lineCount, Reader&& reader, std::size_t bytes) {
  m_records.clear();
  m_unread.clear();
  m_records.reserve(bytes / 64);
  // The offsets of the lines, counted as the reading goes: each line is asked for once.
  m_lineStart.assign(std::size_t(lineCount) + 1, 0);
  std::int64_t at = 0;
  auto counted = [&](int l) {
    m_lineStart[std::size_t(l)] = at;
    const std::string_view line = reader(l);
    at += std::int64_t(line.size()) + 1;
    m_lineStart[std::size_t(l) + 1] = at;
    return line;
  };
  ReadRange(0, lineCount, counted, m_lineStart, m_store, m_records, m_unread,
            [](int) { return false; });
  m_lineCount = lineCount;
  m_length = lineCount ? at - 1 : 0;
  BindAll();
  ResetUsed();
  ++m_revision;
}

void InputModel::Used::Add(const InputRecord& r, int sign) {
  text += std::size_t(sign) * r.text.size();
  params += std::size_t(sign) * r.params.size();
  values += std::size_t(sign) * r.values.size();
  strays += std::size_t(sign) * r.strays.size();
}

void InputModel::CompactIfWasteful() {
  const Used& u = m_used;
  if (m_store.text.size() < 2 * u.text + 65536 && m_store.values.size() < 2 * u.values + 4096 &&
      m_store.params.size() < 2 * u.params + 4096 && m_store.strays.size() < 2 * u.strays + 4096)
    return;
  InputStore fresh;
  fresh.text.reserve(u.text);
  fresh.params.reserve(u.params);
  fresh.values.reserve(u.values);
  fresh.strays.reserve(u.strays);
  for (InputRecord& r : m_records) {
    r.m_textAt = fresh.text.size();
    fresh.text.insert(fresh.text.end(), r.text.begin(), r.text.end());
    r.m_paramAt = std::uint32_t(fresh.params.size());
    fresh.params.insert(fresh.params.end(), r.params.begin(), r.params.end());
    r.m_valueAt = std::uint32_t(fresh.values.size());
    fresh.values.insert(fresh.values.end(), r.values.begin(), r.values.end());
    r.m_strayAt = std::uint32_t(fresh.strays.size());
    fresh.strays.insert(fresh.strays.end(), r.strays.begin(), r.strays.end());
  }
  m_store = std::move(fresh);
  BindAll();
}

void InputModel::Update(const LineEdit& edit, int lineCount, const InputLineReader& line) {
  const int oldCount = m_lineCount;
  const int first = std::clamp(edit.firstLine, 0, oldCount);
  const int removed = std::clamp(edit.removedLines, 0, oldCount - first);
  const int added = std::max(0, edit.addedLines);
  const int delta = added - removed;
  if (lineCount != oldCount + delta || (oldCount == 0 && m_records.empty() && m_lineStart.empty())) {
    Read(lineCount, line);  // the edit does not fit what the model holds
    return;
  }

  // Line starts: the lines before the edit keep theirs, the edited ones are measured,
  // the ones after move by the change in bytes.
  const std::int64_t oldAfter = m_lineStart[std::size_t(first + removed)];
  std::vector<std::int64_t> fresh(static_cast<std::size_t>(added));
  std::int64_t at = m_lineStart[std::size_t(first)];
  for (int k = 0; k < added; ++k) {
    fresh[std::size_t(k)] = at;
    at += std::int64_t(line(first + k).size()) + 1;
  }
  const std::int64_t byteDelta = at - oldAfter;
  m_lineStart.erase(m_lineStart.begin() + first, m_lineStart.begin() + first + removed);
  m_lineStart.insert(m_lineStart.begin() + first, fresh.begin(), fresh.end());
  for (std::size_t k = std::size_t(first + added); k < m_lineStart.size(); ++k)
    m_lineStart[k] += byteDelta;
  m_lineCount = lineCount;
  m_length = lineCount ? m_lineStart[std::size_t(lineCount)] - 1 : 0;

  // The records to read again: from the first one that reaches the edited lines (or the
  // one left open just before them, which an edit may close or extend).
  std::size_t a = RecordIndexFrom(first);
  if (a > 0 && !m_records[a - 1].closed && m_records[a - 1].lastLine >= first - 1) --a;
  int start = first;
  if (a < m_records.size() && m_records[a].firstLine < start) start = m_records[a].firstLine;
  // Old records from index `b` on start after the edited lines and stay as they are.
  std::size_t b = a;
  while (b < m_records.size() && m_records[b].firstLine < first + removed) ++b;

  // The records read again go at the end of the arrays; the ones they replace stay there
  // unused until the arrays are compacted.
  const char* const text = m_store.text.data();
  const InputParam* const params = m_store.params.data();
  const InputValue* const values = m_store.values.data();
  const int* const strays = m_store.strays.data();
  std::vector<InputRecord> records;
  std::vector<UnreadRecord> unread;
  const int stopLine = ReadRange(
      start, lineCount, line, m_lineStart, m_store, records, unread, [&](int l) {
        if (l < first + added) return false;
        // Reading has come back to a line the edit left alone where an old record starts.
        while (b < m_records.size() && m_records[b].firstLine + delta < l) ++b;
        return b < m_records.size() && m_records[b].firstLine + delta == l;
      });
  if (stopLine >= lineCount) b = m_records.size();

  for (std::size_t k = b; k < m_records.size(); ++k) {
    InputRecord& r = m_records[k];
    r.firstLine += delta;
    r.lastLine += delta;
    r.begin += byteDelta;
    r.end += byteDelta;
  }
  for (std::size_t k = a; k < b; ++k) m_used.Add(m_records[k], -1);
  for (const InputRecord& r : records) m_used.Add(r, +1);
  // Splice: old [a, b) becomes `records`.
  const std::size_t common = std::min(records.size(), b - a);
  for (std::size_t k = 0; k < common; ++k) m_records[a + k] = records[k];
  if (records.size() > common)
    m_records.insert(m_records.begin() + std::ptrdiff_t(a + common),
                     records.begin() + std::ptrdiff_t(common), records.end());
  else
    m_records.erase(m_records.begin() + std::ptrdiff_t(a + common),
                    m_records.begin() + std::ptrdiff_t(b));
  if (text != m_store.text.data() || params != m_store.params.data() ||
      values != m_store.values.data() || strays != m_store.strays.data())
    BindAll();  // an array moved as it grew
  else
    for (std::size_t k = a; k < a + records.size(); ++k) m_store.Bind(m_records[k]);
  CompactIfWasteful();

  // Unread records: the old ones in the lines read again give way to the new ones.
  const int oldStop = stopLine - delta;
  auto lo = std::lower_bound(m_unread.begin(), m_unread.end(), start,
                             [](const UnreadRecord& u, int l) { return u.line < l; });
  auto hi = std::lower_bound(lo, m_unread.end(), std::max(oldStop, start),
                             [](const UnreadRecord& u, int l) { return u.line < l; });
  for (auto it = hi; it != m_unread.end(); ++it) it->line += delta;
  lo = m_unread.erase(lo, hi);
  m_unread.insert(lo, unread.begin(), unread.end());
  ++m_revision;
}

std::size_t InputModel::RecordIndexFrom(int line) const {
  auto it = std::lower_bound(m_records.begin(), m_records.end(), line,
                             [](const InputRecord& r, int l) { return r.lastLine < l; });
  return std::size_t(it - m_records.begin());
}

const InputRecord* InputModel::RecordAt(int line) const {
  std::size_t k = RecordIndexFrom(line);
  if (k < m_records.size() && m_records[k].firstLine <= line) return &m_records[k];
  return nullptr;
}

std::vector<const InputRecord*> InputModel::OfGroup(std::string_view upperGroup) const {
  std::vector<const InputRecord*> out;
  for (const InputRecord& r : m_records)
    if (r.Group() == upperGroup) out.push_back(&r);
  return out;
}

const InputRecord* InputModel::Last(std::string_view upperGroup) const {
  for (std::size_t k = m_records.size(); k-- > 0;)
    if (m_records[k].Group() == upperGroup) return &m_records[k];
  return nullptr;
}

const InputRecord* InputModel::FindId(std::string_view upperGroup, std::string_view id) const {
  id = TrimRight(id);
  for (const InputRecord& r : m_records)
    if (r.Group() == upperGroup && r.Id() == id) return &r;
  return nullptr;
}

std::string InputModel::Chid() const {
  // Each &HEAD in turn overwrites what it gives, so the last one naming a CHID holds.
  std::string chid;
  for (const InputRecord& r : m_records)
    if (r.IsGroup("HEAD"))
      if (std::optional<std::string> c = r.String("CHID")) chid = *c;
  return chid.empty() ? std::string("output") : chid;
}

double InputModel::TEnd() const {
  double t = 1.0;
  for (const InputRecord& r : m_records)
    if (r.IsGroup("TIME"))
      if (std::optional<double> v = r.Number("T_END")) t = *v;
  return t;
}

double InputModel::TBegin() const {
  double t = 0.0;
  for (const InputRecord& r : m_records)
    if (r.IsGroup("TIME"))
      if (std::optional<double> v = r.Number("T_BEGIN")) t = *v;
  return t;
}

}  // namespace scenario
