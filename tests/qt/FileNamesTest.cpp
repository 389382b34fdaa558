// File names kept as bytes, shown as text, and shortened for the recent-file menu.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <climits>

#include "app/FileNames.h"
#include "QtTestUtil.h"

namespace {

// "房间.fds" in GBK, as a file copied from an old system is named.
const QByteArray kGbkRoom = "\xB7\xBF\xBC\xE4.fds";

TEST(FileNames, ShownAsUtf8OrGbkPartByPart) {
  const std::pair<QByteArray, const char*> cases[] = {
      {"/home/u/room.fds", "/home/u/room.fds"},
      {"/tmp/" + kGbkRoom, "/tmp/房间.fds"},
      {"/项目/" + kGbkRoom, "/项目/房间.fds"},  // a UTF-8 folder over a GBK name
      {"/\xD6\xD0/\xE6\x96\x87.fds", "/中/文.fds"},
  };
  for (const auto& [bytes, shown] : cases) EXPECT_EQ(Q(shown), DisplayName(bytes));
  // A message quoting such a name reads whole.
  EXPECT_EQ(Q("无法打开文件“/tmp/房间.fds”。\n文件或文件夹不存在。"),
            DisplayText("无法打开文件“/tmp/" + kGbkRoom.toStdString() + "”。\n文件或文件夹不存在。"));
}

TEST(FileNames, AbsoluteAndCleanKeepingTheBytes) {
  char cwd[PATH_MAX];
  ASSERT_TRUE(::getcwd(cwd, sizeof cwd));
  const std::pair<QByteArray, QByteArray> cases[] = {
      {"/a/./b/../" + kGbkRoom, "/a/" + kGbkRoom},
      {"//a//b/", "/a/b"},
      {"/..", "/"},
      {"x.fds", QByteArray(cwd) + "/x.fds"},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(out, AbsoluteName(in)) << in.toStdString();
}

// The save dialog shows a GBK name decoded; taking it as shown must mean the same file.
TEST(FileNames, ChosenNameKeepsTheOfferedBytes) {
  const QByteArray offered = "/tmp/d\xB7\xBF/" + kGbkRoom;
  EXPECT_EQ(offered, ChosenName(Q("/tmp/d房/房间.fds"), offered));
  EXPECT_EQ(QByteArray("/tmp/d\xB7\xBF/new.fds"), ChosenName(Q("/tmp/d房/new.fds"), offered));
  EXPECT_EQ(QFile::encodeName(Q("/tmp/其他.fds")), ChosenName(Q("/tmp/其他.fds"), offered));
  EXPECT_EQ(QFile::encodeName(Q("/w/无标题.fds")), ChosenName(Q("/w/无标题.fds"), "无标题"));
}

TEST(FileNames, LongPathsShortenedInTheMiddle) {
  const QString longName = QString(50, 'n') + ".fds";
  const std::pair<QString, QString> cases[] = {
      {"/home/u/room.fds", "/home/u/room.fds"},
      {"/home/someone/projects/fire/cases/2024/room.fds",
       Q("/home/someone/…/fire/cases/2024/room.fds")},
      // The file name stays whole even when it alone is too long, and the first folder and
      // its own folder still show where it is.
      {"/a/b/" + longName, "/a/b/" + longName},
      {"/home/user/projects/fire/" + longName, Q("/home/…/fire/") + longName},
      {"/data/" + longName, "/data/" + longName},
      {"rel/x/y/" + longName, Q("rel/…/y/") + longName},
      // Wide characters take two columns each.
      {Q("/数据/火灾模拟/房间组/很长的文件夹名字/再一个文件夹/火灾.fds"),
       Q("/数据/火灾模拟/…/再一个文件夹/火灾.fds")},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(out, AbbreviatePath(in, 40)) << in.toStdString();
}

}  // namespace
