// The play area widget: main menu, running game with its time panel, end-of-level messages and puzzle progression.
#include "play/renderarea.h"

#include "sound/sound.h"
#include "store/utils.h"

#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <iterator>

namespace {

// Number of levels of the puzzle stages 1 to 5.
const int LEVELS[] = {74, 45, 35, 24, 26};

const QFont HelloUserFont(QStringLiteral("Times"), 16);
const QFont descFont(QStringLiteral("Times"), 12);

// These are relative paths, looked up from the process's working directory and not from the ':/'
// resources.
const QString rotateSound = QStringLiteral("data/sound/rotate.wav");
const QString levelCompleteSound = QStringLiteral("data/sound/level_complete.wav");

const QString messageTitle = QStringLiteral("Torvi");
const Qt::WindowFlags messageFlags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint;

// The interval is in milliseconds. Each tick repaints once a second, and that is what makes the
// time panel count up.
const int repaintInterval = 1000;

}  // namespace

RenderArea::RenderArea(QWidget* parent)
    : QWidget(parent)
{
    // Without tracking, mouseMoveEvent would fire only while a button is held, and the menu hover
    // would never change.
    setAttribute(Qt::WA_MouseTracking);
    // Every paint covers the whole widget (menu picture, or board picture and panel): no background fill first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    panelBrush = QBrush(QPixmap(QStringLiteral(":/images/fon/f9.png")));
    starPixmap.load(QStringLiteral(":/images/star.png"));
    puzzleImage.load(QStringLiteral(":/images/pzl.png"));
    classicImage.load(QStringLiteral(":/images/cls.png"));
    menuImage.load(QStringLiteral(":/images/1.png"));
    usersPixmap.load(QStringLiteral(":/images/users.png"));
    // Samples load once, here, and are kept for every later game.
    prepareGFX();
    hover = 0;
    bgIndex = 1;
    engine.gameType = 0;
    engine.gameRunning = false;
    // This is the height in pixels of the time panel at the bottom. The board picture is drawn in
    // the area above it.
    timeScoreHeight = 70;
    repaintTimer = new QTimer(this);
    connect(repaintTimer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    // The timer runs from construction, so the menu is also repainted every second.
    repaintTimer->start(repaintInterval);
}

void RenderArea::prepareGFX()
{
    // Both effects are optional: a missing file leaves its sample empty and that effect silent.
    if (QFile::exists(rotateSound))
        rotateSample = FSOUND_Sample_Load(-1, QFile::encodeName(rotateSound).constData(), 1, 0, 0);
    if (QFile::exists(levelCompleteSound))
        levelCompleteSample = FSOUND_Sample_Load(-1, QFile::encodeName(levelCompleteSound).constData(), 1, 0, 0);
}

QSize RenderArea::sizeHint() const
{
    return QSize(230, 230);
}

QSize RenderArea::minimumSizeHint() const
{
    return QSize(50, 50);
}

void RenderArea::PlayEffect(FSOUND_SAMPLE* sample)
{
    // An effect plays only when sound is on in the settings and its sample loaded.
    if (settings_file::sound != 0 && sample)
        FSOUND_PlaySound(-1, sample);
}

int RenderArea::ElapsedSeconds() const
{
    // Milliseconds since the level started, truncated to whole seconds: 1999 ms shows as 1.
    return static_cast<int>(gameTime.elapsed() / 1000);
}

// ---- Painting ----

void RenderArea::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (engine.gameRunning) {
        // A running game blits the prepared board picture, so each timer tick redraws only the
        // panel over it.
        painter.drawPixmap(0, 0, cache);
        DrawTimeScore(painter);
        return;
    }
    painter.drawImage(0, 0, menuImage);
    // The highlighted entry picture is drawn over the menu image according to the entry
    // mouseMoveEvent stored last.
    if (hover == 1)
        painter.drawImage(20, 20, classicImage);
    else if (hover == 2)
        painter.drawImage(170, 300, puzzleImage);
    drawHello(painter);
}

void RenderArea::CreateBgBrush()
{
    // Each game start takes the next of the backgrounds f1 to f8 and wraps back to 1 after 8.
    boardBrush = QBrush(QPixmap(QStringLiteral(":/images/fon/f%1.png").arg(bgIndex)));
    ++bgIndex;
    if (bgIndex > 8)
        bgIndex = 1;
}

void RenderArea::CreateCache(bool full, int row, int col, int ncols, int nrows)
{
    if (full) {
        // The picture follows the screen's pixel ratio so the board stays sharp on high-density screens.
        const qreal ratio = devicePixelRatioF();
        // The full picture is sized to the widget as it is at this moment.
        cache = QPixmap(size() * ratio);
        cache.setDevicePixelRatio(ratio);
    }
    QPainter painter(&cache);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!full) {
        // A partial update draws the cells of the block straight over the old picture without
        // clearing it. Only figure cells are redrawn, so the background and wall bars there stay
        // as they were.
        engine.DrawFieldFrom(painter, row, col, ncols, nrows);
        return;
    }
    // A hairline, as in the rest of the drawing: a one-pixel pen doubles on a high-density screen.
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(boardBrush);
    // The board background stops short of the bottom strip, which the time panel paints on every
    // repaint.
    painter.drawRect(0, 0, width(), height() - timeScoreHeight);
    engine.DrawField(painter);
}

void RenderArea::DrawTimeScore(QPainter& painter)
{
    const int h = height();
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(panelBrush);
    painter.drawRect(0, h - timeScoreHeight, width(), timeScoreHeight);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::white);
    painter.setFont(QFont(QStringLiteral("Times"), 20));

    // Seconds are measured again on each paint, so the count moves with the repaint timer.
    const QString timeText = tr("Time:") + QLatin1Char(' ') + QString::number(ElapsedSeconds()) + QLatin1Char(' ');
    if (engine.gameType == 1) {
        // Not clipped: from about 100 seconds on the number would be cut off in its narrow box.
        painter.drawText(QRect(10, h - 70, 100, 50), Qt::AlignTop | Qt::TextDontClip, timeText);
    } else if (engine.gameType == 2 && showTime) {
        const QRect timeRect(10, h - timeScoreHeight, 200, 50);
        painter.drawText(timeRect, Qt::AlignTop, timeText);
        // The level line is placed 10 pixels below the top of where the time text actually landed.
        const int top = painter.boundingRect(timeRect, Qt::AlignTop, timeText).top();
        const QString levelText = tr("Level:") + QLatin1Char(' ') + QString::number(stage) + QLatin1Char('-')
            + QString::number(level);
        painter.drawText(QRect(10, top + 10, 400, 50), Qt::AlignBottom, levelText);
    }
}

void RenderArea::drawHello(QPainter& painter)
{
    painter.setPen(Qt::black);
    painter.setFont(HelloUserFont);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.drawText(QPoint(200, 50), tr("Hello") + QLatin1Char(' ') + playerName);

    // The welcome line is only measured, on one line, so the hint keeps its place for any name.
    const QRect welcome = painter.boundingRect(QRect(200, 50, 100, 100), Qt::AlignHCenter,
                                               tr("Welcome") + QLatin1Char(' ') + playerName);
    const QRect hintRect(135, welcome.top() + welcome.height(), 230, 50);
    const QString hint = tr("if this is not you click");
    painter.setFont(descFont);
    painter.drawText(hintRect, Qt::AlignRight, hint);
    // The users icon is placed right after the measured end of the hint text.
    const QRect hintBounds = painter.boundingRect(hintRect, Qt::AlignRight, hint);
    painter.drawPixmap(hintBounds.left() + hintBounds.width(), hintBounds.top(), usersPixmap);
}

// ---- Game start and board fitting ----

void RenderArea::RunClassicGame()
{
    if (!engine.LoadPuzzleLevel(QStringLiteral(":/levels/classic.map"))) {
        AbandonFailedStart();
        return;
    }
    engine.InitPuzzleLevel();
    // Mix has to follow InitPuzzleLevel, because its turns rewrite the map and refresh the cells
    // that call builds.
    engine.Mix();
    OptimizeSize();
    StartLevelClockAndPicture();
}

void RenderArea::RunPuzzleGame()
{
    // Stage 2, level 7 gives ":/levels/levels2/7.map".
    const QString path =
        QStringLiteral(":/levels/levels%1/%2.map").arg(QString::number(stage), QString::number(level));
    if (!engine.LoadPuzzleLevel(path)) {
        AbandonFailedStart();
        return;
    }
    engine.InitPuzzleLevel();
    OptimizeSize();
    engine.Mix();
    StartLevelClockAndPicture();
}

void RenderArea::StartLevelClockAndPicture()
{
    CreateBgBrush();
    // The picture is drawn after the shuffle, so it shows the shuffled board. The zeros are
    // ignored for a full rebuild.
    CreateCache(true, 0, 0, 0, 0);
    engine.gameRunning = true;
    showTime = true;
    // The clock restarts for every level. The timer is restarted because Win stops it before the
    // next level is started.
    gameTime.start();
    repaintTimer->start(repaintInterval);
    update();
}

// Only damaged progress names a level that is not there: the engine keeps its old board (or has none
// yet), so nothing else of the start may run; the player is back on the main menu.
void RenderArea::AbandonFailedStart()
{
    // Type 0 makes DrawField and Win do nothing until a game is chosen again.
    engine.gameType = 0;
    repaintTimer->start(repaintInterval);
    ReturnToMainMenu();
}

// The repaint timer may be stopped by now, so the menu is asked for once here.
void RenderArea::ReturnToMainMenu()
{
    engine.gameRunning = false;
    update();
    emit MainMenuWin();
}

void RenderArea::OptimizeSize()
{
    const int fw = engine.fieldWidth;
    const int fh = engine.fieldHeight;
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    const int neededWidth = engine.blockSize * fw + 2 * engine.dv;
    const int neededHeight = engine.blockSize * fh + 2 * engine.dv;
    // The needed size includes the edge ring. When it does not fit the virtual desktop, the block
    // shrinks: for a 1920×1080 desktop with fieldWidth 12 and fieldHeight 10, min(1920/14,
    // 1080/12) = min(137, 90) = 90. Recalc_coords then moves the cells and resets dv to match.
    if (neededWidth > desktop.width() || neededHeight > desktop.height()) {
        engine.SetNewBlockSize(std::min(desktop.width() / (fw + 2), desktop.height() / (fh + 2)));
        engine.Recalc_coords();
    }
    // The reported size leaves out the edge ring: block 60, dv 40 and a level 10 cells wide give
    // 60×10 + 80 = 680.
    emit LevelLoaded(engine.blockSize * (fw - 2) + 2 * engine.dv, engine.blockSize * (fh - 2) + 2 * engine.dv);
}

void RenderArea::StopAll()
{
    repaintTimer->stop();
    engine.gameRunning = false;
    engine.gameType = 0;
}

void RenderArea::SetPlayerData(QString name, int stage, int level)
{
    playerName = name;
    this->stage = stage;
    this->level = level;
}

void RenderArea::CopyGF(std::vector<QColor>& colours, int& width, int& height)
{
    engine.CopyGFData(colours, width, height);
}

// ---- Main menu and moves ----

void RenderArea::mouseMoveEvent(QMouseEvent* event)
{
    if (engine.gameRunning)
        return;
    const QPoint pos = event->position().toPoint();
    int entry = 0;
    if (classicRect.contains(pos))
        entry = 1;
    else if (puzzleRect.contains(pos))
        entry = 2;
    hover = entry;
    setCursor(entry == 0 ? Qt::ArrowCursor : Qt::PointingHandCursor);
    // repaint draws at once, so the highlight follows the pointer without waiting for the timer.
    repaint();
}

void RenderArea::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (!engine.gameRunning) {
        ChoiseGame(pos);
        return;
    }
    const int bs = engine.blockSize;
    const int dx = pos.x() - engine.dv;
    const int dy = pos.y() - engine.dv;
    // The bounds are strict, so a press exactly on the board's first pixel row or column is
    // ignored.
    const bool onLevel =
        dx > 0 && dx < bs * (engine.fieldWidth - 2) && dy > 0 && dy < bs * (engine.fieldHeight - 2);
    const bool turning = event->button() == Qt::LeftButton || event->button() == Qt::RightButton;
    if (onLevel && turning) {
        // Level cells start at column 1 with x = dv. With block 60 and dv 40, a press at x 170
        // gives dx 130 and column 3.
        const int row = dy / bs + 1;
        const int col = dx / bs + 1;
        if (!engine.IsTransparentBox(row, col)) {
            // A left press turns counter-clockwise and a right press turns clockwise.
            if (event->button() == Qt::LeftButton)
                engine.RotateCounterClockwise(row, col);
            else
                engine.RotateClockwise(row, col);
            PlayEffect(rotateSample);
            // Only the turned cell and its eight surrounding cells are redrawn into the picture.
            CreateCache(false, row, col, 3, 3);
            update();
        }
    }
    // The win test runs after every press during a game, whether or not the press turned anything.
    if (engine.CheckWin())
        Win();
}

// The choice is the entry highlighted last, not the press position.
void RenderArea::ChoiseGame(const QPoint&)
{
    if (hover == 1) {
        setCursor(Qt::ArrowCursor);
        engine.gameType = 1;
        RunClassicGame();
        return;
    }
    if (hover != 2)
        return;
    setCursor(Qt::ArrowCursor);
    // A stage past the five in LEVELS means every stage has been passed, so only a restart is
    // offered.
    if (stage > 5) {
        if (AskQuestion(tr("Would you like play from the beginning of game?"), tr("Start new game"), tr("Cancel")))
            StartNewPuzzleGame();
    } else if (stage == 1 && level == 1) {
        engine.gameType = 2;
        RunPuzzleGame();
    } else {
        const QString text = tr("Would you like to continue from your last saved game?") + QStringLiteral("\n\n")
            + tr("Stage: %1-%2").arg(QString::number(stage), QString::number(level));
        if (AskQuestion(text, tr("Continue saved game"), tr("Start new game"))) {
            engine.gameType = 2;
            RunPuzzleGame();
        } else {
            StartNewPuzzleGame();
        }
    }
}

void RenderArea::StartNewPuzzleGame()
{
    stage = 1;
    level = 1;
    // Progress 1-1 is announced before the first level starts.
    emit LevelComplete(1, 1);
    engine.gameType = 2;
    RunPuzzleGame();
}

// True when the first (default) answer was chosen; Escape and closing the box choose the second.
bool RenderArea::AskQuestion(const QString& text, const QString& yesText, const QString& noText)
{
    QMessageBox box;
    box.setWindowTitle(messageTitle);
    box.setIcon(QMessageBox::Question);
    box.setWindowFlags(messageFlags);
    box.setText(text);
    QPushButton* yes = box.addButton(QMessageBox::Yes);
    yes->setText(yesText);
    QPushButton* no = box.addButton(QMessageBox::No);
    no->setText(noText);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

// ---- Level completion and puzzle progression ----

void RenderArea::ShowStarMessage(const QString& text)
{
    QMessageBox box;
    box.setWindowTitle(messageTitle);
    box.setIconPixmap(starPixmap);
    box.setWindowFlags(messageFlags);
    box.setText(text);
    box.exec();
}

void RenderArea::Win()
{
    if (engine.gameType != 1 && engine.gameType != 2)
        return;
    // Stopping the timer and clearing showTime freeze the panel. The seconds are read once, here,
    // for the message.
    repaintTimer->stop();
    showTime = false;
    PlayEffect(levelCompleteSample);
    const int seconds = ElapsedSeconds();

    if (engine.gameType == 1) {
        ShowStarMessage(tr("Congratulations!") + QLatin1Char(' ')
                        + tr("You have finished classic game for %1 sec.").arg(seconds) + QStringLiteral("\n\n")
                        + tr("Now you may try other type game: Puzzle."));
        // The menu is shown before the time is emitted.
        ReturnToMainMenu();
        emit ClassicGameComplete(seconds);
        return;
    }

    ShowStarMessage(tr("Level %1-%2 complete!").arg(QString::number(stage), QString::number(level))
                    + QStringLiteral("\n\n") + tr("You have passed the level for %3 sec.").arg(seconds));
    PrepareNextLevel();
    // PrepareNextLevel may have gone back to the menu; gameRunning is then false and no further
    // level is started.
    if (engine.gameRunning)
        RunPuzzleGame();
}

void RenderArea::PrepareNextLevel()
{
    if (engine.gameType != 2)
        return;
    // Only a damaged profile can name a stage the game does not have: end the game there.
    if (stage < 1 || stage > static_cast<int>(std::size(LEVELS))) {
        ReturnToMainMenu();
        return;
    }
    ++level;
    // From stage 1, level 74 becomes 75, which is past the 74 levels, so the stage is finished and
    // progress moves to 2-1.
    if (level <= LEVELS[stage - 1]) {
        emit LevelComplete(stage, level);
        return;
    }
    ShowStarMessage(tr("Stage %1 complete!").arg(stage));
    level = 1;
    ++stage;
    // After stage 5 the stage becomes 6. The menu returns, and 6-1 is still announced; ChoiseGame
    // treats a stage above 5 as the whole game done.
    if (stage > static_cast<int>(std::size(LEVELS)))
        ReturnToMainMenu();
    emit LevelComplete(stage, level);
}
