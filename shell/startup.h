// Start-up of the interface language: the translation that game.dat names, from the working folder.
#pragma once

class QTranslator;

// Loads the catalogue that game.dat names from languages/ of the working folder into translator,
// takes its language name into settings_file::LangName and installs it on the application.
// Only a plain file name of an existing file there is used; anything else loads nothing.
void loadStartupTranslation(QTranslator& translator);
