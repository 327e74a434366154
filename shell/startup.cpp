// Start-up of the interface language: the translation that game.dat names, from the working folder.
#include "shell/startup.h"

#include "store/utils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTranslator>

namespace {

// game.dat names a file inside languages/; anything that could lead elsewhere is not loaded.
bool isPlainFileName(const QString& name)
{
    return !name.isEmpty() && !name.contains(u'/') && name != QLatin1String(".") && name != QLatin1String("..");
}

}  // namespace

void loadStartupTranslation(QTranslator& translator)
{
    const QString langFile = settings_file::getLangFile();
    const QString path = QDir::currentPath() + QStringLiteral("/languages/") + langFile;
    if (!isPlainFileName(langFile) || !QFileInfo(path).isFile())
        return;
    // A file that is no catalogue leaves the translator empty; it is installed all the same.
    static_cast<void>(translator.load(path));
    settings_file::LangName = translator.translate("Window", "English");
    QCoreApplication::installTranslator(&translator);
}
