// Declarations of the artwork generator's pictures and the painting helpers they share.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>

namespace art {

// A transparent canvas ready for antialiased painting.
QImage canvas(int width, int height);

// Bold lettering face loaded from a font file, so every run draws the same outlines.
// Returns false when the file cannot be loaded.
bool loadLetteringFont(const QString& fontFile);

// Main menu and its two highlighted entries.
QImage menuPicture();
QImage classicHighlight();
QImage puzzleHighlight();

// Board and panel textures: 5 x 5 tiles with a diagonal line.
QImage textureTile(QColor base, QColor line);

// Icons of the toolbar, the windows and the profile buttons, the star and the list backgrounds.
QImage usersIcon();
QImage starPicture();
QImage mainMenuIcon();
QImage optionsIcon();
QImage previewIcon();
QImage top10Icon();
QImage aboutIcon();
QImage closeIcon();
QImage addButtonIcon();
QImage deleteButtonIcon();
QImage okButtonIcon();
QImage profileListBackground();
QImage top10ListBackground();

}  // namespace art
