// The about box: product name, version and the makers' addresses; any click closes it.
#include "shell/about.h"

#include "shell/desktop.h"

#include <QLabel>
#include <QVBoxLayout>

// The box is four labels centred in one vertical layout. The two address labels only get a
// pointing cursor; no link or click handler is attached to them.
AboutW::AboutW(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout;
    auto* version = new QLabel(tr("Torvi v.1.0"));
    auto* credit = new QLabel(tr("Made by the Torvi team"));
    auto* web = new QLabel(tr("Web: <font color=\"blue\">https://torvi.example.org</font>"));
    web->setCursor(Qt::PointingHandCursor);
    auto* mail = new QLabel(tr("E-mail: <font color=\"blue\">team@torvi.invalid</font>"));
    mail->setCursor(Qt::PointingHandCursor);
    for (QLabel* label : {version, credit, web, mail})
        layout->addWidget(label, 0, Qt::AlignHCenter);

    setLayout(layout);
    setWindowFlags(Qt::Dialog);
    setWindowTitle(tr("About"));
    resize(250, 150);
    // The layout's size hint decides the final size, so 250 by 150 is only a starting size.
    // Centring comes after, so it uses the adjusted size.
    adjustSize();
    CenterWindow();
    setWindowIcon(QIcon(QStringLiteral(":/images/info.png")));
}

void AboutW::CenterWindow()
{
    // The top-left point is measured from the virtual desktop's own origin, using the current
    // frame-less size.
    move(desktopCentre(geometry().size()));
}

void AboutW::mousePressEvent(QMouseEvent*)
{
    // No WA_DeleteOnClose is set, so closing only hides the box. The main window keeps the object
    // and deletes it in its destructor.
    close();
}
