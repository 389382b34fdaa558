#include "app/FileDialogs.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QScreen>
#include <QTreeView>

namespace {

// The toolkit's file model writes sizes and dates in the system's locale (English on a
// machine set to C); the rest of the dialog speaks Chinese, so these columns do too.
class ChineseDetails : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    if (role == Qt::DisplayRole && (index.column() == kSize || index.column() == kDate)) {
      if (auto* files = qobject_cast<QFileSystemModel*>(sourceModel())) {
        const QFileInfo info = files->fileInfo(mapToSource(index));
        const QLocale chinese(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
        if (index.column() == kDate && info.exists())
          return chinese.toString(info.lastModified(), QLocale::ShortFormat);
        if (index.column() == kSize && info.isFile())
          return chinese.formattedDataSize(info.size());
      }
    }
    return QIdentityProxyModel::data(index, role);
  }

 private:
  enum { kSize = 1, kDate = 3 };  // the model's columns: name, size, type, date
};

}  // namespace

void PrepareFileDialog(QFileDialog& dlg) {
  // The toolkit's own dialog: a desktop's native one would ignore the model below.
  dlg.setOption(QFileDialog::DontUseNativeDialog, true);
  dlg.setProxyModel(new ChineseDetails(&dlg));
  dlg.setViewMode(QFileDialog::Detail);
  // Size, type and date as wide as what they show; the name takes the rest.
  if (auto* tree = dlg.findChild<QTreeView*>(QStringLiteral("treeView"))) {
    QHeaderView* header = tree->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < 4; ++c) header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
  }
  // Room for a useful name column beside the others, within the screen.
  QSize size(900, 560);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect avail = screen->availableGeometry();
    size = size.boundedTo(avail.size() * 9 / 10);
  }
  dlg.resize(size);
}
