// Fuzz target: any bytes as data.dat, read by the store, entered into, then saved and read back.
#include "fuzz_support.h"

#include "store/utils.h"

#include <algorithm>
#include <cstring>

namespace {

bool sameEntries(const QList<settings_file::top10players>& a, const QList<settings_file::top10players>& b,
                 bool byTime)
{
    for (int i = 0; i < 10; ++i) {
        if (a[i].name != b[i].name || (byTime ? a[i].time != b[i].time : a[i].score != b[i].score))
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::enterScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::writeInput("data.dat", data, size);
    fuzz::resetSettings();

    settings_file store(QStringLiteral("game.dat"));
    store.ReadTop10();
    fuzz::expect(store.classicTop.size() == 10 && store.puzzleTop.size() == 10, "a table is not ten entries long");

    // A solved game with a time taken from the input's first bytes.
    qint32 time = 0;
    std::memcpy(&time, data, std::min(size, sizeof time));
    store.AddToProfile(QStringLiteral("Fast"));
    const auto before = store.classicTop;
    store.CheckTop10(time);
    fuzz::expect(store.classicTop.size() - before.size() <= 1, "more than one entry entered");

    store.WriteTop10();
    settings_file reread(QStringLiteral("game.dat"));
    reread.ReadTop10();
    fuzz::expect(sameEntries(store.classicTop, reread.classicTop, true), "the classic table changed in the file");
    fuzz::expect(sameEntries(store.puzzleTop, reread.puzzleTop, false), "the puzzle table changed in the file");
    return 0;
}
