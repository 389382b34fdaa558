// The recent-file list: up to a fixed number of paths, most recent first, kept in the
// settings store between runs. Paths are kept as the bytes the system names them by, so
// a name that is not UTF-8 still opens from the list.
#pragma once
#include <QByteArray>
#include <QList>
#include <QSettings>
#include <QString>
#include <functional>

class CRecentFileList {
 public:
  static constexpr const char* kSection = "Recent File List";
  static constexpr const char* kEntryFormat = "File%1";
  // Longer entries are shortened in the menu, so the menu keeps its shortcut column on
  // the screen.
  static constexpr int kMaxDisplayColumns = 40;

  explicit CRecentFileList(int size) : m_nSize(size) {}

  int Size() const { return m_nSize; }
  const QList<QByteArray>& Entries() const { return m_entries; }

  // Called after every change of the entries, so they can be written at once and survive
  // a process that never reaches its normal end.
  void SetChangeHandler(std::function<void()> handler) { m_onChange = std::move(handler); }

  // Puts a path first (as an absolute path), dropping an older entry for the same file
  // and the oldest entry when the list is full.
  void Add(const QByteArray& path);
  void Add(const QString& path);
  void Add(const char* path) { Add(QByteArray(path)); }
  void Remove(int index);

  void ReadList(QSettings& settings);
  void WriteList(QSettings& settings) const;

  // The menu text of entry `index`: its number as mnemonic, then the path, shortened in
  // the middle when it is long.
  QString MenuText(int index) const;
  // The whole path of entry `index` as the user reads it.
  QString DisplayPath(int index) const;

 private:
  void Changed() const {
    if (m_onChange) m_onChange();
  }

  int m_nSize;
  QList<QByteArray> m_entries;
  std::function<void()> m_onChange;
};
