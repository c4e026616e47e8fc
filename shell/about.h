// The About box: the program's name and version, the translator of the
// language file and the links to the maker's web site and mail address.
#pragma once

#include <QDialog>

class CGeometryApp;
class CStyledButton;
class QLabel;

class CAboutDlg : public QDialog {
public:
    CAboutDlg(const CGeometryApp& app, QWidget* parent = nullptr);

    // The program's name of the string table (at most 9 characters).
    static QString ProgramName();
    // name + " Version " (or " Versión " for Spanish) + the version text.
    static QString VersionLine(const QString& languageName, const QString& versionText);

    QLabel* Version() const { return version_; }
    QLabel* Translator() const { return translator_; }
    QLabel* WebLink() const { return web_; }
    QLabel* MailLink() const { return mail_; }
    CStyledButton* OkButton() const { return ok_; }

protected:
    // Enter presses the default button, OK.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* version_ = nullptr;
    QLabel* translator_ = nullptr;
    QLabel* web_ = nullptr;
    QLabel* mail_ = nullptr;
    CStyledButton* ok_ = nullptr;
};

// Command 57664: the About box, modal; its result is not used.
void OnAppAbout(const CGeometryApp& app, QWidget* parent);
