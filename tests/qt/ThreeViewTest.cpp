// The 三维视图 panel in the real window: the command, caret and highlight following each
// other, edits followed after a pause, errors in the error colour, the camera kept per
// file (also across a restart, through the settings), and the drawn frame from fixed
// cameras. With SCORCHPAD_SCREENS_DIR set, pictures
// of the window are written there (three_view.png, three_view_large.png).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <functional>
#include <iterator>

#include "app/CinderApp.h"
#include "app/MainFrame.h"
#include "app/Resources.h"
#include "app/ThreeViewCameras.h"
#include "app/ThreeViewLink.h"
#include "app/ThreeViewPanel.h"
#include "scenario/CinderDoc.h"
#include "scenario/CinderView.h"

namespace {

const char kRoom[] =
    "&HEAD CHID='room' /\n"                                              // 0
    "&MESH IJK=30,20,15, XB=0,6,0,4,0,3 /\n"                             // 1
    "&SURF ID='BRICK', RGB=160,60,40 /\n"                                // 2
    "&OBST XB=1,2,1,2,0,1, COLOR='RED' / the table\n"                    // 3
    "&OBST XB=0,6,3,3.2,0,3, SURF_ID='BRICK' /\n"                        // 4
    "&HOLE XB=4,5,2.9,3.3,0,2 / the door\n"                              // 5
    "&VENT XB=3,4,0.5,1.5,0,0, SURF_ID='FIRE', RGB=255,128,0 /\n"        // 6
    "&DEVC ID='T1', XYZ=5,1,2.5, QUANTITY='TEMPERATURE' /\n"             // 7
    "&OBST XB=4.5,5.5,0.5,1.5,0,0.5,\n"                                  // 8
    "      COLOR='BLUE' /\n"                                             // 9
    "&SLCF PBY=2, QUANTITY='TEMPERATURE' /\n"                            // 10
    "&TAIL /\n";

// Projects a scene point with the canvas's present camera and size, cut down to whole pixels. The
// result goes stale as soon as the camera moves or the canvas is resized, so work it out again
// after a preset.
QPoint ScreenOf(CSceneCanvas* canvas, scene::Vec3 p) {
  scene::Projector pr(canvas->Camera(), canvas->width(), canvas->height());
  double sx, sy, d;
  EXPECT_TRUE(pr.Project(p, sx, sy, d));
  return QPoint(int(sx), int(sy));
}

class ThreeView : public ::testing::Test {
 protected:
  // A failed ASSERT in here makes gtest skip the test body, so the tests can use link, panel and
  // canvas without checking them for null.
  void SetUp() override {
    app.SetSettingsFile(dir.filePath("settings.ini"));
    Write("room.fds", kRoom);
    ASSERT_TRUE(app.InitInstance({dir.filePath("room.fds").toStdString()}));
    app.Frame()->resize(1100, 700);
    link = app.ThreeView();
    ASSERT_NE(link, nullptr);
    QAction* action = app.Frame()->Action(ID_VIEW_THREE_D);
    ASSERT_NE(action, nullptr);
    // A disabled QAction ignores trigger(), so the command states are brought up to date and
    // checked first.
    app.Frame()->UpdateCommandUI();
    ASSERT_TRUE(action->isEnabled());
    action->trigger();
    panel = link->Panel();
    // Lets the dock be laid out and painted, since the projected points depend on the canvas's
    // size.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    ASSERT_TRUE(panel->isVisible());
    canvas = panel->Canvas();
  }
  // The file is closed, and so fully written, when f goes out of scope; a test may open it in the
  // program straight after. An existing file of that name is replaced.
  void Write(const char* name, const char* text) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  // Takes a logical line and offset and turns them into a display position in place. TextPos holds
  // the offset first, while SelectRange wants the line first. Both ends are the same, so this
  // leaves a caret and no selection.
  void PutCaret(int line, int offset = 0) {
    TextPos at{offset, line};
    app.Document()->LogicalToDisplay(at);
    app.View()->SelectRange(at.nLine, at.nOffset, at.nLine, at.nOffset);
  }
  void Front() {
    panel->PresetAction(scene::Preset::Front)->trigger();
    QApplication::processEvents();
  }
  // Reads the colour drawn at a scene point. The point has to lie on a face that the present
  // camera sees unobstructed, or the colour belongs to whatever stands in front. Alpha is forced
  // to 255 so that the value can be compared with what scene::Shade gives.
  QRgb PixelAt(scene::Vec3 p) {
    const QImage frame = canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint s = ScreenOf(canvas, p);
    return frame.pixel(s) | 0xFF000000u;
  }

  // Declared before app and therefore destroyed after it: the settings file's folder is still
  // there while the program shuts down.
  QTemporaryDir dir;
  CCinderApp app;
  CThreeViewLink* link = nullptr;
  CThreeViewPanel* panel = nullptr;
  CSceneCanvas* canvas = nullptr;
};

TEST_F(ThreeView, TheCommandShowsTheScenariosObjects) {
  const auto& objects = panel->Scene().Objects();
  // Twelve lines, two of which make one record.
  ASSERT_EQ(11u, objects.size());  // one per record, &HEAD and &TAIL included
  EXPECT_EQ(scene::Kind::Mesh, objects[1].kind);
  EXPECT_EQ(0xFF0000u, objects[3].rgb) << "COLOR='RED'";
  EXPECT_EQ(0xA03C28u, objects[4].rgb) << "the colour of its surface";
  // The hole spans y 2.9 to 3.3 and so goes right through the wall's 3 to 3.2. In the wall's face
  // of x 0 to 6 and z 0 to 3 it takes out x 4 to 5, z 0 to 2, which leaves a piece on the left,
  // one on the right and one above the door.
  EXPECT_EQ(3u, objects[4].boxes.size()) << "the door cut out of the wall";
  EXPECT_EQ(0xFF8000u, objects[6].rgb) << "RGB wins over the surface";
  EXPECT_EQ(1u, objects[9].boxes.size()) << "the slice plane";
  EXPECT_TRUE(objects[10].boxes.empty()) << "&TAIL";
  EXPECT_EQ(9, panel->Scene().Records()[8].lastLine) << "a record over two lines";
}

TEST_F(ThreeView, TheCaretHighlightsItsRecordAndAClickMovesTheCaret) {
  Front();
  // Caret into the second line of the blue block's record: that block lights up.
  PutCaret(9, 3);
  link->FollowCaret();
  EXPECT_EQ(8, panel->Highlighted());
  // The middle of the blue block's front: x 4.5 to 5.5, y 0.5, z 0 to 0.5.
  const QRgb lit = PixelAt({5, 0.5, 0.25});
  EXPECT_NE(scene::Shade(0x0000FF, scene::FaceLight(1, 0)), lit) << "tinted";
  EXPECT_GT(qBlue(lit), qRed(lit));
  PutCaret(0);
  link->FollowCaret();
  EXPECT_EQ(-1, panel->Highlighted()) << "&HEAD has nothing to show";
  // The same pixel is back to the plain shade, which shows that the difference seen before came
  // from the highlight.
  EXPECT_EQ(scene::Shade(0x0000FF, scene::FaceLight(1, 0)), PixelAt({5, 0.5, 0.25}));

  // A click on the table's front puts the caret on its record.
  QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, ScreenOf(canvas, {1.5, 1, 0.5}));
  TextPos caret;
  app.View()->GetCaretLogicalPos(&caret, false);
  EXPECT_EQ(3, caret.nLine);
  EXPECT_EQ(3, panel->Highlighted());
  // A click on the vent on the floor, seen from above.
  panel->PresetAction(scene::Preset::Top)->trigger();
  // The centre of the vent, which is flat at z 0 and would be edge-on from the front.
  QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, ScreenOf(canvas, {3.5, 1, 0}));
  app.View()->GetCaretLogicalPos(&caret, false);
  EXPECT_EQ(6, caret.nLine);
}

TEST_F(ThreeView, ARecordOffScreenIsFramedWhenTheCaretComesToIt) {
  Front();
  // Zoom far into the table: the wall's door is out of sight.
  const QPoint table = ScreenOf(canvas, {1.5, 1, 0.5});
  // Twelve wheel notches of 120 units each, all at the same pixel. sendEvent returns after the
  // canvas has handled the event, so no wait is needed before the next check.
  for (int i = 0; i < 12; ++i) {
    QWheelEvent wheel(table, canvas->mapToGlobal(table), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas, &wheel);
  }
  scene::Box door;
  ASSERT_TRUE(panel->Scene().ObjectBounds(5, door));
  // Without this precondition the last check would also pass if the caret had moved nothing.
  ASSERT_FALSE(canvas->Shows(door));
  PutCaret(5);
  link->FollowCaret();
  EXPECT_EQ(5, panel->Highlighted());
  EXPECT_TRUE(canvas->Shows(door));
}

TEST_F(ThreeView, EditsAreFollowedAfterAPauseAndErrorsShowInTheErrorColour) {
  Front();
  const scene::Camera before = canvas->Camera();
  // Raise the table to 2 m: "1,2,1,2,0,1" becomes "1,2,1,2,0,2.0".
  CCinderDoc* doc = app.Document();
  // The offset of the final "1" in the table's XB, 19, counted from the text before it so that it
  // follows kRoom.
  const int at = int(std::strlen("&OBST XB=1,2,1,2,0,"));
  TextPos from{at, 3};
  doc->DeleteText(from, TextPos{at + 1, 3}, nullptr);
  // Set afresh, so the place of the insertion does not depend on what DeleteText did with the
  // variable.
  from = TextPos{at, 3};
  doc->InsertText(from, "2.0", 3, nullptr);
  QElapsedTimer t;
  t.start();
  // Refresh is deliberately not called here: the panel has to notice the edit by itself while
  // qWait runs the event loop. The wait ends early once the top is at 2 and gives up after 5
  // seconds.
  while (panel->Scene().Objects()[3].boxes.at(0).hi[2] != 2 && t.elapsed() < 5000)
    QTest::qWait(50);
  EXPECT_EQ(2, panel->Scene().Objects()[3].boxes.at(0).hi[2]);
  EXPECT_TRUE(canvas->Camera() == before) << "the camera stays where the user put it";

  // The wall's record left open: it is drawn in the error colour.
  const int slash = int(std::strlen("&OBST XB=0,6,3,3.2,0,3, SURF_ID='BRICK' "));
  TextPos open{slash, 4};
  doc->DeleteText(open, TextPos{slash + 1, 4}, nullptr);
  // With the caret on &HEAD nothing is highlighted, so no tint mixes with the error colour.
  // Refresh then brings the scene up to date without the pause.
  PutCaret(0);
  link->Refresh();
  EXPECT_TRUE(panel->Scene().Objects()[4].error);
  // From above, where the translucent slice plane is seen edge-on.
  panel->PresetAction(scene::Preset::Top)->trigger();
  // A point on the wall's top, halfway through its thickness of 3 to 3.2 and well clear of the
  // door at x 4 to 5.
  EXPECT_EQ(scene::Shade(scene::kErrorColor, scene::FaceLight(2, 1)), PixelAt({0.5, 3.1, 3}));
}

TEST_F(ThreeView, EachFileKeepsItsCamera) {
  Write("other.fds", "&MESH IJK=10,10,10, XB=0,1,0,1,0,1 /\n&OBST XB=0.2,0.4,0.2,0.4,0,0.5 /\n");
  panel->PresetAction(scene::Preset::Top)->trigger();
  const scene::Camera roomCamera = canvas->Camera();
  ASSERT_TRUE(app.OpenDocumentFile(dir.filePath("other.fds")));
  link->Refresh();
  EXPECT_EQ(2u, panel->Scene().Objects().size());
  // Rules out one camera shared by both files, which would make the last check pass for nothing.
  EXPECT_FALSE(canvas->Camera() == roomCamera);
  ASSERT_TRUE(app.OpenDocumentFile(dir.filePath("room.fds")));
  link->Refresh();
  EXPECT_TRUE(canvas->Camera() == roomCamera);
}

// A different camera for each i, within the ranges that the settings accept. Values such as -i /
// 3.0 have no short decimal form, so the exact comparison after a round trip fails if digits are
// lost in writing.
scene::Camera SomeCamera(int i) {
  scene::Camera c;
  c.target = {i * 0.1, -i / 3.0, 2.5};
  c.distance = 10 + i;
  c.yaw = 0.01 * i - 1;
  c.pitch = -0.3;
  return c;
}

QByteArray Name(int i) { return "/cases/f" + QByteArray::number(i) + ".fds"; }

TEST(ThreeViewCameras, KeptThroughTheSettingsUpToTheLimit) {
  QTemporaryDir dir;
  const QString ini = dir.filePath("settings.ini");
  CSceneCameras kept;
  // Files 0 to kLimit + 1 push out 0 and 1, and the name that is not UTF-8 pushes out 2. That
  // leaves 3 to kLimit + 1 and that name, kLimit in all. Keeping file 5 again changes its place
  // but not the count.
  const int n = CSceneCameras::kLimit + 2;
  for (int i = 0; i < n; ++i) kept.Keep(Name(i), SomeCamera(i));
  const QByteArray gbk("/cases/\xB7\xBF\xBC\xE4.fds");  // not UTF-8
  kept.Keep(gbk, SomeCamera(99));
  kept.Keep(Name(5), SomeCamera(5));  // seen again: the most recent now
  EXPECT_EQ(CSceneCameras::kLimit, kept.Size());
  for (int i : {0, 1, 2}) EXPECT_EQ(nullptr, kept.Find(Name(i))) << "the least recent went";
  {
    // The block ends the life of this QSettings, which writes its pending changes to the file
    // before the next one reads it.
    QSettings s(ini, QSettings::IniFormat);
    kept.Write(s);
  }
  CSceneCameras back;
  QSettings s(ini, QSettings::IniFormat);
  back.Read(s);
  ASSERT_EQ(CSceneCameras::kLimit, back.Size());
  for (int i = 3; i < n; ++i) {
    ASSERT_NE(nullptr, back.Find(Name(i))) << i;
    EXPECT_TRUE(*back.Find(Name(i)) == SomeCamera(i)) << "exactly, " << i;
  }
  ASSERT_NE(nullptr, back.Find(gbk));
  EXPECT_TRUE(*back.Find(gbk) == SomeCamera(99));
  // The order came back too: one more file pushes out the least recent, not file 5.
  back.Keep("/cases/new.fds", SomeCamera(1));
  // The order from the oldest is 3, 4, 6 and so on, with 5 last. Had it been read back reversed,
  // file 5 would go here instead.
  EXPECT_EQ(nullptr, back.Find(Name(3)));
  EXPECT_NE(nullptr, back.Find(Name(5)));
}

TEST(ThreeViewCameras, AStoredValueThatIsNoCameraIsSkipped) {
  QTemporaryDir dir;
  QSettings s(dir.filePath("settings.ini"), QSettings::IniFormat);
  // A valid value is seven numbers: the target's x, y and z, the distance, yaw, pitch and field of
  // view. Each entry breaks one rule or more; 1.6 is just over a quarter turn (about 1.571) and
  // 3.2 just over a half turn (about 3.142).
  const char* const bad[] = {"",
                             "1 2 3",
                             "0 0 0 5 0 0 0.7 8",
                             "a b c d e f g",
                             "0 0 0 nan 0 0 0.7",
                             "0 0 0 inf 0 0 0.7",
                             "0 0 0 0 0 0 0.7",      // no distance
                             "0 0 0 -5 0 0 0.7",
                             "0 0 0 5 0 1.6 0.7",    // beyond straight above
                             "0 0 0 5 0 0 0",        // no field of view
                             "0 0 0 5 0 0 3.2"};
  const int count = int(std::size(bad));
  s.beginWriteArray("ThreeViewCameras", count + 2);
  for (int i = 0; i < count; ++i) {
    s.setArrayIndex(i);
    s.setValue("File", QString("/bad%1.fds").arg(i));
    s.setValue("Camera", QString::fromLatin1(bad[i]));
  }
  s.setArrayIndex(count);
  s.setValue("Camera", "0 0 0 5 0 0 0.7");  // no file
  // The good entry comes last, so it is found only if the reader skips the bad ones instead of
  // stopping at the first.
  s.setArrayIndex(count + 1);
  s.setValue("File", "/good.fds");
  s.setValue("Camera", "1 2 3 5 -1 0.5 0.7");
  // Until the array is closed, s would put the array's prefix before the keys that Read looks up.
  s.endArray();
  CSceneCameras kept;
  kept.Read(s);
  EXPECT_EQ(1, kept.Size());
  ASSERT_NE(nullptr, kept.Find("/good.fds"));
  EXPECT_EQ(5, kept.Find("/good.fds")->distance);
}

// Two sessions of the program, one after the other, with one settings file.
TEST(ThreeViewCameras, AFilesCameraComesBackAfterARestart) {
  QTemporaryDir dir;
  auto write = [&](const char* name, const char* text) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  };
  write("room.fds", kRoom);
  write("other.fds", "&MESH IJK=10,10,10, XB=0,1,0,1,0,1 /\n&OBST XB=0.2,0.4,0.2,0.4,0,0.5 /\n");
  // A symbolic link: another path to the same file.
  ASSERT_TRUE(QFile::link(dir.filePath("room.fds"), dir.filePath("linked.fds")));
  // The program object lives inside the lambda and is gone before the next session starts, so a
  // camera can pass from one to the other only through the files in dir.
  auto session = [&](const char* file, const std::function<void(CCinderApp&, CThreeViewPanel*)>& body) {
    CCinderApp app;
    app.SetSettingsFile(dir.filePath("settings.ini"));
    ASSERT_TRUE(app.InitInstance({dir.filePath(file).toStdString()}));
    app.Frame()->resize(1100, 700);
    app.Frame()->UpdateCommandUI();
    app.Frame()->Action(ID_VIEW_THREE_D)->trigger();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    body(app, app.ThreeView()->Panel());
  };
  scene::Camera top;
  session("room.fds", [&](CCinderApp&, CThreeViewPanel* panel) {
    panel->PresetAction(scene::Preset::Top)->trigger();
    // Changes the canvas's camera in place, so that it differs from the plain preset and cannot be
    // matched later by a view that was merely reset.
    scene::ZoomAt(panel->Canvas()->Camera(), 2, 10, 10, panel->Canvas()->width(),
                  panel->Canvas()->height());
    top = panel->Canvas()->Camera();
    // Kept once the camera has come to rest, without waiting for the program to end.
    auto stored = [&] {
      // Read anew at each poll, as a restarted program would, and looked up under the key that
      // KeyOf makes from the path. Find gives null until the entry is there.
      QSettings s(dir.filePath("settings.ini"), QSettings::IniFormat);
      CSceneCameras kept;
      kept.Read(s);
      const scene::Camera* c = kept.Find(CSceneCameras::KeyOf(dir.filePath("room.fds").toStdString()));
      return c && *c == top;
    };
    QElapsedTimer t;
    t.start();
    while (!stored() && t.elapsed() < 5000) QTest::qWait(50);
    EXPECT_TRUE(stored());
  });
  session("linked.fds", [&](CCinderApp& app, CThreeViewPanel* panel) {
    EXPECT_TRUE(panel->Canvas()->Camera() == top) << "the same file by another name";
    // A file never seen opens with all of it fitted, seen from the side.
    ASSERT_TRUE(app.OpenDocumentFile(dir.filePath("other.fds")));
    app.ThreeView()->Refresh();
    // The expected camera is built by hand, preset first and then fitted to the scene's bounds at
    // the canvas's present size; the comparison is exact.
    scene::Camera fitted;
    scene::SetPreset(fitted, scene::Preset::Iso);
    scene::Fit(fitted, panel->Scene().Bounds(), panel->Canvas()->width(), panel->Canvas()->height());
    EXPECT_TRUE(panel->Canvas()->Camera() == fitted);
  });
}

TEST_F(ThreeView, TheSnapSwitchShowsWhatTheSimulatorSees) {
  // The wall 0.2 m thick in 0.2 m cells stays; a 0.1 m board vanishes into a thin plane.
  Write("thin.fds",
        "&MESH IJK=10,10,10, XB=0,2,0,2,0,2 /\n"
        "&OBST XB=0.5,1.5,1.02,1.12,0,1, COLOR='GREEN' /\n");
  ASSERT_TRUE(app.OpenDocumentFile(dir.filePath("thin.fds")));
  link->Refresh();
  const scene::Box asTyped = panel->Scene().Objects()[1].boxes.at(0);
  // 1.12 - 1.02 is not exactly 0.1 in binary, hence the tolerance.
  EXPECT_NEAR(0.1, asTyped.hi[1] - asTyped.lo[1], 1e-9);
  panel->SnapAction()->trigger();
  const scene::Box snapped = panel->Scene().Objects()[1].boxes.at(0);
  EXPECT_NEAR(0.2, snapped.hi[1] - snapped.lo[1], 1e-9) << "1.02..1.12 becomes 1.0..1.2";
  panel->SnapAction()->trigger();
  EXPECT_FALSE(panel->Scene().Snapped());
}

TEST_F(ThreeView, Pictures) {
  panel->CellsAction()->trigger();
  panel->PresetAction(scene::Preset::Iso)->trigger();
  PutCaret(4);
  link->FollowCaret();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  // The window shows what the canvas drew.
  const QImage shown = canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
  // Both sides are brought to the same pixel format, as the comparison covers the whole image.
  // This check runs with or without the pictures folder; the rest of the test needs it.
  EXPECT_EQ(canvas->Frame().convertToFormat(QImage::Format_RGB32), shown);
  const QByteArray out = qgetenv("SCORCHPAD_SCREENS_DIR");
  if (out.isEmpty()) return;
  QDir dirOut(QString::fromLocal8Bit(out));
  QDir().mkpath(dirOut.path());
  EXPECT_TRUE(app.Frame()->grab().save(dirOut.filePath("three_view.png")));
  for (const char* name : {"room_fire", "office_gbk", "corridor_utf8"}) {
    ASSERT_TRUE(app.OpenDocumentFile(QString::fromStdString(std::string(SCORCHPAD_SOURCE_DIR) +
                                                            "/examples/" + name + ".fds")));
    link->Refresh();
    panel->PresetAction(scene::Preset::Iso)->trigger();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    EXPECT_TRUE(app.Frame()->grab().save(dirOut.filePath(QString("three_view_%1.png").arg(name))));
  }

  // A larger scenario: a two-storey office floor with rooms, doors, furniture and sprinklers.
  std::string text = "&HEAD CHID='office' /\n";
  // Four meshes side by side, each 15 m long: 0 to 15, 15 to 30, up to 60.
  for (int m = 0; m < 4; ++m) {
    char buf[200];
    std::snprintf(buf, sizeof buf, "&MESH IJK=60,40,24, XB=%d,%d,0,20,0,6, COLOR='GRAY' /\n", m * 15, m * 15 + 15);
    text += buf;
  }
  text += "&SURF ID='WALL', RGB=200,200,190 /\n&SURF ID='WOOD', COLOR='TAN' /\n";
  for (int storey = 0; storey < 2; ++storey) {
    const double z0 = storey * 3.0;
    char buf[300];
    std::snprintf(buf, sizeof buf, "&OBST XB=0,60,0,20,%.1f,%.1f, SURF_ID='WALL', TRANSPARENCY=0.35 /\n", z0 + 2.8, z0 + 3.0);
    // Only the lower storey gets its slab, at z 2.8 to 3.0; the upper one stays open at the top.
    if (storey == 0) text += buf;
    for (int room = 0; room < 6; ++room) {
      const double x = room * 10.0;
      std::snprintf(buf, sizeof buf, "&OBST XB=%.1f,%.1f,0,20,%.1f,%.1f, SURF_ID='WALL' /\n", x, x + 0.2, z0, z0 + 2.8);
      text += buf;
      // The door starts 0.1 m before the wall and ends 0.1 m behind it, so it cuts all the way
      // through: for the wall at x 10.0 to 10.2 the hole is 9.9 to 10.3.
      std::snprintf(buf, sizeof buf, "&HOLE XB=%.1f,%.1f,9,10.2,%.1f,%.1f /\n", x - 0.1, x + 0.3, z0, z0 + 2.1);
      text += buf;
      for (int k = 0; k < 4; ++k) {
        // Four tables to a room, 1.2 m wide and 2 m apart from start to start. They stand at y 3
        // to 4 below and 11 to 12 above.
        std::snprintf(buf, sizeof buf, "&OBST XB=%.1f,%.1f,%.1f,%.1f,%.1f,%.1f, SURF_ID='WOOD' /\n", x + 2 + k * 2,
                      x + 3.2 + k * 2, 3.0 + storey * 8, 4.0 + storey * 8, z0, z0 + 0.75);
        text += buf;
        // Storey, room and k together make each ID unique. The device hangs 0.1 m below the top of
        // the storey's walls.
        std::snprintf(buf, sizeof buf, "&DEVC ID='SP%d_%d_%d', XYZ=%.1f,%.1f,%.1f, QUANTITY='TEMPERATURE' /\n", storey, room, k,
                      x + 2.5 + k * 2, 10.0, z0 + 2.7);
        text += buf;
      }
    }
  }
  text += "&OBST XB=0,60,19.8,20,0,6, SURF_ID='WALL' /\n";
  text += "&VENT XB=2,4,5,7,0,0, SURF_ID='FIRE', COLOR='ORANGE' /\n&VENT MB='XMAX', SURF_ID='OPEN' /\n";
  text += "&SLCF PBY=10, QUANTITY='TEMPERATURE' /\n&TAIL /\n";
  Write("office.fds", text.c_str());
  ASSERT_TRUE(app.OpenDocumentFile(dir.filePath("office.fds")));
  link->Refresh();
  app.Frame()->resize(1300, 760);
  // The dock is widened after the window, so that its 760 pixels are shared out of the new width.
  app.Frame()->resizeDocks({panel}, {760}, Qt::Horizontal);
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  // Chosen after the layout has settled, so that the view is set for the canvas's final size.
  panel->PresetAction(scene::Preset::Iso)->trigger();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  EXPECT_TRUE(app.Frame()->grab().save(dirOut.filePath("three_view_large.png")));
}

}  // namespace
