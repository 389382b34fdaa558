// File names as the system hands them over: bytes, which need not be UTF-8 (a folder
// copied from an old GBK system keeps its GBK names). They stay bytes wherever the
// program keeps or passes them on; only what the user reads is decoded.
#pragma once
#include <QByteArray>
#include <QString>
#include <string>

// A name for the user: each part between slashes as UTF-8 when it is, else as GBK.
QString DisplayName(const QByteArray& bytes);
inline QString DisplayName(const std::string& bytes) {
  return DisplayName(QByteArray::fromStdString(bytes));
}

// A message that may quote a name of either kind: UTF-8 where the bytes are UTF-8, GBK
// for the stretches that are not.
QString DisplayText(const std::string& bytes);

// The absolute, cleaned form of a name ("." and ".." resolved by text, doubled slashes
// dropped), relative names taken from the current folder; the bytes of each part are
// kept as they are. Empty stays empty.
QByteArray AbsoluteName(const QByteArray& bytes);

// A name the user picked in a dialog that was offered `offered`: when the pick is the
// offered name as shown (or lies in its folder as shown), the offered bytes stand for the
// shown text, so a GBK name is written back to the same file and not to a UTF-8 twin.
QByteArray ChosenName(const QString& picked, const QByteArray& offered);

// A path shortened in the middle to about `maxColumns` columns (a wide character counts
// two), keeping the first folder, as many of the last folders as fit and the file name
// whole: "/home/…/cases/room.fds". The first folder and the file's own folder stay even
// when the name alone is longer than `maxColumns`.
QString AbbreviatePath(const QString& path, int maxColumns);
