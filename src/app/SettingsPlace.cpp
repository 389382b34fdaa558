#include "app/SettingsPlace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString MoveOldSettings(const QString& configFolder) {
  const QString now = configFolder + QStringLiteral("/Scorchpad/Scorchpad.conf");
  const QString old = configFolder + '/' + QString::fromLatin1(kOldSettingsFolder) +
                      QStringLiteral("/Scorchpad.conf");
  if (QFileInfo::exists(now) || !QFileInfo::exists(old)) return now;
  QDir().mkpath(QFileInfo(now).path());
  // A rename keeps the file whole; across file systems the toolkit copies and removes.
  if (QFile::rename(old, now)) QDir().rmdir(QFileInfo(old).path());  // only when empty
  return now;
}
