/*
 * Reads a growing file in bounded steps, opening it by path on each call so that a replacement is
 * seen. Read first checks the stamp SkipCurrent left, then compares device, inode, size and
 * leading bytes with those it remembers, and goes back to offset 0 if they disagree. The offset
 * and the remembered head carry over from call to call.
 */
#include "scenario/AppendedText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace scenario {

FileTail::Stamp FileTail::StampOf(const struct stat& st) {
  return {st.st_dev, st.st_ino, st.st_size,
          std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

void FileTail::SkipCurrent() {
  struct stat st;
  m_bSkip = ::stat(m_path.c_str(), &st) == 0;
  if (m_bSkip) m_skip = StampOf(st);
}

FileTail::Chunk FileTail::Read(std::size_t maxBytes) {
  Chunk chunk;
  m_bMore = false;
  // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO; the S_ISREG test
  // below then rejects it.
  int fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno != ENOENT) chunk.error = errno;
    return chunk;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    chunk.error = errno;
    ::close(fd);
    return chunk;
  }
  if (m_bSkip) {
    if (StampOf(st) == m_skip) {
      ::close(fd);
      return chunk;
    }
    m_bSkip = false;
  }
  chunk.exists = true;
  if (!S_ISREG(st.st_mode)) {
    chunk.error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    return chunk;
  }
  std::uint64_t size = std::uint64_t(st.st_size);
  bool sameFile = m_bKnown && st.st_dev == m_dev && st.st_ino == m_ino && size >= m_offset;
  if (sameFile && !m_head.empty()) {
    std::string head(m_head.size(), '\0');
    ssize_t got = ::pread(fd, head.data(), head.size(), 0);
    sameFile = got == ssize_t(head.size()) && head == m_head;
  }
  if (!sameFile) {
    // The first successful look at a file is no restart: the caller has no earlier bytes to void.
    chunk.restarted = m_bKnown;
    m_bKnown = true;
    m_dev = st.st_dev;
    m_ino = st.st_ino;
    m_offset = 0;
    m_head.clear();
  }
  if (size > m_offset) {
    std::size_t want = std::size_t(std::min<std::uint64_t>(size - m_offset, maxBytes));
    chunk.bytes.resize(want);
    ssize_t got;
    do {
      got = ::pread(fd, chunk.bytes.data(), want, off_t(m_offset));
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
      chunk.error = errno;
      chunk.bytes.clear();
    } else {
      chunk.bytes.resize(std::size_t(got));
      // The head grows only while it ends where this read began: reads of 3000 bytes add 3000,
      // then 1096, and stop at 4096.
      if (m_head.size() < kHeadBytes && m_offset == m_head.size())
        m_head.append(chunk.bytes, 0, std::min(kHeadBytes - m_head.size(), chunk.bytes.size()));
      m_offset += std::uint64_t(got);
      m_bMore = m_offset < size;
    }
  }
  ::close(fd);
  return chunk;
}

}  // namespace scenario
