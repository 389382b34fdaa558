#include "platform/DocFramework.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <new>

// ---------------------------------------------------------------------------------------
// Host

namespace {

class StderrHost : public DocumentHost {
 public:
  void ReportError(const std::string& message) override {
    std::fprintf(stderr, "%s\n", message.c_str());
  }
  int AskSaveChanges(const std::string&) override { return IDNO; }
  bool PromptSavePath(const std::string&, std::string&) override { return false; }
};

StderrHost g_stderrHost;
DocumentHost* g_host = &g_stderrHost;

// The reason for a failed file operation, in the words of the rest of the interface. A
// failure of the folder (no new file may be made in it) is told as such: the file itself
// may well be writable.
std::string DescribeOsError(int err, bool folder = false) {
  if (folder) {
    switch (err) {
      case EACCES:
      case EPERM: return "没有在该文件所在的文件夹中创建文件的权限，文件本身未被改动。";
      case EROFS: return "该文件所在的文件系统是只读的。";
      default: break;
    }
  }
  switch (err) {
    case ENOENT: return "文件或文件夹不存在。";
    case EACCES:
    case EPERM: return "没有访问该文件的权限。";
    case ENOSPC:
    case EDQUOT: return "磁盘空间不足。";
    case EISDIR: return "这是一个文件夹，不是文件。";
    case EROFS: return "该文件系统是只读的。";
    case ENAMETOOLONG: return "文件名太长。";
    case EMFILE:
    case ENFILE: return "打开的文件太多。";
    case EIO: return "读写设备时出错。";
    case EFBIG: return "文件太大。";
    case ENODEV: return "这不是普通文件（可能是管道或设备）。";
    case ELOOP: return "符号链接过多，可能指回了自身。";
    case ENOTDIR: return "路径中有一部分不是文件夹。";
    default: return std::strerror(err);
  }
}

}  // namespace

DocumentHost* SetDocumentHost(DocumentHost* host) {
  DocumentHost* old = g_host;
  g_host = host ? host : &g_stderrHost;
  return old == &g_stderrHost ? nullptr : old;
}

DocumentHost& GetDocumentHost() { return *g_host; }

// ---------------------------------------------------------------------------------------
// CFile

CFile::~CFile() { Abort(); }

bool CFile::Open(const char* path, UINT flags, int* error) {
  Abort();
  // Non-blocking only for the open itself: opening a pipe for reading would otherwise wait
  // for a writer forever. Anything that is not a plain file is refused right after.
  int oflags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  switch (flags & 3) {
    case modeWrite: oflags |= O_WRONLY; break;
    case modeReadWrite: oflags |= O_RDWR; break;
    default: oflags |= O_RDONLY; break;
  }
  if (flags & modeCreate) oflags |= O_CREAT | O_TRUNC;
  int fd = ::open(path, oflags, 0666);
  if (fd < 0) {
    if (error) *error = errno;
    return false;
  }
  struct stat st;
  int refused = 0;
  if (::fstat(fd, &st) != 0)
    refused = errno;
  else if (S_ISDIR(st.st_mode))
    refused = EISDIR;
  else if (!S_ISREG(st.st_mode))
    refused = ENODEV;
  else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
    refused = errno;
  if (refused) {
    ::close(fd);
    if (error) *error = refused;
    return false;
  }
  m_hFile = fd;
  m_strFileName = path;
  return true;
}

void CFile::Attach(HANDLE fd, const std::string& path) {
  Abort();
  m_hFile = fd;
  m_strFileName = path;
}

void CFile::Close() {
  if (m_hFile == INVALID_HANDLE_VALUE) return;
  int fd = m_hFile;
  m_hFile = INVALID_HANDLE_VALUE;
  if (::close(fd) != 0) throw CFileException(errno, m_strFileName, "close failed");
}

void CFile::Abort() {
  if (m_hFile == INVALID_HANDLE_VALUE) return;
  ::close(m_hFile);
  m_hFile = INVALID_HANDLE_VALUE;
}

std::uint64_t CFile::GetLength() const {
  struct stat st;
  if (::fstat(m_hFile, &st) != 0) throw CFileException(errno, m_strFileName, "stat failed");
  return std::uint64_t(st.st_size);
}

UINT CFile::Read(void* buffer, UINT count) {
  char* p = static_cast<char*>(buffer);
  UINT done = 0;
  while (done < count) {
    ssize_t r = ::read(m_hFile, p + done, count - done);
    if (r < 0) {
      if (errno == EINTR) continue;
      throw CFileException(errno, m_strFileName, "read failed");
    }
    if (r == 0) break;
    done += UINT(r);
  }
  return done;
}

void CFile::Write(const void* buffer, UINT count) {
  const char* p = static_cast<const char*>(buffer);
  while (count > 0) {
    ssize_t w = ::write(m_hFile, p, count);
    if (w < 0) {
      if (errno == EINTR) continue;
      throw CFileException(errno, m_strFileName, "write failed");
    }
    if (w == 0) throw CFileException(ENOSPC, m_strFileName, "write failed");
    p += w;
    count -= UINT(w);
  }
}

void CFile::Flush() {
  if (::fsync(m_hFile) != 0 && errno != EINVAL && errno != EROFS)
    throw CFileException(errno, m_strFileName, "flush failed");
}

bool CFile::GetStatus(const char* path, CFileStatus& status) {
  struct stat st;
  if (!path || ::stat(path, &st) != 0) return false;
  status.m_size = std::uint64_t(st.st_size);
  status.m_mtime = std::int64_t(st.st_mtime);
  status.m_attribute = ::access(path, W_OK) == 0 ? 0 : readOnly;
  char buf[PATH_MAX];
  status.m_szFullName = ::realpath(path, buf) ? buf : path;
  return true;
}

// ---------------------------------------------------------------------------------------
// CArchive

CArchive::CArchive(CFile* file, UINT mode, int bufferSize)
    : m_pFile(file), m_nMode(mode) {
  if (mode == store) m_buf.resize(std::size_t(std::max(bufferSize, 512)));
}

CArchive::~CArchive() = default;

void CArchive::Write(const void* data, UINT count) {
  // A loading archive has no buffer; writing to it is a caller's mistake, not a loop.
  if (m_nMode != store) throw std::logic_error("CArchive::Write on a loading archive");
  const char* p = static_cast<const char*>(data);
  while (count > 0) {
    if (m_nUsed == m_buf.size()) Flush();
    std::size_t n = std::min<std::size_t>(count, m_buf.size() - m_nUsed);
    std::memcpy(m_buf.data() + m_nUsed, p, n);
    m_nUsed += n;
    p += n;
    count -= UINT(n);
  }
}

UINT CArchive::Read(void* data, UINT count) { return m_pFile ? m_pFile->Read(data, count) : 0; }

void CArchive::Flush() {
  if (m_nUsed && m_pFile) m_pFile->Write(m_buf.data(), UINT(m_nUsed));
  m_nUsed = 0;
}

void CArchive::Close() {
  if (IsStoring()) Flush();
  m_pFile = nullptr;
}

void CArchive::Abort() {
  m_nUsed = 0;
  m_pFile = nullptr;
}

// ---------------------------------------------------------------------------------------
// CView

CView::~CView() {
  if (m_pDocument) m_pDocument->RemoveView(this);
}

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }
void CView::OnUpdate(CView*, long, void*) {}
void CView::OnDraw(IDeviceContext*) {}
void CView::OnPrepareDC(IDeviceContext*, CPrintInfo*) {}
bool CView::OnPreparePrinting(CPrintInfo*) { return true; }

namespace {
PreparePrintingHandler& PrintPreparation() {
  static PreparePrintingHandler handler;
  return handler;
}
}  // namespace

PreparePrintingHandler SetPreparePrintingHandler(PreparePrintingHandler handler) {
  PreparePrintingHandler old = std::move(PrintPreparation());
  PrintPreparation() = std::move(handler);
  return old;
}

bool CView::DoPreparePrinting(CPrintInfo* info) {
  if (!info) return false;
  const PreparePrintingHandler& handler = PrintPreparation();
  return handler ? handler(*info) : true;
}
void CView::OnBeginPrinting(IDeviceContext*, CPrintInfo*) {}
void CView::OnPrint(IDeviceContext* dc, CPrintInfo*) { OnDraw(dc); }
void CView::OnEndPrinting(IDeviceContext*, CPrintInfo*) {}

// ---------------------------------------------------------------------------------------
// CDocument

CDocument::CDocument() { SetDefaultTitle(); }

CDocument::~CDocument() {
  for (CView* v : m_views) v->m_pDocument = nullptr;
  m_views.clear();
}

const char* CDocument::UntitledName() { return "无标题"; }

void CDocument::SetPathName(const char* path) {
  m_strPathName = path ? path : "";
  std::string::size_type slash = m_strPathName.find_last_of('/');
  SetTitle(slash == std::string::npos ? m_strPathName.c_str()
                                      : m_strPathName.c_str() + slash + 1);
}

void CDocument::SetTitle(const char* title) { m_strTitle = title ? title : ""; }

void CDocument::SetDefaultTitle() {
  m_strPathName.clear();
  SetTitle(UntitledName());
}

void CDocument::SetModifiedFlag(BOOL modified) {
  const BOOL was = m_bModified;
  m_bModified = modified ? 1 : 0;
  if (was != m_bModified) m_commands.CommandsChanged();
}

void CDocument::AddView(CView* view) {
  if (!view || view->m_pDocument == this) return;
  if (view->m_pDocument) view->m_pDocument->RemoveView(view);
  m_views.push_back(view);
  view->m_pDocument = this;
  OnChangedViewList();
}

void CDocument::RemoveView(CView* view) {
  auto it = std::find(m_views.begin(), m_views.end(), view);
  if (it == m_views.end()) return;
  m_views.erase(it);
  view->m_pDocument = nullptr;
  OnChangedViewList();
}

void CDocument::UpdateAllViews(CView* sender, long hint, void* hintObject) {
  for (CView* v : m_views)
    if (v != sender) v->OnUpdate(sender, hint, hintObject);
}

void CDocument::DeleteContents() {}
void CDocument::Serialize(CArchive&) {}
void CDocument::OnChangedViewList() {}

BOOL CDocument::OnNewDocument() {
  DeleteContents();
  SetModifiedFlag(0);
  return 1;
}

BOOL CDocument::OnOpenDocument(const char* path) {
  CFile file;
  int err = 0;
  if (!path || !file.Open(path, CFile::modeRead, &err)) {
    CFileException e(path ? err : ENOENT, path ? path : "", "open failed");
    ReportSaveLoadException(path, &e, false);
    return 0;
  }
  const DiskState opened = DiskState::OfOpen(file.m_hFile);
  DeleteContents();
  SetModifiedFlag(1);  // the contents are in flux until loading finished
  try {
    BusyScope busy(GetDocumentHost());
    CArchive ar(&file, CArchive::load);
    Serialize(ar);
    ar.Close();
    file.Close();
  } catch (const std::exception& e) {
    file.Abort();
    DeleteContents();
    ReportSaveLoadException(path, &e, false);
    return 0;
  } catch (...) {
    file.Abort();
    DeleteContents();
    ReportSaveLoadException(path, nullptr, false);
    return 0;
  }
  m_diskStateOpened = opened;
  SetModifiedFlag(0);
  return 1;
}

namespace {

// Where a save that must write over the file itself keeps the old bytes until the new ones
// are on the disk: the user's cache folder, never beside the file (that folder may refuse
// new files, which is why the save writes in place at all).
std::string RecoveryFolder() {
  std::string base;
  if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache == '/') base = cache;
  else if (const char* home = std::getenv("HOME"); home && *home) base = std::string(home) + "/.cache";
  else base = "/tmp";
  std::string dir = base + "/Scorchpad";
  ::mkdir(base.c_str(), 0700);
  ::mkdir(dir.c_str(), 0700);
  dir += "/recovery";
  ::mkdir(dir.c_str(), 0700);
  return dir;
}

// Saving writes a new file beside the target and renames it over the target only once
// every byte is on the disk, so a full disk or a failing writer leaves the old file whole.
// When that is impossible (the folder takes no new files) or would split hard links (the
// other names would keep the old text), the user may let the save write over the file
// itself: its old bytes go to a recovery copy first, which stays, and is named, when the
// write fails.
class SaveTarget {
 public:
  explicit SaveTarget(const char* path) : m_target(ResolveLinks(path)) {}
  ~SaveTarget() {
    if (!m_temp.empty()) ::unlink(m_temp.c_str());
  }

  // Looks at the target and its folder before anything is written, and asks when only a
  // write in place can save. False: the user said no (nothing was written).
  bool Prepare(const std::string& title) {
    struct stat st;
    m_hadTarget = ::stat(m_target.c_str(), &st) == 0;
    // Only "no such file" means a new file; a link loop or an unsearchable folder must not
    // end with the link replaced by a plain file.
    if (!m_hadTarget && errno != ENOENT) throw CFileException(errno, m_target, "open failed");
    if (!m_hadTarget) return true;
    if (S_ISDIR(st.st_mode)) throw CFileException(EISDIR, m_target, "open failed");
    // Renaming over a pipe or a device node would replace the node with a plain file.
    if (!S_ISREG(st.st_mode)) throw CFileException(ENODEV, m_target, "open failed");
    // Keep the "cannot write it" answer of the file itself, not of its folder.
    if (::access(m_target.c_str(), W_OK) != 0)
      throw CFileException(errno, m_target, "open failed");
    // A file nobody may write is read-only even to the superuser, whom access() lets by.
    if ((st.st_mode & 0222) == 0) throw CFileException(EACCES, m_target, "read-only");
    m_mode = st.st_mode & 07777;
    m_uid = st.st_uid;
    m_gid = st.st_gid;

    std::string why;
    if (st.st_nlink > 1) {
      why = "文件“" + title + "”还有其他名字（硬链接）。按通常的方式保存会换成一个新文件，"
            "其他名字仍指向旧内容。";
    } else {
      const std::string folder = Folder();
      if (::access(folder.c_str(), W_OK | X_OK) != 0 && (errno == EACCES || errno == EPERM))
        why = "不能在文件“" + title + "”所在的文件夹中建立新文件，无法按通常的方式安全保存。";
    }
    if (why.empty()) return true;
    why += "\n\n要直接写入原文件吗？写入之前，原内容会先复制到 " + RecoveryFolder() +
           " 中，写完后再删除这份副本。";
    if (GetDocumentHost().AskYesNo(why) != IDYES) return false;
    m_inPlace = true;
    return true;
  }

  void Open(CFile& file) {
    if (m_inPlace) {
      OpenInPlace(file);
      return;
    }
    std::string tmpl = m_target + ".XXXXXX";
    int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd >= 0) {
      m_temp = tmpl;
      if (m_hadTarget) {
        // The new file must belong to whoever owned the old one. Only the superuser may
        // give a file away; anyone may keep a group they belong to. Mode bits come after,
        // since a change of owner clears the set-id bits.
        if (::fchown(fd, m_uid, m_gid) != 0) (void)::fchown(fd, uid_t(-1), m_gid);
        (void)::fchmod(fd, m_mode);
      } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        (void)::fchmod(fd, 0666 & ~mask);
      }
      file.Attach(fd, m_target);
      return;
    }
    // A folder that refuses new files is a failure too: writing the target in place would
    // truncate it first, and a failure after that would leave half a file.
    throw CFileException(errno, m_target, "open failed", true);
  }

  // After the last byte, before the flush: a file written in place ends where the new
  // text does.
  void Finish(CFile& file) {
    if (!m_inPlace) return;
    const off_t end = ::lseek(file.m_hFile, 0, SEEK_CUR);
    if (end < 0 || ::ftruncate(file.m_hFile, end) != 0)
      throw CFileException(errno, m_target, "write failed");
  }

  void Commit() {
    if (m_inPlace) {
      // The new bytes are on the disk: the copy has done its work.
      if (!m_recovery.empty()) ::unlink(m_recovery.c_str());
      m_recovery.clear();
      return;
    }
    if (m_temp.empty()) return;
    if (::rename(m_temp.c_str(), m_target.c_str()) != 0)
      throw CFileException(errno, m_target, "rename failed");
    m_temp.clear();
    // The rename itself lives in the folder: put it on the disk too, so that a crash
    // right after the save cannot bring back the old file (or no file at all).
    int dir = ::open(Folder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      (void)::fsync(dir);
      ::close(dir);
    }
  }

  // The copy of the old bytes left by a write in place that failed; empty when none.
  const std::string& Recovery() const { return m_recovery; }

 private:
  std::string m_target;
  std::string m_temp;
  std::string m_recovery;
  bool m_hadTarget = false;
  bool m_inPlace = false;
  mode_t m_mode = 0666;
  uid_t m_uid = 0;
  gid_t m_gid = 0;

  std::string Folder() const {
    std::string::size_type slash = m_target.find_last_of('/');
    return slash == std::string::npos ? "." : m_target.substr(0, slash + 1);
  }

  void OpenInPlace(CFile& file) {
    int fd = ::open(m_target.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) throw CFileException(errno, m_target, "open failed");
    try {
      CopyToRecovery(fd);
    } catch (...) {
      ::close(fd);
      throw;
    }
    file.Attach(fd, m_target);
  }

  // The old bytes, whole and on the disk, before the first byte of the file changes.
  void CopyToRecovery(int from) {
    std::string::size_type slash = m_target.find_last_of('/');
    std::string path = RecoveryFolder() + "/" + m_target.substr(slash + 1) + ".XXXXXX";
    int to = ::mkostemp(path.data(), O_CLOEXEC);  // mode 0600: the text is the user's alone
    if (to < 0) throw CFileException(errno, path, "open failed", true);
    m_recovery = path;
    char buf[65536];
    for (;;) {
      ssize_t n = ::read(from, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        const int err = errno;
        ::close(to);
        throw CFileException(err, m_target, "read failed");
      }
      if (n == 0) break;
      for (ssize_t done = 0; done < n;) {
        ssize_t w = ::write(to, buf + done, std::size_t(n - done));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
          const int err = w < 0 ? errno : ENOSPC;
          ::close(to);
          throw CFileException(err, path, "write failed");
        }
        done += w;
      }
    }
    const bool synced = ::fsync(to) == 0;
    const int err = errno;
    ::close(to);
    if (!synced) throw CFileException(err, path, "flush failed");
    if (::lseek(from, 0, SEEK_SET) != 0) throw CFileException(errno, m_target, "seek failed");
  }

  // The file a save must replace: a symbolic link is followed so that the link itself
  // survives the rename, also when it points at a file that does not exist yet.
  static std::string ResolveLinks(const char* path) {
    char buf[PATH_MAX];
    if (::realpath(path, buf)) return buf;
    std::string p = path;
    for (int hops = 0; hops < 40; ++hops) {
      struct stat st;
      if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
      ssize_t n = ::readlink(p.c_str(), buf, sizeof buf - 1);
      if (n <= 0) break;
      std::string link(buf, std::size_t(n));
      std::string::size_type slash = p.find_last_of('/');
      if (link[0] != '/' && slash != std::string::npos) link = p.substr(0, slash + 1) + link;
      p = link;
    }
    return p;
  }
};

}  // namespace

BOOL CDocument::OnSaveDocument(const char* path) {
  if (!path || !*path) {
    CFileException e(ENOENT, "", "no path");
    ReportSaveLoadException(path, &e, true);
    return 0;
  }
  std::string recovery;
  try {
    SaveTarget target(path);
    // The question (if any) comes before the busy cursor.
    if (!target.Prepare(m_strTitle)) return 0;
    try {
      BusyScope busy(GetDocumentHost());
      CFile file;
      target.Open(file);
      CArchive ar(&file, CArchive::store);
      Serialize(ar);
      ar.Close();
      target.Finish(file);
      file.Flush();
      file.Close();
      target.Commit();
    } catch (...) {
      recovery = target.Recovery();
      throw;
    }
  } catch (const std::exception& e) {
    ReportSaveLoadException(path, &e, true);
    ReportRecoveryCopy(recovery);
    return 0;
  } catch (...) {
    ReportSaveLoadException(path, nullptr, true);
    ReportRecoveryCopy(recovery);
    return 0;
  }
  SetModifiedFlag(0);
  return 1;
}

void CDocument::ReportRecoveryCopy(const std::string& copy) {
  if (copy.empty()) return;
  GetDocumentHost().ReportError("文件可能只写入了一部分。保存之前的原内容保存在：\n" + copy);
}

void CDocument::OnCloseDocument() {
  DeleteContents();
  SetModifiedFlag(0);
}

BOOL CDocument::CanCloseFrame() { return SaveModified(); }

BOOL CDocument::SaveModified() {
  if (!IsModified()) return 1;
  switch (GetDocumentHost().AskSaveChanges(m_strTitle)) {
    case IDCANCEL: return 0;
    case IDYES: return DoFileSave();
    default: return 1;
  }
}

BOOL CDocument::NewDocumentFile() {
  SetDefaultTitle();
  if (!OnNewDocument()) return 0;
  for (CView* v : std::vector<CView*>(m_views)) v->OnInitialUpdate();
  return 1;
}

BOOL CDocument::OpenDocumentFile(const char* path) {
  BOOL wasModified = m_bModified;
  // The open sequence raises the flag as soon as it drops the contents; clearing it
  // directly (not through the override, which would move a save point) shows afterwards
  // whether the old contents are still there.
  m_bModified = 0;
  if (!OnOpenDocument(path)) {
    if (!m_bModified) {
      m_bModified = wasModified;
      return 0;
    }
    NewDocumentFile();
    return 0;
  }
  SetPathName(path);
  m_diskState = m_diskStateOpened;
  m_diskStateAsked = DiskState{};
  m_bToldDeleted = false;
  for (CView* v : std::vector<CView*>(m_views)) v->OnInitialUpdate();
  return 1;
}

BOOL CDocument::DoSave(const char* path, bool replacePath) {
  std::string chosen;
  if (!path || !*path) {
    std::string suggested = m_strPathName.empty() ? m_strTitle : m_strPathName;
    if (!GetDocumentHost().PromptSavePath(suggested, chosen) || chosen.empty()) return 0;
    path = chosen.c_str();
  }
  std::string target = path;  // `path` may be our own m_strPathName
  if (target == m_strPathName && HasChangedOnDisk()) {
    std::string question = "文件“";
    question += m_strTitle;
    question += "”已被其他程序修改。\n保存将覆盖那些修改。仍要保存吗？";
    if (GetDocumentHost().AskYesNo(question) != IDYES) return 0;
  }
  if (!OnSaveDocument(target.c_str())) return 0;
  if (replacePath || target == m_strPathName) {
    if (replacePath) SetPathName(target.c_str());
    m_diskState = DiskState::Of(target.c_str());
    m_diskStateAsked = DiskState{};
    m_bToldDeleted = false;
  }
  return 1;
}

bool CDocument::HasChangedOnDisk() const {
  if (!m_diskState.known || m_strPathName.empty()) return false;
  // A file that is gone has nothing to protect or read; a save makes it again.
  DiskState now = DiskState::Of(m_strPathName.c_str());
  return now.known && now != m_diskState;
}

BOOL CDocument::CheckFileOnDisk() {
  if (m_diskState.known && !m_strPathName.empty() && !m_bToldDeleted &&
      ::access(m_strPathName.c_str(), F_OK) != 0 && errno == ENOENT) {
    // Gone: the text here is now the only copy, so it counts as unsaved.
    m_bToldDeleted = true;
    GetDocumentHost().ReportWarning("文件“" + m_strTitle +
                                    "”已被其他程序删除。\n这里的内容仍在；保存会重新写入该文件。");
    SetModifiedFlag(1);
    return 1;
  }
  if (!HasChangedOnDisk()) return 0;
  if (IsModified()) {
    DiskState now = DiskState::Of(m_strPathName.c_str());
    if (now == m_diskStateAsked) return 0;  // this change was asked about already
    m_diskStateAsked = now;
    std::string question = "文件“";
    question += m_strTitle;
    question += "”已被其他程序修改。\n重新载入它并放弃这里所做的修改吗？";
    if (GetDocumentHost().AskYesNo(question) != IDYES) return 0;
  }
  return ReloadFromDisk();
}

BOOL CDocument::ReloadFromDisk() {
  std::string path = m_strPathName;  // OpenDocumentFile sets it again
  return OpenDocumentFile(path.c_str());
}

DiskState DiskState::Of(const char* path) {
  struct stat st;
  if (!path || ::stat(path, &st) != 0) return DiskState{};
  return DiskState{true, std::uint64_t(st.st_dev), std::uint64_t(st.st_ino),
                   std::uint64_t(st.st_size),
                   std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

DiskState DiskState::OfOpen(HANDLE fd) {
  struct stat st;
  if (fd < 0 || ::fstat(fd, &st) != 0) return DiskState{};
  return DiskState{true, std::uint64_t(st.st_dev), std::uint64_t(st.st_ino),
                   std::uint64_t(st.st_size),
                   std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

BOOL CDocument::DoFileSave() {
  if (m_strPathName.empty()) return DoSave(nullptr);
  // A file we may not write is saved under a new name instead.
  if (::access(m_strPathName.c_str(), F_OK) == 0 && ::access(m_strPathName.c_str(), W_OK) != 0)
    return DoSave(nullptr);
  return DoSave(m_strPathName.c_str());
}

void CDocument::ReportSaveLoadException(const char* path, const std::exception* e,
                                        bool saving) {
  std::string name = path && *path ? path : m_strTitle;
  // Built with appends only: GCC 12's -Wrestrict misfires on literal + string here.
  std::string msg = saving ? "无法保存文件“" : "无法打开文件“";
  msg += name;
  msg += "”。";
  if (auto fe = dynamic_cast<const CFileException*>(e)) {
    msg += '\n';
    msg += DescribeOsError(fe->m_lOsError, fe->m_bFolder);
  } else if (dynamic_cast<const std::bad_alloc*>(e)) {
    msg += "\n内存不足。";
  } else if (e && *e->what()) {
    msg += "\n";
    msg += e->what();
  }
  GetDocumentHost().ReportError(msg);
}
