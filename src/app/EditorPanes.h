// What the status bar and the title say about the text while it is edited: the caret's
// line and column (行 12, 列 5, the column counted in characters), 改写 in overwrite
// mode, and the title's mark for unsaved changes and read-only files.
#pragma once
#include <QLabel>
#include <QObject>
#include <QTimer>
#include <functional>

class CLumEditView;
class QMainWindow;

class CEditorPanes : public QObject {
 public:
  // `view` gives the edit view (null while there is none); `title` brings the window's
  // title up to date with the document.
  CEditorPanes(QMainWindow* frame, std::function<CLumEditView*()> view,
               std::function<void()> title);

  // Brings both panes and the title up to date now (a timer does it while idle).
  void Refresh();
  QString PositionText() const { return m_position->text(); }
  QString ModeText() const { return m_mode->text(); }

  // Line and column of a logical position as the pane shows them, both from 1; the
  // column counts characters, a tab one.
  static QString PositionFor(const char* line, int offset, int lineIndex);

 private:
  std::function<CLumEditView*()> m_view;
  std::function<void()> m_title;
  QLabel* m_position;
  QLabel* m_mode;
  QTimer m_timer;
  // What the position pane was last worked out from.
  const char* m_lastText = nullptr;
  int m_lastLine = -1, m_lastOffset = -1;
};
