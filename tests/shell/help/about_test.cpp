// The About box opened from the Help menu and closed with OK, Esc and Enter.
#include "shell/frame/frame_fixture.h"

#include "dialogs/controls/styled_button.h"
#include "shell/about.h"
#include "shell/help.h"

#include <QCursor>
#include <QLabel>
#include <QScreen>
#include <QTimer>

#include <cstdlib>

namespace {

// Opens the About box through the Help menu of a real main window and checks its texts, links,
// button face and ways of closing. CommandLine writes the language file the window starts with
// from the fields language and author; a derived fixture sets these in its constructor or writes
// another file. The tests go through WithAbout, which queues its work on a timer because the menu
// command blocks while the box is open, lets look inspect the box and then has close end it.
class AboutTest : public FrameTest {
protected:
    QString CommandLine() override
    {
        QFile f(dir.filePath("Languages/English.lng"));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // author brings its own line end, so clearing it drops the whole line and not just the
        // name.
        f.write(("Language = " + language + "\n" + author + "30015 = Idioma \n70000 = About box\n").toUtf8());
        return {};
    }

    // Opens Help > About and runs look on the box once it shows; then
    // closes it with close (which must end the modal loop).
    void WithAbout(const std::function<void(CAboutDlg*)>& look, const std::function<void(CAboutDlg*)>& close)
    {
        bool seen = false;
        // Queued before the menu command below, which does not return until the box is closed. The
        // work therefore runs from an event loop inside that call.
        QTimer::singleShot(0, [&] {
            CAboutDlg* box = nullptr;
            // The cast gives null for no modal widget and for one of another type, so the wait
            // goes on until the About box itself is modal.
            WaitFor([&] { return (box = dynamic_cast<CAboutDlg*>(QApplication::activeModalWidget())) != nullptr; });
            if (box == nullptr)
                return;
            seen = true;
            EXPECT_TRUE(QTest::qWaitForWindowExposed(box));
            box->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(box));
            look(box);
            close(box);
        });
        ChooseMenuItem(kMenuHelp, kCmdAbout);
        // Without a box, look and close would not have run, and a test could pass without having
        // checked anything; seen makes it fail.
        EXPECT_TRUE(seen);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the box is closed";
    }

    QString language = QStringLiteral("English");
    QString author = QStringLiteral("Author = Ann Example\n");
};

TEST_F(AboutTest, ShowsTheVersionTheTranslatorAndDisabledLinksAndClosesWithOk)
{
    WithAbout(
        [&](CAboutDlg* box) {
            EXPECT_EQ(box->windowTitle(), QStringLiteral("About box"));
            EXPECT_EQ(box->Version()->text(), QStringLiteral("ZEFT 3D Version ") + app->VersionText);
            // The line above would accept whatever VersionText holds; this one ties it to a
            // number.
            EXPECT_TRUE(box->Version()->text().endsWith(QStringLiteral("7.0.1.2")));
            EXPECT_TRUE(box->Version()->font().bold());
            EXPECT_EQ(box->Translator()->text(), QStringLiteral("Idioma [English]: Ann Example"));
            // The build sets no addresses here: both links are off.
            EXPECT_FALSE(box->WebLink()->isEnabled());
            EXPECT_FALSE(box->MailLink()->isEnabled());
            EXPECT_FALSE(frame->CommandStateOf(kCmdVisitWebSite).enabled);
            box->grab().save(QStringLiteral("/tmp/i32_about.png"));
        },
        [](CAboutDlg* box) {
            QTest::mouseClick(box->OkButton(), Qt::LeftButton);
            EXPECT_EQ(box->result(), QDialog::Accepted);
        });
}

TEST_F(AboutTest, EscAndEnterCloseTheBox)
{
    // Nothing to look at here: WithAbout itself checks that no modal box is left, and that is what
    // the two keys are tested for.
    WithAbout([](CAboutDlg*) {}, [](CAboutDlg* box) { QTest::keyClick(box, Qt::Key_Escape); });
    WithAbout([](CAboutDlg*) {}, [](CAboutDlg* box) { QTest::keyClick(box, Qt::Key_Return); });
}

// The OK button's face as the screen shows it, the mouse away: white at the
// top row inside the frame, 0xD8C8C8 (COLORREF) at the bottom one.
TEST_F(AboutTest, TheOkButtonHasItsGradient)
{
    struct Rows {
        bool whiteTop = false, greyBottom = false;
        QString seen;
    };
    // Declared outside the callbacks, so the colours can still be checked and reported after the
    // box is closed.
    Rows rows;
    WithAbout(
        [&](CAboutDlg* box) {
            CStyledButton* ok = box->OkButton();
            QCursor::setPos(box->mapToGlobal(QPoint(2, 2)));
            const QPoint at = ok->mapToGlobal(QPoint(0, 0));
            const int w = ok->width(), h = ok->height();
            const auto near = [](QRgb c, int r, int g, int b, int slack) {
                return std::abs(qRed(c) - r) <= slack && std::abs(qGreen(c) - g) <= slack &&
                       std::abs(qBlue(c) - b) <= slack;
            };
            const auto look = [&] {
                const QImage face = ok->screen()->grabWindow(0, at.x(), at.y(), w, h).toImage();
                // Starts afresh from true on each try, so an earlier grab of a half-painted button
                // does not count; one column with a wrong colour then turns a flag false.
                rows = Rows{true, true, QString()};
                // Four columns are left out at either side: a button 80 wide is checked from 4 to
                // 75.
                for (int x = 4; x < w - 4; ++x) {
                    const QRgb top = face.pixel(x, 1), bottom = face.pixel(x, h - 3);
                    rows.whiteTop = rows.whiteTop && near(top, 255, 255, 255, 4);
                    // A COLORREF holds red in its lowest byte, so 0xD8C8C8 is red C8, green C8,
                    // blue D8.
                    rows.greyBottom = rows.greyBottom && near(bottom, 0xC8, 0xC8, 0xD8, 5);
                    if (x == w / 2)
                        rows.seen = QColor(top).name() + " " + QColor(bottom).name();
                }
                return rows.whiteTop && rows.greyBottom;
            };
            // If the wait runs out, rows still holds the last grab, and the checks after the box
            // report its two middle colours.
            WaitFor(look);
        },
        [](CAboutDlg* box) { QTest::keyClick(box, Qt::Key_Escape); });
    EXPECT_TRUE(rows.whiteTop) << rows.seen.toStdString();
    EXPECT_TRUE(rows.greyBottom) << rows.seen.toStdString();
}

class SpanishAboutTest : public AboutTest {
protected:
    SpanishAboutTest()
    {
        // The constructor runs before SetUp, so CommandLine already finds these values when it
        // writes the file.
        language = QStringLiteral(u"ESPAÑOL");
        author.clear();
    }
};

TEST_F(SpanishAboutTest, ReadsVersionInSpanishAndEndsTheTranslatorLineWithoutAnAuthor)
{
    WithAbout(
        [&](CAboutDlg* box) {
            // The language file written here has no entry for this word; the Spanish form goes
            // with the language name in it.
            EXPECT_EQ(box->Version()->text(), QStringLiteral(u"ZEFT 3D Versión ") + app->VersionText);
            EXPECT_EQ(box->Translator()->text(), QStringLiteral(u"Idioma [ESPAÑOL]: "));
        },
        [](CAboutDlg* box) { QTest::keyClick(box, Qt::Key_Escape); });
}

// The About box over each of the program's own language files.
class ShippedLanguageAboutTest : public AboutTest, public ::testing::WithParamInterface<const char*> {
protected:
    QString CommandLine() override
    {
        QFile shipped(QStringLiteral(ZEFT_SOURCE_DIR "/Languages/") + QString::fromLatin1(GetParam()));
        EXPECT_TRUE(shipped.open(QIODevice::ReadOnly));
        // The shipped file is stored as English.lng whatever its own name, so the Spanish one is
        // loaded the same way as the English one.
        QFile f(dir.filePath("Languages/English.lng"));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(shipped.readAll());
        return {};
    }
};

TEST_P(ShippedLanguageAboutTest, TheTranslatorLineHasABlankBeforeTheLanguage)
{
    WithAbout(
        [&](CAboutDlg* box) {
            // trimmed() takes away the blanks the entry has, and the text adds exactly one before
            // the bracket, so neither a missing nor a doubled blank passes.
            const QString expected = app->GetLangText(30015).trimmed() + QStringLiteral(" [") +
                                     app->GetLangText(1) + QStringLiteral("]: ") + app->GetLangText(2);
            // An empty label or author would match an equally empty part of the line, so both are
            // required to have text.
            EXPECT_FALSE(app->GetLangText(30015).trimmed().isEmpty());
            EXPECT_FALSE(app->GetLangText(2).isEmpty());
            EXPECT_EQ(box->Translator()->text(), expected);
        },
        [](CAboutDlg* box) { QTest::keyClick(box, Qt::Key_Escape); });
}

INSTANTIATE_TEST_SUITE_P(Files, ShippedLanguageAboutTest, ::testing::Values("English.lng", "Spanish.lng"));

}  // namespace
