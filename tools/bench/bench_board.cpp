// Timings of a running game on the largest level and on the classic board: set-up, turn, win test, drawing, paint.
// Run: torvi_bench_board -median 9   (each figure is the median of nine timed runs; -csv for the script)
#include "engine/game_engine.h"
#include "play/renderarea.h"
#include "store/utils.h"

#include <QApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <memory>

namespace {

// The level a row plays: its map, and for a puzzle level the progress that names it.
struct BenchLevel {
    QString path;
    int stage;  // 0: the classic game
    int level;
};

// The heaviest of the 16 x 11 levels: every cell is a figure cell.
const BenchLevel largestLevel{QStringLiteral(":/levels/levels5/24.map"), 5, 24};
const BenchLevel classicLevel{QStringLiteral(":/levels/classic.map"), 0, 0};

void addLevelRows()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("stage");
    QTest::addColumn<int>("level");
    QTest::newRow("largest") << largestLevel.path << largestLevel.stage << largestLevel.level;
    QTest::newRow("classic") << classicLevel.path << classicLevel.stage << classicLevel.level;
}

struct Cell {
    int row;
    int col;
};

Cell middleCell(const game_engine_class& engine)
{
    return {(engine.fieldHeight - 1) / 2, (engine.fieldWidth - 1) / 2};
}

void sendMouse(QWidget& widget, QEvent::Type type, QPoint pos)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, widget.mapToGlobal(pos), button, button, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

}  // namespace

class BoardBench : public QObject {
    Q_OBJECT

    std::unique_ptr<RenderArea> area;
    int turnRow = 0;
    int turnCol = 0;

    // Starts the row's level the way a player does: hover over the menu entry, then press it.
    void startGame()
    {
        QFETCH(int, stage);
        QFETCH(int, level);
        area = std::make_unique<RenderArea>();
        // The main window's part: the play area takes the fitted board size plus the time panel.
        connect(area.get(), &RenderArea::LevelLoaded, area.get(),
                [this](int w, int h) { area->setFixedSize(w, h + area->timeScoreHeight); });
        area->setFixedSize(400, 400);
        area->show();
        QVERIFY(QTest::qWaitForWindowExposed(area.get()));

        QPoint entry(60, 50);
        QTimer answer;
        if (stage != 0) {
            area->SetPlayerData(QStringLiteral("Bench"), stage, level);
            entry = QPoint(250, 320);
            // Continue the saved game when asked.
            connect(&answer, &QTimer::timeout, [] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                    box->defaultButton()->click();
            });
            answer.start(10);
        }
        sendMouse(*area, QEvent::MouseMove, entry);
        sendMouse(*area, QEvent::MouseButtonPress, entry);
        QVERIFY(area->engine.gameRunning);
        QCOMPARE(area->engine.gameType, stage == 0 ? 1 : 2);
        const Cell middle = middleCell(area->engine);
        turnRow = middle.row;
        turnCol = middle.col;
        QVERIFY(!area->engine.IsTransparentBox(turnRow, turnCol));
    }

private slots:
    void initTestCase()
    {
        // No sound, the grid drawn (the heavier board), one shuffle round for the classic game.
        settings_file::sound = 0;
        settings_file::drawGrid = 1;
        settings_file::Gl = 1;
    }

    void cleanup() { area.reset(); }

    void levelLoad_data() { addLevelRows(); }
    void levelLoad()
    {
        QFETCH(QString, path);
        game_engine_class engine;
        QBENCHMARK {
            QVERIFY(engine.LoadPuzzleLevel(path));
            engine.InitPuzzleLevel();
        }
    }

    void turn_data() { addLevelRows(); }
    void turn()
    {
        startGame();
        if (QTest::currentTestFailed())
            return;
        QBENCHMARK {
            area->engine.RotateClockwise(turnRow, turnCol);
        }
    }

    void checkWin_data() { addLevelRows(); }
    void checkWin()
    {
        QFETCH(QString, path);
        // The win test as a move runs it, on an unsolved board: a shuffle can come back to the solved one, a
        // loaded level turned once at its middle cell cannot.
        game_engine_class engine;
        QVERIFY(engine.LoadPuzzleLevel(path));
        engine.InitPuzzleLevel();
        const Cell middle = middleCell(engine);
        engine.RotateClockwise(middle.row, middle.col);
        bool solved = true;
        QBENCHMARK {
            solved = engine.CheckWin();
        }
        QVERIFY2(!solved, "the board turned once from its solved layout counts as solved");
    }

    void fullRedraw_data() { addLevelRows(); }
    void fullRedraw()
    {
        startGame();
        if (QTest::currentTestFailed())
            return;
        QBENCHMARK {
            area->CreateCache(true, 0, 0, 0, 0);
        }
    }

    void partialRedraw_data() { addLevelRows(); }
    void partialRedraw()
    {
        startGame();
        if (QTest::currentTestFailed())
            return;
        QBENCHMARK {
            area->CreateCache(false, turnRow, turnCol, 3, 3);
        }
    }

    void paint_data() { addLevelRows(); }
    void paint()
    {
        startGame();
        if (QTest::currentTestFailed())
            return;
        QBENCHMARK {
            area->repaint();
        }
    }
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BoardBench bench;
    return QTest::qExec(&bench, argc, argv);
}

#include "bench_board.moc"
