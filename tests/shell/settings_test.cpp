// Settings: factory values, what an empty store gets, reading back, values of
// the wrong size or type, ranges, the side data and a store that cannot be
// written.
#include "shell_fakes.h"
#include "shell/vfat_mount.h"

#include "platform/binary_io.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using shellfakes::ShellTest;
using shellfakes::Store;
using shellfakes::WriteBytes;

namespace {

// Gives the eight raw bytes of a double as BinaryWriter lays them out. The tests use them both as
// the expected stored form of inc_pard and to put odd values such as NaN into the store.
QByteArray Double(double v)
{
    QByteArray b;
    BinaryWriter w(b);
    w.writeF64(v);
    return b;
}

// Reads through the program's own ReadDwordValue, so the stored type is checked along with the
// number. EXPECT is used because gtest's ASSERT macros need a function that returns void.
std::int32_t Dword(QSettings& s, const QString& name)
{
    std::int32_t v = 0;
    EXPECT_TRUE(ReadDwordValue(s, name, &v)) << name.toStdString();
    return v;
}

}  // namespace

// The fixture initialises the application but does not load the store. Each test calls
// LoadSettings itself and so can put its own values into the store first.
class Settings : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        AddEnglish();
        app->InitApplicationState();
    }
    // Exit and start again: a fresh application object reads the store.
    void Restart()
    {
        // The old application is destroyed before the new one is built, so the two do not share
        // the host. Nothing is saved here: a test that wants its values back calls SaveSettings
        // first.
        app.reset();
        app = std::make_unique<CGeometryApp>(&host);
        // The host outlives the application and has to point to the new object before initialising
        // and loading, which may call back into it.
        host.app = app.get();
        app->InitApplicationState();
        app->LoadSettings();
    }
};

TEST_F(Settings, EmptyStoreGetsEveryFactoryValueAtExit)
{
    app->LoadSettings();
    // With nothing stored the host is handed the factory placement: right edge 700, bottom 500,
    // show state 3, the same numbers the mw values below must have.
    EXPECT_EQ(host.placed, (WindowPlacement{10, 10, 700, 500, 3}));
    EXPECT_EQ(app->MacroDirectory, program.path() + "/");
    // SaveSettings takes the placement from the host, not from what was loaded, so the host must
    // report the factory placement for the mw values to match.
    host.windowNow = WindowPlacement{10, 10, 700, 500, 3};
    app->SaveSettings();

    QSettings s = Store();
    s.beginGroup("Settings");
    // Colours are COLORREFs, 0x00BBGGRR: ESCol 0xFFAAAA is blue FF, green AA, red AA, a light
    // blue, and EOCol 0x00BEBE is a dark yellow.
    struct Dw {
        const char* name;
        std::int32_t value;
    } dwords[] = {
        {"mwTop", 10},         {"mwLeft", 10},      {"mwBottom", 500},     {"mwRight", 700},
        {"mwState", 3},        {"ndBckCol", 0},     {"z3dver", 7001},      {"EOCol", 0x00BEBE},
        {"ESCol", 0xFFAAAA},   {"LCBckCol", 0xFFFFFF}, {"adapMC", 1},      {"AntiAliasing", 0},
        {"ndec_nn", 2},        {"ocei_macro", 1},   {"ife_stst", 0},       {"bt_emerg", 0},
        {"bar_constr", 1},     {"bar_princ", 1},    {"bar_est", 1},        {"v_listcon", 0},
        {"esc_expdib", 1},     {"nit_nit", 3},
    };
    for (const Dw& d : dwords)
        EXPECT_EQ(Dword(s, d.name), d.value) << d.name;
    EXPECT_EQ(s.value("Language").toString(), QStringLiteral("English.lng"));
    // A double is kept as its eight raw bytes, not as text, so the comparison is exact to the bit.
    EXPECT_EQ(s.value("inc_pard").toByteArray(), Double(0.01));

    struct Font {
        const char* name;
        const char* face;
        std::int32_t height;
        COLORREF colour;
    } fonts[] = {
        {"FontLC", "Arial", -13, 0x000000},     {"FontMC", "System", -13, 0x0000FF},
        {"FontEG_txt", "Arial", -13, 0xC0C0C0}, {"FontEG_num", "Arial", -13, 0xC0C0C0},
        {"FontEG_bot", "Arial", -13, 0x800000}, {"Font_nom", "Arial", -12, 0x00FF00},
    };
    for (const Font& f : fonts) {
        SCOPED_TRACE(f.name);
        // One value holds a font and its colour together, and its size is fixed: the test of wrong
        // sizes stores 63 bytes and gets the factory font.
        EXPECT_EQ(s.value(f.name).toByteArray().size(), 64);
        LogFont font;
        // Starts at 1, which is no row's colour. A reader that left it untouched would otherwise
        // pass for FontLC, whose colour is 0.
        COLORREF colour = 1;
        ASSERT_TRUE(ReadFontFromRegistry(s, f.name, font, colour));
        EXPECT_EQ(font.face(), f.face);
        EXPECT_EQ(font.height, f.height);
        EXPECT_EQ(colour, f.colour);
    }
    int rows = 0;
    for (int k = 0; k < kKindCount; ++k) {
        const char* name = KindStyleValueName(k);
        // A kind without a value name, such as kKindNumber, is not stored and has nothing to
        // compare.
        if (name == nullptr)
            continue;
        ++rows;
        KindDefaultStyle row;
        ASSERT_TRUE(KindStyleFromBytes(s.value(name).toByteArray(), &row)) << name;
        const KindDefaultStyle f = FactoryKindStyle(k);
        EXPECT_EQ(row.size, f.size);
        EXPECT_EQ(row.transparency, f.transparency);
        EXPECT_EQ(row.shape, f.shape);
        EXPECT_EQ(row.colour, f.colour);
    }
    // Without this count the loop would also pass if names went missing and fewer kinds were
    // compared.
    EXPECT_EQ(rows, 18);
    // The loop compares the store with FactoryKindStyle, so a wrong factory table would agree with
    // itself. The plane is therefore checked against plain numbers too.
    KindDefaultStyle plane;
    ASSERT_TRUE(KindStyleFromBytes(s.value("asp_EG_pln").toByteArray(), &plane));
    EXPECT_EQ(plane.size, 2);
    EXPECT_EQ(plane.transparency, 10);
    EXPECT_EQ(plane.colour, 0x804000u);
    // The group has to be left first, or the next name would be looked up as "Settings/Last
    // Dir/Default".
    s.endGroup();
    EXPECT_EQ(s.value("Last Dir/Default").toString(), QDir::currentPath());
    EXPECT_EQ(s.value("Last DirMac/Default").toString(), program.path() + "/");
    EXPECT_FALSE(s.contains("Recent Files/File0"));

    // A second start reads every value back: all equal their factory values.
    Restart();
    const AppSettings& a = *app;
    EXPECT_EQ(a.ndBckCol.current, a.ndBckCol.factory);
    EXPECT_EQ(a.ESCol.current, a.ESCol.factory);
    EXPECT_EQ(a.FontLC.current, a.FontLC.factory);
    EXPECT_EQ(a.FontMC.colour, a.FontMC.factoryColour);
    EXPECT_EQ(a.inc_pard.current, a.inc_pard.factory);
    EXPECT_EQ(a.bar_constr.current, 1);
    EXPECT_EQ(a.v_listcon.current, 0);
    EXPECT_EQ(a.nit_nit.current, 3);
    for (int k = 0; k < kKindCount; ++k) {
        // Comparing the byte forms covers all seven words of a row at once.
        EXPECT_EQ(KindStyleToBytes(app->currentKindDefaults[k]),
                  KindStyleToBytes(app->factoryKindDefaults[k])) << k;
    }
    EXPECT_EQ(app->currentFonts.labelFont, app->textFontDefaults.labelFont);
    EXPECT_EQ(app->currentFonts.buttonColour, 0x800000u);
    EXPECT_EQ(host.placed, (WindowPlacement{10, 10, 700, 500, 3}));
    EXPECT_EQ(app->LanguageTable.entries[0].text, QStringLiteral("English.lng"));
}

TEST_F(Settings, ChangedValuesSurviveARestart)
{
    // The values set below differ from the factory ones, for example 5 decimals against 2, so a
    // value that was lost and replaced by its factory value shows up.
    app->LoadSettings();
    app->ndec_nn.current = 5;
    app->ESCol.current = 0x123456;
    app->inc_pard.current = 0.25;
    app->FontMC.current = MakeLogFont("Courier New", -20, 700);
    app->FontMC.colour = 0x00AB00;
    app->currentKindDefaults[kKindPlane].transparency = 55;
    app->currentFonts.labelFont = MakeLogFont("Times New Roman", -15);
    app->currentFonts.labelColour = 0x010203;
    app->ocei_macro.current = 0;
    app->nit_nit.current = 2;
    app->MacroDirectory = "/tmp/macros/";
    app->RecentFiles = QStringList{"/a/one.z3d", "/b/two.z3d", "/c/three.z3d"};
    host.windowNow = WindowPlacement{30, 40, 830, 640, 1};
    // The length is given because the state is raw bytes, not text: two control bytes and five
    // letters make 7.
    host.barState = QByteArray("\x01\x02state", 7);
    QTemporaryDir work;
    // The current folder is itself saved, as "Last Dir/Default", so it is changed before
    // SaveSettings runs.
    ASSERT_TRUE(QDir::setCurrent(work.path()));
    app->SaveSettings();
    // Going back to the start folder before the restart means that the work folder can only become
    // current again through the store.
    ASSERT_TRUE(QDir::setCurrent(startDir));

    Restart();
    EXPECT_EQ(app->ndec_nn.current, 5);
    // Loading changes the current half of a pair and leaves the factory half alone.
    EXPECT_EQ(app->ndec_nn.factory, 2);
    EXPECT_EQ(app->ESCol.current, 0x123456u);
    EXPECT_EQ(app->inc_pard.current, 0.25);
    EXPECT_EQ(app->FontMC.current, MakeLogFont("Courier New", -20, 700));
    EXPECT_EQ(app->FontMC.colour, 0x00AB00u);
    EXPECT_EQ(app->currentKindDefaults[kKindPlane].transparency, 55);
    EXPECT_EQ(app->factoryKindDefaults[kKindPlane].transparency, 10);
    EXPECT_EQ(app->currentFonts.labelFont, MakeLogFont("Times New Roman", -15));
    EXPECT_EQ(app->currentFonts.labelColour, 0x010203u);
    EXPECT_EQ(app->MacroDirectory, QStringLiteral("/tmp/macros/"));
    EXPECT_EQ(app->RecentFiles, (QStringList{"/a/one.z3d", "/b/two.z3d", "/c/three.z3d"}));
    EXPECT_EQ(host.placed, (WindowPlacement{30, 40, 830, 640, 1}));
    EXPECT_EQ(host.restoredBars, QByteArray("\x01\x02state", 7));
    // Both paths are made canonical because the temporary folder may be reached through a symbolic
    // link, and then the two spellings differ.
    EXPECT_EQ(QFileInfo(QDir::currentPath()).canonicalFilePath(),
              QFileInfo(work.path()).canonicalFilePath());
    // The model reads its options from the application.
    EXPECT_EQ(app->model.oceiMacro, 0);
    EXPECT_EQ(app->model.iterationDepth, 2);
}

TEST_F(Settings, FewerRecentFilesLeaveNoOlderEntries)
{
    app->LoadSettings();
    // The first save writes File0 to File9. The second has one name only, so File1 to File9 must
    // be removed, not just File0 overwritten.
    for (int i = 0; i < 10; ++i)
        app->RecentFiles << QStringLiteral("/f%1.z3d").arg(i);
    app->SaveSettings();
    app->RecentFiles = QStringList{"/new.z3d"};
    app->SaveSettings();
    QSettings s = Store();
    s.beginGroup("Recent Files");
    EXPECT_EQ(s.childKeys(), QStringList{"File0"});
    s.endGroup();
    Restart();
    EXPECT_EQ(app->RecentFiles, QStringList{"/new.z3d"});
}

TEST_F(Settings, WrongSizesAndTypesGiveFactoryValues)
{
    {
        // The inner block closes this QSettings object, after sync has written it out, before the
        // application reads the store.
        QSettings s = Store();
        s.beginGroup("Settings");
        // A row is seven words of four bytes, 28 in all. 24 bytes are still whole words, but one
        // too few, and the row is refused as a whole.
        s.setValue("asp_EG_pln", QByteArray(24, '\x07'));            // 24 bytes, not 28
        s.setValue("asp_EG_p", QStringLiteral("twenty-eight bytes?"));
        s.setValue("FontMC", QByteArray(63, 'x'));
        s.setValue("FontLC", 12);
        // Half of the eight bytes a double needs.
        s.setValue("inc_pard", QByteArray(4, '\x01'));
        s.setValue("ndBckCol", QByteArray(4, '\x01'));               // bytes for a DWORD
        s.setValue("EOCol", QStringLiteral("blue"));
        s.setValue("ESCol", QStringLiteral("99999999999"));          // more than 32 bits
        s.setValue("Language", QString(300, QLatin1Char('x')));      // more than 260 bytes
        s.setValue("mwState", 2);                                    // minimised
        s.setValue("mwLeft", -20);                                   // any value is taken
        // A valid value that differs from the factory 1. It must be read as 0, which shows that
        // bad neighbours do not spoil good values.
        s.setValue("adapMC", 0);
        s.endGroup();
        s.setValue("Last Dir/Default", QByteArray("\x01"));
        s.sync();
    }
    app->LoadSettings();
    EXPECT_EQ(app->currentKindDefaults[kKindPlane].size, 2);
    EXPECT_EQ(app->currentKindDefaults[kKindPlane].transparency, 10);
    EXPECT_EQ(app->currentKindDefaults[kKindPlane].colour, 0x804000u);
    EXPECT_EQ(app->currentKindDefaults[kKindPoint].colour, 0x0000FFu);
    EXPECT_EQ(app->FontMC.current, app->FontMC.factory);
    // The colour is part of the same refused 63 bytes, so it falls back together with the font.
    EXPECT_EQ(app->FontMC.colour, 0x0000FFu);
    EXPECT_EQ(app->FontLC.current, app->FontLC.factory);
    EXPECT_EQ(app->inc_pard.current, 0.01);
    EXPECT_EQ(app->ndBckCol.current, 0u);
    EXPECT_EQ(app->EOCol.current, 0x00BEBEu);
    EXPECT_EQ(app->ESCol.current, 0xFFAAAAu);
    EXPECT_EQ(app->LanguageTable.entries[0].text, QStringLiteral("English.lng"));
    // The stored 2 is not passed on: the window is placed with the factory state 3, while the odd
    // left edge of -20 beside it is kept.
    EXPECT_EQ(host.placed.showState, 3);
    EXPECT_EQ(host.placed.left, -20);
    EXPECT_EQ(app->adapMC.current, 0);
    // The stored folder is a single control byte and no usable path, so the current folder stays
    // as it was.
    EXPECT_EQ(QDir::currentPath(), startDir);
}

TEST_F(Settings, OutOfRangeNumbersAreClampedToTheOptionRanges)
{
    // Out of range does not always mean the nearest bound: ndec_nn gives 8 for 9 but also 8 for
    // -1, while 0 is valid. esc_expdib is held to 1 to 8 and nit_nit to 1 to 3.
    struct Row {
        const char* name;
        int stored;
        // A pointer to member lets one loop check a different setting of the application for each
        // row.
        SettingPair<int> AppSettings::*setting;
        int expected;
    } rows[] = {
        {"ndec_nn", 9, &AppSettings::ndec_nn, 8},      {"ndec_nn", -1, &AppSettings::ndec_nn, 8},
        {"ndec_nn", 0, &AppSettings::ndec_nn, 0},      {"esc_expdib", 0, &AppSettings::esc_expdib, 1},
        {"esc_expdib", 100000, &AppSettings::esc_expdib, 8},
        {"esc_expdib", 3, &AppSettings::esc_expdib, 3}, {"nit_nit", 0, &AppSettings::nit_nit, 1},
        {"nit_nit", 7, &AppSettings::nit_nit, 3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + " " + std::to_string(r.stored));
        {
            QSettings s = Store();
            s.setValue(QStringLiteral("Settings/") + r.name, r.stored);
            s.sync();
        }
        app->LoadSettings();
        // The raw pointer is needed because unique_ptr has no ->* operator.
        EXPECT_EQ((app.get()->*r.setting).current, r.expected);
    }
    // A negative step loses its sign, so -0.5 becomes 0.5. Zero, NaN and infinity give the factory
    // 0.01, and 2.5 is taken as it is.
    struct Step {
        double stored, expected;
    } steps[] = {{-0.5, 0.5}, {0.0, 0.01}, {std::numeric_limits<double>::quiet_NaN(), 0.01},
                 {std::numeric_limits<double>::infinity(), 0.01}, {2.5, 2.5}};
    for (const Step& st : steps) {
        {
            QSettings s = Store();
            s.setValue("Settings/inc_pard", Double(st.stored));
            s.sync();
        }
        app->LoadSettings();
        EXPECT_EQ(app->inc_pard.current, st.expected) << st.stored;
    }
}

namespace {

// A file that cannot be opened gives a text instead of nothing, so a missing store is not mistaken
// for an empty one.
QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(cannot be read)");
}

// Hidden and system entries are included so that dot files and broken links count as leftovers
// too. Folders are not listed.
QString FilesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).join(' ');
}

// Where the store lives: a file, a symbolic link to a file elsewhere (as
// dotfile managers make them), or a folder on a filesystem without hard
// links. The store's own place comes back when the object dies.
class StorePlace {
public:
    enum Kind { File, Link, Vfat };

    // The target starts as the store's own path and changes only for Link. For Vfat the path stays
    // the same and the folder under it is swapped.
    StorePlace(Kind kind, const QString& elsewhere) : kind_(kind), store_(Store().fileName()), target_(store_)
    {
        const QString folder = QFileInfo(store_).path();
        // An old store has to go first: QFile::link fails when the name is already taken.
        QFile::remove(store_);
        QDir().mkpath(folder);
        if (kind == Link) {
            target_ = elsewhere + QStringLiteral("/dotfiles/zeft.conf");
            // Only the target's folder is made, not the file. The link dangles until the first
            // write of the store creates the file through it.
            ready_ = QDir().mkpath(QFileInfo(target_).path()) && QFile::link(target_, store_);
        } else if (kind == Vfat) {
            // Mounting can fail. The constructor then returns with ready_ still false, and WhyNot
            // passes on the mount's reason.
            fat_ = std::make_unique<VfatMount>(elsewhere);
            if (!fat_->Mounted())
                return;
            // The steps run in order and stop at the first failure: make a folder on the mounted
            // filesystem, move the real store folder aside, and put a link to the new folder in
            // its place.
            ready_ = QDir().mkpath(fat_->Path() + QStringLiteral("/ZEFT")) && QDir().rename(folder, folder + ".plain") &&
                     QFile::link(fat_->Path() + QStringLiteral("/ZEFT"), folder);
            moved_ = ready_;
        } else {
            ready_ = true;
        }
    }
    ~StorePlace()
    {
        // This goes first, while the path still leads into the mounted filesystem. For Link it
        // removes the link and not the file behind it.
        QFile::remove(store_);
        if (moved_) {
            const QString folder = QFileInfo(store_).path();
            // The folder's name is a symbolic link here, so this removes the link alone and frees
            // the name for the real folder. The mount is a member and ends only after this body
            // has run.
            QFile::remove(folder);
            QDir().rename(folder + ".plain", folder);
        }
    }

    bool Ready() const { return ready_; }
    const char* WhyNot() const { return fat_ && !fat_->Mounted() ? fat_->WhyNot() : "the store cannot be placed"; }
    // The file the store's bytes are in.
    QString Target() const { return target_; }
    // The store is where it was placed, and nothing else is beside it.
    void ExpectInPlace() const
    {
        // A writer that renamed a new file over the link would leave a plain file here, and
        // symLinkTarget would then be empty.
        if (kind_ == Link) {
            EXPECT_EQ(QFileInfo(store_).symLinkTarget(), target_) << "the store is a link to its file";
        }
        EXPECT_EQ(FilesIn(QFileInfo(store_).path()).toStdString(), QFileInfo(store_).fileName().toStdString())
            << "files beside the store";
        // For Link this is a second folder, where temporary files could be left as well. For the
        // other kinds it is the same folder again.
        EXPECT_EQ(FilesIn(QFileInfo(target_).path()).toStdString(), QFileInfo(target_).fileName().toStdString())
            << "files beside the store's file";
    }

private:
    Kind kind_;
    // The order matters: members are initialised as declared, and target_ is copied from store_.
    QString store_, target_;
    std::unique_ptr<VfatMount> fat_;
    bool ready_ = false, moved_ = false;
};

// Files may grow to this many bytes while the store is written.
int SaveSettingsUnderLimit(CGeometryApp& app, rlim_t bytes)
{
    struct rlimit saved {};
    EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the size limit raises SIGXFSZ, which ends the process by default. While it is
    // ignored, the write fails with an error the program can handle.
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again afterwards.
    small.rlim_cur = bytes;
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int result = app.SaveSettings();
    // The limit holds for the whole process, so it is lifted before anything else writes, and
    // before the signal gets its old handling back.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    return result;
}

}  // namespace

TEST_F(Settings, AStoreThatCannotBeWrittenLosesNothingElse)
{
    for (const StorePlace::Kind kind : {StorePlace::File, StorePlace::Link, StorePlace::Vfat}) {
        SCOPED_TRACE("store kind " + std::to_string(kind));
        // Declared before the place, so it is destroyed after it: the link target and the mount
        // are set up with this folder and must be done with it first.
        QTemporaryDir elsewhere;
        const StorePlace place(kind, elsewhere.path());
        if (!place.Ready()) {
            // A kind that cannot be set up counts as a failure, but the remaining kinds are still
            // tested.
            ADD_FAILURE() << place.WhyNot();
            continue;
        }
        // An old store smaller than the limit (it could be copied), and
        // one larger, as the program writes it.
        for (const bool full : {false, true}) {
            {
                QSettings s = Store();
                // Clears what the previous round stored, so the small store is the section line
                // and one key: 11 and 10 bytes, 21 in all, which is more than the 16 allowed
                // below.
                s.clear();
                s.setValue("Settings/ndec_nn", 3);
                s.sync();
            }
            app->LoadSettings();
            if (full)
                app->SaveSettings();
            const QByteArray old = Bytes(place.Target());
            ASSERT_TRUE(old.contains("ndec_nn=3"));
            // Guards the premise of the two rounds: the small store fits under the limit of 1024
            // bytes and the full one does not.
            ASSERT_EQ(old.size() > 1024, full) << old.size() << " bytes";

            // Every write of the store fails: files may grow to a part of
            // the store only, or to a few bytes.
            for (const rlim_t bytes : {rlim_t{1024}, rlim_t{16}}) {
                SCOPED_TRACE(std::to_string(bytes) + " bytes allowed, old store of " + std::to_string(old.size()));
                app->ndec_nn.current = 6;
                app->RecentFiles = QStringList{"/kept/in/memory.z3d"};
                // SaveSettings returns 1 even though the store could not be written, so its result
                // does not tell a caller about the failure.
                EXPECT_EQ(SaveSettingsUnderLimit(*app, bytes), 1);

                EXPECT_EQ(app->ndec_nn.current, 6);
                EXPECT_EQ(app->RecentFiles, QStringList{"/kept/in/memory.z3d"});
                // The old store must be the same byte for byte. A shortened or half new file would
                // already have lost settings.
                const QByteArray now = Bytes(place.Target());
                EXPECT_TRUE(now == old) << now.size() << " bytes stored, " << old.size() << " before";
                place.ExpectInPlace();
            }
        }
        // Without the limit the whole new store is written, in its place.
        app->SaveSettings();
        QSettings back(place.Target(), QSettings::IniFormat);
        EXPECT_EQ(back.value("Settings/ndec_nn").toInt(), 6);
        EXPECT_EQ(back.value("Recent Files/File0").toString(), QStringLiteral("/kept/in/memory.z3d"));
        // The factory test alone names 48 values in the Settings group, so more than 40 keys means
        // the full set was written and not just the changed ones.
        EXPECT_GT(back.allKeys().size(), 40);
        EXPECT_TRUE(Bytes(place.Target()).endsWith('\n'));
        place.ExpectInPlace();
    }
}

TEST_F(Settings, AStoreTooLargeToCopyWithoutHardLinksIsWrittenWithEveryKey)
{
    QTemporaryDir elsewhere;
    const StorePlace place(StorePlace::Vfat, elsewhere.path());
    ASSERT_TRUE(place.Ready()) << place.WhyNot();
    app->LoadSettings();
    // Each name has 407 characters, so the four add more than 1,600 bytes, which the next save
    // drops again.
    for (int i = 0; i < 4; ++i)
        app->RecentFiles << QStringLiteral("/%1/%2.z3d").arg(QString(400, QLatin1Char('r'))).arg(i);
    app->SaveSettings();
    {
        QSettings s = Store();
        // A key the application does not set itself. It must still be there after the store is
        // rewritten.
        s.setValue("Other/kept", 7);
        s.sync();
    }
    const qsizetype old = Bytes(place.Target()).size();

    // The new store fits under the limit, a copy of the old one does not.
    app->RecentFiles = QStringList{"/short.z3d"};
    app->ndec_nn.current = 5;
    // The new store is over 1,600 bytes smaller than the old one, so a limit 200 bytes below the
    // old size leaves it ample room.
    EXPECT_EQ(SaveSettingsUnderLimit(*app, rlim_t(old - 200)), 1);
    // Confirms that the new store really fits under the limit. Otherwise the test would not show
    // what it is meant to.
    EXPECT_LT(Bytes(place.Target()).size(), old - 200);
    QSettings back(place.Target(), QSettings::IniFormat);
    EXPECT_EQ(back.value("Other/kept").toInt(), 7);
    EXPECT_EQ(back.value("Settings/ndec_nn").toInt(), 5);
    EXPECT_EQ(back.value("Recent Files/File0").toString(), QStringLiteral("/short.z3d"));
    EXPECT_FALSE(back.contains("Recent Files/File1"));
    EXPECT_GT(back.allKeys().size(), 40);
    place.ExpectInPlace();
}

TEST_F(Settings, AStoreCutAtTheEndOfALineThatCannotBeReadBackIsNotTakenForWhole)
{
    app->LoadSettings();
    app->ndec_nn.current = 3;
    app->SaveSettings();
    const QString file = Store().fileName();
    const QByteArray old = Bytes(file);
    // The same values give the same bytes again: a limit at the end of a
    // line halfway cuts them there, and the new file cannot be read back
    // under a second name.
    const qsizetype cut = old.indexOf('\n', old.size() / 2) + 1;
    // With no line end after the middle, indexOf gives -1 and cut becomes 0. The added 1 otherwise
    // keeps the line end itself within the limit, so the cut file ends in a whole line and looks
    // well formed.
    ASSERT_GT(cut, 0);
    const QString second = file + ".read." + QString::number(QCoreApplication::applicationPid());
    // A folder takes the second name, so no file can be made or linked there. The application runs
    // inside the test, hence the test's own process id in the name.
    ASSERT_TRUE(QDir().mkdir(second));
    EXPECT_EQ(SaveSettingsUnderLimit(*app, rlim_t(cut)), 1);
    EXPECT_TRUE(Bytes(file) == old) << Bytes(file).size() << " bytes stored, " << old.size() << " before";
    // rmdir succeeds only on an existing, empty folder, so this also shows that the save left the
    // folder alone.
    ASSERT_TRUE(QDir().rmdir(second));
    EXPECT_EQ(FilesIn(QFileInfo(file).path()).toStdString(), QFileInfo(file).fileName().toStdString());
}

TEST_F(Settings, WhatAKilledWriteLeftBesideTheStoreGoesAndARunningOnesStays)
{
    app->LoadSettings();
    app->SaveSettings();
    const QString file = Store().fileName();
    // A process that has ended, one of another program (the id of an ended
    // run the system gave to it since), and a run of this program.
    const pid_t ended = fork();
    ASSERT_GE(ended, 0);
    // The child leaves with _exit so that it runs none of the test's exit handlers and does not
    // flush copied output buffers.
    if (ended == 0)
        _exit(0);
    // Waiting also reaps the child. Until then its id would still belong to a zombie and look like
    // an existing process.
    ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
    int hold[2];
    ASSERT_EQ(pipe(hold), 0);
    const pid_t runs = fork();
    ASSERT_GE(runs, 0);
    if (runs == 0) {
        char c;
        // The child closes its own copy of the write end. With that copy open, its read would not
        // see the end of the pipe when the test closes the other one.
        close(hold[1]);
        (void)!read(hold[0], &c, 1);
        _exit(0);
    }
    close(hold[0]);
    // The parent of the test serves as a live process of another program, while the forked child
    // runs the same program as the test.
    const QString dead = QString::number(ended), other = QString::number(getppid()), running = QString::number(runs);
    // A live id alone does not protect a file: those with the parent's id must go as well, because
    // that process is not a run of this program.
    const QStringList leftovers = {".kept." + dead, ".read." + dead, ".kept." + other, ".read." + other};
    // The last name ends in an "x" after the number, so it is not a process id and the file is
    // left alone.
    const QStringList kept = {".kept." + running, ".read." + running, ".kept." + dead + "x"};
    for (const QString& name : leftovers + kept)
        WriteBytes(file + name, "[Settings]\nleft=1\n");

    app->ndec_nn.current = 5;
    app->SaveSettings();
    QStringList want = {QFileInfo(file).fileName()};
    for (const QString& name : kept)
        want << QFileInfo(file).fileName() + name;
    want.sort();
    EXPECT_EQ(FilesIn(QFileInfo(file).path()).toStdString(), want.join(' ').toStdString());
    EXPECT_EQ(QSettings(file, QSettings::IniFormat).value("Settings/ndec_nn").toInt(), 5);
    // Closing the write end lets the child's blocked read return, so it exits and the wait below
    // ends.
    close(hold[1]);
    ASSERT_EQ(waitpid(runs, nullptr, 0), runs);

    // The old store a killed write had moved aside comes back when the store
    // is missing, and gets the new values.
    for (const QString& name : kept)
        QFile::remove(file + name);
    ASSERT_TRUE(QFile::remove(file));
    // Only this file has the key "Kept/mark". Finding it later proves that the old store was
    // brought back and not built anew, while ndec_nn goes from 3 to 4.
    WriteBytes(file + ".kept." + dead, "[Kept]\nmark=1\n\n[Settings]\nndec_nn=3\n");
    app->ndec_nn.current = 4;
    app->SaveSettings();
    EXPECT_EQ(FilesIn(QFileInfo(file).path()).toStdString(), QFileInfo(file).fileName().toStdString());
    QSettings back(file, QSettings::IniFormat);
    EXPECT_EQ(back.value("Kept/mark").toInt(), 1);
    EXPECT_EQ(back.value("Settings/ndec_nn").toInt(), 4);
}

// The second word lies at bytes 4 to 7 and the colour at 24 to 27, lowest byte first: 0x00C0FFEE
// is stored as EE FF C0 00.
TEST(SettingValues, KindRowsAreSevenLittleEndianWords)
{
    KindDefaultStyle row{1, 2, 3, 4, 5, 6, 0x00C0FFEE};
    const QByteArray b = KindStyleToBytes(row);
    ASSERT_EQ(b.size(), 28);
    EXPECT_EQ(b.mid(4, 4), QByteArray("\x02\x00\x00\x00", 4));
    EXPECT_EQ(b.mid(24, 4), QByteArray("\xEE\xFF\xC0\x00", 4));
    KindDefaultStyle back;
    ASSERT_TRUE(KindStyleFromBytes(b, &back));
    EXPECT_EQ(back.word0, 1);
    EXPECT_EQ(back.word5, 6);
    EXPECT_EQ(back.colour, 0x00C0FFEEu);
    // The size must match exactly: 29 bytes are refused just like 27, and nothing is cut off or
    // filled up.
    EXPECT_FALSE(KindStyleFromBytes(b + "x", &back));
    EXPECT_FALSE(KindStyleFromBytes(b.left(27), &back));
    EXPECT_EQ(FactoryKindStyle(kKindText).colour, static_cast<COLORREF>(-1));
    EXPECT_EQ(FactoryKindStyle(kKindText).size, -1);
    EXPECT_EQ(FactoryKindStyle(kKindNumber).colour, 0u);
    // A null name marks a kind that has factory values but no value in the store.
    EXPECT_EQ(KindStyleValueName(kKindNumber), nullptr);
}
