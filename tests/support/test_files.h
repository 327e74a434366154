// Reading whole files in the tests, so that a file that cannot be read shows in a comparison.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// The file's bytes; "<unreadable>" when it cannot be opened, which no file of the game holds, so a missing
// file never passes for an empty one.
inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}
