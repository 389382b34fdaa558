#include "app/FileNames.h"

#include <unistd.h>

#include <QByteArrayList>
#include <QFile>
#include <QStringList>
#include <climits>

#include "engine/FileCodec.h"
#include "platform/CodePage.h"

namespace {

bool IsUtf8(const QByteArray& bytes) {
  // An empty name has nothing to decode either way.
  return bytes.isEmpty() ||
         IsValidUtf8(reinterpret_cast<const BYTE*>(bytes.constData()), int(bytes.size()));
}

QString FromGbk(const char* s, qsizetype n) {
  if (n == 0) return {};
  int units = codepage::ToUtf16(s, int(n), nullptr, 0);
  QString out(units, Qt::Uninitialized);
  codepage::ToUtf16(s, int(n), reinterpret_cast<char16_t*>(out.data()), units);
  return out;
}

int Columns(const QString& s) {
  int n = 0;
  for (QChar c : s) n += c.unicode() >= 0x2E80 && !c.isLowSurrogate() ? 2 : 1;
  return n;
}

}  // namespace

QString DisplayName(const QByteArray& bytes) {
  if (IsUtf8(bytes)) return QString::fromUtf8(bytes);
  QStringList parts;
  for (const QByteArray& part : bytes.split('/'))
    parts << (IsUtf8(part) ? QString::fromUtf8(part) : FromGbk(part.constData(), part.size()));
  return parts.join('/');
}

QString DisplayText(const std::string& text) {
  auto* s = reinterpret_cast<const unsigned char*>(text.data());
  qsizetype n = qsizetype(text.size());
  QString out;
  bool gbk = false;  // inside a stretch that is not UTF-8: pairs stay pairs until plain ASCII
  for (qsizetype i = 0; i < n;) {
    int len = s[i] < 0x80 ? 1 : gbk ? 0 : WellFormedUtf8Length(s + i, int(n - i));
    if (len > 0) {
      out += QString::fromUtf8(reinterpret_cast<const char*>(s + i), len);
      gbk = false;
      i += len;
    } else if (codepage::IsLeadByte(s[i]) && i + 1 < n && s[i + 1] >= 0x40) {
      out += FromGbk(reinterpret_cast<const char*>(s + i), 2);
      gbk = true;
      i += 2;
    } else {
      out += QChar(QChar::ReplacementCharacter);
      ++i;
    }
  }
  return out;
}

QByteArray AbsoluteName(const QByteArray& bytes) {
  if (bytes.isEmpty()) return bytes;
  QByteArray full = bytes;
  if (full[0] != '/') {
    char cwd[PATH_MAX];
    QByteArray here = ::getcwd(cwd, sizeof cwd) ? QByteArray(cwd) : QFile::encodeName(".");
    full.prepend(here + '/');
  }
  QByteArrayList kept;
  for (const QByteArray& part : full.split('/')) {
    if (part.isEmpty() || part == ".") continue;
    if (part == "..") {
      if (!kept.isEmpty()) kept.removeLast();
      continue;
    }
    kept << part;
  }
  return '/' + kept.join('/');
}

QByteArray ChosenName(const QString& picked, const QByteArray& offered) {
  if (picked == DisplayName(offered)) return offered;
  qsizetype slash = offered.lastIndexOf('/');
  qsizetype pickedSlash = picked.lastIndexOf('/');
  if (slash >= 0 && pickedSlash >= 0 && picked.left(pickedSlash) == DisplayName(offered.left(slash)))
    return offered.left(slash + 1) + QFile::encodeName(picked.mid(pickedSlash + 1));
  return QFile::encodeName(picked);
}

QString AbbreviatePath(const QString& path, int maxColumns) {
  if (Columns(path) <= maxColumns) return path;
  const QString gap = QString::fromUtf8("…");
  qsizetype slash = path.lastIndexOf('/');
  QString name = path.mid(slash + 1);
  if (slash < 0) return name;
  QStringList dirs = path.left(slash).split('/');
  // Head: the first folder ("" for the root); tail: the folders nearest the file.
  QString head = dirs.value(0), tail;
  qsizetype lo = 1, hi = dirs.size() - 1;
  auto fits = [&](const QString& h, const QString& t) {
    return Columns(h + '/' + gap + t + '/' + name) <= maxColumns;
  };
  if (!fits(head, tail)) {
    // A long name still shows where it lives: the top folder and the one holding the file,
    // the menu growing wider for them rather than dropping every folder.
    if (head.isEmpty() && lo <= hi) head += '/' + dirs[lo++];
    if (lo <= hi) tail = '/' + dirs[hi--];
    if (lo > hi) return path;  // nothing between them to leave out
    return head + '/' + gap + tail + '/' + name;
  }
  // Folders near the file tell more, so the tail grows first.
  bool grew = true;
  while (grew && lo <= hi) {
    grew = false;
    if (lo <= hi && fits(head, '/' + dirs[hi] + tail)) {
      tail.prepend('/' + dirs[hi--]);
      grew = true;
    }
    if (lo <= hi && fits(head + '/' + dirs[lo], tail)) {
      head += '/' + dirs[lo++];
      grew = true;
    }
  }
  if (lo > hi) return path;  // cannot happen for a path that was too long, but stay whole
  return head + '/' + gap + tail + '/' + name;
}
