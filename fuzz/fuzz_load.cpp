// The input as a file: opened through the document's open sequence, saved, opened again.
// A plain save must give back a file that reads as the same text in the same encoding and
// break style, and saving that again must write the same bytes. Where the input is clean
// in its encoding (one break style, every character held by the code page, canonical
// UTF-8), the save must write the input back, apart from a UTF-8 signature the writer adds.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/EditDoc.h"
#include "engine/FileCodec.h"
#include "platform/CodePage.h"

using fuzzsupport::Hex;

namespace {

void WriteFile(const std::string& path, const std::string& bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  FUZZ_CHECK(fd >= 0, path);
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    FUZZ_CHECK(n > 0, path);
    done += std::size_t(n);
  }
  ::close(fd);
}

std::string ReadFile(const std::string& path) {
  std::string s;
  int fd = ::open(path.c_str(), O_RDONLY);
  FUZZ_CHECK(fd >= 0, path);
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    FUZZ_CHECK(n >= 0, path);
    if (n == 0) break;
    s.append(buf, std::size_t(n));
  }
  ::close(fd);
  return s;
}

struct Loaded {
  bool ok = false;
  int encoding = 0, eolType = 0;
  std::vector<std::string> lines;
};

Loaded Open(CLumEditDoc& doc, const std::string& path) {
  Loaded r;
  fuzzsupport::ClearReportedError();
  r.ok = doc.OnOpenDocument(path.c_str()) != 0;
  if (!r.ok) {
    // A failed open reports why and leaves an empty document behind, never half a file.
    FUZZ_CHECK(!fuzzsupport::LastReportedError().empty(), "failed without a message");
    FUZZ_CHECK(doc.LineCount() <= 1 && doc.GetDocLength() == 0, "failed open left text");
    return r;
  }
  fuzzsupport::CheckLineStore(doc);
  FUZZ_CHECK(!doc.IsModified(), "modified after open");
  FUZZ_CHECK(doc.GetUndoCount() == 0, "history after open");
  r.encoding = doc.GetEncoding();
  r.eolType = doc.GetEolType();
  for (int i = 0; i < doc.LineCount(); ++i) r.lines.push_back(fuzzsupport::LineText(doc, i));
  return r;
}

std::string Save(CLumEditDoc& doc, const std::string& path) {
  fuzzsupport::ClearReportedError();
  // Every text the engine holds can be written in its own encoding: characters the target
  // cannot hold have already become '?' on loading.
  FUZZ_CHECK(doc.OnSaveDocument(path.c_str()) != 0, fuzzsupport::LastReportedError());
  return ReadFile(path);
}

struct BreakStyle {
  int crlf = 0, lf = 0, cr = 0;
  bool Mixed() const { return (crlf > 0) + (lf > 0) + (cr > 0) > 1; }
};

template <typename Unit>
BreakStyle CountBreaks(const Unit* p, std::size_t n) {
  BreakStyle s;
  for (std::size_t i = 0; i < n; ++i) {
    if (p[i] == Unit('\r') && i + 1 < n && p[i + 1] == Unit('\n')) ++s.crlf, ++i;
    else if (p[i] == Unit('\n')) ++s.lf;
    else if (p[i] == Unit('\r')) ++s.cr;
  }
  return s;
}

// The units survive the trip into the code page and back unchanged.
bool HeldByCodePage(const std::u16string& units) {
  if (units.empty()) return true;
  bool usedDefault = false;
  int n = codepage::FromUtf16(units.data(), int(units.size()), nullptr, 0, &usedDefault);
  if (n <= 0 || usedDefault) return false;
  std::string bytes(std::size_t(n), '\0');
  codepage::FromUtf16(units.data(), int(units.size()), bytes.data(), n, &usedDefault);
  if (usedDefault) return false;
  int m = codepage::ToUtf16(bytes.data(), n, nullptr, 0);
  std::u16string back(std::size_t(m), u'\0');
  if (m > 0) codepage::ToUtf16(bytes.data(), n, back.data(), m);
  return back == units;
}

std::u16string Units(const std::string& bytes, std::size_t from, bool bigEndian) {
  std::u16string u;
  for (std::size_t i = from; i + 1 < bytes.size(); i += 2) {
    unsigned a = std::uint8_t(bytes[i]), b = std::uint8_t(bytes[i + 1]);
    u += char16_t(bigEndian ? (a << 8) | b : (b << 8) | a);
  }
  return u;
}

// Whether a plain save must write `input` back (with or without an added UTF-8 signature).
bool IsClean(const std::string& input, int encoding) {
  const auto* bytes = reinterpret_cast<const BYTE*>(input.data());
  const int len = int(input.size());
  switch (encoding) {
    case ENC_ANSI:
      return !CountBreaks(input.data(), input.size()).Mixed();
    case ENC_UTF16LE:
    case ENC_UTF16BE: {
      // The units after the signature, or all of them in a file that has none: a break in
      // the first unit counts as much as any other.
      const bool be = encoding == ENC_UTF16BE;
      const bool signed16 = input.size() >= 2 && std::uint8_t(input[be ? 0 : 1]) == 0xFE &&
                            std::uint8_t(input[be ? 1 : 0]) == 0xFF;
      std::u16string u = Units(input, signed16 ? 2 : 0, be);
      return !CountBreaks(u.data(), u.size()).Mixed() && HeldByCodePage(u);
    }
    case ENC_UTF8: {
      if (CountBreaks(input.data(), input.size()).Mixed()) return false;
      int n = Utf8ToUtf16(bytes, len, nullptr, 0);
      std::u16string u(std::size_t(n), u'\0');
      if (n > 0) Utf8ToUtf16(bytes, len, u.data(), n);
      // Canonical: encoding the units again gives the same bytes (no overlong forms, no
      // sequence cut short).
      int m = Utf16ToUtf8(u.data(), n, nullptr, 0);
      std::string back(std::size_t(m), '\0');
      if (m > 0) Utf16ToUtf8(u.data(), n, reinterpret_cast<BYTE*>(back.data()), m);
      if (back != input) return false;
      // A text that starts with U+FFFE is read with its units swapped.
      if (!u.empty() && u[0] == 0xFFFE) return false;
      if (!u.empty() && u[0] == 0xFEFF) u.erase(0, 1);
      return HeldByCodePage(u);
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::QuietDocumentHost();
  const std::string dir = fuzzsupport::ScratchDir();
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::string first = dir + "/input.fds";
  const std::string second = dir + "/saved.fds";
  const std::string third = dir + "/again.fds";
  WriteFile(first, input);

  CLumEditDoc doc;
  Loaded a = Open(doc, first);
  if (!a.ok) return 0;
  if (size == 0) FUZZ_CHECK(a.lines.size() == 1 && a.lines[0].empty(), "empty file");

  const std::string saved = Save(doc, second);
  if (IsClean(input, a.encoding)) {
    const std::string bom = "\xEF\xBB\xBF";
    bool same = saved == input ||
                (a.encoding == ENC_UTF8 && input.compare(0, 3, bom) != 0 && saved == bom + input);
    FUZZ_CHECK(same, "input " + Hex(input) + "\n  saved " + Hex(saved));
  }

  CLumEditDoc again;
  Loaded b = Open(again, second);
  FUZZ_CHECK(b.ok, "the saved file does not open: " + Hex(saved));
  FUZZ_CHECK(b.encoding == a.encoding, "encoding " + std::to_string(a.encoding) + " became " +
                                           std::to_string(b.encoding) + "; input " + Hex(input) +
                                           "\n  saved " + Hex(saved));
  FUZZ_CHECK(b.lines == a.lines, "the text changed; input " + Hex(input) + "\n  saved " + Hex(saved));
  if (a.lines.size() > 1) FUZZ_CHECK(b.eolType == a.eolType, "break style changed");

  const std::string resaved = Save(again, third);
  FUZZ_CHECK(resaved == saved, "second save " + Hex(resaved) + "\n  first save " + Hex(saved));

  // The same bytes read in each encoding the user can force: whatever they hold, the open
  // either fails with a message or gives a sound line store, and a plain save of what it
  // gives reads back as the same text.
  for (int forced : {ENC_ANSI, ENC_UTF8, ENC_UTF16LE, ENC_UTF16BE}) {
    CLumEditDoc f;
    f.SetForcedEncoding(forced);
    Loaded c = Open(f, first);
    if (!c.ok) continue;
    FUZZ_CHECK(size == 0 || c.encoding == forced, "forced " + std::to_string(forced));
    const std::string out = Save(f, second);
    CLumEditDoc g;
    g.SetForcedEncoding(forced);
    Loaded d = Open(g, second);
    FUZZ_CHECK(d.ok && d.lines == c.lines,
               "forced " + std::to_string(forced) + ": input " + Hex(input) + "\n  saved " + Hex(out));
  }
  return 0;
}
