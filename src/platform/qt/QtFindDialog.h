// The modeless find and find-and-replace dialog. It keeps its own texts and switches and
// hands every button press to a callback as a request; it frees itself when closed.
#pragma once
#include <QDialog>
#include <functional>

#include "platform/ViewEvents.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qtplatform {

class QtFindDialog : public QDialog {
  Q_OBJECT
 public:
  using Handler = std::function<void(const FindReplaceRequest&)>;
  QtFindDialog(bool findOnly, Handler handler, QWidget* owner);

  bool IsFindOnly() const { return m_findOnly; }
  // The text to find, selected so that typing replaces it.
  void SetFindText(const QString& text);
  void SetHandler(Handler handler) { m_handler = std::move(handler); }

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void Send(DWORD what);

  bool m_findOnly;
  Handler m_handler;
  QLineEdit* m_find = nullptr;
  QLineEdit* m_replace = nullptr;
  QCheckBox* m_wholeWord = nullptr;
  QCheckBox* m_matchCase = nullptr;
  QRadioButton* m_up = nullptr;
  QRadioButton* m_down = nullptr;
  QPushButton* m_findNext = nullptr;
};

}  // namespace qtplatform
