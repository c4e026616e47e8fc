// The colour-gradient chooser of curves, surfaces and iterations: a linear
// blend, a mirrored blend or a hue rainbow (normal or reversed), each with a
// preview strip, two colour buttons and buttons that swap the colours and
// reverse the rainbow. It only collects the choice.
#pragma once

#include "kernel/types.h"

#include <QDialog>
#include <QImage>

class CElement;
class CXColourPicker;
class QButtonGroup;
class QLabel;
class QRadioButton;

// The preview images: columns three pixels wide over the full height.
QImage BlendPreviewImage(COLORREF c1, COLORREF c2, bool mirrored, int width, int height);
QImage RainbowPreviewImage(bool reversed, int width, int height);

class CGradientDlg : public QDialog {
    Q_OBJECT
public:
    CGradientDlg(const CElement& element, QWidget* parent = nullptr);

    void BuildBlendPreviews();
    void BuildRainbowPreview();

    // Read after OK.
    int m_style = -1;  // 0 linear, 1 mirrored, 2 rainbow, -1 none
    COLORREF m_colour1 = 0;
    COLORREF m_colour2 = 0;
    bool m_reversed = false;

    // The element's gradient mode for a choice.
    static int ModeOf(int style, bool reversed);

public slots:
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void SetStyle(int style);
    void Swap();
    void PreviewSize(int* width, int* height) const;

    QLabel* m_linearPreview = nullptr;
    QLabel* m_mirroredPreview = nullptr;
    QLabel* m_rainbowPreview = nullptr;
    CXColourPicker* m_colour1Picker = nullptr;
    CXColourPicker* m_colour2Picker = nullptr;
    QRadioButton* radios_[3] = {};
    QButtonGroup* group_ = nullptr;
};
