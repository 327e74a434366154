// Saves the store over and over, alternating the two versions, until it is killed.
// Usage: save_writer FOLDER FIRST-VERSION. Prints 'g', 'p' and 'd' before it writes game.dat,
// profiles.dat and data.dat, and 'E' after the three.
#include "save_versions.h"

#include "store/utils.h"

#include <QDir>
#include <unistd.h>

namespace {

// Unbuffered, so that the marks seen after a kill tell where the kill struck.
void mark(char c)
{
    if (::write(STDOUT_FILENO, &c, 1) != 1)
        _exit(3);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || !QDir::setCurrent(QString::fromLocal8Bit(argv[1])))
        return 2;
    settings_file store(QStringLiteral("game.dat"));
    for (int version = QByteArray(argv[2]).toInt() & 1;; version ^= 1) {
        saves::fill(store, version);
        mark('g');
        store.WriteSettings();
        mark('p');
        store.WriteProfile();
        mark('d');
        store.WriteTop10();
        mark('E');
    }
}
