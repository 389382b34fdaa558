// A scroll bar that repaints only when what it shows changes. The view sets its range on
// every key (a growing line widens the horizontal range by a few pixels' worth of columns);
// the toolkit repaints the whole bar for each such call, and with it the frame behind the
// bar, although the handle has not moved by a pixel.
#pragma once
#include <QRect>
#include <QScrollBar>

namespace qtplatform {

class QuietScrollBar : public QScrollBar {
 public:
  explicit QuietScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

 protected:
  void sliderChange(SliderChange change) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  // What the bar's picture depends on besides hover and press (which repaint by themselves).
  struct Look {
    QRect handle;
    bool atMin = false, atMax = false, empty = false;
    bool operator==(const Look&) const = default;
  };
  Look CurrentLook() const;
  Look m_painted;
  bool m_everPainted = false;
};

}  // namespace qtplatform
