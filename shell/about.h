// The about box: product name, version and the makers' addresses; any click closes it.
#pragma once

#include <QWidget>

class AboutW : public QWidget {
    Q_OBJECT

public:
    explicit AboutW(QWidget* parent = nullptr);

    void CenterWindow();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
