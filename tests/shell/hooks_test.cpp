// The hooks behind which message boxes, file dialogs, the clock and the
// program folder sit.
#include "shell_fakes.h"

#include "kernel/random.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QMouseEvent>

using shellfakes::ShellTest;

// Puts fakes or a real widget box behind the shell's hooks, calls the shell functions that go
// through them, and checks both the answer and its side effects. The fixture supplies the program
// object, a temporary program folder and the starting folder. A hook assigned in a test takes
// effect at the next call, so each test sets its hooks first.
class Hooks_ : public ShellTest {};

TEST_F(Hooks_, FileDialogChoiceMovesTheCurrentFolder)
{
    QTemporaryDir dir;
    std::vector<FileDialogRequest> asked;
    QString answer = dir.filePath("x/pick.z3d");
    // The lambda holds answer by reference, so clearing that string later turns the same hook into
    // a cancelled dialog.
    Hooks().fileDialog = [&](const FileDialogRequest& r) {
        asked.push_back(r);
        return answer;
    };
    // The chosen file need not exist, but its folder must, because RunFileDialog makes that folder
    // the current one.
    ASSERT_TRUE(QDir(dir.path()).mkdir("x"));
    FileDialogRequest request;
    request.filter = "Constructions|*.z3d|";
    request.defaultSuffix = "Z3D";
    EXPECT_EQ(RunFileDialog(request), answer);
    // Canonical paths are compared because the temporary folder may be reached through a symbolic
    // link.
    EXPECT_EQ(QFileInfo(QDir::currentPath()).canonicalFilePath(),
              QFileInfo(dir.filePath("x")).canonicalFilePath());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].defaultSuffix, QStringLiteral("Z3D"));

    // Cancelled: the folder stays.
    answer.clear();
    // The first choice left the current folder at x, so it is put back before checking that a
    // cancel does not move it.
    ASSERT_TRUE(QDir::setCurrent(startDir));
    EXPECT_EQ(RunFileDialog(request), QString());
    EXPECT_EQ(QDir::currentPath(), startDir);
}

TEST_F(Hooks_, ClockSeedsTheRandomNumbersAndTheProgramFolderHoldsTheLanguages)
{
    Hooks().currentTime = [] { return std::int64_t{1234}; };
    app->InitApplicationState();
    const int first = NextRandom();
    // The clock's 1234 must act as the seed 123400, that is 1234 * 100. Each NextRandom here is
    // the first draw after seeding, so equal draws show equal seeds.
    SeedRandom(123400u);
    EXPECT_EQ(NextRandom(), first);
    EXPECT_EQ(app->GetProgramDirectory(), program.path() + "/");
    EXPECT_EQ(app->LanguageFolder(), program.path() + "/Languages/");

    // Without a hook: the executable's folder, where the build puts the languages.
    Hooks().programDirectory = nullptr;
    EXPECT_EQ(app->GetProgramDirectory(), QCoreApplication::applicationDirPath() + "/");
    EXPECT_TRUE(QFileInfo(app->LanguageFolder() + "English.lng").isFile());
    EXPECT_EQ(app->FirstLanguageFile(), QStringLiteral("English.lng"));
}

TEST_F(Hooks_, WidgetMessageBoxesAnswerWithTheButtonClicked)
{
    InstallWidgetMessageBoxes();
    struct Case {
        MessageButtons buttons;
        QMessageBox::StandardButton click;
        MessageResult result;
    } cases[] = {
        {MessageButtons::Ok, QMessageBox::Ok, MessageResult::Ok},
        {MessageButtons::YesNoCancel, QMessageBox::No, MessageResult::No},
        {MessageButtons::YesNoCancel, QMessageBox::Cancel, MessageResult::Cancel},
        {MessageButtons::YesNo, QMessageBox::Yes, MessageResult::Yes},
    };
    for (const Case& c : cases) {
        QString shown;
        bool clicked = false;
        // The box is found and clicked once it is up; a box that never came up
        // fails the test instead of waiting.
        QTimer::singleShot(50, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr)
                return;
            shown = box->text();
            QAbstractButton* button = box->button(c.click);
            const QPointF at = QRectF(button->rect()).center();
            QMouseEvent press(QEvent::MouseButtonPress, at, button->mapToGlobal(at), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            // The release carries NoButton as its held buttons, since the left one is already up
            // by then. A press and a release inside the button together make a click.
            QMouseEvent release(QEvent::MouseButtonRelease, at, button->mapToGlobal(at),
                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(button, &press);
            QCoreApplication::sendEvent(button, &release);
            clicked = true;
        });
        EXPECT_EQ(ShowMessage(QStringLiteral("Clear the list?"), MessageIcon::Warning, c.buttons),
                  c.result);
        EXPECT_TRUE(clicked);
        EXPECT_EQ(shown, QStringLiteral("Clear the list?"));
    }
    // An empty hook takes the widget boxes out again, so later tests do not open real ones.
    SetMessageHook({});
}
