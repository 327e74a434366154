// The main window: toolbar, play area, profiles, top 10, options, preview, music player and saving at exit.
#include "shell/window.h"

#include "play/renderarea.h"
#include "shell/about.h"
#include "shell/configdialog.h"
#include "shell/desktop.h"
#include "shell/selprofile.h"
#include "shell/spicture.h"
#include "shell/top10.h"
#include "sound/sound.h"
#include "store/report.h"
#include "store/utils.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QSlider>
#include <QTimer>
#include <QToolBar>
#include <algorithm>

namespace {

// This is the main menu's square side in pixels. The window adds the toolbar's height to it for
// its own height.
constexpr int mainMenuSide = 402;
// Every 1000 ms the playlist timer checks whether the current song has finished.
constexpr int playListInterval = 1000;
// This is the step for the Up and Down keys, on the options slider's 1..255 volume scale.
constexpr int volumeStep = 15;
// The library's version comes back as a float; anything older than this turns music off.
constexpr float oldestSoundVersion = 3.75f;

}  // namespace

// Settings are loaded before sound starts, because InitFMod and PlayNext read the music flag and
// the playlist. The render area is built before any profile is set, because SetProfile passes the
// profile into it.
Window::Window(QWidget* parent)
    : QMainWindow(parent)
{
    setMouseTracking(true);
    // Keeps the language's own name in this context, where every translation file carries it.
    static_cast<void>(tr("English"));

    settings = new settings_file(QStringLiteral("game.dat"));
    settings->LoadSettings();
    settings->LoadProfile();
    settings->ReadTop10();
    settings->SetupPlayerList();

    song = nullptr;
    // InitFMod can clear the music flag, so the test below skips playback when the library is too
    // old or fails to start.
    InitFMod();
    if (settings_file::music) {
        PlayNext();
        startPlayListTimer();
    }

    toolbar = new QToolBar(this);
    toolbar->setWindowTitle(tr("Main toolbar"));
    toolbar->setIconSize(QSize(64, 64));
    toolbar->setMovable(false);
    toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The toolbar must never be hidden: the fixed sizes and the shortcuts depend on it.
    toolbar->setContextMenuPolicy(Qt::PreventContextMenu);
    addToolBar(toolbar);

    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    frame->setLineWidth(1);
    frame->setFrameShadow(QFrame::Plain);

    // The render area's signals resize the window for each level and for the main menu, and they
    // report progress and classic-game times to the store.
    renderArea = new RenderArea(this);
    connect(renderArea, &RenderArea::LevelLoaded, this, &Window::setWinSize);
    connect(renderArea, &RenderArea::LevelComplete, this, &Window::LevelCompleted);
    connect(renderArea, &RenderArea::MainMenuWin, this, &Window::SetMainMenuSize);
    connect(renderArea, &RenderArea::ClassicGameComplete, this, &Window::ClassicGameCompleted);

    auto* frameLayout = new QHBoxLayout;
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->setSpacing(0);
    frameLayout->addWidget(renderArea);
    frame->setLayout(frameLayout);
    setCentralWidget(frame);

    // Each toolbar action gets Ctrl plus a key; for example, Ctrl+M goes to the main menu.
    const auto addToolbarAction = [this](const char* icon, const QString& text, Qt::Key key, auto slot) {
        auto* action = new QAction(QIcon(QString::fromLatin1(icon)), text, this);
        action->setShortcut(QKeySequence(Qt::CTRL | key));
        connect(action, &QAction::triggered, this, slot);
        toolbar->addAction(action);
    };
    addToolbarAction(":/images/gotomenu.png", tr("&Main menu"), Qt::Key_M, &Window::mainMenu);
    addToolbarAction(":/images/configure.png", tr("&Options"), Qt::Key_O, &Window::optionsA);
    addToolbarAction(":/images/users.png", tr("&Profiles"), Qt::Key_U, &Window::SelectProfile);
    addToolbarAction(":/images/preview.png", tr("P&review"), Qt::Key_P, &Window::ShowPreview);
    addToolbarAction(":/images/top10.png", tr("&Top 10"), Qt::Key_T, &Window::ShowTop10);
    addToolbarAction(":/images/info.png", tr("&About"), Qt::Key_A, &Window::ShowAbout);
    // Ctrl+Q goes through QWidget::close, so closeEvent still closes the other windows and writes
    // the files.
    addToolbarAction(":/images/exit.png", tr("&Close"), Qt::Key_Q, &QWidget::close);

    setWindowTitle(tr("Torvi"));

    // The dialog is built once from the loaded values and reused for every opening.
    configDialog = new ConfigDialog(settings->gameLevel, settings_file::sound, settings_file::drawGrid,
                                    settings_file::music, settings_file::musicLevel);

    // The profile, preview, top-10 and about windows have no parent; the destructor deletes each
    // of them.
    selProfile = new SelProfile(nullptr);
    connect(selProfile, &SelProfile::EndProfileSelect, this, &Window::SetProfile);
    connect(selProfile, &SelProfile::AddProfileName, this, &Window::AddProfileName_slot);
    connect(selProfile, &SelProfile::DeleteName, this, &Window::DeleteProfileName_slot);

    // The window is sized now and again after the window flags change below.
    SetMainSize();

    // A valid stored index is used directly. Profiles with no valid index open the profile window
    // for a choice. With no profiles at all, a name is asked at once, and "User" is taken when the
    // answer is cancelled or empty.
    if (settings->playersCount != 0) {
        if (isProfileIndex(settings_file::curr_player_idx))
            SetProfile(settings_file::curr_player_idx);
        else
            SelectProfile();
    } else {
        const QString typed = askProfileName(this, tr("Creating new profile"), tr("Enter your name:"));
        settings->AddToProfile(typed.isEmpty() ? QStringLiteral("User") : typed);
        SetProfile(settings_file::curr_player_idx);
    }

    preview = new SPicture(nullptr);
    top10 = new Top10(nullptr);
    about = new AboutW(nullptr);

    // A minimise button but no maximise button; the title bar and the close control stay.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);

    SetMainSize();
    CenterWindow();
    // The list is filled last, after any first profile added above, so that profile appears in it.
    PrepareProfileWin();
}

Window::~Window()
{
    delete configDialog;
    delete selProfile;
    delete top10;
    delete about;
    delete preview;
    delete settings;
    if (song)
        FMUSIC_FreeSong(song);
}

int Window::toolbarHeight() const
{
    // Before the first layout the toolbar's geometry is provisional; its hint is the height it gets.
    return toolbar->sizeHint().height();
}

bool Window::isProfileIndex(int idx) const
{
    // The count and the vector are both checked, because they can differ, and an index must be
    // below both.
    return idx >= 0 && idx < settings->playersCount && idx < static_cast<int>(settings->players.size());
}

void Window::SetMainSize()
{
    // The size is fixed, so the player cannot resize the window; for example, a toolbar 70 high
    // gives 402 by 472.
    setFixedSize(mainMenuSide, mainMenuSide + toolbarHeight());
}

void Window::SetMainMenuSize()
{
    SetMainSize();
    CenterWindow();
}

void Window::CenterWindow()
{
    move(desktopCentre(size()));
}

void Window::mainMenu()
{
    renderArea->StopAll();
    // SetMainMenuSize already centres the window; the call after it centres it once more.
    SetMainMenuSize();
    CenterWindow();
}

void Window::SetProfile(int idx)
{
    // An out-of-range index leaves both the current profile and the play screen as they were.
    if (!isProfileIndex(idx))
        return;
    settings_file::curr_player_idx = idx;
    const settings_file::player& profile = settings->players[static_cast<size_t>(idx)];
    renderArea->SetPlayerData(profile.name, profile.stage, profile.level);
}

void Window::SelectProfile()
{
    // The profile cannot change while a game runs, because level progress goes to the current
    // profile.
    if (renderArea->engine.gameRunning)
        return;
    // The window blocks the whole application while it is open and reports back through its
    // signals.
    selProfile->setWindowModality(Qt::ApplicationModal);
    selProfile->show();
}

void Window::PrepareProfileWin()
{
    selProfile->list->clear();
    // Only as many rows as both counts allow are listed, so row i is always store index i.
    const int count = std::min<int>(settings->playersCount, static_cast<int>(settings->players.size()));
    for (int i = 0; i < count; ++i)
        selProfile->list->addItem(settings->players[static_cast<size_t>(i)].name);
}

void Window::PrepareTop10()
{
    QListWidget* list = top10->classicTab->list;
    list->clear();
    // The header takes row 0, so row n shows place n.
    list->addItem(tr("Name") + QStringLiteral("    ") + tr("Time"));
    // At most ten entries are shown, fewer when the store holds fewer.
    const int shown = std::min<int>(10, static_cast<int>(settings->classicTop.size()));
    for (int i = 0; i < shown; ++i) {
        const settings_file::top10players& entry = settings->classicTop[i];
        // Numbers first: a name must show as typed, even one that looks like a place marker.
        list->addItem(QStringLiteral("%1. ").arg(i + 1) + entry.name + QStringLiteral("  %1 ").arg(entry.time)
                      + tr("sec."));
    }
}

void Window::setWinSize(int w, int h)
{
    // The height adds the toolbar and the time panel; for example, a 300 by 200 board with a 70
    // toolbar and a 30 panel gives 300 by 300.
    setFixedSize(w, h + toolbarHeight() + renderArea->timeScoreHeight);
    // The preview data is refreshed on each level load, so an open preview shows the new figure.
    renderArea->CopyGF(preview->gfColors, preview->gfWidth, preview->gfHeight);
    CenterWindow();
    // The preview is placed 10 pixels right of the main window and 20 pixels down, 20 pixels per
    // cell. gfReady is not set here.
    preview->setGeometry(x() + width() + 10, y() + 20, 20 * preview->gfWidth, 20 * preview->gfHeight);
    preview->update();
}

void Window::LevelCompleted(int level, int sublevel)
{
    if (!isProfileIndex(settings_file::curr_player_idx))
        return;
    settings_file::player& profile = settings->players[static_cast<size_t>(settings_file::curr_player_idx)];
    // The signal's level becomes the profile's stage and its sub-level the profile's level. This
    // changes memory only; WriteProfile at exit puts it on disk.
    profile.stage = level;
    profile.level = sublevel;
}

void Window::ClassicGameCompleted(int ptime)
{
    // The store gets the time in seconds and decides by itself whether it enters the table.
    settings->CheckTop10(ptime);
}

void Window::AddProfileName_slot(QString pname)
{
    settings->AddToProfile(pname);
    PrepareProfileWin();
    // The play screen must greet and score the same profile the store now calls current.
    SetProfile(settings_file::curr_player_idx);
}

void Window::DeleteProfileName_slot(int idx)
{
    if (!isProfileIndex(idx))
        return;
    // The iterator is made from the index and erased at once, before the vector changes again.
    --settings->playersCount;
    settings->playerIt = settings->players.begin() + idx;
    settings->players.erase(settings->playerIt);
    // The current index is moved so it keeps naming the same profile; for example, current 3 with
    // row 1 deleted becomes 2. Deleting the current profile itself leaves -1, so none is current
    // until one is chosen.
    if (idx < settings_file::curr_player_idx)
        --settings_file::curr_player_idx;
    else if (idx == settings_file::curr_player_idx)
        settings_file::curr_player_idx = -1;
    // The list is rebuilt so that its rows match the store indices again.
    PrepareProfileWin();
}

void Window::ShowPreview()
{
    // Outside a game there is no figure to copy, so nothing opens.
    if (!renderArea->engine.gameRunning)
        return;
    renderArea->CopyGF(preview->gfColors, preview->gfWidth, preview->gfHeight);
    // Twenty pixels per cell plus a 20-pixel margin; the preview sits at the main window's right
    // edge.
    preview->setGeometry(x() + width(), y(), 20 * preview->gfWidth + 20, 20 * preview->gfHeight + 20);
    preview->gfReady = true;
    preview->show();
}

void Window::ShowTop10()
{
    top10->setWindowModality(Qt::ApplicationModal);
    // The list is rebuilt from the store on each opening, so times from games just played show.
    PrepareTop10();
    top10->show();
}

void Window::ShowAbout()
{
    about->setWindowFlags(Qt::Dialog);
    about->setWindowModality(Qt::ApplicationModal);
    about->show();
}

void Window::optionsA()
{
    // exec blocks until the dialog ends, and nothing is applied unless it was accepted.
    if (configDialog->exec() != QDialog::Accepted)
        return;
    settings->gameLevel = configDialog->getGameLevel();
    settings_file::sound = configDialog->getSoundCheck();
    settings_file::music = configDialog->getMusicCheck();
    settings_file::musicLevel = configDialog->getMusicLevel();
    // The new volume reaches the playing song at once.
    SetMusicVolume(settings_file::musicLevel);

    // Turning music off with a song held stops it without freeing it. Turning it on starts the
    // playlist only when no song is held.
    if (!settings_file::music && song) {
        FMUSIC_StopSong(song);
    } else if (settings_file::music && !song) {
        PlayNext();
        startPlayListTimer();
    }

    // The grid setting takes effect by rebuilding the render area's whole cache and repainting at
    // once.
    settings_file::drawGrid = configDialog->getDrawGrid();
    // The settings are written now, not only at exit.
    settings->WriteSettings();
    renderArea->CreateCache(true, 0, 0, 0, 0);
    renderArea->repaint();
}

void Window::startPlayListTimer()
{
    // One timer for the whole run, however often music is switched back on.
    if (!playListTimer) {
        playListTimer = new QTimer(this);
        connect(playListTimer, &QTimer::timeout, this, &Window::PlayListTime);
    }
    // start restarts the timer when it is already running.
    playListTimer->start(playListInterval);
}

void Window::InitFMod()
{
    if (FSOUND_GetVersion() < oldestSoundVersion) {
        report::critical(QStringLiteral("Error!"),
                         QStringLiteral("Error : You are using the wrong DLL version!  You should be using FMOD %1\n")
                             .arg(QString::number(oldestSoundVersion)));
        settings_file::music = 0;
    }
    // The output runs at 44100 Hz with 32 channels. A failure here, like a wrong version above, is
    // reported and turns music off, and the game goes on without it.
    if (!FSOUND_Init(44100, 32, 1)) {
        report::critical(QStringLiteral("Error!"), QString::fromLocal8Bit(FMOD_ErrorString(FSOUND_GetError())));
        settings_file::music = 0;
    }
    // The index starts at -1, so the first PlayNext lands on index 0.
    settings_file::cur_song_idx = -1;
    song = nullptr;
}

void Window::PlayNext()
{
    // The index moves even with an empty playlist, and then nothing plays. With 3 songs, index 2
    // becomes 3 and wraps to 0.
    ++settings_file::cur_song_idx;
    if (settings->playList.empty())
        return;
    // Past the end, and any negative index, start again at the first song.
    if (static_cast<unsigned>(settings_file::cur_song_idx) > settings->playList.size() - 1)
        settings_file::cur_song_idx = 0;
    PlaySong();
}

void Window::PlayPrev()
{
    --settings_file::cur_song_idx;
    if (settings->playList.empty())
        return;
    // With 3 songs, index 0 becomes -1 and wraps to 2.
    if (settings_file::cur_song_idx < 0)
        settings_file::cur_song_idx = static_cast<int>(settings->playList.size()) - 1;
    PlaySong();
}

void Window::PlaySong()
{
    if (song) {
        // The replaced song is released, not just stopped.
        FMUSIC_FreeSong(song);
        song = nullptr;
    }
    // The path is relative to the working folder. The index is already bounded by PlayNext or
    // PlayPrev.
    const QString path =
        QStringLiteral("data/music/") + settings->playList[static_cast<size_t>(settings_file::cur_song_idx)];
    // encodeName turns the path into the file system's encoding for the library's char path.
    song = FMUSIC_LoadSong(QFile::encodeName(path).constData());
    if (song) {
        FMUSIC_PlaySong(song);
        // The volume is set again for each new song.
        SetMusicVolume(settings_file::musicLevel);
    } else {
        // A failed load leaves song null, so PlayListTime never advances. Playback stays stopped
        // until a key or the options dialog asks for a song.
        report::critical(QStringLiteral("Error!"), QStringLiteral("Song not loaded!"));
    }
}

void Window::PlayListTime()
{
    // All three conditions are needed: music on, a song held, and that song finished.
    if (settings_file::music && song && FMUSIC_IsFinished(song))
        PlayNext();
}

void Window::SetMusicVolume(int volume)
{
    if (song)
        FMUSIC_SetMasterVolume(song, volume);
}

void Window::keyPressEvent(QKeyEvent* event)
{
    // Left and Right switch songs whatever the music setting is.
    switch (event->key()) {
    case Qt::Key_Left:
        PlayPrev();
        break;
    case Qt::Key_Right:
        PlayNext();
        break;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        QSlider* slider = configDialog->musicLevelSlider;
        // The Up key adds 15 and Down subtracts 15; for example, 250 plus 15 gives 265, which is
        // clamped to the slider's 255.
        const long long step = event->key() == Qt::Key_Up ? volumeStep : -volumeStep;
        // Computed wide and clamped first: a stored volume far out of range must not overflow.
        const long long wanted =
            std::clamp<long long>(settings_file::musicLevel + step, slider->minimum(), slider->maximum());
        slider->setSliderPosition(static_cast<int>(wanted));
        // The level is read back from the slider, so the stored level always equals what the
        // options dialog shows.
        settings_file::musicLevel = configDialog->getMusicLevel();
        SetMusicVolume(settings_file::musicLevel);
        break;
    }
    default:
        QMainWindow::keyPressEvent(event);
        break;
    }
}

void Window::closeEvent(QCloseEvent* event)
{
    // Any of them left open would keep the program running after the files are written, with a choice
    // made there never saved. Closed as a QWidget, the profile window reports no choice.
    const QList<QWidget*> windows{preview, top10, selProfile, about, configDialog};
    for (QWidget* window : windows) {
        if (window->isVisible())
            window->close();
    }
    // Settings, profiles and the top 10 are each written only after the other windows are closed.
    settings->WriteSettings();
    settings->WriteProfile();
    settings->WriteTop10();
    event->accept();
}
