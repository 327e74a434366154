// Fuzz target: any bytes as profiles.dat, read by the store, then saved and read back.
#include "fuzz_support.h"

#include "store/utils.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::enterScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::writeInput("profiles.dat", data, size);
    fuzz::resetSettings();

    settings_file store(QStringLiteral("game.dat"));
    store.LoadProfile();
    fuzz::expect(store.playersCount == static_cast<int>(store.players.size()), "count and list disagree");
    fuzz::expect(store.playersCount <= settings_file::maxTrustedProfileCount || size >= 16u * store.players.size(),
                 "more profiles than the file can hold");
    const int current = settings_file::curr_player_idx;

    // Everything in memory must survive a save; the current index too, even when it names no profile.
    store.WriteProfile();
    settings_file::curr_player_idx = -1;
    settings_file reread(QStringLiteral("game.dat"));
    reread.LoadProfile();
    fuzz::expect(settings_file::curr_player_idx == current, "the current index changed");
    fuzz::expect(reread.players.size() == store.players.size(), "the number of profiles changed");
    for (size_t i = 0; i < store.players.size(); ++i) {
        const settings_file::player& a = store.players[i];
        const settings_file::player& b = reread.players[i];
        fuzz::expect(a.name == b.name && a.name.isNull() == b.name.isNull() && a.stage == b.stage &&
                         a.level == b.level && a.reserved == b.reserved,
                     "a profile changed on its way through the file");
    }

    // A new profile after damage still becomes the current one.
    store.AddToProfile(QStringLiteral("New"));
    fuzz::expect(settings_file::curr_player_idx == store.playersCount - 1, "the new profile is not current");
    return 0;
}
