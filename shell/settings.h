// The program's settings: each one a current value and its factory default,
// stored between runs in QSettings("ZEFT", "ZEFT 3D 7") under the group
// "Settings" with the value names used as member names here.
#pragma once

#include "kernel/types.h"
#include "model/element.h"
#include "model/font.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

class QSettings;

template <class T>
struct SettingPair {
    T current{};
    T factory{};
    void Reset() { current = factory; }
};

// A font with its colour, current and default.
struct FontSetting {
    CFont current;
    CFont factory;
    COLORREF colour = 0;
    COLORREF factoryColour = 0;
    void Reset()
    {
        current = factory;
        colour = factoryColour;
    }
};

// The main window's normal rectangle and show state (1 normal, 3 maximised, 5 shown).
struct WindowPlacement {
    int left = 10;
    int top = 10;
    int right = 700;
    int bottom = 500;
    int showState = 3;
    bool operator==(const WindowPlacement&) const = default;
};

// The values of the "Settings" group, in their stored order. The window
// placement (mwTop .. mwState), the language name and the four text-element
// fonts are kept elsewhere: the first two by the application while it runs,
// the fonts with the model's current fonts.
struct AppSettings {
    SettingPair<COLORREF> ndBckCol;
    SettingPair<COLORREF> EOCol;
    SettingPair<COLORREF> ESCol;
    SettingPair<COLORREF> LCBckCol;
    FontSetting FontLC;
    FontSetting FontMC;
    SettingPair<int> adapMC;
    SettingPair<int> AntiAliasing;
    SettingPair<int> ndec_nn;
    SettingPair<int> ocei_macro;
    SettingPair<int> ife_stst;
    SettingPair<double> inc_pard;
    SettingPair<int> bt_emerg;
    SettingPair<int> bar_constr;
    SettingPair<int> bar_princ;
    SettingPair<int> bar_est;
    SettingPair<int> v_listcon;
    SettingPair<int> esc_expdib;
    SettingPair<int> nit_nit;

    // Factory values of the table above (current values untouched).
    void SetFactoryValues();
    // Every current value from its factory value.
    void ResetToFactory();
};

// The stored names of the per-kind appearance rows; null for kinds that
// have no stored row (0, 18, 19, 21, 22).
const char* KindStyleValueName(int kind);
// The factory appearance row of a kind.
KindDefaultStyle FactoryKindStyle(int kind);

// The four fonts of new text elements, numbers, buttons and labels.
struct TextFontDefaults {
    CFont textFont, numberFont, buttonFont, labelFont;
    COLORREF textColour = 0, numberColour = 0, buttonColour = 0, labelColour = 0;
};
TextFontDefaults FactoryTextFonts();

// A row as its 28 stored bytes (seven little-endian 32-bit words) and back;
// only exactly 28 bytes are taken.
QByteArray KindStyleToBytes(const KindDefaultStyle& row);
bool KindStyleFromBytes(const QByteArray& bytes, KindDefaultStyle* row);

// The readers of stored values: each leaves *out unchanged unless the value
// exists with the right type and size. A DWORD is a whole number that fits
// 32 bits (stored as an int; colours and negative numbers read back as the
// same 32 bits), a double is 8 little-endian bytes, a string at most
// maxBytes bytes in UTF-8.
bool ReadDwordValue(QSettings& settings, const QString& name, std::int32_t* out);
bool ReadDoubleValue(QSettings& settings, const QString& name, double* out);
bool ReadStringValue(QSettings& settings, const QString& name, int maxBytes, QString* out);
void WriteDwordValue(QSettings& settings, const QString& name, std::int32_t value);
void WriteDoubleValue(QSettings& settings, const QString& name, double value);

// What became of a write of the store.
enum class StoreWrite {
    Written,    // the store holds the new values, whole
    OldKept,    // they could not be written whole; the stored ones stay as they were
    NoneStored, // they could not be written, and no store was there before
};

// Writes the store's changes. A store kept in a file that cannot be written
// whole (full disk, file-size limit) keeps the file it had, also behind a
// symbolic link and on a filesystem without hard links. Only for a store the
// system reaches (StoreReachable): QSettings writes its changes when it dies.
StoreWrite SyncKeepingOldFile(QSettings& settings);

// False when the system cannot reach the store's file through its name: its
// symbolic links go round in a loop or are more than the system follows. Such
// a store is neither read nor written, and its links stay as they are.
bool StoreReachable(const QString& fileName);

// While it lives, no other run of the program writes the store kept under
// this name. It first puts back what a run that ended while it wrote the
// store left beside it: that write was never known to be whole, so the old
// file that run kept becomes the store again, and its other files go; a
// running writer's files stay.
class StoreGuard {
public:
    explicit StoreGuard(const QString& fileName);
    ~StoreGuard();
    StoreGuard(const StoreGuard&) = delete;
    StoreGuard& operator=(const StoreGuard&) = delete;

private:
    struct Lock;
    std::unique_ptr<Lock> lock_;
};
