// The element properties editor: visibility, name and label placement,
// colour or gradient, size, thickness, transparency, shape, font and decimals
// of screen objects, step of a free number, quality of curves and surfaces,
// parameter of a point on an object, count and display flags of an
// iteration, inversion of a show/hide button. It works on a copy of the
// list installed while it is open; OK commits the copy as one undo step when
// anything changed.
#pragma once

#include "kernel/types.h"
#include "model/font.h"

#include <QDialog>

#include <functional>
#include <memory>

class CConstructionDoc;
class CElement;
class CStyledButton;
class CXColourPicker;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class WorkingCopy;

class CElementPropertiesDlg : public QDialog {
    Q_OBJECT
public:
    CElementPropertiesDlg(CConstructionDoc& doc, CElement* element, QWidget* parent = nullptr);
    ~CElementPropertiesDlg() override;

    bool IsChanged() const;
    void MoveLabel(int dialogX, int dialogY);
    double ParameterForDisplay(const CElement* point) const;
    double ParameterFromDisplay(const CElement* point, double value) const;

    // The element edited, in the working copy.
    CElement* Element() const { return m_element; }

    // The font dialog (tests script it): font and colour in, the choice out;
    // false when cancelled.
    using FontDialog = std::function<bool(CFont* font, COLORREF* colour, QWidget* parent)>;
    static void SetFontDialog(FontDialog dialog);

public slots:
    void accept() override;
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void OnFont();
    void OnOwnEditor();
    void OnGradient();
    void StartLabelDrag();
    void EndLabelDrag();

    CConstructionDoc& doc_;
    QLineEdit* m_parameterEdit = nullptr;
    QComboBox* m_transparencyCombo = nullptr;
    QLabel* m_labelPreview = nullptr;
    QComboBox* m_qualityCombo = nullptr;
    QComboBox* m_thicknessCombo = nullptr;
    QLineEdit* m_stepOrCountEdit = nullptr;
    QComboBox* m_sizeCombo = nullptr;
    QComboBox* m_shapeCombo = nullptr;
    QLineEdit* m_nameEdit = nullptr;
    QCheckBox* m_visibleCheck = nullptr;
    CXColourPicker* m_colourPicker = nullptr;
    CStyledButton* m_labelButton = nullptr;
    CStyledButton* m_fontButton = nullptr;
    CStyledButton* m_ownEditorButton = nullptr;
    CStyledButton* m_iterP = nullptr;
    CStyledButton* m_iterF = nullptr;
    CStyledButton* m_iterC = nullptr;
    CStyledButton* m_iterS = nullptr;
    CStyledButton* m_gradientButton = nullptr;
    CStyledButton* m_invertButton = nullptr;
    CElement* m_sourceElement = nullptr;
    CElement* m_element = nullptr;
    std::unique_ptr<WorkingCopy> copy_;
    bool m_draggingLabel = false;
    int m_dragCentreX = 0;
    int m_dragCentreY = 0;
    int m_newDecimals = 0, m_oldDecimals = 0;
    double m_newStep = 0.0, m_oldStep = 0.0;
    int m_newCount = 0, m_oldCount = 0;
    int m_newP = 0, m_oldP = 0, m_newF = 0, m_oldF = 0, m_newC = 0, m_oldC = 0, m_newS = 0, m_oldS = 0;
    bool m_fontChanged = false;
    bool countTyped_ = false;
};

// The leading decimal number of a text (a comma or a point before the
// decimals); 0 when the text does not start with one.
double LeadingNumber(const QString& text);
