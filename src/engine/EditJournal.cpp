/*
 * Logs the edits made to a document so that unsaved text can be rebuilt later, and reads such logs
 * back. The attached document reports its edits; they become checksummed records in m_pending,
 * Flush writes the batch, and a background thread syncs it. A save point or a cleared text
 * discards the log, and one grown long against the text is replaced by a snapshot. For recovery,
 * FindOrphans lists logs nobody holds locked, Read parses one up to its first bad record, and
 * Replay applies it to a document holding the text the edits began on. Recorded positions are
 * logical, so wrapping does not affect them.
 */
#include "engine/EditJournal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

#include "engine/EditDoc.h"
#include "engine/Undo.h"

namespace journal {

namespace {

constexpr char kMagic[] = "SCORCHPAD-JOURNAL 1\n";
// Leaves out the terminating zero, which is not written to the file.
constexpr std::size_t kMagicSize = sizeof kMagic - 1;
constexpr char kHeader = 'H', kInsert = 'I', kDelete = 'D', kSnapshot = 'T';
constexpr char kSuffix[] = ".journal";

// Lowest byte first, whatever the machine's own order: 0x01020304 is stored as 04 03 02 01.
// Cursor::U32 relies on this.
void PutU32(std::string& s, std::uint32_t v) {
  char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
  s.append(b, 4);
}
void PutU64(std::string& s, std::uint64_t v) {
  PutU32(s, std::uint32_t(v));
  PutU32(s, std::uint32_t(v >> 32));
}
// The length goes first, so the bytes may hold zeros and line breaks: "ab" is stored as 02 00 00
// 00 61 62.
void PutBytes(std::string& s, const char* p, std::size_t n) {
  PutU32(s, std::uint32_t(n));
  s.append(p, n);
}

// Reads what Put* wrote; any read past the end makes the whole payload bad.
class Cursor {
 public:
  Cursor(const char* p, std::size_t n) : m_p(p), m_n(n) {}
  bool ok() const { return m_ok; }
  bool done() const { return m_i == m_n; }
  std::uint32_t U32() {
    // m_i never passes m_n, so the subtraction cannot wrap. After one failed read m_ok stays false
    // and later numbers come back as zero, which lets callers read every field first and test ok()
    // once.
    if (m_n - m_i < 4 || !m_ok) return m_ok = false, 0;
    const auto* b = reinterpret_cast<const unsigned char*>(m_p + m_i);
    m_i += 4;
    return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
           std::uint32_t(b[3]) << 24;
  }
  std::uint64_t U64() {
    // The low half is read in its own statement because C++ does not fix which operand of | is
    // evaluated first.
    std::uint64_t lo = U32();
    return lo | std::uint64_t(U32()) << 32;
  }
  std::string Bytes() {
    std::uint32_t n = U32();
    if (!m_ok || m_n - m_i < n) return m_ok = false, std::string();
    std::string s(m_p + m_i, n);
    m_i += n;
    return s;
  }
  // For a last field stored without a length. It does not touch m_ok, so the caller still has to
  // test ok() for the fields before it.
  std::string Rest() {
    std::string s(m_p + m_i, m_n - m_i);
    m_i = m_n;
    return s;
  }

 private:
  const char* m_p;
  std::size_t m_n, m_i = 0;
  bool m_ok = true;
};

// FNV-1a: a torn or stale tail is what it has to catch, not an attacker.
std::uint32_t Checksum(char kind, const char* p, std::size_t n) {
  std::uint32_t h = 2166136261u;
  auto mix = [&h](unsigned char c) { h = (h ^ c) * 16777619u; };
  mix(static_cast<unsigned char>(kind));
  for (std::size_t i = 0; i < n; ++i) mix(static_cast<unsigned char>(p[i]));
  return h;
}

// Kind, length, payload and checksum add 9 bytes around the payload. Inserting "ab" makes a
// payload of 4 + 4 + 2 = 10 bytes and a record of 19.
void PutRecord(std::string& out, char kind, const std::string& payload) {
  out += kind;
  PutU32(out, std::uint32_t(payload.size()));
  out += payload;
  PutU32(out, Checksum(kind, payload.data(), payload.size()));
}

// ParseHeader reads these fields back by position alone, so order and widths must change in both
// places together.
std::string HeaderPayload(const Header& h) {
  std::string s;
  PutBytes(s, h.path.data(), h.path.size());
  PutBytes(s, h.title.data(), h.title.size());
  PutU32(s, h.file.exists ? 1 : 0);
  PutU64(s, h.file.device);
  PutU64(s, h.file.inode);
  PutU64(s, std::uint64_t(h.file.size));
  PutU64(s, std::uint64_t(h.file.modifiedNs));
  PutU32(s, std::uint32_t(h.encoding));
  PutU32(s, std::uint32_t(h.eolType));
  PutU64(s, std::uint64_t(h.startedNs));
  return s;
}

bool ParseHeader(const std::string& payload, Header& h) {
  Cursor c(payload.data(), payload.size());
  h.path = c.Bytes();
  h.title = c.Bytes();
  h.file.exists = c.U32() != 0;
  h.file.device = c.U64();
  h.file.inode = c.U64();
  h.file.size = std::int64_t(c.U64());
  h.file.modifiedNs = std::int64_t(c.U64());
  h.encoding = int(c.U32());
  h.eolType = int(c.U32());
  h.startedNs = std::int64_t(c.U64());
  // Bytes left over are as bad as bytes lacking: either way the payload does not have this layout.
  return c.ok() && c.done();
}

// A write may take only part of the data, so it goes on from where the last one ended. On failure
// some bytes may already be in the file, which the caller has to deal with.
bool WriteAll(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= std::size_t(w);
  }
  return true;
}

// A new name in a folder survives a power cut only once the folder itself is synced.
void SyncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool MakeFolders(const std::string& folder) {
  std::string part;
  std::size_t i = 0;
  while (i != std::string::npos) {
    // Searching from i + 1 steps over a leading slash: "/a/b" makes "/a" first, then "/a/b", and
    // npos ends the loop after the full path.
    i = folder.find('/', i + 1);
    part = folder.substr(0, i);
    if (part.empty()) continue;
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  // EEXIST is also what mkdir gives for a plain file of that name, so the result must be checked
  // to be a folder.
  struct stat st;
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Errno(const char* what) { return std::string(what) + "：" + std::strerror(errno); }

// The document's logical lines one by one: a line may hold a CR byte right before an LF
// byte (brought together by a join), which joined text with CR LF breaks could not tell
// from a break.
std::string SnapshotPayload(const CLumEditDoc& doc) {
  std::string s;
  // The count must equal the number of lines written below, since Read rejects a snapshot with too
  // few or too many.
  PutU32(s, std::uint32_t(doc.LogicalLineCount()));
  doc.ForEachLogicalLine([&](const EditLine& l, bool) {
    PutBytes(s, l.nSpan > 0 ? l.pText : "", std::size_t(l.nSpan > 0 ? l.nSpan : 0));
  });
  return s;
}

// Inserts bytes as they are, none of their CR LF pairs taken for a break.
void InsertBytes(CLumEditDoc& doc, TextPos& at, const std::string& bytes) {
  std::size_t from = 0;
  while (from < bytes.size()) {
    std::size_t pair = bytes.find("\r\n", from);
    // Cuts behind the CR, so no single InsertText call sees both bytes: "a\r\nb" goes in as "a\r"
    // and then "\nb". Each piece gets its own undo record.
    std::size_t end = pair == std::string::npos ? bytes.size() : pair + 1;
    TextPos start = at;
    doc.InsertText(at, bytes.data() + from, int(end - from), nullptr);
    doc.RecordInsertion(start, at);
    from = end;
  }
}

}  // namespace

// An empty path or a failed stat gives the default identity, with no field filled in.
FileIdentity FileIdentity::Of(const std::string& path) {
  FileIdentity id;
  struct stat st;
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return id;
  id.exists = true;
  id.device = std::uint64_t(st.st_dev);
  id.inode = std::uint64_t(st.st_ino);
  id.size = std::int64_t(st.st_size);
  id.modifiedNs = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return id;
}

std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// A time that cannot be read counts as 0, which puts the file last in FindOrphans.
std::int64_t ModifiedNs(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return 0;
  return std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// Only the path is worked out here; the file itself is made by the first Flush that has something
// to write.
EditJournal::EditJournal(std::string folder, std::string prefix)
    : m_folder(std::move(folder)), m_prefix(std::move(prefix)) {
  m_path = m_folder + "/" + m_prefix + kSuffix;
}

EditJournal::~EditJournal() {
  Detach();
  // SyncLoop looks at the waiting descriptor before it gives up, so a sync already asked for is
  // still done before join returns. The journal file stays on disk.
  if (m_syncer.joinable()) {
    {
      std::lock_guard<std::mutex> lock(m_syncMutex);
      m_syncStop = true;
    }
    m_syncWake.notify_all();
    m_syncer.join();
  }
  if (m_syncFd >= 0) ::close(m_syncFd);
  if (m_fd >= 0) ::close(m_fd);
}

void EditJournal::RequestSync() {
  // The thread gets a descriptor of its own, so Remove or Compact may close m_fd while a sync is
  // still running.
  const int fd = ::dup(m_fd);
  if (fd < 0) {
    ::fdatasync(m_fd);  // no descriptor to spare: synced here instead
    return;
  }
  {
    std::lock_guard<std::mutex> lock(m_syncMutex);
    if (m_syncFd >= 0) ::close(m_syncFd);  // not taken yet: this newer one covers it
    m_syncFd = fd;
    ++m_syncAsked;
  }
  if (!m_syncer.joinable()) m_syncer = std::thread([this] { SyncLoop(); });
  m_syncWake.notify_one();
}

void EditJournal::SyncLoop() {
  std::unique_lock<std::mutex> lock(m_syncMutex);
  for (;;) {
    m_syncWake.wait(lock, [this] { return m_syncStop || m_syncFd >= 0; });
    if (m_syncFd < 0) return;  // stopped, nothing left to sync
    // Descriptor and request number are taken under one lock. The sync runs unlocked so that
    // RequestSync need not wait for the disk; a request arriving meanwhile has a higher number and
    // gets another round.
    const int fd = std::exchange(m_syncFd, -1);
    const std::uint64_t asked = m_syncAsked;
    lock.unlock();
    ::fdatasync(fd);
    ::close(fd);
    lock.lock();
    m_syncFinished = asked;
    m_syncDone.notify_all();
  }
}

void EditJournal::WaitForSync() {
  std::unique_lock<std::mutex> lock(m_syncMutex);
  // Waits only for requests made before this call; later ones do not prolong it. Edits still in
  // m_pending are not covered, so Flush has to come first.
  const std::uint64_t asked = m_syncAsked;
  m_syncDone.wait(lock, [&] { return m_syncFinished >= asked || !m_syncer.joinable(); });
}

void EditJournal::Attach(CLumEditDoc* doc) {
  Detach();
  m_doc = doc;
  if (m_doc) m_doc->m_pEditObserver = this;
}

void EditJournal::Detach() {
  // If another observer has been set on the document since, it is left in place.
  if (m_doc && m_doc->m_pEditObserver == this) m_doc->m_pEditObserver = nullptr;
  m_doc = nullptr;
}

Header EditJournal::CurrentHeader() const {
  Header h;
  if (m_doc) {
    h.path = m_doc->GetPathName();
    h.title = m_doc->GetTitle();
    h.encoding = m_doc->GetEncoding();
    h.eolType = m_doc->GetEolType();
  }
  h.file = FileIdentity::Of(h.path);
  h.startedNs = NowNs();
  return h;
}

void EditJournal::Append(char kind, const std::string& payload) {
  // Taken before a header or snapshot goes in, so m_onPending is called once per batch, when
  // m_pending stops being empty. After a failed Flush the batch is still there and further edits
  // do not trigger it.
  const bool first = m_pending.empty();
  if (!m_started) {
    // The first edit after a save point: the file as it is now is what the edits apply to.
    m_started = true;
    m_header = CurrentHeader();
    if (m_fd < 0) PutRecord(m_pending, kHeader, HeaderPayload(m_header));
    if (m_fromEmpty) {
      // The edits began on an empty text, whatever file the document still names.
      std::string empty;
      // One line of length 0. As a snapshot it makes Replay delete whatever text the document
      // holds before it applies the edits.
      PutU32(empty, 1);
      PutBytes(empty, "", 0);
      PutRecord(m_pending, kSnapshot, empty);
    }
  }
  PutRecord(m_pending, kind, payload);
  if (first && m_onPending) m_onPending();
}

// The text comes last and carries no length of its own; Read takes all that follows the two
// position numbers.
void EditJournal::OnTextInserted(TextPos at, const char* text, int len) {
  if (len <= 0) return;
  std::string p;
  p.reserve(12 + std::size_t(len));
  PutU32(p, std::uint32_t(at.nLine));
  PutU32(p, std::uint32_t(at.nOffset));
  p.append(text, std::size_t(len));
  Append(kInsert, p);
}

void EditJournal::OnTextDeleted(TextPos from, TextPos to) {
  if (from == to) return;
  std::string p;
  PutU32(p, std::uint32_t(from.nLine));
  PutU32(p, std::uint32_t(from.nOffset));
  PutU32(p, std::uint32_t(to.nLine));
  PutU32(p, std::uint32_t(to.nOffset));
  Append(kDelete, p);
}

void EditJournal::OnSavePoint() {
  // The text equals its file again: nothing is left to recover.
  Remove();
  m_fromEmpty = false;
}

void EditJournal::OnTextCleared() {
  // What was journaled applied to text that is gone; a load that follows ends in a save
  // point, one that fails leaves the text empty.
  Remove();
  m_fromEmpty = true;
}

bool EditJournal::Create() {
  if (!MakeFolders(m_folder)) return m_error = Errno("无法建立恢复文件夹"), false;
  // Private: unsaved text is nobody else's business.
  int fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return m_error = Errno("无法建立恢复文件"), false;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !WriteAll(fd, kMagic, kMagicSize)) {
    m_error = Errno("无法写入恢复文件");
    ::close(fd);
    return false;
  }
  // The lock lasts while this descriptor is open and makes LockOrphan fail, so a journal in use is
  // not listed as an orphan.
  m_fd = fd;
  m_logBytes = std::int64_t(kMagicSize);
  SyncFolder(m_folder);
  return true;
}

bool EditJournal::Flush() {
  if (m_pending.empty()) return true;
  // The file is first made here, so a document without edits leaves none behind.
  if (m_fd < 0 && !Create()) return false;
  if (!WriteAll(m_fd, m_pending.data(), m_pending.size())) {
    // What went in part is cut off again, so the next try appends after whole records;
    // the edits stay in memory until then.
    m_error = Errno("无法写入恢复文件");
    if (::ftruncate(m_fd, m_logBytes) != 0) {
      // A torn tail stays: a reader stops there and keeps every edit before it.
    }
    return false;
  }
  // True from Flush means written, not yet synced; WaitForSync is there for callers that need the
  // data on disk.
  RequestSync();
  m_logBytes += std::int64_t(m_pending.size());
  m_pending.clear();
  // Compacts once the log passes both the floor and a multiple of the text length: with a ratio of
  // 4 and a length of 1000, beyond 4000 bytes. The max keeps the limit above zero for an empty
  // text. m_pending has to be empty by now, because the snapshot already contains those edits and
  // replaying them after it would apply them twice.
  if (m_doc && m_logBytes > m_compactFloor &&
      m_logBytes > std::int64_t(m_compactRatio) * std::max(m_doc->GetDocLength(), 1))
    Compact();
  return true;
}

// Builds the short log under another name and renames it over the old one, so m_path names a whole
// log at every moment. Needs an attached document and the m_header set by Append.
bool EditJournal::Compact() {
  const std::string tmp = m_path + ".new";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  std::string out(kMagic, kMagicSize);
  // The header from the first edit is reused, so the log keeps naming the file state and start
  // time that the edits began with.
  PutRecord(out, kHeader, HeaderPayload(m_header));
  PutRecord(out, kSnapshot, SnapshotPayload(*m_doc));
  // The lock comes before the rename, so the file is already held when it appears under the
  // journal's name. The fsync also comes first, or a power cut could leave the new name on
  // incomplete contents.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !WriteAll(fd, out.data(), out.size()) ||
      ::fsync(fd) != 0 || ::rename(tmp.c_str(), m_path.c_str()) != 0) {
    ::close(fd);
    ::unlink(tmp.c_str());
    return false;  // the long log still holds everything
  }
  SyncFolder(m_folder);
  ::close(m_fd);
  m_fd = fd;
  ::lseek(m_fd, 0, SEEK_END);
  m_logBytes = std::int64_t(out.size());
  ++m_compactions;
  return true;
}

void EditJournal::Remove() {
  m_pending.clear();
  // The next edit then takes a fresh header and starts a new log.
  m_started = false;
  if (m_fd >= 0) {
    ::unlink(m_path.c_str());
    ::close(m_fd);
    m_fd = -1;
  }
  m_logBytes = 0;
}

// A damaged tail is no failure: the records before it are returned. False means the file could not
// be read, does not start with the magic, or yields no usable header.
bool Read(const std::string& path, Contents& out, std::string* error) {
  out = Contents{};
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(Errno("无法打开恢复文件"));
  std::string data;
  char buf[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return fail(Errno("无法读取恢复文件"));
    }
    if (n == 0) break;
    data.append(buf, std::size_t(n));
  }
  ::close(fd);
  if (data.compare(0, kMagicSize, kMagic) != 0) return fail("这不是恢复文件。");
  std::size_t i = kMagicSize;
  bool header = false;
  while (i < data.size()) {
    // 9 bytes is the smallest record, one with an empty payload. The check also keeps the next
    // subtraction from wrapping.
    if (data.size() - i < 9) break;
    const char kind = data[i];
    Cursor lenAt(data.data() + i + 1, 4);
    const std::size_t len = lenAt.U32();
    // The length is compared with what is left before anything is read through it, so a torn
    // record ends the walk here.
    if (data.size() - i - 9 < len) break;
    const char* payload = data.data() + i + 5;
    Cursor sumAt(payload + len, 4);
    if (sumAt.U32() != Checksum(kind, payload, len)) break;
    i += 9 + len;
    Cursor c(payload, len);
    if (kind == kHeader) {
      if (header || !ParseHeader(std::string(payload, len), out.header)) break;
      header = true;
    } else if (!header) {
      break;
    } else if (kind == kSnapshot) {
      std::vector<std::string> lines;
      Cursor again(payload, len);
      const std::uint32_t count = again.U32();
      // Each line takes at least 4 bytes for its length, so a larger count cannot be true.
      // Checking it first keeps a bad number from reserving a huge array.
      if (!again.ok() || count > len / 4) break;
      lines.reserve(count);
      for (std::uint32_t k = 0; k < count && again.ok(); ++k) lines.push_back(again.Bytes());
      if (!again.ok() || !again.done()) break;
      out.hasSnapshot = true;
      out.snapshot = std::move(lines);
      // The snapshot already contains the edits before it; only those that follow still apply.
      out.edits.clear();
    } else if (kind == kInsert) {
      Edit e;
      e.insert = true;
      e.from.nLine = int(c.U32());
      e.from.nOffset = int(c.U32());
      e.text = c.Rest();
      if (!c.ok()) break;
      out.edits.push_back(std::move(e));
    } else if (kind == kDelete) {
      Edit e;
      e.from.nLine = int(c.U32());
      e.from.nOffset = int(c.U32());
      e.to.nLine = int(c.U32());
      e.to.nOffset = int(c.U32());
      if (!c.ok() || !c.done()) break;
      out.edits.push_back(std::move(e));
    } else {
      break;
    }
  }
  out.cutShort = i < data.size();
  if (!header) return fail("恢复文件是空的或已损坏。");
  return true;
}

bool Replay(const Contents& journal, CLumEditDoc& doc, std::string* error) {
  // Checked against the document as it is after the edits replayed so far, in logical lines. An
  // offset equal to the line length is allowed and means the line's end.
  auto valid = [&doc](TextPos p) {
    return p.nLine >= 0 && p.nLine < doc.LogicalLineCount() && p.nOffset >= 0 &&
           p.nOffset <= doc.GetLogicalLength(p.nLine);
  };
  // The edit calls want display positions, and each edit can change the layout, so positions are
  // converted just before use.
  auto display = [&doc](TextPos p) {
    doc.LogicalToDisplay(p);
    doc.LocateSegment(p);
    return p;
  };
  const TextPos last{doc.GetLogicalLength(doc.LogicalLineCount() - 1), doc.LogicalLineCount() - 1};
  bool ok = true;
  // One group around everything, so a single undo step takes the whole replay back as far as the
  // history still holds it.
  doc.BeginUndoGroup(UA_REPLACE_ALL);
  if (journal.hasSnapshot) {
    TextPos from = display(TextPos{0, 0});
    TextPos to = display(last);
    if (!(from == to)) {
      // Recorded before deleting, because RecordDeletion copies the text out of the document.
      // Insertions are recorded afterwards, when the end position is known.
      doc.RecordDeletion(from, to);
      doc.DeleteText(from, to, nullptr);
    }
    TextPos at = display(TextPos{0, 0});
    for (std::size_t i = 0; i < journal.snapshot.size(); ++i) {
      // Breaks go in only between lines: three snapshot lines need two. CR LF bytes inside a line
      // go through InsertBytes and stay part of it.
      if (i > 0) {
        TextPos start = at;
        doc.InsertText(at, "\r\n", 2, nullptr);
        doc.RecordInsertion(start, at);
      }
      InsertBytes(doc, at, journal.snapshot[i]);
    }
  }
  std::size_t k = 0;
  for (; k < journal.edits.size(); ++k) {
    const Edit& e = journal.edits[k];
    // The first position that does not fit ends the replay, since later edits were recorded
    // against text this one would have made. What was applied before stays in the document.
    if (!valid(e.from) || (!e.insert && (!valid(e.to) || e.to.nLine < e.from.nLine ||
                                         (e.to.nLine == e.from.nLine && e.to.nOffset < e.from.nOffset)))) {
      ok = false;
      break;
    }
    if (e.insert) {
      TextPos at = display(e.from);
      TextPos start = at;
      doc.InsertText(at, e.text.data(), int(e.text.size()), nullptr);
      doc.RecordInsertion(start, at);
    } else {
      TextPos from = display(e.from);
      const TextPos to = display(e.to);
      doc.RecordDeletion(from, to);
      doc.DeleteText(from, to, nullptr);
    }
  }
  doc.EndUndoGroup();
  if (journal.hasSnapshot || k > 0) doc.SetModifiedFlag(1);
  if (!ok && error)
    *error = "第 " + std::to_string(k + 1) + " 处修改与文件的内容不符，其后的 " +
             std::to_string(journal.edits.size() - k) + " 处修改没有恢复。";
  return ok;
}

// Returns a descriptor that the caller owns; the lock lasts until it is closed. A file that cannot
// be opened and one that is locked both give -1.
int LockOrphan(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

std::vector<std::string> FindOrphans(const std::string& folder) {
  std::vector<std::pair<std::int64_t, std::string>> found;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return {};
  const std::size_t suffix = sizeof kSuffix - 1;
  while (dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    // Also passes over the ".new" files Compact writes, as their names end differently.
    if (name.size() <= suffix || name.compare(name.size() - suffix, suffix, kSuffix) != 0) continue;
    std::string path = folder + "/" + name;
    // Only a probe: closing the descriptor gives the lock up again, so whoever goes on to use a
    // listed file has to call LockOrphan itself.
    int fd = LockOrphan(path);
    if (fd < 0) continue;
    ::close(fd);
    found.emplace_back(ModifiedNs(path), path);
  }
  ::closedir(dir);
  // Newest first.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<std::string> paths;
  for (auto& f : found) paths.push_back(std::move(f.second));
  return paths;
}

}  // namespace journal
