#include "app/RecoveryKeeper.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QWidget>
#include <unistd.h>

#include <atomic>

#include "app/FileNames.h"
#include "app/Utf8Text.h"
#include "engine/EditDoc.h"
#include "engine/EditJournal.h"

namespace {

// A journal is written at most this long after the edit that made it due.
constexpr int kWriteDelayMs = 1000;
// After a refused write, the next try.
constexpr int kRetryMs = 2000;


// Unique among the windows of this program and among programs: the process, a count, and
// the time (a process number comes round again after a reboot).
std::string JournalName() {
  static std::atomic<int> count{0};
  return std::to_string(::getpid()) + "-" + std::to_string(++count) + "-" +
         std::to_string(journal::NowNs());
}

QString WhenWritten(std::int64_t ns) {
  return QDateTime::fromMSecsSinceEpoch(ns / 1000000).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

}  // namespace

CRecoveryKeeper::CRecoveryKeeper(CLumEditDoc* doc, QWidget* parent)
    : QObject(parent), m_doc(doc), m_parent(parent) {
  m_journal = std::make_unique<journal::EditJournal>(QFile::encodeName(Folder()).toStdString(),
                                                      JournalName());
  m_timer.setSingleShot(true);
  connect(&m_timer, &QTimer::timeout, this, [this] { Write(); });
  m_journal->SetPendingHandler([this] {
    if (!m_timer.isActive()) m_timer.start(kWriteDelayMs);
  });
  m_journal->Attach(doc);
}

CRecoveryKeeper::~CRecoveryKeeper() {
  // A window taken down in order (the program itself ends through ExitInstance, which
  // runs no destructor) leaves nothing to recover.
  m_journal->Remove();
  m_journal->Detach();
}

QString CRecoveryKeeper::Folder() {
  QString base = qEnvironmentVariable("XDG_DATA_HOME");
  if (base.isEmpty() || !QDir::isAbsolutePath(base)) base = QDir::homePath() + QStringLiteral("/.local/share");
  return base + QStringLiteral("/Scorchpad/recovery");
}

void CRecoveryKeeper::EndCleanly() {
  m_timer.stop();
  m_journal->Remove();
}

void CRecoveryKeeper::Write() {
  if (m_journal->Flush()) return;
  m_timer.start(kRetryMs);
  if (m_warned || !m_parent || !m_parent->isVisible()) return;
  // Said once: the edits are still here and the writes go on being tried.
  m_warned = true;
  QMessageBox::warning(m_parent, QString::fromUtf8("恢复未保存的修改"),
                       QString::fromUtf8("无法记录未保存的修改（%1）。请尽快保存文件。")
                           .arg(Utf8Text(m_journal->LastError())));
}

void CRecoveryKeeper::OfferRestore(const std::function<bool(const std::string&)>& open,
                                   const std::function<void()>& done) {
  m_open = open;
  m_done = done;
  m_offers.clear();
  for (const std::string& path : journal::FindOrphans(QFile::encodeName(Folder()).toStdString()))
    m_offers.push_back(path);
  OfferNext();
}

void CRecoveryKeeper::OfferNext() {
  while (!m_offers.empty()) {
    const std::string path = m_offers.front();
    m_offers.erase(m_offers.begin());
    // Held while the user decides, so that a second program starting now does not offer
    // the same edits as well.
    const int lock = journal::LockOrphan(path);
    if (lock < 0) continue;
    auto c = std::make_shared<journal::Contents>();
    std::string error;
    if (!journal::Read(path, *c, &error)) {
      ::close(lock);
      continue;  // not a journal this program can read: left where it is
    }
    const journal::Header& h = c->header;
    const QString name = h.path.empty() ? DisplayName(h.title) : DisplayName(h.path);
    QString text = QString::fromUtf8("上次退出时没有保存对“%1”的修改（记录于 %2）。\n是否恢复这些修改？")
                       .arg(name, WhenWritten(journal::ModifiedNs(path)));
    const journal::FileIdentity now = journal::FileIdentity::Of(h.path);
    if (!h.path.empty() && !now.exists)
      text += QString::fromUtf8("\n\n注意：该文件已不存在。");
    else if (!h.path.empty() && !(now == h.file))
      text += QString::fromUtf8("\n\n注意：此后该文件已在磁盘上被修改，修改将应用到它现在的内容上。");
    if (c->cutShort) text += QString::fromUtf8("\n\n记录的末尾已损坏，最后的修改可能缺失。");

    // Not modal: the window is usable while the question waits, and nothing that drives
    // the program stalls on it.
    auto* box = new QMessageBox(QMessageBox::Question, QString::fromUtf8("恢复未保存的修改"), text,
                                QMessageBox::NoButton, m_parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(QStringLiteral("RecoveryQuestion"));
    QPushButton* restore = box->addButton(QString::fromUtf8("恢复(&R)"), QMessageBox::AcceptRole);
    QPushButton* drop = box->addButton(QString::fromUtf8("丢弃(&D)"), QMessageBox::DestructiveRole);
    box->addButton(QString::fromUtf8("以后再说(&L)"), QMessageBox::RejectRole);
    box->setDefaultButton(restore);
    connect(box, &QMessageBox::finished, this, [this, box, restore, drop, path, lock, c, now] {
      QAbstractButton* clicked = box->clickedButton();
      if (clicked == restore) {
        Restore(path, *c, now.exists);
        m_offers.clear();  // one document per window; the rest wait for the next start
      } else if (clicked == drop) {
        ::unlink(path.c_str());
      }
      ::close(lock);
      QTimer::singleShot(0, this, [this] { OfferNext(); });
    });
    box->open();
    return;
  }
}

void CRecoveryKeeper::Restore(const std::string& path, const journal::Contents& c, bool fileExists) {
  const journal::Header& h = c.header;
  std::string error;
  const bool opened = m_open && m_open(h.path.empty() || !fileExists ? std::string() : h.path);
  const bool ok = opened && journal::Replay(c, *m_doc, &error);
  if (!opened) error = "无法打开文件。";
  if (m_done) m_done();
  // The restored edits are in this window's journal before the old one goes.
  if (ok && m_journal->Flush()) {
    ::unlink(path.c_str());
    return;
  }
  if (error.empty()) error = m_journal->LastError();
  QMessageBox::warning(m_parent, QString::fromUtf8("恢复未保存的修改"),
                       QString::fromUtf8("未能完全恢复：%1\n原记录保留在“%2”。")
                           .arg(Utf8Text(error), DisplayName(path)));
}
