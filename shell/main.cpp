// Program entry: seeds the random generator, installs the chosen translation and runs the main window.
#include "play/reports.h"
#include "shell/startup.h"
#include "shell/window.h"

#include <QApplication>
#include <QTranslator>
#include <csignal>
#include <cstdlib>
#include <ctime>

namespace {

void onFileSizeLimit(int) {}

// A file-size limit must fail a save as a short write, which keeps the old file, rather than
// kill the game with everything it has not saved yet. A handler, unlike an ignored signal, is
// not handed on: programs the game starts get the default action back.
void catchFileSizeLimit()
{
    struct sigaction action {};
    action.sa_handler = onFileSizeLimit;
    sigemptyset(&action.sa_mask);
    sigaction(SIGXFSZ, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv)
{
    catchFileSizeLimit();
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    QApplication app(argc, argv);
    installMessageBoxReports();
    QTranslator translator;
    loadStartupTranslation(translator);

    Window w;
    w.show();
    return app.exec();
}
