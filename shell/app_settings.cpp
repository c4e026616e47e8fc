// Loading and saving the application's settings.
#include "shell/app.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

const QString kSettingsGroup = QStringLiteral("Settings");
const QString kLastDir = QStringLiteral("Last Dir");
const QString kLastDirMac = QStringLiteral("Last DirMac");
const QString kRecentFiles = QStringLiteral("Recent Files");
const QString kBarState = QStringLiteral("ControlBars/ControlBar/State");
// Joined to a group name to form the full key, so the current folder is stored under "Last
// Dir/Default". QSettings takes the slash as its group separator.
const QString kDefault = QStringLiteral("/Default");
// Paths of the current folder and the recent files: any the system allows.
constexpr int kPathValueLength = 4096;

const QString kOrganisation = QStringLiteral("ZEFT");
const QString kApplication = QStringLiteral("ZEFT 3D 7");

// QSettings can be neither copied nor moved. Returning the temporary works because C++17 builds it
// directly in the caller's variable; a named local returned from here would not compile.
QSettings OpenStore()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, kOrganisation, kApplication);
}

// The store's file, named without reading it (a QSettings reads its file
// when it is made): in the folder named after the organisation, beside the
// organisation's own file.
QString StoreFileName()
{
    // Only the organisation's file is opened here, and just for its folder. If that file is
    // ZEFT.conf in the user's configuration folder, the result is ZEFT/ZEFT 3D 7.conf in the same
    // folder.
    const QFileInfo organisation(QSettings(QSettings::NativeFormat, QSettings::UserScope, kOrganisation).fileName());
    return organisation.path() + QLatin1Char('/') + kOrganisation + QLatin1Char('/') + kApplication +
           QStringLiteral(".conf");
}

void Warn(const char* text) { std::fprintf(stderr, "zeft3d: %s\n", text); }

// The value goes through a local, so a failed read leaves *value as it was. LoadSettings relies on
// this: it sets the factory values first and lets the store overwrite what it holds.
void ReadInt(QSettings& s, const char* name, int* value)
{
    std::int32_t v = 0;
    if (ReadDwordValue(s, QString::fromLatin1(name), &v))
        *value = v;
}

// Colours are stored as signed 32-bit numbers. The cast here undoes the one SaveSettings makes
// when it hands a colour to WriteInt.
void ReadColour(QSettings& s, const char* name, COLORREF* value)
{
    std::int32_t v = 0;
    if (ReadDwordValue(s, QString::fromLatin1(name), &v))
        *value = static_cast<COLORREF>(v);
}

void WriteInt(QSettings& s, const char* name, std::int32_t value)
{
    WriteDwordValue(s, QString::fromLatin1(name), value);
}

// The values of the fonts of new text elements, in their stored order.
struct TextFontSlot {
    const char* name;
    // Pointers to members let one loop serve every row: currentFonts.*f.font picks the row's field
    // out of the object on the left. The factory pair points into a different struct, hence the
    // separate types.
    CFont ApplicationFonts::*font;
    COLORREF ApplicationFonts::*colour;
    CFont TextFontDefaults::*factoryFont;
    COLORREF TextFontDefaults::*factoryColour;
};

// LoadSettings resets and reads by this table and SaveSettings writes by it, so a new row takes
// part in all three. The names are the stored keys; renaming one leaves a user's font behind under
// the old key.
constexpr TextFontSlot kTextFonts[] = {
    {"FontEG_txt", &ApplicationFonts::textFont, &ApplicationFonts::textColour,
     &TextFontDefaults::textFont, &TextFontDefaults::textColour},
    {"FontEG_num", &ApplicationFonts::numberFont, &ApplicationFonts::numberColour,
     &TextFontDefaults::numberFont, &TextFontDefaults::numberColour},
    {"FontEG_bot", &ApplicationFonts::buttonFont, &ApplicationFonts::buttonColour,
     &TextFontDefaults::buttonFont, &TextFontDefaults::buttonColour},
    {"Font_nom", &ApplicationFonts::labelFont, &ApplicationFonts::labelColour,
     &TextFontDefaults::labelFont, &TextFontDefaults::labelColour},
};

}  // namespace

// A program directory hook, when one is set, takes precedence over the default directory.
QString CGeometryApp::GetProgramDirectory() const
{
    return Hooks().programDirectory ? Hooks().programDirectory() : DefaultProgramDirectory();
}

// LoadSettings copies the kind styles and text fonts set here into the current ones before it
// reads the store, so they have to be filled by then.
void CGeometryApp::SetDefaultSettings()
{
    SetFactoryValues();
    for (int k = 0; k < kKindCount; ++k)
        factoryKindDefaults[k] = FactoryKindStyle(k);
    textFontDefaults = FactoryTextFonts();
}

// The model keeps its own copies of these three options. Changing an option later does not change
// the copy, so this has to run again after such a change.
void CGeometryApp::PublishModelSettings()
{
    model.oceiMacro = ocei_macro.current;
    model.antiAliasing = AntiAliasing.current;
    model.iterationDepth = nit_nit.current;
}

// Works in layers: factory values first, then whatever the store holds, then range checks, and
// after these the frame, the model and the language. A missing or unreadable value therefore falls
// back to its factory value without special handling. The result is 1 in every case; a failure to
// find any language file is reported through StartupFailure.
int CGeometryApp::LoadSettings()
{
    ResetToFactory();
    for (int k = 0; k < kKindCount; ++k)
        currentKindDefaults[k] = factoryKindDefaults[k];
    for (const TextFontSlot& f : kTextFonts) {
        currentFonts.*f.font = textFontDefaults.*f.factoryFont;
        currentFonts.*f.colour = textFontDefaults.*f.factoryColour;
    }
    placement = WindowPlacement{};
    QString language;

    // What a run that ended while it wrote the store left is put right first.
    const StoreGuard guard(StoreFileName());
    // Opened after the guard, because a QSettings reads its file as it is constructed. Being
    // declared later it is also destroyed first, so the guard outlives it.
    QSettings s = OpenStore();
    if (s.childGroups().contains(kSettingsGroup)) {
        s.beginGroup(kSettingsGroup);
        ReadInt(s, "mwTop", &placement.top);
        ReadInt(s, "mwLeft", &placement.left);
        ReadInt(s, "mwBottom", &placement.bottom);
        ReadInt(s, "mwRight", &placement.right);
        // Preset to 3, so a missing value and an unaccepted one end alike: a stored 2 becomes 3 in
        // the next step, while 1, 3 and 5 pass unchanged.
        int state = 3;
        ReadInt(s, "mwState", &state);
        placement.showState = (state == 1 || state == 3 || state == 5) ? state : 3;
        ReadColour(s, "ndBckCol", &ndBckCol.current);
        ReadStringValue(s, QStringLiteral("Language"), kLanguageNameValueLength - 1, &language);
        ReadColour(s, "EOCol", &EOCol.current);
        ReadColour(s, "ESCol", &ESCol.current);
        ReadColour(s, "LCBckCol", &LCBckCol.current);
        ReadFontFromRegistry(s, QStringLiteral("FontLC"), FontLC.current, FontLC.colour);
        ReadFontFromRegistry(s, QStringLiteral("FontMC"), FontMC.current, FontMC.colour);
        ReadInt(s, "adapMC", &adapMC.current);
        ReadInt(s, "AntiAliasing", &AntiAliasing.current);
        ReadInt(s, "ndec_nn", &ndec_nn.current);
        ReadInt(s, "ocei_macro", &ocei_macro.current);
        ReadInt(s, "ife_stst", &ife_stst.current);
        ReadDoubleValue(s, QStringLiteral("inc_pard"), &inc_pard.current);
        ReadInt(s, "bt_emerg", &bt_emerg.current);
        ReadInt(s, "bar_constr", &bar_constr.current);
        ReadInt(s, "bar_princ", &bar_princ.current);
        ReadInt(s, "bar_est", &bar_est.current);
        ReadInt(s, "v_listcon", &v_listcon.current);
        ReadInt(s, "esc_expdib", &esc_expdib.current);
        ReadInt(s, "nit_nit", &nit_nit.current);
        // Kind 0 is left out here and in SaveSettings. A kind whose value name is null is not
        // stored at all and keeps its factory style.
        for (int k = 1; k < kKindCount; ++k)
            if (const char* name = KindStyleValueName(k)) {
                // A missing key gives an invalid QVariant, which fails the type test just as a
                // value of another type does; the factory style then stays.
                const QVariant v = s.value(QString::fromLatin1(name));
                if (v.typeId() == QMetaType::QByteArray)
                    KindStyleFromBytes(v.toByteArray(), &currentKindDefaults[k]);
            }
        for (const TextFontSlot& f : kTextFonts)
            ReadFontFromRegistry(s, QString::fromLatin1(f.name), currentFonts.*f.font,
                                 currentFonts.*f.colour);
        // The keys read below lie beside the Settings group. With the group still open, QSettings
        // would look for them inside it.
        s.endGroup();
    }
    // The ranges the option pages offer.
    if (ndec_nn.current < 0 || ndec_nn.current > 8)
        ndec_nn.current = 8;
    // Out-of-range numbers here go to the nearer end: 0 becomes 1 and 20 becomes 8. The check on
    // ndec_nn above differs, sending -1 as well as 9 to 8.
    esc_expdib.current = std::clamp(esc_expdib.current, 1, 8);
    nit_nit.current = std::clamp(nit_nit.current, 1, 3);
    // This test has to come first: NaN stays NaN through fabs and does not compare equal to 0.0,
    // so the later steps would let it pass.
    if (!std::isfinite(inc_pard.current))
        inc_pard.current = inc_pard.factory;
    // Only the size of the step counts, so a stored -0.5 becomes 0.5. Zero is replaced by the
    // factory value afterwards, which covers -0.0 too.
    inc_pard.current = std::fabs(inc_pard.current);
    if (inc_pard.current == 0.0)
        inc_pard.current = inc_pard.factory;

    QString folder;
    // If there is no stored folder, or the folder no longer exists, the process stays in the
    // directory it is already in.
    if (ReadStringValue(s, kLastDir + kDefault, kPathValueLength, &folder))
        QDir::setCurrent(folder);
    // The program directory is used only when the whole group is absent. If the group exists but
    // its value cannot be read, MacroDirectory keeps what it held.
    if (s.childGroups().contains(kLastDirMac)) {
        if (ReadStringValue(s, kLastDirMac + kDefault, kMacroDirectoryLength - 1, &folder))
            MacroDirectory = folder;
    } else {
        MacroDirectory = GetProgramDirectory();
    }
    RecentFiles.clear();
    if (s.childGroups().contains(kRecentFiles)) {
        // Gaps in the numbering close up: with File0 and File2 stored and File1 missing, the list
        // gets two entries in that order.
        for (int i = 0; i < kRecentFileCount; ++i) {
            QString file;
            if (ReadStringValue(s, kRecentFiles + QStringLiteral("/File") + QString::number(i),
                                kPathValueLength, &file))
                RecentFiles.append(file);
        }
    }
    // Without a frame the stored bar state is not looked at, and the placement just stays in its
    // member, from where SaveSettings writes it back.
    if (frameHost != nullptr) {
        const QVariant bars = s.value(kBarState);
        if (bars.typeId() == QMetaType::QByteArray)
            frameHost->RestoreBarState(bars.toByteArray());
        frameHost->SetWindowPlacement(placement);
    }
    // Comes after the range checks, so the model receives nit_nit already limited to 1 to 3.
    PublishModelSettings();

    // The files are tried in turn and the first that loads ends the chain: the stored language,
    // English, then the first one found. StartupFailure is set only when all three fail.
    if (!LoadLanguageFile(language) && !LoadLanguageFile(QStringLiteral("English.lng")) &&
        !LoadLanguageFile(FirstLanguageFile()))
        StartupFailure = 1;
    if (frameHost != nullptr)
        frameHost->ApplyListBarSettings();
    return 1;
}

// Writes under the keys that LoadSettings reads, so a key changed in one has to change in the
// other. It returns 1 even when nothing could be stored; such a failure shows only as a warning on
// stderr.
int CGeometryApp::SaveSettings()
{
    // With no frame to ask, the placement from the last load is written again.
    if (frameHost != nullptr)
        placement = frameHost->GetWindowPlacement();
    QSettings s = OpenStore();
    // Nothing is given to a store the system cannot reach: QSettings would
    // put a file in place of one of its links.
    if (!StoreReachable(s.fileName())) {
        Warn("the settings can be neither read nor written: the symbolic links to them go round in a loop or are "
             "more than the system follows; they are left as they are");
        // No value has been set yet, so the QSettings has nothing pending to write when it is
        // destroyed on this return.
        return 1;
    }
    s.beginGroup(kSettingsGroup);
    WriteInt(s, "mwTop", placement.top);
    WriteInt(s, "mwLeft", placement.left);
    WriteInt(s, "mwBottom", placement.bottom);
    WriteInt(s, "mwRight", placement.right);
    WriteInt(s, "mwState", placement.showState);
    WriteInt(s, "ndBckCol", static_cast<std::int32_t>(ndBckCol.current));
    // LoadSettings passes this string to LoadLanguageFile at the next start.
    s.setValue(QStringLiteral("Language"), LanguageTable.entries[0].text);
    WriteInt(s, "z3dver", VersionNumber);
    WriteInt(s, "EOCol", static_cast<std::int32_t>(EOCol.current));
    WriteInt(s, "ESCol", static_cast<std::int32_t>(ESCol.current));
    WriteInt(s, "LCBckCol", static_cast<std::int32_t>(LCBckCol.current));
    WriteFontToRegistry(s, QStringLiteral("FontLC"), FontLC.current, FontLC.colour);
    WriteFontToRegistry(s, QStringLiteral("FontMC"), FontMC.current, FontMC.colour);
    WriteInt(s, "adapMC", adapMC.current);
    WriteInt(s, "AntiAliasing", AntiAliasing.current);
    WriteInt(s, "ndec_nn", ndec_nn.current);
    WriteInt(s, "ocei_macro", ocei_macro.current);
    WriteInt(s, "ife_stst", ife_stst.current);
    WriteDoubleValue(s, QStringLiteral("inc_pard"), inc_pard.current);
    WriteInt(s, "bt_emerg", bt_emerg.current);
    WriteInt(s, "bar_constr", bar_constr.current);
    WriteInt(s, "bar_princ", bar_princ.current);
    WriteInt(s, "bar_est", bar_est.current);
    WriteInt(s, "v_listcon", v_listcon.current);
    WriteInt(s, "esc_expdib", esc_expdib.current);
    WriteInt(s, "nit_nit", nit_nit.current);
    for (int k = 1; k < kKindCount; ++k)
        if (const char* name = KindStyleValueName(k))
            s.setValue(QString::fromLatin1(name), KindStyleToBytes(currentKindDefaults[k]));
    for (const TextFontSlot& f : kTextFonts)
        WriteFontToRegistry(s, QString::fromLatin1(f.name), currentFonts.*f.font,
                            currentFonts.*f.colour);
    s.endGroup();

    // Without a frame the key is not touched, so the bar state of an earlier run stays in the
    // store.
    if (frameHost != nullptr)
        s.setValue(kBarState, frameHost->SaveBarState());
    s.setValue(kLastDir + kDefault, QDir::currentPath());
    s.setValue(kLastDirMac + kDefault, MacroDirectory);
    // Removes every FileN key before the list is written. Otherwise a list that shrinks from three
    // files to two would leave the old File2 to be read next time.
    s.remove(kRecentFiles);
    for (int i = 0; i < RecentFiles.size() && i < kRecentFileCount; ++i)
        s.setValue(kRecentFiles + QStringLiteral("/File") + QString::number(i), RecentFiles[i]);
    // A store that cannot be written keeps the previous run's values.
    switch (SyncKeepingOldFile(s)) {
    case StoreWrite::Written:
        break;
    case StoreWrite::OldKept:
        Warn("the settings cannot be written; the stored ones are kept");
        break;
    case StoreWrite::NoneStored:
        Warn("the settings cannot be written; none are stored");
        break;
    }
    return 1;
}
