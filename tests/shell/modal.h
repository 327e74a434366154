// Waiting for the shell's windows and dialogs, with limits that only guard against a hang.
#pragma once

#include <QApplication>
#include <QByteArray>
#include <QDeadlineTimer>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

// Only a hang takes this long, never a slow or busy machine.
constexpr int hangLimitMs = 30000;

// The limit as the failure messages name it.
inline QByteArray hangLimitText()
{
    return QByteArray::number(hangLimitMs / 1000) + " s";
}

// The waits below return an empty message when they succeed, else what went wrong; this fails the test
// function with that message.
#define VERIFY_DONE(step)                                                                                    \
    do {                                                                                                     \
        const QByteArray stepFailure = (step);                                                              \
        QVERIFY2(stepFailure.isEmpty(), stepFailure.constData());                                           \
    } while (false)

// Shows a top-level window and waits until the platform exposes it.
[[nodiscard]] inline QByteArray showExposed(QWidget* window, const char* name)
{
    window->show();
    if (QTest::qWaitForWindowExposed(window, hangLimitMs))
        return {};
    return name + QByteArray(" was not exposed within ") + hangLimitText();
}

// Runs `answer` on the modal dialog that `action` opens and waits on; `dialog` names it in the failure.
// The answer must close the dialog. One left open, or one that opens only after the limit, is closed here,
// so that `action` returns and the test reports it instead of hanging.
[[nodiscard]] inline QByteArray answerModal(const char* dialog, const std::function<void(QWidget*)>& answer,
                                            const std::function<void()>& action)
{
    QByteArray failure = dialog + QByteArray(" never opened");
    const QDeadlineTimer limit(hangLimitMs);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const QPointer<QWidget> modal = QApplication::activeModalWidget();
        if (!modal) {
            if (limit.hasExpired())
                failure = dialog + QByteArray(" did not open within ") + hangLimitText();
            return;
        }
        poll.stop();
        if (limit.hasExpired()) {
            failure = dialog + QByteArray(" opened only after ") + hangLimitText();
        } else {
            answer(modal);
            failure.clear();
            if (modal && modal->isVisible())
                failure = dialog + QByteArray(" stayed open after the answer");
        }
        if (!modal || !modal->isVisible())
            return;
        if (auto* box = qobject_cast<QDialog*>(modal.data()))
            box->reject();
        else
            modal->close();
    });
    poll.start(10);
    action();
    return failure;
}
