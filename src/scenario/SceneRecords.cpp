/*
 * Turns the input model's records into plain scene records and keeps that list current while the
 * text is edited. A call to Follow compares the new lines with its stored copy, passes the one
 * differing block to the model, then has Convert compare record texts in the same way and convert
 * just the middle that differs. Line numbers and error marks are refreshed on each call, since
 * they can change while the text stays the same. Both classes keep their state between calls, so
 * the stored copies must match what was last read.
 */
#include "scenario/SceneRecords.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace scene {

namespace {

// The cast matters because toupper is undefined for negative values, which a plain char can hold
// for bytes above 127.
std::string Upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// RGB=r,g,b or COLOR='NAME' (COLOR wins, as it does in the simulator); -1 when neither.
std::int32_t ColorOf(const scenario::InputRecord& r, bool& invisible) {
  invisible = false;
  if (auto name = r.String("COLOR")) {
    const std::string n = Upper(*name);
    if (n == "INVISIBLE") {
      invisible = true;
      return -1;
    }
    // An unknown name gives a negative value and falls through to RGB instead of ending the search
    // for a colour.
    const std::int32_t c = NamedColor(n);
    if (c >= 0) return c;
  }
  std::vector<double> rgb;
  // One negative component rejects the whole triple, while values above 255 are merely clamped.
  if (r.Numbers("RGB", rgb) && rgb.size() >= 3 && rgb[0] >= 0 && rgb[1] >= 0 && rgb[2] >= 0) {
    auto ch = [](double v) { return std::int32_t(std::clamp(v, 0.0, 255.0)); };
    // Packed as 0xRRGGBB: 255,128,0 gives 0xFF8000.
    return (ch(rgb[0]) << 16) | (ch(rgb[1]) << 8) | ch(rgb[2]);
  }
  return -1;
}

// PBX, PBY or PBZ: the axis and where.
void PlaneOf(const scenario::InputRecord& r, SceneRecord& s) {
  static const char* const kNames[3] = {"PBX", "PBY", "PBZ"};
  // If several of the three are given, the last in this order wins.
  for (int a = 0; a < 3; ++a)
    if (auto v = r.Number(kNames[a])) {
      s.planeAxis = a;
      s.planeAt = *v;
    }
}

}  // namespace

// A group outside the list returns early with just its lines set. It still yields a record, so the
// results stay index for index with the model's records.
SceneRecord FromInputRecord(const scenario::InputRecord& r) {
  SceneRecord s;
  s.firstLine = r.firstLine;
  s.lastLine = r.lastLine;
  const std::string_view g = r.Group();
  if (g == "MESH") s.kind = Kind::Mesh;
  else if (g == "OBST") s.kind = Kind::Obst;
  else if (g == "HOLE") s.kind = Kind::Hole;
  else if (g == "VENT") s.kind = Kind::Vent;
  else if (g == "DEVC") s.kind = Kind::Devc;
  else if (g == "SLCF") s.kind = Kind::Slcf;
  else if (g == "SURF") s.kind = Kind::Surf;
  else return s;
  s.error = !r.closed;
  std::vector<double> v;
  // A missing XB is no error, but one without exactly six numbers is; XYZ follows the same rule
  // with three.
  if (r.Find("XB")) {
    if (r.Numbers("XB", v) && v.size() == 6) {
      s.hasXb = true;
      std::copy(v.begin(), v.end(), s.xb);
    } else {
      s.error = true;
    }
  }
  if (r.Find("XYZ")) {
    if (r.Numbers("XYZ", v) && v.size() == 3) {
      s.hasXyz = true;
      std::copy(v.begin(), v.end(), s.xyz);
    } else {
      s.error = true;
    }
  }
  // Each count is at least 1, so 0,10,5 becomes 1,10,5. A wrong number of values leaves the
  // defaults and marks no error.
  if (s.kind == Kind::Mesh && r.Numbers("IJK", v) && v.size() == 3)
    for (int a = 0; a < 3; ++a) s.ijk[a] = std::max(1, int(v[std::size_t(a)]));
  bool invisible = false;
  s.rgb = ColorOf(r, invisible);
  if (auto t = r.Number("TRANSPARENCY")) s.transparency = *t;
  // Must follow the TRANSPARENCY line, so that an invisible colour wins over an explicit value.
  if (invisible) s.transparency = 0;
  if (auto p = r.Logical("PERMIT_HOLE")) s.permitHole = *p;
  s.id = r.Id();
  if (auto surf = r.String("SURF_ID")) s.surfId = *surf;
  if (s.surfId.empty() && r.Find("SURF_IDS")) {
    // The top's surface is the one seen first from above.
    const scenario::InputParam* p = r.Find("SURF_IDS");
    if (p->valueCount > 0 && r.ValuesOf(*p)[0].kind == scenario::ValueKind::String)
      s.surfId = r.StringOf(r.ValuesOf(*p)[0]);
  }
  if (s.kind == Kind::Vent || s.kind == Kind::Slcf) PlaneOf(r, s);
  if (s.kind == Kind::Vent) {
    if (auto mb = r.String("MB")) {
      static const char* const kFaces[6] = {"XMIN", "XMAX", "YMIN", "YMAX", "ZMIN", "ZMAX"};
      const std::string m = Upper(*mb);
      for (int f = 0; f < 6; ++f)
        if (m == kFaces[f]) s.meshBoundary = f;
      // Still negative means the name matched none of the six faces.
      if (s.meshBoundary < 0) s.error = true;
    }
  }
  return s;
}

const std::vector<SceneRecord>& SceneRecordSource::Convert(const scenario::InputModel& model,
                                                           const std::vector<int>& errorLines) {
  const auto& in = model.Records();
  const std::size_t oldN = m_texts.size(), newN = in.size();
  // Unchanged records at the start and the end keep their conversion; only their lines
  // are brought up to date.
  std::size_t head = 0;
  while (head < oldN && head < newN && m_texts[head] == in[head].text) ++head;
  std::size_t tail = 0;
  // Counting only what the head left over keeps the two runs from overlapping: going from A A to A
  // A A gives head 2, tail 0 and one record to convert.
  while (tail < oldN - head && tail < newN - head &&
         m_texts[oldN - 1 - tail] == in[newN - 1 - tail].text)
    ++tail;
  std::vector<std::string> texts;
  std::vector<SceneRecord> records;
  const bool spliced = oldN != newN || head + tail < newN;
  if (spliced) {
    const std::size_t mid = newN - head - tail;
    // Both lists get the same erase and insert, so m_texts[i] stays the text behind m_records[i].
    // With five records and the third changed, head and tail are 2 and mid is 1; a pure deletion
    // has mid 0.
    m_texts.erase(m_texts.begin() + std::ptrdiff_t(head), m_texts.end() - std::ptrdiff_t(tail));
    m_records.erase(m_records.begin() + std::ptrdiff_t(head), m_records.end() - std::ptrdiff_t(tail));
    m_texts.insert(m_texts.begin() + std::ptrdiff_t(head), mid, std::string());
    m_records.insert(m_records.begin() + std::ptrdiff_t(head), mid, SceneRecord{});
    for (std::size_t i = head; i < head + mid; ++i) {
      m_texts[i] = in[i].text;
      m_records[i] = FromInputRecord(in[i]);
    }
    m_converted = int(mid);
  } else {
    m_converted = 0;
  }
  // Lines and error marks for all.
  std::size_t e = 0;
  for (std::size_t i = 0; i < newN; ++i) {
    SceneRecord& s = m_records[i];
    s.firstLine = in[i].firstLine;
    s.lastLine = in[i].lastLine;
    while (e < errorLines.size() && errorLines[e] < s.firstLine) ++e;
    const bool marked = e < errorLines.size() && errorLines[e] <= s.lastLine;
    if (marked) s.error = true;
    else if (s.error && (in[i].closed)) {
      // An error mark from an earlier check goes when the check no longer finds it; the
      // record's own faults are found again by converting it.
      s.error = FromInputRecord(in[i]).error;
    }
  }
  return m_records;
}

const std::vector<SceneRecord>& SceneFollower::Follow(int lineCount,
                                                      const scenario::InputLineReader& line,
                                                      const std::vector<int>& errorLines,
                                                      bool fresh) {
  const std::size_t oldN = m_lines.size(), newN = std::size_t(std::max(lineCount, 0));
  if (fresh || !m_read) {
    m_model.Read(lineCount, line);
    m_lines.clear();
    m_lines.reserve(newN);
    for (std::size_t i = 0; i < newN; ++i) m_lines.emplace_back(line(int(i)));
    // With an empty source, Convert finds nothing to reuse and converts the whole model.
    m_source = SceneRecordSource();
    m_read = true;
    return m_source.Convert(m_model, errorLines);
  }
  std::size_t head = 0;
  while (head < oldN && head < newN && m_lines[head] == line(int(head))) ++head;
  std::size_t tail = 0;
  while (tail < oldN - head && tail < newN - head &&
         m_lines[oldN - 1 - tail] == line(int(newN - 1 - tail)))
    ++tail;
  // Inserting a new line at index 4 of ten gives head 4, tail 6, removed 0 and added 1.
  const int removed = int(oldN - head - tail), added = int(newN - head - tail);
  if (removed || added) {
    m_model.Update(scenario::LineEdit{int(head), removed, added}, lineCount, line);
    m_lines.erase(m_lines.begin() + std::ptrdiff_t(head),
                  m_lines.begin() + std::ptrdiff_t(head) + removed);
    std::vector<std::string> typed;
    typed.reserve(std::size_t(added));
    for (int i = 0; i < added; ++i) typed.emplace_back(line(int(head) + i));
    // Afterwards m_lines equals the text just given, which the next call's comparison relies on.
    m_lines.insert(m_lines.begin() + std::ptrdiff_t(head), std::make_move_iterator(typed.begin()),
                   std::make_move_iterator(typed.end()));
  }
  // Runs even when no line changed, because errorLines may differ from the last call.
  return m_source.Convert(m_model, errorLines);
}

}  // namespace scene
