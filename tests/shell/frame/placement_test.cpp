// The program started on damaged settings stores: the main window is shown
// on the screen every time, a sound stored placement comes back as it was,
// and the close writes a placement that starts again.
#include "frame_fixture.h"

#include <QGuiApplication>
#include <QScreen>

#include <string>

namespace {

const QRect kFactory(10, 10, 690, 490);

struct StoreCase {
    const char* name;
    const char* fixture;  // a store file of tests/shell/frame/settings, or none
    const char* values;   // else these lines of the Settings group
    bool restored;        // the stored rectangle comes back
    QRect expected;
};

void PrintTo(const StoreCase& c, std::ostream* os) { *os << c.name; }

const StoreCase kStores[] = {
    {"Overflow", "settings-placement-overflow.conf", nullptr, false, kFactory},
    {"Huge", "settings-placement-huge.conf", nullptr, false, kFactory},
    {"Window40000px", "settings-window-40000px.conf", nullptr, false, kFactory},
    {"Window40000pxMaximised", nullptr, "mwLeft=0\nmwTop=0\nmwRight=40000\nmwBottom=40000\nmwState=3\n",
     false, kFactory},
    {"Negative", nullptr, "mwLeft=-500\nmwTop=-400\nmwRight=-100\nmwBottom=-50\nmwState=1\n", false,
     kFactory},
    {"Inverted", nullptr, "mwLeft=700\nmwTop=500\nmwRight=10\nmwBottom=10\nmwState=1\n", false, kFactory},
    {"ZeroSize", nullptr, "mwLeft=100\nmwTop=100\nmwRight=100\nmwBottom=100\nmwState=1\n", false, kFactory},
    {"OffScreen", nullptr, "mwLeft=5000\nmwTop=3000\nmwRight=5600\nmwBottom=3400\nmwState=1\n", false,
     kFactory},
    {"CornerOnScreenTooLittleVisible", nullptr,
     "mwLeft=900\nmwTop=100\nmwRight=1400\nmwBottom=500\nmwState=1\n", false, kFactory},
    {"PartlyOffScreenEnoughVisible", nullptr, "mwLeft=700\nmwTop=300\nmwRight=1300\nmwBottom=700\nmwState=1\n",
     true, QRect(700, 300, 600, 400)},
    {"Sound", nullptr, "mwLeft=30\nmwTop=40\nmwRight=830\nmwBottom=540\nmwState=1\n", true,
     QRect(30, 40, 800, 500)},
    {"WholeScreen", nullptr, "mwLeft=0\nmwTop=0\nmwRight=1024\nmwBottom=600\nmwState=1\n", true,
     QRect(0, 0, 1024, 600)},
};

QString StorePath()
{
    return QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + QStringLiteral("/ZEFT/ZEFT 3D 7.conf");
}

// The store's file written as it stands; Qt's cache of the file goes first.
void WriteStore(const QByteArray& bytes)
{
    QSettings(QSettings::NativeFormat, QSettings::UserScope, "ZEFT", "ZEFT 3D 7").clear();
    QFile::remove(StorePath());
    QDir().mkpath(QFileInfo(StorePath()).path());
    QFile f(StorePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

class DamagedStore : public ::testing::TestWithParam<StoreCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath("Languages"));
        WriteLanguageFile(dir.filePath("Languages/English.lng"), "English", "A");
        Hooks().programDirectory = [this] { return dir.path() + "/"; };
        SetMessageHook([](const MessageRequest&) { return MessageResult::No; });
    }

    void TearDown() override
    {
        app.reset();
        frame.reset();
        Hooks() = ShellHooks{};
        SetMessageHook({});
    }

    QTemporaryDir dir;
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<CGeometryApp> app;
};

}  // namespace

TEST_P(DamagedStore, TheMainWindowStartsOnTheScreenAndItsCloseStoresAPlacementThatFits)
{
    const StoreCase& c = GetParam();
    QByteArray bytes;
    if (c.fixture != nullptr) {
        QFile f(QStringLiteral(ZEFT_SOURCE_DIR "/tests/shell/frame/settings/") + c.fixture);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        bytes = f.readAll();
    } else {
        bytes = QByteArray("[Settings]\n") + c.values;
    }
    WriteStore(bytes);
    // The damaged values really are what the store reads.
    const std::string text = bytes.toStdString();
    const auto stored = [&text](const char* name) {
        const std::size_t at = text.find(std::string(name) + "=");
        return at == std::string::npos ? 0LL : std::stoll(text.substr(at + std::string(name).size() + 1));
    };
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, "ZEFT", "ZEFT 3D 7");
    ASSERT_EQ(s.value("Settings/mwRight").toLongLong(), stored("mwRight"));

    frame = std::make_unique<CMainFrame>();
    app = std::make_unique<CGeometryApp>(frame.get());
    ASSERT_TRUE(app->InitInstance({}));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(app->CountConstructions(), 1);
    QApplication::processEvents();

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect normal = frame->normalGeometry().isValid() ? frame->normalGeometry() : frame->geometry();
    EXPECT_EQ(normal, c.expected);
    if (!c.restored) {
        EXPECT_TRUE(screen.contains(frame->geometry()));
    }

    app->Constructions[0]->SetModified(0);
    frame->close();
    QSettings after(QSettings::NativeFormat, QSettings::UserScope, "ZEFT", "ZEFT 3D 7");
    const WindowPlacement saved{after.value("Settings/mwLeft").toInt(), after.value("Settings/mwTop").toInt(),
                                after.value("Settings/mwRight").toInt(), after.value("Settings/mwBottom").toInt(), 1};
    EXPECT_EQ(PlacementOnScreens(saved, {screen}), normal);
}

INSTANTIATE_TEST_SUITE_P(Stores, DamagedStore, ::testing::ValuesIn(kStores),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlacementOnScreens, ExtremeValuesAndSecondScreens)
{
    const std::vector<QRect> one{QRect(0, 0, 1024, 600)};
    const QRect factory(10, 10, 690, 490);
    EXPECT_EQ(PlacementOnScreens({INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 1}, one), factory);
    EXPECT_EQ(PlacementOnScreens({INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN, 3}, one), factory);
    EXPECT_EQ(PlacementOnScreens({INT32_MAX - 300, 0, INT32_MAX, 400, 1}, one), factory);
    // The smallest window is restored; one pixel less is not.
    EXPECT_EQ(PlacementOnScreens({0, 0, kMinPlacementWidth, kMinPlacementHeight, 1}, one),
              QRect(0, 0, kMinPlacementWidth, kMinPlacementHeight));
    EXPECT_EQ(PlacementOnScreens({0, 0, kMinPlacementWidth - 1, kMinPlacementHeight, 1}, one), factory);
    // A window on a second screen to the right stays there.
    const std::vector<QRect> two{QRect(0, 0, 1024, 600), QRect(1024, 0, 1920, 1080)};
    EXPECT_EQ(PlacementOnScreens({1100, 50, 2900, 1050, 1}, two), QRect(1100, 50, 1800, 1000));
    // No screen known: the factory window; a screen smaller than it: cut to it.
    EXPECT_EQ(PlacementOnScreens({0, 0, 40000, 40000, 1}, {}), factory);
    EXPECT_EQ(PlacementOnScreens({0, 0, 40000, 40000, 1}, {QRect(0, 0, 640, 400)}), QRect(10, 10, 630, 390));
    // Where window positions are not known, a size that fits is kept
    // wherever it was said to stand; a size that does not fit is not.
    EXPECT_EQ(PlacementOnScreens({7, -20, 903, 553, 1}, one, false), QRect(0, 0, 896, 573));
    EXPECT_EQ(PlacementOnScreens({7, -20, 903, 553, 1}, one, true), factory);
    EXPECT_EQ(PlacementOnScreens({5000, 5000, 5800, 5500, 1}, one, false), QRect(0, 0, 800, 500));
    EXPECT_EQ(PlacementOnScreens({0, 0, 1100, 500, 1}, one, false), factory);
}
