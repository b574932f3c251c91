// The About box: the program's name and version, what it is for, and two
// links (the maker's web site and its support e-mail address) that open
// through the desktop's shell services.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;

class CAboutDlg : public QDialog {
    Q_OBJECT

public:
    static constexpr int kResourceId = 100;
    static constexpr const char* kDescription = "Current data display and analysis program.";

    struct Texts {
        QString appName;        // "Kalvo": the caption
        QString versionText;    // "Version 1.15.07"
        QString webAddress;     // the web link's target
        QString webText;        // and its text
        QString mailAddress;    // "mailto:" + this is the e-mail link's target
        QString notice;         // the maker's notice line
    };

    explicit CAboutDlg(const Texts& texts, QWidget* parent = nullptr);

    QLabel* VersionLine() const { return version_; }
    QLabel* Description() const { return description_; }
    QLabel* WebLink() const { return web_; }
    QLabel* MailLink() const { return mail_; }
    QLabel* NoticeLine() const { return notice_; }

    // Opens a link's target through the shell services (what a click on a
    // link does).
    static void OpenLink(const QString& target);

private:
    QLabel* version_ = nullptr;
    QLabel* description_ = nullptr;
    QLabel* web_ = nullptr;
    QLabel* mail_ = nullptr;
    QLabel* notice_ = nullptr;
};
