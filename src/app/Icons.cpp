/*
 * Paints the toolbar and about-box pictures in code, on transparent pixmaps. ToolbarIcon passes a
 * command id to Draw, which picks the picture in a switch; AboutIcon paints one of two larger
 * pictures on a 32-unit grid scaled to the wanted size. Both build on Page and Flame, which leave
 * their own pen and brush set on the painter, so callers choose theirs again before drawing more.
 * Later shapes cover earlier ones, so the order of the calls matters.
 */
#include "app/Icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>

#include "app/Resources.h"

namespace {

QPixmap Blank(int size) {
  QPixmap pm(size, size);
  // A new pixmap's contents are undefined until filled.
  pm.fill(Qt::transparent);
  return pm;
}

void Page(QPainter& p, QRectF r, QColor fill) {
  QPainterPath path;
  // The outline cuts the corner and the two lines at the end draw its crease. For a page 10 wide
  // at x 3.5, the fold is 3, so the cut runs from x 10.5 at the top edge to 13.5 at the right.
  qreal fold = r.width() * 0.3;
  path.moveTo(r.left(), r.top());
  path.lineTo(r.right() - fold, r.top());
  path.lineTo(r.right(), r.top() + fold);
  path.lineTo(r.right(), r.bottom());
  path.lineTo(r.left(), r.bottom());
  path.closeSubpath();
  p.setPen(QPen(QColor(60, 60, 60), 1));
  p.setBrush(fill);
  p.drawPath(path);
  p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
  p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
}

void Flame(QPainter& p, QRectF r) {
  QPainterPath outer;
  outer.moveTo(r.center().x(), r.top());
  // The control points lie a tenth of the width outside r, but the curve only reaches about 0.91
  // of the width, so the flame stays inside. The second curve returns to the tip and closes the
  // shape.
  outer.cubicTo(r.right() + r.width() * 0.1, r.top() + r.height() * 0.45, r.right(), r.bottom(),
                r.center().x(), r.bottom());
  outer.cubicTo(r.left(), r.bottom(), r.left() - r.width() * 0.1, r.top() + r.height() * 0.5,
                r.center().x(), r.top());
  p.setPen(QPen(QColor(150, 30, 0), 1));
  p.setBrush(QColor(235, 80, 20));
  p.drawPath(outer);
  QRectF in(r.left() + r.width() * 0.3, r.top() + r.height() * 0.45, r.width() * 0.4,
            r.height() * 0.5);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 210, 60));
  p.drawEllipse(in);
}

// Coordinates are plain pixels here, without the scaling AboutIcon uses, so a change of
// kToolbarButtonSize would alter the canvas but not the drawings. Edges sit on half pixels so that
// a pen 1 wide covers whole ones: a line at x 3.5 fills 3 to 4.
QPixmap Draw(UINT id) {
  QPixmap pm = Blank(kToolbarButtonSize);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  switch (id) {
    case ID_FILE_NEW:
      Page(p, QRectF(3.5, 1.5, 10, 13), Qt::white);
      break;
    case ID_FILE_OPEN: {
      p.setPen(QPen(QColor(120, 90, 20), 1));
      p.setBrush(QColor(240, 200, 90));
      p.drawRect(QRectF(1.5, 4.5, 12, 9));
      p.drawRect(QRectF(1.5, 3.5, 5, 2));
      QPolygonF flap({{3.5, 7.5}, {15.5, 7.5}, {13.5, 13.5}, {1.5, 13.5}});
      p.setBrush(QColor(250, 220, 130));
      p.drawPolygon(flap);
      break;
    }
    case ID_FILE_SAVE:
      p.setPen(QPen(QColor(20, 40, 90), 1));
      p.setBrush(QColor(50, 90, 170));
      p.drawRect(QRectF(1.5, 1.5, 13, 13));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(4.5, 1.5, 7, 5));
      p.setBrush(QColor(200, 200, 200));
      p.drawRect(QRectF(4.5, 9.5, 7, 5));
      break;
    case ID_EDIT_CUT:
      p.setPen(QPen(QColor(40, 40, 40), 1.4));
      p.drawLine(QPointF(4, 1.5), QPointF(10.5, 10));
      p.drawLine(QPointF(12, 1.5), QPointF(5.5, 10));
      p.setBrush(Qt::NoBrush);
      p.setPen(QPen(QColor(180, 20, 20), 1.4));
      p.drawEllipse(QPointF(4.5, 12), 2.3, 2.3);
      p.drawEllipse(QPointF(11.5, 12), 2.3, 2.3);
      break;
    case ID_EDIT_COPY:
      Page(p, QRectF(1.5, 1.5, 8, 10), Qt::white);
      Page(p, QRectF(6.5, 4.5, 8, 10), QColor(235, 240, 255));
      break;
    case ID_EDIT_PASTE:
      p.setPen(QPen(QColor(90, 60, 20), 1));
      p.setBrush(QColor(200, 150, 80));
      p.drawRoundedRect(QRectF(1.5, 2.5, 10, 12), 1, 1);
      p.setBrush(QColor(160, 160, 160));
      p.drawRect(QRectF(4.5, 1.5, 4, 2));
      Page(p, QRectF(7.5, 6.5, 7, 8), Qt::white);
      break;
    case ID_RUN_FDS:
      Flame(p, QRectF(3, 1, 10, 14));
      break;
    case ID_RUN_SMOKEVIEW: {
      p.setPen(Qt::NoPen);
      // Partly transparent, so the two puffs look denser where they overlap.
      p.setBrush(QColor(150, 150, 150, 200));
      p.drawEllipse(QPointF(5, 5), 3.5, 3);
      p.drawEllipse(QPointF(10, 4), 3.5, 3);
      p.setPen(QPen(QColor(30, 30, 30), 1));
      p.setBrush(Qt::white);
      p.drawEllipse(QPointF(8, 11), 6.5, 3.5);
      p.setBrush(QColor(30, 80, 160));
      p.drawEllipse(QPointF(8, 11), 2.3, 2.3);
      break;
    }
    case ID_RUN_STOP: {
      // A stop sign: a red octagon with a white bar.
      QPolygonF octagon;
      for (int i = 0; i < 8; ++i) {
        // The 22.5 degree offset gives the octagon flat sides: corners 0 and 7 both land at x
        // 14.47, with y 10.68 and 5.32, making an upright right edge.
        const double a = (22.5 + 45.0 * i) * 3.14159265358979 / 180.0;
        octagon << QPointF(8 + 7 * std::cos(a), 8 + 7 * std::sin(a));
      }
      p.setPen(QPen(QColor(120, 0, 0), 1));
      p.setBrush(QColor(210, 20, 20));
      p.drawPolygon(octagon);
      p.setPen(Qt::NoPen);
      p.setBrush(Qt::white);
      p.drawRect(QRectF(4, 7, 8, 2));
      break;
    }
    default:
      // An id without a picture yields a null pixmap, which ToolbarIcon turns into an empty icon.
      return QPixmap();
  }
  return pm;
}

}  // namespace

QIcon ToolbarIcon(UINT id) {
  QPixmap pm = Draw(id);
  return pm.isNull() ? QIcon() : QIcon(pm);
}

QPixmap AboutIcon(int id, int size) {
  QPixmap pm = Blank(size);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // Pens scale too: at size 64 the factor is 2 and a pen of 1 paints 2 pixels wide.
  p.scale(size / 32.0, size / 32.0);
  if (id == IDI_ABOUT1) {
    // The program: a scenario page with a flame in front.
    Page(p, QRectF(3.5, 1.5, 20, 26), Qt::white);
    p.setPen(QPen(QColor(120, 120, 120), 1));
    // Starts at y 8, just under the fold, which ends at 7.5.
    for (int y = 8; y <= 20; y += 4) p.drawLine(QPointF(6, y), QPointF(19, y));
    Flame(p, QRectF(15, 12, 14, 19));
  } else {
    // A scenario document: a page of namelist lines.
    Page(p, QRectF(5.5, 1.5, 21, 28), Qt::white);
    QColor group(156, 0, 64), param(0, 64, 255);
    for (int i = 0; i < 5; ++i) {
      int y = 8 + i * 4;
      p.setPen(QPen(group, 2));
      p.drawLine(QPointF(8, y), QPointF(12, y));
      p.setPen(QPen(param, 2));
      // The remainder varies the line lengths without random numbers: 3, 6, 9, 5 and 8 for i from
      // 0 to 4. The longest ends at x 23, inside the page edge at 26.5.
      p.drawLine(QPointF(14, y), QPointF(14 + 3 + (i * 3) % 7, y));
    }
  }
  return pm;
}
