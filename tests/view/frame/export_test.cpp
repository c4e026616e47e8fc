// The export commands in a real window, chosen from the menus and keys.
#include "shell/frame/frame_fixture.h"

#include "dialogs/modal_driver.h"

#include "model/elements/number.h"
#include "model/elements/point.h"
#include "view/child_frame.h"
#include "view/image_export.h"

#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>

namespace {

std::uint32_t U32(const QByteArray& b, int at)
{
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 16 | std::uint32_t(std::uint8_t(b[at + 3])) << 24;
}

class ExportTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        ExportDialogHooks().saveFile = [this](const FileDialogRequest& r) {
            saveRequests.push_back(r.filter + "/" + r.defaultSuffix + "/" + r.initialName);
            return savePath;
        };
        ExportDialogHooks().print = [this](QPrinter& printer, QWidget*, bool setup) {
            if (setup)
                return false;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(dir.filePath("page.pdf"));
            printer.setPageMargins(QMarginsF(0, 0, 0, 0));
            return true;
        };
        window = dynamic_cast<CChildFrame*>(frame->ActiveWindow());
        ASSERT_NE(window, nullptr);
        PaintedClient(window);  // restored, 500 x 400
    }
    void TearDown() override
    {
        ExportDialogHooks() = saved;
        FrameTest::TearDown();
    }

    QByteArray Contents(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    ExportDialogs saved = ExportDialogHooks();
    CChildFrame* window = nullptr;
    QString savePath;
    QStringList saveRequests;
};

TEST_F(ExportTest, TheBitmapIsRenderedAtTheExportScale)
{
    struct Case {
        int scale;
        QSize size;
    };
    AddPoint(Active());
    const QSize client = window->Client()->size();
    for (const Case& c : {Case{3, client * 3}, Case{0, client}}) {
        app->esc_expdib.current = c.scale;
        savePath = dir.filePath(QStringLiteral("v%1.bmp").arg(c.scale));
        ChooseMenuItem(kMenuFile, kCmdSaveBitmap);
        const QByteArray b = Contents(savePath);
        ASSERT_GE(b.size(), 54) << c.scale;
        EXPECT_EQ(U32(b, 18), std::uint32_t(c.size.width()));
        EXPECT_EQ(U32(b, 22), std::uint32_t(c.size.height()));
        EXPECT_EQ(U32(b, 38), 0u) << "no resolution";
        QImage image;
        ASSERT_TRUE(image.loadFromData(b, "BMP"));
        // The picture is drawn, not one colour: the point and the axes show.
        const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
        int others = 0;
        for (int y = 0; y < rgb.height(); y += 3)
            for (int x = 0; x < rgb.width(); x += 3)
                others += rgb.pixel(x, y) != rgb.pixel(0, 0) ? 1 : 0;
        EXPECT_GT(others, 0);
        if (c.scale == 3)
            image.save(QStringLiteral("/tmp/i32_export.png"));
    }
    EXPECT_TRUE(saveRequests.first().contains("|*.bmp|/BMP/"));
    // The window draws on after the export.
    const int frames = window->FramesDrawn();
    window->Redraw();
    EXPECT_GT(window->FramesDrawn(), frames);
}

TEST_F(ExportTest, AnExportThatCannotBeWrittenIsReportedAndTooLargeIsRefused)
{
    savePath = dir.filePath("no/such/folder/v.bmp");
    ChooseMenuItem(kMenuFile, kCmdSaveBitmap);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, CannotCreateFileText());
    savePath = dir.filePath("no/such/folder/v.dxf");
    ChooseMenuItem(kMenuFile, kCmdSaveDxf);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].text, CannotCreateFileText());
    // 500 x 8 x ... fits; a window wider than 16384 / 8 at scale 8 does not.
    app->esc_expdib.current = 8;
    window->showNormal();
    window->resize(2200, 300);
    QApplication::processEvents();
    savePath = dir.filePath("big.bmp");
    ChooseMenuItem(kMenuFile, kCmdSaveBitmap);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[2].text, NoDrawingSurfaceText());
    EXPECT_FALSE(QFile::exists(savePath));
}

TEST_F(ExportTest, CopyImagePutsTheLastPictureFourPixelsAlignedOnTheClipboard)
{
    window->resize(801 + (window->width() - window->Client()->width()), window->height());
    QApplication::processEvents();
    ASSERT_EQ(window->Client()->width(), 801);
    ChooseMenuItem(kMenuEdit, kCmdCopyImage);
    const QImage image = QGuiApplication::clipboard()->image();
    EXPECT_EQ(image.width(), 800);
    EXPECT_EQ(image.height(), window->Client()->height());
    const QImage shown = PaintedClient(window);
    (void)shown;
}

// Numbers and coordinates give one line each, ended by a carriage return
// alone; the internal clipboard takes the selection and what it needs only.
TEST_F(ExportTest, CopyPutsTheSelectedValuesOnTheClipboardWithCarriageReturns)
{
    CConstructionDoc* doc = Active();
    AddPoint(doc);  // not selected: neither a value nor copied
    auto* point = new CPointElement(10000, doc->kindDefaults[1], 0);
    point->position = {1.5, -2.0, 0.25};
    auto* number = new CFreeNumber(doc->kindDefaults[18], 0, nullptr, 2);
    number->value = 2.5;
    doc->AddNewElements(number, nullptr);
    auto* coordinates = new CCoordinates(doc->kindDefaults[19], 1, 0, nullptr, 1);
    coordinates->parents[0] = doc->AddNewElements(point, nullptr);
    doc->AddElementChain(coordinates, 3);
    // Every edit installs a fresh copy of the list: look the elements up in it.
    CElementList* list = doc->elements;
    CElement* n = list->head->next;
    CElement* p = n->next;
    CElement* c = p->next;
    ASSERT_EQ(list->Count(), 7);
    ASSERT_TRUE(n->kind == 18 && p->kind == 1 && c->kind == 19);
    ASSERT_TRUE(n->defined && c->defined);
    doc->elements->SelectAll(0, 1);
    n->selected = 1;
    c->selected = 1;
    ASSERT_TRUE(frame->CommandStateOf(57634).enabled);
    ChooseMenuItem(kMenuEdit, 57634);  // Copy
    QApplication::processEvents();
    const QByteArray expected("2,50\r1,5  -2,0  0,3\r");
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data("text/plain"), expected);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromLatin1(expected));
    // The number, the coordinates with their three numbers, and the point they read.
    ASSERT_NE(app->InternalClipboard, nullptr);
    EXPECT_EQ(app->InternalClipboard->Count(), 6);
    // A point alone has no value: the clipboard text is emptied.
    doc->elements->SelectAll(0, 1);
    p->selected = 1;
    ChooseMenuItem(kMenuEdit, 57634);
    QApplication::processEvents();
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->data("text/plain").isEmpty());
}

TEST_F(ExportTest, PrintGoesToThePrinterChosenInTheDialog)
{
    AddPoint(Active());
    QTest::keyClick(frame.get(), Qt::Key_P, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_TRUE(WaitFor([this] { return QFile(dir.filePath("page.pdf")).size() > 0; }));
    EXPECT_TRUE(Contents(dir.filePath("page.pdf")).startsWith("%PDF"));
}

// The first page of a PDF file as pdftoppm renders it.
QImage RenderedPage(const QString& pdf, const QString& prefix)
{
    QProcess pdftoppm;
    pdftoppm.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("30"), pdf, prefix});
    if (!pdftoppm.waitForFinished(30000) || pdftoppm.exitCode() != 0)
        return {};
    QImage page;
    page.load(prefix + QStringLiteral("-1.ppm"), "PPM");
    return page;
}

// Qt's own print dialog on a machine without a printer: printing to a PDF
// file is offered; a path that cannot be written is refused by the dialog
// with a message, another path prints the page there.
TEST_F(ExportTest, WithoutAPrinterTheDialogPrintsToAPdfFile)
{
    ExportDialogHooks().print = saved.print;
    AddPoint(Active());
    const QString refused = dir.filePath("no/such/folder/page.pdf");
    const QString pdf = dir.filePath("printed.pdf");
    QStringList printers;
    QString warning;
    bool printed = false;
    WhenDialog<QPrintDialog>([&](QPrintDialog* dialog) {
        auto* list = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
        auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        ASSERT_TRUE(list && file && buttons);
        for (int i = 0; i < list->count(); ++i)
            printers << list->itemText(i);
        dialog->grab().save(QStringLiteral("/tmp/zeft_print_dialog.png"));
        // The file entry is the last of the list.
        list->setFocus();
        QTest::keyClick(list, Qt::Key_End);
        ASSERT_TRUE(file->isEnabled());
        const auto typePath = [&](const QString& path) {
            file->setFocus();
            QTest::keyClick(file, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(file, path);
        };
        QPushButton* print = buttons->button(QDialogButtonBox::Ok);
        ASSERT_NE(print, nullptr);
        typePath(refused);
        WhenDialog<QMessageBox>([&](QMessageBox* box) {
            warning = box->text();
            QTest::keyClick(box, Qt::Key_Escape);
        });
        QTest::mouseClick(print, Qt::LeftButton);
        ASSERT_TRUE(dialog->isVisible()) << "the dialog stays for another path";
        dialog->activateWindow();
        typePath(pdf);
        QTest::mouseClick(print, Qt::LeftButton);
        printed = true;
    });
    QTest::keyClick(frame.get(), Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(printed);
    EXPECT_TRUE(printers.contains(QStringLiteral("Print to File (PDF)"))) << printers.join(", ").toStdString();
    EXPECT_TRUE(warning.contains(refused)) << warning.toStdString();
    EXPECT_FALSE(QFile::exists(refused));
    EXPECT_TRUE(messages.empty());
    ASSERT_TRUE(Contents(pdf).startsWith("%PDF"));
    // The page holds the picture: a good part of it is not paper white.
    const QImage page = RenderedPage(pdf, dir.filePath("page"));
    ASSERT_FALSE(page.isNull()) << "pdftoppm (poppler-utils) renders the page";
    page.save(QStringLiteral("/tmp/zeft_printed_page.png"));
    int inked = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            inked += qGray(page.pixel(x, y)) < 240 ? 1 : 0;
    EXPECT_GT(inked, page.width() * page.height() / 10);
}

// Print options is the printer set-up: Qt's print dialog with the printers
// and the PDF file, whose OK prints nothing; Print then offers the printer
// chosen there, and printing as it offers goes to it.
TEST_F(ExportTest, PrintOptionsChoosesThePrinterThatPrintPrintsTo)
{
    ExportDialogHooks().print = saved.print;
    AddPoint(Active());
    const QString pdf = dir.filePath("chosen.pdf");
    struct Shown {
        bool printDialog = false;
        QStringList printers;
        QString printer, file, ok;
    };
    // The dialog's printer list, file and OK button; with a path, the last
    // entry (the PDF file) is chosen with the keys and the path typed.
    const auto drive = [](QDialog* dialog, Shown& shown, const QString& path) {
        auto* print = qobject_cast<QPrintDialog*>(dialog);
        shown.printDialog = print != nullptr;
        auto* list = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
        auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        if (print == nullptr || list == nullptr || file == nullptr || buttons == nullptr) {
            dialog->reject();
            return;
        }
        for (int i = 0; i < list->count(); ++i)
            shown.printers << list->itemText(i);
        if (!path.isEmpty()) {
            list->setFocus();
            QTest::keyClick(list, Qt::Key_End);
            file->setFocus();
            QTest::keyClick(file, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(file, path);
        }
        shown.printer = list->currentText();
        shown.file = file->text();
        QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
        shown.ok = ok->text();
        QTest::mouseClick(ok, Qt::LeftButton);
    };
    Shown setup;
    WhenModal([&](QDialog* dialog) { drive(dialog, setup, pdf); });
    ChooseMenuItem(kMenuFile, kCmdPrintOptions);
    ASSERT_TRUE(setup.printDialog) << "the set-up offers no printer";
    EXPECT_TRUE(setup.printers.contains(QStringLiteral("Print to File (PDF)")))
        << setup.printers.join(", ").toStdString();
    EXPECT_EQ(setup.ok, QStringLiteral("OK"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(QFile::exists(pdf)) << "the set-up printed";
    EXPECT_EQ(app->ToolMode, 0);

    Shown print;
    WhenModal([&](QDialog* dialog) { drive(dialog, print, QString()); });
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    QTest::keyClick(frame.get(), Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(print.printDialog);
    EXPECT_EQ(print.printer, setup.printer);
    EXPECT_EQ(print.file, pdf);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(Contents(pdf).startsWith("%PDF"));
}

// A printer that does not start is reported: a PDF file that cannot be
// made, and no printer at all (the printer of a machine without one).
TEST_F(ExportTest, APrintThatCannotStartIsReported)
{
    struct Case {
        QString file;
        QString text;
    };
    const Case cases[] = {
        {dir.filePath("not-a-folder/page.pdf"), CannotCreateFileText()},
        {QString(), CannotPrintText()},
    };
    QFile blocker(dir.filePath("not-a-folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    AddPoint(Active());
    for (const Case& c : cases) {
        ExportDialogHooks().print = [&c](QPrinter& printer, QWidget*, bool setup) {
            if (setup)
                return false;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(c.file);
            return true;
        };
        messages.clear();
        QTest::keyClick(frame.get(), Qt::Key_P, Qt::ControlModifier);
        QApplication::processEvents();
        ASSERT_EQ(messages.size(), 1u) << c.file.toStdString();
        EXPECT_EQ(messages[0].text, c.text);
        if (!c.file.isEmpty()) {
            EXPECT_FALSE(QFile::exists(c.file));
        }
    }
    // The window draws on.
    const int frames = window->FramesDrawn();
    window->Redraw();
    EXPECT_GT(window->FramesDrawn(), frames);
}

}  // namespace
