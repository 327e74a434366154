// Writes level map files for the engine tests into a temporary folder.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

inline QString writeLevelFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

// A four-line map with CR LF line ends and none after the last line, like the embedded ones.
inline QByteArray levelBytes(const QByteArray& size, const QByteArray& cells)
{
    return "1\r\n1\r\n" + size + "\r\n" + cells;
}
