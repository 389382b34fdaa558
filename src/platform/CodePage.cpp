#include "platform/CodePage.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace codepage {
namespace {

// One descriptor per direction and thread, kept for the thread's life: an iconv descriptor
// holds conversion state, so two threads converting at once (the scenario check on its
// worker, the window drawing text) must never share one, and opening a descriptor costs
// far more than a short conversion.
struct Descriptors {
  iconv_t decode = iconv_open("UTF-16LE", "GB18030");
  iconv_t encode = iconv_open("GB18030", "UTF-16LE");
  ~Descriptors() {
    if (decode != iconv_t(-1)) iconv_close(decode);
    if (encode != iconv_t(-1)) iconv_close(encode);
  }
};

iconv_t Descriptor(bool toUtf16) {
  thread_local Descriptors descriptors;
  return toUtf16 ? descriptors.decode : descriptors.encode;
}

constexpr char16_t kEuro = 0x20AC;
constexpr BYTE kEuroByte = 0x80;  // GBK's euro sign, which GB18030 itself writes as A2 E3

int InputLength(const char* s, int n) { return n >= 0 ? n : int(std::strlen(s)) + 1; }
int InputLength(const char16_t* s, int n) {
  if (n >= 0) return n;
  int len = 0;
  while (s[len]) ++len;
  return len + 1;
}

// Runs iconv over the whole input, replacing what it refuses with a '?' of the target
// encoding and skipping one character of input.
template <typename In, typename Out>
std::vector<Out> Convert(iconv_t cd, const In* src, int srcLen, bool* usedDefault, bool dbcsInput) {
  std::vector<Out> out;
  out.reserve(std::size_t(srcLen) + 4);
  const char* in = reinterpret_cast<const char*>(src);
  std::size_t inLeft = std::size_t(srcLen) * sizeof(In);
  char buf[4096];
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  while (inLeft > 0) {
    char* outp = buf;
    std::size_t outLeft = sizeof buf;
    std::size_t r = iconv(cd, const_cast<char**>(&in), &inLeft, &outp, &outLeft);
    std::size_t produced = std::size_t(outp - buf) / sizeof(Out);
    const Out* chunk = reinterpret_cast<const Out*>(buf);
    out.insert(out.end(), chunk, chunk + produced);
    if (r != std::size_t(-1) || errno == E2BIG) continue;
    // EILSEQ or EINVAL: one character of input cannot be converted. It is skipped whole,
    // as the engine counts characters, so that one '?' stands for one character.
    std::size_t skip = sizeof(In);
    if (dbcsInput && BYTE(*in) == kEuroByte) {
      out.push_back(Out(kEuro));
    } else {
      out.push_back(Out('?'));
      if (usedDefault) *usedDefault = true;
    }
    if (dbcsInput) {
      // A zero byte is never a trail byte: it may be the terminator the caller counted.
      const char* zero = static_cast<const char*>(std::memchr(in, 0, std::min<std::size_t>(inLeft, 4)));
      skip = std::size_t(CharLength(in, zero && zero > in ? zero : in + inLeft));
    } else {
      char16_t u;
      std::memcpy(&u, in, 2);
      if (u >= 0xD800 && u <= 0xDBFF && inLeft >= 4) {
        char16_t lo;
        std::memcpy(&lo, in + 2, 2);
        if (lo >= 0xDC00 && lo <= 0xDFFF) skip = 4;
      }
    }
    if (skip > inLeft) skip = inLeft;
    in += skip;
    inLeft -= skip;
  }
  return out;
}

template <typename Out>
int Deliver(const std::vector<Out>& v, Out* dst, int dstLen) {
  if (!dst || dstLen == 0) return int(v.size());
  if (int(v.size()) > dstLen) return 0;
  std::memcpy(dst, v.data(), v.size() * sizeof(Out));
  return int(v.size());
}

}  // namespace

int ToUtf16(const char* src, int srcLen, char16_t* dst, int dstLen) {
  if (!src) return 0;
  int n = InputLength(src, srcLen);
  // Pure ASCII needs no converter and is by far the common case in scenario files.
  bool ascii = true;
  for (int i = 0; i < n && ascii; ++i) ascii = BYTE(src[i]) < 0x80;
  if (ascii) {
    if (!dst || dstLen == 0) return n;
    if (n > dstLen) return 0;
    for (int i = 0; i < n; ++i) dst[i] = char16_t(BYTE(src[i]));
    return n;
  }
  return Deliver(Convert<char, char16_t>(Descriptor(true), src, n, nullptr, true), dst, dstLen);
}

int FromUtf16(const char16_t* src, int srcLen, char* dst, int dstLen, bool* usedDefault) {
  if (usedDefault) *usedDefault = false;
  if (!src) return 0;
  int n = InputLength(src, srcLen);
  // The euro sign keeps the one byte GBK gives it; the text around it goes to the converter.
  std::vector<char> out;
  int from = 0;
  for (int i = 0; i <= n; ++i) {
    if (i < n && src[i] != kEuro) continue;
    if (i > from) {
      bool used = false;
      std::vector<char> part =
          Convert<char16_t, char>(Descriptor(false), src + from, i - from, &used, false);
      if (out.empty()) out.swap(part);
      else out.insert(out.end(), part.begin(), part.end());
      if (used && usedDefault) *usedDefault = true;
    }
    if (i < n) out.push_back(char(kEuroByte));
    from = i + 1;
  }
  return Deliver(out, dst, dstLen);
}

const char* PrevChar(const char* p, const char* start) {
  if (p <= start) return start;
  const char* sync = p - 2;
  while (sync >= start && (IsLeadByte(BYTE(*sync)) || IsDigitByte(BYTE(*sync)))) --sync;
  const char* r = sync < start ? start : sync + 1;
  for (;;) {
    const char* next = r + CharLength(r, p);
    if (next >= p) return r;
    r = next;
  }
}

namespace {
template <typename F>
void ForEachSingleByte(char* s, int n, F change) {
  if (!s) return;
  if (n < 0) n = int(std::strlen(s));
  for (int i = 0; i < n;) {
    int len = CharLength(s + i, s + n);
    if (len == 1) s[i] = char(change(BYTE(s[i])));
    i += len;  // the other bytes belong to the character; leave them alone
  }
}
BYTE Lower(BYTE b) { return b >= 'A' && b <= 'Z' ? BYTE(b + 32) : b; }
BYTE Upper(BYTE b) { return b >= 'a' && b <= 'z' ? BYTE(b - 32) : b; }
}  // namespace

void LowerBuff(char* s, int n) { ForEachSingleByte(s, n, Lower); }
void UpperBuff(char* s, int n) { ForEachSingleByte(s, n, Upper); }

int StrNICmp(const char* a, const char* b, std::size_t n) {
  bool inDbcs = false;  // the previous byte of both strings was the same lead byte
  for (std::size_t i = 0; i < n; ++i) {
    BYTE x = BYTE(a[i]), y = BYTE(b[i]);
    if (!inDbcs) {
      x = Lower(x);
      y = Lower(y);
    }
    if (x != y) return int(x) - int(y);
    if (x == 0) return 0;
    inDbcs = !inDbcs && IsLeadByte(x);
  }
  return 0;
}

int StrICmp(const char* a, const char* b) { return StrNICmp(a, b, std::size_t(-1)); }

}  // namespace codepage
