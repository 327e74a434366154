// Program entry: seeds the random generator, installs the chosen translation and runs the main window.
#include "play/reports.h"
#include "shell/window.h"
#include "store/utils.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTranslator>
#include <csignal>
#include <cstdlib>
#include <ctime>

namespace {

// game.dat names a file inside languages/; anything that could lead elsewhere is not loaded.
bool isPlainFileName(const QString& name)
{
    return !name.isEmpty() && !name.contains(u'/') && name != QLatin1String(".") && name != QLatin1String("..");
}

}  // namespace

int main(int argc, char** argv)
{
    // A file-size limit must fail a save as a short write, which keeps the old file, rather than
    // kill the game with everything it has not saved yet.
    std::signal(SIGXFSZ, SIG_IGN);
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    QApplication app(argc, argv);
    installMessageBoxReports();
    QTranslator translator;

    const QString langFile = settings_file::getLangFile();
    const QString path = QDir::currentPath() + QStringLiteral("/languages/") + langFile;
    if (isPlainFileName(langFile) && QFileInfo(path).isFile()) {
        static_cast<void>(translator.load(path));
        settings_file::LangName = translator.translate("Window", "English");
        QCoreApplication::installTranslator(&translator);
    }

    Window w;
    w.show();
    return app.exec();
}
