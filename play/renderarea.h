// The play area widget: main menu, running game with its time panel, end-of-level messages and puzzle progression.
#pragma once

#include "engine/game_engine.h"

#include <QBrush>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QWidget>
#include <vector>

class QMouseEvent;
class QPaintEvent;
class QPainter;
class QTimer;
struct FSOUND_SAMPLE;

class RenderArea : public QWidget {
    Q_OBJECT

public:
    explicit RenderArea(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    void SetPlayerData(QString name, int stage, int level);
    void CopyGF(std::vector<QColor>& colours, int& width, int& height);
    void StopAll();
    void CreateCache(bool full, int row, int col, int ncols, int nrows);

    game_engine_class engine;
    int timeScoreHeight;

signals:
    void LevelLoaded(int, int);
    void LevelComplete(int level, int sub_level);
    void ClassicGameComplete(int ptime);
    void MainMenuWin();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The play screen's test suite looks at the state behind the picture.
    friend class TestRenderArea;

    void prepareGFX();
    void CreateBgBrush();
    void DrawTimeScore(QPainter& painter);
    void drawHello(QPainter& painter);

    void RunClassicGame();
    void RunPuzzleGame();
    void OptimizeSize();
    void StartLevelClockAndPicture();
    void AbandonFailedStart();
    void ReturnToMainMenu();

    void ChoiseGame(const QPoint& pos);
    void StartNewPuzzleGame();
    bool AskQuestion(const QString& text, const QString& yesText, const QString& noText);

    void Win();
    void PrepareNextLevel();
    void ShowStarMessage(const QString& text);
    void PlayEffect(FSOUND_SAMPLE* sample);
    int ElapsedSeconds() const;

    QImage menuImage;
    QImage classicImage;
    QImage puzzleImage;
    int hover;
    // The main menu's two hot zones, edges included.
    const QRect classicRect{20, 20, 140, 75};
    const QRect puzzleRect{170, 300, 225, 45};
    QString playerName;
    // A new profile's progress until the main window hands over the current one.
    int stage = 1;
    int level = 1;
    int bgIndex;
    QPixmap cache;
    QBrush boardBrush;
    QBrush panelBrush;
    QPixmap usersPixmap;
    QElapsedTimer gameTime;
    QTimer* repaintTimer;
    QPixmap starPixmap;
    bool showTime = false;
    FSOUND_SAMPLE* rotateSample = nullptr;
    FSOUND_SAMPLE* levelCompleteSample = nullptr;
};
