// Fuzz target: any bytes as a level map, loaded, set up, turned, shuffled, judged and drawn; the
// map's ignored second line doubles as the game level of a classic shuffle.
#include "fuzz_support.h"

#include "engine/game_engine.h"
#include "store/utils.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>

namespace {

int argc = 1;
char name[] = "fuzz_level";
char* argv[] = {name, nullptr};

// The game level written on the input's second line, held within int; anything else reads as 0.
int gameLevelOf(const uint8_t* data, size_t size)
{
    const QList<QByteArray> lines = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\n');
    const qlonglong level = lines.value(1).trimmed().toLongLong();
    return int(std::clamp<qlonglong>(level, INT_MIN, INT_MAX));
}

// How many numbers the C generator hands out from the seed until it gives `next`; -1 past `most`.
int drawsBefore(unsigned seed, int next, int most)
{
    srand(seed);
    for (int i = 0; i <= most; ++i)
        if (rand() == next)
            return i;
    return -1;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static std::unique_ptr<QGuiApplication> app(new QGuiApplication(argc, argv));
    fuzz::enterScratchFolder();
    settings_file::drawGrid = 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::writeInput("level.map", data, size);

    game_engine_class engine;
    if (!engine.LoadPuzzleLevel(QStringLiteral("level.map"))) {
        fuzz::expect(engine.fieldWidth == 0 && engine.fieldHeight == 0 && engine.levelMap.empty(),
                     "a rejected level changed the engine");
        engine.InitPuzzleLevel();
        fuzz::expect(engine.circles.empty(), "a board was built without a level");
        return 0;
    }
    const int side = game_engine_class::maxLevelSide + 2;
    fuzz::expect(engine.fieldWidth >= 3 && engine.fieldWidth <= side && engine.fieldHeight >= 3 &&
                     engine.fieldHeight <= side,
                 "a level outside the limits was accepted");
    fuzz::expect(engine.levelMap.size() == static_cast<size_t>(engine.mapWidth) * engine.mapHeight,
                 "the map does not fit its sizes");

    engine.InitPuzzleLevel();
    fuzz::expect(engine.CheckWin(), "a freshly set-up level is not solved");

    // A turn and its reverse leave the board solved again.
    int row = 1;
    int col = 1;
    while (engine.IsTransparentBox(row, col)) {
        if (++col > engine.fieldWidth - 2) {
            col = 1;
            fuzz::expect(++row <= engine.fieldHeight - 2, "an accepted level without a figure cell");
        }
    }
    engine.RotateClockwise(row, col);
    engine.RotateCounterClockwise(row, col);
    fuzz::expect(engine.CheckWin(), "a turn and its reverse left the level unsolved");

    constexpr unsigned seed = 1;
    srand(seed);
    engine.gameType = 2;
    engine.Mix();
    engine.CheckWin();

    // The classic shuffle at any game level: six turns a level, levels above 100 as 100, none at
    // level 0 or below, and none on a board smaller than the classic 3 x 3. A turn draws three numbers.
    settings_file::Gl = gameLevelOf(data, size);
    const bool classicSized = engine.fieldWidth >= 5 && engine.fieldHeight >= 5;
    const int turns = classicSized ? std::clamp(settings_file::Gl, 0, 100) * 6 : 0;
    engine.gameType = 1;
    srand(seed);
    engine.Mix();
    fuzz::expect(drawsBefore(seed, rand(), 3 * turns) == 3 * turns,
                 "the classic shuffle made the wrong number of turns");

    QImage image(240, 240, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    engine.DrawField(painter);
    return 0;
}
