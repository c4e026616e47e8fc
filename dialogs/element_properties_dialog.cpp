/*
 * Edits the appearance and the kind-specific values of one construction element in a modal dialog.
 * The constructor opens a working copy of the document, looks up the element's counterpart there
 * and fills the controls from it. Label dragging, fonts and gradients change the counterpart at
 * once, while the other controls are read when OK is pressed. accept() writes them, compares the
 * counterpart with the source element and commits if something differs; otherwise it ends in
 * reject(), which restores the document. The order is therefore copy, edit, compare, then commit
 * or restore.
 */
#include "dialogs/element_properties_dialog.h"

#include "dialogs/colour_picker.h"
#include "dialogs/controls/styled_button.h"
#include "dialogs/element_editors.h"
#include "dialogs/gradient_dialog.h"
#include "dialogs/working_copy.h"
#include "kernel/helpers.h"
#include "model/document.h"
#include "model/element_list.h"
#include "model/elements/button.h"
#include "model/elements/calculation.h"
#include "model/elements/iteration.h"
#include "model/elements/locus.h"
#include "model/elements/number.h"
#include "model/elements/point_on_object.h"
#include "model/elements/point_surface.h"
#include "model/elements/regular_polygon.h"
#include "model/elements/regular_polyhedron.h"
#include "model/elements/straight.h"
#include "platform/win1252.h"
#include "view/app_state.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// Holds one replaceable font dialog shared by all instances. While it is empty, OnFont() uses
// QFontDialog instead.
CElementPropertiesDlg::FontDialog& FontHook()
{
    static CElementPropertiesDlg::FontDialog hook;
    return hook;
}

// Lets the Fill...Combo functions, which know nothing of Qt, fill a QComboBox. It does not own the
// combo, so it must not outlive it; the constructor uses it as a local object.
class ComboAdapter : public ComboSink {
public:
    explicit ComboAdapter(QComboBox* combo) : combo_(combo) {}
    void Clear() override { combo_->clear(); }
    void AddItem(const std::string& text) override { combo_->addItem(Win1252ToQString(text)); }
    void SetEnabled(bool enabled) override { combo_->setEnabled(enabled); }

private:
    QComboBox* combo_;
};

// Decides for which codes the quality combo is preselected, whether IsChanged() compares the
// quality and whether accept() writes it to a locus.
bool IsQualityCode(int code)
{
    switch (code) {
    case 11700: case 11800: case 11802: case 11805: case 11807: case 11810: case 11815:
        return true;
    default:
        return false;
    }
}

// Elements without a quality give 0, so comparing two of them finds no difference.
int QualityOf(const CElement* e)
{
    if (const auto* l = dynamic_cast<const CLocus*>(e))
        return l->quality;
    if (const auto* s = dynamic_cast<const CPointSurface*>(e))
        return s->quality;
    return 0;
}

// These are the codes EditElementOnDoubleClick() has a case for. Keep the two in step: with an
// extra code here, the button would close this dialog and open nothing.
bool OwnEditorCode(int code)
{
    return code == 10550 || code == 10555 || code == 10300 || code == 10000 || code == 10001;
}

// The label pictures: a point with its name beside it, and the same while
// the name is being dragged.
QPixmap LabelPicture(bool dragging)
{
    QPixmap pix(40, 28);
    pix.fill(Qt::white);
    QPainter p(&pix);
    p.setPen(Qt::black);
    p.setBrush(Qt::black);
    p.drawEllipse(QPoint(12, 18), 3, 3);
    QFont f = p.font();
    f.setPixelSize(13);
    f.setBold(true);
    p.setFont(f);
    p.setPen(dragging ? Qt::red : Qt::darkBlue);
    p.drawText(QRect(16, 0, 22, 16), Qt::AlignCenter, "A");
    if (dragging)
        p.drawRect(16, 1, 21, 15);
    return pix;
}

CStyledButton* StyledButton(QWidget* parent, int id, const QString& caption)
{
    auto* b = new CStyledButton(parent);
    b->setObjectName(QString("id%1").arg(id));
    b->setText(caption);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

// A field named by its control id, with its tip (0 for none).
template <class Field>
Field* NamedField(QWidget* parent, int id, int tip)
{
    auto* f = new Field(parent);
    f->setObjectName(QString("id%1").arg(id));
    if (tip != 0)
        f->setToolTip(DialogText(tip));
    return f;
}

// Relies on the list order: the element directly after the coordinates is taken as their first
// number. The result is null at the end of the list or when that element is of another class.
CNumber* FirstCoordinate(CElement* coordinates)
{
    return coordinates != nullptr && coordinates->next != nullptr ? dynamic_cast<CNumber*>(coordinates->next)
                                                                  : nullptr;
}

}  // namespace

// Reads the number at the start of a text and ignores what follows, so "2,5 cm" gives 2.5 and
// "abc" gives 0. The comma is replaced first because from_chars knows the dot alone, whatever the
// locale.
double LeadingNumber(const QString& text)
{
    std::string s = QStringToWin1252(text.trimmed());
    for (char& c : s)
        if (c == ',')
            c = '.';
    double v = 0.0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars leaves v untouched here, so the sign is taken from the text: "-1e999" becomes
    // minus infinity. Callers have to limit the result; they also test for NaN, since from_chars
    // accepts the word "nan".
    if (r.ec == std::errc::result_out_of_range)
        return (!s.empty() && s[0] == '-') ? -std::numeric_limits<double>::infinity()
                                           : std::numeric_limits<double>::infinity();
    return r.ec == std::errc() ? v : 0.0;
}

void CElementPropertiesDlg::SetFontDialog(FontDialog dialog) { FontHook() = std::move(dialog); }

CElementPropertiesDlg::CElementPropertiesDlg(CConstructionDoc& doc, CElement* element, QWidget* parent)
    : QDialog(parent), doc_(doc)
{
    setObjectName("dialog155");
    if (element != nullptr && doc_.elements != nullptr)
        doc_.elements->SelectAll(0, 1);

    // ---- Controls.
    m_visibleCheck = new QCheckBox(DialogText(30301), this);
    m_visibleCheck->setObjectName("id1055");
    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setObjectName("id1057");
    m_nameEdit->setMaxLength(kMaxElementNameChars);
    m_nameEdit->setToolTip(DialogText(30255));
    m_labelButton = StyledButton(this, 1058, QString());
    m_labelButton->setToolTip(DialogText(30256));
    m_labelPreview = new QLabel(this);
    m_labelPreview->setObjectName("id1185");
    m_labelPreview->setPixmap(LabelPicture(false));
    m_labelPreview->setToolTip(DialogText(30257));
    // A QLabel does not report presses by itself; eventFilter() catches them here and starts the
    // label drag.
    m_labelPreview->installEventFilter(this);
    m_iterP = StyledButton(this, 1168, "P");
    m_iterF = StyledButton(this, 1169, "F");
    m_iterC = StyledButton(this, 1170, "C");
    m_iterS = StyledButton(this, 1186, "S");
    m_iterP->setToolTip(DialogText(40245));
    m_iterF->setToolTip(DialogText(40240));
    m_iterC->setToolTip(DialogText(40250));
    m_iterS->setToolTip(DialogText(40255));
    m_colourPicker = new CXColourPicker(1052, this);
    m_colourPicker->SetCustomText(DialogText(30610));
    m_colourPicker->setToolTip(DialogText(30111));
    m_gradientButton = StyledButton(this, 1188, QString());
    m_gradientButton->setToolTip(DialogText(30550));
    m_fontButton = StyledButton(this, 1060, QString());
    m_fontButton->setToolTip(DialogText(30102));
    m_sizeCombo = NamedField<QComboBox>(this, 1053, 30215);
    m_shapeCombo = NamedField<QComboBox>(this, 1054, 30225);
    m_thicknessCombo = NamedField<QComboBox>(this, 1056, 30250);
    m_transparencyCombo = NamedField<QComboBox>(this, 1187, 30251);
    m_qualityCombo = NamedField<QComboBox>(this, 1067, 30252);
    m_parameterEdit = NamedField<QLineEdit>(this, 1233, 20665);
    m_stepOrCountEdit = NamedField<QLineEdit>(this, 1159, 0);
    m_ownEditorButton = StyledButton(this, 1059, DialogText(20640));
    m_invertButton = StyledButton(this, 1200, DialogText(30310));
    m_invertButton->setToolTip(DialogText(30310));

    // The box is connected to QDialog's accept and reject, which are virtual, so the buttons
    // arrive in the overrides of this class.
    auto* buttons = MakeOkCancelBox(this);

    // ---- Layout: name row, colour row, appearance rows, the kind's own row.
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(m_visibleCheck);
    nameRow->addWidget(m_nameEdit, 1);
    nameRow->addWidget(m_labelButton);
    nameRow->addWidget(m_labelPreview);
    for (CStyledButton* b : {m_iterP, m_iterF, m_iterC, m_iterS}) {
        b->setFixedWidth(24);
        nameRow->addWidget(b);
    }
    auto* colourRow = new QHBoxLayout;
    colourRow->addWidget(m_colourPicker, 4);
    colourRow->addWidget(m_gradientButton, 1);
    colourRow->addWidget(m_fontButton, 1);
    auto* grid = new QGridLayout;
    grid->addWidget(m_sizeCombo, 0, 0);
    grid->addWidget(m_shapeCombo, 0, 1);
    grid->addWidget(m_thicknessCombo, 1, 0);
    grid->addWidget(m_transparencyCombo, 1, 1);
    grid->addWidget(m_qualityCombo, 2, 0);
    // Shares its grid cell with the quality combo. The end of the constructor hides one of the
    // two.
    grid->addWidget(m_parameterEdit, 2, 0);
    grid->addWidget(m_stepOrCountEdit, 2, 1);
    grid->addWidget(m_ownEditorButton, 3, 0);
    grid->addWidget(m_invertButton, 3, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(nameRow);
    layout->addLayout(colourRow);
    layout->addLayout(grid);
    layout->addWidget(buttons);

    m_fontButton->SetBitmap(157, 0xFF00FF);
    m_labelButton->SetBitmap(158, 0xFF00FF);
    m_gradientButton->SetBitmap(212, 0xFF00FF);
    // Captions for the picture buttons where the pictures are missing,
    // never narrower than their captions.
    m_fontButton->setText(DialogText(30102));
    m_gradientButton->setText(DialogText(30550));
    m_labelButton->setText("A");
    for (CStyledButton* b : {m_fontButton, m_labelButton, m_gradientButton})
        b->setMinimumSize(std::max(30, b->sizeHint().width()), 26);
    m_labelButton->SetStyle(7);
    m_invertButton->SetStyle(7);
    m_ownEditorButton->SetFocusMark(1);
    for (CStyledButton* b : {m_iterP, m_iterF, m_iterC, m_iterS})
        b->SetStyle(7);

    connect(m_fontButton, &QAbstractButton::clicked, this, &CElementPropertiesDlg::OnFont);
    connect(m_ownEditorButton, &QAbstractButton::clicked, this, &CElementPropertiesDlg::OnOwnEditor);
    connect(m_gradientButton, &QAbstractButton::clicked, this, &CElementPropertiesDlg::OnGradient);
    // m_element is read when the signal arrives, not now, so the connection can be made before the
    // working copy exists.
    connect(m_colourPicker, &CXColourPicker::colourChanged, this, [this] {
        if (m_element != nullptr)
            m_element->style.gradientMode = 0;  // a plain colour replaces a gradient
    });

    // The controls exist but there is nothing to edit. With no working copy, accept() behaves like
    // reject().
    if (element == nullptr) {
        copy_.reset();
        return;
    }

    // ---- The element.
    const int kind = element->kind;
    const int code = element->code;
    m_labelPreview->hide();
    const bool noLabel = kind == 11 || kind == 12 || kind == 16 || kind == 17 || kind == 20 || kind == 21;
    m_labelButton->setVisible(!noLabel);
    // The preview, and with it the dragging, is offered only for a named element that has no font
    // of its own and belongs to a kind with a label.
    if (!noLabel && element->name && !element->name->empty() && GetElementFont(element) == nullptr)
        m_labelPreview->show();

    // From here on there are two elements: m_element in the working copy takes the edits, and
    // m_sourceElement stays as it was for IsChanged() to compare with. Writing to the source would
    // hide the change from that comparison.
    copy_ = std::make_unique<WorkingCopy>(doc_);
    m_sourceElement = element;
    m_element = copy_->Counterpart(element);
    // Without a counterpart the document is put back right away, and accept() later finds no
    // element and rejects.
    if (m_element == nullptr) {
        copy_->Restore();
        return;
    }
    m_element->selected = 1;
    // A measure is marked together with the elements it is measured from, in the working copy
    // alone.
    if (IsMeasureCode(code))
        for (int i = 0; i < m_element->parentCount; ++i)
            if (m_element->parents[i] != nullptr)
                m_element->parents[i]->selected = 1;
    doc_.UpdateViews();

    QString title;
    if (TheAppState() != nullptr)
        title = TheAppState()->ConstructionDescription(code);
    if (code == 10555) {
        std::string formula;
        if (const auto* c = dynamic_cast<const CCalculation*>(m_element); c != nullptr && c->formula)
            formula = *c->formula;
        title += ": " + Win1252ToQString(formula);
    }
    setWindowTitle(title);

    m_colourPicker->SetColour(m_element->style.colour);
    m_visibleCheck->setChecked(m_element->shown != 0);
    m_nameEdit->setText(m_element->name ? Win1252ToQString(*m_element->name) : QString());
    m_labelButton->SetChecked(m_element->labelShown ? 1 : 0);

    ComboAdapter sizes(m_sizeCombo), shapes(m_shapeCombo), thickness(m_thicknessCombo),
        quality(m_qualityCombo), transparency(m_transparencyCombo);
    // The font decides the layout: an element without one gets size, shape and transparency, while
    // one with a font gets the font button instead. For numbers and coordinates the shape combo is
    // then reused for the count of decimals.
    if (GetElementFont(m_element) == nullptr) {
        m_fontButton->hide();
        m_fontButton->setEnabled(false);
        FillSizeCombo(kind, &sizes);
        m_sizeCombo->setCurrentIndex(m_element->style.size);
        FillShapeCombo(kind, &shapes);
        m_shapeCombo->setCurrentIndex(m_element->style.shape);
        FillTransparencyCombo(&transparency);
        m_transparencyCombo->setEnabled(TakesTransparency(kind) != 0);
        m_transparencyCombo->setCurrentIndex(m_element->style.transparency);
    } else {
        m_transparencyCombo->hide();
        m_fontButton->show();
        m_fontButton->setEnabled(true);
        m_sizeCombo->setEnabled(false);
        if (kind == kKindNumber || kind == kKindCoordinates) {
            // The index equals the number of decimals, 0 to 8, which lets accept() store
            // currentIndex() directly. Adding or reordering entries would break that.
            for (int d = 0; d <= 8; ++d)
                m_shapeCombo->addItem(QString("%1 dec.").arg(d));
            const CNumber* n = kind == kKindNumber ? dynamic_cast<const CNumber*>(m_element)
                                                   : FirstCoordinate(m_element);
            m_oldDecimals = n != nullptr ? n->decimals : 0;
            // An index outside the nine entries would leave the combo without a selection, hence
            // the clamp.
            m_shapeCombo->setCurrentIndex(std::clamp(m_oldDecimals, 0, 8));
        } else {
            m_shapeCombo->setEnabled(false);
        }
    }

    if (OwnEditorCode(code)) {
        m_ownEditorButton->show();
        m_thicknessCombo->hide();
        // The button follows the rule of EditElementOnDoubleClick(), which opens the coordinates
        // editor only for a free point; for another parent it would close this dialog for nothing.
        if (code == 10300) {
            const CElement* p = m_element->parentCount > 0 ? m_element->parents[0] : nullptr;
            m_ownEditorButton->setEnabled(p != nullptr && (p->code == 10000 || p->code == 10001));
        }
    } else {
        m_ownEditorButton->hide();
        m_thicknessCombo->show();
    }

    const bool iteration = code == 11900;
    for (CStyledButton* b : {m_iterP, m_iterF, m_iterC, m_iterS})
        b->setVisible(iteration);

    m_stepOrCountEdit->hide();
    if (code == 10550) {
        const auto* n = dynamic_cast<const CFreeNumber*>(m_element);
        m_oldStep = n != nullptr ? n->step : 0.0;
        m_stepOrCountEdit->show();
        m_stepOrCountEdit->setEnabled(true);
        m_stepOrCountEdit->setText(NumberText(m_oldStep, 5, true));
        m_stepOrCountEdit->setToolTip(DialogText(20650));
    } else if (iteration) {
        auto* it = dynamic_cast<CIteration*>(m_element);
        if (it != nullptr) {
            m_oldP = it->showPoints ? 1 : 0;
            m_oldF = it->onlyLastLevel ? 1 : 0;
            m_oldC = it->fillSurfaces ? 1 : 0;
            m_oldS = it->levelGradient ? 1 : 0;
            m_iterP->SetChecked(m_oldP);
            m_iterF->SetChecked(m_oldF);
            m_iterC->SetChecked(m_oldC);
            m_iterS->SetChecked(m_oldS);
            m_oldCount = it->iterationDepth;
            // A depth that comes from a number element is displayed but cannot be typed over;
            // accept() and IsChanged() then leave the count out.
            countTyped_ = !it->depthFromNumber;
            m_stepOrCountEdit->show();
            m_stepOrCountEdit->setText(QString::number(m_oldCount));
            m_stepOrCountEdit->setEnabled(countTyped_);
            m_stepOrCountEdit->setToolTip(DialogText(40230));
        }
    }

    // The combo is filled for these kinds alone and stays empty for the rest. accept() tests the
    // same range, so change both together.
    if (kind >= 9 && kind <= 12) {
        m_thicknessCombo->setEnabled(true);
        FillThicknessCombo(&thickness);
        m_thicknessCombo->setCurrentIndex(m_element->style.thickness);
    } else {
        m_thicknessCombo->setEnabled(false);
    }
    if (kind == kKindCurve || kind == kKindSurface) {
        m_qualityCombo->setEnabled(true);
        FillQualityCombo(&quality);
        // A curve or surface of another code gets the list of qualities but no preselection from
        // the element.
        if (IsQualityCode(code))
            m_qualityCombo->setCurrentIndex(QualityOf(m_element));
    } else {
        m_qualityCombo->setEnabled(false);
    }
    m_gradientButton->setVisible(m_element->IsTraced() != 0);
    m_invertButton->setVisible(code == 12000);

    const CElement* host = code == 11500 && m_element->parentCount > 0 ? m_element->parents[0] : nullptr;
    if (host != nullptr && host->kind >= 2 && host->kind <= 7) {
        m_qualityCombo->hide();
        m_parameterEdit->show();
        m_parameterEdit->setText(NumberText(ParameterForDisplay(m_element), 8, true));
        // accept() reads the field back only when it was typed in. An untouched field therefore
        // never replaces parameterU with a value converted from its displayed text.
        m_parameterEdit->setModified(false);
    } else {
        m_qualityCombo->show();
        m_parameterEdit->hide();
    }

    // The size is settled after the controls have been shown or hidden, so that the dialog is
    // placed with its final size.
    adjustSize();
    PlaceOverView(this, doc_, 0);
}

// Also covers a dialog destroyed without OK or Cancel. After either of them Restore() is called
// once more here, so it has to stay harmless on a copy already committed or restored.
CElementPropertiesDlg::~CElementPropertiesDlg()
{
    if (copy_ != nullptr)
        copy_->Restore();
    if (doc_.elements != nullptr)
        doc_.elements->SelectAll(0, 1);
    doc_.UpdateViews();
}

// Converts the stored parameter to the value shown. On a line or ray it becomes a length: with
// points (0,0,0) and (3,4,0) the distance is 5, so a parameter of 0.5 at a unit scale of 2 shows
// 5. On a vector, segment, circle or arc it is shown as it is. A missing or different host gives
// 0.
double CElementPropertiesDlg::ParameterForDisplay(const CElement* point) const
{
    const auto* p = dynamic_cast<const CPointOnObject*>(point);
    const CElement* host = p != nullptr && p->parentCount > 0 ? p->parents[0] : nullptr;
    if (host == nullptr)
        return 0.0;
    if (host->kind == kKindLine || host->kind == kKindRay) {
        const auto* s = dynamic_cast<const CStraightElement*>(host);
        if (s == nullptr)
            return 0.0;
        const double dx = s->point2.x - s->point1.x, dy = s->point2.y - s->point1.y,
                     dz = s->point2.z - s->point1.z;
        return p->parameterU * std::sqrt(dx * dx + dy * dy + dz * dz) * doc_.unitScale;
    }
    if (host->kind == kKindVector || host->kind == kKindSegment || host->kind == kKindCircle ||
        host->kind == kKindArc)
        return p->parameterU;
    return 0.0;
}

// The inverse of ParameterForDisplay(), and the two must change together: in the same example a
// typed 5 gives 5 / 5 / 2 = 0.5.
double CElementPropertiesDlg::ParameterFromDisplay(const CElement* point, double value) const
{
    const CElement* host = point != nullptr && point->parentCount > 0 ? point->parents[0] : nullptr;
    if (host == nullptr)
        return 0.0;
    if (host->kind == kKindLine || host->kind == kKindRay) {
        const auto* s = dynamic_cast<const CStraightElement*>(host);
        if (s == nullptr)
            return 0.0;
        const double dx = s->point2.x - s->point1.x, dy = s->point2.y - s->point1.y,
                     dz = s->point2.z - s->point1.z;
        const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
        // Neither value can be divided by. The 0 returned is finite, so accept() stores it as the
        // parameter.
        if (length == 0.0 || doc_.unitScale == 0.0)
            return 0.0;
        return value / length / doc_.unitScale;
    }
    if (host->kind == kKindVector || host->kind == kKindSegment || host->kind == kKindCircle ||
        host->kind == kKindArc)
        return value;
    return 0.0;
}

// Compares the working copy with the source, and the m_new values with the m_old ones. The m_new
// values are set in accept(), so a call before that would not see what was typed.
bool CElementPropertiesDlg::IsChanged() const
{
    const CElement* a = m_element;
    const CElement* s = m_sourceElement;
    if (a == nullptr || s == nullptr)
        return false;
    // A typed parameter counts as a change even when its value is the same, as only the modified
    // mark is tested.
    if (m_parameterEdit->isVisible() && m_parameterEdit->isModified())
        return true;
    const ElementStyle& x = a->style;
    const ElementStyle& y = s->style;
    if (x.colour != y.colour || x.gradientMode != y.gradientMode || x.gradientColour1 != y.gradientColour1 ||
        x.gradientColour2 != y.gradientColour2 || a->shown != s->shown || a->labelShown != s->labelShown ||
        a->labelOffsetX != s->labelOffsetX || a->labelOffsetY != s->labelOffsetY || x.shape != y.shape ||
        x.size != y.size || x.thickness != y.thickness || x.transparency != y.transparency)
        return true;
    if (IsQualityCode(a->code) && QualityOf(a) != QualityOf(s))
        return true;
    if (StringsDiffer(a->name, s->name))
        return true;
    // The inversion is judged by the button itself, because the button's targets are not compared
    // here.
    if (m_newDecimals != m_oldDecimals || (m_invertButton->isVisible() && m_invertButton->m_checked))
        return true;
    if (a->code == 10550 && m_newStep != m_oldStep)
        return true;
    // With a depth taken from a number element, m_newCount is never set, so comparing it could
    // report a change nobody made.
    if (a->code == 11900 && ((countTyped_ && m_newCount != m_oldCount) || m_newP != m_oldP || m_newF != m_oldF ||
                             m_newC != m_oldC || m_newS != m_oldS))
        return true;
    // Fonts are not compared: confirming the font dialog is enough, even with the same font.
    return m_fontChanged;
}

// Copies the controls into the working copy and commits it if anything differs from the source. OK
// without a change ends like Cancel, so the document is restored and not replaced by an equal
// copy.
void CElementPropertiesDlg::accept()
{
    CElement* e = m_element;
    if (e == nullptr || copy_ == nullptr || !copy_->Open()) {
        reject();
        return;
    }
    const int kind = e->kind;
    e->style.colour = m_colourPicker->GetColour();
    e->shown = m_visibleCheck->isChecked() ? 1 : 0;
    // An empty combo has index -1. The stored value is kept then, instead of being overwritten
    // with an invalid one.
    auto selection = [](QComboBox* c, std::int32_t* field) {
        if (c->currentIndex() >= 0)
            *field = c->currentIndex();
    };
    if (kind >= 9 && kind <= 12)
        selection(m_thicknessCombo, &e->style.thickness);
    if (kind >= 9 && kind <= 15)
        selection(m_transparencyCombo, &e->style.transparency);
    if ((kind >= 9 && kind <= 15) || kind == kKindSurface)
        selection(m_shapeCombo, &e->style.shape);

    CElementList* list = copy_->Work();
    if (kind == kKindRegularPolygon) {
        // The parts of the polygon follow it directly in the list. All take its colour and
        // visibility, but only the last takes shape, thickness and transparency: with n = 6, parts
        // 1 to 5 keep theirs and part 6 changes. The null test stops at the end of the list.
        const int n = list->SubElementCount(e);
        CElement* s = e->next;
        for (int i = 1; i <= n && s != nullptr; ++i, s = s->next) {
            s->style.colour = e->style.colour;
            s->shown = e->shown;
            if (i == n) {
                s->style.shape = e->style.shape;
                s->style.thickness = e->style.thickness;
                s->style.transparency = e->style.transparency;
            }
        }
    } else if (kind == kKindRegularPolyhedron) {
        auto* solid = dynamic_cast<CRegularPolyhedron*>(e);
        // The vertex points come first among the parts and keep their own shape, thickness and
        // transparency. With 8 vertices, parts 1 to 8 take colour and visibility, and the full
        // style starts at part 9.
        const int vertices = solid != nullptr ? solid->vertexPointCount : 0;
        const int n = list->SubElementCount(e);
        CElement* s = e->next;
        for (int i = 1; i <= n && s != nullptr; ++i, s = s->next) {
            s->style.colour = e->style.colour;
            s->shown = e->shown;
            if (i > vertices) {
                s->style.shape = e->style.shape;
                s->style.thickness = e->style.thickness;
                s->style.transparency = e->style.transparency;
            }
        }
        // Has to follow the loop, which gives every part the same colour and would overwrite face
        // colours set earlier.
        if (solid != nullptr)
            solid->SetFaceColours();
    }
    e->labelShown = m_labelButton->m_checked ? 1 : 0;

    // With a font, the shape combo holds decimals or is disabled, so here its index goes to the
    // number and not to the style.
    if (GetElementFont(e) == nullptr) {
        selection(m_shapeCombo, &e->style.shape);
        selection(m_sizeCombo, &e->style.size);
    } else if (kind == kKindCoordinates || kind == kKindNumber) {
        CNumber* n = kind == kKindNumber ? dynamic_cast<CNumber*>(e) : FirstCoordinate(e);
        if (n != nullptr && m_shapeCombo->currentIndex() >= 0) {
            m_newDecimals = m_shapeCombo->currentIndex();
            n->decimals = m_newDecimals;
        } else {
            // Equal values keep IsChanged() from reporting a change of decimals when there is no
            // number or no selection.
            m_newDecimals = m_oldDecimals;
        }
    }

    const QString name = m_nameEdit->text();
    // An emptied field removes the name altogether instead of storing an empty one.
    if (name.isEmpty())
        e->name.reset();
    else
        e->name = QStringToWin1252(name.left(kMaxElementNameChars));

    if (auto* n = dynamic_cast<CFreeNumber*>(e); n != nullptr && e->code == 10550) {
        // The sign is dropped, so "-0,5" gives 0.5. Text without a number gives 0 and ends as
        // 0.01, and an infinite value is caught by the minimum below.
        double step = std::fabs(LeadingNumber(m_stepOrCountEdit->text()));
        // An empty step is the smallest; a huge or endless one the largest,
        // so that the construction can still be saved.
        if (step == 0.0 || std::isnan(step))
            step = 0.01;
        step = std::min(step, kLargestStep);
        m_newStep = step;
        n->step = step;
    }
    if (auto* it = dynamic_cast<CIteration*>(e); it != nullptr && e->code == 11900) {
        m_newP = m_iterP->m_checked ? 1 : 0;
        m_newF = m_iterF->m_checked ? 1 : 0;
        m_newC = m_iterC->m_checked ? 1 : 0;
        m_newS = m_iterS->m_checked ? 1 : 0;
        it->showPoints = m_newP;
        it->onlyLastLevel = m_newF;
        it->fillSurfaces = m_newC;
        it->levelGradient = m_newS;
        if (countTyped_) {
            const double typed = LeadingNumber(m_stepOrCountEdit->text());
            // The limit depends on the iteration's own data and is raised to at least 1, so that
            // the lowest allowed count always exists.
            const int limit = std::max(1, IterationDepthLimit(it->initialCount, it->rows));
            // Huge, endless and negative counts meet the same two edges.
            m_newCount = std::isnan(typed) || typed < 1.0 ? 1 : typed >= limit ? limit : static_cast<int>(typed);
            // With a limit of 8, typing 2.7 stores 2, 0 stores 1 and 1e999 stores 8. The limit is
            // tested before the cast because converting a double beyond the range of int is
            // undefined.
            it->iterationDepth = m_newCount;
        }
    }
    if (auto* l = dynamic_cast<CLocus*>(e); l != nullptr && IsQualityCode(e->code) && m_qualityCombo->currentIndex() >= 0)
        l->SetQuality(m_qualityCombo->currentIndex(), 0);
    else if (auto* s = dynamic_cast<CPointSurface*>(e); s != nullptr && m_qualityCombo->currentIndex() >= 0)
        s->SetQuality(m_qualityCombo->currentIndex());
    // Inverts in the working copy, so a restore undoes it with everything else.
    if (auto* b = dynamic_cast<CShowHideButton*>(e); b != nullptr && m_invertButton->m_checked)
        b->InvertTargets();
    if (m_parameterEdit->isVisible() && m_parameterEdit->isModified()) {
        double v = 0.0;
        auto* p = dynamic_cast<CPointOnObject*>(e);
        // Text that cannot be evaluated leaves the parameter as it was.
        if (p != nullptr && EvaluateText(m_parameterEdit->text(), doc_.angleMode, &v)) {
            // A length over a very short host can overflow: the parameter stays.
            const double t = ParameterFromDisplay(p, v);
            if (std::isfinite(t))
                p->parameterU = t;
        }
    }

    // Must come after all the writing above, and before QDialog::accept() hides the dialog:
    // isVisible() would then be false, and a typed parameter or an inversion would go unnoticed.
    if (!IsChanged()) {
        reject();
        return;
    }
    copy_->Commit();
    QDialog::accept();
}

// Escape and closing the window come here as well as Cancel. The drag ends first, since a hidden
// dialog must not keep the mouse grabbed. m_element is cleared because it points into the working
// copy being given up; the other handlers test it for null.
void CElementPropertiesDlg::reject()
{
    EndLabelDrag();
    if (copy_ != nullptr)
        copy_->Restore();
    m_element = nullptr;
    QDialog::reject();
}

void CElementPropertiesDlg::OnOwnEditor()
{
    if (m_sourceElement == nullptr || !OwnEditorCode(m_sourceElement->code))
        return;
    // The editor gets the source element, not the counterpart, whose working copy reject() gives
    // up. This dialog's exec() returns only after the editor has finished, because reject() hides
    // the dialog without leaving this function.
    CElement* source = m_sourceElement;
    // Every change made here is dropped; the saved list is current again.
    reject();
    EditElementOnDoubleClick(doc_, source);
}

void CElementPropertiesDlg::OnFont()
{
    CFont* own = m_element != nullptr ? GetElementFont(m_element) : nullptr;
    if (own == nullptr)
        return;
    // Works on a copy, so cancelling the font dialog changes nothing. The hook may change the
    // colour too, while QFontDialog offers none and the present colour stays. The colour goes
    // through the picker, where accept() reads it; the font goes straight into the working copy.
    CFont font = *own;
    COLORREF colour = m_colourPicker->GetColour();
    bool ok = false;
    if (FontHook()) {
        ok = FontHook()(&font, &colour, this);
    } else {
        const QFont chosen = QFontDialog::getFont(&ok, LogFontToQFont(font), this);
        if (ok)
            font = QFontToLogFont(chosen);
    }
    if (!ok)
        return;
    m_colourPicker->SetColour(colour);
    *own = font;
    m_fontChanged = true;
}

void CElementPropertiesDlg::OnGradient()
{
    if (m_element == nullptr)
        return;
    // The gradient dialog's result is stored only when accepted, and the views are updated at
    // once. Picking a plain colour afterwards sets the mode back to 0.
    CGradientDlg dialog(*m_element, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_element->style.gradientMode = CGradientDlg::ModeOf(dialog.m_style, dialog.m_reversed);
    m_element->style.gradientColour1 = dialog.m_colour1;
    m_element->style.gradientColour2 = dialog.m_colour2;
    doc_.UpdateViews();
}

void CElementPropertiesDlg::StartLabelDrag()
{
    // In the dialog's own coordinates: screen positions need not compare
    // with the pointer's (Wayland), where the pointer cannot be moved either.
    const QPoint centre = m_labelPreview->mapTo(this, m_labelPreview->rect().center());
    m_dragCentreX = centre.x();
    m_dragCentreY = centre.y();
    QCursor::setPos(mapToGlobal(centre));
    // The flag must be set before MoveLabel(), which ignores calls outside a drag. That first call
    // at the centre sets both offsets to 0, so each drag starts afresh and not from the old
    // position.
    m_draggingLabel = true;
    MoveLabel(m_dragCentreX, m_dragCentreY);
    // Keeps the moves and the release coming to the dialog even when the pointer leaves it.
    grabMouse(Qt::SizeAllCursor);
    m_labelPreview->setPixmap(LabelPicture(true));
}

// reject() calls this whether or not a drag is running; the flag makes the extra call do nothing.
void CElementPropertiesDlg::EndLabelDrag()
{
    if (!m_draggingLabel)
        return;
    m_labelPreview->setPixmap(LabelPicture(false));
    releaseMouse();
    m_draggingLabel = false;
}

// Half the pointer's distance from the centre becomes the offset, cut to a whole number and held
// within -49 to 49. The vertical axis is turned round, so up is positive: 30 right and 21 up gives
// 15 and 10, and 200 right gives 49.
void CElementPropertiesDlg::MoveLabel(int dialogX, int dialogY)
{
    if (!m_draggingLabel || m_element == nullptr || !m_element->name)
        return;
    auto offset = [](double d) { return std::clamp(static_cast<int>(d), -49, 49); };
    m_element->labelOffsetX = offset((dialogX - m_dragCentreX) * 0.5);
    m_element->labelOffsetY = offset((m_dragCentreY - dialogY) * 0.5);
    doc_.UpdateViews();
}

bool CElementPropertiesDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_labelPreview && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        StartLabelDrag();
        // The press is consumed here; the moves and the release that follow reach the dialog
        // itself through the mouse grab.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void CElementPropertiesDlg::mouseMoveEvent(QMouseEvent* event)
{
    if (m_draggingLabel) {
        // The position is in the dialog's coordinates, the same as the stored centre, so
        // MoveLabel() can subtract the two directly.
        const QPoint g = event->position().toPoint();
        MoveLabel(g.x(), g.y());
        return;
    }
    QDialog::mouseMoveEvent(event);
}

void CElementPropertiesDlg::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing another button does not end the drag.
    if (m_draggingLabel && event->button() == Qt::LeftButton) {
        EndLabelDrag();
        return;
    }
    QDialog::mouseReleaseEvent(event);
}
