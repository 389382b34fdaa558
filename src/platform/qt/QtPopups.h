// The view's two small windows: the completion list and the hint. Both float beside the
// view as tool windows and never take the focus, so typing goes on in the view.
#pragma once
#include <QLabel>
#include <QListWidget>
#include <functional>

#include "platform/ViewHost.h"

namespace qtplatform {

class QtListPopup : public IListPopup {
 public:
  explicit QtListPopup(QWidget* owner);
  void ShowAt(POINT screen) override;
  void Hide() override;
  bool IsVisible() const override;
  RECT GetWindowRect() const override;
  void SetItems(const std::vector<std::string>& items) override;
  int GetCount() const override;
  void SetSelection(int index) override;
  int GetSelection() const override;
  void SetOnAccept(std::function<void(int)> onAccept) override { m_onAccept = std::move(onAccept); }
  QListWidget& Widget() { return m_list; }

 private:
  QListWidget m_list;
  std::function<void(int)> m_onAccept;
};

class QtHintPopup : public IHintPopup {
 public:
  explicit QtHintPopup(QWidget* owner);
  void ShowAt(POINT screen) override;
  void Hide() override;
  bool IsVisible() const override;
  RECT GetWindowRect() const override;
  void SetText(const char* text, int len) override;
  QLabel& Widget() { return m_label; }

 private:
  QLabel m_label;
};

}  // namespace qtplatform
