// The chart of the result curves, with the handling a user expects of it: the wheel zooms
// about the mouse (Ctrl only the time, Shift only the values), dragging pans, a double
// click goes back to the whole run, and a cross-hair follows the mouse with the time and
// the curves' values beside it. Zooming and panning change the axes' ranges only; the
// panel hears of it and hands the chart the points that fit the new range.
#pragma once
#include <QChartView>
#include <QStringList>

class CCurveChartView : public QChartView {
  Q_OBJECT
 public:
  explicit CCurveChartView(QChart* chart, QWidget* parent = nullptr);

  // The lines shown beside the cross-hair, set by whoever knows the values.
  void SetReadOut(const QStringList& lines);
  // The time under the mouse; false when the mouse is not over the plot.
  bool PointedTime(double& t) const;
  // Hides the cross-hair (for pictures of the chart).
  void SetCrossHairShown(bool shown);
  // Zooms all axes by `factor` (<1 zooms in) about a point of the view.
  void ZoomAbout(QPointF at, double factor, bool time, bool values);
  void PanBy(QPointF pixels);

 signals:
  // The user zoomed or panned.
  void rangeChangedByUser();
  // The user asked for the whole run again.
  void resetRequested();
  // The mouse moved over the plot (or left it).
  void pointerMoved();

 protected:
  void wheelEvent(QWheelEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void drawForeground(QPainter* painter, const QRectF& rect) override;

 private:
  QPointF m_pointer;
  bool m_bInside = false;
  bool m_bCrossHair = true;
  bool m_bDragging = false;
  QPointF m_dragFrom;
  QStringList m_readOut;
};
