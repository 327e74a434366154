// The main window: toolbar, play area, profiles, top 10, options, preview, music player and saving at exit.
#pragma once

#include <QMainWindow>
#include <QString>

class AboutW;
class ConfigDialog;
class QTimer;
class QToolBar;
class RenderArea;
class SPicture;
class SelProfile;
class Top10;
class settings_file;
struct FMUSIC_MODULE;

class Window : public QMainWindow {
    Q_OBJECT

public:
    explicit Window(QWidget* parent = nullptr);
    // Releases the store, the five windows and the song, which live as long as this window: the whole run.
    ~Window() override;

    RenderArea* renderArea;
    settings_file* settings;
    ConfigDialog* configDialog;
    SelProfile* selProfile;
    Top10* top10;
    AboutW* about;
    SPicture* preview;
    QToolBar* toolbar;
    QTimer* playListTimer = nullptr;
    FMUSIC_MODULE* song = nullptr;

public slots:
    void optionsA();
    void SelectProfile();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private slots:
    void mainMenu();
    void setWinSize(int w, int h);
    void SetProfile(int idx);
    void AddProfileName_slot(QString pname);
    void DeleteProfileName_slot(int idx);
    void LevelCompleted(int level, int sublevel);
    void ClassicGameCompleted(int ptime);
    void SetMainMenuSize();
    void ShowPreview();
    void ShowTop10();
    void ShowAbout();
    void PlayNext();
    void PlayPrev();
    void PlayListTime();

private:
    // The window's suite drives the private slots the way the play screen and the toolbar do.
    friend class TestWindow;

    void SetMainSize();
    void CenterWindow();
    void PrepareProfileWin();
    void PrepareTop10();
    void InitFMod();
    void PlaySong();
    void SetMusicVolume(int volume);
    int toolbarHeight() const;
    bool isProfileIndex(int idx) const;
    void startPlayListTimer();
};
