// Reading what another program appends to a file while it writes it: the simulator's log
// (CHID.out) and its result tables (CHID_*.csv). Every read is bounded, so a reader that
// polls from the window's event loop never holds it up, and a file that a new run writes
// from the start is noticed and read again from its beginning.
#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace scenario {

// Reads what was appended to a file that another program writes, from where the last read
// ended. A file that got shorter or was replaced (a new run writes it from the start) is
// read again from its beginning.
class FileTail {
 public:
  explicit FileTail(std::string path = {}) : m_path(std::move(path)) {}

  struct Chunk {
    std::string bytes;
    bool exists = false;     // the file is there
    bool restarted = false;  // the reading started over; earlier bytes are void
    int error = 0;           // errno of a failure other than "not there yet"
  };
  static constexpr std::size_t kHeadBytes = 4096;
  // At most `maxBytes` of new bytes; call again for more.
  Chunk Read(std::size_t maxBytes);
  bool MoreToRead() const { return m_bMore; }
  // The file as it is now belongs to an earlier run: it counts as not there until it is
  // replaced or changes.
  void SkipCurrent();
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
  std::uint64_t m_offset = 0;
  dev_t m_dev = 0;
  ino_t m_ino = 0;
  bool m_bKnown = false;
  bool m_bMore = false;
  // The first bytes read: a file rewritten in place under the same inode shows itself by
  // a different beginning even when it has already grown past the old end.
  std::string m_head;
  struct Stamp {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    std::int64_t mtimeNs = 0;
    bool operator==(const Stamp&) const = default;
  };
  static Stamp StampOf(const struct stat& st);
  bool m_bSkip = false;
  Stamp m_skip;
};

// Cuts appended bytes into whole lines. A last line without its line end (the writer is in
// the middle of it) is held back until the rest arrives; a CR before the LF is dropped.
class LineSplitter {
 public:
  void Reset() { m_partial.clear(); }
  // Calls `take(std::string_view line)` for every line these bytes complete.
  template <class Take>
  void Feed(std::string_view bytes, Take&& take) {
    std::size_t start = 0;
    for (std::size_t i; (i = bytes.find('\n', start)) != std::string_view::npos;) {
      std::string_view line = bytes.substr(start, i - start);
      if (!m_partial.empty()) {
        m_partial.append(line);
        line = m_partial;
      }
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      take(line);
      m_partial.clear();
      start = i + 1;
    }
    m_partial.append(bytes.substr(start));
  }
  // The bytes of the line still being written.
  const std::string& Pending() const { return m_partial; }

 private:
  std::string m_partial;
};

}  // namespace scenario
