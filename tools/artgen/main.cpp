// Entry point of the artwork generator: writes every picture of the game as a PNG.
//
// To regenerate the committed pictures, build the target torvi_artgen and run
//     torvi_artgen <repository>/resources/images
// then re-run cmake so the resource collection picks up new files. Output is byte-identical
// between runs: the mosaic has a fixed seed and the lettering comes from one font file.
#include "art.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

const char* const letteringFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

struct Tile {
    QColor base;
    QColor line;
};

// Board textures f1 to f8 and the time-panel texture f9.
const Tile tiles[] = {
    {{0, 118, 163}, {34, 137, 176}},   {{248, 148, 29}, {214, 128, 25}},
    {{25, 122, 48}, {55, 140, 75}},    {{121, 0, 0}, {193, 137, 137}},
    {{174, 225, 244}, {218, 241, 250}}, {{198, 156, 109}, {229, 209, 188}},
    {{49, 0, 74}, {80, 38, 102}},      {{150, 203, 143}, {179, 217, 174}},
    {{0, 0, 0}, {38, 38, 38}},
};

struct Picture {
    QString path;
    std::function<QImage()> draw;
};

std::vector<Picture> allPictures()
{
    std::vector<Picture> pictures = {
        {"1.png", art::menuPicture},
        {"cls.png", art::classicHighlight},
        {"pzl.png", art::puzzleHighlight},
        {"users.png", art::usersIcon},
        {"star.png", art::starPicture},
        {"gotomenu.png", art::mainMenuIcon},
        {"configure.png", art::optionsIcon},
        {"preview.png", art::previewIcon},
        {"top10.png", art::top10Icon},
        {"info.png", art::aboutIcon},
        {"exit.png", art::closeIcon},
        {"bt/add.png", art::addButtonIcon},
        {"bt/delete.png", art::deleteButtonIcon},
        {"bt/ok.png", art::okButtonIcon},
        {"p_user.png", art::profileListBackground},
        {"top10_fon.png", art::top10ListBackground},
    };
    int number = 1;
    for (const Tile& tile : tiles)
        pictures.push_back({QString("fon/f%1.png").arg(number++), [tile] { return art::textureTile(tile.base, tile.line); }});
    return pictures;
}

}  // namespace

int main(int argc, char* argv[])
{
    // No display is needed, and the offscreen platform keeps the output the same everywhere.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: torvi_artgen <output folder>\n");
        return 2;
    }
    if (!art::loadLetteringFont(letteringFontFile)) {
        std::fprintf(stderr, "cannot load the font %s\n", letteringFontFile);
        return 1;
    }

    const QDir output(QString::fromLocal8Bit(argv[1]));
    for (const Picture& picture : allPictures()) {
        const QString file = output.filePath(picture.path);
        QDir().mkpath(QFileInfo(file).path());
        const QImage image = picture.draw().convertToFormat(QImage::Format_ARGB32);
        if (!image.save(file, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
