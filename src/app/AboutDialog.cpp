#include "app/AboutDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/Icons.h"
#include "app/Resources.h"
#include "app/Version.h"

namespace {
// 144 × 82 dialog units of a 9-point face: about 6 × 12 pixels per 4 × 8 units.
constexpr int kWidth = 144 * 6 / 4, kHeight = 82 * 12 / 8;
}  // namespace

CAboutDialog::CAboutDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QString::fromUtf8("关于 Scorchpad"));
  QFont f = font();
  f.setFamilies({QString::fromUtf8("宋体"), QStringLiteral("Noto Sans CJK SC")});
  f.setPointSize(9);
  setFont(f);

  auto* icon1 = new QLabel;
  icon1->setPixmap(AboutIcon(IDI_ABOUT1));
  auto* icon2 = new QLabel;
  icon2->setPixmap(AboutIcon(IDI_ABOUT2));
  auto* name = new QLabel(QStringLiteral("Scorchpad"));
  auto* line1 = new QLabel(QString::fromUtf8("FDS 5 场景文件编辑器"));
  auto* line2 = new QLabel(QString::fromUtf8("语法着色、补全提示与模拟器启动"));
  // What the menu prompt promises: the version the build was made as, and the copyright.
  auto* version = new QLabel(QString::fromUtf8("版本 %1").arg(QString::fromUtf8(ScorchpadVersion())));
  version->setObjectName(QStringLiteral("version"));
  version->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* copyright = new QLabel(QString::fromUtf8("版权所有 © 2026 Scorchpad 的作者"));
  copyright->setObjectName(QStringLiteral("copyright"));

  auto* grid = new QGridLayout;
  grid->addWidget(icon1, 0, 0, Qt::AlignTop | Qt::AlignLeft);
  grid->addWidget(name, 0, 1, Qt::AlignVCenter);
  grid->addWidget(icon2, 1, 0, 2, 1, Qt::AlignTop | Qt::AlignLeft);
  grid->addWidget(line1, 1, 1);
  grid->addWidget(line2, 2, 1);
  grid->addWidget(version, 3, 1);
  grid->addWidget(copyright, 4, 1);
  grid->setColumnStretch(1, 1);

  auto* ok = new QPushButton(QString::fromUtf8("确定"));
  ok->setDefault(true);
  ok->setObjectName(QStringLiteral("okButton"));
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  auto* box = new QVBoxLayout(this);
  box->addLayout(grid);
  box->addWidget(ok, 0, Qt::AlignHCenter);
  setMinimumSize(kWidth, kHeight);
}
