// Files through the document: what loads into the line store, what is written back, and
// that a failed open or save loses nothing.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/EditDoc.h"
#include "EditDocTestUtil.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

struct RecordingHost : DocumentHost {
  std::vector<std::string> errors, warnings, questions;
  int answer = IDNO;
  int busyShown = 0, busyDepth = 0, spokeWhileBusy = 0;
  void ReportError(const std::string& m) override { Spoke(), errors.push_back(m); }
  void ReportWarning(const std::string& m) override { Spoke(), warnings.push_back(m); }
  int AskSaveChanges(const std::string&) override { return Spoke(), IDNO; }
  bool PromptSavePath(const std::string&, std::string&) override { return Spoke(), false; }
  int AskYesNo(const std::string& q) override {
    Spoke();
    questions.push_back(q);
    return answer;
  }
  void BeginBusy() override { ++busyShown, ++busyDepth; }
  void EndBusy() override { --busyDepth; }
  // A busy cursor over a message box would tell the user to wait for what waits on them.
  void Spoke() { spokeWhileBusy += busyDepth > 0; }
};

class TestDoc : public CLumEditDoc {
 public:
  std::vector<int> notes;
  int OnEngineNotify(int code, int) override {
    notes.push_back(code);
    return 0;
  }
  // Replaces display line i's text, as an edit would, and marks the document changed.
  void SetText(int i, const std::string& text) {
    ResizeLineText(&Line(i), int(text.size()));
    if (!text.empty()) std::memcpy(Line(i).pText, text.data(), text.size());
    SetModifiedFlag(1);
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (int i = 0; i < LineCount(); ++i)
      out.emplace_back(Line(i).pText ? Line(i).pText : "",
                       std::size_t(Line(i).nLength));
    return out;
  }
};

class FileIo : public testing::Test {
 protected:
  void SetUp() override {
    m_dir = MakeTempDir("fileio");
    ASSERT_FALSE(m_dir.empty());
    m_previous = SetDocumentHost(&m_host);
  }
  void TearDown() override {
    SetDocumentHost(m_previous);
    RemoveTempDir(m_dir);
    // Whatever a test did, every read or write that showed the host busy ended it, and no
    // message or question came while it was busy.
    EXPECT_EQ(m_host.busyDepth, 0);
    EXPECT_EQ(m_host.spokeWhileBusy, 0);
  }

  std::string Path(const char* name) const { return m_dir + "/" + name; }
  static void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> DirEntries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(m_dir)) names.push_back(e.path().filename());
    return names;
  }

  std::string m_dir;
  RecordingHost m_host;
  DocumentHost* m_previous = nullptr;
};

// "中文" and a Thai letter the code page has no place for.
const std::string kGbk = "\xD6\xD0\xCE\xC4";
const std::string kUtf8 = "\xE4\xB8\xAD\xE6\x96\x87";
const std::string kBom = "\xEF\xBB\xBF";

struct RoundTrip {
  const char* name;
  std::string file;
  int encoding;
  std::vector<std::string> lines;  // as held: code-page bytes, no breaks
  int eolType;
  std::string saved;  // empty: byte for byte the file
};

class LoadSave : public FileIo, public testing::WithParamInterface<RoundTrip> {};

TEST_P(LoadSave, Bytes) {
  const RoundTrip& c = GetParam();
  std::string path = Path("in.fds");
  Write(path, c.file);
  TestDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
  EXPECT_EQ(doc.GetEncoding(), c.encoding);
  EXPECT_EQ(doc.Lines(), c.lines);
  EXPECT_EQ(doc.GetEolType(), c.eolType);
  EXPECT_EQ(doc.GetEolSize(), c.eolType == 0 ? 2 : 1);
  EXPECT_EQ(doc.LogicalLineCount(), int(c.lines.size()));
  for (int i = 0; i < doc.LineCount(); ++i)
    EXPECT_EQ((doc.Line(i).flags & ELF_HAS_EOL) != 0, i + 1 < doc.LineCount()) << i;
  EXPECT_TRUE(doc.notes.empty());

  std::string out = Path("out.fds");
  ASSERT_TRUE(doc.OnSaveDocument(out.c_str()));
  EXPECT_EQ(Read(out), c.saved.empty() ? c.file : c.saved);
  EXPECT_TRUE(m_host.errors.empty());
  EXPECT_EQ(m_host.busyShown, 2);  // the read and the write
}

// Failure messages name the case rather than dumping its bytes.
void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(
    Files, LoadSave,
    testing::Values(
        RoundTrip{"CrLf", "a\r\nb\r\n", ENC_ANSI, {"a", "b", ""}, 0, ""},
        RoundTrip{"MixedLfWins", "a\nb\rc\n", ENC_ANSI, {"a", "b", "c", ""}, 1, "a\nb\nc\n"},
        RoundTrip{"LfBeatsCrOnTie", "a\rb\nc", ENC_ANSI, {"a", "b", "c"}, 1, "a\nb\nc"},
        RoundTrip{"CrLfWinsThreeWayTie", "a\r\nb\nc\r", ENC_ANSI, {"a", "b", "c", ""}, 0,
                  "a\r\nb\r\nc\r\n"},
        RoundTrip{"LoneTrailingCr", "x\r", ENC_ANSI, {"x", ""}, 2, ""},
        RoundTrip{"NoBreakAtAll", "&TAIL /", ENC_ANSI, {"&TAIL /"}, 0, ""},
        RoundTrip{"GbkByteForByte", "! " + kGbk + "\r\n&OBST /\r\n", ENC_ANSI,
                  {"! " + kGbk, "&OBST /", ""}, 0, ""},
        // An ASCII first line proves nothing; no signature comes, none is added.
        RoundTrip{"Utf8SecondLine", "&HEAD /\n! " + kUtf8 + "\n", ENC_UTF8,
                  {"&HEAD /", "! " + kGbk, ""}, 1, ""},
        RoundTrip{"Utf8SignatureDroppedAndRestored", kBom + kUtf8 + "\r\n", ENC_UTF8,
                  {kGbk, ""}, 0, ""},
        // Characters GBK lacks are held in their four-byte form (Thai ก: 81 32 CE 39).
        RoundTrip{"Utf8ThaiKept", "a\xE0\xB8\x81" "b", ENC_UTF8, {"a\x81\x32\xCE\x39" "b"}, 0,
                  ""},
        RoundTrip{"Utf8EmojiKept", "\xF0\x9F\x98\x80\n", ENC_UTF8, {"\x94\x39\xFC\x36", ""}, 1,
                  ""},
        // A file that is UTF-8 but for one byte keeps every byte as ANSI.
        RoundTrip{"Utf8StrayByteIsAnsi", "! " + kUtf8 + "\n\xB0" "C\n", ENC_ANSI,
                  {"! " + kUtf8, "\xB0" "C", ""}, 1, ""},
        RoundTrip{"Utf16Le", std::string("\xFF\xFE" "A\0", 4), ENC_UTF16LE, {"A"}, 0, ""},
        RoundTrip{"Utf16LeChineseLf",
                  std::string("\xFF\xFE" "-\0\x2D\x4E\x87\x65\n\0", 10), ENC_UTF16LE,
                  {"-" + kGbk, ""}, 1, ""},
        RoundTrip{"Utf16LeSignatureOnly", "\xFF\xFE", ENC_UTF16LE, {""}, 0, ""},
        RoundTrip{"Utf16LeNulUnitIsAnsi", std::string("\xFF\xFE" "A\0\0\0", 6), ENC_ANSI,
                  {std::string("\xFF\xFE" "A\0\0\0", 6)}, 0, ""},
        // One byte past the last unit: still UTF-16, and the byte is written back after
        // the text, the line break and a character of four bytes in front of it.
        RoundTrip{"Utf16LeOddLengthKeepsItsStrayByte",
                  std::string("\xFF\xFE" "H\0E\0\r\0\n\0" "A\0B", 13), ENC_UTF16LE,
                  {"HE", "A"}, 0, ""},
        RoundTrip{"Utf16BeOddLengthKeepsItsStrayByte",
                  std::string("\xFE\xFF\xD8\x3D\xDE\x00\0\n\0", 9), ENC_UTF16BE,
                  {"\x94\x39\xFC\x36", ""}, 1, ""},
        RoundTrip{"Utf16Be", std::string("\xFE\xFF\0A\0\r\0\n\x4E\x2D\x65\x87", 12),
                  ENC_UTF16BE, {"A", kGbk}, 0, ""},
        // ANSI only for its NUL unit: breaks of one style could make it read as UTF-16
        // (FF FE 0D 0A 0D 0A), so it ends lines only at its winning style's breaks and is
        // written back as it was. Found by fuzzing.
        RoundTrip{"AnsiLikeUtf16LeKeepsItsBreaks", std::string("\xFF\xFE\r\n\0\0\n", 7),
                  ENC_ANSI, {"\xFF\xFE", std::string("\0\0\n", 3)}, 0, ""},
        RoundTrip{"AnsiLikeUtf16BeKeepsItsBreaks", std::string("\xFE\xFF" "a\rb\n\0\0\n", 9),
                  ENC_ANSI, {"\xFE\xFF" "a\rb", std::string("\0\0", 2), ""}, 1, ""},
        RoundTrip{"AnsiLikeUtf16BeKeepsItsCrLf", std::string("\xFE\xFF\r\n\0\0\n", 7),
                  ENC_ANSI, {"\xFE\xFF", std::string("\0\0\n", 3)}, 0, ""},
        // ANSI with NUL bytes and an odd length: its lone LF written as CR LF would make
        // it the even-length, half-ASCII units of unsigned UTF-16, and a later save would
        // rewrite it as such. Found by fuzzing.
        RoundTrip{"AnsiWithNulBytesKeepsItsBreaks",
                  std::string("\xE7HA\0B\0\r\nC\0\r\nD\0\nE\0", 17), ENC_ANSI,
                  {std::string("\xE7HA\0B\0", 6), std::string("C\0", 2),
                   std::string("D\0\nE\0", 5)},
                  0, ""}),
    [](const testing::TestParamInfo<RoundTrip>& i) { return std::string(i.param.name); });

// Files nobody on the project wrote: opened and saved without an edit, every byte comes
// back. The encoding each is recognised as is part of the case.
const char16_t kWideText[] = u"kW/m² µm ß Ø ™ 한국어 ✓ 😀 ± ° é € 中文";
const std::string kWideUtf8 =
    "kW/m\xC2\xB2 \xC2\xB5m \xC3\x9F \xC3\x98 \xE2\x84\xA2 \xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4 "
    "\xE2\x9C\x93 \xF0\x9F\x98\x80 \xC2\xB1 \xC2\xB0 \xC3\xA9 \xE2\x82\xAC " + kUtf8;

std::string Utf16Bytes(const std::u16string& text, bool bigEndian) {
  std::string out;
  for (char16_t u : text) {
    char hi = char(u >> 8), lo = char(u & 0xFF);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
  }
  return out;
}

struct Untouched {
  const char* name;
  std::string file;
  int encoding;
};

class PlainSave : public FileIo, public testing::WithParamInterface<Untouched> {};

TEST_P(PlainSave, KeepsEveryByte) {
  const Untouched& c = GetParam();
  std::string path = Path("scene.fds");
  Write(path, c.file);
  TestDoc doc;
  ASSERT_TRUE(doc.OpenDocumentFile(path.c_str()));
  EXPECT_EQ(doc.GetEncoding(), c.encoding);
  ASSERT_TRUE(doc.DoFileSave());
  EXPECT_TRUE(Read(path) == c.file) << testing::PrintToString(Read(path));
  EXPECT_TRUE(m_host.errors.empty());
}

const std::u16string kWideLines = std::u16string(u"&HEAD CHID='") + kWideText + u"' /\r\n! 墙\r\n";

// Failure messages name the case rather than dumping its bytes.
void PrintTo(const Untouched& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(
    Files, PlainSave,
    testing::Values(
        Untouched{"Utf8NoSignature", "&HEAD /\n! " + kWideUtf8 + "\n&TAIL /\n", ENC_UTF8},
        Untouched{"Utf8Signature", kBom + "! " + kWideUtf8 + "\r\n", ENC_UTF8},
        Untouched{"Utf8FirstCharacterFFFE", "\xEF\xBF\xBE" + kUtf8, ENC_UTF8},
        Untouched{"Utf16Le", "\xFF\xFE" + Utf16Bytes(kWideLines, false), ENC_UTF16LE},
        Untouched{"Utf16Be", "\xFE\xFF" + Utf16Bytes(kWideLines, true), ENC_UTF16BE},
        // 墙 楼 炉 路 in GBK are each well-formed UTF-8; the next line is not.
        Untouched{"GbkFirstLineLooksUtf8",
                  "! \xC7\xBD\xC2\xA5\xC2\xAF\xC2\xB7\r\n! " + kGbk + "\r\n&OBST /\r\n", ENC_ANSI},
        Untouched{"Utf8OneInvalidByte", "! " + kUtf8 + " 20\xB0" "C\n", ENC_ANSI},
        Untouched{"Utf8BrokenPair", "! " + kUtf8 + "\n\xC3\x28\n", ENC_ANSI},
        Untouched{"Utf8WithNulBytes", std::string("&HEAD /\n\0\0 ", 11) + kUtf8 + "\n", ENC_UTF8},
        // Made one style, these breaks would leave six bytes that read as UTF-16 (fuzzing).
        Untouched{"Utf8WithNulBytesAndMixedBreaks", std::string("\r\n\r\0\n\0\r", 7), ENC_UTF8},
        Untouched{"Utf16BeWithoutSignature", Utf16Bytes(u"&HEAD /\r\n! 中文 ok 😀\r\n", true),
                  ENC_UTF16BE},
        Untouched{"Utf16LeWithoutSignature", Utf16Bytes(u"&HEAD /\r\n! 中文\r\n", false),
                  ENC_UTF16LE},
        Untouched{"GbkCrLf", "! " + kGbk + "\r\n&OBST /\r\n", ENC_ANSI},
        Untouched{"GbkEuroByte", "! \x80 " + kGbk + "\r\n", ENC_ANSI},
        Untouched{"CrOnly", "a\rb\r" + kGbk + "\r", ENC_ANSI},
        Untouched{"NoFinalBreak", "a\r\n" + kGbk, ENC_ANSI}),
    [](const testing::TestParamInfo<Untouched>& i) { return std::string(i.param.name); });

// The length counts every break at the style's size, whatever form it had in the file
// (it counted each at its size in the file before; found by fuzzing).
TEST_F(FileIo, LengthCountsEveryBreakAtTheStylesSize) {
  const struct {
    const char* file;
    int length;
  } cases[] = {{"a\r\nb\r\n", 6}, {"a\nb\nc\r\n", 6}, {"a\r\nb\r\nc\n", 9}, {"a\rb", 3}};
  for (const auto& c : cases) {
    Write(Path("a"), c.file);
    TestDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(Path("a").c_str()));
    EXPECT_EQ(doc.GetDocLength(), c.length) << c.file;
  }
}

TEST_F(FileIo, EmptyFileKeepsEncodingAndOpensAsOneLine) {
  Write(Path("empty"), "");
  TestDoc doc;
  doc.SetEncoding(ENC_UTF16BE);
  ASSERT_TRUE(doc.OnOpenDocument(Path("empty").c_str()));
  EXPECT_EQ(doc.Lines(), std::vector<std::string>{""});
  EXPECT_EQ(doc.GetEncoding(), ENC_UTF16BE);
}

// Documents without any text still get their signature and every break, in each encoding.
TEST_F(FileIo, EmptyLinesInEveryEncoding) {
  struct {
    const char* file;  // ANSI bytes loaded first
    int lines;
    int encoding;
    std::string saved;
  } cases[] = {
      {"\r\n\r\n", 3, ENC_UTF16LE, std::string("\xFF\xFE\r\0\n\0\r\0\n\0", 10)},
      {"\r\n\r\n", 3, ENC_UTF16BE, std::string("\xFE\xFF\0\r\0\n\0\r\0\n", 10)},
      {"\n\n", 3, ENC_UTF8, "\n\n"},
      {"\r\r", 3, ENC_ANSI, "\r\r"},
      {"", 1, ENC_UTF16LE, "\xFF\xFE"},
      {"", 1, ENC_UTF16BE, "\xFE\xFF"},
      {"", 1, ENC_UTF8, ""},
      {"", 1, ENC_ANSI, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.encoding << ' ' << std::strlen(c.file));
    Write(Path("in"), c.file);
    TestDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(Path("in").c_str()));
    ASSERT_EQ(doc.LineCount(), c.lines);
    doc.SetEncoding(c.encoding);
    ASSERT_TRUE(doc.OnSaveDocument(Path("out").c_str()));
    EXPECT_EQ(Read(Path("out")), c.saved);
  }
}

TEST_F(FileIo, NewDocumentKeepsEncodingAndBreakStyleOfLastFile) {
  Write(Path("in"), "a\n" + kUtf8 + "\n");
  TestDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(Path("in").c_str()));
  ASSERT_TRUE(doc.OnNewDocument());
  EXPECT_EQ(doc.GetEncoding(), ENC_UTF8);
  EXPECT_EQ(doc.GetEolType(), 1);
  EXPECT_EQ(doc.GetEolSize(), 1);
  doc.SetText(0, "x");
  doc.Line(0).flags |= ELF_HAS_EOL;
  doc.InsertLine(1, "y", 1, 0);
  ASSERT_TRUE(doc.OnSaveDocument(Path("new").c_str()));
  EXPECT_EQ(Read(Path("new")), "x\ny");  // a new text has no signature to keep
}

TEST_F(FileIo, NeverLoadedDocumentSavesAsAnsiWithCrLf) {
  TestDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  doc.SetText(0, "a");
  doc.Line(0).flags |= ELF_HAS_EOL;
  doc.InsertLine(1, "b", 1, 0);
  ASSERT_TRUE(doc.OnSaveDocument(Path("new").c_str()));
  EXPECT_EQ(Read(Path("new")), "a\r\nb");
}

TEST_F(FileIo, LargeFileLeavesTheUsualSpareRecords) {
  std::string bytes;
  for (int i = 0; i < 20000; ++i) bytes += "&OBST XB=" + std::to_string(i) + " /\r\n";
  Write(Path("big"), bytes);
  TestDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(Path("big").c_str()));
  EXPECT_EQ(doc.LineCount(), 20001);
  EXPECT_EQ(doc.LineSpare(), 2048);
  EXPECT_EQ(std::string(doc.Line(19999).pText, 15), "&OBST XB=19999 ");
  ASSERT_TRUE(doc.OnSaveDocument(Path("big2").c_str()));
  EXPECT_EQ(Read(Path("big2")), bytes);
}

// Long lines cross the 64 KB text blocks and any 16-bit or 24-bit length; NUL bytes are
// text like any other (except in UTF-16, where a NUL unit means the file is not UTF-16).
// Each goes through its encoding and back, byte for byte.
TEST_F(FileIo, LongLinesWithNulBytesRoundTrip) {
  struct Case {
    int encoding;
    std::size_t units;  // repetitions of the pattern in the long line
  } cases[] = {{ENC_ANSI, 70000}, {ENC_UTF8, 70000}, {ENC_UTF16LE, 70000}, {ENC_UTF16BE, 70000},
               // held lines just over 2^24 bytes
               {ENC_ANSI, (1u << 22) + 1}, {ENC_UTF8, (1u << 22) + 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.encoding << ' ' << c.units);
    const bool wide = c.encoding == ENC_UTF16LE || c.encoding == ENC_UTF16BE;
    // As held: "a", NUL (or "b"), "中" in GBK, repeated; then a short line.
    const std::string heldPiece = std::string(wide ? "ab" : "a\0", 2) + kGbk.substr(0, 2);
    const std::string piece = c.encoding == ENC_UTF8 ? std::string("a\0", 2) + kUtf8.substr(0, 3)
                               : c.encoding == ENC_UTF16LE ? std::string("a\0b\0\x2D\x4E", 6)
                               : c.encoding == ENC_UTF16BE ? std::string("\0a\0b\x4E\x2D", 6)
                                                           : heldPiece;
    std::string held;
    std::string onDisk = c.encoding == ENC_UTF8      ? kBom
                         : c.encoding == ENC_UTF16LE ? "\xFF\xFE"
                         : c.encoding == ENC_UTF16BE ? "\xFE\xFF"
                                                     : "";
    onDisk.reserve(onDisk.size() + piece.size() * c.units + 16);
    held.reserve(heldPiece.size() * c.units);
    for (std::size_t i = 0; i < c.units; ++i) {
      onDisk += piece;
      held += heldPiece;
    }
    onDisk += c.encoding == ENC_UTF16LE   ? std::string("\n\0z\0", 4)
              : c.encoding == ENC_UTF16BE ? std::string("\0\n\0z", 4)
                                          : std::string("\nz");
    std::string path = Path("long.fds");
    Write(path, onDisk);
    TestDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
    EXPECT_EQ(doc.GetEncoding(), c.encoding);
    ASSERT_EQ(doc.LineCount(), 2);
    ASSERT_EQ(doc.Line(0).nLength, int(held.size()));
    EXPECT_TRUE(std::memcmp(doc.Line(0).pText, held.data(), held.size()) == 0);
    ASSERT_TRUE(doc.OnSaveDocument(Path("long2.fds").c_str()));
    EXPECT_TRUE(Read(Path("long2.fds")) == onDisk);
  }
}

// With word wrap on, a logical line spans several display lines; each is written once, and
// only logical lines get breaks.
TEST_F(FileIo, WrappedLinesAreWrittenOnce) {
  struct {
    int encoding;
    std::string expected;
  } cases[] = {
      {ENC_ANSI, "abc" + kGbk + "de\nx"},
      {ENC_UTF8, "abc" + kUtf8 + "de\nx"},
      {ENC_UTF16LE, std::string("\xFF\xFE" "a\0b\0c\0\x2D\x4E\x87\x65" "d\0e\0\n\0x\0", 20)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.encoding);
    TestDoc doc;
    doc.DeleteContents();
    doc.SetEolType(EOL_LF);
    doctest_util::Fill(doc, {"abc" + kGbk + "de", "x"});
    doctest_util::Wrap(doc, 0, {3, 4, 2});
    ASSERT_EQ(doc.LineCount(), 4);
    doc.SetEncoding(c.encoding);
    ASSERT_TRUE(doc.OnSaveDocument(Path("wrapped").c_str()));
    EXPECT_EQ(Read(Path("wrapped")), c.expected);
  }
}

// File names are bytes: one that is not UTF-8 (here GBK) opens and saves like any other.
TEST_F(FileIo, NonUtf8FileNameOpensAndSaves) {
  std::string path = Path("\xB2\xE2\xCA\xD4.fds");
  Write(path, "a\r\n");
  TestDoc doc;
  ASSERT_TRUE(doc.OpenDocumentFile(path.c_str()));
  EXPECT_EQ(doc.GetTitle(), "\xB2\xE2\xCA\xD4.fds");
  doc.SetText(0, "b");
  ASSERT_TRUE(doc.DoFileSave());
  EXPECT_EQ(Read(path), "b\r\n");
  EXPECT_EQ(DirEntries().size(), 1u);
}

// Saving through a symbolic link writes the file it points at and keeps the link, also when
// that file does not exist yet.
TEST_F(FileIo, SaveThroughSymlinkKeepsTheLink) {
  Write(Path("real.fds"), "old");
  for (const char* target : {"real.fds", "missing.fds"}) {
    SCOPED_TRACE(target);
    std::string link = Path("link.fds");
    ::unlink(link.c_str());
    ASSERT_EQ(::symlink(target, link.c_str()), 0);
    TestDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    doc.SetText(0, "new");
    ASSERT_TRUE(doc.OnSaveDocument(link.c_str()));
    struct stat st;
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(Read(Path(target)), "new");
  }
  // A link that leads back to itself is an error, not a file to put in its place.
  std::string loop = Path("loop.fds");
  ASSERT_EQ(::symlink("loop.fds", loop.c_str()), 0);
  TestDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  EXPECT_FALSE(doc.OnSaveDocument(loop.c_str()));
  struct stat st;
  ASSERT_EQ(::lstat(loop.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST_F(FileIo, SaveKeepsOwnerAndGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can give a file away";
  std::string path = Path("scene.fds");
  Write(path, "a");
  ASSERT_EQ(::chown(path.c_str(), 4321, 4322), 0);
  ::chmod(path.c_str(), 02664);
  TestDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
  doc.SetText(0, "ab");
  ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 4321u);
  EXPECT_EQ(st.st_gid, 4322u);
  EXPECT_EQ(st.st_mode & 07777, 02664u);
  EXPECT_EQ(Read(path), "ab");
}

// ---- failures -------------------------------------------------------------------------

// A pipe or a device is not a document: opening one must fail at once (a pipe with no
// writer would otherwise block the editor forever), and saving over one must not replace
// the node with a plain file.
TEST_F(FileIo, PipesAndDevicesAreRefused) {
  std::string fifo = Path("pipe.fds");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  std::vector<std::string> nodes = {fifo};
  std::string dev = Path("null.fds");
  if (::mknod(dev.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) nodes.push_back(dev);
  for (const std::string& node : nodes) {
    SCOPED_TRACE(node);
    TestDoc doc;
    m_host.errors.clear();
    ::alarm(10);  // a hang ends the run instead of stalling it
    EXPECT_FALSE(doc.OnOpenDocument(node.c_str()));
    ::alarm(0);
    ASSERT_EQ(m_host.errors.size(), 1u);
    EXPECT_NE(m_host.errors[0].find("不是普通文件"), std::string::npos) << m_host.errors[0];

    ASSERT_TRUE(doc.OnNewDocument());
    doc.SetText(0, "text");
    m_host.errors.clear();
    ::alarm(10);
    EXPECT_FALSE(doc.OnSaveDocument(node.c_str()));
    ::alarm(0);
    EXPECT_EQ(m_host.errors.size(), 1u);
    struct stat st;
    ASSERT_EQ(::lstat(node.c_str(), &st), 0);
    EXPECT_FALSE(S_ISREG(st.st_mode));
  }
  EXPECT_EQ(DirEntries().size(), nodes.size());
}

// Scratch memory refused while decoding: notification 258, and the open fails with a
// message instead of leaving part of the file loaded. Run in a child process whose address
// space is capped just above what reading the file needs, so that only the scratch copy
// (twice the file's size for UTF-8) cannot be had.
TEST_F(FileIo, RefusedScratchMemoryNotifiesAndFailsTheOpen) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's shadow memory does not fit under an address-space cap";
#else
  const std::size_t size = 48u << 20;
  std::string bytes = "! " + kUtf8 + "\n";
  bytes.resize(size, 'x');
  std::string path = Path("big.fds");
  Write(path, bytes);
  bytes = std::string();
  std::fflush(nullptr);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    long pages = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
      std::fclose(f);
    }
    struct rlimit cap;
    if (pages == 0 || ::getrlimit(RLIMIT_AS, &cap) != 0) ::_exit(2);
    rlim_t limit = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + size + (24u << 20);
    if (cap.rlim_max != RLIM_INFINITY && limit > cap.rlim_max) ::_exit(2);
    cap.rlim_cur = limit;  // the soft limit only: any user may lower it
    if (::setrlimit(RLIMIT_AS, &cap) != 0) ::_exit(2);
    TestDoc doc;
    BOOL opened = doc.OnOpenDocument(path.c_str());
    bool ok = !opened && doc.notes == std::vector<int>{EN_OUT_OF_MEMORY} && doc.LineCount() == 0 &&
              m_host.errors.size() == 1 && m_host.errors[0].find("内存不足") != std::string::npos;
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "cannot cap the address space here";
  EXPECT_EQ(WEXITSTATUS(status), 0);
#endif
}

// A real full disk: a small in-memory file system, where the superuser may mount one.
TEST_F(FileIo, FullDiskLeavesOldFile) {
  std::string mnt = Path("small");
  ASSERT_EQ(::mkdir(mnt.c_str(), 0755), 0);
  if (::mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "cannot mount a small file system here";
  std::string path = mnt + "/scene.fds";
  const std::string original = "&HEAD CHID='old' /\r\n";
  Write(path, original);
  TestDoc doc;
  bool opened = doc.OnOpenDocument(path.c_str());
  doc.SetText(0, std::string(256 * 1024, 'x'));
  BOOL saved = doc.OnSaveDocument(path.c_str());
  std::string after = Read(path);
  std::size_t entries = 0;
  for (const auto& e : fs::directory_iterator(mnt)) (void)e, ++entries;
  ::umount2(mnt.c_str(), MNT_DETACH);
  ASSERT_TRUE(opened);
  EXPECT_FALSE(saved);
  EXPECT_EQ(after, original);
  EXPECT_EQ(entries, 1u);
  EXPECT_TRUE(doc.IsModified());
  ASSERT_EQ(m_host.errors.size(), 1u);
  EXPECT_NE(m_host.errors[0].find("磁盘空间不足"), std::string::npos) << m_host.errors[0];
}

TEST_F(FileIo, UnreadablePathsFailWithMessageAndKeepNothingHalfLoaded) {
  Write(Path("old"), "old text");
  std::string noRead = Path("secret");
  Write(noRead, "x");
  ::chmod(noRead.c_str(), 0);
  std::vector<std::string> bad = {Path("missing"), m_dir};
  if (::geteuid() != 0) bad.push_back(noRead);  // the superuser reads everything
  for (const std::string& path : bad) {
    SCOPED_TRACE(path);
    TestDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(Path("old").c_str()));
    m_host.errors.clear();
    EXPECT_FALSE(doc.OnOpenDocument(path.c_str()));
    ASSERT_EQ(m_host.errors.size(), 1u);
    EXPECT_NE(m_host.errors[0].find("无法打开"), std::string::npos) << m_host.errors[0];
    // Either the old text is untouched or the store was emptied; never a mix.
    if (doc.LineCount() != 0) {
      EXPECT_EQ(doc.Lines(), std::vector<std::string>{"old text"});
    }
  }
}

TEST_F(FileIo, FailedSaveLeavesOldFileAndNoTemporary) {
  std::string path = Path("scene.fds");
  std::string original = "&HEAD CHID='old' /\r\n";
  Write(path, original);
  TestDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
  doc.SetText(0, std::string(200000, 'x'));
  ASSERT_TRUE(doc.IsModified());

  // A file-size limit makes the write fail part-way, as a full disk would.
  struct rlimit old;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 65536;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  BOOL saved = doc.OnSaveDocument(path.c_str());
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(saved);
  EXPECT_EQ(Read(path), original);
  EXPECT_EQ(DirEntries(), std::vector<std::string>{"scene.fds"});
  EXPECT_TRUE(doc.IsModified());
  ASSERT_EQ(m_host.errors.size(), 1u);
  EXPECT_NE(m_host.errors[0].find("无法保存"), std::string::npos);
}

TEST_F(FileIo, SaveKeepsPermissionBits) {
  std::string path = Path("scene.fds");
  Write(path, "a");
  ::chmod(path.c_str(), 0640);
  TestDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
  doc.SetText(0, "ab");
  ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
  EXPECT_EQ(Read(path), "ab");
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(FileIo, ReadOnlyTargetIsNotReplaced) {
  std::string path = Path("scene.fds");
  Write(path, "original");
  ::chmod(path.c_str(), 0444);
  TestDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
  doc.SetText(0, "changed");
  EXPECT_FALSE(doc.OnSaveDocument(path.c_str()));
  EXPECT_EQ(Read(path), "original");
  EXPECT_EQ(DirEntries(), std::vector<std::string>{"scene.fds"});
  EXPECT_TRUE(doc.IsModified());
  ASSERT_EQ(m_host.errors.size(), 1u);
}

// ---- changes made outside the editor --------------------------------------------------

// A view that only holds a caret, enough for the document to keep the caret's line.
class CaretOnlyView : public CView, public IEditView {
 public:
  TextPos caret{};
  TextPos GetCaret() const override { return caret; }
  void SetCaret(TextPos p) override { caret = p; }
};

// Another program (or another editor) writes the file while it is open here. A plain save
// must not write the old text over it without asking; "no" keeps the file as they left it.
TEST_F(FileIo, SaveOverAFileChangedOnDiskAsksFirst) {
  std::string path = Path("scene.fds");
  Write(path, "&HEAD CHID='old' /\r\n");
  TestDoc doc;
  ASSERT_TRUE(doc.OpenDocumentFile(path.c_str()));
  doc.SetText(0, "&HEAD CHID='mine' /");
  const std::string theirs = "&HEAD CHID='theirs, written later' /\r\n";
  Write(path, theirs);
  ASSERT_TRUE(doc.HasChangedOnDisk());

  m_host.answer = IDNO;
  EXPECT_FALSE(doc.DoFileSave());
  EXPECT_EQ(Read(path), theirs);
  EXPECT_TRUE(doc.IsModified());
  ASSERT_EQ(m_host.questions.size(), 1u);
  EXPECT_NE(m_host.questions[0].find("已被其他程序修改"), std::string::npos);

  m_host.answer = IDYES;
  EXPECT_TRUE(doc.DoFileSave());
  EXPECT_EQ(Read(path), "&HEAD CHID='mine' /\r\n");
  // What this editor wrote itself is no outside change.
  doc.SetText(0, "&HEAD CHID='again' /");
  EXPECT_TRUE(doc.DoFileSave());
  EXPECT_EQ(m_host.questions.size(), 2u);
  EXPECT_TRUE(m_host.errors.empty());
}

TEST_F(FileIo, ChangedFileIsReadAgainWhenTheEditorComesBack) {
  std::string path = Path("scene.fds");
  Write(path, "a\r\nb\r\nc\r\nd\r\n");
  TestDoc doc;
  CaretOnlyView view;
  doc.AddView(&view);
  ASSERT_TRUE(doc.OpenDocumentFile(path.c_str()));
  EXPECT_FALSE(doc.CheckFileOnDisk());  // nothing changed: nothing happens

  // Unmodified: read again without a question, the caret staying on its line.
  view.caret = TextPos{1, 2};
  Write(path, "a\r\nB\r\nC, longer\r\nd\r\ne\r\n");
  EXPECT_TRUE(doc.CheckFileOnDisk());
  EXPECT_EQ(doc.Lines(), (std::vector<std::string>{"a", "B", "C, longer", "d", "e", ""}));
  EXPECT_EQ(view.caret.nLine, 2);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_TRUE(m_host.questions.empty());

  // Modified: asked once per change; "no" keeps the text here, and the save asks again.
  doc.SetText(0, "mine");
  Write(path, "theirs\r\n");
  m_host.answer = IDNO;
  EXPECT_FALSE(doc.CheckFileOnDisk());
  EXPECT_FALSE(doc.CheckFileOnDisk());
  EXPECT_EQ(m_host.questions.size(), 1u);
  EXPECT_EQ(doc.Lines()[0], "mine");
  EXPECT_FALSE(doc.DoFileSave());
  EXPECT_EQ(Read(path), "theirs\r\n");
  // A further change is a new question; "yes" reads the file and drops the edit.
  Write(path, "theirs, again\r\n");
  m_host.answer = IDYES;
  EXPECT_TRUE(doc.CheckFileOnDisk());
  EXPECT_EQ(doc.Lines(), (std::vector<std::string>{"theirs, again", ""}));
  EXPECT_EQ(view.caret.nLine, 1);  // line 2 is gone: the last line
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(m_host.questions.size(), 3u);
  doc.RemoveView(&view);
}

// A file removed meanwhile has nothing to read or protect: the user is told once, the
// text becomes unsaved, and the save just writes it again.
TEST_F(FileIo, RemovedFileIsToldOnceAndWrittenAgainWithoutAQuestion) {
  std::string path = Path("scene.fds");
  Write(path, "a\r\n");
  TestDoc doc;
  ASSERT_TRUE(doc.OpenDocumentFile(path.c_str()));
  EXPECT_FALSE(doc.CheckFileOnDisk());
  ASSERT_EQ(::unlink(path.c_str()), 0);
  EXPECT_TRUE(doc.CheckFileOnDisk());
  EXPECT_TRUE(doc.IsModified());
  ASSERT_EQ(m_host.warnings.size(), 1u);
  EXPECT_NE(m_host.warnings[0].find("删除"), std::string::npos) << m_host.warnings[0];
  EXPECT_FALSE(doc.CheckFileOnDisk());  // once
  EXPECT_EQ(m_host.warnings.size(), 1u);
  EXPECT_TRUE(doc.DoFileSave());
  EXPECT_EQ(Read(path), "a\r\n");
  EXPECT_FALSE(doc.IsModified());
  EXPECT_TRUE(m_host.questions.empty());
  // Gone again after the save: told again.
  ASSERT_EQ(::unlink(path.c_str()), 0);
  EXPECT_TRUE(doc.CheckFileOnDisk());
  EXPECT_EQ(m_host.warnings.size(), 2u);
}

// A folder that takes no new file cannot get the usual save (written beside the target and
// renamed over it). The question names the folder as the cause; "no" leaves the file as it
// was, "yes" writes the file itself and leaves no recovery copy behind.
TEST_F(FileIo, FolderThatRefusesNewFilesAsksToWriteInPlace) {
  std::string folder = Path("locked");
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  std::string path = folder + "/scene.fds";
  Write(path, "old\r\n");
  ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
  std::string cache = Path("cache");
  ASSERT_EQ(::mkdir(cache.c_str(), 0777), 0);
  ASSERT_EQ(::chmod(cache.c_str(), 0777), 0);
  // The test folder is private to its maker; nobody must be able to reach the file.
  if (::geteuid() == 0) {
    ASSERT_EQ(::chmod(m_dir.c_str(), 0755), 0);
  }
  std::fflush(nullptr);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    // The superuser may write anywhere: the save runs as nobody, to whom the folder is shut.
    if (::geteuid() == 0) {
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    } else if (::chmod(folder.c_str(), 0555) != 0) {
      ::_exit(2);
    }
    TestDoc doc;
    if (!doc.OnOpenDocument(path.c_str())) ::_exit(::geteuid() == 65534 ? 2 : 3);
    doc.SetText(0, "new");
    m_host.answer = IDNO;
    bool refused = !doc.OnSaveDocument(path.c_str()) && m_host.errors.empty() &&
                   m_host.questions.size() == 1 &&
                   m_host.questions[0].find("文件夹") != std::string::npos &&
                   Read(path) == "old\r\n";
    m_host.answer = IDYES;
    bool saved = doc.OnSaveDocument(path.c_str()) && m_host.errors.empty() &&
                 Read(path) == "new\r\n" &&
                 fs::is_empty(cache + "/Scorchpad/recovery");
    ::_exit(refused && saved ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ::chmod(folder.c_str(), 0755);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "cannot shut the folder here";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A file with a second name: the usual save would leave the other name on the old text.
// Written in place when the user agrees, both names see the new text; a write that fails
// part-way leaves the old bytes in the recovery copy and says where it is.
TEST_F(FileIo, HardLinkedFileIsWrittenInPlaceWithARecoveryCopy) {
  std::string path = Path("scene.fds"), other = Path("other.fds");
  const std::string original = "&HEAD CHID='old' /\r\n";
  Write(path, original);
  ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
  std::string cache = Path("cache");
  ASSERT_EQ(::mkdir(cache.c_str(), 0700), 0);
  const char* oldCache = std::getenv("XDG_CACHE_HOME");
  std::string savedCache = oldCache ? oldCache : "";
  ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
  struct stat before;
  ASSERT_EQ(::stat(path.c_str(), &before), 0);

  TestDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
  doc.SetText(0, "&HEAD CHID='new' /");
  m_host.answer = IDNO;
  EXPECT_FALSE(doc.OnSaveDocument(path.c_str()));
  ASSERT_EQ(m_host.questions.size(), 1u);
  EXPECT_NE(m_host.questions[0].find("硬链接"), std::string::npos) << m_host.questions[0];
  EXPECT_TRUE(m_host.errors.empty());
  EXPECT_EQ(Read(path), original);

  m_host.answer = IDYES;
  EXPECT_TRUE(doc.OnSaveDocument(path.c_str()));
  EXPECT_EQ(Read(other), "&HEAD CHID='new' /\r\n");
  struct stat after;
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_TRUE(fs::is_empty(cache + "/Scorchpad/recovery"));

  // A file-size limit makes the write fail part-way, as a full disk would.
  doc.SetText(0, std::string(200000, 'x'));
  struct rlimit old;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 65536;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  BOOL saved = doc.OnSaveDocument(path.c_str());
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  if (oldCache) ::setenv("XDG_CACHE_HOME", savedCache.c_str(), 1);
  else ::unsetenv("XDG_CACHE_HOME");

  EXPECT_FALSE(saved);
  EXPECT_TRUE(doc.IsModified());
  std::vector<fs::path> copies;
  for (const auto& e : fs::directory_iterator(cache + "/Scorchpad/recovery")) copies.push_back(e.path());
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(Read(copies[0]), "&HEAD CHID='new' /\r\n");
  EXPECT_EQ(fs::status(copies[0]).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_EQ(m_host.errors.size(), 2u);
  EXPECT_NE(m_host.errors[0].find("无法保存"), std::string::npos);
  EXPECT_NE(m_host.errors[1].find(copies[0].string()), std::string::npos) << m_host.errors[1];
}

// Bytes that are no text (NUL bytes, or many control bytes) in a file read as ANSI: it opens
// with a warning, and the bytes are held as they are.
TEST_F(FileIo, BinaryLookingFileOpensWithAWarning) {
  struct {
    std::string bytes;
    bool warned;
  } cases[] = {
      {std::string("&HEAD /\r\n\x01\x00\x02\xFF\r\n", 13), true},
      {std::string(40, '\x01') + "abc\r\n", true},
      {"! " + kGbk + "\r\n\t&OBST /\f\r\n", false},
      {std::string("&HEAD /\n\0\0 ", 11) + kUtf8 + "\n", false},  // UTF-8 with NUL bytes
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    Write(Path("b.fds"), c.bytes);
    m_host.warnings.clear();
    TestDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(Path("b.fds").c_str()));
    ASSERT_EQ(m_host.warnings.size(), c.warned ? 1u : 0u);
    if (c.warned) {
      EXPECT_NE(m_host.warnings[0].find("保存"), std::string::npos);
    }
    ASSERT_TRUE(doc.OnSaveDocument(Path("b2.fds").c_str()));
    EXPECT_TRUE(Read(Path("b2.fds")) == c.bytes);
  }
  EXPECT_TRUE(m_host.errors.empty());
}

}  // namespace
