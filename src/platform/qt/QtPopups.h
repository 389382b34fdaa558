// The view's two child popups: the completion list and the hint. Both are children of the
// view's client area and never take the focus, so typing goes on in the view.
#pragma once
#include <QTreeWidget>
#include <QWidget>
#include <functional>

#include "platform/ViewHost.h"

namespace qtplatform {

class QtListPopup : public IListPopup {
 public:
  explicit QtListPopup(QWidget* client);
  void MoveWindow(const RECT& rc) override;
  RECT GetWindowRect() const override;
  void Show() override;
  void Hide() override;
  bool IsVisible() const override;
  void SetOnButtonDown(std::function<void()> f) override { m_onButtonDown = std::move(f); }
  void SetColumns(const std::vector<Column>& columns) override;
  void SetRows(const std::vector<std::vector<std::string>>& rows) override;
  int GetCount() const override;
  void SetSelection(int index) override;
  int GetSelection() const override;
  void ScrollWheel(short delta) override;
  QTreeWidget& Widget() { return m_list; }

 private:
  QTreeWidget m_list;
  std::function<void()> m_onButtonDown;
};

class QtHintPopup : public QWidget, public IHintPopup {
  Q_OBJECT
 public:
  explicit QtHintPopup(QWidget* client);
  void MoveWindow(const RECT& rc) override;
  RECT GetWindowRect() const override;
  void Show() override;
  void Hide() override;
  bool IsVisible() const override;
  void SetOnButtonDown(std::function<void()> f) override { m_onButtonDown = std::move(f); }
  void SetPainter(Painter painter) override;
  std::unique_ptr<IDeviceContext> GetDC() override;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  Painter m_painter;
  std::function<void()> m_onButtonDown;
};

}  // namespace qtplatform
