// The top-10 window: one tab page with the classic game's best times.
#include "shell/top10.h"

#include "shell/desktop.h"

#include <QBrush>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

// The page only holds the list, with tight margins. The main window's PrepareTop10 fills it.
Classic10Tab::Classic10Tab(QWidget* parent)
    : QWidget(parent)
{
    list = new QListWidget;
    auto* layout = new QVBoxLayout;
    layout->addWidget(list);
    layout->setSpacing(5);
    layout->setContentsMargins(2, 2, 2, 2);
    setLayout(layout);
}

Top10::Top10(QWidget* parent)
    : QWidget(parent)
{
    tabs = new QTabWidget;
    // The page is created without a parent; addTab reparents it to the tab widget, which then owns
    // it.
    classicTab = new Classic10Tab;
    tabs->addTab(classicTab, tr("&Classic Game top 10"));

    auto* closeButton = new QPushButton(tr("Close"));
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(closeButton);

    auto* layout = new QVBoxLayout;
    layout->addWidget(tabs);
    layout->addLayout(buttonRow);
    layout->setSpacing(5);
    layout->setContentsMargins(2, 2, 2, 2);
    setLayout(layout);

    // Close only hides the window. The main window keeps the object and deletes it in its
    // destructor, so it can be shown again.
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);

    adjustSize();
    setWindowFlags(Qt::Dialog);
    // Centring comes after adjustSize, so it centres the size the layout settled on.
    CenterWindow();

    QPalette listPalette = palette();
    listPalette.setBrush(QPalette::Base, QBrush(QPixmap(QStringLiteral(":/images/top10_fon.png"))));
    // Only the list's base gets the picture; the rest of the window keeps the normal palette.
    classicTab->list->setPalette(listPalette);

    setWindowIcon(QIcon(QStringLiteral(":/images/top10.png")));
}

void Top10::CenterWindow()
{
    move(desktopCentre(size()));
}
