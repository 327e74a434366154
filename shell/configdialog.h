// The options dialog: game level, sound, music and its volume, grid, and the interface language.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QSlider;

class ConfigDialog : public QDialog {
    Q_OBJECT

public:
    ConfigDialog(int gameLevel, int sound, int drawGrid, int music, int musicLevel);

    int getGameLevel();
    int getMusicLevel();
    int getSoundCheck();
    int getDrawGrid();
    int getMusicCheck();

    QCheckBox* soundCheck;
    QCheckBox* musicCheck;
    QCheckBox* drawGridCheck;
    QSlider* gameLevelSlider;
    QSlider* musicLevelSlider;
    QComboBox* langCombo;

public slots:
    void setNewLang(int itemidx);

protected:
    void closeEvent(QCloseEvent*) override;

private:
    void SearchLangs();
};
