// Reading a file into the line store and writing the store back, in the encoding and
// break style the file came in.
#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstring>
#include <new>
#include <stdexcept>

#include "engine/EditDoc.h"
#include "engine/FileCodec.h"
#include "engine/MappedFile.h"
#include "platform/CodePage.h"

namespace {

// Thrown after the matching notification, so that the framework's open or save fails with
// a message instead of leaving an empty document under the file's name (which a later save
// would write over the file) or an incomplete file on the disk.
[[noreturn]] void DecodeFailed(CLumEditDoc& doc) {
  doc.Notify(EN_DECODE_FAILED, 0);
  throw std::runtime_error("文件内容无法转换为本机文字编码。");
}
[[noreturn]] void EncodeFailed(CLumEditDoc& doc) {
  doc.Notify(EN_ENCODE_FAILED, 0);
  throw std::runtime_error("文本无法转换为文件的编码。");
}
[[noreturn]] void ScratchRefused(CLumEditDoc& doc) {
  doc.Notify(EN_OUT_OF_MEMORY, 0);
  throw std::bad_alloc();
}

// Longest logical line in UTF-16 units; any line the code page cannot measure fails the
// save before a byte of text is written.
int MeasureLongestLine(CLumEditDoc& doc) {
  int longest = 0;
  doc.ForEachLogicalLine([&](const EditLine& head, bool) {
    if (head.nSpan <= 0 || !head.pText) return;
    int units = IsAscii(head.pText, head.nSpan)
                    ? head.nSpan
                    : codepage::ToUtf16(head.pText, head.nSpan, nullptr, 0);
    if (units <= 0) EncodeFailed(doc);
    if (units > longest) longest = units;
  });
  return longest;
}

void WriteUtf16(CArchive& ar, const char16_t* units, int n, bool bigEndian, char16_t* scratch) {
  if (n <= 0) return;
  const bool hostLittle = std::endian::native == std::endian::little;
  if (bigEndian == hostLittle) {
    SwapUnits(units, n, scratch);
    units = scratch;
  }
  ar.Write(units, UINT(n) * 2);
}

}  // namespace

void CLumEditDoc::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    switch (m_nEncoding) {
      case ENC_UTF8: SaveUtf8(ar); break;
      case ENC_UTF16LE: SaveUtf16Le(ar); break;
      case ENC_UTF16BE: SaveUtf16Be(ar); break;
      default: SaveAnsi(ar); break;
    }
    return;
  }
  CFile* file = ar.GetFile();
  std::uint64_t length = file->GetLength();
  if (length == 0) return;
  // Offsets and lengths in the store are 32-bit; a larger file cannot be held.
  if (length > std::uint64_t(INT_MAX))
    throw CFileException(EFBIG, file->GetFilePath(), "too large");
  MappedFile map;
  if (!map.MapFile(file->m_hFile, std::int64_t(length))) {
    if (errno == ENOMEM) throw std::bad_alloc();
    throw CFileException(errno, file->GetFilePath(), "read failed");
  }
  if (map.nSize == 0) return;  // emptied since its length was taken: as an empty file
  int encoding = m_nForcedEncoding != ENC_DETECT ? m_nForcedEncoding
                                        : DetectEncoding(map.Bytes(), int(map.nSize));
  m_nEncoding = encoding;
  const BYTE* head = map.Bytes();
  const std::int64_t size = map.nSize;
  switch (encoding) {
    case ENC_UTF8: m_nSignature = size >= 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF; break;
    case ENC_UTF16LE: m_nSignature = size >= 2 && head[0] == 0xFF && head[1] == 0xFE; break;
    case ENC_UTF16BE: m_nSignature = size >= 2 && head[0] == 0xFE && head[1] == 0xFF; break;
    default: m_nSignature = -1; break;
  }
  if (encoding == ENC_ANSI) m_bLooksBinary = LooksBinary(map.Bytes(), int(map.nSize));
  const bool utf16 = encoding == ENC_UTF16LE || encoding == ENC_UTF16BE;
  m_nStrayByte = utf16 && size % 2 != 0 ? int(head[size - 1]) : -1;
  switch (encoding) {
    case ENC_UTF8: LoadUtf8(map); break;
    case ENC_UTF16LE: LoadUtf16Le(map); break;
    case ENC_UTF16BE: LoadUtf16Be(map); break;
    default: LoadAnsi(map); break;
  }
}

namespace {

// Whether ANSI bytes begin like a UTF-16 file. Such a file is ANSI only because of its
// length or of what its units hold, and writing its breaks in one style can change both:
// FF FE 0D 0A 0A saved as FF FE 0D 0A 0D 0A would read back as two UTF-16 characters, and
// a second save would lose the text.
bool StartsLikeUtf16(const char* data, std::size_t size) {
  if (size < 2) return false;
  const BYTE a = BYTE(data[0]), b = BYTE(data[1]);
  return (a == 0xFF && b == 0xFE) || (a == 0xFE && b == 0xFF);
}

// Splits only at breaks of one style; the other break bytes stay in the lines. Writing the
// lines back with that style then gives the bytes that were read.
template <typename F>
void ScanLinesOfStyle(const char* data, std::size_t len, int style, F&& onLine) {
  const char* p = data;
  const char* end = data + len;
  const int eol = CLumEditDoc::GetEolSize(style);
  const char first = style == EOL_LF ? '\n' : '\r';
  for (const char* q = p; q < end; ++q) {
    if (*q != first) continue;
    if (style == EOL_CRLF && (q + 1 >= end || q[1] != '\n')) continue;
    onLine(p, int(q - p), eol);
    p = q + eol;
    q = p - 1;
  }
  onLine(p, int(end - p), 0);
}

std::size_t CountLinesOfStyle(const char* data, std::size_t len, int style) {
  std::size_t n = 0;
  ScanLinesOfStyle(data, len, style, [&](const char*, int, int) { ++n; });
  return n;
}

}  // namespace

void CLumEditDoc::LoadAnsi(MappedFile& map) {
  if (!map.pView) return;
  m_nDocLength = 0;
  m_nLogicalLines = 1;
  m_nEolSize = 2;
  m_nEolType = EOL_CRLF;
  const char* data = static_cast<const char*>(map.pView);
  const std::size_t size = std::size_t(map.nSize);

  // A file read as ANSI that begins like a UTF-16 one keeps its bytes exactly: its lines
  // end only at breaks of the style it will be written with (see StartsLikeUtf16). So
  // does one with NUL bytes (m_bLooksBinary, worked out just before): UTF-16 without a
  // signature is told by its NUL bytes and its even length, and breaks written in one
  // style could make the length even and the file reopen as UTF-16.
  // A UTF-8 file may hold NUL bytes too (they are valid UTF-8) and flips the same way. A
  // UTF-16 file without a signature is told from its units' bytes, breaks among them (a
  // 0D 00 0A 00 shows little-endian units), so it too keeps its breaks as they were.
  const bool unsigned16 = (m_nEncoding == ENC_UTF16LE || m_nEncoding == ENC_UTF16BE) &&
                          m_nSignature == 0;
  const bool keepBreaks =
      (m_nEncoding == ENC_ANSI && (StartsLikeUtf16(data, size) || m_bLooksBinary)) ||
      (m_nEncoding == ENC_UTF8 && std::memchr(data, 0, size) != nullptr) || unsigned16;
  int keptStyle = EOL_CRLF;
  if (keepBreaks) {
    EolCounts c = ScanLines(data, size, [](const char*, int, int) {});
    keptStyle = ChooseEolType(c.nCrLf, c.nLf, c.nCr);
  }

  // Room for every line is made at once, so that a file of a million lines allocates the
  // array once instead of once per 2048 lines; the records are then written in place, the
  // way InsertLine would write them at the end of the array.
  std::size_t total = keepBreaks ? CountLinesOfStyle(data, size, keptStyle) : CountLines(data, size);
  if (total > std::size_t(INT_MAX - 4096)) throw std::bad_alloc();
  InsertLineSlots(m_nLines, int(total));
  m_nLines -= int(total);  // opened as spare: only filled records count as lines
  m_nLineSpare += int(total);
  int appended = 0;
  std::int64_t textBytes = 0;
  // The copied file is given back as its lines are stored, so a huge file is not held
  // twice at the peak of its load.
  constexpr std::int64_t kDiscardStep = std::int64_t(1) << 20;
  std::int64_t discarded = 0;

  auto append = [&](const char* text, int len, int eol) {
    if (m_nLineSpare == 0) {  // never with a correct count; cheap insurance against overrun
      InsertLineSlots(m_nLines, 1);
      --m_nLines;
      ++m_nLineSpare;
    }
    EditLine& rec = m_pLines[m_nLines];
    rec.flags = eol ? std::uint32_t(ELF_HAS_EOL) : 0u;
    rec.nLogical = -1;
    rec.nStartCol = 0;
    rec.nLength = len;
    rec.nSpan = len;
    rec.nSelStart = -1;
    rec.nSelEnd = -1;
    rec.pText = nullptr;
    rec.pBlock = nullptr;
    if (len > 0) {
      AllocText(len, rec.pText, rec.pBlock);
      std::memcpy(rec.pText, text, std::size_t(len));
    }
    ++m_nLines;
    --m_nLineSpare;
    ++appended;
    textBytes += len;
    const std::int64_t done = std::int64_t(text - data) + len + eol;
    if (done - discarded >= kDiscardStep) {
      map.Discard(discarded, done);
      discarded = done;
    }
  };

  if (keepBreaks) {
    ScanLinesOfStyle(data, size, keptStyle, append);
    m_nEolType = keptStyle;
  } else {
    EolCounts counts = ScanLines(data, size, append);
    m_nEolType = ChooseEolType(counts.nCrLf, counts.nLf, counts.nCr);
  }
  m_nEolSize = GetEolSize(m_nEolType);
  m_nLogicalLines = appended;
  // Every break counts as the style's size, whatever form it had in the file, as after
  // any edit; the text is written back that way.
  const std::int64_t length = textBytes + std::int64_t(appended - 1) * m_nEolSize;
  if (length > INT_MAX) throw std::bad_alloc();
  m_nDocLength = int(length);
}

void CLumEditDoc::LoadUtf8(MappedFile& map) {
  const BYTE* data = map.Bytes();
  int len = int(map.nSize);
  int count = Utf8ToUtf16(data, len, nullptr, 0);
  if (count == 0) DecodeFailed(*this);
  MappedFile wide;
  if (!wide.MapFile(INVALID_HANDLE_VALUE, std::int64_t(count) * 2)) ScratchRefused(*this);
  char16_t* units = static_cast<char16_t*>(wide.pView);
  int n = Utf8ToUtf16(data, len, units, count);
  if (n == 0) DecodeFailed(*this);
  map.Unmap();
  wide.nSize = std::int64_t(n) * 2;
  // A first U+FFFE is a character like any other (UTF-8 has no byte order); swapping the
  // units for it would turn the whole text into other characters.
  LoadUtf16Le(wide);
}

void CLumEditDoc::LoadUtf16Le(MappedFile& map) {
  int units = int(map.nSize / 2);
  if (units == 0) return;
  const char16_t* src = static_cast<const char16_t*>(map.pView);
  if (src[0] == 0xFEFF) {
    ++src;
    --units;
  }
  if (units == 0) return;
  int bytes = WideToAnsi(src, units, nullptr, 0);
  if (bytes == 0) DecodeFailed(*this);
  MappedFile ansi;
  if (!ansi.MapFile(INVALID_HANDLE_VALUE, bytes)) ScratchRefused(*this);
  int converted = WideToAnsi(src, units, static_cast<char*>(ansi.pView), bytes);
  if (converted == 0) DecodeFailed(*this);
  map.Unmap();
  ansi.nSize = converted;
  LoadAnsi(ansi);
}

void CLumEditDoc::LoadUtf16Be(MappedFile& map) {
  MappedFile swapped;
  if (!swapped.MapFile(INVALID_HANDLE_VALUE, map.nSize)) ScratchRefused(*this);
  SwapUnits(static_cast<const char16_t*>(map.pView), int(map.nSize / 2),
            static_cast<char16_t*>(swapped.pView));
  map.Unmap();
  LoadUtf16Le(swapped);
}

void CLumEditDoc::SaveAnsi(CArchive& ar) {
  const char* eol = GetEolText(m_nEolType);
  const UINT eolSize = UINT(GetEolSize(m_nEolType));
  ForEachLogicalLine([&](const EditLine& head, bool breakFollows) {
    if (head.pText && head.nSpan > 0) ar.Write(head.pText, UINT(head.nSpan));
    if (breakFollows) ar.Write(eol, eolSize);
  });
}

namespace {

// A text whose first character is U+FEFF (a forced UTF-8 read of bytes such as EF BB FF
// gives one) would be written as EF BB BF, which every reader, this one too, takes for a
// signature and drops: such a text is written with a signature in front, so it reads back
// whole.
bool StartsWithByteOrderMark(const CLumEditDoc& doc) {
  const std::string_view first = doc.LogicalLineText(0);
  if (first.empty()) return false;
  const int n = codepage::CharLength(first.data(), first.data() + first.size());
  char16_t units[2] = {};
  return codepage::ToUtf16(first.data(), n, units, 2) == 1 && units[0] == 0xFEFF;
}

}  // namespace

void CLumEditDoc::SaveUtf8(CArchive& ar) {
  const int longest = MeasureLongestLine(*this);
  if (m_nSignature == 1 || StartsWithByteOrderMark(*this)) {
    const char16_t bom = 0xFEFF;
    BYTE signature[3];
    ar.Write(signature, UINT(Utf16ToUtf8(&bom, 1, signature, 3)));
  }

  BYTE eol[6];
  const int eolBytes = Utf16ToUtf8(GetEolTextW(m_nEolType), GetEolSize(m_nEolType), eol, 6);
  MappedFile scratch;
  if (longest > 0 && !scratch.MapFile(INVALID_HANDLE_VALUE, std::int64_t(longest) * 5 + 16))
    ScratchRefused(*this);
  char16_t* wide = static_cast<char16_t*>(scratch.pView);
  BYTE* utf8 = longest > 0 ? static_cast<BYTE*>(scratch.pView) + std::size_t(longest) * 2 : nullptr;
  ForEachLogicalLine([&](const EditLine& head, bool breakFollows) {
    if (head.pText && head.nSpan > 0 && IsAscii(head.pText, head.nSpan)) {
      ar.Write(head.pText, UINT(head.nSpan));  // ASCII is its own UTF-8
    } else if (head.pText && head.nSpan > 0) {
      int units = codepage::ToUtf16(head.pText, head.nSpan, wide, longest);
      if (units <= 0) EncodeFailed(*this);  // fail the save rather than drop the line
      // Slices keep the byte counts within an int for any line; a slice never ends between
      // the two halves of a pair, so slicing changes nothing in the output.
      for (int done = 0; done < units;) {
        int n = std::min(units - done, 1 << 24);
        if (done + n < units && wide[done + n - 1] >= 0xD800 && wide[done + n - 1] <= 0xDBFF)
          --n;
        int bytes = Utf16ToUtf8(wide + done, n, utf8, n * 3);
        if (bytes > 0) ar.Write(utf8, UINT(bytes));
        done += n;
      }
    }
    if (breakFollows) ar.Write(eol, UINT(eolBytes));
  });
}

namespace {

// `signature` and `strayByte` as the file loaded had them (see m_nSignature, m_nStrayByte).
void SaveUtf16(CLumEditDoc& doc, CArchive& ar, bool bigEndian, bool signature, int strayByte) {
  const int longest = MeasureLongestLine(doc);
  const BYTE mark[2] = {BYTE(bigEndian ? 0xFE : 0xFF), BYTE(bigEndian ? 0xFF : 0xFE)};
  if (signature) ar.Write(mark, 2);

  const int eolUnits = CLumEditDoc::GetEolSize(doc.GetEolType());
  char16_t eol[2];
  std::memcpy(eol, CLumEditDoc::GetEolTextW(doc.GetEolType()), sizeof(char16_t) * eolUnits);
  const bool hostLittle = std::endian::native == std::endian::little;
  if (bigEndian == hostLittle) SwapUnits(eol, eolUnits, eol);

  MappedFile scratch;
  if (longest > 0 && !scratch.MapFile(INVALID_HANDLE_VALUE, std::int64_t(longest) * 2))
    ScratchRefused(doc);
  char16_t* wide = static_cast<char16_t*>(scratch.pView);
  doc.ForEachLogicalLine([&](const EditLine& head, bool breakFollows) {
    if (head.pText && head.nSpan > 0) {
      int units = codepage::ToUtf16(head.pText, head.nSpan, wide, longest);
      if (units <= 0) EncodeFailed(doc);
      WriteUtf16(ar, wide, units, bigEndian, wide);
    }
    if (breakFollows) ar.Write(eol, UINT(eolUnits) * 2);
  });
  if (strayByte >= 0) {
    const BYTE stray = BYTE(strayByte);
    ar.Write(&stray, 1);
  }
}

}  // namespace

void CLumEditDoc::SaveUtf16Le(CArchive& ar) { SaveUtf16(*this, ar, false, m_nSignature != 0, m_nStrayByte); }
void CLumEditDoc::SaveUtf16Be(CArchive& ar) { SaveUtf16(*this, ar, true, m_nSignature != 0, m_nStrayByte); }
