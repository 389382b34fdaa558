// The recent-file list: up to a fixed number of paths, most recent first, kept in the
// settings store between runs.
#pragma once
#include <QSettings>
#include <QString>
#include <QStringList>

class CRecentFileList {
 public:
  static constexpr const char* kSection = "Recent File List";
  static constexpr const char* kEntryFormat = "File%1";

  explicit CRecentFileList(int size) : m_nSize(size) {}

  int Size() const { return m_nSize; }
  const QStringList& Entries() const { return m_entries; }

  // Puts a path first (as an absolute path), dropping an older entry for the same file
  // and the oldest entry when the list is full.
  void Add(const QString& path);
  void Remove(int index);

  void ReadList(QSettings& settings);
  void WriteList(QSettings& settings) const;

  // The menu text of entry `index`: its number as mnemonic, then the path.
  QString MenuText(int index) const;

 private:
  int m_nSize;
  QStringList m_entries;
};
