// The dockable panel 结果曲线: the curves of a run's result tables (CHID_hrr.csv,
// CHID_devc.csv and the simulator's other CHID_*.csv), read while the run writes them,
// beside the heat release the input designs. A list shows every column with its unit; a
// ticked column is a curve, on an axis of its own unit. The tables are looked at when the
// folder says something changed and on a timer while the panel is open, one bounded piece
// per table and turn of the event loop, so the window never waits on them.
#pragma once
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <functional>

#include "scenario/DesignedFire.h"
#include "scenario/RunSettings.h"
#include "scenario/RunWatch.h"

class CCurveChartView;
class QChart;
class QDockWidget;
class QLabel;
class QLineSeries;
class QMainWindow;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QValueAxis;
namespace scenario {
class ResultTable;
}

// What the panel follows: the run being followed, else the open scenario's own results.
struct CurvesSource {
  std::string scenarioPath;  // the open scenario file; empty while it is unsaved
  bool running = false;      // a run is followed: its job names the tables
  scenario::SimulationJob job;
};

class CCurvesPanel : public QObject {
  Q_OBJECT
 public:
  static constexpr int kPollMs = 500;
  static constexpr int kLookBudgetMs = 40;

  explicit CCurvesPanel(QMainWindow* frame);
  ~CCurvesPanel() override;

  // The job whose tables are shown: its folder, its CHID and the time it ends at. The same
  // job again keeps what was read; another one starts afresh.
  void Follow(const std::string& folder, const std::string& chid, double tEnd);
  // Asked at every look what to follow.
  void SetSource(std::function<CurvesSource()> source) { m_source = std::move(source); }
  // The heat release the input designs (an empty one hides the dashed curve and table).
  void SetDesigned(const scenario::DesignedFire& fire);
  void Show();

  // Reads what was appended, a bounded piece per table at a time, for at most
  // kLookBudgetMs, and draws once; true when more is waiting.
  bool Look();
  // Looks until everything written so far is read.
  void ReadAll();
  // Ticks or unticks a column: `table` is the file's ending after the CHID ("hrr",
  // "devc"), `column` its name as the file has it.
  bool ShowColumn(const std::string& table, const std::string& column, bool shown);
  // The whole run again, after a zoom or pan.
  void ResetZoom();
  bool ExportPng(const QString& path);
  bool ExportSvg(const QString& path);

  QDockWidget* Dock() const { return m_dock; }
  CCurveChartView* ChartView() const { return m_view; }
  QTreeWidget* ColumnList() const { return m_list; }
  QTableWidget* DesignTable() const { return m_designTable; }
  QLabel* DesignSummary() const { return m_designSummary; }
  QLabel* Status() const { return m_status; }
  // The points handed to the chart over all curves, at most a few per pixel.
  int PointsDrawn() const;

 private:
  struct Table;
  struct Curve {
    std::size_t table = 0;
    std::size_t column = 0;
    QLineSeries* series = nullptr;
    std::size_t counted = 0;  // rows taken into lo/hi
    double lo = 0, hi = 0;
  };

  void BuildWidgets(QMainWindow* frame);
  bool Look(bool draw);
  void TakeSource();
  void ScanFolder();
  void TableChanged(std::size_t index, bool header);
  void FillList(std::size_t index);
  void AddCurve(std::size_t table, std::size_t column);
  void RemoveCurve(std::size_t table, std::size_t column);
  QValueAxis* AxisFor(const std::string& unit);
  void DropUnusedAxes();
  void UpdateRanges();
  void Redraw();
  void UpdateReadOut();
  void ExportDialog(bool svg);
  std::string Key(std::size_t table) const;

  QMainWindow* m_frame;
  QDockWidget* m_dock = nullptr;
  QChart* m_chart = nullptr;
  CCurveChartView* m_view = nullptr;
  QTreeWidget* m_list = nullptr;
  QLabel* m_status = nullptr;
  QLabel* m_designSummary = nullptr;
  QTableWidget* m_designTable = nullptr;
  QValueAxis* m_timeAxis = nullptr;
  std::map<std::string, QValueAxis*> m_axes;  // by unit
  QLineSeries* m_designSeries = nullptr;
  scenario::DesignedFire m_designed;

  std::function<CurvesSource()> m_source;
  std::string m_scenarioPath;
  std::int64_t m_scenarioStamp = -1;
  scenario::RunSettings m_settings;
  std::string m_folder, m_chid;
  double m_tEnd = 0;
  std::vector<std::unique_ptr<Table>> m_tables;
  std::vector<Curve> m_curves;
  // Ticked columns by (table ending, column name), kept when a file is replaced.
  std::set<std::pair<std::string, std::string>> m_wanted;
  bool m_bAutoRange = true;
  bool m_bFilling = false;
  bool m_bDirty = false;  // rows read but not drawn yet
  int m_looks = 0;
  QFileSystemWatcher m_fsWatcher;
  QTimer m_timer;
};
