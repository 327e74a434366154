// The options dialog: game level, sound, music and its volume, grid, and the interface language.
#include "shell/configdialog.h"

#include "store/utils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTranslator>
#include <QVBoxLayout>

// The dialog keeps no copy of the values it is given. The getters read the widgets back, and the
// one dialog is reused on every opening. So a slider moved in a cancelled run still stands there
// the next time the dialog opens.
ConfigDialog::ConfigDialog(int gameLevel, int sound, int drawGrid, int music, int musicLevel)
    : QDialog(nullptr)
{
    auto* gameLevelLabel = new QLabel(tr("Game level"));
    auto* easyLabel = new QLabel(tr("Easy"));
    auto* hardLabel = new QLabel(tr("Hard"));
    hardLabel->setAlignment(Qt::AlignRight);

    gameLevelSlider = new QSlider(Qt::Horizontal);
    gameLevelSlider->setMinimum(1);
    gameLevelSlider->setMaximum(5);
    gameLevelSlider->setTickPosition(QSlider::TicksAbove);
    gameLevelSlider->setTickInterval(1);
    // The slider bounds the position to 1..5, so a stored level of 0 shows as 1 and a stored 9
    // shows as 5.
    gameLevelSlider->setSliderPosition(gameLevel);

    musicLevelSlider = new QSlider(Qt::Horizontal);
    musicLevelSlider->setMinimum(1);
    // This is the volume scale handed to the music library. The tick interval of 15 equals the
    // step the main window's Up and Down keys move it by.
    musicLevelSlider->setMaximum(255);
    musicLevelSlider->setTickPosition(QSlider::TicksAbove);
    musicLevelSlider->setTickInterval(15);
    musicLevelSlider->setSliderPosition(musicLevel);
    musicLevelSlider->setTracking(true);

    auto* grid = new QGridLayout;
    soundCheck = new QCheckBox(tr("Sound"));
    // The flags arrive as ints and any non-zero value counts as on. The getters always give back
    // exactly 0 or 1.
    soundCheck->setChecked(sound != 0);
    musicCheck = new QCheckBox(tr("Music"));
    musicCheck->setChecked(music != 0);
    drawGridCheck = new QCheckBox(tr("Draw Grid"));
    drawGridCheck->setChecked(drawGrid != 0);
    langCombo = new QComboBox;
    auto* maxLabel = new QLabel(tr("max"));
    maxLabel->setAlignment(Qt::AlignRight);
    auto* minLabel = new QLabel(tr("min"));
    auto* languageLabel = new QLabel(tr("Language"));

    // Column 0 holds the captions, the check boxes and the language list. Columns 1 and 2 hold the
    // two sliders, each spanning both columns, with their end labels in the rows above and below.
    grid->addWidget(easyLabel, 0, 1, 1, 1);
    grid->addWidget(gameLevelSlider, 1, 1, 1, 2);
    grid->addWidget(hardLabel, 2, 2, 1, 1);
    grid->addWidget(gameLevelLabel, 1, 0, 1, 1);
    grid->addWidget(soundCheck, 3, 0, 1, 1);
    grid->addWidget(musicCheck, 3, 1, 1, 1);
    grid->addWidget(minLabel, 4, 1, 1, 1);
    grid->addWidget(musicLevelSlider, 5, 1, 1, 2);
    grid->addWidget(maxLabel, 6, 2, 1, 1);
    grid->addWidget(drawGridCheck, 4, 0, 1, 1);
    grid->addWidget(languageLabel, 5, 0, 1, 1);
    grid->addWidget(langCombo, 6, 0, 1, 1);

    auto* closeButton = new QPushButton(tr("Close"));
    // Only Close accepts. Escape still rejects through QDialog, and the main window applies
    // nothing unless exec returns Accepted.
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* gridRow = new QHBoxLayout;
    gridRow->addLayout(grid);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(closeButton);
    auto* outer = new QVBoxLayout;
    outer->addLayout(gridRow);
    outer->addStretch(1);
    outer->addSpacing(12);
    outer->addLayout(buttonRow);
    setLayout(outer);

    // Connected before filling, so the first entry and the selection below both store their file.
    connect(langCombo, &QComboBox::currentIndexChanged, this, &ConfigDialog::setNewLang);

    setWindowTitle(tr("Config Dialog"));
    // The list is filled first and the current language is selected after. findText matches the
    // displayed name, so when two files carry the same language name, the first of them in
    // file-name order is selected.
    SearchLangs();
    langCombo->setCurrentIndex(langCombo->findText(settings_file::LangName));
    setWindowIcon(QIcon(QStringLiteral(":/images/configure.png")));
}

int ConfigDialog::getGameLevel()
{
    return gameLevelSlider->value();
}

int ConfigDialog::getMusicLevel()
{
    return musicLevelSlider->value();
}

int ConfigDialog::getSoundCheck()
{
    // The check state is folded into 0 or 1 so that the caller gets a plain flag.
    return soundCheck->isChecked() ? 1 : 0;
}

int ConfigDialog::getDrawGrid()
{
    return drawGridCheck->isChecked() ? 1 : 0;
}

int ConfigDialog::getMusicCheck()
{
    return musicCheck->isChecked() ? 1 : 0;
}

// This only records the chosen file name. No translation is loaded here, so the running interface
// keeps its current language.
void ConfigDialog::setNewLang(int)
{
    // The entry's own file: two languages of the same name must not be mixed up.
    settings_file::LangFile = langCombo->currentData().toString();
}

// The override is empty, and a close event is accepted by default, so the window still closes.
void ConfigDialog::closeEvent(QCloseEvent*)
{
}

void ConfigDialog::SearchLangs()
{
    // The folder is languages/ under the working folder, not the program's folder, which is the
    // same place start-up loads the translation from.
    const QString folder = QDir::currentPath() + QStringLiteral("/languages");
    // Only files matching *.qm are taken, sorted by name with case ignored, so the list follows
    // file-name order.
    const QDir dir(folder, QStringLiteral("*.qm"), QDir::Name | QDir::IgnoreCase, QDir::Files);
    const QStringList files = dir.entryList();
    for (const QString& file : files) {
        // Each file is loaded into a throwaway translator only to read its own name for the
        // language. That name is the translation of "English" in context "Window". A file that
        // does not load, or lacks that entry, gives an empty name.
        QTranslator translator;
        static_cast<void>(translator.load(folder + u'/' + file));
        // The file name travels as the item's data, and setNewLang reads it back from there.
        langCombo->addItem(translator.translate("Window", "English"), file);
    }
}
