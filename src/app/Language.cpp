#include "app/Language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool InstallChineseTranslations() {
  static bool installed = [] {
    QLocale chinese(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
    QLocale::setDefault(chinese);
    auto* translator = new QTranslator(QCoreApplication::instance());
    // The copy installed with the program first (it speaks Chinese without the system's
    // translations package), then the toolkit's own.
    const QString own = QCoreApplication::applicationDirPath() + QStringLiteral("/../share/scorchpad/translations");
    if (!translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"), own) &&
        !translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
      delete translator;
      return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
  }();
  return installed;
}
