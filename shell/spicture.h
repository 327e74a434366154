// The preview window: the current level's solved figure, one 20-pixel square per cell.
#pragma once

#include <QColor>
#include <QWidget>
#include <vector>

class SPicture : public QWidget {
    Q_OBJECT

public:
    explicit SPicture(QWidget* parent = nullptr);

    std::vector<QColor> gfColors;
    int gfWidth = 0;
    int gfHeight = 0;
    bool gfReady = false;

protected:
    void paintEvent(QPaintEvent* event) override;
};
