// Moving through the scenario by its meaning, in the window: the outline panel (大纲), the
// references panel, the rename question and what resting the mouse on the text shows. The
// logic lives in the scenario view and scenario/Navigation; this is its toolkit side.
#pragma once
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <vector>

#include "scenario/Navigation.h"

class CCinderView;
class CScenarioChecking;
class QDockWidget;
class QLineEdit;
class QMainWindow;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

class CNavigator : public QObject {
  Q_OBJECT
 public:
  // `viewWidget` is the window that shows `view`; `checking` (may be null) gives the
  // findings a margin mark stands for.
  CNavigator(QMainWindow* frame, CCinderView* view, QWidget* viewWidget, CScenarioChecking* checking);
  ~CNavigator() override;

  void ShowOutline();
  QDockWidget* OutlinePanel() const { return m_outlineDock; }
  QDockWidget* ReferencesPanel() const { return m_refsDock; }
  QTreeWidget* OutlineTree() const { return m_outline; }
  QTreeWidget* ReferencesList() const { return m_refs; }
  QLineEdit* OutlineFilter() const { return m_filter; }

  // Shift+F12: every place of the ID at the caret, in the references panel.
  void FindReferences();
  // The rename command: asks for the new name (through `ask`, a dialog by default) and renames.
  void Rename();
  using NameQuestion = std::function<bool(const QString& prompt, QString* name)>;
  void SetNameQuestion(NameQuestion ask) { m_ask = std::move(ask); }
  // Brings the outline up to date with the text and the caret now (normally after a pause).
  void Refresh();
  // The tooltip text for a point of the view's text area (empty: none).
  QString HoverAt(QPoint pos) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void RebuildOutline();
  void ApplyFilter();
  void FollowCaret();
  void Go(int line, int column, int length);

  CCinderView* m_view;
  QWidget* m_viewWidget;
  QWidget* m_hoverWidget = nullptr;
  CScenarioChecking* m_checking;
  QDockWidget* m_outlineDock = nullptr;
  QDockWidget* m_refsDock = nullptr;
  QTreeWidget* m_outline = nullptr;
  QTreeWidget* m_refs = nullptr;
  QLineEdit* m_filter = nullptr;
  QTimer m_pause;
  std::uint64_t m_builtRevision = ~std::uint64_t(0);
  std::uint64_t m_seenStamp = 0;
  std::vector<QTreeWidgetItem*> m_items;  // one per record, in file order
  std::vector<int> m_itemLines;           // first line of each, for the caret's record
  NameQuestion m_ask;
};
