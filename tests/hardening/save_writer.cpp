// Saves the store once into the folder it runs in, as the game does when it closes; the kill test stops it
// at each step of that save in turn. Usage: save_writer VERSION (0 or 1, the contents of save_versions.h).
#include "save_versions.h"

#include "store/utils.h"

#include <QByteArray>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    settings_file store(QStringLiteral("game.dat"));
    saves::fill(store, QByteArray(argv[1]).toInt());
    saves::writeAll(store);
    return 0;
}
