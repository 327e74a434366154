// The board through its public operations: level maps, set-up, geometry, turns, shuffles and win test.
#include "engine/colors.h"
#include "engine/game_engine.h"
#include "level_file.h"
#include "store/report.h"
#include "store/utils.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

namespace {

const QString classicPath = QStringLiteral(":/levels/classic.map");
// Sixteen figure cells; the middle cell (2, 2) has four differently coloured neighbours.
const QByteArray distinct4x4 = levelBytes("4,4", "0,1,2,3,4,5,6,7,8,9,10,0,1,2,3,4,");
// A hole at (2, 2) inside a 3 x 3 figure.
const QByteArray holed3x3 = levelBytes("3,3", "1,2,3,4,11,5,6,7,8");

// Every message sent through report::critical, as "title|text". It is cleared before each test, so
// a test can check that a load failed silently or with exactly one message.
QStringList reportedMessages;
void recordReport(const QString& title, const QString& text)
{
    reportedMessages << title + QLatin1Char('|') + text;
}

// Two cell records match when position, size, wall flags, colour, rotation and the four entries of
// both rings agree.
bool sameCell(const ExCircle& a, const ExCircle& b)
{
    if (a.x != b.x || a.y != b.y || a.diameter != b.diameter || a.blockSize != b.blockSize
        || a.isBorder != b.isBorder || a.borderUp != b.borderUp || a.borderLeft != b.borderLeft
        || a.borderDown != b.borderDown || a.borderRight != b.borderRight
        || a.generalColor != b.generalColor || a.rotation != b.rotation)
        return false;
    for (int i = 0; i < 4; ++i)
        if (a.ring0[i] != b.ring0[i] || a.ring1[i] != b.ring1[i])
            return false;
    return true;
}

// Board equality: field and map sizes, margin, block size, the whole map and each cell record. It
// proves that a refused file or a round trip of turns left the board as it was.
bool sameBoard(const game_engine_class& a, const game_engine_class& b)
{
    if (a.fieldWidth != b.fieldWidth || a.fieldHeight != b.fieldHeight || a.mapWidth != b.mapWidth
        || a.mapHeight != b.mapHeight || a.dv != b.dv || a.blockSize != b.blockSize
        || a.levelMap != b.levelMap || a.circles.size() != b.circles.size())
        return false;
    for (size_t i = 0; i < a.circles.size(); ++i)
        if (!sameCell(a.circles[i], b.circles[i]))
            return false;
    return true;
}

// Cell records are stored row by row, fieldWidth to a row: on a 5-wide board, cell (2, 3) is entry
// 2 × 5 + 3 = 13.
const ExCircle& cell(const game_engine_class& engine, int row, int col)
{
    return engine.circles[row * engine.fieldWidth + col];
}

// The map gives each cell a 3 x 3 block, row by row in mapWidth, with the cell's centre at (3 ×
// row + 1, 3 × col + 1).
int mapAt(const game_engine_class& engine, int mapRow, int mapCol)
{
    return engine.levelMap[mapRow * engine.mapWidth + mapCol];
}

// Puts a colour index into one arm (0 up, 1 right, 2 down, 3 left) of an interior cell, in the map
// and in the cell records, as if turns had carried it there.
void setArm(game_engine_class& engine, int row, int col, int side, int index)
{
    // Offsets indexed by side, in the order the rings use: 0 up, 1 right, 2 down, 3 left.
    constexpr int dr[4] = {-1, 0, 1, 0};
    constexpr int dc[4] = {0, 1, 0, -1};
    // The arm is the map entry beside the centre: for cell (2, 2) and side 0 that is map (6, 7).
    engine.levelMap[(3 * row + 1 + dr[side]) * engine.mapWidth + 3 * col + 1 + dc[side]] = index;
    engine.circles[row * engine.fieldWidth + col].ring0[side] = fst10_colors[index];
    // The neighbour on that side sees the same entry as its outer half-lens on the opposite side,
    // (side + 2) % 4, so both records stay in step with the map.
    engine.circles[(row + dr[side]) * engine.fieldWidth + col + dc[side]].ring1[(side + 2) % 4] = fst10_colors[index];
}

// Ends the run, naming the test case, when the guarded scope has not been left in time: a shuffle
// that never ends would otherwise show only as the test runner's time-out, minutes later.
class HangGuard {
public:
    // The watcher thread starts at construction and waits up to the limit for the destructor's
    // signal; the name is taken first so the failure line can say which case hung.
    explicit HangGuard(std::chrono::seconds limit)
        : testCase(QByteArray(QTest::currentTestFunction()) + '(' + QTest::currentDataTag() + ')'),
          watcher([this, limit] {
              std::unique_lock lock(mutex);
              // The predicate guards against spurious wake-ups and against a destructor that set
              // the flag before the wait began.
              if (!left.wait_for(lock, limit, [this] { return finished; })) {
                  std::fprintf(stderr, "FAIL!  : EngineTest::%s hung: still running after %lld s\n",
                               testCase.constData(), static_cast<long long>(limit.count()));
                  std::fflush(stderr);
                  // Ends the process at once, with no destructors or exit handlers, so nothing
                  // waits on the main thread that is still stuck in the action.
                  std::_Exit(EXIT_FAILURE);
              }
          })
    {
    }

    // The flag is set under the lock, so the watcher cannot miss the signal between testing the
    // predicate and starting to wait; the join keeps the thread from outliving the guard.
    ~HangGuard()
    {
        {
            const std::lock_guard lock(mutex);
            finished = true;
        }
        left.notify_one();
        watcher.join();
    }

private:
    const QByteArray testCase;
    std::mutex mutex;
    std::condition_variable left;
    bool finished = false;
    // Declared last, so the thread starts only after the name, mutex, condition and flag it reads
    // have been built.
    std::thread watcher;
};

// How many numbers an action draws from the C generator, found by replaying the seeded sequence.
// The action must end within a few seconds.
int drawsMadeBy(unsigned seed, const std::function<void()>& action)
{
    // At most 4000 draws can be counted; the recorded sequence holds 4001 values, indices 0 to
    // 4000.
    constexpr int longest = 4000;
    srand(seed);
    std::vector<int> sequence;
    for (int i = 0; i <= longest; ++i)
        sequence.push_back(rand());
    // Reseeding restarts the same sequence. After an action that draws n numbers, the next value
    // is the n-th entry: an action drawing 18 numbers leaves sequence[18] as the next draw, and 18
    // is returned.
    srand(seed);
    {
        // The guard lives in its own scope, so its thread is joined right after the action and
        // before the remaining draw.
        const HangGuard guard(std::chrono::seconds(5));
        action();
    }
    const int next = rand();
    for (int i = 0; i <= longest; ++i)
        if (sequence[i] == next)
            return i;
    // More than 4000 draws, or a sequence the action did not take from this generator.
    return -1;
}

}  // namespace

// One temporary folder serves the whole run; setUp writes level.map into it again for each board.
class EngineTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    // A set-up board from map bytes; fails the test when the file is refused.
    bool setUp(game_engine_class& engine, const QByteArray& bytes)
    {
        // The board is set up only after a successful load; a refused file fails the caller's
        // check.
        const QString path = writeLevelFile(dir, QStringLiteral("level.map"), bytes);
        if (path.isEmpty() || !engine.LoadPuzzleLevel(path))
            return false;
        engine.InitPuzzleLevel();
        return true;
    }

    bool setUpClassic(game_engine_class& engine)
    {
        if (!engine.LoadPuzzleLevel(classicPath))
            return false;
        engine.InitPuzzleLevel();
        return true;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // Installed once for the whole run, so load failures land in reportedMessages rather than
        // in the Qt log.
        report::setHandler(recordReport);
    }

    void init()
    {
        reportedMessages.clear();
        // Gl and drawGrid are process-wide and some tests change them, so each test starts at
        // level 1 with no grid.
        settings_file::Gl = 1;
        settings_file::drawGrid = 0;
    }

    // The 3 x 3 classic figure gains a ring of wall cells: a 5 x 5 field, and a 15 x 15 map, three
    // entries per cell each way, 225 in all.
    void classicMapBuildsWalledSolvedBoard()
    {
        game_engine_class engine;
        QVERIFY(setUpClassic(engine));
        QCOMPARE(engine.fieldWidth, 5);
        QCOMPARE(engine.fieldHeight, 5);
        QCOMPARE(engine.mapWidth, 15);
        QCOMPARE(engine.mapHeight, 15);
        QCOMPARE(engine.circles.size(), size_t(25));
        QCOMPARE(engine.levelMap.size(), size_t(225));

        for (int r = 0; r < 5; ++r) {
            for (int c = 0; c < 5; ++c) {
                const ExCircle& here = cell(engine, r, c);
                const bool interior = r >= 1 && r <= 3 && c >= 1 && c <= 3;
                const bool corner = (r == 0 || r == 4) && (c == 0 || c == 4);
                // Walls and corners count as transparent; only the nine figure cells do not.
                QCOMPARE(engine.IsTransparentBox(r, c), !interior);
                if (interior) {
                    // Figure cells take the colours in reading order: cell (2, 3) gets index (2 −
                    // 1) × 3 + (3 − 1) = 5.
                    QCOMPARE(here.generalColor, fst10_colors[(r - 1) * 3 + (c - 1)]);
                    QVERIFY(here.IsAllColorsSet());
                    QVERIFY(!here.isBorder);
                    continue;
                }
                QCOMPARE(here.generalColor, fst10_colors[emptyColorIndex]);
                // Corners are neither wall nor figure. Each wall flags the one side that faces the
                // figure: the top row down, the left column right.
                QCOMPARE(here.isBorder, !corner);
                QCOMPARE(here.borderDown, r == 0 && !corner);
                QCOMPARE(here.borderUp, r == 4 && !corner);
                QCOMPARE(here.borderRight, c == 0 && !corner);
                QCOMPARE(here.borderLeft, c == 4 && !corner);
            }
        }
        // Each wall's arm facing the figure is black, and the figure sees it as an outer half-lens.
        QCOMPARE(mapAt(engine, 2, 4), wallColorIndex);
        // Walls (0, 1), (4, 2), (2, 0) and (1, 4), each at its arm towards the figure.
        QCOMPARE(mapAt(engine, 12, 7), wallColorIndex);
        QCOMPARE(mapAt(engine, 7, 2), wallColorIndex);
        QCOMPARE(mapAt(engine, 4, 12), wallColorIndex);
        // Cell (1, 1) has walls above and to the left, so those outer half-lenses are black; its
        // right one is the left arm of cell (1, 2), colour 1.
        QCOMPARE(cell(engine, 1, 1).ring1[0], QColor(Qt::black));
        QCOMPARE(cell(engine, 1, 1).ring1[3], QColor(Qt::black));
        QCOMPARE(cell(engine, 1, 1).ring1[1], fst10_colors[1]);
        // A freshly set-up board counts as solved, and loading the resource reports nothing.
        QVERIFY(engine.CheckWin());
        QVERIFY(reportedMessages.isEmpty());
    }

    void freshBoardGeometry()
    {
        game_engine_class engine;
        QVERIFY(setUpClassic(engine));
        QCOMPARE(engine.blockSize, 60);
        QCOMPARE(engine.dv, 40);
        QCOMPARE(cell(engine, 1, 1).diameter, 84);
        // Positions follow x = (col − 1) × blockSize + dv: 40 for column 1, −20 for column 0, 40 +
        // 2 × 60 = 160 for column 3; y for row 4 is 40 + 3 × 60 = 220.
        QCOMPARE(cell(engine, 1, 1).x, 40);
        QCOMPARE(cell(engine, 1, 1).y, 40);
        QCOMPARE(cell(engine, 0, 0).x, -20);
        QCOMPARE(cell(engine, 0, 0).y, -20);
        QCOMPARE(cell(engine, 4, 3).x, 160);
        QCOMPARE(cell(engine, 4, 3).y, 220);
    }

    void shrunkBoardGeometry_data()
    {
        QTest::addColumn<int>("blockSize");
        QTest::addColumn<int>("diameter");
        QTest::addColumn<int>("margin");
        // The rows expect the diameter to be 1.4 times the block size, rounded: 59 × 1.4 = 82.6
        // gives 83. The margin is the value Recalc_coords must set for each size.
        QTest::newRow("60") << 60 << 84 << 40;
        QTest::newRow("59") << 59 << 83 << 39;
        QTest::newRow("55") << 55 << 77 << 37;
        QTest::newRow("45") << 45 << 63 << 32;
        QTest::newRow("30") << 30 << 42 << 25;
    }

    void shrunkBoardGeometry()
    {
        QFETCH(int, blockSize);
        QFETCH(int, diameter);
        QFETCH(int, margin);
        game_engine_class engine;
        QVERIFY(setUpClassic(engine));

        // A new block size changes each cell's size and diameter only: positions and the margin
        // keep the old spacing, so cell (2, 3) stays at 40 + 2 × 60 = 160, 40 + 60 = 100.
        engine.SetNewBlockSize(blockSize);
        QCOMPARE(engine.blockSize, blockSize);
        QCOMPARE(engine.dv, 40);
        for (const ExCircle& each : engine.circles) {
            QCOMPARE(each.blockSize, blockSize);
            QCOMPARE(each.diameter, diameter);
        }
        QCOMPARE(cell(engine, 2, 3).x, 160);
        QCOMPARE(cell(engine, 2, 3).y, 100);

        // Only this call moves the cells and sets the margin for the new size.
        engine.Recalc_coords();
        QCOMPARE(engine.dv, margin);
        QCOMPARE(engine.blockSize, blockSize);
        for (int r = 0; r < engine.fieldHeight; ++r) {
            for (int c = 0; c < engine.fieldWidth; ++c) {
                QCOMPARE(cell(engine, r, c).x, (c - 1) * blockSize + margin);
                QCOMPARE(cell(engine, r, c).y, (r - 1) * blockSize + margin);
            }
        }
    }

    void mapVariantsGiveTheSameBoard_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The first two lines, line ends, a trailing comma and fields past width × height must not
        // change the board; every variant must equal the classic resource.
        QTest::newRow("LF") << QByteArray("1\n1\n3,3\n0,1,2,3,4,5,6,7,8");
        QTest::newRow("LF with final line end") << QByteArray("1\n1\n3,3\n0,1,2,3,4,5,6,7,8\n");
        QTest::newRow("CR LF with final line end") << QByteArray("1\r\n1\r\n3,3\r\n0,1,2,3,4,5,6,7,8\r\n");
        QTest::newRow("trailing comma") << levelBytes("3,3", "0,1,2,3,4,5,6,7,8,");
        QTest::newRow("further fields ignored") << levelBytes("3,3", "0,1,2,3,4,5,6,7,8,99,,x");
        QTest::newRow("other ignored lines") << QByteArray("7\r\n4\r\n3,3\r\n0,1,2,3,4,5,6,7,8");
    }

    void mapVariantsGiveTheSameBoard()
    {
        QFETCH(QByteArray, bytes);
        game_engine_class classic;
        QVERIFY(setUpClassic(classic));
        game_engine_class variant;
        QVERIFY(setUp(variant, bytes));
        QVERIFY(sameBoard(classic, variant));
    }

    void holeInFigureBecomesFourSidedWall()
    {
        game_engine_class engine;
        // Value 11 in the cell line is a hole, not a figure cell.
        QVERIFY(setUp(engine, holed3x3));
        const ExCircle& hole = cell(engine, 2, 2);
        QVERIFY(engine.IsTransparentBox(2, 2));
        QVERIFY(hole.isBorder);
        QVERIFY(hole.borderUp && hole.borderLeft && hole.borderDown && hole.borderRight);
        QCOMPARE(hole.generalColor, fst10_colors[emptyColorIndex]);
        // The hole's centre stays empty, while its four arms become walls, so the cells around it
        // see black half-lenses.
        QCOMPARE(mapAt(engine, 7, 7), emptyColorIndex);
        for (const auto& [mapRow, mapCol] : {std::pair{6, 7}, {7, 8}, {8, 7}, {7, 6}})
            QCOMPARE(mapAt(engine, mapRow, mapCol), wallColorIndex);
        QCOMPARE(cell(engine, 1, 2).ring1[2], QColor(Qt::black));
        QCOMPARE(cell(engine, 2, 3).ring1[3], QColor(Qt::black));
        // A hole does not stop a fresh board from counting as solved.
        QVERIFY(engine.CheckWin());
    }

    void blackFigureCellIsNoWall()
    {
        game_engine_class engine;
        // Size "2,1" is two cells wide and one high, so the cells are (1, 1) with value 1 and (1,
        // 2) with value 10, shown black.
        QVERIFY(setUp(engine, levelBytes("2,1", "1,10")));
        const ExCircle& black = cell(engine, 1, 2);
        QVERIFY(!black.isBorder);
        QVERIFY(!engine.IsTransparentBox(1, 2));
        QCOMPARE(black.generalColor, QColor(Qt::black));
        QVERIFY(cell(engine, 0, 2).borderDown);
        // No wall flag between two figure cells, whatever their colour.
        QVERIFY(!cell(engine, 1, 1).borderRight);

        // It turns like any figure cell: its left lens carries green up to the wall above.
        engine.RotateClockwise(1, 2);
        QCOMPARE(mapAt(engine, 2, 7), 1);
        // The wall's arm now holds green, so the board is no longer solved.
        QVERIFY(!engine.CheckWin());
    }

    void largestSideAccepted()
    {
        game_engine_class engine;
        QByteArray cells;
        for (int i = 0; i < game_engine_class::maxLevelSide; ++i)
            cells += "3,";
        // 64 figure cells plus a wall on each side give a field 66 wide; the same cell line serves
        // for a single column 64 high.
        QVERIFY(setUp(engine, levelBytes("64,1", cells)));
        QCOMPARE(engine.fieldWidth, 66);
        QCOMPARE(engine.fieldHeight, 3);
        QVERIFY(setUp(engine, levelBytes("1,64", cells)));
        QCOMPARE(engine.fieldHeight, 66);
    }

    void unusableFilesLeaveTheBoardAlone_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("width 0") << levelBytes("0,3", "0,1,2,3,4,5,6,7,8");
        QTest::newRow("height 0") << levelBytes("3,0", "0,1,2,3,4,5,6,7,8");
        QTest::newRow("negative width") << levelBytes("-3,3", "0,1,2,3,4,5,6,7,8");
        // Sixty-five cells, one past the largest side.
        QTest::newRow("width above the cap") << levelBytes("65,1", QByteArray("1,").repeated(65));
        // Four times ten to the eighteenth cells, far beyond what an int counts.
        QTest::newRow("absurd size") << levelBytes("2000000000,2000000000", "0,1,2");
        QTest::newRow("size without height") << levelBytes("3", "0,1,2,3,4,5,6,7,8");
        QTest::newRow("size not a number") << levelBytes("a,b", "0,1,2,3,4,5,6,7,8");
        // Eight fields where 3 × 3 = 9 are needed.
        QTest::newRow("too few fields") << levelBytes("3,3", "0,1,2,3,4,5,6,7");
        // Values 0 to 11 are the ones accepted; 12 and −1 lie outside.
        QTest::newRow("value 12") << levelBytes("3,3", "0,1,2,3,12,5,6,7,8");
        QTest::newRow("value -1") << levelBytes("3,3", "0,1,2,3,-1,5,6,7,8");
        // Only holes: there would be no figure to play.
        QTest::newRow("no figure cell") << levelBytes("2,2", "11,11,11,11");
        QTest::newRow("no cell line") << QByteArray("1\r\n1\r\n3,3\r\n");
        QTest::newRow("no size line") << QByteArray("1\r\n1\r\n");
        QTest::newRow("empty file") << QByteArray();
        // The nine fields are fine, but 2 << 20 = 2,097,152 further bytes make the file larger
        // than any level may be.
        QTest::newRow("larger than any level") << levelBytes("3,3", "0,1,2,3,4,5,6,7,8," + QByteArray(2 << 20, '1'));
    }

    void unusableFilesLeaveTheBoardAlone()
    {
        QFETCH(QByteArray, bytes);
        game_engine_class engine;
        QVERIFY(setUpClassic(engine));
        // The board is turned first, so "left alone" means this turned board is kept, not a fresh
        // copy reloaded.
        engine.RotateClockwise(2, 2);
        const game_engine_class before = engine;

        const QString path = writeLevelFile(dir, QStringLiteral("bad.map"), bytes);
        QVERIFY(!path.isEmpty());
        QVERIFY(!engine.LoadPuzzleLevel(path));
        QVERIFY(sameBoard(engine, before));
        // A file that exists but cannot be used is refused without a message.
        QVERIFY(reportedMessages.isEmpty());
    }

    void unreadableFileIsSilent()
    {
        game_engine_class engine;
        QVERIFY(setUpClassic(engine));
        const game_engine_class before = engine;
        // A folder under a level's name cannot be read; it is refused like bad content, without a
        // message.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("folder.map")));
        QVERIFY(!engine.LoadPuzzleLevel(dir.filePath(QStringLiteral("folder.map"))));
        QVERIFY(sameBoard(engine, before));
        QVERIFY(reportedMessages.isEmpty());
    }

    void missingFileIsReported()
    {
        game_engine_class engine;
        QVERIFY(setUpClassic(engine));
        engine.RotateCounterClockwise(1, 3);
        const game_engine_class before = engine;
        const QString path = dir.filePath(QStringLiteral("levels9/1.map"));
        QVERIFY(!engine.LoadPuzzleLevel(path));
        QVERIFY(sameBoard(engine, before));
        // Only a missing file reaches the player, with this exact title and text.
        QCOMPARE(reportedMessages, QStringList{"Torvi| file " + path + "\n\n not exists"});
    }

    void turnsRoundTrip_data()
    {
        QTest::addColumn<QString>("turns");  // c = clockwise, a = counter-clockwise
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::newRow("four clockwise, middle") << "cccc" << 2 << 2;
        QTest::newRow("four counter-clockwise, middle") << "aaaa" << 2 << 2;
        QTest::newRow("clockwise and back, middle") << "ca" << 2 << 2;
        // Cell (1, 1) has walls above and to its left, so the turn moves wall arms as well.
        QTest::newRow("counter-clockwise and back, corner by walls") << "ac" << 1 << 1;
        QTest::newRow("four clockwise, corner by walls") << "cccc" << 4 << 4;
    }

    void turnsRoundTrip()
    {
        QFETCH(QString, turns);
        QFETCH(int, row);
        QFETCH(int, col);
        game_engine_class engine;
        QVERIFY(setUp(engine, distinct4x4));
        // Scramble first, so that the turned cell's own arms differ too.
        engine.RotateClockwise(row, col == 1 ? 2 : col - 1);
        engine.RotateCounterClockwise(row == 1 ? 2 : row - 1, col);
        const game_engine_class before = engine;

        bool changed = false;
        for (QChar turn : turns) {
            if (turn == u'c')
                engine.RotateClockwise(row, col);
            else
                engine.RotateCounterClockwise(row, col);
            // At least one state on the way must differ, so a turn that did nothing cannot pass as
            // a round trip.
            changed = changed || !sameBoard(engine, before);
        }
        QVERIFY(changed);
        QVERIFY(sameBoard(engine, before));
    }

    void turnMovesEightEntries_data()
    {
        QTest::addColumn<bool>("clockwise");
        QTest::newRow("clockwise") << true;
        QTest::newRow("counter-clockwise") << false;
    }

    void turnMovesEightEntries()
    {
        QFETCH(bool, clockwise);
        game_engine_class engine;
        QVERIFY(setUp(engine, distinct4x4));
        // Eight different values in the eight places a turn of (2, 2) moves: centre (7, 7) in the map.
        const int R = 7, C = 7;
        // Cell (2, 2) has its centre at map (3 × 2 + 1, 3 × 2 + 1) = (7, 7). The inner entries are
        // its own arms; the outer ones, two steps away, are the neighbours' arms facing it.
        const std::pair<int, int> inner[4] = {{R - 1, C}, {R, C + 1}, {R + 1, C}, {R, C - 1}};
        const std::pair<int, int> outer[4] = {{R - 2, C}, {R, C + 2}, {R + 2, C}, {R, C - 2}};
        for (int d = 0; d < 4; ++d) {
            engine.levelMap[inner[d].first * engine.mapWidth + inner[d].second] = d;
            engine.levelMap[outer[d].first * engine.mapWidth + outer[d].second] = 4 + d;
        }
        std::vector<int> expected = engine.levelMap;
        // Clockwise on screen: up takes left, right takes up, down takes right, left takes down.
        for (int d = 0; d < 4; ++d) {
            // Clockwise, side d takes what side d + 3 held, so up (0) takes left (3);
            // counter-clockwise it takes side d + 1, so up takes right.
            const int from = clockwise ? (d + 3) % 4 : (d + 1) % 4;
            expected[inner[d].first * engine.mapWidth + inner[d].second] = from;
            expected[outer[d].first * engine.mapWidth + outer[d].second] = 4 + from;
        }
        const std::vector<int> before = engine.levelMap;

        if (clockwise)
            engine.RotateClockwise(2, 2);
        else
            engine.RotateCounterClockwise(2, 2);
        QCOMPARE(engine.levelMap, expected);
        int changedEntries = 0;
        for (size_t i = 0; i < before.size(); ++i)
            changedEntries += before[i] != engine.levelMap[i];
        // Exactly the eight entries move: the turn touches nothing else in the map.
        QCOMPARE(changedEntries, 8);
        // The cell records follow: own arms and outer half-lenses of the cell and its neighbours.
        const ExCircle& turned = cell(engine, 2, 2);
        for (int d = 0; d < 4; ++d) {
            QCOMPARE(turned.ring0[d], fst10_colors[expected[inner[d].first * engine.mapWidth + inner[d].second]]);
            QCOMPARE(turned.ring1[d], fst10_colors[expected[outer[d].first * engine.mapWidth + outer[d].second]]);
        }
        // The neighbour above shares two entries with the turned cell: its down arm is the turned
        // cell's outer up half-lens, and its outer down half-lens is the turned cell's up arm.
        QCOMPARE(cell(engine, 1, 2).ring0[2], turned.ring1[0]);
        QCOMPARE(cell(engine, 1, 2).ring1[2], turned.ring0[0]);
        QCOMPARE(cell(engine, 2, 1).ring0[1], turned.ring1[3]);
        // A turn moves arms only: the cell's own colour stays index 5, its value in the cell line.
        QCOMPARE(turned.generalColor, fst10_colors[5]);
    }

    void cellColoursFollowTheMapAfterEveryTurn()
    {
        game_engine_class engine;
        // Five wide and four high, with two holes, on a 7 x 6 field. Rows 1 to 4 and columns 1 to
        // 5 are exactly the inner cells, holes included.
        QVERIFY(setUp(engine, levelBytes("5,4", "0,1,2,3,4,5,11,6,7,8,9,10,0,11,1,2,3,4,5,6")));
        srand(7);
        for (int turn = 0; turn < 300; ++turn) {
            const int row = randint(4);
            const int col = randint(5);
            if (randint(2) == 1)
                engine.RotateClockwise(row, col);
            else
                engine.RotateCounterClockwise(row, col);
            for (int r = 0; r < engine.fieldHeight; ++r) {
                for (int c = 0; c < engine.fieldWidth; ++c) {
                    const ExCircle& here = cell(engine, r, c);
                    const int R = 3 * r + 1, C = 3 * c + 1;
                    QCOMPARE(here.ring0[0], fst10_colors[mapAt(engine, R - 1, C)]);
                    QCOMPARE(here.ring0[1], fst10_colors[mapAt(engine, R, C + 1)]);
                    QCOMPARE(here.ring0[2], fst10_colors[mapAt(engine, R + 1, C)]);
                    QCOMPARE(here.ring0[3], fst10_colors[mapAt(engine, R, C - 1)]);
                    // Cells of the wall ring have no map entries two steps out on their outer
                    // sides (for row 0, R − 2 = −1), so only their own arms are checked.
                    if (r == 0 || c == 0 || r == engine.fieldHeight - 1 || c == engine.fieldWidth - 1)
                        continue;
                    QCOMPARE(here.ring1[0], fst10_colors[mapAt(engine, R - 2, C)]);
                    QCOMPARE(here.ring1[1], fst10_colors[mapAt(engine, R, C + 2)]);
                    QCOMPARE(here.ring1[2], fst10_colors[mapAt(engine, R + 2, C)]);
                    QCOMPARE(here.ring1[3], fst10_colors[mapAt(engine, R, C - 2)]);
                }
            }
        }
    }

    void checkWin_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // With 0, the board is checked as set up.
        QTest::addColumn<int>("row");  // 0: no turn
        QTest::addColumn<int>("col");
        QTest::addColumn<bool>("solved");
        const QByteArray classic = levelBytes("3,3", "0,1,2,3,4,5,6,7,8");
        QTest::newRow("fresh classic") << classic << 0 << 0 << true;
        QTest::newRow("classic middle turned") << classic << 2 << 2 << false;
        // A lone cell's arms all share its colour and every outer half-lens is a wall's black, so
        // a turn changes nothing that counts.
        QTest::newRow("lone cell between walls turned") << levelBytes("1,1", "5") << 1 << 1 << true;
        // The turn carries the wall's black into the arm of the black 9 cell, and 9 and 10 both
        // count as black; a grey 8 in the same place does not.
        QTest::newRow("black 9 takes a wall's black 10") << levelBytes("2,1", "9,0") << 1 << 2 << true;
        QTest::newRow("grey takes a wall's black") << levelBytes("2,1", "8,0") << 1 << 2 << false;
        // The hole's walls are black, and the turn carries them into figure cells' arms.
        QTest::newRow("hole's neighbour turned") << holed3x3 << 1 << 2 << false;
    }

    void checkWin()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(bool, solved);
        game_engine_class engine;
        QVERIFY(setUp(engine, bytes));
        if (row > 0)
            engine.RotateClockwise(row, col);
        QCOMPARE(engine.CheckWin(), solved);
    }

    // No sequence of turns can leave only a black cell unsolved (its arm's colour would be missing
    // from a cell of that colour), so the arm is set directly.
    void checkWinJudgesEveryFigureCell_data()
    {
        QTest::addColumn<int>("centre");
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("arm");
        QTest::addColumn<bool>("solved");
        QTest::newRow("black 9 with a red arm") << 9 << 0 << 0 << false;
        QTest::newRow("black 10 with a pale arm") << 10 << 2 << 2 << false;
        QTest::newRow("black 9 with an arm of 10") << 9 << 1 << 10 << true;
        QTest::newRow("black 10 with an arm of 9") << 10 << 3 << 9 << true;
        QTest::newRow("grey with a black arm") << 8 << 0 << 9 << false;
        QTest::newRow("red with a red arm") << 0 << 2 << 0 << true;
    }

    void checkWinJudgesEveryFigureCell()
    {
        QFETCH(int, centre);
        QFETCH(int, side);
        QFETCH(int, arm);
        QFETCH(bool, solved);
        game_engine_class engine;
        // A 3 x 3 figure with the chosen value in the middle; the arm is set directly rather than
        // turned.
        QVERIFY(setUp(engine, levelBytes("3,3", "1,2,3,4," + QByteArray::number(centre) + ",5,6,7,8")));
        setArm(engine, 2, 2, side, arm);
        QCOMPARE(engine.CheckWin(), solved);
    }

    void setUpBeforeAnyLevelDoesNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");  // empty: nothing is loaded
        QTest::addColumn<bool>("missing");
        QTest::newRow("nothing loaded") << QByteArray() << false;
        QTest::newRow("first file refused") << levelBytes("2,2", "11,11,11,11") << false;
        QTest::newRow("first file missing") << QByteArray() << true;
    }

    void setUpBeforeAnyLevelDoesNothing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, missing);
        game_engine_class engine;
        // A refused file, like a missing one, must leave nothing behind that set-up could use.
        if (!bytes.isEmpty())
            QVERIFY(!engine.LoadPuzzleLevel(writeLevelFile(dir, QStringLiteral("refused.map"), bytes)));
        if (missing)
            QVERIFY(!engine.LoadPuzzleLevel(dir.filePath(QStringLiteral("nowhere.map"))));

        engine.InitPuzzleLevel();
        // Set-up without a loaded level leaves a default board: no cells, and CheckWin true with
        // nothing to judge.
        QVERIFY(sameBoard(engine, game_engine_class()));
        QVERIFY(engine.circles.empty());
        QVERIFY(engine.CheckWin());
    }

    void copyOfTheSolvedFigure()
    {
        game_engine_class engine;
        QVERIFY(setUpClassic(engine));
        engine.RotateClockwise(2, 2);
        engine.RotateCounterClockwise(1, 3);
        std::vector<QColor> colors(20, QColor(Qt::white));
        int width = 0, height = 0;
        // The copy comes from the loaded level, not the turned board: both turns are ignored. The
        // vector is resized to width × height, whatever it held, here 20 white entries.
        engine.CopyGFData(colors, width, height);
        QCOMPARE(width, 3);
        QCOMPARE(height, 3);
        QCOMPARE(colors.size(), size_t(9));
        for (int i = 0; i < 9; ++i)
            QCOMPARE(colors[i], fst10_colors[i]);

        QVERIFY(setUp(engine, holed3x3));
        colors.clear();
        engine.CopyGFData(colors, width, height);
        QCOMPARE(colors.size(), size_t(9));
        // The hole comes back as this fixed colour, not as an empty or a wall colour.
        QCOMPARE(colors[4], QColor(1, 11, 111));
        QCOMPARE(colors[5], fst10_colors[5]);
    }

    void classicShuffle_data()
    {
        QTest::addColumn<int>("gameLevel");
        QTest::addColumn<int>("turns");
        QTest::newRow("level 0") << 0 << 0;
        // Six turns per level, capped at 600: level 3 gives 18 turns, or 54 draws; level 0 and
        // below give none.
        QTest::newRow("level 1") << 1 << 6;
        QTest::newRow("level 3") << 3 << 18;
        QTest::newRow("level 5") << 5 << 30;
        QTest::newRow("level 100") << 100 << 600;
        QTest::newRow("level 101") << 101 << 600;
        QTest::newRow("damaged level a million") << 1000000 << 600;
        QTest::newRow("negative level") << -4 << 0;
        // Levels large enough that six times them overflows an int must still reach the cap, not
        // turn negative or small.
        QTest::newRow("damaged huge level") << INT_MAX << 600;
        QTest::newRow("damaged level overflowing six times") << INT_MAX / 5 << 600;
        QTest::newRow("damaged lowest level") << INT_MIN << 0;
    }

    void classicShuffle()
    {
        QFETCH(int, gameLevel);
        QFETCH(int, turns);
        settings_file::Gl = gameLevel;
        game_engine_class engine;
        QVERIFY(setUpClassic(engine));
        // Type 1 is the classic game, which shuffles by random turns of the inner 3 x 3 cells.
        engine.gameType = 1;
        // Copied before the shuffle, so both start from the same solved board.
        game_engine_class replay = engine;
        constexpr unsigned seed = 1234;

        QCOMPARE(drawsMadeBy(seed, [&] { engine.Mix(); }), 3 * turns);
        // Direction, then row, then column for every turn.
        srand(seed);
        for (int k = 0; k < turns; ++k) {
            // randint(3) gives rows and columns 1 to 3: only figure cells are turned.
            const int direction = randint(2);
            const int row = randint(3);
            const int col = randint(3);
            if (direction == 1)
                replay.RotateClockwise(row, col);
            else
                replay.RotateCounterClockwise(row, col);
        }
        QVERIFY(sameBoard(engine, replay));
        if (turns == 0)
            QVERIFY(engine.CheckWin());
    }

    void puzzleShuffleTurnsOneFigureCell()
    {
        settings_file::Gl = 5;
        // Every figure cell here has a neighbour of another colour, so each turn shows in the map.
        const QByteArray bytes = levelBytes("3,3", "0,1,11,11,2,11,11,3,4");
        for (unsigned seed = 1; seed <= 40; ++seed) {
            game_engine_class engine;
            QVERIFY(setUp(engine, bytes));
            engine.gameType = 2;
            const std::vector<int> before = engine.levelMap;

            const int draws = drawsMadeBy(seed, [&] { engine.Mix(); });
            QVERIFY(draws >= 3);
            // A look draws a row and a column until it lands on a figure cell; then one draw picks
            // the direction, so 2 × looks + 1 is odd and at least 3.
            QCOMPARE(draws % 2, 1);  // row and column per look, then the direction

            srand(seed);
            int row = 0, col = 0;
            // Replays the looks and keeps the last pair, the cell that was turned.
            for (int looks = 0; looks < (draws - 1) / 2; ++looks) {
                row = randint(3);
                col = randint(3);
            }
            QVERIFY(!engine.IsTransparentBox(row, col));
            const bool clockwise = randint(2) == 1;

            for (size_t i = 0; i < before.size(); ++i) {
                if (before[i] == engine.levelMap[i])
                    continue;
                const int mapRow = int(i) / engine.mapWidth, mapCol = int(i) % engine.mapWidth;
                const int dr = mapRow - (3 * row + 1), dc = mapCol - (3 * col + 1);
                // A changed entry must lie on the turned cell's row or column through its centre,
                // one or two steps away: neither the centre nor a diagonal, and at most two steps
                // out.
                QVERIFY2((dr == 0) != (dc == 0) && std::abs(dr + dc) <= 2, "only the turned cell's lenses move");
            }
            game_engine_class replay;
            QVERIFY(setUp(replay, bytes));
            clockwise ? replay.RotateClockwise(row, col) : replay.RotateCounterClockwise(row, col);
            // The shuffle must be exactly that one turn and nothing more.
            QVERIFY(sameBoard(engine, replay));
        }
    }

    void shuffleWithoutAUsableBoardDrawsNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");  // empty: no level loaded
        QTest::addColumn<int>("gameType");
        QTest::addColumn<bool>("clearFigure");
        QTest::newRow("puzzle before any level") << QByteArray() << 2 << false;
        QTest::newRow("puzzle without figure cells") << holed3x3 << 2 << true;
        // Width 2 leaves no third column for the classic game's turns.
        QTest::newRow("classic on a board smaller than 3 x 3") << levelBytes("2,3", "0,1,2,3,4,5") << 1 << false;
        QTest::newRow("no game") << holed3x3 << 0 << false;
        // Types other than 1 and 2 shuffle nothing.
        QTest::newRow("unknown game type") << holed3x3 << 3 << false;
    }

    void shuffleWithoutAUsableBoardDrawsNothing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, gameType);
        QFETCH(bool, clearFigure);
        settings_file::Gl = 3;
        game_engine_class engine;
        if (!bytes.isEmpty())
            QVERIFY(setUp(engine, bytes));
        // Each figure centre in the map becomes empty, so no figure cell is left for a puzzle
        // shuffle to find.
        if (clearFigure)
            for (int r = 1; r <= engine.fieldHeight - 2; ++r)
                for (int c = 1; c <= engine.fieldWidth - 2; ++c)
                    engine.levelMap[(3 * r + 1) * engine.mapWidth + 3 * c + 1] = emptyColorIndex;
        engine.gameType = gameType;
        const game_engine_class before = engine;
        // Nothing drawn and the board unchanged: the shuffle stops before its first draw.
        QCOMPARE(drawsMadeBy(99, [&] { engine.Mix(); }), 0);
        QVERIFY(sameBoard(engine, before));
    }

    // randint(n) must return 1 to n inclusive; 1000 draws must reach each of the three values.
    void randintStaysInRange()
    {
        srand(3);
        bool seen[4] = {};
        for (int i = 0; i < 1000; ++i) {
            const int value = randint(3);
            QVERIFY(value >= 1 && value <= 3);
            seen[value] = true;
        }
        QVERIFY(seen[1] && seen[2] && seen[3]);
        QCOMPARE(randint(1), 1);
    }
};

// Runs the tests under a QCoreApplication: the engine and its colours are tested without windows.
QTEST_GUILESS_MAIN(EngineTest)
#include "tst_engine.moc"
