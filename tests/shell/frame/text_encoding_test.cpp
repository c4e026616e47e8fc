// Texts outside ASCII (a construction title from the language file, a file
// name, a macro name) kept in Windows-1252 and shown alike in the title bar,
// the Macros menu, the macro dialog and the status pane.
#include "frame_fixture.h"

#include "dialogs/macro_dialog.h"
#include "dialogs/modal_driver.h"
#include "model/files/macro_record.h"

#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

namespace {

const QString kUntitled = QStringLiteral(u"Construcción");
const QString kFileTitle = QStringLiteral(u"Ñandú");
const QString kMacroName = QStringLiteral(u"Ángulo12");
// The same texts as the model keeps them.
const std::string kFileTitleBytes = "\xD1" "and\xFA";
const std::string kMacroNameBytes = "\xC1" "ngulo12";

class TextEncodingTest : public FrameTest {
protected:
    // The language file, in Windows-1252 as every language file, names new
    // constructions "Construcción".
    QString CommandLine() override
    {
        QFile f(dir.filePath("Languages/English.lng"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray bytes = f.readAll();
        f.close();
        bytes.replace("20005 = A20005\n", "20005 = Construcci\xF3n\n");
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return {};
    }

    static void AddMacroNamed(CConstructionDoc* doc, const std::string& name)
    {
        MacroSlot slot;
        slot.body = new CElementList();
        slot.inputCount = 1;
        slot.inputKinds = {1};
        slot.macroName = name;
        AddMacro(doc, std::move(slot));
    }

    // The submenu of an open menu opened with a click on its item.
    QMenu* OpenSubmenu(QMenu* menu, QAction* item)
    {
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        QMenu* sub = item->menu();
        EXPECT_TRUE(WaitFor([sub] { return sub->isVisible(); }));
        return sub;
    }
};

TEST_F(TextEncodingTest, TitlesFileNamesAndMacroNamesShowAsWrittenEverywhere)
{
    CConstructionDoc* first = Active();
    EXPECT_EQ(first->title, "Construcci\xF3n 1");
    EXPECT_EQ(frame->windowTitle(), "ZEFT 3D - [" + kUntitled + " 1]");
    AddMacroNamed(first, kMacroNameBytes);

    // Saved under a name outside ASCII, it takes the file's name.
    const QString path = dir.filePath(kFileTitle + ".z3d");
    dialogAnswers.push_back(path);
    ChooseMenuItem(kMenuFile, kCmdSaveAs);
    ASSERT_TRUE(QFileInfo(path).isFile());
    EXPECT_EQ(first->title, kFileTitleBytes);
    EXPECT_EQ(frame->windowTitle(), "ZEFT 3D - [" + kFileTitle + "]");

    // Closed and opened again, the title comes from the file name.
    ChooseMenuItem(kMenuFile, kCmdClose);
    ASSERT_EQ(OpenCount(), 0);
    dialogAnswers.push_back(path);
    ChooseMenuItem(kMenuFile, kCmdOpen);
    ASSERT_EQ(OpenCount(), 1);
    EXPECT_EQ(Active()->title, kFileTitleBytes);
    EXPECT_EQ(frame->windowTitle(), "ZEFT 3D - [" + kFileTitle + "]");
    ASSERT_EQ(CountMacros(Active()), 1);
    EXPECT_EQ(Active()->macros[0].macroName, kMacroNameBytes);

    // Another construction lists the first one's title and macro.
    ChooseMenuItem(kMenuFile, kCmdNew);
    CConstructionDoc* second = Active();
    EXPECT_EQ(frame->windowTitle(), "ZEFT 3D - [" + kUntitled + " 2]");
    AddMacroNamed(second, kMacroNameBytes);
    QMenu* menu = OpenPopup(kMenuMacros);
    QAction* other = menu->actions().back();
    ASSERT_NE(other->menu(), nullptr);
    EXPECT_EQ(other->text(), kFileTitle);
    QMenu* sub = OpenSubmenu(menu, other);
    ASSERT_EQ(sub->actions().size(), 1);
    EXPECT_EQ(sub->actions()[0]->text(), kMacroName);
    ClickItem(sub, sub->actions()[0]);
    ASSERT_NE(app->pick.RunningMacro, nullptr);
    const QString pane = kMacroName + " -> " + app->KindNames[1] + "?";
    EXPECT_TRUE(WaitFor([&] { return frame->StatusPane()->text() == pane; }))
        << frame->StatusPane()->text().toStdString();

    // The macro dialog: its title, its list and the constructions of its Add menu.
    bool ran = false;
    WhenDialog<CMacroDlg>([&](CMacroDlg* dialog) {
        ran = true;
        EXPECT_EQ(dialog->windowTitle(), "A40000 - " + kUntitled + " 2");
        auto* list = Control<QListWidget>(dialog, 1144);
        ASSERT_EQ(list->count(), 1);
        EXPECT_EQ(list->item(0)->text(), kMacroName);
        QStringList added;
        auto* poll = new QTimer;
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, [poll, &added] {
            QWidget* popup = QApplication::activePopupWidget();
            if (popup == nullptr || popup->objectName() != QStringLiteral("MacroAddMenu"))
                return;
            poll->stop();
            poll->deleteLater();
            QAction* last = static_cast<QMenu*>(popup)->actions().back();
            added << last->text();
            if (last->menu() != nullptr && !last->menu()->actions().isEmpty())
                added << last->menu()->actions()[0]->text();
            popup->close();
        });
        poll->start();
        Click(Control<QAbstractButton>(dialog, 1145));
        EXPECT_EQ(added, (QStringList{kFileTitle, kMacroName}));
        Click(Control<QAbstractButton>(dialog, 1));
    });
    QWidget* client = frame->ActiveWindow()->widget();
    client->setFocus();
    QTest::keyClick(client, Qt::Key_M, Qt::ControlModifier);
    EXPECT_TRUE(ran);
}

}  // namespace
