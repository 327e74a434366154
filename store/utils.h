// The game's one store: settings, profiles, top-10 tables and playlist, and the process-wide settings.
#pragma once

#include <QList>
#include <QString>
#include <vector>

class settings_file {
public:
    struct player {
        QString name;
        int stage;
        int level;
        int reserved;
    };

    struct top10players {
        QString name;
        int score;
        int time;
    };

    explicit settings_file(const QString& fileName);

    QString fileName;
    int gameLevel;
    int playersCount;
    std::vector<player> players;
    std::vector<player>::iterator playerIt;
    QList<top10players> classicTop;
    QList<top10players> puzzleTop;
    std::vector<QString> playList;

    static int Gl;
    static int drawGrid;
    static int sound;
    static int music;
    static int musicLevel;
    static QString LangFile;
    static QString LangName;
    static int curr_player_idx;
    static int cur_song_idx;

    static QString getLangFile();

    void LoadSettings();
    void WriteSettings();
    void WriteNullSettings();

    void LoadProfile();
    void WriteProfile();
    void WriteNullProfile();
    void AddToProfile(QString name);

    void ReadTop10();
    void WriteTop10();
    void WriteNullTop10();
    void CheckTop10(int time);

    void SetupPlayerList();

    // A count below 0 or above this in profiles.dat is damage: only the complete records present are read.
    static constexpr int maxTrustedProfileCount = 10000;

private:
    // False when profiles.dat exists but could not be read: writing it would lose its profiles.
    bool profilesWritable = true;
};
