#include "app/CurvesPanel.h"

#include <QChart>
#include <QDateTime>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMainWindow>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QSvgGenerator>
#include <QTableWidget>
#include <QTreeWidget>
#include <QValueAxis>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/CurveChartView.h"
#include "app/Utf8Text.h"
#include "scenario/CurveThinning.h"
#include "scenario/DesignedFireModel.h"
#include "scenario/Launch.h"
#include "scenario/ResultTable.h"

namespace {

QString Number(double v, int digits = 4) {
  if (std::isnan(v)) return QStringLiteral("—");
  return QString::number(v, 'g', digits);
}

// The name of a table after the job name: "job_hrr.csv" of job "job" is "hrr".
std::string Ending(const std::string& path, const std::string& chid) {
  std::string name = QFileInfo(QFile::decodeName(path.c_str())).fileName().toStdString();
  if (name.size() > chid.size() + 5) return name.substr(chid.size() + 1, name.size() - chid.size() - 5);
  return name;
}

// The value of a column at time t: the row nearest in time.
double ValueAt(const std::vector<double>& time, const std::vector<double>& values, double t) {
  if (time.empty() || values.size() != time.size()) return NAN;
  auto it = std::lower_bound(time.begin(), time.end(), t);
  std::size_t i = std::size_t(it - time.begin());
  if (i == time.size()) i = time.size() - 1;
  if (i > 0 && std::abs(time[i - 1] - t) < std::abs(time[i] - t)) --i;
  return values[i];
}

}  // namespace

struct CCurvesPanel::Table {
  std::unique_ptr<scenario::ResultTable> table;
  std::string ending;
  QTreeWidgetItem* item = nullptr;
};

CCurvesPanel::CCurvesPanel(QMainWindow* frame) : QObject(frame), m_frame(frame) {
  BuildWidgets(frame);
  m_timer.setInterval(kPollMs);
  connect(&m_timer, &QTimer::timeout, this, [this] {
    if (Look()) QTimer::singleShot(0, this, [this] { Look(); });
  });
  connect(&m_fsWatcher, &QFileSystemWatcher::directoryChanged, this, [this] {
    ScanFolder();
    Look();
  });
  connect(m_dock, &QDockWidget::visibilityChanged, this, [this](bool visible) {
    // Only an open panel reads; opening it catches up with what was written meanwhile.
    if (visible) {
      m_timer.start();
      Look();
    } else {
      m_timer.stop();
    }
  });
}

CCurvesPanel::~CCurvesPanel() = default;

void CCurvesPanel::BuildWidgets(QMainWindow* frame) {
  m_dock = new QDockWidget(QString::fromUtf8("结果曲线"), frame);
  m_dock->setObjectName(QStringLiteral("curvesDock"));

  m_chart = new QChart;
  m_chart->legend()->setAlignment(Qt::AlignBottom);
  m_chart->setMargins(QMargins(4, 4, 4, 4));
  m_timeAxis = new QValueAxis;
  m_timeAxis->setTitleText(QString::fromUtf8("时间 s"));
  m_timeAxis->setLabelFormat(QStringLiteral("%g"));
  m_timeAxis->setRange(0, 1);
  m_chart->addAxis(m_timeAxis, Qt::AlignBottom);
  m_view = new CCurveChartView(m_chart);
  m_view->setObjectName(QStringLiteral("curvesChart"));
  m_view->setMinimumSize(360, 240);
  connect(m_view, &CCurveChartView::rangeChangedByUser, this, [this] {
    m_bAutoRange = false;
    Redraw();
  });
  // A wider or narrower plot takes more or fewer points.
  connect(m_chart, &QChart::plotAreaChanged, this, [this] { Redraw(); });
  connect(m_view, &CCurveChartView::resetRequested, this, &CCurvesPanel::ResetZoom);
  connect(m_view, &CCurveChartView::pointerMoved, this, &CCurvesPanel::UpdateReadOut);

  m_list = new QTreeWidget;
  m_list->setObjectName(QStringLiteral("curvesColumns"));
  m_list->setHeaderLabels({QString::fromUtf8("列"), QString::fromUtf8("单位")});
  m_list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  m_list->header()->setStretchLastSection(false);
  m_list->setRootIsDecorated(true);
  connect(m_list, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
    if (m_bFilling || !item->parent()) return;
    const std::size_t table = item->data(0, Qt::UserRole).toULongLong();
    const std::size_t column = item->data(1, Qt::UserRole).toULongLong();
    if (table >= m_tables.size()) return;
    const auto& cols = m_tables[table]->table->Columns();
    if (column >= cols.size()) return;
    std::pair<std::string, std::string> key{m_tables[table]->ending, cols[column].name};
    if (item->checkState(0) == Qt::Checked) {
      m_wanted.insert(key);
      AddCurve(table, column);
    } else {
      m_wanted.erase(key);
      RemoveCurve(table, column);
    }
    UpdateRanges();
    Redraw();
  });

  auto* reset = new QPushButton(QString::fromUtf8("整个过程"));
  reset->setToolTip(QString::fromUtf8("回到整个模拟时间（也可双击图表）"));
  connect(reset, &QPushButton::clicked, this, &CCurvesPanel::ResetZoom);
  auto* png = new QPushButton(QString::fromUtf8("导出 PNG..."));
  connect(png, &QPushButton::clicked, this, [this] { ExportDialog(false); });
  auto* svg = new QPushButton(QString::fromUtf8("导出 SVG..."));
  connect(svg, &QPushButton::clicked, this, [this] { ExportDialog(true); });
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(reset);
  buttons->addStretch(1);
  buttons->addWidget(png);
  buttons->addWidget(svg);

  m_status = new QLabel;
  m_status->setObjectName(QStringLiteral("curvesStatus"));
  m_status->setWordWrap(true);
  m_status->hide();
  m_designSummary = new QLabel;
  m_designSummary->setObjectName(QStringLiteral("designSummary"));
  m_designSummary->setWordWrap(true);
  m_designSummary->hide();
  m_designTable = new QTableWidget(0, 6);
  m_designTable->setObjectName(QStringLiteral("designTable"));
  m_designTable->setHorizontalHeaderLabels(
      {QString::fromUtf8("燃烧表面"), QString::fromUtf8("单位面积 kW/m²"), QString::fromUtf8("面积 m²"),
       QString::fromUtf8("面数"), QString::fromUtf8("峰值 kW"), QString::fromUtf8("增长")});
  m_designTable->horizontalHeader()->setStretchLastSection(true);
  m_designTable->verticalHeader()->hide();
  m_designTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_designTable->setMaximumHeight(110);
  m_designTable->hide();

  auto* right = new QWidget;
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  rightLayout->addLayout(buttons);
  rightLayout->addWidget(m_view, 1);
  rightLayout->addWidget(m_status);
  rightLayout->addWidget(m_designSummary);
  rightLayout->addWidget(m_designTable);
  auto* split = new QSplitter(Qt::Horizontal);
  split->addWidget(m_list);
  split->addWidget(right);
  split->setStretchFactor(1, 1);
  split->setSizes({240, 660});
  m_dock->setWidget(split);
  frame->addDockWidget(Qt::RightDockWidgetArea, m_dock);
  m_dock->hide();
}

void CCurvesPanel::Show() {
  m_dock->show();
  m_dock->raise();
}

std::string CCurvesPanel::Key(std::size_t table) const { return m_tables[table]->ending; }

void CCurvesPanel::Follow(const std::string& folder, const std::string& chid, double tEnd) {
  const bool same = folder == m_folder && chid == m_chid;
  if (same) {
    if (tEnd != m_tEnd) {
      m_tEnd = tEnd;
      if (m_bAutoRange) UpdateRanges();
      Redraw();
    }
    return;
  }
  m_tEnd = tEnd;
  for (Curve& c : m_curves) {
    m_chart->removeSeries(c.series);
    delete c.series;
  }
  m_curves.clear();
  m_tables.clear();
  m_list->clear();
  DropUnusedAxes();
  if (!m_fsWatcher.directories().isEmpty()) m_fsWatcher.removePaths(m_fsWatcher.directories());
  m_folder = folder;
  m_chid = chid;
  m_wanted.clear();
  m_wanted.insert({"hrr", "HRR"});  // the heat release against time, unless told otherwise
  m_bAutoRange = true;
  m_status->clear();
  if (m_folder.empty()) return;
  const QString dir = QFile::decodeName(m_folder.c_str());
  if (QFileInfo(dir).isDir()) m_fsWatcher.addPath(dir);
  ScanFolder();
  UpdateRanges();
  Redraw();
}

void CCurvesPanel::ScanFolder() {
  if (m_folder.empty() || m_chid.empty()) return;
  for (const std::string& path : scenario::ResultTablePaths(m_folder, m_chid)) {
    bool known = std::any_of(m_tables.begin(), m_tables.end(),
                             [&](const auto& t) { return t->table->Path() == path; });
    if (known) continue;
    auto t = std::make_unique<Table>();
    t->table = std::make_unique<scenario::ResultTable>(path);
    t->ending = Ending(path, m_chid);
    t->item = new QTreeWidgetItem(m_list);
    t->item->setText(0, QFileInfo(QFile::decodeName(path.c_str())).fileName());
    t->item->setFirstColumnSpanned(true);
    t->item->setExpanded(true);
    m_tables.push_back(std::move(t));
  }
}

void CCurvesPanel::TakeSource() {
  if (!m_source) return;
  const CurvesSource src = m_source();
  // The scenario's CHID, T_END and design, read again only when it was saved anew: the
  // design as saved is what the simulator is given.
  std::int64_t stamp = -1;
  if (!src.scenarioPath.empty()) {
    QFileInfo info(QFile::decodeName(src.scenarioPath.c_str()));
    stamp = info.exists() ? info.lastModified().toMSecsSinceEpoch() : -1;
  }
  if (src.scenarioPath != m_scenarioPath || stamp != m_scenarioStamp) {
    m_scenarioPath = src.scenarioPath;
    m_scenarioStamp = stamp;
    m_settings = src.scenarioPath.empty() ? scenario::RunSettings{}
                                          : scenario::ReadRunSettingsFromFile(src.scenarioPath);
    SetDesigned(src.scenarioPath.empty() ? scenario::DesignedFire{}
                                         : scenario::DesignedFireOfFile(src.scenarioPath));
  }
  if (src.running) {
    Follow(src.job.folder, src.job.chid, src.job.tEnd);
  } else if (src.scenarioPath.empty()) {
    Follow({}, {}, 0);
  } else {
    std::string folder = scenario::FolderOf(src.scenarioPath);
    if (folder.empty()) folder.push_back('.');  // not = ".": GCC 12's -Wrestrict misfires
    Follow(folder, scenario::JobName(scenario::FileNameOf(src.scenarioPath), m_settings),
           m_settings.tEnd);
  }
}

bool CCurvesPanel::Look() { return Look(true); }

bool CCurvesPanel::Look(bool draw) {
  TakeSource();
  if (m_folder.empty()) return false;
  // A table the run starts later (the device table after the first step) shows up here.
  if (m_looks++ % 4 == 0) ScanFolder();
  // Pieces are read until nothing is left or a few tens of milliseconds are used up; the
  // chart is drawn once after them, however many there were.
  bool more = false, grew = false;
  QStringList problems;
  QElapsedTimer clock;
  clock.start();
  do {
    more = false;
    problems.clear();
    for (std::size_t i = 0; i < m_tables.size(); ++i) {
      scenario::ResultTable& table = *m_tables[i]->table;
      scenario::ResultTable::Update u = table.Poll();
      if (u.restarted || u.headerChanged) TableChanged(i, true);
      if (u.rowsAdded) grew = true;
      more = more || table.MoreToRead();
      if (!table.Problem().empty()) problems << Utf8Text(table.Problem());
      if (table.BadRows())
        problems << QString::fromUtf8("%1 中有 %2 行不是数字，已略过")
                        .arg(QFileInfo(QFile::decodeName(table.Path().c_str())).fileName())
                        .arg(table.BadRows());
    }
  } while (more && clock.elapsed() < kLookBudgetMs);
  if (!problems.isEmpty()) {
    m_status->setText(QStringLiteral("<span style='color:#b00000'>") + problems.join(QStringLiteral("<br>")) +
                      QStringLiteral("</span>"));
  } else {
    m_status->clear();
  }
  m_status->setVisible(!problems.isEmpty());
  if (grew) m_bDirty = true;
  if (draw && m_bDirty) {
    m_bDirty = false;
    if (m_bAutoRange) UpdateRanges();
    Redraw();
  }
  return more;
}

void CCurvesPanel::ReadAll() {
  ScanFolder();
  while (Look(false)) {
  }
  Look(true);
}

void CCurvesPanel::TableChanged(std::size_t index, bool) {
  // The columns are new: the curves of the old ones go, the wanted ones come back.
  for (std::size_t k = m_curves.size(); k-- > 0;) {
    if (m_curves[k].table != index) continue;
    m_chart->removeSeries(m_curves[k].series);
    delete m_curves[k].series;
    m_curves.erase(m_curves.begin() + std::ptrdiff_t(k));
  }
  FillList(index);
  const auto& cols = m_tables[index]->table->Columns();
  for (std::size_t c = 1; c < cols.size(); ++c)
    if (m_wanted.count({m_tables[index]->ending, cols[c].name})) AddCurve(index, c);
  DropUnusedAxes();
}

void CCurvesPanel::FillList(std::size_t index) {
  m_bFilling = true;
  QTreeWidgetItem* parent = m_tables[index]->item;
  qDeleteAll(parent->takeChildren());
  const auto& cols = m_tables[index]->table->Columns();
  for (std::size_t c = 1; c < cols.size(); ++c) {
    auto* item = new QTreeWidgetItem(parent);
    item->setText(0, Utf8Text(scenario::ResultTextToUtf8(cols[c].name)));
    item->setText(1, Utf8Text(scenario::UnitDisplay(cols[c].unit)));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, m_wanted.count({m_tables[index]->ending, cols[c].name}) ? Qt::Checked
                                                                                  : Qt::Unchecked);
    item->setData(0, Qt::UserRole, qulonglong(index));
    item->setData(1, Qt::UserRole, qulonglong(c));
  }
  parent->setExpanded(true);
  m_bFilling = false;
}

bool CCurvesPanel::ShowColumn(const std::string& table, const std::string& column, bool shown) {
  for (std::size_t t = 0; t < m_tables.size(); ++t) {
    if (m_tables[t]->ending != table) continue;
    QTreeWidgetItem* parent = m_tables[t]->item;
    const auto& cols = m_tables[t]->table->Columns();
    for (int i = 0; i < parent->childCount(); ++i) {
      std::size_t c = parent->child(i)->data(1, Qt::UserRole).toULongLong();
      if (c < cols.size() && cols[c].name == column) {
        parent->child(i)->setCheckState(0, shown ? Qt::Checked : Qt::Unchecked);
        return true;
      }
    }
  }
  return false;
}

QValueAxis* CCurvesPanel::AxisFor(const std::string& unit) {
  auto it = m_axes.find(unit);
  if (it != m_axes.end()) return it->second;
  auto* axis = new QValueAxis;
  axis->setTitleText(Utf8Text(scenario::AxisTitle(unit)));
  axis->setLabelFormat(QStringLiteral("%g"));
  // The first unit on the left, the next on the right, and so on.
  m_chart->addAxis(axis, m_axes.size() % 2 == 0 ? Qt::AlignLeft : Qt::AlignRight);
  m_axes[unit] = axis;
  return axis;
}

void CCurvesPanel::DropUnusedAxes() {
  for (auto it = m_axes.begin(); it != m_axes.end();) {
    bool used = std::any_of(m_curves.begin(), m_curves.end(), [&](const Curve& c) {
      return m_tables[c.table]->table->Columns()[c.column].unit == it->first;
    });
    used = used || (it->first == "kW" && m_designSeries);
    if (used) {
      ++it;
    } else {
      m_chart->removeAxis(it->second);
      delete it->second;
      it = m_axes.erase(it);
    }
  }
}

void CCurvesPanel::AddCurve(std::size_t table, std::size_t column) {
  for (const Curve& c : m_curves)
    if (c.table == table && c.column == column) return;
  const auto& col = m_tables[table]->table->Columns()[column];
  Curve curve;
  curve.table = table;
  curve.column = column;
  curve.series = new QLineSeries;
  QString name = Utf8Text(scenario::ResultTextToUtf8(col.name));
  if (m_tables[table]->ending != "hrr" && m_tables[table]->ending != "devc")
    name += QStringLiteral(" (") + Utf8Text(m_tables[table]->ending) + QLatin1Char(')');
  curve.series->setName(name);
  m_chart->addSeries(curve.series);
  curve.series->attachAxis(m_timeAxis);
  curve.series->attachAxis(AxisFor(col.unit));
  m_curves.push_back(curve);
}

void CCurvesPanel::RemoveCurve(std::size_t table, std::size_t column) {
  for (std::size_t k = 0; k < m_curves.size(); ++k) {
    if (m_curves[k].table != table || m_curves[k].column != column) continue;
    m_chart->removeSeries(m_curves[k].series);
    delete m_curves[k].series;
    m_curves.erase(m_curves.begin() + std::ptrdiff_t(k));
    break;
  }
  DropUnusedAxes();
}

void CCurvesPanel::SetDesigned(const scenario::DesignedFire& fire) {
  m_designed = fire;
  if (m_designSeries) {
    m_chart->removeSeries(m_designSeries);
    delete m_designSeries;
    m_designSeries = nullptr;
  }
  m_designTable->setRowCount(0);
  const bool any = !fire.Empty() || !fire.uncomputed.empty();
  m_designTable->setVisible(!fire.Empty());
  m_designSummary->setVisible(any);
  if (!fire.Empty()) {
    m_designSeries = new QLineSeries;
    m_designSeries->setName(QString::fromUtf8("设计热释放速率"));
    QPen pen(QColor(200, 40, 20), 2, Qt::DashLine);
    m_designSeries->setPen(pen);
    m_chart->addSeries(m_designSeries);
    m_designSeries->attachAxis(m_timeAxis);
    m_designSeries->attachAxis(AxisFor("kW"));
    m_designTable->setRowCount(int(fire.surfaces.size()));
    for (int r = 0; r < int(fire.surfaces.size()); ++r) {
      const scenario::SurfaceContribution& s = fire.surfaces[std::size_t(r)];
      const QString cells[] = {Utf8Text(s.surfId), Number(s.perArea), Number(s.area),
                               QString::number(s.faces), Number(s.peak), Utf8Text(s.ramp)};
      for (int c = 0; c < 6; ++c) m_designTable->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    m_designTable->resizeColumnsToContents();
  }
  QString summary;
  if (!fire.Empty())
    summary = QString::fromUtf8("设计热释放速率峰值 %1 kW，%2 s 时达到")
                  .arg(Number(fire.peak, 5), Number(fire.timeToPeak, 5));
  for (const std::string& u : fire.uncomputed)
    summary += (summary.isEmpty() ? QString() : QStringLiteral("<br>")) +
               QStringLiteral("<span style='color:#b00000'>") + QString::fromUtf8("无法计算：") +
               Utf8Text(u).toHtmlEscaped() + QStringLiteral("</span>");
  m_designSummary->setText(summary);
  DropUnusedAxes();
  if (m_bAutoRange) UpdateRanges();
  Redraw();
}

void CCurvesPanel::ResetZoom() {
  m_bAutoRange = true;
  UpdateRanges();
  Redraw();
}

void CCurvesPanel::UpdateRanges() {
  double tMax = m_tEnd > 0 ? m_tEnd : 0;
  std::map<std::string, std::pair<double, double>> spans;  // by unit
  auto widen = [&](const std::string& unit, double lo, double hi) {
    auto [it, fresh] = spans.try_emplace(unit, lo, hi);
    if (!fresh) {
      it->second.first = std::min(it->second.first, lo);
      it->second.second = std::max(it->second.second, hi);
    }
  };
  for (Curve& c : m_curves) {
    const auto& cols = m_tables[c.table]->table->Columns();
    const auto& v = cols[c.column].values;
    // Only the rows added since the last look are gone through.
    for (std::size_t i = c.counted; i < v.size(); ++i) {
      if (std::isnan(v[i])) continue;
      if (c.counted == 0 && i == 0) c.lo = c.hi = v[i];
      c.lo = std::min(c.lo, v[i]);
      c.hi = std::max(c.hi, v[i]);
    }
    c.counted = v.size();
    if (!v.empty()) {
      widen(cols[c.column].unit, c.lo, c.hi);
      tMax = std::max(tMax, cols[0].values.back());
    }
  }
  if (m_designSeries && !m_designed.time.empty()) {
    widen("kW", 0, m_designed.peak);
    tMax = std::max(tMax, m_designed.time.back());
  }
  m_timeAxis->setRange(0, tMax > 0 ? tMax : 1);
  for (auto& [unit, axis] : m_axes) {
    auto it = spans.find(unit);
    double lo = 0, hi = 1;
    if (it != spans.end()) {
      lo = std::min(0.0, it->second.first);
      hi = it->second.second;
      if (unit == "C" || unit == "K") lo = it->second.first;  // temperatures start warm
      double pad = (hi - lo) * 0.05;
      if (!(pad > 0)) pad = std::max(1.0, std::abs(hi) * 0.05);
      hi += pad;
      if (lo < 0 || unit == "C" || unit == "K") lo -= pad;
    }
    axis->setRange(lo, hi);
    axis->applyNiceNumbers();  // round ticks: 0, 100, 200 rather than 0, 135.186
  }
}

void CCurvesPanel::Redraw() {
  const int pixels = std::max(50, int(m_chart->plotArea().width()) > 0 ? int(m_chart->plotArea().width())
                                                                        : m_view->width());
  const double x0 = m_timeAxis->min(), x1 = m_timeAxis->max();
  auto hand = [&](QLineSeries* series, const std::vector<double>& t, const std::vector<double>& v) {
    std::vector<scenario::CurvePoint> pts = scenario::ThinToPixels(t.data(), v.data(), t.size(), x0, x1, pixels);
    QList<QPointF> list;
    list.reserve(qsizetype(pts.size()));
    for (const scenario::CurvePoint& p : pts) list.append(QPointF(p.x, p.y));
    series->replace(list);
  };
  for (Curve& c : m_curves) {
    const auto& cols = m_tables[c.table]->table->Columns();
    hand(c.series, cols[0].values, cols[c.column].values);
  }
  if (m_designSeries) hand(m_designSeries, m_designed.time, m_designed.total);
  UpdateReadOut();
}

int CCurvesPanel::PointsDrawn() const {
  int n = 0;
  for (const Curve& c : m_curves) n += int(c.series->count());
  if (m_designSeries) n += int(m_designSeries->count());
  return n;
}

void CCurvesPanel::UpdateReadOut() {
  double t = 0;
  if (!m_view->PointedTime(t)) {
    m_view->SetReadOut({});
    return;
  }
  QStringList lines;
  lines << QString::fromUtf8("时间 %1 s").arg(Number(t, 5));
  for (const Curve& c : m_curves) {
    const auto& cols = m_tables[c.table]->table->Columns();
    const auto& col = cols[c.column];
    lines << QStringLiteral("%1  %2 %3")
                 .arg(c.series->name(), Number(ValueAt(cols[0].values, col.values, t), 5),
                      Utf8Text(scenario::UnitDisplay(col.unit)));
  }
  if (m_designSeries) {
    double q = NAN;
    if (!m_designed.time.empty() && t >= m_designed.time.front() && t <= m_designed.time.back()) {
      auto it = std::lower_bound(m_designed.time.begin(), m_designed.time.end(), t);
      std::size_t i = std::size_t(it - m_designed.time.begin());
      if (i == 0) {
        q = m_designed.total[0];
      } else {
        // Between two samples the designed curve is drawn straight.
        double t0 = m_designed.time[i - 1], t1 = m_designed.time[i];
        double f = t1 > t0 ? (t - t0) / (t1 - t0) : 1;
        q = m_designed.total[i - 1] + f * (m_designed.total[i] - m_designed.total[i - 1]);
      }
    }
    lines << QString::fromUtf8("设计  %1 kW").arg(Number(q, 5));
  }
  m_view->SetReadOut(lines);
}

bool CCurvesPanel::ExportPng(const QString& path) {
  m_view->SetCrossHairShown(false);
  const bool ok = m_view->grab().save(path, "PNG");
  m_view->SetCrossHairShown(true);
  return ok;
}

bool CCurvesPanel::ExportSvg(const QString& path) {
  QSvgGenerator gen;
  gen.setFileName(path);
  gen.setSize(m_view->size());
  gen.setViewBox(QRect(QPoint(0, 0), m_view->size()));
  gen.setTitle(QString::fromUtf8("结果曲线"));
  m_view->SetCrossHairShown(false);
  QPainter painter;
  bool ok = painter.begin(&gen);
  if (ok) {
    m_view->render(&painter);
    ok = painter.end();
  }
  m_view->SetCrossHairShown(true);
  return ok && QFileInfo(path).size() > 0;
}

void CCurvesPanel::ExportDialog(bool svg) {
  const QString filter = svg ? QString::fromUtf8("SVG 图像 (*.svg)") : QString::fromUtf8("PNG 图像 (*.png)");
  QString base = m_chid.empty() ? QStringLiteral("curves") : QString::fromUtf8(m_chid.c_str()) + QStringLiteral("_curves");
  QString start = QFile::decodeName(m_folder.c_str()) + QLatin1Char('/') + base + (svg ? QStringLiteral(".svg") : QStringLiteral(".png"));
  QString path = QFileDialog::getSaveFileName(m_frame, QString::fromUtf8("导出曲线"), start, filter);
  if (path.isEmpty()) return;
  if (!(svg ? ExportSvg(path) : ExportPng(path)))
    QMessageBox::warning(m_frame, QString::fromUtf8("导出曲线"), QString::fromUtf8("无法写入 %1。").arg(path));
}
