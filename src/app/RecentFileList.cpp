#include "app/RecentFileList.h"

#include <QDir>
#include <QFile>

#include "app/FileNames.h"

void CRecentFileList::Add(const QByteArray& path) {
  if (path.isEmpty()) return;
  QByteArray full = AbsoluteName(path);
  if (!m_entries.isEmpty() && m_entries.first() == full) return;
  m_entries.removeAll(full);
  m_entries.prepend(full);
  while (m_entries.size() > m_nSize) m_entries.removeLast();
  Changed();
}

void CRecentFileList::Add(const QString& path) { Add(QFile::encodeName(path)); }

void CRecentFileList::Remove(int index) {
  if (index < 0 || index >= m_entries.size()) return;
  m_entries.removeAt(index);
  Changed();
}

void CRecentFileList::ReadList(QSettings& settings) {
  m_entries.clear();
  settings.beginGroup(kSection);
  for (int i = 1; i <= m_nSize; ++i) {
    QVariant value = settings.value(QString(kEntryFormat).arg(i));
    // A name that is not text was written as bytes.
    QByteArray path = value.typeId() == QMetaType::QByteArray ? value.toByteArray()
                                                              : QFile::encodeName(value.toString());
    if (!path.isEmpty() && !m_entries.contains(path)) m_entries.append(path);
  }
  settings.endGroup();
}

void CRecentFileList::WriteList(QSettings& settings) const {
  settings.beginGroup(kSection);
  settings.remove("");  // entries beyond the current ones must not come back
  for (int i = 0; i < m_entries.size(); ++i) {
    const QByteArray& path = m_entries[i];
    QString text = QFile::decodeName(path);
    // Readable text where the name is text; the bytes themselves where it is not.
    QVariant value = QFile::encodeName(text) == path ? QVariant(text) : QVariant(path);
    settings.setValue(QString(kEntryFormat).arg(i + 1), value);
  }
  settings.endGroup();
  settings.sync();
}

QString CRecentFileList::DisplayPath(int index) const {
  if (index < 0 || index >= m_entries.size()) return {};
  return QDir::toNativeSeparators(DisplayName(m_entries[index]));
}

QString CRecentFileList::MenuText(int index) const {
  if (index < 0 || index >= m_entries.size()) return {};
  QString path = AbbreviatePath(DisplayPath(index), kMaxDisplayColumns);
  path.replace('&', "&&");
  return QString("&%1 %2").arg(index + 1).arg(path);
}
