// The play screen against the real engine, artwork and levels: menu, questions, moves, fitting and progression.
#include "play/renderarea.h"
#include "play/reports.h"
#include "store/report.h"
#include "store/utils.h"
#include "tests/support/disk_audio.h"
#include "tests/support/mouse_events.h"
#include "tests/support/recording_paint_device.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

namespace {

// One modal box as the player saw it.
struct SeenBox {
    // Window title as read from the box.
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Size of the box's icon pixmap, used to tell a custom icon from the standard ones, such as
    // the 64 x 64 one on the classic win box.
    QSize iconPixmapSize;
    // Button texts in the order the box lists them.
    QStringList buttons;
    // Empty when the box has no default button; the same holds for escapeButton.
    QString defaultButton;
    QString escapeButton;
    Qt::WindowFlags flags;
};

// Answers the modal message boxes that open while it lives, one answer per box, in order: the text of
// the button to click, "Escape" to press Escape, or "" for the box's only button. Every box is logged.
class BoxAnswerer : public QObject {
public:
    // The 10 ms poll keeps firing inside the modal box's own event loop, so an answerer must exist
    // before the press or call that opens a box.
    BoxAnswerer(QStringList answers, QStringList* log) : answers(std::move(answers)), log(log)
    {
        connect(&poll, &QTimer::timeout, this, &BoxAnswerer::answerOpenBox);
        poll.start(10);
    }

    // Runs while a box is open, before it is answered.
    std::function<void()> whileOpen;
    // Every box answered, in the order they opened.
    QList<SeenBox> seen;
    // One entry for each box that could not be answered as asked; tests print these on failure.
    QStringList problems;

private:
    // busy stops re-entry: whileOpen may run its own event loop, during which the timer fires
    // again while the same box is still active.
    void answerOpenBox()
    {
        // Any other modal widget, or none, is left alone until the next tick.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || busy)
            return;
        busy = true;
        SeenBox s;
        s.title = box->windowTitle();
        s.text = box->text();
        s.icon = box->icon();
        s.iconPixmapSize = box->iconPixmap().size();
        for (QAbstractButton* b : box->buttons())
            s.buttons << b->text();
        s.defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        s.escapeButton = box->escapeButton() ? box->escapeButton()->text() : QString();
        s.flags = box->windowFlags();
        seen << s;
        if (log)
            *log << QStringLiteral("box:") + s.text;
        if (whileOpen)
            whileOpen();

        // Once the answers run out, the placeholder matches no button, so the box is logged as a
        // problem and rejected.
        const QString answer = answers.isEmpty() ? QStringLiteral("<none left>") : answers.takeFirst();
        QAbstractButton* target = nullptr;
        // An empty answer picks a button only on a one-button box; on a two-button box it finds no
        // target.
        if (answer.isEmpty() && box->buttons().size() == 1)
            target = box->buttons().first();
        // When several buttons share the answer's text, the last one wins.
        for (QAbstractButton* b : box->buttons())
            if (!answer.isEmpty() && b->text() == answer)
                target = b;
        if (answer == QLatin1String("Escape")) {
            // A real Escape key lets the box choose its escape button, such as "Start new game" on
            // the continue question.
            QTest::keyClick(box, Qt::Key_Escape);
        } else if (target) {
            target->click();
        } else {
            // Never hang on an unexpected box: note it and close it.
            problems << QStringLiteral("no button '%1' in box '%2'").arg(answer, s.text);
            // reject() closes the box and ends its exec().
            box->reject();
        }
        busy = false;
    }

    // Consumed from the front, one answer per box.
    QStringList answers;
    // Shared with the test's own log, so box texts and signals land in one sequence; null logs
    // nothing.
    QStringList* log;
    bool busy = false;
    QTimer poll;
};

// A translation of the play screen's texts, installed while it lives: each text of the context
// "RenderArea" comes back through a function; every other context stays untranslated.
class PlayScreenTranslation : public QTranslator {
public:
    // Active from construction to destruction, so its lifetime bounds the translated texts; an
    // empty result from translateText leaves that text untranslated.
    explicit PlayScreenTranslation(std::function<QString(const QString&)> translateText)
        : translateText(std::move(translateText))
    {
        QCoreApplication::installTranslator(this);
    }
    ~PlayScreenTranslation() override { QCoreApplication::removeTranslator(this); }

    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        // Returning a null string for other contexts lets Qt fall back to the source text, so the
        // message box's own buttons such as "OK" keep their text.
        if (qstrcmp(context, "RenderArea") != 0)
            return QString();
        return translateText(QString::fromUtf8(sourceText));
    }
    // No translation file is loaded, so the base class would report itself empty; this translator
    // always claims to have texts.
    bool isEmpty() const override { return false; }

private:
    std::function<QString(const QString&)> translateText;
};

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    // Installed on construction; the filter does not outlive the counter.
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false lets every paint event reach the widget, so counting does not stop the
        // drawing.
        return false;
    }
};

// The seconds a box's text shows, when it is `pattern` (%1 for the seconds) for a reading of the game clock from
// `earliest` to `latest`; -1 when it is not.
int secondsShown(const QString& text, const QString& pattern, int earliest, int latest)
{
    // The clock may tick between two readings, so each second from earliest to latest is tried:
    // with 3 and 4, the text "… 4 sec." gives 4.
    for (int seconds = earliest; seconds <= latest; ++seconds)
        if (text == pattern.arg(seconds))
            return seconds;
    return -1;
}

// Output past a press that holds any effect the press started: the file lags the mixer by a few 1024-frame
// buffers, far less than half a second.
const qint64 effectFrames = framesFor(500);

// Points at the two menu entries, inside their hot zones.
const QPoint classicEntryPoint(60, 50);
// The menu hot zones that hotZones pins are x 20–159, y 20–94 for classic and x 170–394, y 300–344
// for puzzle; (60, 50) and (250, 320) lie well inside them.
const QPoint puzzleEntryPoint(250, 320);

// Chooses a menu entry the way a player does: the pointer moves onto it, then presses.
void chooseEntry(QWidget& w, QPoint entry)
{
    // The press acts on the entry the last move highlighted, so without the move it would do
    // nothing, as menuPressWithoutHighlightDoesNothing shows.
    sendMove(w, entry);
    sendPress(w, entry);
}

QImage asArgb(const QImage& image)
{
    // Brings both sides of a pixel comparison to one format, so only colours can differ.
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Pixels of a region that are nearly white: the panel's text is white on black.
int whitePixels(const QImage& image, const QRect& region)
{
    // Region bounds are inclusive; a grey level above 200 counts as white.
    int count = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            if (qGray(image.pixel(x, y)) > 200)
                ++count;
    return count;
}

// What a brush paints over a whole picture of the given device size and pixel ratio, with no outline.
QImage brushAlone(const QBrush& brush, QSize deviceSize, qreal ratio)
{
    // The logical fill rectangle is the device size divided by the ratio: 520 x 660 device pixels
    // at ratio 2 fill 260 x 330, which covers every device pixel.
    QImage image(deviceSize, QImage::Format_ARGB32);
    image.setDevicePixelRatio(ratio);
    QPainter painter(&image);
    painter.fillRect(QRectF(QPointF(0, 0), QSizeF(deviceSize) / ratio), brush);
    painter.end();
    return image;
}

}  // namespace

// Every test builds its own play screen through newArea; cleanup destroys it, so no state carries
// over from one test to the next.
class TestRenderArea : public QObject {
    Q_OBJECT

private:
    // Current directory for the whole run and home of the fixture maps; it holds no data/sound, so
    // effects load nothing from it.
    QTemporaryDir workDir;
    QStringList log;
    // Only one screen exists at a time: newArea replaces the previous one.
    std::unique_ptr<RenderArea> area;

    // A fresh play screen that resizes itself the way the main window resizes it, logging its signals.
    RenderArea& newArea()
    {
        // The connections use the screen as their context, so they go away with it when the next
        // test replaces it.
        area = std::make_unique<RenderArea>();
        RenderArea* a = area.get();
        log.clear();
        connect(a, &RenderArea::LevelLoaded, a, [this, a](int w, int h) {
            log << QStringLiteral("LevelLoaded(%1,%2)").arg(w).arg(h);
            // The reported size is the board alone; the panel strip is added below it, so
            // LevelLoaded(260,260) gives a 260 x 330 widget.
            a->resize(w, h + a->timeScoreHeight);
        });
        connect(a, &RenderArea::LevelComplete, a,
                [this](int s, int l) { log << QStringLiteral("LevelComplete(%1,%2)").arg(s).arg(l); });
        connect(a, &RenderArea::ClassicGameComplete, a,
                [this](int t) { log << QStringLiteral("ClassicGameComplete(%1)").arg(t); });
        connect(a, &RenderArea::MainMenuWin, a, [this, a] {
            log << QStringLiteral("MainMenuWin()");
            // Back on the menu, the screen gets the menu picture's 400 x 400 again.
            a->resize(400, 400);
        });
        a->resize(400, 400);
        a->show();
        return *a;
    }

    // Writes the same four-line layout as the embedded levels: CRLF after the first three lines
    // and none at the end. Returns a null string when the file cannot be opened.
    QString fixtureLevel(const QString& name, int w, int h, const QString& cells)
    {
        const QString path = workDir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        file.write(QStringLiteral("1\r\n1\r\n%1,%2\r\n%3").arg(w).arg(h).arg(cells).toLatin1());
        return path;
    }

    // Cycles the colour indexes 0 through 9: 12 cells give "0,1,…,9,0,1".
    static QString filledLevel(int w, int h)
    {
        QStringList cells;
        for (int i = 0; i < w * h; ++i)
            cells << QString::number(i % 10);
        return cells.join(u',');
    }

    // A fresh play screen that loads its effects from runDir's data/sound and mixes its sound into
    // the file output instead of a sound card; null when the audio or the folders fail.
    RenderArea* newAreaHeardInto(const QTemporaryDir& runDir, const QString& output)
    {
        // The audio has to run before the screen exists, and the screen is built inside runDir so
        // that its relative data/sound path finds the effects.
        if (!startAudioOn("disk", output) || !QDir::setCurrent(runDir.path()))
            return nullptr;
        RenderArea* a = &newArea();
        // Returns to workDir at once, so later fixtures and relative paths resolve as in every
        // other test.
        return QDir::setCurrent(workDir.path()) ? a : nullptr;
    }

    void startClassic(RenderArea& a)
    {
        chooseEntry(a, classicEntryPoint);
    }

    // A classic board in a known, unsolved state: solved, then cell (2, 2) turned clockwise.
    void knownUnsolvedClassic(RenderArea& a)
    {
        startClassic(a);
        solveBoard(a);
        // Redraws the whole picture, so the cache shows the turned board before a test compares
        // against it.
        a.engine.RotateClockwise(2, 2);
        a.CreateCache(true, 0, 0, 0, 0);
    }

    // Puts the running level back to its solved state by reading its map again.
    void solveBoard(RenderArea& a)
    {
        // Game type 1 is the classic game; otherwise the running stage and level name the file.
        const QString path = a.engine.gameType == 1
            ? QStringLiteral(":/levels/classic.map")
            : QStringLiteral(":/levels/levels%1/%2.map").arg(a.stage).arg(a.level);
        QVERIFY(a.engine.LoadPuzzleLevel(path));
        // Loading and initialising leave the board solved, as the levels suite checks for every
        // embedded level. The picture is not redrawn, so a press is still needed to trigger the
        // win test.
        a.engine.InitPuzzleLevel();
    }

    // Chooses the puzzle entry on the menu; exactly one box opens per answer, answered in order.
    void choosePuzzle(RenderArea& a, const QStringList& answers, QList<SeenBox>* seen = nullptr)
    {
        // The answerer lives only for this call, so any box that opens later goes unanswered
        // unless the test installs another one.
        BoxAnswerer answerer(answers, &log);
        chooseEntry(a, puzzleEntryPoint);
        QVERIFY2(answerer.problems.isEmpty(), qPrintable(answerer.problems.join(u'\n')));
        // More boxes than answers would already be a problem above; fewer boxes fail here.
        QCOMPARE(answerer.seen.size(), answers.size());
        if (seen)
            *seen = answerer.seen;
    }

private slots:
    // Turns sound on; the tests that switch it off set it back to 1 before asserting.
    void initTestCase()
    {
        QVERIFY(workDir.isValid());
        // No data/sound here: every effect stays silent.
        QVERIFY(QDir::setCurrent(workDir.path()));
        settings_file::Gl = 1;
        settings_file::sound = 1;
    }

    void cleanup()
    {
        // Also clears any report handler a test installed, so critical reports from later tests do
        // not open boxes.
        area.reset();
        report::setHandler(nullptr);
    }

    void startsOnTheMainMenu()
    {
        RenderArea& a = newArea();
        QCOMPARE(a.hover, 0);
        QCOMPARE(a.bgIndex, 1);
        QCOMPARE(a.engine.gameType, 0);
        QVERIFY(!a.engine.gameRunning);
        QVERIFY(a.repaintTimer->isActive());
        QCOMPARE(a.repaintTimer->interval(), 1000);
        QCOMPARE(a.timeScoreHeight, 70);
        // The hints are fixed: 230 x 230 preferred and 50 x 50 at least.
        QCOMPARE(a.sizeHint(), QSize(230, 230));
        QCOMPARE(a.minimumSizeHint(), QSize(50, 50));
        QVERIFY(a.rotateSample == nullptr);
        QVERIFY(a.levelCompleteSample == nullptr);
        QCOMPARE(a.menuImage.size(), QSize(400, 400));
        QCOMPARE(a.classicImage.size(), QSize(140, 80));
        QCOMPARE(a.puzzleImage.size(), QSize(225, 45));
        QCOMPARE(a.starPixmap.size(), QSize(64, 64));
    }

    void hotZones_data()
    {
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<int>("hover");
        // The classic zone ends at x 159 and y 94, although its 140 x 80 picture at (20, 20)
        // reaches y 99.
        QTest::newRow("classic top-left") << QPoint(20, 20) << 1;
        QTest::newRow("classic bottom-right") << QPoint(159, 94) << 1;
        QTest::newRow("right of classic") << QPoint(160, 20) << 0;
        QTest::newRow("below classic zone, on its picture") << QPoint(20, 95) << 0;
        QTest::newRow("puzzle top-left") << QPoint(170, 300) << 2;
        QTest::newRow("puzzle bottom-right") << QPoint(394, 344) << 2;
        QTest::newRow("left of puzzle") << QPoint(169, 320) << 0;
        QTest::newRow("below puzzle") << QPoint(394, 345) << 0;
        QTest::newRow("middle") << QPoint(200, 200) << 0;
    }

    void hotZones()
    {
        QFETCH(QPoint, pos);
        QFETCH(int, hover);
        RenderArea& a = newArea();
        sendMove(a, classicEntryPoint);  // leave a highlight behind first
        sendMove(a, pos);
        QCOMPARE(a.hover, hover);
        QCOMPARE(a.cursor().shape(), hover == 0 ? Qt::ArrowCursor : Qt::PointingHandCursor);
    }

    void highlightIsPainted_data()
    {
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<int>("hover");
        QTest::newRow("none") << QPoint(200, 200) << 0;
        QTest::newRow("classic") << classicEntryPoint << 1;
        QTest::newRow("puzzle") << puzzleEntryPoint << 2;
    }

    void highlightIsPainted()
    {
        QFETCH(QPoint, pos);
        QFETCH(int, hover);
        RenderArea& a = newArea();
        sendMove(a, pos);
        // Only the two entry pieces are compared; the rest of the menu also carries the greeting
        // and the profile icon.
        const QImage shot = asArgb(a.grab().toImage());

        QImage expected = asArgb(a.menuImage);
        QPainter p(&expected);
        if (hover == 1)
            p.drawImage(20, 20, a.classicImage);
        if (hover == 2)
            p.drawImage(170, 300, a.puzzleImage);
        p.end();
        const QRect classicPiece(20, 20, 140, 80);
        const QRect puzzlePiece(170, 300, 225, 45);
        QCOMPARE(shot.copy(classicPiece), expected.copy(classicPiece));
        QCOMPARE(shot.copy(puzzlePiece), expected.copy(puzzlePiece));
        // The highlight really differs from the plain picture, so the comparisons above can tell them apart.
        if (hover != 0) {
            const QRect piece = hover == 1 ? classicPiece : puzzlePiece;
            QVERIFY(shot.copy(piece) != asArgb(a.menuImage).copy(piece));
        }
    }

    void menuRepaintsOnEveryMove_data()
    {
        QTest::addColumn<bool>("inGame");
        QTest::addColumn<QList<QPoint>>("moves");
        QTest::addColumn<int>("paints");
        QTest::newRow("menu, same entry every time") << false << QList<QPoint>{{60, 50}, {61, 50}, {62, 51}} << 3;
        QTest::newRow("menu, no entry") << false << QList<QPoint>{{200, 200}, {201, 200}} << 2;
        // During a game the moves change neither the highlight nor the picture, so nothing is
        // painted.
        QTest::newRow("during a game") << true << QList<QPoint>{{60, 50}, {250, 320}, {200, 200}} << 0;
    }

    void menuRepaintsOnEveryMove()
    {
        QFETCH(bool, inGame);
        QFETCH(QList<QPoint>, moves);
        QFETCH(int, paints);
        RenderArea& a = newArea();
        // Waits until the window is exposed so that paints really happen; the timer is stopped and
        // pending events flushed so that only paints caused by the moves are counted.
        QVERIFY(QTest::qWaitForWindowExposed(&a));
        if (inGame)
            startClassic(a);
        const int hover = a.hover;
        a.repaintTimer->stop();
        QCoreApplication::processEvents();

        PaintCounter counter(a);
        for (const QPoint pos : moves)
            sendMove(a, pos);
        QCOMPARE(counter.paints, paints);  // painted inside each move, not queued
        QCoreApplication::processEvents();
        QCOMPARE(counter.paints, paints);  // and nothing queued besides
        if (inGame)
            QCOMPARE(a.hover, hover);
    }

    void hintKeepsItsPlaceForAnyName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << QString();
        QTest::newRow("twenty wide letters") << QString(20, u'W');
        QTest::newRow("several words") << QStringLiteral("Anna Maria Louisa Bo");
    }

    // A two-letter name gives the reference; any other name must leave the band unchanged, and
    // removing the profile icon must change it, which proves the band is not blank.
    void hintKeepsItsPlaceForAnyName()
    {
        QFETCH(QString, name);
        RenderArea& a = newArea();
        // Below the greeting's line: the hint and the profile icon.
        const QRect hintBand(0, 60, 400, 100);
        // The first argument is the name, followed by stage and level.
        a.SetPlayerData(QStringLiteral("Al"), 1, 1);
        const QImage reference = a.grab(hintBand).toImage();
        a.SetPlayerData(name, 1, 1);
        QCOMPARE(a.grab(hintBand).toImage(), reference);

        a.usersPixmap = QPixmap();
        QVERIFY2(a.grab(hintBand).toImage() != reference, "the profile icon is part of the band");
    }

    void menuPressWithoutHighlightDoesNothing()
    {
        RenderArea& a = newArea();
        sendMove(a, QPoint(200, 200));
        sendPress(a, QPoint(200, 200));
        QVERIFY(!a.engine.gameRunning);
        QCOMPARE(a.engine.gameType, 0);
        QVERIFY(log.isEmpty());
    }

    // The classic entry opens no box and starts at once.
    void classicEntryStartsAtOnce()
    {
        RenderArea& a = newArea();
        BoxAnswerer answerer({}, &log);
        startClassic(a);
        QVERIFY(answerer.seen.isEmpty());
        QVERIFY(a.engine.gameRunning);
        QCOMPARE(a.engine.gameType, 1);
        QCOMPARE(a.cursor().shape(), Qt::ArrowCursor);
        // The classic board fits at block size 60 with a 40 margin: 3 × 60 + 2 × 40 = 260.
        QCOMPARE(log, QStringList{"LevelLoaded(260,260)"});
        QCOMPARE(a.engine.blockSize, 60);
        QCOMPARE(a.cache.size(), QSize(260, 330));
        QVERIFY(a.showTime);
        QVERIFY(a.repaintTimer->isActive());
        QCOMPARE(a.hover, 1);
    }

    void sizeIsReportedBetweenTheRightSteps_data()
    {
        QTest::addColumn<QPoint>("entry");
        QTest::newRow("classic: after the shuffle") << classicEntryPoint;
        QTest::newRow("puzzle: before the shuffle") << puzzleEntryPoint;
    }

    // LevelLoaded fires while the game is not yet running and before the next texture is picked;
    // the classic board is already shuffled at that point, a puzzle board not yet.
    void sizeIsReportedBetweenTheRightSteps()
    {
        QFETCH(QPoint, entry);
        RenderArea& a = newArea();
        std::vector<int> boardWhenReported;
        bool solvedWhenReported = false;
        bool runningWhenReported = true;
        int textureWhenReported = 0;
        connect(&a, &RenderArea::LevelLoaded, &a, [&] {
            boardWhenReported = a.engine.levelMap;
            solvedWhenReported = a.engine.CheckWin();
            runningWhenReported = a.engine.gameRunning;
            textureWhenReported = a.bgIndex;
        });
        chooseEntry(a, entry);
        QVERIFY(a.engine.gameRunning);
        QVERIFY(!runningWhenReported);
        QCOMPARE(textureWhenReported, 1);  // the texture is picked after the report
        if (a.engine.gameType == 1)
            QCOMPARE(boardWhenReported, a.engine.levelMap);  // already shuffled
        else
            QVERIFY(solvedWhenReported);  // not shuffled yet
    }

    void startedGamesAreShuffled_data()
    {
        QTest::addColumn<int>("stage");  // 0: the classic game
        QTest::addColumn<int>("level");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<bool>("nextLevel");  // the level started after solving this one
        QTest::addColumn<unsigned>("seed");

        QTest::newRow("classic") << 0 << 0 << QStringList() << false << 1u;
        QTest::newRow("classic, other draws") << 0 << 0 << QStringList() << false << 77u;
        QTest::newRow("puzzle 1-1") << 1 << 1 << QStringList() << false << 1u;
        QTest::newRow("puzzle continued at 3-12") << 3 << 12 << QStringList{"Continue saved game"} << false << 5u;
        QTest::newRow("puzzle level after a solved one") << 2 << 7 << QStringList{"Continue saved game"} << true << 9u;
    }

    // The classic game shuffles with six turns per game level, a puzzle level with one turn; the draws
    // are fixed so a set of turns that happens to undo itself cannot make the result vary.
    void startedGamesAreShuffled()
    {
        QFETCH(int, stage);
        QFETCH(int, level);
        QFETCH(QStringList, answers);
        QFETCH(bool, nextLevel);
        QFETCH(unsigned, seed);
        RenderArea& a = newArea();
        // Stage 0 with level 0 stands for the classic game in these rows.
        a.SetPlayerData(QStringLiteral("Ann"), stage, level);
        // Fixes the draws, so the same seed gives the same shuffle on every run.
        std::srand(seed);
        if (stage == 0)
            startClassic(a);
        else
            choosePuzzle(a, answers);
        QVERIFY(a.engine.gameRunning);
        // Solving the board and pressing outside it brings up the level box; its empty answer
        // starts the next level, shuffled with the same seed again.
        if (nextLevel) {
            solveBoard(a);
            BoxAnswerer answerer({""}, &log);
            std::srand(seed);
            sendPress(a, QPoint(5, 5));
            QCOMPARE(answerer.seen.size(), 1);
            QVERIFY(a.engine.gameRunning);
            QCOMPARE(a.level, level + 1);
        }

        QVERIFY2(!a.engine.CheckWin(), "a started level must not be solved already");
        // The player sees the shuffled board, not the solved one (the picture's panel strip is never painted).
        const QRect boardArea(0, 0, a.width(), a.height() - a.timeScoreHeight);
        // The picture as drawn at start is compared with a fresh redraw of the current board; had
        // it shown the solved board, the two would differ.
        const QImage shown = a.cache.toImage().copy(boardArea);
        a.CreateCache(true, 0, 0, 0, 0);
        QCOMPARE(shown, a.cache.toImage().copy(boardArea));
    }

    void puzzleEntry_data()
    {
        QTest::addColumn<int>("stage");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("answer");  // null: no question expected
        QTest::addColumn<bool>("running");
        QTest::addColumn<int>("runStage");
        QTest::addColumn<int>("runLevel");
        QTest::addColumn<QStringList>("signalsBeforeLoad");

        QTest::newRow("1-1 starts without a question") << 1 << 1 << QString() << true << 1 << 1 << QStringList();
        QTest::newRow("continue 1-5") << 1 << 5 << "Continue saved game" << true << 1 << 5 << QStringList();
        QTest::newRow("new game from 1-5")
            << 1 << 5 << "Start new game" << true << 1 << 1 << QStringList{"LevelComplete(1,1)"};
        QTest::newRow("escape from 1-5 is a new game")
            << 1 << 5 << "Escape" << true << 1 << 1 << QStringList{"LevelComplete(1,1)"};
        QTest::newRow("restart after stage 5")
            << 6 << 1 << "Start new game" << true << 1 << 1 << QStringList{"LevelComplete(1,1)"};
        QTest::newRow("cancel after stage 5") << 6 << 1 << "Cancel" << false << 6 << 1 << QStringList();
        QTest::newRow("escape after stage 5") << 6 << 1 << "Escape" << false << 6 << 1 << QStringList();
    }

    // Past stage 5 the question is whether to restart; otherwise it offers to continue the saved
    // stage and level. A new game emits LevelComplete(1,1) before its LevelLoaded.
    void puzzleEntry()
    {
        QFETCH(int, stage);
        QFETCH(int, level);
        QFETCH(QString, answer);
        QFETCH(bool, running);
        QFETCH(int, runStage);
        QFETCH(int, runLevel);
        QFETCH(QStringList, signalsBeforeLoad);

        RenderArea& a = newArea();
        a.SetPlayerData(QStringLiteral("Ann"), stage, level);
        QList<SeenBox> seen;
        choosePuzzle(a, answer.isNull() ? QStringList() : QStringList{answer}, &seen);
        // A failing check inside choosePuzzle only leaves that helper, so the test has to stop
        // here itself.
        if (QTest::currentTestFailed())
            return;

        if (!answer.isNull()) {
            const SeenBox& box = seen.first();
            QCOMPARE(box.title, QStringLiteral("Torvi"));
            QCOMPARE(box.icon, QMessageBox::Question);
            QVERIFY(box.flags.testFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint));
            if (stage > 5) {
                QCOMPARE(box.text, QStringLiteral("Would you like play from the beginning of game?"));
                QCOMPARE(box.buttons, (QStringList{"Start new game", "Cancel"}));
                QCOMPARE(box.defaultButton, QStringLiteral("Start new game"));
                QCOMPARE(box.escapeButton, QStringLiteral("Cancel"));
            } else {
                QCOMPARE(box.text, QStringLiteral("Would you like to continue from your last saved game?\n\n"
                                                  "Stage: %1-%2").arg(stage).arg(level));
                QCOMPARE(box.buttons, (QStringList{"Continue saved game", "Start new game"}));
                QCOMPARE(box.defaultButton, QStringLiteral("Continue saved game"));
                QCOMPARE(box.escapeButton, QStringLiteral("Start new game"));
            }
        }

        QCOMPARE(a.engine.gameRunning, running);
        QCOMPARE(a.stage, runStage);
        QCOMPARE(a.level, runLevel);
        // Keeps only the signal entries and drops the "box:" lines, leaving the signals in the
        // order they fired.
        QStringList signalLog = log.filter(QRegularExpression("^(Level|Main|Classic)"));
        if (running) {
            QCOMPARE(a.engine.gameType, 2);
            QVERIFY(!signalLog.isEmpty());
            QVERIFY(signalLog.last().startsWith(QStringLiteral("LevelLoaded(")));
            signalLog.removeLast();
            QVERIFY(a.showTime);
        } else {
            QCOMPARE(a.engine.gameType, 0);
        }
        QCOMPARE(signalLog, signalsBeforeLoad);
    }

    // No player data is set, so no question comes up and the puzzle starts at 1-1.
    void puzzleBeforeAnyProfileStartsAtTheBeginning()
    {
        RenderArea& a = newArea();
        choosePuzzle(a, {});
        QVERIFY(a.engine.gameRunning);
        QCOMPARE(a.stage, 1);
        QCOMPARE(a.level, 1);
    }

    void pressMapsToCells_data()
    {
        QTest::addColumn<QPoint>("pos");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("row");  // 0: nothing turns
        QTest::addColumn<int>("col");

        const int left = Qt::LeftButton;
        // The rows put cells at (x - 40) / 60 + 1 for x from 41 up: 100 gives 2, 219 gives 3 and
        // 220 would be 4, past the three columns. x 40 itself is margin, and y follows the same
        // rule.
        QTest::newRow("x 40 is the margin") << QPoint(40, 70) << left << 0 << 0;
        QTest::newRow("x 41 is column 1") << QPoint(41, 70) << left << 1 << 1;
        QTest::newRow("x 99 is column 1") << QPoint(99, 70) << left << 1 << 1;
        QTest::newRow("x 100 is column 2") << QPoint(100, 70) << left << 1 << 2;
        QTest::newRow("x 219 is column 3") << QPoint(219, 70) << left << 1 << 3;
        QTest::newRow("x 220 is past the level") << QPoint(220, 70) << left << 0 << 0;
        QTest::newRow("y 40 is the margin") << QPoint(70, 40) << left << 0 << 0;
        QTest::newRow("y 100 is row 2") << QPoint(70, 100) << left << 2 << 1;
        QTest::newRow("y 219 is row 3") << QPoint(70, 219) << left << 3 << 1;
        QTest::newRow("right button") << QPoint(100, 70) << int(Qt::RightButton) << 1 << 2;
        QTest::newRow("middle button") << QPoint(100, 70) << int(Qt::MiddleButton) << 0 << 0;
    }

    void pressMapsToCells()
    {
        QFETCH(QPoint, pos);
        QFETCH(int, button);
        QFETCH(int, row);
        QFETCH(int, col);
        RenderArea& a = newArea();
        knownUnsolvedClassic(a);

        game_engine_class expected = a.engine;
        // Left turns counter-clockwise, right clockwise, and the middle button turns nothing.
        if (row != 0 && button == Qt::LeftButton)
            expected.RotateCounterClockwise(row, col);
        if (row != 0 && button == Qt::RightButton)
            expected.RotateClockwise(row, col);
        const QImage before = a.cache.toImage();

        BoxAnswerer answerer({}, &log);
        sendPress(a, pos, Qt::MouseButton(button));
        QVERIFY(answerer.seen.isEmpty());
        QCOMPARE(a.engine.levelMap, expected.levelMap);
        QVERIFY(a.engine.gameRunning);
        // The turned cell's block is redrawn into the picture; nothing else is.
        QCOMPARE(a.cache.toImage() != before, row != 0);
    }

    void wallsAndEmptyCellsDoNotTurn()
    {
        RenderArea& a = newArea();
        startClassic(a);
        // Columns 3 and 4 are empty: column 3 is a wall next to the figure, column 4 a plain empty cell.
        const QString path = fixtureLevel("walls.map", 4, 2, "0,1,11,11,2,3,11,11");
        QVERIFY(a.engine.LoadPuzzleLevel(path));
        a.engine.InitPuzzleLevel();
        a.engine.RotateClockwise(1, 1);
        a.CreateCache(true, 0, 0, 0, 0);
        // circles holds the field row by row, so row 1, column 3 sits at index fieldWidth + 3.
        QVERIFY(a.engine.circles[1 * a.engine.fieldWidth + 3].isBorder);
        QVERIFY(!a.engine.circles[1 * a.engine.fieldWidth + 4].isBorder);

        const std::vector<int> before = a.engine.levelMap;
        const QImage picture = a.cache.toImage();
        BoxAnswerer answerer({}, &log);
        for (const QPoint pos : {QPoint(160, 70), QPoint(220, 70), QPoint(160, 130), QPoint(220, 130)}) {
            sendPress(a, pos, Qt::LeftButton);
            sendPress(a, pos, Qt::RightButton);
        }
        QVERIFY(answerer.seen.isEmpty());
        QCOMPARE(a.engine.levelMap, before);
        QCOMPARE(a.cache.toImage(), picture);
    }

    // Without a turn, the middle press runs only the win test: nothing happens on an unsolved
    // board, while a solved one brings up the win box and ends the game.
    void middlePressOnlyTestsForAWin()
    {
        RenderArea& a = newArea();
        knownUnsolvedClassic(a);
        const std::vector<int> before = a.engine.levelMap;
        {
            BoxAnswerer answerer({}, &log);
            sendPress(a, QPoint(130, 130), Qt::MiddleButton);
            QVERIFY(answerer.seen.isEmpty());
        }
        QCOMPARE(a.engine.levelMap, before);

        solveBoard(a);
        BoxAnswerer answerer({""}, &log);
        sendPress(a, QPoint(130, 130), Qt::MiddleButton);
        QCOMPARE(answerer.seen.size(), 1);
        QVERIFY(!a.engine.gameRunning);
    }

    void solvedClassicGame()
    {
        RenderArea& a = newArea();
        knownUnsolvedClassic(a);
        log.clear();
        // A whole second on the clock, so a time that never started cannot pass for the right one.
        QVERIFY2(QTest::qWaitFor([&] { return a.ElapsedSeconds() >= 1; }, 30000),
                 "the game clock did not reach 1 s within the 30 s guard");
        // The board is solved before the press, so the press alone starts the win.
        solveBoard(a);

        int panelWhite = -1;
        // Set inside whileOpen; -1 shows the box never opened.
        int secondsWhenOpen = -1;
        BoxAnswerer answerer({""}, &log);
        answerer.whileOpen = [&] {
            secondsWhenOpen = a.ElapsedSeconds();
            // The box stays open until the clock has moved on, so a time read again after it would be larger.
            QVERIFY2(QTest::qWaitFor([&] { return a.ElapsedSeconds() > secondsWhenOpen; }, 30000),
                     "the game clock stood still for the 30 s guard");
            const QImage shot = a.grab().toImage();
            // The time's area on the panel, left of the 100-pixel mark.
            panelWhite = whitePixels(shot, QRect(10, shot.height() - 70, 100, 50));
        };
        const int secondsBefore = a.ElapsedSeconds();
        // Pressed outside the board: the win test runs after every press.
        sendPress(a, QPoint(5, 5), Qt::LeftButton);

        QVERIFY2(answerer.problems.isEmpty(), qPrintable(answerer.problems.join(u'\n')));
        QCOMPARE(answerer.seen.size(), 1);
        const SeenBox& box = answerer.seen.first();
        QCOMPARE(box.title, QStringLiteral("Torvi"));
        const int seconds = secondsShown(box.text,
                                         QStringLiteral("Congratulations! You have finished classic game for %1 sec.\n\n"
                                                        "Now you may try other type game: Puzzle."),
                                         secondsBefore, secondsWhenOpen);
        QVERIFY2(seconds >= 0, qPrintable(QStringLiteral("the box read \"%1\"; the game clock read %2 s before the win "
                                                         "and %3 s when the box opened")
                                              .arg(box.text).arg(secondsBefore).arg(secondsWhenOpen)));
        QCOMPARE(box.iconPixmapSize, QSize(64, 64));
        QCOMPARE(box.buttons.size(), 1);
        QVERIFY(box.flags.testFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint));
        QVERIFY2(panelWhite > 0, "the classic time stays on the panel while the box is open");

        // The signals come only after the box closes: first the return to the menu, then the
        // finished time.
        QCOMPARE(log, (QStringList{"box:" + box.text, "MainMenuWin()",
                                   QStringLiteral("ClassicGameComplete(%1)").arg(seconds)}));
        QVERIFY(!a.engine.gameRunning);
        QCOMPARE(a.engine.gameType, 1);
        // The game is over but keeps game type 1; the timer and the time display are off.
        QVERIFY(!a.repaintTimer->isActive());
        QVERIFY(!a.showTime);
        QCOMPARE(a.hover, 1);  // the entry that started the game stays highlighted
    }

    void classicTimeIsNotClipped()
    {
        // A long word for "Time:" pushes the number past the 100-pixel box, as three or more digits do.
        PlayScreenTranslation translation([](const QString& text) {
            return text == QLatin1String("Time:") ? QStringLiteral("Time spent on this board:") : QString();
        });
        RenderArea& a = newArea();
        startClassic(a);
        const QImage shot = a.grab().toImage();
        // The first area proves the text is drawn at all; the second, starting at x 112, proves it
        // goes on past the box.
        QVERIFY(whitePixels(shot, QRect(0, shot.height() - 70, 110, 70)) > 0);
        QVERIFY2(whitePixels(shot, QRect(112, shot.height() - 70, shot.width() - 112, 50)) > 0,
                 "the time text goes on past its box");
    }

    void puzzleProgression_data()
    {
        QTest::addColumn<int>("stage");
        QTest::addColumn<int>("level");
        QTest::addColumn<QStringList>("expected");  // after the level box
        QTest::addColumn<bool>("running");
        QTest::addColumn<int>("nextStage");
        QTest::addColumn<int>("nextLevel");

        // Each row gives the signals after the level box; a stage box, when there is one, comes
        // between the level box and the next stage's start.
        QTest::newRow("1-73") << 1 << 73 << QStringList{"LevelComplete(1,74)", "LevelLoaded"} << true << 1 << 74;
        QTest::newRow("1-74") << 1 << 74
                              << QStringList{"box:Stage 1 complete!", "LevelComplete(2,1)", "LevelLoaded"} << true
                              << 2 << 1;
        QTest::newRow("5-26") << 5 << 26
                              << QStringList{"box:Stage 5 complete!", "MainMenuWin()", "LevelComplete(6,1)"} << false
                              << 6 << 1;
    }

    void puzzleProgression()
    {
        QFETCH(int, stage);
        QFETCH(int, level);
        QFETCH(QStringList, expected);
        QFETCH(bool, running);
        QFETCH(int, nextStage);
        QFETCH(int, nextLevel);

        RenderArea& a = newArea();
        a.SetPlayerData(QStringLiteral("Ann"), stage, level);
        choosePuzzle(a, {"Continue saved game"});
        QVERIFY(a.engine.gameRunning);
        const int bgBefore = a.bgIndex;
        solveBoard(a);
        log.clear();

        int panelWhite = -1;
        int secondsWhenOpen = -1;
        BoxAnswerer answerer({"", ""}, &log);
        answerer.whileOpen = [&] {
            // Only the first box, the level box, is read; the stage box that may follow is
            // skipped.
            if (panelWhite < 0) {
                secondsWhenOpen = a.ElapsedSeconds();
                const QImage shot = a.grab().toImage();
                panelWhite = whitePixels(shot, QRect(0, shot.height() - 70, shot.width(), 70));
            }
        };
        const int secondsBefore = a.ElapsedSeconds();
        // The right button outside the board also runs the win test.
        sendPress(a, QPoint(5, 5), Qt::RightButton);
        QVERIFY2(answerer.problems.isEmpty(), qPrintable(answerer.problems.join(u'\n')));
        QCOMPARE(panelWhite, 0);  // no time and no level while the level box is open

        QVERIFY(!log.isEmpty());
        const QString levelBox = log.takeFirst();
        const QString levelText = QStringLiteral("box:Level %1-%2 complete!\n\nYou have passed the level for %3 sec.")
                                      .arg(stage).arg(level);
        QVERIFY2(secondsShown(levelBox, levelText, secondsBefore, secondsWhenOpen) >= 0,
                 qPrintable(QStringLiteral("the box read \"%1\"; the level clock read %2 s before the win "
                                           "and %3 s when the box opened")
                                .arg(levelBox).arg(secondsBefore).arg(secondsWhenOpen)));
        if (running) {
            QVERIFY(log.last().startsWith("LevelLoaded("));
            // The loaded size depends on the next level, so only the signal's name is compared.
            log.last() = QStringLiteral("LevelLoaded");
        }
        QCOMPARE(log, expected);
        QCOMPARE(a.engine.gameRunning, running);
        QCOMPARE(a.stage, nextStage);
        QCOMPARE(a.level, nextLevel);
        QCOMPARE(a.repaintTimer->isActive(), running);
        QCOMPARE(a.engine.gameType, 2);
        QCOMPARE(a.showTime, running);
        // A new level takes the next of the eight textures: 8 wraps to 1, 3 becomes 4.
        QCOMPARE(a.bgIndex, running ? bgBefore % 8 + 1 : bgBefore);
    }

    void puzzlePanelShowsTimeAndLevel()
    {
        RenderArea& a = newArea();
        a.SetPlayerData(QStringLiteral("Ann"), 1, 1);
        choosePuzzle(a, {});
        const QImage shot = a.grab().toImage();
        // The upper band holds the time, the lower one the level.
        QVERIFY(whitePixels(shot, QRect(10, shot.height() - 70, 200, 30)) > 0);
        QVERIFY(whitePixels(shot, QRect(10, shot.height() - 40, 200, 40)) > 0);
    }

    void playerReadsTheTexts_data()
    {
        QTest::addColumn<int>("stage");  // -1: the main menu; 0: the classic game
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("translated");  // every text of the play screen in brackets
        QTest::addColumn<QStringList>("texts");  // %1: the whole seconds of the game clock

        QTest::newRow("greeting") << -1 << 1 << "Ann" << false
                                  << QStringList{"Hello Ann", "if this is not you click"};
        QTest::newRow("greeting without a name") << -1 << 1 << "" << false
                                                 << QStringList{"Hello ", "if this is not you click"};
        QTest::newRow("greeting, translated") << -1 << 1 << "Ann" << true
                                              << QStringList{"[Hello] Ann", "[if this is not you click]"};
        QTest::newRow("classic panel") << 0 << 0 << "Ann" << false << QStringList{"Time: %1 "};
        // Stage and level differ, so a swap shows.
        QTest::newRow("puzzle panel") << 3 << 12 << "Ann" << false << QStringList{"Time: %1 ", "Level: 3-12"};
        QTest::newRow("puzzle panel, translated")
            << 2 << 41 << "Ann" << true << QStringList{"[Time:] %1 ", "[Level:] 2-41"};
    }

    // Reads the texts off the painted play area, in the order the player reads them.
    void playerReadsTheTexts()
    {
        QFETCH(int, stage);
        QFETCH(int, level);
        QFETCH(QString, name);
        QFETCH(bool, translated);
        QFETCH(QStringList, texts);
        std::optional<PlayScreenTranslation> translation;
        if (translated)
            translation.emplace([](const QString& text) { return u'[' + text + u']'; });

        RenderArea& a = newArea();
        a.SetPlayerData(name, stage, level);
        if (stage == 0)
            startClassic(a);
        else if (stage > 0)
            choosePuzzle(a, {translated ? "[Continue saved game]" : "Continue saved game"});
        QCOMPARE(a.engine.gameRunning, stage >= 0);

        // The clock is read around the rendering, so the texts may show either reading when it
        // ticks in between.
        const int secondsBefore = a.ElapsedSeconds();
        RecordingPaintDevice reader;
        // Rendering into the recording device collects the drawn texts in drawing order.
        a.render(&reader);
        const int secondsAfter = a.ElapsedSeconds();
        const auto atSeconds = [&](int seconds) {
            QStringList expected;
            for (const QString& text : texts)
                expected << (text.contains(QLatin1String("%1")) ? text.arg(seconds) : text);
            return expected;
        };
        if (reader.texts() != atSeconds(secondsBefore))
            QCOMPARE(reader.texts(), atSeconds(secondsAfter));
    }

    void texturesRunThroughEightTiles()
    {
        RenderArea& a = newArea();
        // Nine starts run through all eight tiles and wrap back to the first: start 9 gives tile 1
        // again.
        for (int start = 1; start <= 9; ++start) {
            startClassic(a);
            const int tile = (start - 1) % 8 + 1;
            const QImage expected = asArgb(QImage(QStringLiteral(":/images/fon/f%1.png").arg(tile)));
            QVERIFY(!expected.isNull());
            QCOMPARE(asArgb(a.boardBrush.texture().toImage()), expected);
            // The index already points at the next tile: tile 8 leaves it at 1.
            QCOMPARE(a.bgIndex, tile % 8 + 1);
            // StopAll ends the game and stops the timer, so the next start begins from the menu.
            a.StopAll();
            QCOMPARE(a.engine.gameType, 0);
            QVERIFY(!a.repaintTimer->isActive());
        }
    }

    // The board area's and the panel's outlines are hairlines like the rest of the drawing, so they stay one
    // device pixel wide on a screen of any pixel ratio; the suite runs this once more on a screen of ratio 2,
    // where a one-pixel pen would draw them two device pixels thick.
    void outlinesAreHairlines()
    {
        RenderArea& a = newArea();
        startClassic(a);
        const qreal ratio = a.devicePixelRatioF();
        const QByteArray expectedRatio = qgetenv("TORVI_SCREEN_RATIO");
        // When the suite sets the ratio, the check proves the run really uses it.
        if (!expectedRatio.isEmpty())
            QCOMPARE(ratio, expectedRatio.toDouble());
        const QImage shot = asArgb(a.grab().toImage());
        QCOMPARE(shot.size(), a.size() * ratio);
        const int right = shot.width() - 1;
        const int bottom = shot.height() - 1;
        // The last device row of the board area: a classic board at ratio 2 gives (330 - 70) × 2 -
        // 1 = 519.
        const int boardBottom = qRound((a.height() - a.timeScoreHeight) * ratio) - 1;
        const QImage board = brushAlone(a.boardBrush, shot.size(), ratio);
        const QImage panel = brushAlone(a.panelBrush, shot.size(), ratio);

        // The board area's outline lies on its edge: it darkens only half of the outermost device pixels
        // (the other half is outside), and one device pixel further in the texture is untouched.
        QStringList wrong;
        const auto checkBoardEdge = [&](QPoint edge, QPoint inside) {
            const int gray = qGray(shot.pixel(edge));
            // Pure black would mean a pen covering the whole pixel; no darkening at all would mean
            // no outline there.
            if (gray == 0 || gray >= qGray(board.pixel(edge)))
                wrong << QStringLiteral("board edge (%1,%2)").arg(edge.x()).arg(edge.y());
            if (shot.pixel(inside) != board.pixel(inside))
                wrong << QStringLiteral("inside the board edge (%1,%2)").arg(inside.x()).arg(inside.y());
        };
        // The corners are skipped: both loops start one pixel in and stop one pixel short.
        for (int x = 1; x < right; ++x) {
            checkBoardEdge({x, 0}, {x, 1});
            checkBoardEdge({x, boardBottom}, {x, boardBottom - 1});
        }
        for (int y = 1; y < boardBottom; ++y) {
            checkBoardEdge({0, y}, {1, y});
            checkBoardEdge({right, y}, {right - 1, y});
        }
        // The panel's right and bottom outline lie just outside the widget: its texture reaches the last
        // device column and row.
        for (int x = 0; x <= right; ++x)
            if (shot.pixel(x, bottom) != panel.pixel(x, bottom))
                wrong << QStringLiteral("panel bottom (%1,%2)").arg(x).arg(bottom);
        // The panel's right edge is checked from two rows below the board's last row downward.
        for (int y = boardBottom + 2; y <= bottom; ++y)
            if (shot.pixel(right, y) != panel.pixel(right, y))
                wrong << QStringLiteral("panel right (%1,%2)").arg(right).arg(y);
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("%1 device pixels wrong, first %2")
                                                 .arg(wrong.size()).arg(wrong.mid(0, 4).join(QStringLiteral(", ")))));
    }

    void optimizeSize_data()
    {
        QTest::addColumn<QSize>("desktop");
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("blockSize");
        QTest::addColumn<int>("dv");
        QTest::addColumn<QSize>("reported");

        // The reported size is w × blockSize + 2 × dv: 16 × 51 + 70 = 886 and 11 × 51 + 70 = 631.
        QTest::newRow("16x11 on 1024x768") << QSize(1024, 768) << 16 << 11 << 51 << 35 << QSize(886, 631);
        QTest::newRow("classic on 1024x768") << QSize(1024, 768) << 3 << 3 << 60 << 40 << QSize(260, 260);
        QTest::newRow("12x15 on 1280x1024") << QSize(1280, 1024) << 12 << 15 << 53 << 36 << QSize(708, 867);
        QTest::newRow("width equal to the desktop") << QSize(1280, 1024) << 18 << 5 << 60 << 40 << QSize(1160, 380);
    }

    void optimizeSize()
    {
        QFETCH(QSize, desktop);
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(int, blockSize);
        QFETCH(int, dv);
        QFETCH(QSize, reported);
        // The expected sizes only hold for one desktop size, so the rows for other sizes skip.
        if (QGuiApplication::primaryScreen()->virtualGeometry().size() != desktop)
            QSKIP("needs another desktop size; the suite runs once per screen configuration");

        RenderArea& a = newArea();
        // Sets the puzzle game type directly, so OptimizeSize runs without the menu.
        a.engine.gameType = 2;
        // A large level first: the next one must be measured at block size 60 again.
        QVERIFY(a.engine.LoadPuzzleLevel(fixtureLevel("big.map", 40, 30, filledLevel(40, 30))));
        a.engine.InitPuzzleLevel();
        a.OptimizeSize();
        QVERIFY(a.engine.blockSize < 60);

        QVERIFY(a.engine.LoadPuzzleLevel(fixtureLevel("fit.map", w, h, filledLevel(w, h))));
        a.engine.InitPuzzleLevel();
        QSignalSpy loaded(&a, &RenderArea::LevelLoaded);
        a.OptimizeSize();
        QCOMPARE(loaded.size(), 1);
        QCOMPARE(QSize(loaded.at(0).at(0).toInt(), loaded.at(0).at(1).toInt()), reported);
        QCOMPARE(a.engine.blockSize, blockSize);
        QCOMPARE(a.engine.dv, dv);
        // Field index fieldWidth + 1 is row 1, column 1: the first cell, placed one margin in from
        // the corner.
        const ExCircle& first = a.engine.circles[a.engine.fieldWidth + 1];
        QCOMPARE(QPoint(first.x, first.y), QPoint(dv, dv));
        QCOMPARE(first.blockSize, blockSize);
    }

    void missingLevelGoesBackToTheMenu_data()
    {
        QTest::addColumn<int>("stage");
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("afterAGame");
        QTest::newRow("level past the stage") << 1 << 80 << false;
        QTest::newRow("stage 0") << 0 << 1 << false;
        QTest::newRow("level 0 after a game") << 3 << 0 << true;
    }

    void missingLevelGoesBackToTheMenu()
    {
        QFETCH(int, stage);
        QFETCH(int, level);
        QFETCH(bool, afterAGame);
        // Critical reports then open a message box, which the answerer can read.
        installMessageBoxReports();
        RenderArea& a = newArea();
        if (afterAGame) {
            startClassic(a);
            a.StopAll();
        }
        const int fieldWidth = a.engine.fieldWidth;
        const int bgIndex = a.bgIndex;
        a.SetPlayerData(QStringLiteral("Ann"), stage, level);
        log.clear();

        QList<SeenBox> seen;
        // The first answer continues the saved game; the empty one closes the error box.
        choosePuzzle(a, {"Continue saved game", ""}, &seen);
        if (QTest::currentTestFailed())
            return;

        const QString path = QStringLiteral(":/levels/levels%1/%2.map").arg(stage).arg(level);
        QCOMPARE(seen.at(1).icon, QMessageBox::Critical);
        // The first log entry is the continue question; after it come the error box and the return
        // to the menu.
        QCOMPARE(log.mid(1), (QStringList{"box: file " + path + "\n\n not exists", "MainMenuWin()"}));
        QVERIFY(!a.engine.gameRunning);
        QCOMPARE(a.engine.gameType, 0);
        QVERIFY(a.repaintTimer->isActive());
        QCOMPARE(a.stage, stage);
        QCOMPARE(a.level, level);
        // Nothing from a loaded level was applied: field and texture are as before, and the screen
        // is back at the menu's 400 x 400.
        QCOMPARE(a.engine.fieldWidth, fieldWidth);
        QCOMPARE(a.bgIndex, bgIndex);
        QCOMPARE(a.size(), QSize(400, 400));
    }

    void stageOutsideTheGameEndsIt()
    {
        RenderArea& a = newArea();
        a.engine.gameType = 2;
        a.engine.gameRunning = true;
        // Stage 7 lies beyond the stages played, so preparing a level ends the game without a box
        // and keeps the saved stage and level.
        a.SetPlayerData(QStringLiteral("Ann"), 7, 3);
        BoxAnswerer answerer({}, &log);
        a.PrepareNextLevel();
        QVERIFY(answerer.seen.isEmpty());
        QCOMPARE(log, QStringList{"MainMenuWin()"});
        QVERIFY(!a.engine.gameRunning);
        QCOMPARE(a.stage, 7);
        QCOMPARE(a.level, 3);
    }

    void turnSoundFollowsTheSetting_data()
    {
        QTest::addColumn<int>("sound");
        QTest::newRow("sound off") << 0;
        QTest::newRow("sound on") << 1;
    }

    void turnSoundFollowsTheSetting()
    {
        QFETCH(int, sound);
        // Only the turn sound is present; the library mixes into a file instead of a sound card.
        QTemporaryDir runDir;
        // The sound effects load from data/sound below the current directory at construction.
        QVERIFY(QDir(runDir.path()).mkpath(QStringLiteral("data/sound")));
        QVERIFY(QFile::copy(qEnvironmentVariable("TORVI_SOURCE_DIR") + "/data/sound/rotate.wav",
                            runDir.filePath(QStringLiteral("data/sound/rotate.wav"))));
        const QString output = runDir.filePath(QStringLiteral("out.raw"));
        RenderArea* heard = newAreaHeardInto(runDir, output);
        QVERIFY(heard);
        RenderArea& a = *heard;
        QVERIFY(a.rotateSample != nullptr);
        QVERIFY(a.levelCompleteSample == nullptr);

        knownUnsolvedClassic(a);
        const std::vector<int> before = a.engine.levelMap;
        settings_file::sound = sound;
        // Frames already in the output before the press; only output that comes after it has to
        // carry the turn.
        const qint64 pressFrame = framesWritten(output);
        sendPress(a, QPoint(70, 70), Qt::LeftButton);
        const bool outputRanOn = waitForFrames(output, pressFrame + effectFrames);
        // Sound goes back on before any check, so a failing check cannot leave it off for later
        // tests.
        settings_file::sound = 1;
        QVERIFY2(outputRanOn, "the disk driver wrote less than half a second past the turn within the 60 s guard");
        closeAudio();
        QVERIFY(a.engine.levelMap != before);  // turned either way
        // The output has a peak above zero only when sound was on.
        QCOMPARE(peakOf(output) > 0, sound != 0);
    }

    void levelCompleteSoundFollowsTheSetting_data()
    {
        QTest::addColumn<int>("stage");  // 0: the classic game
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("sound");
        QTest::newRow("classic, sound on") << 0 << 0 << 1;
        QTest::newRow("classic, sound off") << 0 << 0 << 0;
        QTest::newRow("puzzle, sound on") << 1 << 1 << 1;
        QTest::newRow("puzzle, sound off") << 1 << 1 << 0;
        QTest::newRow("end of a stage, sound on") << 1 << 74 << 1;
    }

    void levelCompleteSoundFollowsTheSetting()
    {
        QFETCH(int, stage);
        QFETCH(int, level);
        QFETCH(int, sound);
        // Both effects are present, each with a peak of its own, so the output tells which one was heard.
        const int rotatePeak = 3000;
        const int levelCompletePeak = 12000;
        QTemporaryDir runDir;
        QVERIFY(QDir(runDir.path()).mkpath(QStringLiteral("data/sound")));
        QVERIFY(writeSquareWave(runDir.filePath(QStringLiteral("data/sound/rotate.wav")), rotatePeak, 60));
        QVERIFY(writeSquareWave(runDir.filePath(QStringLiteral("data/sound/level_complete.wav")),
                                levelCompletePeak, 60));
        const QString output = runDir.filePath(QStringLiteral("out.raw"));
        RenderArea* heard = newAreaHeardInto(runDir, output);
        QVERIFY(heard);
        RenderArea& a = *heard;
        QVERIFY(a.rotateSample != nullptr);
        QVERIFY(a.levelCompleteSample != nullptr);
        a.SetPlayerData(QStringLiteral("Ann"), stage, level);
        if (stage == 0)
            startClassic(a);
        else
            choosePuzzle(a, level == 1 ? QStringList() : QStringList{"Continue saved game"});
        QVERIFY(a.engine.gameRunning);
        solveBoard(a);

        settings_file::sound = sound;
        int peakWhileOpen = -1;
        const qint64 winFrame = framesWritten(output);
        // Level 74 ends stage 1, so a stage box follows the level box and needs its own answer.
        BoxAnswerer answerer(QStringList(level == 74 ? 2 : 1, QString()), &log);
        // The first box stays open until the output runs half a second past the win: the effect is heard as the
        // level is solved, not after the message.
        answerer.whileOpen = [&] {
            // Only the first box waits; a stage box is closed at once.
            if (peakWhileOpen >= 0)
                return;
            QVERIFY2(waitForFrames(output, winFrame + effectFrames),
                     "the disk driver wrote less than half a second past the win within the 60 s guard");
            peakWhileOpen = peakOf(output);
        };
        // Pressed beside the board: nothing turns, so the turn effect stays silent.
        sendPress(a, QPoint(5, 5));
        // As long again after the boxes, so an effect played late is in the output too.
        const bool outputRanOn = waitForFrames(output, framesWritten(output) + effectFrames);
        settings_file::sound = 1;
        QVERIFY2(outputRanOn, "the disk driver wrote less than half a second past the boxes within the 60 s guard");
        closeAudio();
        QVERIFY2(answerer.problems.isEmpty(), qPrintable(answerer.problems.join(u'\n')));
        QCOMPARE(answerer.seen.size(), level == 74 ? 2 : 1);
        // The peak while the box is open shows the effect started with the win; the final peak
        // shows nothing louder was played later.
        QCOMPARE(peakWhileOpen, sound ? levelCompletePeak : 0);
        QCOMPARE(peakOf(output), sound ? levelCompletePeak : 0);
    }

    void textsAreTranslatedPieceByPiece_data()
    {
        QTest::addColumn<int>("stage");  // 0: the classic game
        QTest::addColumn<int>("level");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<bool>("solve");
        QTest::addColumn<QStringList>("boxes");  // text, then the buttons, joined by " | "

        const QString continueQuestion = QStringLiteral(
            "[Would you like to continue from your last saved game?]\n\n[Stage: %1-%2]"
            " | [Continue saved game] | [Start new game]");
        const QString levelBox =
            QStringLiteral("[Level %1-%2 complete!]\n\n[You have passed the level for N sec.] | OK");
        QTest::newRow("classic box")
            << 0 << 0 << QStringList{""} << true
            << QStringList{"[Congratulations!] [You have finished classic game for N sec.]\n\n"
                           "[Now you may try other type game: Puzzle.] | OK"};
        QTest::newRow("continue question and level box")
            << 1 << 5 << QStringList{"[Continue saved game]", ""} << true
            << QStringList{continueQuestion.arg(1).arg(5), levelBox.arg(1).arg(5)};
        QTest::newRow("stage box")
            << 1 << 74 << QStringList{"[Continue saved game]", "", ""} << true
            << QStringList{continueQuestion.arg(1).arg(74), levelBox.arg(1).arg(74), "[Stage 1 complete!] | OK"};
        QTest::newRow("restart question")
            << 6 << 1 << QStringList{"[Cancel]"} << false
            << QStringList{"[Would you like play from the beginning of game?] | [Start new game] | [Cancel]"};
    }

    void textsAreTranslatedPieceByPiece()
    {
        QFETCH(int, stage);
        QFETCH(int, level);
        QFETCH(QStringList, answers);
        QFETCH(bool, solve);
        QFETCH(QStringList, boxes);
        // "OK" stays unbracketed because it is the message box's own button, outside the
        // RenderArea context.
        PlayScreenTranslation translation([](const QString& text) { return u'[' + text + u']'; });

        RenderArea& a = newArea();
        a.SetPlayerData(QStringLiteral("Ann"), stage, level);
        // The answers are given bracketed because the buttons are read translated.
        BoxAnswerer answerer(answers, &log);
        if (stage == 0)
            startClassic(a);
        else
            chooseEntry(a, puzzleEntryPoint);
        if (solve) {
            solveBoard(a);
            sendPress(a, QPoint(5, 5));
        }
        QVERIFY2(answerer.problems.isEmpty(), qPrintable(answerer.problems.join(u'\n')));

        QStringList seen;
        for (const SeenBox& box : answerer.seen) {
            QCOMPARE(box.title, QStringLiteral("Torvi"));
            QString text = box.text;
            // The seconds vary, so "for 12 sec" becomes "for N sec" before the comparison.
            text.replace(QRegularExpression(QStringLiteral("for \\d+ sec")), QStringLiteral("for N sec"));
            seen << (QStringList{text} + box.buttons).join(QStringLiteral(" | "));
        }
        QCOMPARE(seen, boxes);
    }

    void criticalReportsBecomeMessageBoxes()
    {
        installMessageBoxReports();
        BoxAnswerer answerer({""}, &log);
        // With the message-box handler installed, a critical report opens a box with the report's
        // title and text.
        report::critical(QStringLiteral("Error!"), QStringLiteral("Error write settings ."));
        QCOMPARE(answerer.seen.size(), 1);
        const SeenBox& box = answerer.seen.first();
        QCOMPARE(box.title, QStringLiteral("Error!"));
        QCOMPARE(box.text, QStringLiteral("Error write settings ."));
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.buttons.size(), 1);
    }
};

// A full application, since the play screen and the message boxes are widgets.
QTEST_MAIN(TestRenderArea)
#include "tst_play.moc"
