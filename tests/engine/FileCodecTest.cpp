// Encoding recognition and conversion, on raw bytes, without a document.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/FileCodec.h"
#include "engine/MappedFile.h"
#include "platform/CodePage.h"

namespace {

const BYTE* B(const std::string& s) { return reinterpret_cast<const BYTE*>(s.data()); }
int L(const std::string& s) { return int(s.size()); }

// "中" in UTF-8 and in GBK.
const std::string kZhongUtf8 = "\xE4\xB8\xAD";
const std::string kZhongGbk = "\xD6\xD0";

struct DetectCase {
  const char* name;
  std::string bytes;
  int encoding;
};

class Detect : public testing::TestWithParam<DetectCase> {};

TEST_P(Detect, Encoding) {
  const DetectCase& c = GetParam();
  EXPECT_EQ(DetectEncoding(B(c.bytes), L(c.bytes)), c.encoding);
}

// Failure messages name the case rather than dumping its bytes.
void PrintTo(const DetectCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(
    Bytes, Detect,
    testing::Values(
        DetectCase{"Empty", "", ENC_ANSI},
        DetectCase{"PureAscii", "&HEAD CHID='a' /\r\n&TAIL /\r\n", ENC_ANSI},
        // The ASCII first line proves nothing; the second line's Chinese decides.
        DetectCase{"FirstNonAsciiLineUtf8", "&HEAD /\r\n! " + kZhongUtf8 + "\r\n", ENC_UTF8},
        DetectCase{"Utf8OnLastLineWithoutBreak", "a\n" + kZhongUtf8, ENC_UTF8},
        DetectCase{"Utf8Signature", "\xEF\xBB\xBF" "abc", ENC_UTF8},
        // GBK on the deciding line makes the file ANSI, whatever comes later.
        DetectCase{"GbkFirstThenUtf8", "a\r\n" + kZhongGbk + "\r\n" + kZhongUtf8, ENC_ANSI},
        DetectCase{"Utf8CutAtLineEnd", "\xE4\xB8\r\n", ENC_ANSI},
        DetectCase{"NulLineIsValidUtf8", std::string("a\r\nx\0y\r\n", 7), ENC_UTF8},
        DetectCase{"FourByteSequenceIsUtf8", "\xF0\x9F\x98\x80", ENC_UTF8},
        // 墙 (C7 BD) is well-formed UTF-8 by chance; the GBK line after it is not.
        DetectCase{"GbkWhoseFirstLineLooksUtf8", "! \xC7\xBD\r\n! " + kZhongGbk + "\r\n",
                   ENC_ANSI},
        DetectCase{"Utf8WithOneStrayByte", "! " + kZhongUtf8 + "\n\xB0" "C\n", ENC_ANSI},
        DetectCase{"Utf8BrokenOnLastLine", "! " + kZhongUtf8 + "\n\xC3\x28", ENC_ANSI},
        // Forms that would not come back as the same bytes are not UTF-8.
        DetectCase{"OverlongIsAnsi", "\xC0\x80", ENC_ANSI},
        DetectCase{"EncodedSurrogatesAreAnsi", "\xED\xA0\xBD\xED\xB8\x80", ENC_ANSI},
        DetectCase{"Utf16Le", std::string("\xFF\xFE" "A\0", 4), ENC_UTF16LE},
        DetectCase{"Utf16LeSignatureOnly", "\xFF\xFE", ENC_UTF16LE},
        DetectCase{"Utf16LeNulUnit", std::string("\xFF\xFE" "A\0\0\0", 6), ENC_ANSI},
        // One byte past the last unit does not undo the signature; the loader keeps it.
        DetectCase{"Utf16LeOddLength", std::string("\xFF\xFE" "A\0B", 5), ENC_UTF16LE},
        DetectCase{"Utf16LeOddLengthNulUnit", std::string("\xFF\xFE" "\0\0B", 5), ENC_ANSI},
        DetectCase{"Utf16LeSecondSignature", std::string("\xFF\xFE\xFF\xFE", 4), ENC_ANSI},
        DetectCase{"Utf16Be", std::string("\xFE\xFF\0A", 4), ENC_UTF16BE},
        DetectCase{"Utf16BeNulUnit", std::string("\xFE\xFF\0A\0\0", 6), ENC_ANSI},
        // Little-endian is tried first, so FF FE with nothing else wins over UTF-8 and BE.
        DetectCase{"Utf16LeBeforeOthers", std::string("\xFF\xFE\xE4\xB8", 4), ENC_UTF16LE}),
    [](const testing::TestParamInfo<DetectCase>& i) { return std::string(i.param.name); });

TEST(FileCodec, ValidUtf8Rule) {
  struct {
    std::string bytes;
    bool valid;
  } cases[] = {
      {"", false},
      {"abc", true},
      {std::string("\0", 1), true},
      {"\xC3\xA9", true},
      {"\xC3", false},          // runs past the end
      {"\xE4\xB8", false},
      {"\xF0\x9F\x98", false},
      {"\xC3\x41", false},      // following byte not 80-BF
      {"\xE4\x41\x80", false},
      {"\x80", false},          // a continuation byte cannot lead
      {"\xFF", false},
      {"\xF0\x90\x80\x80", true},  // U+10000 and U+10FFFF, the ends of the four-byte range
      {"\xF4\x8F\xBF\xBF", true},
      {"\xF4\x90\x80\x80", false},  // past U+10FFFF
      {"\xF5\x80\x80\x80", false},
      {"\xC0\x80", false},       // overlong forms
      {"\xC1\xBF", false},
      {"\xE0\x9F\xBF", false},
      {"\xF0\x8F\xBF\xBF", false},
      {"\xE0\xA0\x80", true},   // the shortest three-byte form
      {"\xED\xA0\x80", false},   // surrogate code points
      {"\xED\x9F\xBF", true},
      {"\xEF\xBF\xBE", true},   // U+FFFE is a character like others
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidUtf8(B(c.bytes), L(c.bytes)), c.valid) << c.bytes;
  EXPECT_FALSE(IsValidUtf8(nullptr, 3));
}

TEST(FileCodec, IsUtf8TextNeedsTheWholeFile) {
  // A lone CR at the very end leaves nothing to decide on.
  EXPECT_FALSE(IsUtf8Text(B("abc\r"), 4));
  // The first line decides only "no"; a "yes" needs every later byte too.
  std::string s = "x\r" + kZhongUtf8 + "\n" + kZhongGbk;
  EXPECT_FALSE(IsUtf8Text(B(s), L(s)));
  s = "x\r" + kZhongUtf8 + "\n" + kZhongUtf8 + std::string(40, 'a') + "\xF0\x9F\x98\x80";
  EXPECT_TRUE(IsUtf8Text(B(s), L(s)));
  // A stray byte far behind a long ASCII run (the vector steps) still counts.
  s = kZhongUtf8 + "\n" + std::string(1000, 'a') + "\xA9" + std::string(20, 'b');
  EXPECT_FALSE(IsUtf8Text(B(s), L(s)));
}

TEST(FileCodec, Utf8ToUtf16CountsAndDecodes) {
  std::string s = "A\xC3\xA9" + kZhongUtf8 + "\x80";  // A é 中 and a stray byte
  EXPECT_EQ(Utf8ToUtf16(B(s), L(s), nullptr, 0), 4);
  char16_t out[8] = {};
  ASSERT_EQ(Utf8ToUtf16(B(s), L(s), out, 8), 4);
  EXPECT_EQ(out[0], u'A');
  EXPECT_EQ(out[1], u'\u00E9');
  EXPECT_EQ(out[2], u'\u4E2D');
  EXPECT_EQ(out[3], char16_t(0x80));
  // A sequence cut short counts one unit per byte present, and decodes with zeros.
  EXPECT_EQ(Utf8ToUtf16(B("a\xE4\xB8"), 3, nullptr, 0), 3);
  ASSERT_EQ(Utf8ToUtf16(B("a\xE4\xB8"), 3, out, 8), 2);
  EXPECT_EQ(out[1], char16_t(0x4E00));
  // The output limit stops decoding; a long ASCII run goes through the wide path.
  std::string ascii(37, 'q');
  EXPECT_EQ(Utf8ToUtf16(B(ascii), L(ascii), out, 5), 5);
  EXPECT_EQ(Utf8ToUtf16(B(ascii), L(ascii), nullptr, 0), 37);
  EXPECT_EQ(Utf8ToUtf16(nullptr, 3, out, 8), 0);
  EXPECT_EQ(Utf8ToUtf16(B(s), L(s), nullptr, 8), 0);
}

// Decoding takes what it finds: overlong forms and surrogates give their plain value,
// following bytes are not checked (and are used up), and bytes that cannot lead stand for
// themselves.
TEST(FileCodec, Utf8ToUtf16TakesSequencesAsTheyCome) {
  struct {
    std::string bytes;
    std::u16string units;
  } cases[] = {
      {std::string("\xC0\x80", 2), std::u16string(1, u'\0')},
      {"\xC1\xBF", u"\x7F"},
      {std::string("\xE0\x80\x80", 3), std::u16string(1, u'\0')},
      {"\xED\xA0\x80\xED\xB0\x80", u"\xD800\xDC00"},
      {"\xC3\x41z", u"\x00C1z"},  // 'A' taken as the second byte
      {"\xF0\x9F\x98\x80", u"\U0001F600"},  // beyond U+FFFF: a surrogate pair
      {"\xF4\x90\x80\x80", u"\xFFFD"},
      {"\xEF\xBB\xBF" "a", u"\xFEFF" "a"},
  };
  for (const auto& c : cases) {
    char16_t out[16];
    int n = Utf8ToUtf16(B(c.bytes), L(c.bytes), out, 16);
    EXPECT_EQ(std::u16string(out, std::size_t(n)), c.units) << c.bytes;
    EXPECT_GE(Utf8ToUtf16(B(c.bytes), L(c.bytes), nullptr, 0), n) << c.bytes;
  }
}

TEST(FileCodec, Utf16ToUtf8EncodesPairsAsOneCharacter) {
  // A lone high surrogate keeps its three bytes; a pair becomes one four-byte sequence.
  const char16_t src[] = {u'A', 0x00E9, 0x4E2D, 0xD83D, 0xFEFF, 0xD83D, 0xDE00, 0xDE00};
  EXPECT_EQ(Utf16ToUtf8(src, 8, nullptr, 0), 1 + 2 + 3 + 3 + 3 + 4 + 3);
  BYTE dst[32];
  ASSERT_EQ(Utf16ToUtf8(src, 8, dst, 32), 19);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(dst), 19),
            "A\xC3\xA9" + kZhongUtf8 + "\xED\xA0\xBD" "\xEF\xBB\xBF" "\xF0\x9F\x98\x80"
            "\xED\xB8\x80");
  // A high surrogate that ends the input has no partner.
  EXPECT_EQ(Utf16ToUtf8(src + 5, 1, dst, 32), 3);
  // A sequence that does not fit is written as far as it fits.
  EXPECT_EQ(Utf16ToUtf8(src + 2, 1, dst, 2), 2);
  EXPECT_EQ(dst[0], 0xE4);
  EXPECT_EQ(Utf16ToUtf8(src, 0, dst, 16), 0);
}

TEST(FileCodec, WideToAnsiMatchesWholeConversion) {
  // ASCII around Chinese on several lines, a character GBK lacks, and a lone surrogate.
  std::u16string text = u"&OBST XB=1 /! 中文注释\r\nplain\n前 mid 后\n\U0001F600 é\xD800";
  // The platform's answer for the whole text in one call.
  int whole = codepage::FromUtf16(text.data(), int(text.size()), nullptr, 0);
  std::vector<char> expect(whole);
  ASSERT_EQ(codepage::FromUtf16(text.data(), int(text.size()), expect.data(), whole), whole);
  int n = WideToAnsi(text.data(), int(text.size()), nullptr, 0);
  ASSERT_EQ(n, whole);
  std::vector<char> got(n);
  ASSERT_EQ(WideToAnsi(text.data(), int(text.size()), got.data(), n), n);
  EXPECT_EQ(std::string(got.begin(), got.end()), std::string(expect.begin(), expect.begin() + n));
  EXPECT_EQ(WideToAnsi(text.data(), int(text.size()), got.data(), n - 1), 0);
}

TEST(FileCodec, BreakStyleMajority) {
  struct {
    int crlf, lf, cr, type;
  } cases[] = {
      {0, 0, 0, 0},  // no breaks at all
      {0, 2, 1, 1},  {0, 1, 1, 1},  // LF wins a tie with CR above CR LF
      {1, 1, 0, 0},  {1, 0, 1, 0},  {2, 2, 2, 0},  // ties with CR LF go to CR LF
      {0, 1, 2, 2},  {3, 1, 4, 2},  {5, 4, 4, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ChooseEolType(c.crlf, c.lf, c.cr), c.type) << c.crlf << ' ' << c.lf << ' ' << c.cr;
}

TEST(FileCodec, ScanLinesSplitsAtEveryBreakKind) {
  // Long enough that breaks fall on both sides of a 16-byte step, and a CR LF pair that
  // straddles one.
  std::string s = "a\r\nb\nc\rd" + std::string(11, 'e') + "\r\n" + std::string(20, 'f') + "\r";
  std::vector<std::pair<std::string, int>> lines;
  EolCounts n = ScanLines(s.data(), s.size(), [&](const char* p, int len, int eol) {
    lines.emplace_back(std::string(p, len), eol);
  });
  std::vector<std::pair<std::string, int>> expect = {
      {"a", 2}, {"b", 1}, {"c", 1}, {"d" + std::string(11, 'e'), 2}, {std::string(20, 'f'), 1},
      {"", 0}};
  EXPECT_EQ(lines, expect);
  EXPECT_EQ(CountLines(s.data(), s.size()), lines.size());
  // The counting pass agrees with the splitter, also around a 16-byte step.
  for (const std::string& t : std::vector<std::string>{
           "", "\r", "\r\n", "\n\r", std::string(15, 'x') + "\r\n" + std::string(16, '\r')}) {
    std::size_t pieces = 0;
    ScanLines(t.data(), t.size(), [&](const char*, int, int) { ++pieces; });
    EXPECT_EQ(CountLines(t.data(), t.size()), pieces) << t.size();
  }
  EXPECT_EQ(n.nCrLf, 2);
  EXPECT_EQ(n.nLf, 1);
  EXPECT_EQ(n.nCr, 2);
}

// Every scanner and converter, run on data that ends exactly where readable memory ends:
// a vector load that strays one byte past its data faults here instead of passing unseen.
TEST(FileCodec, NothingReadsPastTheEndOfTheData) {
  const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
  void* region = ::mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(region, MAP_FAILED);
  ASSERT_EQ(::mprotect(static_cast<char*>(region) + page, page, PROT_NONE), 0);
  BYTE* end = static_cast<BYTE*>(region) + page;
  const std::string fills[] = {
      std::string(100, 'a'),                                    // ASCII, no break
      [] { std::string s = "\xFF\xFE"; while (s.size() < 100) s += std::string("A\0", 2); return s; }(),
      [] { std::string s = "\xFE\xFF"; while (s.size() < 100) s += std::string("\0A", 2); return s; }(),
      [] { std::string s; while (s.size() < 100) s += kZhongUtf8; return s; }(),
      std::string(100, '\r'),
  };
  char16_t wide[128];
  char narrow[512];
  for (const std::string& fill : fills) {
    for (int len = 0; len <= 96; ++len) {
      BYTE* p = end - len;
      std::memcpy(p, fill.data(), std::size_t(len));
      const char* c = reinterpret_cast<const char*>(p);
      SCOPED_TRACE(len);
      (void)IsValidUtf8(p, len);
      (void)IsUtf8Text(p, len);
      (void)DetectEncoding(p, len);  // both UTF-16 scans and the UTF-8 test
      (void)HasUtf16BeSignature(p, len);
      EXPECT_LE(Utf8ToUtf16(p, len, nullptr, 0), len);
      (void)Utf8ToUtf16(p, len, wide, 128);
      EXPECT_EQ(CountLines(c, std::size_t(len)), [&] {
        std::size_t n = 0;
        ScanLines(c, std::size_t(len), [&](const char*, int, int) { ++n; });
        return n;
      }());
      (void)IsAscii(c, len);
      // The same bytes read as UTF-16 units, the last unit ending at the guard.
      if (len % 2 == 0) {
        const char16_t* u = reinterpret_cast<const char16_t*>(p);
        (void)WideToAnsi(u, len / 2, nullptr, 0);
        (void)WideToAnsi(u, len / 2, narrow, sizeof narrow);
        (void)Utf16ToUtf8(u, len / 2, reinterpret_cast<BYTE*>(narrow), sizeof narrow);
        SwapUnits(u, len / 2, wide);
      }
    }
  }
  ::munmap(region, 2 * page);
}

TEST(FileCodec, WideToAnsiFailsRatherThanOverrunWhenFull) {
  // Exactly full after the ASCII part: the Chinese run must not be taken as a size query.
  std::u16string text = u"abcdefgh中";
  char out[16] = {};
  EXPECT_EQ(WideToAnsi(text.data(), int(text.size()), out, 8), 0);
  EXPECT_EQ(WideToAnsi(text.data(), int(text.size()), out, 10), 10);
  EXPECT_EQ(std::string(out, 10), "abcdefgh" + kZhongGbk);
}

TEST(MappedFileTest, FileShorterThanAskedGivesWhatItHas) {
  // As when another program cuts the file down between taking its size and reading it:
  // the reader must see the bytes that are there, not fault on the ones that are gone.
  FILE* f = tmpfile();
  ASSERT_NE(f, nullptr);
  fputs("hello", f);
  fflush(f);
  MappedFile m;
  ASSERT_TRUE(m.MapFile(fileno(f), 3 * 4096 + 7));
  EXPECT_EQ(m.nSize, 5);
  EXPECT_EQ(std::string(static_cast<const char*>(m.pView), 5), "hello");
  ASSERT_EQ(::ftruncate(fileno(f), 0), 0);
  ASSERT_TRUE(m.MapFile(fileno(f), 5));
  EXPECT_EQ(m.nSize, 0);
  fclose(f);
}

TEST(MappedFileTest, ScratchAndFileViews) {
  MappedFile m;
  EXPECT_FALSE(m.MapFile(INVALID_HANDLE_VALUE, 0));
  EXPECT_EQ(m.pView, nullptr);
  ASSERT_TRUE(m.MapFile(INVALID_HANDLE_VALUE, 10));
  EXPECT_EQ(m.nSize, 10);
  EXPECT_GE(m.hMapping.nMapped, 4096u);
  static_cast<char*>(m.pView)[4095] = 'x';  // the whole rounded page is writable
  m.Unmap();
  EXPECT_EQ(m.pView, nullptr);
  EXPECT_EQ(m.nSize, 0);
  m.Unmap();  // twice is harmless

  FILE* f = tmpfile();
  ASSERT_NE(f, nullptr);
  fputs("hello", f);
  fflush(f);
  ASSERT_TRUE(m.MapFile(fileno(f), 5));
  EXPECT_EQ(std::string(static_cast<const char*>(m.pView), 5), "hello");
  fclose(f);
}

}  // namespace

