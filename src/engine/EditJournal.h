// The recovery journal: the edits a document has not saved yet, kept in a file of their own
// so that a crash, a kill or a power cut loses none of them.
//
// Design: an append-only log of edits against the identity of the file they apply to
// (device, inode, size and modification time when the first edit after a save point came).
// A keystroke costs one small record appended to memory; Flush, which the program calls
// about once a second while edits come in, writes what gathered and syncs it to the disk.
// Nothing is ever written in proportion to the document's size except a compaction: when
// the log has grown to more than twice the text (and past a floor), it is rewritten as one
// snapshot of the whole text, so a long session on a small file keeps a small journal while
// an edit of a 100 MB file never pays for a copy of it. A save, or undoing back to the
// saved text, removes the journal; the next edit starts a new one.
//
// The file holds records of kind, length, payload and checksum; reading stops at the first
// record that is cut short or does not match its checksum (the tail a power cut may leave),
// keeping every edit before it. The journal's process holds an exclusive lock on it, so a
// journal nobody holds is one whose program ended without saving.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/EditObserver.h"

class CLumEditDoc;

namespace journal {

// What names a file's contents cheaply: a save by this or another program changes it.
struct FileIdentity {
  bool exists = false;
  std::uint64_t device = 0, inode = 0;
  std::int64_t size = 0, modifiedNs = 0;
  static FileIdentity Of(const std::string& path);
  bool operator==(const FileIdentity&) const = default;
};

struct Header {
  std::string path;   // the document's file, bytes; empty for a document never saved
  std::string title;  // what the window called it
  FileIdentity file;  // the file as it was when the edits began
  int encoding = 0, eolType = 0;
  std::int64_t startedNs = 0;  // wall clock, nanoseconds since the epoch
};

struct Edit {
  bool insert = false;
  TextPos from{}, to{};  // logical; `to` only for a deletion
  std::string text;      // an insertion's bytes, breaks as CR LF
};

struct Contents {
  Header header;
  bool hasSnapshot = false;  // the text was compacted: replay starts from `snapshot`
  std::vector<std::string> snapshot;  // its logical lines
  std::vector<Edit> edits;
  bool cutShort = false;  // a damaged tail was left out
};

class EditJournal : public IEditObserver {
 public:
  // Journals go to files named `<folder>/<prefix>.journal`; the folder is made when missing.
  EditJournal(std::string folder, std::string prefix);
  ~EditJournal() override;  // closes the file and keeps it: only a save or Remove ends it
  EditJournal(const EditJournal&) = delete;
  EditJournal& operator=(const EditJournal&) = delete;

  // Follows `doc` (its edits and save points) until Detach or destruction.
  void Attach(CLumEditDoc* doc);
  void Detach();

  // Called once when the first unwritten edit arrives after a Flush, so the caller can
  // schedule the next one.
  void SetPendingHandler(std::function<void()> handler) { m_onPending = std::move(handler); }

  void OnTextInserted(TextPos at, const char* text, int len) override;
  void OnTextDeleted(TextPos from, TextPos to) override;
  void OnSavePoint() override;
  void OnTextCleared() override;

  bool HasPending() const { return !m_pending.empty(); }
  // Writes what gathered, which a killed program no longer loses, and has a thread of the
  // journal's own sync it to the disk against a power cut (a sync can take tens of
  // milliseconds, which typing should never wait for); compacts when due. False (with the
  // reason in LastError) when the disk refused: the edits stay in memory for the next try.
  bool Flush();
  // Waits until everything written so far is on the disk.
  void WaitForSync();
  // The journal removed: the edits are saved or were given up by the user.
  void Remove();

  const std::string& FilePath() const { return m_path; }
  bool FileExists() const { return m_fd >= 0; }
  std::int64_t LogBytes() const { return m_logBytes; }
  const std::string& LastError() const { return m_error; }
  // Compaction floor and ratio, lowered by tests.
  void SetCompaction(std::int64_t floorBytes, int ratio) { m_compactFloor = floorBytes, m_compactRatio = ratio; }
  int Compactions() const { return m_compactions; }

 private:
  void Append(char kind, const std::string& payload);
  bool Create();
  bool Compact();
  Header CurrentHeader() const;

  std::string m_folder, m_prefix, m_path;
  CLumEditDoc* m_doc = nullptr;
  int m_fd = -1;
  bool m_started = false;  // the header of the current run of edits is in m_pending or written
  bool m_fromEmpty = false;  // the text was cleared since the last save point: no file under it
  Header m_header;
  std::string m_pending;
  std::int64_t m_logBytes = 0;
  std::int64_t m_compactFloor = 8 << 20;
  int m_compactRatio = 2;
  int m_compactions = 0;
  std::string m_error;
  std::function<void()> m_onPending;

  // The syncing thread: it syncs `m_syncFd` (a duplicate of the journal's descriptor, so
  // a journal removed or compacted meanwhile never pulls it away) whenever asked.
  void RequestSync();
  void SyncLoop();
  std::thread m_syncer;
  std::mutex m_syncMutex;
  std::condition_variable m_syncWake, m_syncDone;
  int m_syncFd = -1;
  std::uint64_t m_syncAsked = 0, m_syncFinished = 0;
  bool m_syncStop = false;
};

// Reads a journal; false with a message when it is not one at all.
bool Read(const std::string& path, Contents& out, std::string* error);

// Applies the journal to `doc`, which must hold its base text (the file it names, as
// opened, or anything when the journal has a snapshot). Every edit is checked against the
// text before it is made; false with a message at the first one that does not fit (the
// edits before it stay made).
bool Replay(const Contents& journal, CLumEditDoc& doc, std::string* error);

// An exclusive lock on a journal nobody holds: the descriptor, or -1 when a running
// program holds it (or it cannot be opened). The caller closes it.
int LockOrphan(const std::string& path);

// The journals in `folder` that no running program holds, newest first.
std::vector<std::string> FindOrphans(const std::string& folder);

// Wall clock and the journal's own write time, for "written at".
std::int64_t NowNs();
std::int64_t ModifiedNs(const std::string& path);

}  // namespace journal
