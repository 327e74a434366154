// Two distinct contents of the whole store that the save tests write over one another.
#include "save_versions.h"

#include "store/utils.h"

namespace saves {

void fill(settings_file& store, int version)
{
    settings_file::drawGrid = version;
    store.gameLevel = 2 + version;
    settings_file::sound = 1 - version;
    settings_file::music = 1;
    settings_file::musicLevel = 100 + version;
    settings_file::LangFile = QString(20000 + 5000 * version, QChar(u'a' + version));

    store.players.clear();
    // The first name alone outgrows the file buffer, so that it goes to the file in one write.
    store.players.push_back({QString(12000 + 1000 * version, QChar(u'p')), 1, 1, version});
    const int profiles = 1500 + 500 * version;
    for (int i = 1; i < profiles; ++i)
        store.players.push_back({QStringLiteral("player %1 of version %2").arg(i).arg(version), 1 + i % 5,
                                 1 + i % 20, version});
    store.playersCount = profiles;
    settings_file::curr_player_idx = version;

    store.classicTop.clear();
    store.puzzleTop.clear();
    for (int i = 0; i < 10; ++i) {
        const QString name(9000 + 1000 * version, QChar(u'n' + version));
        store.classicTop.append({name, 0, 100 * i + version});
        store.puzzleTop.append({name, 10 * i + version, 0});
    }
}

void writeAll(settings_file& store)
{
    store.WriteSettings();
    store.WriteProfile();
    store.WriteTop10();
}

}  // namespace saves
