// Qt's own texts (the standard buttons of the message boxes, the file
// dialog's buttons and labels, the types, dates and column titles of its
// files) in the language of the loaded language file: the real dialogs,
// opened from the menus, at start in Spanish and after the options switched
// to English and to a language Qt has no translation for.
#include "frame_fixture.h"

#include "dialogs/modal_driver.h"
#include "view/commands.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTreeView>

namespace {

// The text an item view paints for an index: its delegate's.
QString PaintedText(QAbstractItemView* view, const QModelIndex& index)
{
    struct Delegate : QStyledItemDelegate {
        using QStyledItemDelegate::initStyleOption;
    };
    auto* delegate = qobject_cast<QStyledItemDelegate*>(view->itemDelegateForIndex(index));
    if (delegate == nullptr)
        return index.data().toString();
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.locale = view->locale();
    (delegate->*(&Delegate::initStyleOption))(&option, index);
    return option.text;
}

// What the file dialog's detail view shows of a folder holding a folder and
// a file: the folder's type, the file's date, and the titles that do not fit
// their column.
struct FileView {
    QString folderType, fileDate;
    QStringList cutTitles;
};

const QDateTime kFileTime(QDate(2024, 12, 18), QTime(14, 5));

// Starts with the program's own Spanish file, as stored in the settings; a
// Swedish one beside it, a language without a Qt translation.
class QtTextsTest : public FrameTest {
protected:
    QString CommandLine() override
    {
        for (const char* name : {"English.lng", "Spanish.lng"}) {
            const QString target = dir.filePath(QStringLiteral("Languages/") + name);
            QFile::remove(target);
            EXPECT_TRUE(QFile::copy(QStringLiteral(ZEFT_SOURCE_DIR "/Languages/") + name, target));
        }
        WriteLanguageFile(dir.filePath(QStringLiteral("Languages/Swedish.lng")), QStringLiteral("Svenska"),
                          QStringLiteral("S"));
        QSettings s(QSettings::NativeFormat, QSettings::UserScope, "ZEFT", "ZEFT 3D 7");
        s.setValue("Settings/Language", "Spanish.lng");
        return {};
    }

    // The texts of the real save prompt of File > Close; Cancel keeps the
    // construction open.
    QStringList SavePromptButtons()
    {
        InstallWidgetMessageBoxes();
        Active()->SetModified(1);
        QStringList texts;
        WhenDialog<QMessageBox>([&](QMessageBox* box) {
            for (QMessageBox::StandardButton b : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}) {
                QAbstractButton* button = box->button(b);
                texts << (button != nullptr ? button->text() : QString());
            }
            Click(box->button(QMessageBox::Cancel));
        });
        frame->activateWindow();
        ChooseMenuItem(kMenuFile, kCmdClose);
        EXPECT_NE(Active(), nullptr) << "Cancel keeps the construction";
        return texts;
    }

    // The real File > Open dialog: its accept and Cancel buttons and its
    // three labels; closed with Cancel.
    QStringList OpenDialogTexts()
    {
        Hooks().fileDialog = {};
        QStringList texts;
        WhenDialog<QFileDialog>([&](QFileDialog* dialog) {
            auto* box = dialog->findChild<QDialogButtonBox*>();
            EXPECT_NE(box, nullptr);
            QPushButton* cancel = box->button(QDialogButtonBox::Cancel);
            for (QAbstractButton* b : box->buttons())
                if (b != cancel)
                    texts << b->text();
            texts << (cancel != nullptr ? cancel->text() : QString());
            for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
                auto* label = dialog->findChild<QLabel*>(name);
                texts << (label != nullptr ? label->text() : QString());
            }
            Click(cancel);
        });
        frame->activateWindow();
        ChooseMenuItem(kMenuFile, 57601);
        return texts;
    }

    // The real File > Open dialog in a folder that holds a folder and a
    // file; closed with Cancel.
    FileView OpenDialogFileView()
    {
        const QString folder = dir.filePath(QStringLiteral("files"));
        EXPECT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("files/carpeta")));
        QFile file(folder + QStringLiteral("/figura.z3d"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_TRUE(file.setFileTime(kFileTime, QFileDevice::FileModificationTime));
        file.close();
        const QString previous = QDir::currentPath();
        QDir::setCurrent(folder);
        Hooks().fileDialog = {};
        FileView shown;
        WhenDialog<QFileDialog>([&](QFileDialog* dialog) {
            auto* model = dialog->findChild<QFileSystemModel*>();
            auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
            EXPECT_NE(model, nullptr);
            EXPECT_NE(view, nullptr);
            QModelIndex folderRow, fileRow;
            if (model != nullptr && view != nullptr)
                WaitFor([&] {
                    folderRow = model->index(folder + QStringLiteral("/carpeta"));
                    fileRow = model->index(folder + QStringLiteral("/figura.z3d"));
                    return view->isVisible() && folderRow.isValid() && fileRow.isValid() &&
                           !model->type(folderRow).isEmpty();
                });
            if (folderRow.isValid() && fileRow.isValid()) {
                shown.folderType = PaintedText(view, folderRow.siblingAtColumn(2));
                shown.fileDate = PaintedText(view, fileRow.siblingAtColumn(3));
                // A title is cut in a column narrower than it needs, or
                // one that runs past the view's visible width.
                // The same once the user has made the dialog narrower.
                QHeaderView* header = view->header();
                const auto readCut = [&](const QString& when) {
                    for (int i = 0; i < header->count(); ++i)
                        if (!header->isSectionHidden(i) &&
                            (header->sectionSize(i) < header->sectionSizeHint(i) ||
                             header->sectionViewportPosition(i) + header->sectionSize(i) >
                                 header->viewport()->width()))
                            shown.cutTitles << model->headerData(i, Qt::Horizontal).toString() + when;
                };
                readCut(QString());
                const int width = view->viewport()->width();
                dialog->resize(dialog->width() - 40, dialog->height());
                WaitFor([&] { return view->viewport()->width() < width; });
                readCut(QStringLiteral(" (narrower)"));
            }
            auto* box = dialog->findChild<QDialogButtonBox*>();
            QPushButton* cancel = box != nullptr ? box->button(QDialogButtonBox::Cancel) : nullptr;
            if (cancel != nullptr)
                Click(cancel);
            else
                dialog->reject();
        });
        frame->activateWindow();
        ChooseMenuItem(kMenuFile, 57601);
        QDir::setCurrent(previous);
        return shown;
    }

    // File > Options, the language chosen on the general page, OK.
    void ChooseLanguage(const QString& language)
    {
        bool ran = false;
        WhenModal([&](QDialog* sheet) {
            ran = true;
            auto* combo = Control<QComboBox>(sheet, 1011);
            const int index = combo->findText(language);
            ASSERT_GE(index, 0);
            combo->setFocus();
            QTest::keyClick(combo, Qt::Key_Home);
            for (int i = 0; i < index; ++i)
                QTest::keyClick(combo, Qt::Key_Down);
            ASSERT_EQ(combo->currentIndex(), index);
            Click(Control<QPushButton>(sheet, 1));
        });
        frame->activateWindow();
        ChooseMenuItem(kMenuFile, 32778);
        EXPECT_TRUE(ran);
    }
};

TEST_F(QtTextsTest, DialogsSpeakTheLanguageOfTheLanguageFileAtStartAndAfterTheOptions)
{
    ASSERT_EQ(app->GetLangText(1).toStdString(), QStringLiteral(u"español").toStdString());
    const std::string spanishPrompt = QStringLiteral(u"&Sí | &No | Cancelar").toStdString();
    EXPECT_EQ(SavePromptButtons().join(" | ").toStdString(), spanishPrompt);
    EXPECT_EQ(OpenDialogTexts().join(" | ").toStdString(),
              "&Abrir | Cancelar | Ver en: | &Nombre de fichero: | Ficheros de tipo:");

    ChooseLanguage("English");
    ASSERT_EQ(app->GetLangText(1).toStdString(), "English");
    EXPECT_EQ(SavePromptButtons().join(" | ").toStdString(), "&Yes | &No | Cancel");
    EXPECT_EQ(OpenDialogTexts().join(" | ").toStdString(),
              "&Open | Cancel | Look in: | File &name: | Files of type:");

    ChooseLanguage(QStringLiteral(u"español"));
    EXPECT_EQ(SavePromptButtons().join(" | ").toStdString(), spanishPrompt);
}

TEST_F(QtTextsTest, TheFileViewShowsTypesDatesAndTitlesInTheLanguageOfTheLanguageFile)
{
    struct Case {
        const char16_t* language;  // as the options list it
        const char* folderType;
        QLocale::Language dates;
    };
    const Case cases[] = {
        {u"español", "Carpeta", QLocale::Spanish},
        {u"English", "Folder", QLocale::English},
        // Qt has no translation of its own: its words stay English.
        {u"Svenska", "Folder", QLocale::Swedish},
    };
    for (const Case& c : cases) {
        const QString language = QString::fromUtf16(c.language);
        if (app->GetLangText(1) != language)
            ChooseLanguage(language);
        ASSERT_EQ(app->GetLangText(1).toStdString(), language.toStdString());
        const FileView shown = OpenDialogFileView();
        EXPECT_EQ(shown.folderType.toStdString(), c.folderType) << language.toStdString();
        const QString date = QLocale(c.dates).toString(kFileTime, QLocale::ShortFormat);
        EXPECT_EQ(shown.fileDate.toStdString(), date.toStdString()) << language.toStdString();
        EXPECT_TRUE(shown.cutTitles.isEmpty()) << language.toStdString() << ": cut titles "
                                               << shown.cutTitles.join(", ").toStdString();
    }
}

TEST(LanguageFileLocale, IsTheLanguageNamedByTheFileOrItsFileName)
{
    struct Case {
        const char16_t* name;
        const char* file;
        QLocale::Language language;
    };
    const Case cases[] = {
        {u"español", "Spanish.lng", QLocale::Spanish},
        {u" ESPAÑOL ", "x.lng", QLocale::Spanish},
        {u"English", "English.lng", QLocale::English},
        {u"Deutsch", "a.lng", QLocale::German},
        {u"French", "a.lng", QLocale::French},
        {u"Castellano de prueba", "Spanish.lng", QLocale::Spanish},
        {u"A", "English.lng", QLocale::English},
        {u"Klingon-ish", "Mine.lng", QLocale::C},
        {u"", "", QLocale::C},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LanguageFileLocale(QString::fromUtf16(c.name), QString::fromLatin1(c.file)).language(), c.language)
            << QString::fromUtf16(c.name).toStdString() << " " << c.file;
}

}  // namespace
