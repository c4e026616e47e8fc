/*
 * Runs the options dialog, a sheet of three tabbed pages over the settings of the application and
 * of the active construction. Each page copies its values into controls and private fields when it
 * is built and writes them back in OnOK. The sheet passes its factory button to the page on show,
 * and OK to the pages that have been shown. Many values go either to the active construction or to
 * the defaults for new ones; with no construction open, they go to the defaults. A preset chosen
 * on the appearance page also sets colours on the general page, which then stores them.
 */
#include "shell/options_sheet.h"

#include "dialogs/colour_picker.h"
#include "dialogs/dialog_texts.h"
#include "dialogs/working_copy.h"
#include "kernel/expression.h"
#include "kernel/helpers.h"
#include "model/document.h"
#include "platform/win1252.h"
#include "shell/app.h"
#include "shell/main_frame.h"
#include "view/child_frame.h"
#include "view/construction_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

// Returns the hook by reference, so it can be replaced from outside. The default works on a copy:
// if no font dialog is set or it returns false, the caller's font and colour stay as they were.
OptionsFontDialog& OptionsFontHook()
{
    static OptionsFontDialog hook = [](QWidget*, CFont* font, COLORREF* colour) {
        CFont chosen = *font;
        if (!ChildDialogs().font || !ChildDialogs().font(&chosen))
            return false;
        *font = chosen;
        // The colour dialog comes after the font has been taken. Whatever it reports, the new font
        // stands and the result is true.
        if (ChildDialogs().colour)
            ChildDialogs().colour(colour);
        return true;
    };
    return hook;
}

namespace {

constexpr int kFactoryButton = 125;
// COLORREF keeps red in the low byte and blue in the high one: 0x00BEBE is red and green at 190
// with no blue, a dark yellow, and 0xFFAAAA is a light blue.
constexpr COLORREF kFactoryBackground = 0x000000;
constexpr COLORREF kFactoryHidden = 0x00BEBE;
constexpr COLORREF kFactorySelected = 0xFFAAAA;

QString T(int id) { return DialogText(id); }

// The object name made from the control number is what ApplyControlTexts searches for later. The
// widget is returned so that creating and naming it fit in one expression.
template <class W>
W* Named(W* w, int id)
{
    w->setObjectName(ControlName(id));
    return w;
}

// A colour picker of the pages: the sixteen colours and the colour dialog.
CXColourPicker* Picker(QWidget* parent, int id)
{
    auto* p = new CXColourPicker(id, parent);
    p->SetCustomText(T(30610));
    p->setMinimumWidth(60);
    return p;
}

// A combo as the sink of the model's appearance lists.
class ComboFill : public ComboSink {
public:
    explicit ComboFill(QComboBox* combo) : combo_(combo) {}
    void Clear() override { combo_->clear(); }
    // The model's texts are Windows-1252 bytes and become Unicode here; taken as UTF-8, characters
    // above 127 would be spoiled.
    void AddItem(const std::string& text) override { combo_->addItem(Win1252ToQString(text)); }
    void SetEnabled(bool enabled) override { combo_->setEnabled(enabled); }

private:
    QComboBox* combo_;
};

QLabel* Label(QWidget* parent, int id)
{
    return Named(new QLabel(parent), id);
}

// The language text of a control of the page, found by its id.
struct ControlText {
    int control;
    int text;
};

// findChild also looks inside group boxes, so a page can list its controls in one call. Check
// boxes, radio buttons and push buttons share the QAbstractButton branch. A number without a
// control gives null, fails the three casts and is skipped.
void ApplyControlTexts(QWidget* page, std::initializer_list<ControlText> texts)
{
    for (const ControlText& t : texts) {
        QWidget* w = page->findChild<QWidget*>(ControlName(t.control));
        if (auto* label = qobject_cast<QLabel*>(w))
            label->setText(T(t.text));
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            button->setText(T(t.text));
        else if (auto* group = qobject_cast<QGroupBox*>(w))
            group->setTitle(T(t.text));
    }
}

// General floating-point notation with 8 significant digits (1.0 shows as 1)
// and a decimal comma, as every number the dialogs show.
QString NumberText(double x)
{
    // to_chars does not depend on the locale, so the point is there to be replaced. 1234.5 becomes
    // 1234,5; 123456789 needs more than eight digits and becomes 1,2345679e+08.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 8);
    std::replace(buf, r.ptr, '.', ',');
    return QString::fromLatin1(buf, int(r.ptr - buf));
}

// A decimal number as typed ("," counts as the point); 0 when unreadable.
double ReadNumber(const QString& text)
{
    // Reads as far as the text makes a number, so 2,5x gives 2.5. Empty text, a value out of range
    // and "inf" give 0.
    std::string s = text.trimmed().toStdString();
    std::replace(s.begin(), s.end(), ',', '.');
    const char* b = s.data();
    // from_chars accepts a minus sign but no plus, so a leading plus is stepped over.
    if (!s.empty() && s[0] == '+')
        ++b;
    double v = 0.0;
    const auto r = std::from_chars(b, s.data() + s.size(), v);
    if (r.ec != std::errc() || !std::isfinite(v))
        return 0.0;
    return v;
}

// Signals are blocked so that a value set from code is not taken for a choice by the user; setting
// preset_ would otherwise run OnPreset.
void SetCurrent(QComboBox* combo, int index)
{
    QSignalBlocker block(combo);
    combo->setCurrentIndex(index);
}

// As toggled is blocked, a caller that keeps a variable beside the box has to set that variable
// itself, as SetNewConstructions does.
void SetChecked(QAbstractButton* b, bool on)
{
    QSignalBlocker block(b);
    b->setChecked(on);
}

void RedrawActive(CGeometryApp& app)
{
    if (app.MainFrame != nullptr && app.MainFrame->ActiveWindow() != nullptr)
        app.MainFrame->ActiveWindow()->Redraw();
}

}  // namespace

// Base of the three pages. doc_ is the construction that was active when the page was built, or
// null if there was none, so it is tested before use. The sheet pointer is filled in by
// CBPropSheet afterwards and is still null inside the page constructors.
class OptionsPage : public QWidget {
public:
    OptionsPage(CGeometryApp& app, int id) : app_(app), doc_(app.ActiveConstruction) { setObjectName(ControlName(id)); }
    virtual void OnOK() = 0;
    virtual void OnFactoryValues() = 0;
    CBPropSheet* sheet = nullptr;

protected:
    CGeometryApp& app_;
    CConstructionDoc* doc_;
};

namespace {

// ---- The general page

class CProp1Opc : public OptionsPage {
public:
    explicit CProp1Opc(CGeometryApp& app) : OptionsPage(app, 102)
    {
        language_ = Named(new QComboBox(this), 1011);
        background_ = Picker(this, 1000);
        hidden_ = Picker(this, 1061);
        selected_ = Picker(this, 1062);
        forNew_ = Named(new QCheckBox(this), 1018);
        auto* group = Named(new QGroupBox(this), 1021);
        listBackground_ = Picker(group, 1019);
        auto* listFont = Named(new QPushButton(group), 1020);
        auto* cursorFont = Named(new QPushButton(this), 1065);
        adapt_ = Named(new QCheckBox(this), 1066);
        // Push buttons in a QDialog are auto-default, so without this Enter could open a font
        // dialog instead of accepting the sheet.
        for (QPushButton* b : {listFont, cursorFont})
            b->setAutoDefault(false);

        auto* grid = new QGridLayout;
        grid->addWidget(Label(this, 1014), 0, 0);
        grid->addWidget(language_, 0, 1);
        grid->addWidget(Label(this, 1013), 1, 0);
        grid->addWidget(background_, 1, 1);
        grid->addWidget(Label(this, 1063), 2, 0);
        grid->addWidget(hidden_, 2, 1);
        grid->addWidget(Label(this, 1064), 3, 0);
        grid->addWidget(selected_, 3, 1);
        grid->addWidget(forNew_, 4, 0, 1, 2);
        auto* g = new QGridLayout(group);
        g->addWidget(Label(group, 1022), 0, 0);
        g->addWidget(listBackground_, 0, 1);
        g->addWidget(listFont, 1, 0, 1, 2);
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(grid);
        layout->addWidget(group);
        layout->addWidget(cursorFont);
        layout->addWidget(adapt_);
        layout->addStretch(1);

        connect(forNew_, &QCheckBox::toggled, this, [this](bool on) { newConstructions = on; });
        // The hook edits this page's own copies of font and colour; the application gets them in
        // OnOK.
        connect(listFont, &QPushButton::clicked, this,
                [this] { OptionsFontHook()(this, &listFont_, &listColour_); });
        connect(cursorFont, &QPushButton::clicked, this,
                [this] { OptionsFontHook()(this, &cursorFont_, &cursorColour_); });

        // Initial values.
        forNew_->setEnabled(doc_ != nullptr);
        // With no construction open the box is ticked and disabled, so the colours can go nowhere
        // but to the defaults.
        newConstructions = doc_ == nullptr;
        SetChecked(forNew_, newConstructions);
        FillLanguages();
        ApplyTexts();
        // The opening colours are kept beside the pickers so that OnOK can tell whether the
        // construction's colours were changed.
        if (doc_ != nullptr) {
            openBackground_ = doc_->backgroundColour;
            openHidden_ = doc_->hiddenColour;
            openSelected_ = doc_->selectedColour;
        } else {
            openBackground_ = app_.ndBckCol.current;
            openHidden_ = app_.EOCol.current;
            openSelected_ = app_.ESCol.current;
        }
        SetColours(openBackground_, openHidden_, openSelected_);
        listBackground_->SetColour(app_.LCBckCol.current);
        listFont_ = app_.FontLC.current;
        listColour_ = app_.FontLC.colour;
        cursorFont_ = app_.FontMC.current;
        cursorColour_ = app_.FontMC.colour;
        SetChecked(adapt_, app_.adapMC.current != 0);
    }

    // The names of the listed language files, the current one selected.
    void FillLanguages()
    {
        // Text 1 of the loaded language is compared with the listed names and the first match
        // becomes the selection. At most 100 files are offered, in list order, so a combo index is
        // also an index into languages_. Without a match openLanguage_ stays -1 and nothing is
        // selected.
        app_.ListLanguageFiles(&languages_);
        const QString current = app_.GetLangText(1);
        for (std::size_t i = 0; i < languages_.size() && i < 100; ++i) {
            language_->addItem(languages_[i].languageName);
            if (languages_[i].languageName == current && openLanguage_ < 0)
                openLanguage_ = int(i);
        }
        SetCurrent(language_, openLanguage_);
    }

    void ApplyTexts()
    {
        ApplyControlTexts(this, {{1014, 30015}, {1013, 30010}, {1063, 30011}, {1064, 30012}, {1018, 30050},
                                 {1021, 60000}, {1022, 30010}, {1020, 30101}, {1065, 30020}, {1066, 30021}});
    }

    // The three construction colours (a preset of the appearance page sets them too).
    void SetColours(COLORREF background, COLORREF hidden, COLORREF selected)
    {
        background_->SetColour(background);
        hidden_->SetColour(hidden);
        selected_->SetColour(selected);
    }
    // Sets the flag and the box together, because SetChecked keeps the toggled signal, which
    // normally updates the flag, from firing.
    void SetNewConstructions(bool on)
    {
        newConstructions = on;
        SetChecked(forNew_, on);
    }

    // Touches only the controls and the private copies, so nothing is stored before OnOK. The
    // language and the box for new constructions stay as they are.
    void OnFactoryValues() override
    {
        SetColours(kFactoryBackground, kFactoryHidden, kFactorySelected);
        listBackground_->SetColour(app_.LCBckCol.factory);
        listFont_ = app_.FontLC.factory;
        listColour_ = app_.FontLC.factoryColour;
        cursorFont_ = app_.FontMC.factory;
        cursorColour_ = app_.FontMC.factoryColour;
        SetChecked(adapt_, app_.adapMC.factory != 0);
    }

    void OnOK() override
    {
        // A file is loaded only when another language was picked; index -1, meaning no selection,
        // fails the first test.
        const int chosen = language_->currentIndex();
        if (chosen >= 0 && chosen != openLanguage_ && chosen < int(languages_.size()))
            app_.LoadLanguageFile(languages_[std::size_t(chosen)].fileName);
        const COLORREF b = background_->GetColour(), h = hidden_->GetColour(), s = selected_->GetColour();
        // The colours go to one target or the other. A construction is marked modified here only
        // if a colour differs from its opening value, so OK without a colour change does not mark
        // it on this page.
        if (newConstructions || doc_ == nullptr) {
            app_.ndBckCol.current = b;
            app_.EOCol.current = h;
            app_.ESCol.current = s;
        } else {
            if (b != openBackground_ || h != openHidden_ || s != openSelected_)
                doc_->SetModified(1);
            doc_->backgroundColour = b;
            doc_->hiddenColour = h;
            doc_->selectedColour = s;
        }
        // From here on the settings belong to the application and are stored whatever the box for
        // new constructions says. The list bar is told once its background, font and font colour
        // are in place.
        app_.LCBckCol.current = listBackground_->GetColour();
        app_.FontLC.current = listFont_;
        app_.FontLC.colour = listColour_;
        if (app_.frameHost != nullptr)
            app_.frameHost->ApplyListBarSettings();
        app_.FontMC.current = cursorFont_;
        app_.FontMC.colour = cursorColour_;
        app_.adapMC.current = adapt_->isChecked() ? 1 : 0;
        RedrawActive(app_);
    }

    bool newConstructions = false;

private:
    QComboBox* language_;
    CXColourPicker *background_, *hidden_, *selected_, *listBackground_;
    QCheckBox *forNew_, *adapt_;
    std::vector<LanguageFileRecord> languages_;
    int openLanguage_ = -1;
    COLORREF openBackground_ = 0, openHidden_ = 0, openSelected_ = 0;
    CFont listFont_, cursorFont_;
    COLORREF listColour_ = 0, cursorColour_ = 0;
};

// ---- The appearance page

constexpr int kKindMap[18] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 12, 16, 17, 20};

// COLORREF(-1), that is 0xFFFFFFFF, lies outside the 24-bit colours and tells OnPreset to keep the
// factory colour, as for kinds 1 and 16. setB selects the colours of preset 9: kind 2 gets
// 0x00FF00 there and 0xFF8000 in presets 3, 5 and 7, while kind 4 gets 0x0080FF in both sets.
COLORREF PresetColour(int kind, bool setB)
{
    switch (kind) {
    case 2: case 3: case 6: case 8: case 20: return setB ? 0x00FF00 : 0xFF8000;
    case 4: case 5: case 7: return 0x0080FF;
    case 9: return setB ? 0xFF8000 : 0xE6E0B0;
    case 10: case 11: case 12: return 0x404080;
    case 13: case 14: case 15: case 17: return setB ? 0xFF8000 : 0xED9564;
    default: return COLORREF(-1);
    }
}

// Works on private copies: rows_ holds the style of each kind and the combos show the row of the
// selected kind, so edits survive a switch to another kind. OnOK then stores the whole array at
// once.
class CProp2Opc : public OptionsPage {
public:
    CProp2Opc(CGeometryApp& app, CProp1Opc* general) : OptionsPage(app, 143), general_(general)
    {
        auto* kinds = Named(new QGroupBox(this), 1031);
        kind_ = Named(new QComboBox(kinds), 1032);
        size_ = Named(new QComboBox(kinds), 1033);
        shape_ = Named(new QComboBox(kinds), 1034);
        colour_ = Picker(kinds, 1035);
        rowsNew_ = Named(new QCheckBox(kinds), 1131);
        kind_->setToolTip(T(50000));
        size_->setToolTip(T(30215));
        shape_->setToolTip(T(30225));
        colour_->setToolTip(T(30111));
        antialias_ = Named(new QCheckBox(this), 1023);
        antialiasNew_ = Named(new QCheckBox(this), 1025);
        auto* fonts = Named(new QGroupBox(this), 1036);
        fontWhich_ = Named(new QComboBox(fonts), 1038);
        auto* fontButton = Named(new QPushButton(fonts), 1039);
        fontButton->setAutoDefault(false);
        fontsNew_ = Named(new QCheckBox(fonts), 1076);
        preset_ = Named(new QComboBox(this), 1133);

        auto* kg = new QGridLayout(kinds);
        kg->addWidget(kind_, 0, 0, 1, 2);
        kg->addWidget(size_, 1, 0);
        kg->addWidget(shape_, 1, 1);
        kg->addWidget(colour_, 2, 0);
        kg->addWidget(rowsNew_, 2, 1);
        auto* fg = new QGridLayout(fonts);
        fg->addWidget(fontWhich_, 0, 0);
        fg->addWidget(fontButton, 0, 1);
        fg->addWidget(fontsNew_, 1, 0, 1, 2);
        auto* aa = new QHBoxLayout;
        aa->addWidget(antialias_);
        aa->addWidget(antialiasNew_);
        auto* pr = new QHBoxLayout;
        pr->addWidget(Label(this, 1132));
        pr->addWidget(preset_, 1);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(kinds);
        layout->addLayout(aa);
        layout->addWidget(fonts);
        layout->addLayout(pr);
        layout->addStretch(1);

        // Preset 0 takes its values from the open construction, so without one it is left out.
        // Combo index i stands for preset i + firstPreset_; without a construction, index 0 is
        // preset 1.
        firstPreset_ = doc_ != nullptr ? 0 : 1;
        for (int p = firstPreset_; p <= 9; ++p)
            preset_->addItem(T(30620 + p));
        FillControls();

        if (doc_ != nullptr) {
            std::copy(std::begin(doc_->kindDefaults), std::end(doc_->kindDefaults), rows_);
            // The cast picks the ApplicationFonts base of the document, so only its font part is
            // copied.
            fonts_ = static_cast<const ApplicationFonts&>(*doc_);
            openAntialias_ = doc_->antialiasing;
        } else {
            std::copy(std::begin(app_.currentKindDefaults), std::end(app_.currentKindDefaults), rows_);
            fonts_ = app_.currentFonts;
            openAntialias_ = app_.AntiAliasing.current;
        }
        SetChecked(antialias_, openAntialias_ != 0);
        const bool none = doc_ == nullptr;
        // Without a construction the three boxes are ticked and locked, as on the general page,
        // which makes the defaults the one target.
        for (QCheckBox* b : {antialiasNew_, rowsNew_, fontsNew_}) {
            SetChecked(b, none);
            b->setEnabled(!none);
        }
        SetCurrent(kind_, 0);
        SetCurrent(fontWhich_, 0);
        SetCurrent(preset_, 0);
        // Runs before the connections below are made, so filling the controls for the first kind
        // writes nothing back into rows_.
        ShowKindAppearance();

        connect(kind_, &QComboBox::currentIndexChanged, this, [this](int) { ShowKindAppearance(); });
        connect(size_, &QComboBox::currentIndexChanged, this, [this](int i) { rows_[Kind()].size = i; });
        connect(shape_, &QComboBox::currentIndexChanged, this, [this](int i) { rows_[Kind()].shape = i; });
        connect(colour_, &CXColourPicker::colourChanged, this, [this](int) { rows_[Kind()].colour = colour_->GetColour(); });
        // This box steers the one on the general page only after a preset has put colours there;
        // until then the two are independent.
        connect(rowsNew_, &QCheckBox::toggled, this, [this](bool on) {
            if (presetSetGeneral_ && general_ != nullptr)
                general_->SetNewConstructions(on);
        });
        // FontSlot points into fonts_, so the dialog edits this page's copy. With no font selected
        // the pointers stay null and nothing opens. The flag is needed because OnOK gives fonts to
        // a construction only when it is set.
        connect(fontButton, &QPushButton::clicked, this, [this] {
            CFont* font = nullptr;
            COLORREF* colour = nullptr;
            FontSlot(fontWhich_->currentIndex(), &font, &colour);
            if (font != nullptr && OptionsFontHook()(this, font, colour))
                fontsChanged_ = true;
        });
        connect(preset_, &QComboBox::currentIndexChanged, this,
                [this](int i) { if (i >= 0) OnPreset(i + firstPreset_); });
    }

    // The kind names, the text fonts' names and the controls' texts.
    void FillControls()
    {
        // Combo positions follow kKindMap and not the kind numbers: position 11 is kind 13, and
        // kind 12 comes at position 14. Kind() translates back.
        for (int k : kKindMap)
            kind_->addItem(app_.KindNames[k]);
        // The order has to match the cases of FontSlot: text, number, button, label.
        for (int id : {30350, 30355, 30360, 30365})
            fontWhich_->addItem(T(id));
        ApplyControlTexts(this, {{1031, 30205}, {1131, 30050}, {1023, 30210}, {1025, 30050}, {1036, 30100},
                                 {1039, 30101}, {1076, 30050}});
        // Set apart from the list above because a colon is added to the text.
        findChild<QLabel*>(ControlName(1132))->setText(T(30201) + QLatin1Char(':'));
    }

    // Falls back to kind 1 when nothing is selected, so -1 is not used as an index into kKindMap
    // or rows_.
    int Kind() const
    {
        const int i = kind_->currentIndex();
        return i >= 0 && i < 18 ? kKindMap[i] : 1;
    }

    void ShowKindAppearance()
    {
        const int k = Kind();
        // Clearing and refilling the combos fires currentIndexChanged, and the handlers would
        // overwrite the size and shape in rows_ before they are read below.
        QSignalBlocker b1(size_), b2(shape_);
        // Enabled first, because the fill can switch a combo off through ComboFill, and one
        // switched off for the previous kind must not stay so.
        size_->setEnabled(true);
        shape_->setEnabled(true);
        ComboFill sizes(size_), shapes(shape_);
        FillSizeCombo(k, &sizes);
        size_->setCurrentIndex(rows_[k].size);
        FillShapeCombo(k, &shapes);
        shape_->setCurrentIndex(rows_[k].shape);
        colour_->SetColour(rows_[k].colour);
    }

    // Presets 0 and 1 copy the open construction or the current defaults; the others start from
    // the factory values and change them. Preset 7, for example, ends with background 0xE1FFE1,
    // selected colour 0xFF8080, kind 4 in 0x0080FF and the label colour 0x008000.
    void OnPreset(int preset)
    {
        COLORREF background = kFactoryBackground, hidden = kFactoryHidden, selected = kFactorySelected;
        bool factoryValues = true;
        if (preset == 0 && doc_ != nullptr) {
            background = doc_->backgroundColour;
            hidden = doc_->hiddenColour;
            selected = doc_->selectedColour;
            std::copy(std::begin(doc_->kindDefaults), std::end(doc_->kindDefaults), rows_);
            fonts_ = static_cast<const ApplicationFonts&>(*doc_);
            SetChecked(antialias_, doc_->antialiasing != 0);
            factoryValues = false;
        } else if (preset == 1) {
            background = app_.ndBckCol.current;
            hidden = app_.EOCol.current;
            selected = app_.ESCol.current;
            std::copy(std::begin(app_.currentKindDefaults), std::end(app_.currentKindDefaults), rows_);
            fonts_ = app_.currentFonts;
            SetChecked(antialias_, app_.AntiAliasing.current != 0);
            factoryValues = false;
        }
        if (factoryValues) {
            LoadFactory();
            // Indexed by preset. The first two entries are fillers, as presets 0 and 1 got their
            // background above. Presets 2, 4, 6 and 8 change nothing but the background.
            static constexpr COLORREF kBackgrounds[10] = {0, 0, kFactoryBackground, 0xFFFFFF, 0x000020,
                                                          0xE1E1FF, 0x002000, 0xE1FFE1, 0x400000, 0xED9564};
            background = kBackgrounds[preset];
            if (preset == 3 || preset == 5 || preset == 7)
                selected = 0xFF8080;
            if (preset == 9)
                selected = 0xFFFF00;
            if (preset == 3 || preset == 5 || preset == 7 || preset == 9) {
                const bool setB = preset == 9;
                // Kinds without a preset colour keep what LoadFactory put into rows_, so that call
                // has to come before this loop.
                for (int k = 1; k < kKindCount; ++k)
                    if (PresetColour(k, setB) != COLORREF(-1))
                        rows_[k].colour = PresetColour(k, setB);
                fonts_.textColour = fonts_.numberColour = fonts_.buttonColour = 0;
                fonts_.labelColour = setB ? 0 : 0x008000;
            }
        }
        // The three construction colours are held by the pickers of the general page, whose OnOK
        // stores them. Its target is set from the box here, so that colours and kind styles go to
        // the same place.
        if (general_ != nullptr) {
            general_->SetColours(background, hidden, selected);
            general_->SetNewConstructions(rowsNew_->isChecked());
        }
        presetSetGeneral_ = true;
        // fonts_ was replaced without the font dialog, so the flag is raised here; otherwise OnOK
        // would not pass the new fonts to the construction.
        if (doc_ != nullptr && !fontsNew_->isChecked())
            fontsChanged_ = true;
        ShowKindAppearance();
    }

    void OnFactoryValues() override
    {
        LoadFactory();
        if (doc_ != nullptr && !fontsNew_->isChecked())
            fontsChanged_ = true;
        // The values no longer come from a preset, so the selection is cleared. Picking the same
        // preset again is then a change of index and runs OnPreset.
        SetCurrent(preset_, -1);
        ShowKindAppearance();
    }

    // Antialiasing, kind styles and fonts each have their own box for new constructions, so one OK
    // can send some of them to the defaults and the rest to the open construction.
    void OnOK() override
    {
        const int aa = antialias_->isChecked() ? 1 : 0;
        if (antialiasNew_->isChecked() || doc_ == nullptr) {
            app_.AntiAliasing.current = aa;
            app_.PublishModelSettings();
        } else {
            if (aa != openAntialias_)
                doc_->SetModified(1);
            doc_->antialiasing = aa;
        }
        if (doc_ == nullptr || rowsNew_->isChecked()) {
            std::copy(std::begin(rows_), std::end(rows_), app_.currentKindDefaults);
        } else {
            std::copy(std::begin(rows_), std::end(rows_), doc_->kindDefaults);
            doc_->SetModified(1);
        }
        // An open construction gets the fonts only if they were touched, so an OK without a font
        // change does not reach the SelectRenderTarget call below.
        if (doc_ == nullptr || fontsNew_->isChecked()) {
            app_.currentFonts = fonts_;
        } else if (fontsChanged_) {
            static_cast<ApplicationFonts&>(*doc_) = fonts_;
            doc_->SetModified(1);
            // The label charset is made again for the new font.
            if (app_.MainFrame != nullptr && app_.MainFrame->ActiveWindow() != nullptr)
                app_.MainFrame->ActiveWindow()->SelectRenderTarget(0);
        }
        RedrawActive(app_);
    }

private:
    // Fills the page's copies and the antialiasing box but does not refresh the combos, so both
    // callers finish with ShowKindAppearance. The fonts are copied field by field because
    // TextFontDefaults is a different type from ApplicationFonts.
    void LoadFactory()
    {
        SetChecked(antialias_, app_.AntiAliasing.factory != 0);
        std::copy(std::begin(app_.factoryKindDefaults), std::end(app_.factoryKindDefaults), rows_);
        const TextFontDefaults& f = app_.textFontDefaults;
        fonts_.textFont = f.textFont;
        fonts_.textColour = f.textColour;
        fonts_.numberFont = f.numberFont;
        fonts_.numberColour = f.numberColour;
        fonts_.buttonFont = f.buttonFont;
        fonts_.buttonColour = f.buttonColour;
        fonts_.labelFont = f.labelFont;
        fonts_.labelColour = f.labelColour;
    }
    // An index outside 0 to 3, such as -1 for no selection, leaves both pointers as they were; the
    // caller starts them at null and tests for it.
    void FontSlot(int i, CFont** font, COLORREF** colour)
    {
        switch (i) {
        case 0: *font = &fonts_.textFont; *colour = &fonts_.textColour; break;
        case 1: *font = &fonts_.numberFont; *colour = &fonts_.numberColour; break;
        case 2: *font = &fonts_.buttonFont; *colour = &fonts_.buttonColour; break;
        case 3: *font = &fonts_.labelFont; *colour = &fonts_.labelColour; break;
        default: break;
        }
    }

    CProp1Opc* general_;
    QComboBox *kind_, *size_, *shape_, *fontWhich_, *preset_;
    CXColourPicker* colour_;
    QCheckBox *rowsNew_, *antialias_, *antialiasNew_, *fontsNew_;
    // Indexed by kind number, not by combo position.
    KindDefaultStyle rows_[kKindCount];
    ApplicationFonts fonts_;
    int openAntialias_ = 0;
    int firstPreset_ = 0;
    bool fontsChanged_ = false;
    bool presetSetGeneral_ = false;
};

// ---- The page of view and number options

class CProp3Opc : public OptionsPage {
public:
    // Controls that need an open construction are disabled without one. Decimals, macro, replay,
    // step, export scale and iterations are stored in the application and stay usable.
    explicit CProp3Opc(CGeometryApp& app) : OptionsPage(app, 145)
    {
        central_ = Named(new QRadioButton(this), 1042);
        parallel_ = Named(new QRadioButton(this), 1043);
        auto* rotation = Named(new QGroupBox(this), 1030);
        speed_ = Named(new QComboBox(rotation), 1027);
        reverse_ = Named(new QCheckBox(rotation), 1029);
        axes_ = Named(new QCheckBox(this), 1041);
        axesStyle_ = Named(new QComboBox(this), 1045);
        decimals_ = Named(new QComboBox(this), 1068);
        angle_ = Named(new QComboBox(this), 1070);
        axisLength_ = Named(new QLineEdit(this), 1073);
        unitScale_ = Named(new QLineEdit(this), 1075);
        assigned_ = Named(new QLineEdit(this), 1231);
        assign_ = Named(new QPushButton(this), 1232);
        assign_->setAutoDefault(false);
        macro_ = Named(new QCheckBox(this), 1155);
        replayEnd_ = Named(new QCheckBox(this), 1156);
        step_ = Named(new QLineEdit(this), 1201);
        exportScale_ = Named(new QComboBox(this), 1203);
        iterations_ = Named(new QComboBox(this), 1229);

        for (int i = 0; i <= 8; ++i)
            decimals_->addItem(QString::number(i));
        for (const char* a : {"RAD", "DEG", "GRA"})
            angle_->addItem(QString::fromLatin1(a));
        // Index and factor differ by one: index 0 is factor 1, shown as 100%, and index 7 is
        // factor 8, shown as 800%.
        for (int i = 1; i <= 8; ++i)
            exportScale_->addItem(QStringLiteral("%1%").arg(i * 100));
        for (int i = 1; i <= 3; ++i)
            iterations_->addItem(QString::number(i));

        auto* rg = new QHBoxLayout(rotation);
        rg->addWidget(speed_);
        rg->addWidget(reverse_);
        auto* grid = new QGridLayout(this);
        grid->addWidget(central_, 0, 0);
        grid->addWidget(parallel_, 0, 1);
        grid->addWidget(rotation, 1, 0, 1, 4);
        grid->addWidget(axes_, 2, 0);
        grid->addWidget(axesStyle_, 2, 1);
        grid->addWidget(Label(this, 1069), 3, 0);
        grid->addWidget(decimals_, 3, 1);
        grid->addWidget(Label(this, 1071), 3, 2);
        grid->addWidget(angle_, 3, 3);
        grid->addWidget(Label(this, 1074), 4, 0);
        grid->addWidget(axisLength_, 4, 1);
        grid->addWidget(Label(this, 1171), 4, 2);
        grid->addWidget(unitScale_, 4, 3);
        grid->addWidget(assigned_, 5, 1);
        grid->addWidget(assign_, 5, 2, 1, 2);
        grid->addWidget(macro_, 6, 0, 1, 4);
        grid->addWidget(replayEnd_, 7, 0, 1, 4);
        grid->addWidget(Label(this, 1202), 8, 0);
        grid->addWidget(step_, 8, 1);
        grid->addWidget(Label(this, 1204), 9, 0);
        grid->addWidget(exportScale_, 9, 1);
        grid->addWidget(Label(this, 1230), 9, 2);
        grid->addWidget(iterations_, 9, 3);
        grid->setRowStretch(10, 1);
        // Adds the entries of the speed and axes combos, so it must come before their selection is
        // set; an index set on an empty combo would be lost.
        ApplyTexts();

        // A stored count outside 0 to 8, negative or too large, is shown as 8.
        const int decimals = app_.ndec_nn.current;
        SetCurrent(decimals_, decimals < 0 || decimals > 8 ? 8 : decimals);
        if (doc_ != nullptr) {
            openSpeed_ = doc_->rotationSpeed;
            openReverse_ = doc_->reverseRotation;
            openProjection_ = doc_->projection;
            openAxes_ = doc_->axesShown;
            openAxesStyle_ = doc_->solidAxes;
            openAngle_ = doc_->angleMode;
            // Speeds 1 and 2 sit at positions 0 and 1; every other stored value is shown at
            // position 2, which OnOK stores as 3.
            SetCurrent(speed_, openSpeed_ == 1 ? 0 : openSpeed_ == 2 ? 1 : 2);
            SetCurrent(axesStyle_, openAxesStyle_ ? 1 : 0);
            SetCurrent(angle_, std::clamp(openAngle_, 0, 2));
            axisLength_->setText(NumberText(doc_->axisLength));
            unitScale_->setText(NumberText(doc_->unitScale));
            assigned_->setText(NumberText(app_.AssignedLength));
            SetChecked(reverse_, openReverse_ != 0);
            SetChecked(axes_, openAxes_ != 0);
            SetChecked(openProjection_ ? parallel_ : central_, true);
        } else {
            for (QWidget* w : std::initializer_list<QWidget*>{speed_, axesStyle_, reverse_, axes_, central_, parallel_,
                                                              axisLength_, unitScale_, angle_, assigned_, assign_})
                w->setEnabled(false);
        }
        SetChecked(macro_, app_.ocei_macro.current != 0);
        SetChecked(replayEnd_, app_.ife_stst.current != 0);
        step_->setText(StepText(app_.inc_pard.current));
        // Clamped first, then turned into an index from 0: a stored 12 counts as 8 and selects
        // position 7.
        SetCurrent(exportScale_, std::clamp(app_.esc_expdib.current, 1, 8) - 1);
        SetCurrent(iterations_, std::clamp(app_.nit_nit.current, 1, 3) - 1);
        connect(assign_, &QPushButton::clicked, this, [this] { OnAssignLength(); });
    }

    // The speed and axes combos' entries and the controls' texts.
    void ApplyTexts()
    {
        for (int id : {30453, 30454, 30455})
            speed_->addItem(T(id));
        for (int id : {30230, 30231})
            axesStyle_->addItem(T(id));
        ApplyControlTexts(this, {{1042, 10051}, {1043, 10052}, {1030, 30450}, {1029, 30460}, {1041, 10037},
                                 {1069, 30500}, {1071, 30510}, {1074, 30520}, {1171, 30495}, {1232, 30496},
                                 {1155, 40075}, {1156, 30530}, {1202, 20655}, {1204, 30525}, {1230, 30535}});
    }

    static QString StepText(double x)
    {
        std::string s;
        FormatNumber(&s, x, 5, 1, 0);
        return QString::fromStdString(s);
    }

    void OnFactoryValues() override
    {
        // The factory values of a construction's settings are written out here as positions: 1 in
        // the speed combo means speed 2, and 1 in the angle combo means DEG.
        if (doc_ != nullptr) {
            SetCurrent(speed_, 1);
            SetCurrent(axesStyle_, 0);
            SetChecked(reverse_, false);
            SetChecked(axes_, true);
            SetChecked(central_, true);
            SetCurrent(angle_, 1);
            axisLength_->setText(QStringLiteral("1"));
            unitScale_->setText(QStringLiteral("1"));
            // setText clears the modified mark of a line edit, and OnOK takes over a length only
            // if it is marked, so the mark is set by hand.
            axisLength_->setModified(true);
            unitScale_->setModified(true);
            assigned_->setText(QStringLiteral("1"));
        }
        SetCurrent(decimals_, std::clamp(app_.ndec_nn.factory, 0, 8));
        SetChecked(macro_, true);
        SetChecked(replayEnd_, false);
        step_->setText(StepText(app_.inc_pard.factory));
        SetCurrent(exportScale_, 0);
        SetCurrent(iterations_, 2);
    }

    void OnOK() override
    {
        if (doc_ != nullptr) {
            const int p = speed_->currentIndex();
            const int speed = p == 0 ? 1 : p == 1 ? 2 : 3;
            const int projection = parallel_->isChecked() ? 1 : 0;
            const int axesStyle = axesStyle_->currentIndex() != 0 ? 1 : 0;
            const int angle = std::max(0, angle_->currentIndex());
            double assigned = 0.0;
            const std::string text = assigned_->text().toStdString();
            // The assigned length may be an expression and is evaluated in the angle mode just
            // chosen. The sign is dropped, so a result of -3 is stored as 3. A zero or unusable
            // result leaves the previous length in force.
            if (EvaluateExpression(text, &assigned, angle) && TypedNumberUsable(assigned) && std::fabs(assigned) > 0.0)
                app_.AssignedLength = std::fabs(assigned);
            const int reverse = reverse_->isChecked() ? 1 : 0;
            const int axes = axes_->isChecked() ? 1 : 0;
            // Goes by the edit mark instead of comparing numbers, because the boxes show eight
            // digits: a unit of 1.23456789 appears as 1,2345679, and reading it back untouched
            // would alter it.
            const bool lengthEdited = axisLength_->isModified();
            const bool unitEdited = unitScale_->isModified();
            doc_->rotationSpeed = speed;
            doc_->projection = projection;
            doc_->solidAxes = axesStyle;
            doc_->angleMode = angle;
            doc_->reverseRotation = reverse;
            doc_->axesShown = axes;
            // The settings above are stored either way; only a change leads to the modified mark,
            // the new lengths and the recomputation.
            if (speed != openSpeed_ || reverse != openReverse_ || projection != openProjection_ ||
                axes != openAxes_ || axesStyle != openAxesStyle_ || lengthEdited || unitEdited ||
                angle != openAngle_) {
                doc_->SetModified(1);
                // Huge values are bounded, so that scaled coordinates and
                // measures stay finite.
                auto bounded = [](double v) { return std::clamp(v, kSmallestUnitScale, kLargestUnitScale); };
                // Text that ReadNumber cannot read counts as 0 and goes through the same bounds as
                // a typed number.
                if (lengthEdited)
                    doc_->axisLength = bounded(ReadNumber(axisLength_->text()));
                // A new unit also becomes the axis length and overrides one typed at the same
                // time: with length 5 and unit 2 entered, both are set from the 2.
                if (unitEdited) {
                    doc_->unitScale = bounded(ReadNumber(unitScale_->text()));
                    doc_->axisLength = doc_->unitScale;
                }
                // A history entry is made for the two lengths alone, with both bits when both were
                // edited. A change of view settings or angle mode gives 0 and no entry.
                const int kind = lengthEdited && unitEdited ? kHistoryUnit | kHistoryAxisLength
                                 : unitEdited                ? kHistoryUnit
                                 : lengthEdited              ? kHistoryAxisLength
                                                             : 0;
                if (kind != 0)
                    doc_->PushHistory(kind, 0);
                // Has to follow the assignments above, since it is given the new angle mode and
                // unit scale.
                if (doc_->elements != nullptr)
                    doc_->elements->RecomputeAll(doc_->angleMode, doc_->unitScale, 0, nullptr, nullptr);
            }
        }
        // currentIndex is -1 when nothing is selected, which max turns into the first entry.
        // Export scale and iterations are stored from 1 up, so position 0 gives 1.
        app_.ndec_nn.current = std::max(0, decimals_->currentIndex());
        app_.ocei_macro.current = macro_->isChecked() ? 1 : 0;
        app_.ife_stst.current = replayEnd_->isChecked() ? 1 : 0;
        app_.esc_expdib.current = std::max(0, exportScale_->currentIndex()) + 1;
        app_.nit_nit.current = std::max(0, iterations_->currentIndex()) + 1;
        // What the settings reader accepts: a finite step above 0.
        const double step = std::fabs(ReadNumber(step_->text()));
        // The sign is dropped and large steps are cut to kLargestStep. An empty, unreadable or
        // zero step becomes 0.01.
        app_.inc_pard.current = step == 0.0 || !std::isfinite(step) ? 0.01 : std::min(step, kLargestStep);
        app_.PublishModelSettings();
        RedrawActive(app_);
    }

    // Applies this page and ends the sheet, then starts tool mode 38 with kKindPoint as the one
    // pickable kind. The page can still be used after that: done() leaves the event loop, while
    // the pages live until RunOptionsSheet destroys the sheet.
    void OnAssignLength()
    {
        if (sheet != nullptr)
            sheet->EndApplyingOnly(this);
        if (app_.frameHost != nullptr)
            app_.frameHost->SetToolMode(38, 1, 1, 0);
        app_.AssignLengthPending = 1;
        for (int& k : app_.pick.pickableKinds)
            k = 0;
        app_.pick.pickableKinds[kKindPoint] = 1;
        app_.pick.walkParts = 1;
    }

private:
    QRadioButton *central_, *parallel_;
    QComboBox *speed_, *axesStyle_, *decimals_, *angle_, *exportScale_, *iterations_;
    QCheckBox *reverse_, *axes_, *macro_, *replayEnd_;
    QLineEdit *axisLength_, *unitScale_, *assigned_, *step_;
    QPushButton* assign_;
    // Values at opening, for the comparison in OnOK. Without a construction they keep these
    // starting values and are not read.
    int openSpeed_ = 2, openReverse_ = 0, openProjection_ = 0, openAxes_ = 1, openAxesStyle_ = 0, openAngle_ = 1;
};

}  // namespace

// ---- The sheet

CBPropSheet::CBPropSheet(CGeometryApp& app, QWidget* parent) : QDialog(parent), app_(app)
{
    setObjectName(QStringLiteral("OptionsSheet"));
    setWindowTitle(T(30000));
    tabs_ = new QTabWidget(this);
    // The general page is made first because the appearance page keeps a pointer to it. addTab
    // hands the pages to the tab widget, which deletes them with itself.
    auto* general = new CProp1Opc(app);
    auto* appearance = new CProp2Opc(app, general);
    auto* other = new CProp3Opc(app);
    // The tabs read page 1, page 3, page 2.
    tabs_->addTab(general, T(30001));
    tabs_->addTab(other, T(30400));
    tabs_->addTab(appearance, T(30200));
    // Same order as the tabs, so a tab index also finds the page and its shown_ flag.
    pages_ = {general, other, appearance};
    // The first page is visible from the start. The first addTab emits currentChanged before the
    // connection below exists, so its flag must be set here.
    shown_ = {true, false, false};
    for (OptionsPage* p : pages_)
        p->sheet = this;
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int i) {
        if (i >= 0 && i < int(shown_.size()))
            shown_[std::size_t(i)] = true;
    });

    factory_ = new QPushButton(T(30051), this);
    factory_->setObjectName(ControlName(kFactoryButton));
    factory_->setAutoDefault(false);
    QPushButton* ok = MakeOkButton(this);
    ok->setText(QStringLiteral("OK"));
    QPushButton* cancel = MakeCancelButton(this);
    // Measured after the OK text is set, because the size hint depends on it; a hint of 100 gives
    // a minimum width of 185.
    factory_->setMinimumWidth(int(ok->sizeHint().width() * 1.85));
    connect(factory_, &QPushButton::clicked, this, [this] { OnFactoryValues(); });
    // accept is virtual, so this connection reaches CBPropSheet::accept, which stores the pages.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(factory_);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addLayout(buttons);
}

CBPropSheet::~CBPropSheet() = default;

void CBPropSheet::OnFactoryValues()
{
    // Acts on the visible page alone; edits made on the other pages are kept.
    const int i = tabs_->currentIndex();
    if (i >= 0 && i < int(pages_.size()))
        pages_[std::size_t(i)]->OnFactoryValues();
}

// Pages that were never opened are skipped. The appearance page, for one, stores its kind styles
// and marks an open construction modified without comparing, which must not happen when the user
// did not look at it.
void CBPropSheet::accept()
{
    for (std::size_t i = 0; i < pages_.size(); ++i)
        if (shown_[i])
            pages_[i]->OnOK();
    QDialog::accept();
}

// Ends through QDialog::done and not accept, which would run OnOK on the other shown pages as
// well. What was edited there is dropped.
void CBPropSheet::EndApplyingOnly(OptionsPage* page)
{
    page->OnOK();
    QDialog::done(QDialog::Accepted);
}

// The tool mode is reset before the sheet opens and not after it, because OnAssignLength may
// select mode 38 while exec runs. The pages store their own changes, so the result of exec is not
// needed.
void RunOptionsSheet(CGeometryApp& app, QWidget* owner)
{
    if (app.frameHost != nullptr)
        app.frameHost->SetToolMode(0, 1, 1, 0);
    CBPropSheet sheet(app, owner);
    sheet.exec();
}
