// Engine timings on the largest level shape (16 x 11): build, turn, win test, full and block drawing.
// Run: torvi_bench_engine -median 9   (each figure is the median of nine timed runs)
#include "engine/game_engine.h"
#include "store/utils.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

// Each slot builds its own engine from the 16 x 11 level file that initTestCase writes into the
// temporary folder, so every timing runs on the same generated board.
class EngineBench : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString levelPath;

    // Must agree with the 16,11 size line written in initTestCase; boardImage sizes its picture
    // from these two.
    static constexpr int levelWidth = 16;
    static constexpr int levelHeight = 11;

    void build(game_engine_class& engine)
    {
        QVERIFY(engine.LoadPuzzleLevel(levelPath));
        engine.InitPuzzleLevel();
        engine.gameType = 2;
    }

    // Room for every cell plus dv on each side: with a blockSize of 60 and a dv of 40 this is 16 x
    // 60 + 80 = 1040 by 11 x 60 + 80 = 740 pixels.
    QImage boardImage(const game_engine_class& engine)
    {
        QImage image(levelWidth * engine.blockSize + 2 * engine.dv, levelHeight * engine.blockSize + 2 * engine.dv,
                     QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        return image;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // Every colour, and a few holes so that the level has inner walls.
        QByteArray cells;
        // A cell is 11 where (r * 5 + c * 3) % 17 is zero, else (r + 2 * c) % 11, in 0 to 10: cell
        // (0,0) gives 11, cell (1,0) gives 5, not a multiple of 17, so (1 + 0) % 11 = 1; each
        // value is followed by a comma.
        for (int r = 0; r < levelHeight; ++r)
            for (int c = 0; c < levelWidth; ++c)
                cells += QByteArray::number((r * 5 + c * 3) % 17 == 0 ? 11 : (r + 2 * c) % 11) + ',';
        levelPath = dir.filePath(QStringLiteral("largest.map"));
        QFile file(levelPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("1\r\n5\r\n16,11\r\n" + cells);
    }

    // drawField changes the shared grid setting for each row, so every slot starts again with the
    // grid drawn.
    void init() { settings_file::drawGrid = 1; }

    void buildLevel()
    {
        game_engine_class engine;
        QBENCHMARK {
            build(engine);
        }
    }

    void turnWithColourRefresh()
    {
        game_engine_class engine;
        build(engine);
        QBENCHMARK {
            engine.RotateClockwise(6, 8);
        }
    }

    void checkWin()
    {
        game_engine_class engine;
        build(engine);
        engine.RotateClockwise(6, 8);
        bool solved = true;
        QBENCHMARK {
            solved = engine.CheckWin();
        }
        // Fails if the timed call took the solved path, which would time a different case.
        QVERIFY(!solved);
    }

    void drawField_data()
    {
        QTest::addColumn<int>("grid");
        QTest::newRow("grid off") << 0;
        QTest::newRow("grid on") << 1;
    }

    void drawField()
    {
        QFETCH(int, grid);
        settings_file::drawGrid = grid;
        game_engine_class engine;
        build(engine);
        QImage image = boardImage(engine);
        QBENCHMARK {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            engine.DrawField(painter);
        }
    }

    void drawBlockAfterTurn()
    {
        game_engine_class engine;
        build(engine);
        QImage image = boardImage(engine);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            engine.DrawField(painter);
        }
        QBENCHMARK {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            engine.DrawFieldFrom(painter, 6, 8, 3, 3);
        }
    }
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    EngineBench bench;
    return QTest::qExec(&bench, argc, argv);
}

#include "bench_engine.moc"
