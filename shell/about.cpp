/*
 * Builds and runs the modal About box. The constructor fills the dialog from top to bottom with
 * texts of the application's language table, so the table must be loaded before the box is made.
 * Each control gets an object name made of "id" and a number, by which it can be found from
 * outside. OK, Return and the keypad's Enter end in the same accept().
 */
#include "shell/about.h"

#include "dialogs/controls/color_controls.h"
#include "dialogs/controls/styled_button.h"
#include "shell/app.h"
#include "shell/help.h"
#include "shell/language.h"
#include "shell/splash.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QLabel* Picture(const QPixmap& pixmap, int id, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("id%1").arg(id));
    label->setPixmap(pixmap);
    // The fixed size keeps the layout from stretching the label beyond its picture.
    label->setFixedSize(pixmap.size());
    return label;
}

// A link in blue for link, visited link and hover; plain and disabled
// while the build has no address for it.
QLabel* Link(const QString& target, const QString& shown, int id, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("id%1").arg(id));
    // The test is on the shown text because the mail target always starts with "mailto:" and so is
    // never empty, even without an address.
    if (shown.isEmpty()) {
        label->setEnabled(false);
        return label;
    }
    label->setTextFormat(Qt::RichText);
    // Both texts are escaped because the label parses them as HTML: a quote would end the href
    // early. The two-argument arg() fills both places in one pass, so a "%2" inside an address is
    // not taken for a placeholder.
    label->setText(QStringLiteral("<a href=\"%1\" style=\"color:#0000ff\">%2</a>")
                       .arg(target.toHtmlEscaped(), shown.toHtmlEscaped()));
    label->setOpenExternalLinks(true);
    label->setTextInteractionFlags(Qt::TextBrowserInteraction);
    return label;
}

}  // namespace

QString CAboutDlg::ProgramName() { return QStringLiteral("ZEFT 3D").left(9); }

QString CAboutDlg::VersionLine(const QString& languageName, const QString& versionText)
{
    // The word brings its own spaces on both sides: a version text "7.0" gives "ZEFT 3D Version
    // 7.0".
    const QString word = IsSpanishLanguage(languageName) ? QStringLiteral(u" Versión ") : QStringLiteral(" Version ");
    return ProgramName() + word + versionText;
}

CAboutDlg::CAboutDlg(const CGeometryApp& app, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutDialog"));
    setWindowTitle(app.GetLangText(70000));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Picture(AboutTitlePicture(), 1002, this), 0, Qt::AlignHCenter);

    auto* versionLabel = new CColorLabel(this);
    versionLabel->setObjectName(QStringLiteral("id1004"));
    QFont bold = versionLabel->font();
    bold.setBold(true);
    versionLabel->setFont(bold);
    versionLabel->setText(VersionLine(app.GetLangText(1), app.VersionText));
    version_ = versionLabel;
    layout->addWidget(version_);

    translator_ = new QLabel(this);
    translator_->setObjectName(QStringLiteral("id1172"));
    // Reads as text 30015, then text 1 in brackets, a colon and text 2. Text 1 is also the
    // language name that VersionLine tests above.
    translator_->setText(app.GetLangText(30015) + QStringLiteral("[") + app.GetLangText(1) + QStringLiteral("]: ") +
                         app.GetLangText(2));
    layout->addWidget(translator_);

    auto* group = new QGroupBox(this);
    auto* grid = new QGridLayout(group);
    const QString web = MakerWebAddress();
    const QString mail = MakerMailAddress();
    web_ = Link(web, web, 1006, group);
    mail_ = Link(QStringLiteral("mailto:") + mail, mail, 1007, group);
    grid->addWidget(new QLabel(QStringLiteral("web:"), group), 0, 0);
    grid->addWidget(web_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("email:"), group), 1, 0);
    grid->addWidget(mail_, 1, 1);
    grid->setColumnStretch(1, 1);
    layout->addWidget(group);

    // Created without a parent; addLayout below hands it to the dialog's layout, which then owns
    // it.
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Picture(AboutSmallPicture(), 1005, this));
    bottom->addStretch(1);
    ok_ = new CStyledButton(this);
    ok_->setObjectName(QStringLiteral("id1"));
    ok_->setText(QStringLiteral("OK"));
    ok_->m_isDefault = true;
    ok_->m_gradient = true;
    ok_->setMinimumSize(75, 23);
    ok_->setFocus();
    connect(ok_, &QAbstractButton::clicked, this, &QDialog::accept);
    bottom->addWidget(ok_);
    layout->addLayout(bottom);
}

void CAboutDlg::keyPressEvent(QKeyEvent* event)
{
    // Key_Return is the main key and Key_Enter the keypad's. click() sends the same signal as the
    // mouse, so the connection to accept() serves both. Other keys, such as Escape, keep QDialog's
    // handling.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        ok_->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void OnAppAbout(const CGeometryApp& app, QWidget* parent)
{
    CAboutDlg dialog(app, parent);
    dialog.exec();
}
