// The 结果曲线 panel: a run's tables followed while they grow, columns ticked onto axes of
// their own unit, the wheel, dragging and the cross-hair, export, the designed curve and
// its table, and the pixels of a followed run that must hold.
#include <gtest/gtest.h>

#include <QApplication>
#include <QChart>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QMainWindow>
#include <QMouseEvent>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTreeWidget>
#include <QValueAxis>
#include <QWheelEvent>
#include <cmath>
#include <cstdio>
#include <functional>

#include "app/CinderApp.h"
#include "app/CurveChartView.h"
#include "app/CurvesPanel.h"
#include "app/MainFrame.h"
#include "app/Resources.h"
#include "QtTestUtil.h"

namespace {

// Rows as the simulator writes them (ES15.7E3, comma separated).
QByteArray Row(std::initializer_list<double> values) {
  QByteArray line;
  for (double v : values) {
    if (!line.isEmpty()) line += ',';
    int exp = v == 0 ? 0 : int(std::floor(std::log10(std::fabs(v))));
    double m = v == 0 ? 0 : v / std::pow(10.0, exp);
    char digits[40], field[48];
    std::snprintf(digits, sizeof digits, "%.7fE%c%03d", m, exp < 0 ? '-' : '+', std::abs(exp));
    std::snprintf(field, sizeof field, "%15s", digits);
    line += field;
  }
  return line + '\n';
}

void Append(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::Append));
  f.write(bytes);
}

// A t² fire of 500 kW at 100 s, as the run reports it, up to `until` seconds.
QByteArray HrrRows(int from, int until) {
  QByteArray rows;
  for (int t = from; t <= until; t += 2) {
    double q = 500.0 * std::min(1.0, (t / 100.0) * (t / 100.0)) * (1 + 0.03 * std::sin(t * 0.7));
    rows += Row({double(t), q, -0.35 * q, -0.5 * q, -0.1 * q, q / 45000.0});
  }
  return rows;
}

QByteArray DevcRows(int from, int until) {
  QByteArray rows;
  for (int t = from; t <= until; t += 2)
    rows += Row({double(t), 20 + 180 * (1 - std::exp(-t / 60.0)), 20 + 90 * (1 - std::exp(-t / 90.0))});
  return rows;
}

const char kHrrHead[] =
    "s,kW,kW,kW,kW,kg/s\nFDS_HRR_Time,HRR,RAD_LOSS,CONV_LOSS,COND_LOSS,BURN_RATE\n";
// Device names in GBK: 顶棚温度 and 门口温度.
const char kDevcHead[] =
    "s,C,C\nFDS Time,\"\xB6\xA5\xC5\xEF\xCE\xC2\xB6\xC8\",\"\xC3\xC5\xBF\xDA\xCE\xC2\xB6\xC8\"\n";

// The designed fire of the picture: a 1 m² burner at 500 kW/m², TAU_Q = -100.
scenario::DesignedFire Burner() {
  scenario::FireInput in;
  scenario::FireMesh mesh;
  mesh.ijk[0] = mesh.ijk[1] = 40;
  mesh.ijk[2] = 20;
  const double xb[6] = {0, 4, 0, 4, 0, 2};
  std::copy(std::begin(xb), std::end(xb), mesh.xb);
  in.meshes.push_back(mesh);
  scenario::FireSurface s;
  s.id = "BURNER";
  s.hasHrrpua = true;
  s.hrrpua = 500;
  s.tauQ = -100;
  in.surfaces.push_back(s);
  scenario::FirePatch vent;
  vent.isVent = true;
  const double vxb[6] = {1.5, 2.5, 1.5, 2.5, 0, 0};
  std::copy(std::begin(vxb), std::end(vxb), vent.xb);
  vent.surf.fill("BURNER");
  in.patches.push_back(vent);
  in.tEnd = 300;
  return scenario::ComputeDesignedFire(in);
}

int CountNear(const QImage& img, QColor c, int tolerance = 40) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      QColor p = img.pixelColor(x, y);
      if (std::abs(p.red() - c.red()) + std::abs(p.green() - c.green()) + std::abs(p.blue() - c.blue()) < tolerance)
        ++n;
    }
  return n;
}

struct CurvesTest : ::testing::Test {
  QTemporaryDir dir;
  QMainWindow frame;
  CCurvesPanel* panel = new CCurvesPanel(&frame);
  QString hrr = dir.filePath("job_hrr.csv"), devc = dir.filePath("job_devc.csv");
  void SetUp() override {
    frame.resize(1000, 640);
    frame.show();
    panel->Show();
    panel->Dock()->setFloating(false);
    QApplication::processEvents();
  }
  QList<QLineSeries*> Series() {
    QList<QLineSeries*> out;
    for (QAbstractSeries* s : panel->ChartView()->chart()->series()) out << static_cast<QLineSeries*>(s);
    return out;
  }
  QValueAxis* TimeAxis() {
    return static_cast<QValueAxis*>(panel->ChartView()->chart()->axes(Qt::Horizontal).first());
  }
};

TEST_F(CurvesTest, FollowsGrowingTablesAndAddsColumnsOnAxesOfTheirUnit) {
  Append(hrr, kHrrHead);
  Append(hrr, HrrRows(0, 40));
  panel->Follow(QFile::encodeName(dir.path()).toStdString(), "job", 300);
  panel->ReadAll();
  // The heat release is shown unasked, against a time axis to T_END.
  ASSERT_EQ(Series().size(), 1);
  EXPECT_EQ(Series()[0]->name(), "HRR");
  EXPECT_EQ(Series()[0]->count(), 21);
  EXPECT_DOUBLE_EQ(TimeAxis()->max(), 300);
  QTreeWidget* list = panel->ColumnList();
  ASSERT_EQ(list->topLevelItemCount(), 1);
  EXPECT_EQ(list->topLevelItem(0)->text(0), "job_hrr.csv");
  ASSERT_EQ(list->topLevelItem(0)->childCount(), 5);
  EXPECT_EQ(list->topLevelItem(0)->child(0)->checkState(0), Qt::Checked);
  EXPECT_EQ(list->topLevelItem(0)->child(4)->text(1), "kg/s");

  // More rows, half a row, and a device table that appears later.
  QByteArray more = HrrRows(42, 60);
  Append(hrr, more + Row({62, 1, 2, 3, 4, 5}).left(30));
  Append(devc, kDevcHead);
  Append(devc, DevcRows(0, 60));
  ASSERT_TRUE(WaitFor([&] { return list->topLevelItemCount() == 2 && Series()[0]->count() == 31; }));
  EXPECT_EQ(list->topLevelItem(1)->text(0), "job_devc.csv");
  ASSERT_EQ(list->topLevelItem(1)->childCount(), 2);
  EXPECT_EQ(list->topLevelItem(1)->child(0)->text(0), Q("顶棚温度"));
  EXPECT_EQ(list->topLevelItem(1)->child(0)->text(1), Q("°C"));

  // A temperature gets an axis of its own, titled in Chinese; a second one shares it.
  list->topLevelItem(1)->child(0)->setCheckState(0, Qt::Checked);
  EXPECT_TRUE(panel->ShowColumn("devc", "\xC3\xC5\xBF\xDA\xCE\xC2\xB6\xC8", true));
  ASSERT_EQ(Series().size(), 3);
  QStringList titles;
  for (QAbstractAxis* a : panel->ChartView()->chart()->axes(Qt::Vertical)) titles << a->titleText();
  EXPECT_EQ(titles, (QStringList{Q("热释放速率 kW"), Q("温度 °C")}));
  // Unticking both drops the axis again.
  panel->ShowColumn("devc", "\xB6\xA5\xC5\xEF\xCE\xC2\xB6\xC8", false);
  panel->ShowColumn("devc", "\xC3\xC5\xBF\xDA\xCE\xC2\xB6\xC8", false);
  EXPECT_EQ(panel->ChartView()->chart()->axes(Qt::Vertical).size(), 1);

  // A row that is not numbers is said, not drawn.
  Append(hrr, Row({62, 1, 2, 3, 4, 5}).mid(30) + "not,a,row\n");
  ASSERT_TRUE(WaitFor([&] { return panel->Status()->isVisible(); }));
  EXPECT_EQ(panel->Status()->text().contains(Q("job_hrr.csv 中有 1 行不是数字")), true) << panel->Status()->text().toStdString();

  // A new run rewrites the table: the curve starts again with it.
  QFile::remove(hrr);
  Append(hrr, kHrrHead);
  Append(hrr, HrrRows(0, 4));
  ASSERT_TRUE(WaitFor([&] { return Series().size() == 1 && Series()[0]->count() == 3; }));
  EXPECT_FALSE(panel->Status()->isVisible());
}

TEST_F(CurvesTest, WheelZoomsDragPansAndTheCrossHairReadsOff) {
  Append(hrr, kHrrHead);
  Append(hrr, HrrRows(0, 300));
  panel->Follow(QFile::encodeName(dir.path()).toStdString(), "job", 300);
  panel->ReadAll();
  panel->SetDesigned(Burner());
  QApplication::processEvents();
  CCurveChartView* view = panel->ChartView();
  const QRectF plot = view->chart()->plotArea();
  ASSERT_GT(plot.width(), 100);
  const QPointF mid = view->mapFromScene(plot.center());

  // One notch in, about the middle: the time range shrinks to 0.8 about 150 s.
  QWheelEvent wheel(mid, view->mapToGlobal(mid.toPoint()), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(view->viewport(), &wheel);
  EXPECT_NEAR(TimeAxis()->min(), 150 - 0.8 * 150, 1.0);
  EXPECT_NEAR(TimeAxis()->max(), 150 + 0.8 * 150, 1.0);

  // Dragging left by a tenth of the plot moves the time on by a tenth of the range.
  const double before = TimeAxis()->min(), span = TimeAxis()->max() - TimeAxis()->min();
  QMouseEvent press(QEvent::MouseButtonPress, mid, view->mapToGlobal(mid.toPoint()), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view->viewport(), &press);
  const QPointF to = mid - QPointF(plot.width() / 10, 0);
  QMouseEvent move(QEvent::MouseMove, to, view->mapToGlobal(to.toPoint()), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(view->viewport(), &move);
  QMouseEvent release(QEvent::MouseButtonRelease, to, view->mapToGlobal(to.toPoint()), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(view->viewport(), &release);
  EXPECT_NEAR(TimeAxis()->min(), before + span / 10, span / 100);

  // Growing data does not undo the user's zoom; the reset does.
  Append(hrr, HrrRows(302, 320));
  panel->ReadAll();
  EXPECT_NEAR(TimeAxis()->min(), before + span / 10, span / 100);
  panel->ResetZoom();
  EXPECT_DOUBLE_EQ(TimeAxis()->min(), 0);
  EXPECT_DOUBLE_EQ(TimeAxis()->max(), 320);

  // The cross-hair at 100 s reads the computed and the designed value there.
  const QPointF at = view->mapFromScene(QPointF(plot.left() + plot.width() * 100.0 / 320.0, plot.center().y()));
  QMouseEvent hover(QEvent::MouseMove, at, view->mapToGlobal(at.toPoint()), Qt::NoButton, Qt::NoButton,
                    Qt::NoModifier);
  QApplication::sendEvent(view->viewport(), &hover);
  double t = 0;
  ASSERT_TRUE(view->PointedTime(t));
  EXPECT_NEAR(t, 100, 1.5);
}

TEST_F(CurvesTest, DesignedCurveItsTableAndWhatCannotBeComputed) {
  scenario::DesignedFire fire = Burner();
  fire.uncomputed.push_back("SURF 'LATER' 的 RAMP 'R' 由装置 'SD' 触发，开始时间在运行前无法得知");
  panel->SetDesigned(fire);
  ASSERT_EQ(Series().size(), 1);
  EXPECT_EQ(Series()[0]->name(), Q("设计热释放速率"));
  EXPECT_EQ(Series()[0]->pen().style(), Qt::DashLine);
  QTableWidget* table = panel->DesignTable();
  ASSERT_EQ(table->rowCount(), 1);
  EXPECT_EQ(table->item(0, 0)->text(), "BURNER");
  EXPECT_EQ(table->item(0, 2)->text(), "1");
  EXPECT_EQ(table->item(0, 4)->text(), "500");
  EXPECT_TRUE(panel->DesignSummary()->text().contains(Q("峰值 500 kW，100 s 时达到")));
  EXPECT_TRUE(panel->DesignSummary()->text().contains(Q("无法计算")));
  EXPECT_TRUE(panel->DesignSummary()->text().contains("SD"));
}

TEST_F(CurvesTest, ExportsPngAndSvgAndThinsALongRunToThePixels) {
  QByteArray rows = kHrrHead;
  for (int i = 0; i < 200000; ++i) rows += Row({i * 0.01, 100.0 + (i % 7), 0, 0, 0, 0});
  Append(hrr, rows);
  panel->Follow(QFile::encodeName(dir.path()).toStdString(), "job", 10);
  panel->ReadAll();
  QApplication::processEvents();
  const int width = int(panel->ChartView()->chart()->plotArea().width());
  EXPECT_LE(panel->PointsDrawn(), 4 * std::max(width, 50) + 2);
  EXPECT_GT(panel->PointsDrawn(), width);

  const QString png = dir.filePath("c.png"), svg = dir.filePath("c.svg");
  ASSERT_TRUE(panel->ExportPng(png));
  QImage img(png);
  EXPECT_EQ(img.size(), panel->ChartView()->size() * panel->ChartView()->devicePixelRatio());
  ASSERT_TRUE(panel->ExportSvg(svg));
  QFile f(svg);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(f.readAll());
  EXPECT_TRUE(text.contains("<svg"));
  EXPECT_TRUE(text.contains(Q("结果曲线")));
  EXPECT_FALSE(panel->ExportPng(dir.filePath("no/such/folder/c.png")));
}

// The window with a followed run: the computed curve and the dashed designed one, drawn.
TEST(CurvesWindow, AFollowedRunBesideItsDesign) {
  QTemporaryDir dir;
  CCinderApp app;
  app.SetSettingsFile(dir.filePath("settings.ini"));
  const QString file = dir.filePath("room.fds");
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("&HEAD CHID='room' /\n&TIME T_END=300 /\n&MESH IJK=40,40,20, XB=0,4,0,4,0,2 /\n"
            "&SURF ID='BURNER', HRRPUA=500, TAU_Q=-100 /\n&VENT XB=1.5,2.5,1.5,2.5,0,0, SURF_ID='BURNER' /\n");
  }
  Append(dir.filePath("room_hrr.csv"), QByteArray(kHrrHead) + HrrRows(0, 180));
  Append(dir.filePath("room_devc.csv"), QByteArray(kDevcHead) + DevcRows(0, 180));
  ASSERT_TRUE(app.InitInstance({QFile::encodeName(file).toStdString()}));
  CMainFrame* frame = app.Frame();
  frame->resize(1200, 720);
  app.OnCommand(ID_VIEW_CURVES);
  frame->resizeDocks({app.CurvesPanel()->Dock()}, {760}, Qt::Horizontal);
  CCurvesPanel* panel = app.CurvesPanel();
  ASSERT_TRUE(panel->Dock()->isVisible());
  ASSERT_TRUE(WaitFor([&] { return panel->ColumnList()->topLevelItemCount() == 2 && panel->PointsDrawn() > 100; }));
  // The design comes from the scenario itself.
  ASSERT_EQ(panel->DesignTable()->rowCount(), 1);
  EXPECT_EQ(panel->DesignTable()->item(0, 0)->text(), "BURNER");
  EXPECT_TRUE(panel->DesignSummary()->text().contains(Q("峰值 500 kW，100 s 时达到")));
  panel->ShowColumn("devc", "\xB6\xA5\xC5\xEF\xCE\xC2\xB6\xC8", true);
  QApplication::processEvents();

  QImage chart = panel->ChartView()->grab().toImage();
  EXPECT_GT(CountNear(chart, QColor(200, 40, 20)), 100);  // the dashed design
  QColor computed;
  for (QAbstractSeries* s : panel->ChartView()->chart()->series())
    if (s->name() == "HRR") computed = static_cast<QLineSeries*>(s)->color();
  ASSERT_TRUE(computed.isValid());
  EXPECT_GT(CountNear(chart, computed), 100);  // the computed heat release

  QByteArray out = qgetenv("SCORCHPAD_SCREENS_DIR");
  if (!out.isEmpty()) {
    EXPECT_TRUE(frame->grab().save(QDir(QString::fromLocal8Bit(out)).filePath("curves.png")));
  }
}

}  // namespace
