// What the fuzz targets share: their input read a byte at a time, a failed check that stops the run with a message (and the
// crash libFuzzer keeps the input of), a scratch folder, a document host that keeps quiet,
// and the line-store invariants every target checks after every step.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

class CLumEditDoc;

namespace fuzzsupport {

// The input read a byte at a time; past its end every read gives 0 or nothing.
class Reader {
 public:
  Reader(const std::uint8_t* p, std::size_t n) : m_p(p), m_n(n) {}
  bool Done() const { return m_i >= m_n; }
  int Byte() { return m_i < m_n ? m_p[m_i++] : 0; }
  int Below(int n) { return n <= 1 ? 0 : Byte() % n; }
  std::string Bytes(int n) {
    std::string s;
    while (n-- > 0 && m_i < m_n) s += char(m_p[m_i++]);
    return s;
  }

 private:
  const std::uint8_t* m_p;
  std::size_t m_n;
  std::size_t m_i = 0;
};

[[noreturn]] void Fail(const char* file, int line, const char* condition, const std::string& detail);

// A folder for the files a target writes, made once per process and removed at its exit.
const std::string& ScratchDir();
// Replaces the document host with one that only remembers the last message.
void QuietDocumentHost();
const std::string& LastReportedError();
void ClearReportedError();

// Every display line is a head line, a break follows every line but the last, each line's
// bytes live in a block of the document's list, every block's own count of live bytes
// matches what the lines and undo records keep in it, and the document's length counts
// each break as GetEolSize().
void CheckLineStore(const CLumEditDoc& doc);

// Line i of the document as bytes.
std::string LineText(const CLumEditDoc& doc, int i);

std::string Hex(const std::string& bytes, std::size_t max = 64);

}  // namespace fuzzsupport

#define FUZZ_CHECK(cond, detail)                                                  \
  do {                                                                            \
    if (!(cond)) ::fuzzsupport::Fail(__FILE__, __LINE__, #cond, (detail));        \
  } while (0)
