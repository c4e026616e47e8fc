// Qt's own texts (the standard buttons of the message boxes, the file
// dialog's buttons and labels) in the language of the loaded language file:
// the real dialogs, opened from the menus, at start in Spanish and after the
// options switched back to English.
#include "frame_fixture.h"

#include "dialogs/modal_driver.h"
#include "view/commands.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Starts with the program's own Spanish file, as stored in the settings.
class QtTextsTest : public FrameTest {
protected:
    QString CommandLine() override
    {
        for (const char* name : {"English.lng", "Spanish.lng"}) {
            const QString target = dir.filePath(QStringLiteral("Languages/") + name);
            QFile::remove(target);
            EXPECT_TRUE(QFile::copy(QStringLiteral(ZEFT_SOURCE_DIR "/Languages/") + name, target));
        }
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
