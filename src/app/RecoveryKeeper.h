// Keeps the document's recovery journal written while there are unsaved edits, and at the
// start offers what journals of programs that ended without saving hold.
#pragma once
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CLumEditDoc;
class QWidget;
namespace journal {
class EditJournal;
struct Contents;
}

class CRecoveryKeeper : public QObject {
 public:
  CRecoveryKeeper(CLumEditDoc* doc, QWidget* parent);
  ~CRecoveryKeeper() override;  // removes the journal, as EndCleanly

  // `$XDG_DATA_HOME/Scorchpad/recovery` (`~/.local/share/...` without it).
  static QString Folder();

  // The program ends as the user chose (saved, or told to drop the edits).
  void EndCleanly();

  // Asks about each journal no running program holds, newest first, one question at a
  // time beside the window. The first one the user takes is opened through `open` (the
  // file's path bytes, empty for a document never saved) and replayed into the
  // document; `done` then refreshes the window.
  void OfferRestore(const std::function<bool(const std::string&)>& open,
                    const std::function<void()>& done);

  journal::EditJournal& Journal() { return *m_journal; }

 private:
  void Write();
  void OfferNext();
  void Restore(const std::string& path, const journal::Contents& c, bool fileExists);

  CLumEditDoc* m_doc;
  QWidget* m_parent;
  std::unique_ptr<journal::EditJournal> m_journal;
  QTimer m_timer;
  bool m_warned = false;
  std::vector<std::string> m_offers;
  std::function<bool(const std::string&)> m_open;
  std::function<void()> m_done;
};
