#include "scenario/Navigation.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/CodePage.h"
#include "scenario/ParamHelp.h"

namespace scenario {

namespace {


std::string Upper(std::string_view s) {
  std::string u(s);
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return u;
}

using ParamHelp::CodePage;

// Characters of code-page text (a character of two or four bytes counts once).
int Characters(std::string_view s) {
  int n = 0;
  for (const char *p = s.data(), *e = p + s.size(); p < e; p += codepage::CharLength(p, e)) ++n;
  return n;
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Where the value `v` of `rec` stands in the text.
IdPlace PlaceOf(const InputRecord& rec, const InputValue& v, std::size_t recordIndex, bool definition) {
  IdPlace p;
  p.line = rec.LineOf(v);
  // The body starts after the opening quote, on the value's own line.
  p.column = rec.ColumnOf(v) + v.skip;
  p.length = v.TextLength();
  p.quote = v.quote;
  p.definition = definition;
  p.record = recordIndex;
  return p;
}

bool InsideValue(const InputRecord& rec, const InputValue& v, int line, int column) {
  if (v.kind != ValueKind::String) return false;
  if (rec.LineOf(v) != line) return false;
  // From the opening quote to the closing one, both included.
  const int at = rec.ColumnOf(v);
  return column >= at && column <= at + v.length;
}

// The group an ID belongs to when a parameter may name either of two ("DEVC|CTRL"): the
// first that defines it, else the first named.
std::string_view ResolveGroup(const InputModel& model, std::string_view refers, std::string_view id) {
  if (refers.find('|') == std::string_view::npos) return refers;
  std::string_view rest = refers;
  while (!rest.empty()) {
    const std::size_t bar = rest.find('|');
    const std::string_view alt = rest.substr(0, bar);
    if (model.FindId(alt, id)) return alt;
    rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
  }
  return refers.substr(0, refers.find('|'));
}

// Calls f(param, value, targetGroup, isDefinition) for every quoted value naming an ID.
template <typename F>
void ForEachIdValue(const InputModel& model, const InputRecord& rec, F&& f) {
  const std::string group = Upper(rec.Group());
  for (const InputParam& p : rec.params) {
    const std::string name = Upper(rec.Name(p));
    const bool definition = name == "ID";
    std::string_view refers = definition ? std::string_view(group) : ReferredGroup(group, name);
    if (refers.empty()) continue;
    const InputValue* v = rec.ValuesOf(p);
    for (int i = 0; i < p.valueCount; ++i) {
      if (v[i].kind != ValueKind::String) continue;
      const bool either = refers.find('|') != std::string_view::npos;
      f(p, v[i], either ? ResolveGroup(model, refers, Trimmed(rec.StringOf(v[i]))) : refers, definition);
    }
  }
}

}  // namespace

std::string_view ReferredGroup(std::string_view group, std::string_view param) {
  if (const std::string_view g = ParamHelp::ReferredGroup(group, param); !g.empty()) return g;
  return {};
}

bool IsPredefinedId(std::string_view group, std::string_view id) {
  for (std::string_view p : PredefinedIds(group))
    if (p == id) return true;
  return false;
}

std::vector<std::string_view> PredefinedIds(std::string_view group) {
  return ParamHelp::PredefinedIds(group);
}

std::optional<IdAt> IdAtPosition(const InputModel& model, int line, int column) {
  const InputRecord* rec = model.RecordAt(line);
  if (!rec) return std::nullopt;
  std::optional<IdAt> found;
  const std::size_t index = std::size_t(rec - model.Records().data());
  ForEachIdValue(model, *rec, [&](const InputParam&, const InputValue& v, std::string_view target, bool def) {
    if (found || !InsideValue(*rec, v, line, column)) return;
    found = IdAt{std::string(target), std::string(Trimmed(rec->StringOf(v))), PlaceOf(*rec, v, index, def)};
  });
  return found;
}

const InputRecord* Definition(const InputModel& model, std::string_view group, std::string_view id) {
  return model.FindId(group, id);
}

namespace {

// A quoted value's ID as the simulator stores it equals `id`. The value as typed decides at
// once for nearly every value; only one holding a doubled quote needs the stored form.
bool ValueIs(const InputRecord& rec, const InputValue& v, std::string_view id) {
  const std::string_view raw = rec.Text(v);
  if (raw.find(v.quote) == std::string_view::npos) return Trimmed(raw) == id;
  return Trimmed(rec.StringOf(v)) == id;
}

}  // namespace

std::vector<IdPlace> References(const InputModel& model, std::string_view group, std::string_view id) {
  std::vector<IdPlace> definitions, uses;
  const auto& records = model.Records();
  for (std::size_t i = 0; i < records.size(); ++i) {
    const InputRecord& rec = records[i];
    // Most records name the ID nowhere: look at their values before at their names.
    bool named = false;
    for (const InputValue& v : rec.values)
      if (v.kind == ValueKind::String && ValueIs(rec, v, id)) {
        named = true;
        break;
      }
    if (!named) continue;
    ForEachIdValue(model, rec, [&](const InputParam&, const InputValue& v, std::string_view target, bool def) {
      if (target != group || !ValueIs(rec, v, id)) return;
      (def ? definitions : uses).push_back(PlaceOf(rec, v, i, def));
    });
  }
  definitions.insert(definitions.end(), uses.begin(), uses.end());
  return definitions;
}

std::string RenameRefusal(const InputModel& model, std::string_view group, std::string_view oldId,
                          std::string_view newId) {
  if (Trimmed(newId).empty()) return CodePage("新名称不能为空。");
  if (newId.find('\'') != std::string_view::npos || newId.find('"') != std::string_view::npos)
    return CodePage("新名称里不能有引号：FDS 5 读不出这样的 ID。");
  if (newId.find('\n') != std::string_view::npos || newId.find('\r') != std::string_view::npos)
    return CodePage("新名称不能跨行。");
  if (Characters(newId) > kIdCharacters)
    return CodePage("新名称超过 30 个字符：FDS 5 只读 ID 的前 30 个字符。");
  if (IsPredefinedId(group, oldId)) return CodePage("这是 FDS 5 内置的 ID，不能重命名。");
  if (newId == oldId) return CodePage("新名称与原名称相同。");
  if (IsPredefinedId(group, newId) || model.FindId(group, newId))
    return CodePage("已有同组的记录使用这个名称：") + std::string(newId);
  return {};
}

std::vector<OutlineEntry> Outline(const InputModel& model) {
  std::vector<OutlineEntry> out;
  const auto& records = model.Records();
  out.reserve(records.size());
  constexpr std::size_t kLabelBytes = 60;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const InputRecord& rec = records[i];
    OutlineEntry e;
    e.group = std::string(rec.Group());
    e.line = rec.firstLine;
    e.lastLine = rec.lastLine;
    e.record = i;
    e.label = rec.Id();
    if (e.label.empty() && !rec.params.empty()) {
      // The first parameters as written, on one line.
      const InputParam& first = rec.params.front();
      std::string_view rest = std::string_view(rec.text).substr(std::size_t(first.nameOffset));
      if (rest.size() && rest.back() == '/') rest.remove_suffix(1);
      for (char c : rest) {
        if (e.label.size() >= kLabelBytes) break;
        const char ch = (c == '\n' || c == '\r' || c == '\t') ? ' ' : c;
        if (ch == ' ' && !e.label.empty() && e.label.back() == ' ') continue;
        e.label += ch;
      }
      // Never end inside a character.
      const char* b = e.label.data();
      const char* end = b + e.label.size();
      const char* p = b;
      while (p < end) {
        const int n = codepage::CharLength(p, end);
        if (p + n > end || (n > 1 && end - p < n)) break;
        p += n;
      }
      e.label.resize(std::size_t(p - b));
      while (!e.label.empty() && e.label.back() == ' ') e.label.pop_back();
    }
    out.push_back(std::move(e));
  }
  return out;
}

std::string HoverText(const InputModel& model, int line, int column) {
  const InputRecord* rec = model.RecordAt(line);
  if (!rec) return {};
  if (auto at = IdAtPosition(model, line, column)) {
    if (at->place.definition) return {};
    if (IsPredefinedId(at->group, at->id))
      return "'" + at->id + "'" + CodePage("：FDS 5 内置的 ") + at->group + CodePage("，无需定义。");
    if (const InputRecord* def = model.FindId(at->group, at->id)) {
      std::string text(def->text);
      constexpr std::size_t kMost = 600;
      if (text.size() > kMost) {
        const char* b = text.data();
        const char* p = b;
        while (p < b + kMost) p += codepage::CharLength(p, b + text.size());
        text.resize(std::size_t(p - b));
        text += " ...";
      }
      return text;
    }
    return CodePage("未定义的 ") + at->group + " '" + at->id + "'";
  }
  // A parameter name under the mouse.
  for (const InputParam& p : rec->params) {
    if (rec->LineOf(p) != line) continue;
    const int at = rec->ColumnOf(p);
    if (column < at || column > at + p.nameLength) continue;
    return ParamHelp::Describe(Upper(rec->Group()), Upper(rec->Name(p)));
  }
  if (rec->firstLine == line && column >= rec->column && column <= rec->column + 1 + rec->groupLength)
    return ParamHelp::DescribeGroup(Upper(rec->Group()));
  return {};
}

CompletionContext CompletionContextAt(const InputModel& model, int line, std::string_view text,
                                      int column) {
  CompletionContext ctx;
  column = std::clamp(column, 0, int(text.size()));
  // The record the caret stands in: the model's, or one that starts on this very line (just
  // typed, the model not yet read again).
  // The record the caret stands in. On the line that opens it, the line itself says which
  // (the model may not have read what was just typed).
  const InputRecord* rec = model.RecordAt(line);
  int from = 0;
  std::string group;
  if (rec && rec->firstLine != line) {
    group = Upper(rec->Group());
  } else {
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string_view::npos || text[i] != '&') return ctx;
    std::size_t j = i + 1;
    while (j < text.size() && (std::isalnum((unsigned char)text[j]) || text[j] == '_')) ++j;
    if (int(j) >= column) return ctx;
    group = Upper(text.substr(i + 1, j - i - 1));
    from = int(i);
  }
  // Scan the line up to the caret: quotes, the slash that ends the record, the last name
  // before an '='.
  char quote = 0;
  std::string lastName;
  std::size_t word = std::size_t(from);
  for (std::size_t k = std::size_t(from); k < std::size_t(column); ++k) {
    const char c = text[k];
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '\'' || c == '"') {
      quote = c;
      word = k + 1;
    } else if (c == '/') {
      return ctx;  // the record ended: the rest is comment
    } else if (c == '=') {
      std::size_t e = k;
      while (e > std::size_t(from) && text[e - 1] == ' ') --e;
      std::size_t b = e;
      while (b > std::size_t(from) && (std::isalnum((unsigned char)text[b - 1]) || text[b - 1] == '_' ||
                                        text[b - 1] == '(' || text[b - 1] == ')' || text[b - 1] == ':' ||
                                        text[b - 1] == ','))
        --b;
      std::string_view n = text.substr(b, e - b);
      if (auto paren = n.find('('); paren != std::string_view::npos) n = n.substr(0, paren);
      while (!n.empty() && !(std::isalnum((unsigned char)n.front()) || n.front() == '_')) n.remove_prefix(1);
      lastName = Upper(n);
      word = k + 1;
    } else if (c == ' ' || c == ',' || c == '&' || c == '\t') {
      word = k + 1;
    }
  }
  ctx.wordStart = int(word);
  if (quote) {
    if (lastName == "QUANTITY") {
      ctx.kind = CompletionContext::Kind::Quantity;
      ctx.group = group;
      return ctx;
    }
    std::string_view target = lastName == "ID" ? std::string_view() : ReferredGroup(group, lastName);
    if (target.empty()) return ctx;
    ctx.kind = CompletionContext::Kind::Id;
    ctx.group = std::string(target);
    return ctx;
  }
  // A name may start here when the word so far is made of name characters.
  for (std::size_t k = word; k < std::size_t(column); ++k)
    if (!(std::isalnum((unsigned char)text[k]) || text[k] == '_')) return ctx;
  ctx.kind = CompletionContext::Kind::Parameter;
  ctx.group = group;
  return ctx;
}

std::vector<CompletionItem> CompletionItems(const InputModel& model, const CompletionContext& ctx) {
  std::vector<CompletionItem> items;
  switch (ctx.kind) {
    case CompletionContext::Kind::None:
      break;
    case CompletionContext::Kind::Parameter:
      for (const ParamHelp::Entry& e : ParamHelp::Parameters(ctx.group))
        items.push_back({e.name + "=", e.summary, e.description});
      break;
    case CompletionContext::Kind::Id: {
      // A parameter may name the ID of either of two groups ("DEVC|CTRL").
      std::string_view rest = ctx.group;
      while (!rest.empty()) {
        const std::size_t bar = rest.find('|');
        const std::string_view group = rest.substr(0, bar);
        rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
        for (const InputRecord* r : model.OfGroup(group)) {
          std::string id = r->Id();
          if (id.empty()) continue;
          if (std::any_of(items.begin(), items.end(), [&](const CompletionItem& i) { return i.title == id; }))
            continue;
          items.push_back({id, CodePage("第 ") + std::to_string(r->firstLine + 1) + CodePage(" 行"), {}});
        }
        for (std::string_view p : PredefinedIds(group))
          items.push_back({std::string(p), CodePage("FDS 5 内置"), {}});
      }
      break;
    }
    case CompletionContext::Kind::Quantity:
      for (std::string_view q : ParamHelp::Quantities()) items.push_back({std::string(q), {}, {}});
      break;
  }
  return items;
}

}  // namespace scenario
