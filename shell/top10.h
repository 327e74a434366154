// The top-10 window: one tab page with the classic game's best times.
#pragma once

#include <QWidget>

class QListWidget;
class QTabWidget;

class Classic10Tab : public QWidget {
    Q_OBJECT

public:
    explicit Classic10Tab(QWidget* parent = nullptr);

    QListWidget* list;
};

class Top10 : public QWidget {
    Q_OBJECT

public:
    explicit Top10(QWidget* parent = nullptr);

    void CenterWindow();

    Classic10Tab* classicTab;
    QTabWidget* tabs;
};
