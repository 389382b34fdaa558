#include "app/CurveChartView.h"

#include <QAbstractAxis>
#include <QChart>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QValueAxis>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

CCurveChartView::CCurveChartView(QChart* chart, QWidget* parent) : QChartView(chart, parent) {
  setRenderHint(QPainter::Antialiasing);
  setMouseTracking(true);
  setRubberBand(QChartView::NoRubberBand);
  setDragMode(QGraphicsView::NoDrag);
  // The cross-hair is drawn over the whole scene; without a full update the old one stays.
  setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
}

void CCurveChartView::SetReadOut(const QStringList& lines) {
  m_readOut = lines;
  viewport()->update();
}

bool CCurveChartView::PointedTime(double& t) const {
  if (!m_bInside) return false;
  const QRectF plot = chart()->plotArea();
  for (QAbstractAxis* axis : chart()->axes(Qt::Horizontal)) {
    auto* v = qobject_cast<QValueAxis*>(axis);
    if (!v || plot.width() <= 0) continue;
    t = v->min() + (m_pointer.x() - plot.left()) / plot.width() * (v->max() - v->min());
    return true;
  }
  return false;
}

void CCurveChartView::SetCrossHairShown(bool shown) {
  m_bCrossHair = shown;
  viewport()->update();
}

void CCurveChartView::ZoomAbout(QPointF at, double factor, bool time, bool values) {
  const QRectF plot = chart()->plotArea();
  if (plot.width() <= 0 || plot.height() <= 0) return;
  const QPointF scene = mapToScene(at.toPoint());
  for (QAbstractAxis* axis : chart()->axes()) {
    auto* v = qobject_cast<QValueAxis*>(axis);
    if (!v) continue;
    const bool horizontal = v->orientation() == Qt::Horizontal;
    if ((horizontal && !time) || (!horizontal && !values)) continue;
    double f = horizontal ? (scene.x() - plot.left()) / plot.width()
                          : (plot.bottom() - scene.y()) / plot.height();
    f = std::clamp(f, 0.0, 1.0);
    const double span = v->max() - v->min();
    const double pivot = v->min() + f * span;
    const double next = span * factor;
    if (next < 1e-9 || next > 1e12) continue;
    v->setRange(pivot - f * next, pivot + (1 - f) * next);
  }
  emit rangeChangedByUser();
}

void CCurveChartView::PanBy(QPointF pixels) {
  const QRectF plot = chart()->plotArea();
  if (plot.width() <= 0 || plot.height() <= 0) return;
  for (QAbstractAxis* axis : chart()->axes()) {
    auto* v = qobject_cast<QValueAxis*>(axis);
    if (!v) continue;
    const double span = v->max() - v->min();
    const double shift = v->orientation() == Qt::Horizontal ? -pixels.x() / plot.width() * span
                                                            : pixels.y() / plot.height() * span;
    v->setRange(v->min() + shift, v->max() + shift);
  }
  emit rangeChangedByUser();
}

void CCurveChartView::wheelEvent(QWheelEvent* e) {
  const double notches = e->angleDelta().y() / 120.0;
  if (notches == 0) return;
  const bool ctrl = e->modifiers() & Qt::ControlModifier;
  const bool shift = e->modifiers() & Qt::ShiftModifier;
  ZoomAbout(e->position(), std::pow(0.8, notches), !shift, !ctrl);
  e->accept();
}

void CCurveChartView::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) {
    m_bDragging = true;
    m_dragFrom = e->position();
    setCursor(Qt::ClosedHandCursor);
    e->accept();
    return;
  }
  QChartView::mousePressEvent(e);
}

void CCurveChartView::mouseMoveEvent(QMouseEvent* e) {
  if (m_bDragging) {
    PanBy(e->position() - m_dragFrom);
    m_dragFrom = e->position();
  }
  m_pointer = mapToScene(e->position().toPoint());
  m_bInside = chart()->plotArea().contains(m_pointer);
  emit pointerMoved();
  viewport()->update();
  QChartView::mouseMoveEvent(e);
}

void CCurveChartView::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && m_bDragging) {
    m_bDragging = false;
    unsetCursor();
    e->accept();
    return;
  }
  QChartView::mouseReleaseEvent(e);
}

void CCurveChartView::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) {
    emit resetRequested();
    e->accept();
    return;
  }
  QChartView::mouseDoubleClickEvent(e);
}

void CCurveChartView::leaveEvent(QEvent* e) {
  m_bInside = false;
  emit pointerMoved();
  viewport()->update();
  QChartView::leaveEvent(e);
}

void CCurveChartView::drawForeground(QPainter* painter, const QRectF& rect) {
  QChartView::drawForeground(painter, rect);
  if (!m_bCrossHair || !m_bInside) return;
  const QRectF plot = chart()->plotArea();
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, false);
  painter->setPen(QPen(QColor(90, 90, 90), 1, Qt::DashLine));
  painter->drawLine(QPointF(m_pointer.x(), plot.top()), QPointF(m_pointer.x(), plot.bottom()));
  painter->drawLine(QPointF(plot.left(), m_pointer.y()), QPointF(plot.right(), m_pointer.y()));
  if (!m_readOut.isEmpty()) {
    const QFontMetrics fm(painter->font());
    int w = 0;
    for (const QString& line : m_readOut) w = std::max(w, fm.horizontalAdvance(line));
    QRectF box(0, 0, w + 12, fm.height() * m_readOut.size() + 8);
    // Beside the pointer, on the side with room.
    box.moveTopLeft(m_pointer + QPointF(12, 12));
    if (box.right() > plot.right()) box.moveRight(m_pointer.x() - 12);
    if (box.bottom() > plot.bottom()) box.moveBottom(m_pointer.y() - 12);
    painter->setPen(QColor(120, 120, 120));
    painter->setBrush(QColor(255, 255, 240, 235));
    painter->drawRect(box);
    painter->setPen(Qt::black);
    for (int i = 0; i < m_readOut.size(); ++i)
      painter->drawText(QPointF(box.left() + 6, box.top() + 4 + fm.ascent() + i * fm.height()),
                        m_readOut[i]);
  }
  painter->restore();
}
