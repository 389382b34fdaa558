/*
 * Passes a slider change on to QScrollBar only when the bar's look differs from the one last
 * painted, or when the bar is hidden or not yet painted.
 */
#include "platform/qt/QuietScrollBar.h"

#include <QStyle>
#include <QStyleOptionSlider>

namespace qtplatform {

QuietScrollBar::QuietScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent) {}

QuietScrollBar::Look QuietScrollBar::CurrentLook() const {
  QStyleOptionSlider opt;
  initStyleOption(&opt);
  Look look;
  look.handle = style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, this);
  // The ends need their own flags: a step from 0 to 1 in a range of 100000 can leave the handle on
  // the same pixels.
  look.atMin = opt.sliderValue == opt.minimum;
  look.atMax = opt.sliderValue == opt.maximum;
  look.empty = opt.minimum == opt.maximum;
  return look;
}

void QuietScrollBar::sliderChange(SliderChange change) {
  if (m_everPainted && isVisible() && CurrentLook() == m_painted) return;
  QScrollBar::sliderChange(change);
}

void QuietScrollBar::paintEvent(QPaintEvent* e) {
  m_painted = CurrentLook();
  m_everPainted = true;
  QScrollBar::paintEvent(e);
}

}  // namespace qtplatform
