// The start-up floor: a bare Qt program that opens the audio output and shows a main window with the game's
// seven-icon toolbar and a 400 x 400 picture repainted every second; the game's start-up is measured against it.
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QTimer>
#include <QToolBar>
#include <SDL.h>
#include <SDL_mixer.h>

namespace {

class Picture : public QWidget {
public:
    Picture()
        : image(QStringLiteral(":/images/1.png"))
    {
        setFixedSize(400, 400);
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
        timer->start(1000);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, image);
    }

private:
    QImage image;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);

    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0)
        return 1;

    QMainWindow window;
    auto* toolbar = new QToolBar(&window);
    toolbar->setIconSize(QSize(64, 64));
    toolbar->setMovable(false);
    window.addToolBar(toolbar);
    const char* const icons[] = {"gotomenu", "configure", "users", "preview", "top10", "info", "exit"};
    for (const char* icon : icons)
        toolbar->addAction(QIcon(QStringLiteral(":/images/%1.png").arg(QLatin1String(icon))), QLatin1String(icon));

    auto* frame = new QFrame(&window);
    frame->setFrameShape(QFrame::Box);
    auto* layout = new QHBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new Picture);
    window.setCentralWidget(frame);
    window.setWindowTitle(QStringLiteral("Start-up floor"));
    window.show();
    const int result = app.exec();
    Mix_CloseAudio();
    SDL_Quit();
    return result;
}
