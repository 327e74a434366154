// The embedded puzzle levels: the set's counts and sizes, the file format, and that every level plays.
#include "engine/colors.h"
#include "engine/game_engine.h"
#include "tests/support/test_files.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QtTest>
#include <algorithm>
#include <map>

namespace {

// Orders sizes by width, then height, so Size can key a std::map: {4, 4} comes before {5, 3}, and
// {5, 3} before {5, 7}.
struct Size {
    int width;
    int height;
    bool operator<(const Size& o) const { return width != o.width ? width < o.width : height < o.height; }
    bool operator==(const Size& o) const { return width == o.width && height == o.height; }
};

using SizeCounts = std::map<Size, int>;

// How many levels of each size W x H every stage embeds.
const std::map<int, SizeCounts> stageSizes = {
    {1, {{{3, 5}, 36}, {{4, 4}, 20}, {{5, 3}, 18}}},
    {2, {{{5, 7}, 11}, {{6, 6}, 21}, {{7, 5}, 9}, {{8, 4}, 4}}},
    {3, {{{7, 7}, 1}, {{7, 8}, 12}, {{8, 7}, 17}, {{9, 6}, 4}, {{10, 5}, 1}}},
    {4, {{{9, 12}, 8}, {{11, 10}, 2}, {{12, 9}, 14}}},
    {5, {{{11, 16}, 1}, {{12, 9}, 2}, {{12, 15}, 4}, {{15, 12}, 15}, {{16, 11}, 5}}},
};

// Resource path of one embedded level: stage 2, level 7 gives ":/levels/levels2/7.map".
QString levelPath(int stage, int level)
{
    return QStringLiteral(":/levels/levels%1/%2.map").arg(stage).arg(level);
}

// Counts the .map files in a stage's resource folder without looking at their names, so a gap in
// the numbering still counts; stageHoldsItsCountsAndSizes catches such gaps by opening every
// number from 1 up.
int levelCount(int stage)
{
    return int(QDir(QStringLiteral(":/levels/levels%1").arg(stage)).entryList({"*.map"}, QDir::Files).size());
}

// The colour indexes of a level's cells, as written in its file.
QList<QByteArray> cellValues(const QByteArray& bytes)
{
    // Splitting on '\n' gives four pieces only when the file has exactly three line breaks; any
    // other shape yields an empty list.
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.size() != 4)
        return {};
    // trimmed() drops the '\r' before the comma split; a missing width or height reads as 0, so
    // the slice below comes out empty.
    const QList<QByteArray> wh = lines[2].trimmed().split(',');
    // Keeps only width × height fields, so a trailing comma's empty field is cut off: a 4 x 2
    // level gives 8 values with or without it.
    return lines[3].split(',').mid(0, wh.value(0).toInt() * wh.value(1).toInt());
}

}  // namespace

// Each test slot that takes rows has a _data twin that fills them; addLevelRows fills two of them
// with one row per embedded level.
class LevelsTest : public QObject {
    Q_OBJECT

private slots:
    void stageHoldsItsCountsAndSizes_data();
    void stageHoldsItsCountsAndSizes();
    void levelFileFormat_data();
    void levelFileFormat();
    void levelLoadsSolvedAndShufflesUnsolved_data();
    void levelLoadsSolvedAndShufflesUnsolved();
    void setHoldsBlackFigureCellsAndHoles_data();
    void setHoldsBlackFigureCellsAndHoles();
    void noTwoLevelsAlike();

private:
    void addLevelRows();
};

// Rows are named "stage-level", such as "2-7", so a failure names the level; the count per stage
// comes from the files actually present.
void LevelsTest::addLevelRows()
{
    QTest::addColumn<int>("stage");
    QTest::addColumn<QString>("path");
    for (const auto& [stage, sizes] : stageSizes)
        for (int level = 1; level <= levelCount(stage); ++level)
            QTest::newRow(qPrintable(QStringLiteral("%1-%2").arg(stage).arg(level))) << stage << levelPath(stage, level);
}

void LevelsTest::stageHoldsItsCountsAndSizes_data()
{
    QTest::addColumn<int>("stage");
    for (const auto& [stage, sizes] : stageSizes)
        QTest::newRow(qPrintable(QStringLiteral("levels%1").arg(stage))) << stage;
}

// The wanted total is the sum of the stage's size counts: stage 1 gives 36 + 20 + 18 = 74, and
// exactly that many files must exist.
void LevelsTest::stageHoldsItsCountsAndSizes()
{
    QFETCH(int, stage);
    const SizeCounts& wanted = stageSizes.at(stage);
    int total = 0;
    for (const auto& [size, count] : wanted)
        total += count;
    QCOMPARE(levelCount(stage), total);

    SizeCounts found;
    for (int level = 1; level <= total; ++level) {
        const QString path = levelPath(stage, level);
        QVERIFY2(QFile::exists(path), qPrintable(path));  // numbered from 1 without gaps
        const QList<QByteArray> lines = readAll(path).split('\n');
        // Checked before lines[2] is read, so a short file fails here instead of indexing past the
        // list.
        QVERIFY2(lines.size() >= 3, qPrintable(path));
        const QList<QByteArray> wh = lines[2].trimmed().split(',');
        QCOMPARE(wh.size(), 2);
        ++found[{wh[0].toInt(), wh[1].toInt()}];
    }
    // Map equality needs the same sizes with the same counts; an extra size or a count off by one
    // both fail.
    QVERIFY(found == wanted);
}

void LevelsTest::levelFileFormat_data()
{
    addLevelRows();
}

// The four-line layout: "1", a grade from 1 to 4, "W,H", then W × H colour indexes. The first
// three lines end in CRLF and the last has no line ending at all.
void LevelsTest::levelFileFormat()
{
    QFETCH(QString, path);
    const QByteArray bytes = readAll(path);
    QVERIFY(!bytes.isEmpty());
    QVERIFY(!bytes.endsWith('\n') && !bytes.endsWith('\r'));
    QCOMPARE(bytes.count('\n'), 3);
    // Together with the count of '\n', this proves that every line break is a CRLF pair, not a
    // bare LF.
    QCOMPARE(bytes.count("\r\n"), 3);
    const QList<QByteArray> lines = bytes.split('\n');
    for (int i = 0; i < 3; ++i)
        QVERIFY(lines[i].endsWith('\r'));
    QVERIFY(!lines[3].contains('\r'));

    QCOMPARE(lines[0], QByteArray("1\r"));
    bool ok = false;
    const int grade = lines[1].trimmed().toInt(&ok);
    QVERIFY(ok && grade >= 1 && grade <= 4);
    const QList<QByteArray> wh = lines[2].trimmed().split(',');
    QCOMPARE(wh.size(), 2);
    const int width = wh[0].toInt(&ok);
    QVERIFY(ok && width >= 1);
    const int height = wh[1].toInt(&ok);
    QVERIFY(ok && height >= 1);

    QList<QByteArray> fields = lines[3].split(',');
    // A trailing comma adds one empty field: a 3 x 5 level written with it splits into 16 fields,
    // the last one empty.
    if (fields.size() == width * height + 1)
        QVERIFY(fields.takeLast().isEmpty());  // the trailing comma
    QCOMPARE(int(fields.size()), width * height);
    int figureCells = 0;
    for (const QByteArray& field : fields) {
        const int value = field.toInt(&ok);
        // Each index lies between 0 and emptyColorIndex; the field text is printed on failure.
        QVERIFY2(ok && value >= 0 && value <= emptyColorIndex, field.constData());
        if (value != emptyColorIndex)
            ++figureCells;
    }
    QVERIFY(figureCells > 0);
}

void LevelsTest::levelLoadsSolvedAndShufflesUnsolved_data()
{
    addLevelRows();
}

// LoadPuzzleLevel followed by InitPuzzleLevel must leave every level solved, because the shuffle
// below starts from that state.
void LevelsTest::levelLoadsSolvedAndShufflesUnsolved()
{
    QFETCH(QString, path);
    game_engine_class solved;
    QVERIFY(solved.LoadPuzzleLevel(path));
    solved.InitPuzzleLevel();
    QVERIFY(solved.CheckWin());

    // The puzzle shuffle is one turn of one figure cell: no such turn may leave the level solved,
    // or the player would find it solved before the first click.
    int figureCells = 0;
    QStringList stillSolved;
    // Row and column 0 and the last row and column are never visited; only the cells between them
    // can be turned.
    for (int row = 1; row < solved.fieldHeight - 1; ++row)
        for (int col = 1; col < solved.fieldWidth - 1; ++col) {
            if (solved.IsTransparentBox(row, col))
                continue;
            ++figureCells;
            for (const bool clockwise : {true, false}) {
                // Turns a copy, so every turn starts from the solved board rather than from the
                // previous turn.
                game_engine_class turned = solved;
                if (clockwise)
                    turned.RotateClockwise(row, col);
                else
                    turned.RotateCounterClockwise(row, col);
                if (turned.CheckWin())
                    stillSolved << QStringLiteral("(%1, %2) %3").arg(row).arg(col)
                                       .arg(clockwise ? "clockwise" : "counter-clockwise");
            }
        }
    QVERIFY(figureCells > 0);
    QVERIFY2(stillSolved.isEmpty(), qPrintable("solved after turning " + stillSolved.join(QStringLiteral(", "))));
}

void LevelsTest::setHoldsBlackFigureCellsAndHoles_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::newRow("black figure cell 10") << QByteArray("10");
    QTest::newRow("empty cell 11") << QByteArray("11");
}

// contains() matches whole fields, so "10" is not found in "1" or "100"; each level adds 1 at
// most, since the bool converts to 0 or 1.
void LevelsTest::setHoldsBlackFigureCellsAndHoles()
{
    QFETCH(QByteArray, value);
    int levels = 0;
    for (const auto& [stage, sizes] : stageSizes)
        for (int level = 1; level <= levelCount(stage); ++level)
            levels += cellValues(readAll(levelPath(stage, level))).contains(value);
    QVERIFY2(levels > 0, "no level of the set uses it");
}

void LevelsTest::noTwoLevelsAlike()
{
    // Maps each level's key to the first path that produced it, so a failure names both copies.
    QHash<QByteArray, QString> seen;
    for (const auto& [stage, sizes] : stageSizes)
        for (int level = 1; level <= levelCount(stage); ++level) {
            const QString path = levelPath(stage, level);
            const QByteArray bytes = readAll(path);
            QList<QByteArray> values = cellValues(bytes);
            // Also guarantees four lines, which the split()[2] below relies on.
            QVERIFY(!values.isEmpty());
            // Both black indexes look the same to the player.
            std::replace(values.begin(), values.end(), QByteArray("10"), QByteArray("9"));
            // The key is the "W,H" line, a ';', then the cells: levels with the same cells but
            // different sizes stay distinct.
            const QByteArray map = bytes.split('\n')[2].trimmed() + ';' + values.join(',');
            QVERIFY2(!seen.contains(map), qPrintable(path + " repeats " + seen.value(map)));
            seen.insert(map, path);
        }
    // 205 is the sum of all stage totals: 74 + 45 + 35 + 24 + 27.
    QCOMPARE(seen.size(), 205);
}

// A core application is enough here: the engine and the resources need no widgets.
QTEST_GUILESS_MAIN(LevelsTest)
#include "tst_levels.moc"
