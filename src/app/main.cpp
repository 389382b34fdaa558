#include <QApplication>
#include <QTimer>

// Until the main window exists the program only proves the toolkit starts.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QTimer::singleShot(0, &app, &QApplication::quit);
  return app.exec();
}
