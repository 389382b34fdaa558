// A small document/view framework: a document with a path, a title, a modified flag and a
// list of views; the new, open and save sequences around DeleteContents / Serialize /
// SetModifiedFlag; an archive bound to an open file; a view base with its update and
// print hooks. Everything the user must see or answer goes through a DocumentHost that
// the application installs (a desktop dialog) and tests replace (a recorder).
#pragma once
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/CommandTable.h"
#include "platform/MappedMemory.h"  // HANDLE
#include "platform/Types.h"

class CDocument;
class CArchive;
class IDeviceContext;

// ---------------------------------------------------------------------------------------
// Exceptions. Memory exhaustion is std::bad_alloc everywhere.

// A file could not be opened, read or written.
class CFileException : public std::runtime_error {
 public:
  CFileException(int osError, const std::string& path, const char* what, bool folder = false)
      : std::runtime_error(what), m_lOsError(osError), m_strFileName(path), m_bFolder(folder) {}
  int m_lOsError;  // errno
  std::string m_strFileName;
  bool m_bFolder;  // the error is the folder's (a new file could not be made in it)
};

// A system resource (font, device context, window …) was not available.
class CResourceException : public std::runtime_error {
 public:
  CResourceException() : std::runtime_error("resource not available") {}
  explicit CResourceException(const char* what) : std::runtime_error(what) {}
};

// ---------------------------------------------------------------------------------------
// Files.

struct CFileStatus {
  std::uint64_t m_size = 0;
  std::int64_t m_mtime = 0;
  BYTE m_attribute = 0;  // bit 1: read-only (the current user may not write it)
  std::string m_szFullName;
};

class CFile {
 public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    modeCreate = 0x1000,  // create, or truncate an existing file
  };
  enum Attribute : BYTE { readOnly = 0x01 };

  CFile() = default;
  ~CFile();  // closes without reporting errors
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  // False (and the errno in *error when given) when the file cannot be opened.
  bool Open(const char* path, UINT flags, int* error = nullptr);
  // Adopts an already open descriptor; the CFile closes it.
  void Attach(HANDLE fd, const std::string& path);
  void Close();  // throws CFileException when closing reports an error
  void Abort();  // closes and ignores errors

  std::uint64_t GetLength() const;  // throws CFileException
  UINT Read(void* buffer, UINT count);          // bytes read; throws on error
  void Write(const void* buffer, UINT count);   // all or CFileException (full disk …)
  void Flush();                                 // to the disk; throws on error

  const std::string& GetFilePath() const { return m_strFileName; }
  bool IsOpen() const { return m_hFile != INVALID_HANDLE_VALUE; }

  static bool GetStatus(const char* path, CFileStatus& status);

  HANDLE m_hFile = INVALID_HANDLE_VALUE;

 private:
  std::string m_strFileName;
};

// A buffered stream over an open CFile, either loading or storing.
class CArchive {
 public:
  enum Mode : UINT { store = 0, load = 1 };

  CArchive(CFile* file, UINT mode, int bufferSize = 65536);
  ~CArchive();  // drops unwritten bytes: a store must end with Close()
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  bool IsLoading() const { return m_nMode == load; }
  bool IsStoring() const { return m_nMode == store; }
  CFile* GetFile() const { return m_pFile; }

  void Write(const void* data, UINT count);  // throws CFileException
  UINT Read(void* data, UINT count);
  void Flush();  // buffered bytes to the file
  void Close();  // Flush, then detach from the file
  void Abort();  // detach, dropping unwritten bytes

 private:
  CFile* m_pFile;
  UINT m_nMode;
  std::vector<char> m_buf;
  std::size_t m_nUsed = 0;
};

// ---------------------------------------------------------------------------------------
// The user-facing side of the sequences.

class DocumentHost {
 public:
  virtual ~DocumentHost() = default;
  // A failure the user must read (UTF-8 text).
  virtual void ReportError(const std::string& message) = 0;
  // "Save changes to <title>?" — IDYES, IDNO or IDCANCEL.
  virtual int AskSaveChanges(const std::string& title) = 0;
  // Save-As dialog; false when cancelled.
  virtual bool PromptSavePath(const std::string& suggested, std::string& path) = 0;
  // A yes/no question (UTF-8 text): IDYES or IDNO. Nobody to ask answers "no", so a
  // host that cannot ask never lets an action go ahead unconfirmed.
  virtual int AskYesNo(const std::string& question) {
    (void)question;
    return IDNO;
  }
  // Something the user should know that is no failure; shown as a failure unless the host
  // has a gentler way.
  virtual void ReportWarning(const std::string& message) { ReportError(message); }
  // Reading or writing a large file takes seconds: the host may show that it is busy.
  // Every Begin is matched by an End, and no question or message comes in between.
  virtual void BeginBusy() {}
  virtual void EndBusy() {}
};

// Shows the host busy for as long as it lives, so every way out of a read or write ends it.
class BusyScope {
 public:
  explicit BusyScope(DocumentHost& host) : m_host(host) { m_host.BeginBusy(); }
  ~BusyScope() { m_host.EndBusy(); }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  DocumentHost& m_host;
};

// What a file on disk was when the document last read or wrote it: which file (device and
// inode), its size and its modification time. Equal states mean nobody changed the file.
struct DiskState {
  bool known = false;
  std::uint64_t device = 0, inode = 0, size = 0;
  std::int64_t mtimeNs = 0;
  bool operator==(const DiskState&) const = default;
  static DiskState Of(const char* path);  // not known when the file cannot be found
  static DiskState OfOpen(HANDLE fd);
};

// Installs the process-wide host; null restores the default (messages to stderr,
// questions answered "no"/cancel). Returns the previous one.
DocumentHost* SetDocumentHost(DocumentHost* host);
DocumentHost& GetDocumentHost();

// ---------------------------------------------------------------------------------------
// Print job state shared between the print loop and the view's print hooks.
struct CPrintInfo {
  UINT m_nCurPage = 1;
  UINT m_nMinPage = 1;
  UINT m_nMaxPage = 0xFFFF;
  UINT m_nFromPage = 1;
  UINT m_nToPage = 0xFFFF;
  BOOL m_bContinuePrinting = 1;
  BOOL m_bDirect = 0;   // printing without the print dialog
  BOOL m_bPreview = 0;
  RECT m_rectDraw;      // the page's printable area for the current page

  void SetMinPage(UINT n) { m_nMinPage = n; }
  void SetMaxPage(UINT n) { m_nMaxPage = n; }
  UINT GetFromPage() const { return m_nFromPage; }
  UINT GetToPage() const { return m_nToPage; }
};

// The framework's print preparation: the print dialog, or for a direct print the printer
// chosen beforehand; false cancels the job. The print loop installs it for its run; with
// none installed the loop's own device is used as it is.
using PreparePrintingHandler = std::function<bool(CPrintInfo&)>;
// Returns the handler installed before.
PreparePrintingHandler SetPreparePrintingHandler(PreparePrintingHandler handler);

// ---------------------------------------------------------------------------------------
class CView : public CCmdTarget {
 public:
  CView() = default;
  virtual ~CView();  // leaves its document's view list
  CView(const CView&) = delete;
  CView& operator=(const CView&) = delete;

  CDocument* GetDocument() const { return m_pDocument; }

  // After a document was started or opened: the default asks for a full update.
  virtual void OnInitialUpdate();
  virtual void OnUpdate(CView* sender, long hint, void* hintObject);
  virtual void OnDraw(IDeviceContext* dc);

  virtual void OnPrepareDC(IDeviceContext* dc, CPrintInfo* info);
  virtual bool OnPreparePrinting(CPrintInfo* info);
  // What an OnPreparePrinting calls: the print dialog or the direct printer.
  bool DoPreparePrinting(CPrintInfo* info);
  virtual void OnBeginPrinting(IDeviceContext* dc, CPrintInfo* info);
  virtual void OnPrint(IDeviceContext* dc, CPrintInfo* info);  // default: OnDraw
  virtual void OnEndPrinting(IDeviceContext* dc, CPrintInfo* info);

 protected:
  CDocument* m_pDocument = nullptr;
  friend class CDocument;
};

// ---------------------------------------------------------------------------------------
class CDocument : public CCmdTarget {
 public:
  CDocument();
  virtual ~CDocument();  // detaches any views still attached
  CDocument(const CDocument&) = delete;
  CDocument& operator=(const CDocument&) = delete;

  const std::string& GetPathName() const { return m_strPathName; }
  // Sets the path and the title (the file's name without its folder).
  virtual void SetPathName(const char* path);
  const std::string& GetTitle() const { return m_strTitle; }
  virtual void SetTitle(const char* title);
  // Forgets the path; the title becomes the name of an untitled document.
  void SetDefaultTitle();
  static const char* UntitledName();

  BOOL IsModified() const { return m_bModified; }
  virtual void SetModifiedFlag(BOOL modified = 1);

  // Views. Adding or removing one calls OnChangedViewList.
  void AddView(CView* view);
  void RemoveView(CView* view);
  const std::vector<CView*>& GetViews() const { return m_views; }
  void UpdateAllViews(CView* sender, long hint = 0, void* hintObject = nullptr);

  virtual void DeleteContents();
  virtual void Serialize(CArchive& ar);
  virtual void OnChangedViewList();

  // The framework's sequences, in the order a document class extends them:
  //  new:  DeleteContents, SetModifiedFlag(0)
  //  open: open the file (failure: report, nothing touched), DeleteContents,
  //        SetModifiedFlag(1), Serialize(load), SetModifiedFlag(0); an exception from
  //        Serialize is reported, the contents are emptied again and 0 returned
  //  save: write through a temporary file beside the target, Serialize(store), then
  //        replace the target; failure is reported, the target stays as it was, 0 returned
  virtual BOOL OnNewDocument();
  virtual BOOL OnOpenDocument(const char* path);
  virtual BOOL OnSaveDocument(const char* path);
  virtual void OnCloseDocument();
  virtual BOOL CanCloseFrame();  // SaveModified
  virtual BOOL SaveModified();   // asks when modified; 0 when the user cancels

  // The commands on top of the sequences (File New, Open, Save, Save As). New and Open
  // give every view its OnInitialUpdate afterwards. When an open fails after the old
  // text was already dropped, the document starts over as a new one.
  BOOL NewDocumentFile();
  BOOL OpenDocumentFile(const char* path);
  BOOL DoSave(const char* path, bool replacePath = true);  // null path: ask for one
  BOOL DoFileSave();

  // The message the sequences show for a failure (overridable for other wording).
  virtual void ReportSaveLoadException(const char* path, const std::exception* e,
                                       bool saving);
  // After a failed write in place: where the old contents were kept.
  void ReportRecoveryCopy(const std::string& copy);

  // Changes made to the file by other programs. The state is taken when the file is
  // opened and when it is saved under the document's name; DoSave asks before writing over
  // a file that changed since. CheckFileOnDisk is for the moments the user may have been
  // elsewhere (the window becomes active again, the open file is opened again): an
  // unmodified document reads the changed file again, a modified one asks first (once per
  // change). A file another program deleted is told once; the document becomes modified,
  // so that a save writes it again. Returns whether the document changed (read again, or
  // modified for a file that is gone).
  bool HasChangedOnDisk() const;
  virtual BOOL CheckFileOnDisk();

 protected:
  // Reads the document's own file again; a document class may keep more than the text
  // across it (the caret's line).
  virtual BOOL ReloadFromDisk();

  std::string m_strPathName;
  std::string m_strTitle;
  BOOL m_bModified = 0;
  std::vector<CView*> m_views;
  DiskState m_diskState;       // of m_strPathName when last read or written
  DiskState m_diskStateAsked;  // the change the user was last asked about
  DiskState m_diskStateOpened; // taken by the last successful OnOpenDocument
  bool m_bToldDeleted = false;  // the user knows the file is gone
};
