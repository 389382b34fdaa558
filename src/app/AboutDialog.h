// The About box: the program's icon and name, two lines about it, and OK.
#pragma once
#include <QDialog>

class CAboutDialog : public QDialog {
  Q_OBJECT
 public:
  explicit CAboutDialog(QWidget* parent = nullptr);
};
