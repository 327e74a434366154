// Fuzz target: any bytes as a level map, loaded, set up, turned, shuffled, judged and drawn.
#include "fuzz_support.h"

#include "engine/game_engine.h"
#include "store/utils.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <memory>

namespace {

int argc = 1;
char name[] = "fuzz_level";
char* argv[] = {name, nullptr};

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

    engine.gameType = 2;
    engine.Mix();
    engine.CheckWin();
    QImage image(240, 240, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    engine.DrawField(painter);
    return 0;
}
