#include "app/RecentFileList.h"

#include <QDir>
#include <QFileInfo>

void CRecentFileList::Add(const QString& path) {
  if (path.isEmpty()) return;
  QString full = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  m_entries.removeAll(full);
  m_entries.prepend(full);
  while (m_entries.size() > m_nSize) m_entries.removeLast();
}

void CRecentFileList::Remove(int index) {
  if (index >= 0 && index < m_entries.size()) m_entries.removeAt(index);
}

void CRecentFileList::ReadList(QSettings& settings) {
  m_entries.clear();
  settings.beginGroup(kSection);
  for (int i = 1; i <= m_nSize; ++i) {
    QString path = settings.value(QString(kEntryFormat).arg(i)).toString();
    if (!path.isEmpty() && !m_entries.contains(path)) m_entries.append(path);
  }
  settings.endGroup();
}

void CRecentFileList::WriteList(QSettings& settings) const {
  settings.beginGroup(kSection);
  settings.remove("");  // entries beyond the current ones must not come back
  for (int i = 0; i < m_entries.size(); ++i)
    settings.setValue(QString(kEntryFormat).arg(i + 1), m_entries[i]);
  settings.endGroup();
  settings.sync();
}

QString CRecentFileList::MenuText(int index) const {
  if (index < 0 || index >= m_entries.size()) return {};
  QString path = QDir::toNativeSeparators(m_entries[index]);
  path.replace('&', "&&");
  return QString("&%1 %2").arg(index + 1).arg(path);
}
