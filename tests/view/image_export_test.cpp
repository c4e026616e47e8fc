/*
 * Checks the sizes of exported pictures and where a printed one lands on the page. The size and
 * placement cases are pure arithmetic on fixed numbers and need no printer. The print case goes
 * the whole way: a blue picture is printed to a PDF, pdftoppm turns the page into pixels, and the
 * edges of the blue area are measured against fractions of the page width.
 */
#include "view/image_export.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(ExportSizes, FollowTheScaleAndTheClipboardWidthRule)
{
    struct Case {
        QSize client;
        int scale;
        QSize size;
    };
    // A scale of zero or below gives the client size unchanged, as a scale of 1 would.
    for (const Case& c : {Case{{500, 400}, 3, {1500, 1200}}, Case{{500, 400}, 0, {500, 400}},
                          Case{{500, 400}, -4, {500, 400}}, Case{{333, 101}, 2, {666, 202}}})
        EXPECT_EQ(ScaledExportSize(c.client, c.scale), c.size) << c.scale;
    // Refused before any allocation: more than 16384 a side, or nothing.
    EXPECT_TRUE(ExportSizeAllowed(QSize(16384, 10)));
    EXPECT_FALSE(ExportSizeAllowed(QSize(16385, 10)));
    EXPECT_FALSE(ExportSizeAllowed(ScaledExportSize(QSize(1000000, 1000000), 8)));
    EXPECT_FALSE(ExportSizeAllowed(QSize(0, 10)));

    // The width is cut down to a multiple of 4 by dropping columns on the right: 803 gives 800,
    // and 3 leaves no columns, so the copy is null and has no pixels to compare.
    for (int w : {801, 800, 803, 4, 3}) {
        QImage picture(w, 7, QImage::Format_RGB32);
        picture.fill(Qt::red);
        picture.setPixel(0, 0, qRgb(1, 2, 3));
        const QImage copy = ClipboardPicture(picture);
        EXPECT_EQ(copy.width(), w - w % 4) << w;
        if (!copy.isNull()) {
            EXPECT_EQ(copy.height(), 7);
            EXPECT_EQ(copy.pixel(0, 0), qRgb(1, 2, 3)) << "the left part of the picture";
        }
    }
}

TEST(ExportSizes, PrintPlacementKeepsTenPercentMarginsAndEightyPercentWidth)
{
    const PrintPlacement p = PlacePrintedPicture(1000, QSize(500, 400));
    // The height follows the picture's proportions: 800 * 400 / 500 = 640. The title's y of 760 is
    // the top margin 100, plus 640, plus a gap of 20.
    EXPECT_EQ(p.picture, QRect(100, 100, 800, 640));
    EXPECT_EQ(p.title, QPoint(100, 760));
    const PrintPlacement tall = PlacePrintedPicture(999, QSize(300, 900));
    // Fractions are dropped: 99.9 becomes 99 and 799.2 becomes 799, then 799 * 900 / 300 = 2397.
    EXPECT_EQ(tall.picture, QRect(99, 99, 799, 2397)) << "the width does not depend on the page height";
}

// Reads a portable pixmap written by pdftoppm.
QImage ReadPpm(const QString& path)
{
    QImage image;
    image.load(path, "PPM");
    return image;
}

TEST(PrintedPage, ThePictureSitsAtTenPercentOfThePageWidthAndTheTitleBelowIt)
{
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("page.pdf"));
    printer.setPageSize(QPageSize(QPageSize::A4));
    // Without page margins the printable width is the full paper width, which the fractions below
    // are measured against.
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QImage picture(500, 400, QImage::Format_RGB32);
    picture.fill(qRgb(0, 0, 255));
    ASSERT_TRUE(PrintPicture(printer, picture, QStringLiteral("Construction 1")));

    QProcess pdftoppm;
    pdftoppm.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("50"), dir.filePath("page.pdf"),
                                                dir.filePath("page")});
    ASSERT_TRUE(pdftoppm.waitForFinished(30000));
    ASSERT_EQ(pdftoppm.exitCode(), 0) << "pdftoppm (poppler-utils) renders the page";
    const QImage page = ReadPpm(dir.filePath("page-1.ppm"));
    ASSERT_FALSE(page.isNull());
    page.save(QStringLiteral("/tmp/i32_printed.png"));
    const int pw = page.width();
    // The blue rectangle's extent on the rendered page.
    int left = pw, right = -1, top = page.height(), bottom = -1;
    // The extent starts inside out, so a page with no blue leaves right at -1 and stops the test
    // before the edges are compared.
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < pw; ++x) {
            const QRgb c = page.pixel(x, y);
            if (qBlue(c) > 200 && qRed(c) < 60 && qGreen(c) < 60) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    ASSERT_GE(right, 0) << "the picture is printed";
    EXPECT_NEAR(left, pw * 0.1, 2);
    EXPECT_NEAR(top, pw * 0.1, 2);
    EXPECT_NEAR(right - left + 1, pw * 0.8, 2);
    EXPECT_NEAR(bottom - top + 1, pw * 0.8 * 400 / 500, 2);
    // Dark title pixels just under the picture, starting at its left edge.
    int titleLeft = pw;
    // With no dark pixel in the 39 rows below the picture, titleLeft stays at the page width and
    // the comparison fails.
    for (int y = bottom + 1; y < std::min(page.height(), bottom + 40); ++y)
        for (int x = 0; x < pw; ++x)
            if (qGray(page.pixel(x, y)) < 200)
                titleLeft = std::min(titleLeft, x);
    EXPECT_NEAR(titleLeft, left, 4);
}

}  // namespace
