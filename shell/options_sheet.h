// The options sheet (command 32778): the general page, the page of view and
// number options and the appearance page, each applied on OK to the active
// construction or to the settings of new constructions and the program.
#pragma once

#include "kernel/types.h"
#include "model/font.h"

#include <QDialog>

#include <functional>

class CGeometryApp;
class QPushButton;
class QTabWidget;

// The font choice of the pages (a font dialog, then its colour); tests
// script it. True with the chosen font and colour.
using OptionsFontDialog = std::function<bool(QWidget* parent, CFont* font, COLORREF* colour)>;
OptionsFontDialog& OptionsFontHook();

class OptionsPage;

class CBPropSheet : public QDialog {
public:
    explicit CBPropSheet(CGeometryApp& app, QWidget* parent = nullptr);
    ~CBPropSheet() override;

    QTabWidget* Tabs() const { return tabs_; }
    // The active page takes its factory values (button 125).
    void OnFactoryValues();
    // Ends the sheet with OK applying only the page that asks for it.
    void EndApplyingOnly(OptionsPage* page);

    void accept() override;

private:
    CGeometryApp& app_;
    QTabWidget* tabs_ = nullptr;
    QPushButton* factory_ = nullptr;
    std::vector<OptionsPage*> pages_;
    std::vector<bool> shown_;
};

// The Options command: the pointer tool, then the sheet over its owner.
void RunOptionsSheet(CGeometryApp& app, QWidget* owner = nullptr);
