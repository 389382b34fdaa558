/*
 * Builds the find or replace dialog and turns its buttons into requests for a callback. The
 * constructor lays out the widgets and ties the action buttons to Send with an FR_ code; Send
 * reads the widgets afresh and hands the handler one FindReplaceRequest. The last non-empty search
 * text sits in a static that dialogs share, so a new one opens with it. Closing sends a final
 * request flagged FR_DIALOGTERM and then drops the handler.
 */
#include "platform/qt/QtFindDialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/qt/QtDeviceContext.h"

namespace qtplatform {

namespace {
QString U(const char* utf8) { return QString::fromUtf8(utf8); }
}  // namespace

namespace {
// What was searched for last, in any find dialog of the session.
QString& LastFindText() {
  // Handed out by reference: Send writes through it and the constructor reads it. It stays empty
  // until a first search is sent.
  static QString text;
  return text;
}
}  // namespace

QtFindDialog::QtFindDialog(bool findOnly, Handler handler, QWidget* owner)
    : QDialog(owner), m_findOnly(findOnly), m_handler(std::move(handler)) {
  // Because of this the dialog must come from new, and a pointer to it is dead once the close has
  // gone through.
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  setWindowTitle(findOnly ? U("查找") : U("替换"));

  auto* fields = new QGridLayout;
  m_find = new QLineEdit;
  m_find->setObjectName("findText");
  auto* findLabel = new QLabel(U("查找内容(&N):"));
  findLabel->setBuddy(m_find);
  fields->addWidget(findLabel, 0, 0);
  fields->addWidget(m_find, 0, 1);
  if (!findOnly) {
    m_replace = new QLineEdit;
    m_replace->setObjectName("replaceText");
    auto* replaceLabel = new QLabel(U("替换为(&P):"));
    replaceLabel->setBuddy(m_replace);
    fields->addWidget(replaceLabel, 1, 0);
    fields->addWidget(m_replace, 1, 1);
  }

  m_wholeWord = new QCheckBox(U("全字匹配(&W)"));
  m_wholeWord->setObjectName("wholeWord");
  m_matchCase = new QCheckBox(U("区分大小写(&C)"));
  m_matchCase->setObjectName("matchCase");
  auto* checks = new QVBoxLayout;
  checks->addWidget(m_wholeWord);
  checks->addWidget(m_matchCase);

  auto* direction = new QGroupBox(U("方向"));
  m_up = new QRadioButton(U("向上(&U)"));
  m_up->setObjectName("up");
  m_down = new QRadioButton(U("向下(&D)"));
  m_down->setObjectName("down");
  // The two directions share one group box and so exclude each other; that is why Send looks at
  // m_down alone.
  m_down->setChecked(true);
  auto* dirLayout = new QHBoxLayout(direction);
  dirLayout->addWidget(m_up);
  dirLayout->addWidget(m_down);

  auto* options = new QHBoxLayout;
  options->addLayout(checks);
  options->addWidget(direction);

  auto* left = new QVBoxLayout;
  left->addLayout(fields);
  left->addLayout(options);
  left->addStretch();

  auto* buttons = new QVBoxLayout;
  m_findNext = new QPushButton(U("查找下一个(&F)"));
  m_findNext->setObjectName("findNext");
  m_findNext->setDefault(true);
  buttons->addWidget(m_findNext);
  connect(m_findNext, &QPushButton::clicked, this, [this] { Send(FR_FINDNEXT); });
  if (!findOnly) {
    auto* replace = new QPushButton(U("替换(&R)"));
    replace->setObjectName("replace");
    auto* replaceAll = new QPushButton(U("全部替换(&A)"));
    replaceAll->setObjectName("replaceAll");
    buttons->addWidget(replace);
    buttons->addWidget(replaceAll);
    connect(replace, &QPushButton::clicked, this, [this] { Send(FR_REPLACE); });
    connect(replaceAll, &QPushButton::clicked, this, [this] { Send(FR_REPLACEALL); });
  }
  auto* cancel = new QPushButton(U("取消"));
  cancel->setObjectName("cancel");
  buttons->addWidget(cancel);
  buttons->addStretch();
  connect(cancel, &QPushButton::clicked, this, &QDialog::close);

  // Nothing to find yet: the search buttons wait for text.
  auto enable = [this] {
    const bool any = !m_find->text().isEmpty();
    for (QPushButton* b : findChildren<QPushButton*>())
      if (b->objectName() != "cancel") b->setEnabled(any);
  };
  connect(m_find, &QLineEdit::textChanged, this, enable);
  enable();

  // The widgets above were made without a parent. Joining their layouts to one installed on the
  // dialog makes them its children, to be freed with it.
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 1);
  layout->addLayout(buttons);
  // What was searched for last, until the opener says otherwise.
  SetFindText(LastFindText());
}

// The selection has to come second, since setText clears whatever was selected.
void QtFindDialog::SetFindText(const QString& text) {
  m_find->setText(text);
  m_find->selectAll();
}

// The action is the base of the flags and the switches are added to it: Find next with Down and
// match case checked sends FR_FINDNEXT | FR_DOWN | FR_MATCHCASE.
void QtFindDialog::Send(DWORD what) {
  FindReplaceRequest request;
  // Remembered as toolkit text, before ToCodePage can turn characters into '?'. An empty field or
  // the closing request leaves the old text in place.
  if (what != FR_DIALOGTERM && !m_find->text().isEmpty()) LastFindText() = m_find->text();
  request.findText = ToCodePage(m_find->text());
  // A find-only dialog has no replace field, so m_replace is still null there.
  if (m_replace) request.replaceText = ToCodePage(m_replace->text());
  request.flags = what;
  if (m_down->isChecked()) request.flags |= FR_DOWN;
  if (m_matchCase->isChecked()) request.flags |= FR_MATCHCASE;
  if (m_wholeWord->isChecked()) request.flags |= FR_WHOLEWORD;
  if (m_handler) m_handler(request);
}

// The last request goes out while the widgets can still be read; with the handler cleared after
// it, a later Send reaches nobody.
void QtFindDialog::closeEvent(QCloseEvent* e) {
  Send(FR_DIALOGTERM);
  m_handler = nullptr;
  QDialog::closeEvent(e);
}

}  // namespace qtplatform
