// Drives a modal dialog that a call under test opens: once the dialog shows,
// the script runs with it as a user would; a dialog the script leaves open is
// rejected after a while so that no test hangs.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>
#include <utility>

#include "model/services.h"

// Texts "T<number>", so a test sees which number a control asked for.
class NumberedTexts : public ModelServices {
public:
    std::string GetLangText(int id) override { return "T" + std::to_string(id); }
};

class ScopedTexts {
public:
    ScopedTexts() { InstallModelServices(&texts_); }
    ~ScopedTexts() { InstallModelServices(nullptr); }

private:
    NumberedTexts texts_;
};

// Runs the script once a modal dialog of class T shows (a dialog of another
// class, as the one that opened it, is passed over).
template <class T>
void WhenDialog(std::function<void(T*)> script)
{
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, script] {
        auto* dialog = dynamic_cast<T*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        if (!QTest::qWaitForWindowExposed(dialog))
            ADD_FAILURE() << "dialog not exposed";
        QPointer<QDialog> guard(dialog);
        dialog->activateWindow();
        // Keys go to the focus widget of the window that has the keyboard.
        // A dialog counts as active while the window it stands over still
        // has it (QWindow::isActive follows the transient parent), so the
        // wait is for the dialog itself to be the active window.
        if (!QTest::qWaitFor([guard] { return guard && QApplication::activeWindow() == guard; }, 10000))
            ADD_FAILURE() << "dialog not active";
        if (!guard)
            return;
        script(dialog);
        QTimer::singleShot(3000, [guard] {
            if (guard && guard->isVisible()) {
                ADD_FAILURE() << "the script left the dialog open";
                guard->reject();
            }
        });
    });
    poll->start();
}

inline void WhenModal(std::function<void(QDialog*)> script) { WhenDialog<QDialog>(std::move(script)); }

template <class T>
T* Control(QWidget* dialog, int id)
{
    T* w = dialog->findChild<T*>(QStringLiteral("id%1").arg(id));
    EXPECT_NE(w, nullptr) << "control " << id;
    return w;
}

// A key typed where the keyboard is.
inline void Key(QWidget* dialog, Qt::Key key, Qt::KeyboardModifiers mods = {})
{
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target != nullptr ? target : dialog, key, mods);
}

inline void Type(QWidget* dialog, const QString& text)
{
    QWidget* target = QApplication::focusWidget();
    QTest::keyClicks(target != nullptr ? target : dialog, text);
}

inline void Click(QWidget* w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}
