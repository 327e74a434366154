// Prepares the current folder for a measured game start: settings with music off and the grid on, one profile
// that is current (so no dialog opens), and the default top-10 tables.
#include "store/utils.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    settings_file settings(QStringLiteral("game.dat"));
    settings.LoadSettings();
    settings_file::music = 0;
    settings_file::drawGrid = 1;
    settings.WriteSettings();
    settings.LoadProfile();
    if (settings.playersCount == 0)
        settings.AddToProfile(QStringLiteral("Bench"));
    settings_file::curr_player_idx = 0;
    settings.WriteProfile();
    settings.ReadTop10();
    return 0;
}
