// Answering a modal dialog that the code under test opens and waits on.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

// Runs `answer` on the first modal dialog that opens while `action` runs; gives up after five seconds.
inline void answerModal(const std::function<void(QWidget*)>& answer, const std::function<void()>& action)
{
    QTimer poll;
    int ticks = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            poll.stop();
            answer(modal);
        } else if (++ticks > 500) {
            poll.stop();
        }
    });
    poll.start(10);
    action();
}
