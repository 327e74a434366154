// Behaviour of the main window: start-up, sizes, profiles, top 10, preview, options, the music player and closing.
#include "engine/game_engine.h"
#include "play/renderarea.h"
#include "shell/about.h"
#include "shell/configdialog.h"
#include "shell/selprofile.h"
#include "shell/spicture.h"
#include "shell/top10.h"
#include "shell/window.h"
#include "sound/sound.h"
#include "store/report.h"
#include "store/utils.h"
#include "tests/support/recording_paint_device.h"
#include "tests/shell/modal.h"
#include "tests/support/mouse_events.h"
#include "tests/support/test_files.h"
#include "tests/support/window_geometry.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <QToolBar>
#include <SDL_mixer.h>
#include <functional>
#include <memory>

namespace {

QStringList reports;

void recordReport(const QString& title, const QString& text)
{
    reports << title + u'|' + text;
}

// Moves onto the main menu's classic entry and presses, as a player starts the classic game.
void startClassicGame(Window* w)
{
    const QPoint classicEntry(60, 50);
    sendMove(*w->renderArea, classicEntry);
    sendPress(*w->renderArea, classicEntry);
}

// The texts the play area shows, in the order drawn; the pointer over a menu entry and the fonts at hand
// change only how they look.
QStringList shownTexts(Window* w)
{
    RecordingPaintDevice device;
    w->renderArea->render(&device);
    return device.texts();
}

// What the main menu says to the player of this profile.
QStringList greeting(const QString& name)
{
    return {QStringLiteral("Hello ") + name, QStringLiteral("if this is not you click")};
}

// The mixer's music volume for a game volume of 1 to 255.
int mixerVolume(int volume)
{
    return (volume * MIX_MAX_VOLUME + 127) / 255;
}

// The board part of the play area, without the time panel, whose clock moves on.
QImage boardPicture(RenderArea* area)
{
    return area->grab().toImage().copy(0, 0, area->width(), area->height() - area->timeScoreHeight);
}

// Counts the paints a widget gets while the grid setting is on.
class GridPaints : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && settings_file::drawGrid)
            ++count;
        return false;
    }
    int count = 0;
};

// Runs the options dialog from the main window: changes its controls, then closes it with "Close"
// (accepted) or as rejected. Returns what went wrong, or nothing.
[[nodiscard]] QByteArray runOptions(Window* w, const std::function<void(ConfigDialog*)>& change, bool accept)
{
    ConfigDialog* dialog = w->configDialog;
    QPushButton* closeButton = nullptr;
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Close"))
            closeButton = button;
    if (!closeButton)
        return "the options dialog has no Close button";
    return answerModal(
        "the options dialog",
        [&](QWidget*) {
            change(dialog);
            accept ? closeButton->click() : dialog->reject();
        },
        [&] { w->optionsA(); });
}

QStringList rows(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

}  // namespace

// A working folder with chosen data files, and the main window built in it.
class Game {
public:
    Game() : previous(QDir::currentPath()) { QDir::setCurrent(dir.path()); }

    ~Game()
    {
        window.reset();
        QDir::setCurrent(previous);
    }

    void writeSettings(int music, int musicLevel, const QString& lang = QStringLiteral("torvi_en.qm"))
    {
        QFile file(QStringLiteral("game.dat"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Text));
        QTextStream(&file) << "0\n1\n1\n" << music << '\n' << musicLevel << '\n' << lang << '\n';
    }

    void writeProfiles(const QStringList& names, int current)
    {
        settings_file store(QStringLiteral("game.dat"));
        store.LoadProfile();
        for (const QString& name : names)
            store.AddToProfile(name);
        settings_file::curr_player_idx = current;
        store.WriteProfile();
    }

    void addSongs(const QStringList& names)
    {
        QDir(dir.path()).mkpath(QStringLiteral("data/music"));
        for (const QString& name : names) {
            const QString target = QStringLiteral("data/music/") + name;
            if (name.startsWith(QLatin1String("broken"))) {
                QFile file(target);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write("not a module");
            } else {
                // A song of a minute or more: none may end by itself while a test looks at it.
                const QString song = qEnvironmentVariable("TORVI_SOURCE_DIR") + "/data/music/still_water.xm";
                QVERIFY(QFile::copy(song, target));
            }
        }
    }

    Window* start()
    {
        window = std::make_unique<Window>();
        return window.get();
    }

    // The common case: music off, and the given profiles with the stored current index.
    Window* startWith(const QStringList& names = {QStringLiteral("Ann")}, int current = 0)
    {
        writeSettings(0, 128);
        writeProfiles(names, current);
        return start();
    }

    QTemporaryDir dir;
    QString previous;
    std::unique_ptr<Window> window;
};

class TestWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { report::setHandler(recordReport); }
    void init() { reports.clear(); }

    void firstStart_asksForName_data();
    void firstStart_asksForName();
    void mainMenuSize();
    void toolbarActions();
    void secondaryWindows_openWhereLeft();
    void storedIndex_data();
    void storedIndex();
    void levelSizeAndPreview();
    void profiles_addAndDelete();
    void top10Lines();
    void top10_shortTable();
    void volumeKeys_data();
    void volumeKeys();
    void playlist();
    void playlist_musicOffAndBrokenSong();
    void options_applyEverySetting();
    void options_musicOnLater();
    void options_noSongsTimerOnce();
    void close_hidesWindowsAndWrites();
    void close_endsRunWithWindowsOpen_data();
    void close_endsRunWithWindowsOpen();
};

void TestWindow::firstStart_asksForName_data()
{
    QTest::addColumn<QByteArray>("home");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("offered");
    QTest::addColumn<QString>("stored");
    const QString twenty = QStringLiteral("abcdefghijklmnopqrst");
    QTest::newRow("offered home name") << QByteArray("/home/player") << "player" << true << "player" << "player";
    QTest::newRow("root home offers nothing") << QByteArray("/") << "Ann" << true << "" << "Ann";
    QTest::newRow("twenty-five characters") << QByteArray("/home/p") << twenty + "uvwxy" << true << "p" << twenty;
    QTest::newRow("place marker kept") << QByteArray("/home/p") << "%1" << true << "p" << "%1";
    QTest::newRow("empty gives User") << QByteArray("/home/p") << "" << true << "p" << "User";
    QTest::newRow("cancel gives User") << QByteArray("/home/p") << "Ann" << false << "p" << "User";
}

void TestWindow::firstStart_asksForName()
{
    QFETCH(QByteArray, home);
    QFETCH(QString, typed);
    QFETCH(bool, accept);
    QFETCH(QString, offered);
    QFETCH(QString, stored);
    Game game;
    game.writeSettings(0, 128);
    const QByteArray previousHome = qgetenv("HOME");
    qputenv("HOME", home);
    QString shown;
    bool mainWindowVisible = true;
    const QByteArray asked = answerModal(
        "the name dialog",
        [&](QWidget* modal) {
            auto* dialog = qobject_cast<QInputDialog*>(modal);
            QVERIFY(dialog);
            shown = dialog->textValue();
            mainWindowVisible = dialog->parentWidget() && dialog->parentWidget()->isVisible();
            dialog->setTextValue(typed);
            accept ? dialog->accept() : dialog->reject();
        },
        [&] { game.start(); });
    qputenv("HOME", previousHome);
    QVERIFY2(asked.isEmpty(), asked.constData());

    QCOMPARE(shown, offered);
    QVERIFY(!mainWindowVisible);
    Window* w = game.window.get();
    QCOMPARE(w->settings->playersCount, 1);
    QCOMPARE(w->settings->players.at(0).name, stored);
    QCOMPARE(w->settings->players.at(0).stage, 1);
    QCOMPARE(w->settings->players.at(0).level, 1);
    QCOMPARE(settings_file::curr_player_idx, 0);
    QCOMPARE(rows(w->selProfile->list), QStringList{stored});
    QVERIFY(!w->selProfile->isVisible());
}

void TestWindow::mainMenuSize()
{
    Game game;
    Window* w = game.startWith();
    VERIFY_DONE(showExposed(w, "the main window"));
    QCOMPARE(w->centralWidget()->size(), QSize(402, 402));
    QCOMPARE(w->renderArea->size(), QSize(400, 400));
    QCOMPARE(w->minimumSize(), w->maximumSize());
    QCOMPARE(w->size(), QSize(402, 402 + w->toolbar->height()));
    QCOMPARE(w->pos(), centredOnDesktop(w->size()));

    // A game's size, then back on the main menu the same 402 x 402 frame; centred every time.
    w->setWinSize(261, 263);
    QCOMPARE(w->pos(), centredOnDesktop(w->size()));
    QCoreApplication::processEvents();
    w->move(5, 7);
    w->mainMenu();
    QCOMPARE(w->pos(), centredOnDesktop(w->size()));
    // The play screen's return to the main menu sizes and centres the window the same way.
    w->setWinSize(261, 263);
    w->move(5, 7);
    emit w->renderArea->MainMenuWin();
    QCOMPARE(w->size(), QSize(402, 402 + w->toolbar->height()));
    QCOMPARE(w->pos(), centredOnDesktop(w->size()));
    QCoreApplication::processEvents();
    QCOMPARE(w->centralWidget()->size(), QSize(402, 402));

    const Qt::WindowFlags flags = w->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(w->windowTitle(), QStringLiteral("Torvi"));
}

void TestWindow::toolbarActions()
{
    Game game;
    Window* w = game.startWith();
    QCOMPARE(w->toolbar->iconSize(), QSize(64, 64));
    QVERIFY(!w->toolbar->isMovable());
    QCOMPARE(w->toolbar->contextMenuPolicy(), Qt::PreventContextMenu);
    QStringList texts;
    QStringList keys;
    for (QAction* action : w->toolbar->actions()) {
        texts << action->text();
        keys << action->shortcut().toString(QKeySequence::PortableText);
        QVERIFY(!action->icon().isNull());
    }
    QCOMPARE(texts, (QStringList{"&Main menu", "&Options", "&Profiles", "P&review", "&Top 10", "&About", "&Close"}));
    QCOMPARE(keys, (QStringList{"Ctrl+M", "Ctrl+O", "Ctrl+U", "Ctrl+P", "Ctrl+T", "Ctrl+A", "Ctrl+Q"}));

    // Each action reaches its own slot.
    const QList<QAction*> actions = w->toolbar->actions();
    VERIFY_DONE(showExposed(w, "the main window"));
    startClassicGame(w);
    actions[3]->trigger();
    QVERIFY(w->preview->isVisible());
    actions[0]->trigger();
    QVERIFY(!w->renderArea->engine.gameRunning);
    QWidget* opened = nullptr;
    VERIFY_DONE(answerModal(
        "the options dialog",
        [&](QWidget* modal) {
            opened = modal;
            modal->close();
        },
        [&] { actions[1]->trigger(); }));
    QCOMPARE(opened, w->configDialog);
    const QList<QPair<QAction*, QWidget*>> shows{
        {actions[2], w->selProfile}, {actions[4], w->top10}, {actions[5], w->about}};
    for (const auto& [action, window] : shows) {
        action->trigger();
        QVERIFY(window->isVisible());
        window->hide();
    }
    actions[6]->trigger();
    QVERIFY(!w->isVisible());
    QVERIFY(!w->preview->isVisible());
}

void TestWindow::secondaryWindows_openWhereLeft()
{
    // Where each window stands when built is the windows suite's business. The main window's actions make
    // it modal and, for the about box, set its flags anew on every open: neither may move it.
    Game game;
    Window* w = game.startWith();
    VERIFY_DONE(showExposed(w, "the main window"));
    const QList<QAction*> actions = w->toolbar->actions();
    const QList<QPair<QAction*, QWidget*>> opens{
        {actions[2], w->selProfile}, {actions[4], w->top10}, {actions[5], w->about}};
    for (const auto& [action, window] : opens) {
        const QPoint built = window->pos();
        action->trigger();
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowModality(), Qt::ApplicationModal);
        QCOMPARE(window->pos(), built);
        const QPoint left = built + QPoint(23, 11);
        window->move(left);
        window->close();
        QVERIFY(!window->isVisible());
        action->trigger();
        QVERIFY(window->isVisible());
        QCOMPARE(window->pos(), left);
        window->hide();
    }
}

void TestWindow::storedIndex_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("windowOpen");
    QTest::newRow("names a profile") << 1 << false;
    QTest::newRow("negative") << -1 << true;
    QTest::newRow("equal to the count") << 2 << true;
    QTest::newRow("far past the end") << 99 << true;
}

void TestWindow::storedIndex()
{
    QFETCH(int, stored);
    QFETCH(bool, windowOpen);
    Game game;
    Window* w = game.startWith({"Ann", "Bob"}, stored);
    QCOMPARE(w->selProfile->isVisible(), windowOpen);
    QCOMPARE(rows(w->selProfile->list), (QStringList{"Ann", "Bob"}));
    QCOMPARE(w->selProfile->list->currentRow(), -1);
    if (windowOpen) {
        QCOMPARE(w->selProfile->windowModality(), Qt::ApplicationModal);
        // The index is kept as read until the player chooses.
        QCOMPARE(settings_file::curr_player_idx, stored);
        w->selProfile->list->setCurrentRow(1);
        w->selProfile->okButton->click();
        QVERIFY(!w->selProfile->isVisible());
    }
    QCOMPARE(settings_file::curr_player_idx, 1);
    QCOMPARE(shownTexts(w), greeting(QStringLiteral("Bob")));
}

void TestWindow::levelSizeAndPreview()
{
    Game game;
    Window* w = game.startWith();
    VERIFY_DONE(showExposed(w, "the main window"));

    // On the main menu the preview action does nothing.
    w->ShowPreview();
    QVERIFY(!w->preview->isVisible());

    // The classic entry of the main menu starts the game, whose level load sizes the window.
    startClassicGame(w);
    QVERIFY(w->renderArea->engine.gameRunning);
    const int toolbar = w->toolbar->sizeHint().height();
    QCOMPARE(w->size(), QSize(260, 260 + toolbar + 70));
    QCOMPARE(w->preview->gfWidth, 3);
    QCOMPARE(w->preview->gfHeight, 3);
    QCOMPARE(w->preview->geometry(), QRect(w->x() + w->width() + 10, w->y() + 20, 60, 60));
    QVERIFY(!w->preview->isVisible());
    QVERIFY(!w->preview->gfReady);

    w->ShowPreview();
    QVERIFY(w->preview->isVisible());
    QVERIFY(w->preview->gfReady);
    QCOMPARE(w->preview->geometry(), QRect(w->x() + w->width(), w->y(), 80, 80));

    // "&Profiles" is refused during a game.
    w->SelectProfile();
    QVERIFY(!w->selProfile->isVisible());
}

void TestWindow::profiles_addAndDelete()
{
    Game game;
    Window* w = game.startWith({"A", "B", "C"}, 2);
    VERIFY_DONE(showExposed(w, "the main window"));
    SelProfile* window = w->selProfile;
    const auto names = [&] {
        QStringList stored;
        for (const auto& p : w->settings->players)
            stored << p.name;
        return stored;
    };

    window->list->setCurrentRow(0);
    window->deleteButton->click();
    QCOMPARE(names(), (QStringList{"B", "C"}));
    QCOMPARE(rows(window->list), (QStringList{"B", "C"}));
    QCOMPARE(window->list->currentRow(), -1);
    QCOMPARE(w->settings->playersCount, 2);
    QCOMPARE(settings_file::curr_player_idx, 1);

    // Deleting the current profile leaves none current; progress then lands nowhere.
    window->list->setCurrentRow(1);
    window->deleteButton->click();
    QCOMPARE(settings_file::curr_player_idx, -1);
    w->LevelCompleted(3, 4);
    QCOMPARE(w->settings->players.at(0).stage, 1);
    QCOMPARE(w->settings->players.at(0).level, 1);

    // Indexes that name no profile change nothing.
    w->SetProfile(1);
    w->SetProfile(-1);
    QCOMPARE(settings_file::curr_player_idx, -1);
    w->DeleteProfileName_slot(1);
    w->DeleteProfileName_slot(-1);
    QCOMPARE(names(), QStringList{"B"});

    // A new profile becomes current everywhere, so its progress is its own.
    QSignalSpy reported(window, &SelProfile::AddProfileName);
    VERIFY_DONE(answerModal(
        "the name dialog",
        [](QWidget* modal) {
            auto* dialog = qobject_cast<QInputDialog*>(modal);
            QVERIFY(dialog);
            dialog->setTextValue(QStringLiteral("D"));
            dialog->accept();
        },
        [&] { window->addButton->click(); }));
    QCOMPARE(reported.count(), 1);
    QCOMPARE(names(), (QStringList{"B", "D"}));
    QCOMPARE(rows(window->list), (QStringList{"B", "D"}));
    QCOMPARE(settings_file::curr_player_idx, 1);
    QCOMPARE(shownTexts(w), greeting(QStringLiteral("D")));
    w->LevelCompleted(2, 3);
    QCOMPARE(w->settings->players.at(1).stage, 2);
    QCOMPARE(w->settings->players.at(1).level, 3);
    QCOMPARE(w->settings->players.at(0).stage, 1);

    window->list->setCurrentRow(0);
    window->okButton->click();
    QCOMPARE(settings_file::curr_player_idx, 0);
}

void TestWindow::top10Lines()
{
    Game game;
    Window* w = game.startWith({"Guest", "%1"}, 0);
    QListWidget* list = w->top10->classicTab->list;

    w->ShowTop10();
    QVERIFY(w->top10->isVisible());
    QCOMPARE(w->top10->windowModality(), Qt::ApplicationModal);
    w->top10->close();
    w->ShowTop10();
    QCOMPARE(list->count(), 11);
    QCOMPARE(list->item(0)->text(), QStringLiteral("Name    Time"));
    QCOMPARE(list->item(1)->text(), QStringLiteral("1. user  10000 sec."));
    QCOMPARE(list->item(10)->text(), QStringLiteral("10. user  100000 sec."));
    w->top10->close();

    w->ClassicGameCompleted(42);
    settings_file::curr_player_idx = 1;
    w->ClassicGameCompleted(15000);
    w->ShowTop10();
    QCOMPARE(list->count(), 11);
    QCOMPARE(list->item(1)->text(), QStringLiteral("1. Guest  42 sec."));
    QCOMPARE(list->item(3)->text(), QStringLiteral("3. %1  15000 sec."));
    QCOMPARE(list->item(10)->text(), QStringLiteral("10. user  80000 sec."));
}

void TestWindow::top10_shortTable()
{
    Game game;
    Window* w = game.startWith();
    w->settings->classicTop = w->settings->classicTop.mid(0, 3);
    w->ShowTop10();
    const QStringList lines = rows(w->top10->classicTab->list);
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.last(), QStringLiteral("3. user  30000 sec."));
}

void TestWindow::volumeKeys_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<QList<int>>("after");
    QTest::newRow("up from 128") << 128 << int(Qt::Key_Up)
                                 << QList<int>{143, 158, 173, 188, 203, 218, 233, 248, 255, 255};
    QTest::newRow("down to the bottom") << 20 << int(Qt::Key_Down) << QList<int>{5, 1, 1};
    QTest::newRow("stored far above") << INT_MAX << int(Qt::Key_Up) << QList<int>{255};
    QTest::newRow("stored far below") << INT_MIN << int(Qt::Key_Down) << QList<int>{1};
    QTest::newRow("stored above, down") << 300 << int(Qt::Key_Down) << QList<int>{255, 240};
}

void TestWindow::volumeKeys()
{
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(QList<int>, after);
    Game game;
    game.writeSettings(0, start);
    game.writeProfiles({"Ann"}, 0);
    Window* w = game.start();
    QCOMPARE(settings_file::musicLevel, start);
    for (int expected : after) {
        QTest::keyClick(w, Qt::Key(key));
        QCOMPARE(settings_file::musicLevel, expected);
        QCOMPARE(w->configDialog->musicLevelSlider->value(), expected);
    }
}

void TestWindow::playlist()
{
    Game game;
    game.writeSettings(1, 200);
    game.writeProfiles({"Ann"}, 0);
    game.addSongs({"a.xm", "b.xm", "c.xm"});
    Mix_VolumeMusic(MIX_MAX_VOLUME / 3);
    Window* w = game.start();
    QVERIFY2(reports.isEmpty(), qPrintable(reports.join(u'\n')));
    QVERIFY(w->song);
    QCOMPARE(settings_file::cur_song_idx, 0);
    // Every song starts at the stored volume.
    QCOMPARE(Mix_VolumeMusic(-1), mixerVolume(200));
    QVERIFY(w->playListTimer);
    QVERIFY(w->playListTimer->isActive());
    QCOMPARE(w->playListTimer->interval(), 1000);

    Mix_VolumeMusic(MIX_MAX_VOLUME / 3);
    QTest::keyClick(w, Qt::Key_Left);
    QCOMPARE(settings_file::cur_song_idx, 2);
    QCOMPARE(Mix_VolumeMusic(-1), mixerVolume(200));
    QTest::keyClick(w, Qt::Key_Up);
    QCOMPARE(Mix_VolumeMusic(-1), mixerVolume(215));
    QTest::keyClick(w, Qt::Key_Right);
    QCOMPARE(settings_file::cur_song_idx, 0);
    QTest::keyClick(w, Qt::Key_Right);
    QCOMPARE(settings_file::cur_song_idx, 1);
    QVERIFY(!FMUSIC_IsFinished(w->song));

    // A finished song is followed by the next one at the timer's tick.
    w->PlayListTime();
    QCOMPARE(settings_file::cur_song_idx, 1);
    FMUSIC_StopSong(w->song);
    w->PlayListTime();
    QCOMPARE(settings_file::cur_song_idx, 2);
    QVERIFY(!FMUSIC_IsFinished(w->song));
    QVERIFY(reports.isEmpty());
}

void TestWindow::playlist_musicOffAndBrokenSong()
{
    Game game;
    game.writeSettings(0, 128);
    game.writeProfiles({"Ann"}, 0);
    game.addSongs({"a.xm", "broken.mod"});
    Window* w = game.start();
    QVERIFY(!w->song);
    QVERIFY(!w->playListTimer);
    QCOMPARE(settings_file::cur_song_idx, -1);

    // The volume keys work with no song held; the next song starts at the new volume.
    QTest::keyClick(w, Qt::Key_Up);
    QCOMPARE(settings_file::musicLevel, 143);
    Mix_VolumeMusic(MIX_MAX_VOLUME / 3);

    // Left before any song plays the last one, here the file that does not load.
    QTest::keyClick(w, Qt::Key_Left);
    QCOMPARE(settings_file::cur_song_idx, 1);
    QVERIFY(!w->song);
    QCOMPARE(reports, QStringList{"Error!|Song not loaded!"});

    QTest::keyClick(w, Qt::Key_Left);
    QCOMPARE(settings_file::cur_song_idx, 0);
    QVERIFY(w->song);
    QCOMPARE(reports.size(), 1);
    QCOMPARE(Mix_VolumeMusic(-1), mixerVolume(143));

    // Nothing follows it while music is off, even once it has ended.
    FMUSIC_StopSong(w->song);
    w->PlayListTime();
    QCOMPARE(settings_file::cur_song_idx, 0);
    QCOMPARE(Mix_PlayingMusic(), 0);
}

void TestWindow::options_applyEverySetting()
{
    Game game;
    game.writeSettings(1, 128);
    game.writeProfiles({"Ann"}, 0);
    game.addSongs({"a.xm", "b.xm"});
    Window* w = game.start();
    VERIFY_DONE(showExposed(w, "the main window"));
    startClassicGame(w);
    QVERIFY(w->renderArea->engine.gameRunning);
    FMUSIC_MODULE* song = w->song;
    QVERIFY(song);
    QCOMPARE(Mix_PlayingMusic(), 1);
    const QImage plainBoard = boardPicture(w->renderArea);
    const QByteArray startSettings = readAll(QStringLiteral("game.dat"));
    QCOMPARE(startSettings, QByteArray("0\n1\n1\n1\n128\ntorvi_en.qm\n"));
    const auto changeAll = [](ConfigDialog* dialog) {
        dialog->gameLevelSlider->setValue(4);
        dialog->soundCheck->setChecked(false);
        dialog->drawGridCheck->setChecked(true);
        dialog->musicLevelSlider->setValue(200);
    };

    // Rejected: nothing applied, nothing written, nothing redrawn.
    Mix_VolumeMusic(MIX_MAX_VOLUME / 3);
    VERIFY_DONE(runOptions(w, changeAll, false));
    QCOMPARE(w->settings->gameLevel, 1);
    QCOMPARE(settings_file::Gl, 1);
    QCOMPARE(settings_file::sound, 1);
    QCOMPARE(settings_file::drawGrid, 0);
    QCOMPARE(settings_file::musicLevel, 128);
    QCOMPARE(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 3);
    QCOMPARE(readAll(QStringLiteral("game.dat")), startSettings);
    QCOMPARE(boardPicture(w->renderArea), plainBoard);

    // Accepted: the same values, left in the controls, all reach their places at once.
    GridPaints paints;
    w->renderArea->installEventFilter(&paints);
    VERIFY_DONE(runOptions(w, [](ConfigDialog*) {}, true));
    QCOMPARE(w->settings->gameLevel, 4);
    QCOMPARE(settings_file::Gl, 4);
    QCOMPARE(settings_file::sound, 0);
    QCOMPARE(settings_file::drawGrid, 1);
    QCOMPARE(settings_file::music, 1);
    QCOMPARE(settings_file::musicLevel, 200);
    QCOMPARE(Mix_VolumeMusic(-1), mixerVolume(200));
    QCOMPARE(readAll(QStringLiteral("game.dat")), QByteArray("1\n4\n0\n1\n200\ntorvi_en.qm\n"));
    // The running game's board is rebuilt with the grid and painted before the action returns.
    QVERIFY(paints.count > 0);
    QVERIFY(boardPicture(w->renderArea) != plainBoard);
    QCOMPARE(w->song, song);
    QCOMPARE(Mix_PlayingMusic(), 1);

    // Accepted unchanged: the volume is applied again and the file rewritten.
    Mix_VolumeMusic(MIX_MAX_VOLUME / 3);
    QVERIFY(QFile::remove(QStringLiteral("game.dat")));
    VERIFY_DONE(runOptions(w, [](ConfigDialog*) {}, true));
    QCOMPARE(Mix_VolumeMusic(-1), mixerVolume(200));
    QCOMPARE(readAll(QStringLiteral("game.dat")), QByteArray("1\n4\n0\n1\n200\ntorvi_en.qm\n"));

    // Music off stops the song at once and keeps it; the playlist then stands still.
    VERIFY_DONE(runOptions(w, [](ConfigDialog* dialog) { dialog->musicCheck->setChecked(false); }, true));
    QCOMPARE(settings_file::music, 0);
    QCOMPARE(Mix_PlayingMusic(), 0);
    QCOMPARE(w->song, song);
    const int songIndex = settings_file::cur_song_idx;
    w->PlayListTime();
    QCOMPARE(settings_file::cur_song_idx, songIndex);
    QCOMPARE(w->song, song);
    QCOMPARE(Mix_PlayingMusic(), 0);

    // Grid off: the board is the plain one again.
    VERIFY_DONE(runOptions(w, [](ConfigDialog* dialog) { dialog->drawGridCheck->setChecked(false); }, true));
    QCOMPARE(boardPicture(w->renderArea), plainBoard);
}

void TestWindow::options_musicOnLater()
{
    Game game;
    game.writeSettings(0, 128);
    game.writeProfiles({"Ann"}, 0);
    game.addSongs({"a.xm", "b.xm"});
    Window* w = game.start();
    QVERIFY(!w->song);
    QVERIFY(!w->playListTimer);

    // Switched on with no song held: the first song plays at the chosen volume, and a timer starts.
    Mix_VolumeMusic(MIX_MAX_VOLUME / 3);
    VERIFY_DONE(runOptions(
        w,
        [](ConfigDialog* dialog) {
            dialog->musicCheck->setChecked(true);
            dialog->musicLevelSlider->setValue(60);
        },
        true));
    QCOMPARE(settings_file::music, 1);
    QVERIFY(w->song);
    QCOMPARE(settings_file::cur_song_idx, 0);
    QCOMPARE(Mix_PlayingMusic(), 1);
    QCOMPARE(Mix_VolumeMusic(-1), mixerVolume(60));
    QVERIFY(w->playListTimer);
    QTimer* timer = w->playListTimer;
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 1000);
    QCOMPARE(readAll(QStringLiteral("game.dat")), QByteArray("0\n1\n1\n1\n60\ntorvi_en.qm\n"));

    // Off and on again with the stopped song held: nothing starts at once, and there is still one timer.
    FMUSIC_MODULE* song = w->song;
    VERIFY_DONE(runOptions(w, [](ConfigDialog* dialog) { dialog->musicCheck->setChecked(false); }, true));
    VERIFY_DONE(runOptions(w, [](ConfigDialog* dialog) { dialog->musicCheck->setChecked(true); }, true));
    QCOMPARE(w->song, song);
    QCOMPARE(Mix_PlayingMusic(), 0);
    QCOMPARE(w->playListTimer, timer);
    QCOMPARE(w->findChildren<QTimer*>(Qt::FindDirectChildrenOnly), QList<QTimer*>{timer});
    QVERIFY(timer->isActive());

    // The stopped song counts as finished: the next tick moves on, at the stored volume.
    Mix_VolumeMusic(MIX_MAX_VOLUME / 3);
    w->PlayListTime();
    QCOMPARE(settings_file::cur_song_idx, 1);
    QCOMPARE(Mix_PlayingMusic(), 1);
    QCOMPARE(Mix_VolumeMusic(-1), mixerVolume(60));
}

void TestWindow::options_noSongsTimerOnce()
{
    Game game;
    Window* w = game.startWith();

    // Music on with an empty playlist: nothing plays, but the timer is made, once for the whole run.
    VERIFY_DONE(runOptions(w, [](ConfigDialog* dialog) { dialog->musicCheck->setChecked(true); }, true));
    QVERIFY(!w->song);
    QVERIFY(w->playListTimer);
    QTimer* timer = w->playListTimer;
    VERIFY_DONE(runOptions(w, [](ConfigDialog* dialog) { dialog->musicCheck->setChecked(false); }, true));
    VERIFY_DONE(runOptions(w, [](ConfigDialog* dialog) { dialog->musicCheck->setChecked(true); }, true));
    QCOMPARE(w->playListTimer, timer);
    QCOMPARE(w->findChildren<QTimer*>(Qt::FindDirectChildrenOnly), QList<QTimer*>{timer});
    QVERIFY(timer->isActive());
}

void TestWindow::close_hidesWindowsAndWrites()
{
    Game game;
    Window* w = game.startWith();
    VERIFY_DONE(showExposed(w, "the main window"));
    startClassicGame(w);
    w->ShowPreview();
    QVERIFY(w->preview->isVisible());
    w->LevelCompleted(2, 7);
    QVERIFY(QFile::remove(QStringLiteral("data.dat")));
    QVERIFY(w->close());
    QVERIFY(!w->preview->isVisible());
    QVERIFY(QFile::exists(QStringLiteral("data.dat")));
    QFile profiles(QStringLiteral("profiles.dat"));
    QVERIFY(profiles.open(QIODevice::ReadOnly));
    // Count 1, current 0, "Ann" in UTF-16, stage 2, level 7, reserved 0.
    QCOMPARE(profiles.readAll().toHex(),
             QByteArray("00000001" "00000000" "00000006" "0041006e006e" "00000002" "00000007" "00000000"));
}

void TestWindow::close_endsRunWithWindowsOpen_data()
{
    QTest::addColumn<QString>("open");
    QTest::addColumn<int>("stored");
    // A stored index that names no profile opens the profile window at start.
    QTest::newRow("profile window at start") << "profiles" << -1;
    QTest::newRow("profile window asking for a name") << "adding" << -1;
    QTest::newRow("about box") << "about" << 0;
    QTest::newRow("options dialog") << "options" << 0;
    QTest::newRow("top 10") << "top10" << 0;
}

void TestWindow::close_endsRunWithWindowsOpen()
{
    QFETCH(QString, open);
    QFETCH(int, stored);
    Game game;
    Window* w = game.startWith({"Ann", "Bob"}, stored);
    VERIFY_DONE(showExposed(w, "the main window"));
    QSignalSpy chosen(w->selProfile, &SelProfile::EndProfileSelect);
    QSignalSpy added(w->selProfile, &SelProfile::AddProfileName);

    // Dialogs that run their own loop are opened from the program's loop, as from the toolbar.
    QWidget* target = w->selProfile;
    if (open == QLatin1String("adding")) {
        QTimer::singleShot(0, w->selProfile->addButton, &QPushButton::click);
    } else if (open == QLatin1String("options")) {
        QTimer::singleShot(0, w, &Window::optionsA);
        target = w->configDialog;
    } else if (open == QLatin1String("about")) {
        w->ShowAbout();
        target = w->about;
    } else if (open == QLatin1String("top10")) {
        w->ShowTop10();
        target = w->top10;
    }
    // The player closes the main window once the target is open.
    bool targetOpen = false;
    QTimer closeWhenOpen;
    connect(&closeWhenOpen, &QTimer::timeout, w, [&] {
        targetOpen = target->isVisible();
        if (open == QLatin1String("adding"))
            targetOpen = targetOpen && qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (!targetOpen)
            return;
        closeWhenOpen.stop();
        w->close();
    });
    closeWhenOpen.start(10);

    // The program's loop must end with the main window; a window left open would keep it going.
    QTimer stuck;
    stuck.setSingleShot(true);
    connect(&stuck, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    stuck.start(hangLimitMs);
    const bool ended = QApplication::exec() == 0;
    QVERIFY2(targetOpen, QTest::currentDataTag() + QByteArray(" did not open within ") + hangLimitText());
    QVERIFY2(ended, "the program's loop still ran after " + hangLimitText() + ": a window kept it going");

    const QList<QWidget*> windows{w, w->selProfile, w->about, w->configDialog, w->top10};
    for (QWidget* window : windows)
        QVERIFY(!window->isVisible());
    // Nothing was chosen or added on the way out: two profiles, the current index as stored.
    QCOMPARE(chosen.count(), 0);
    QCOMPARE(added.count(), 0);
    QFile profiles(QStringLiteral("profiles.dat"));
    QVERIFY(profiles.open(QIODevice::ReadOnly));
    QCOMPARE(profiles.read(8).toHex(), stored < 0 ? QByteArray("00000002ffffffff") : QByteArray("0000000200000000"));
}

QTEST_MAIN(TestWindow)
#include "tst_window.moc"
