// The program's help: which help page each window, pane and dialog kind and
// each command has, and every road to the help window: the Help menu's
// commands, F1 in any window (the page of the window or dialog with the
// focus), a dialog's help button, and a click in the context-help mode
// (Shift+F1) on a button, a menu command or a window.
//
// Pages are named by topic identifiers that the help collection maps to
// pages ("window.main", "dialog.chartexport", "command.32927"): the program
// names topics, the collection decides where they are explained.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <span>

class CHelpWindow;
class QWidget;

class CHelpSystem final : public QObject {
    Q_OBJECT

public:
    // A window, pane or dialog kind (its class name, or the object name of a
    // window made without a class of its own) and its topic.
    struct Topic {
        const char* kind;
        const char* id;
    };
    static std::span<const Topic> Topics();
    // The topic of command `id`: "command.<id>".
    static QString CommandTopic(int id);
    // The topic of the innermost named kind that `widget` lies in; empty
    // when none is named.
    static QString TopicOf(const QWidget* widget);

    // `mainWindow` is where a request without a window of its own points.
    explicit CHelpSystem(QWidget* mainWindow);
    ~CHelpSystem() override;

    // The help collection; the help opens it at the first request.
    void SetCollectionFile(const QString& path) { collectionFile_ = path; }
    const QString& CollectionFile() const { return collectionFile_; }

    // Each shows the help window, or says in a message why it cannot (the
    // collection missing or damaged, naming the file) and returns false.
    bool ShowContents();
    bool ShowSearch();
    bool ShowTopic(const QString& id);
    // The page of the kind `origin` lies in; the main window's without one.
    bool ShowContextHelp(QWidget* origin);

    // The window while it exists.
    CHelpWindow* Window() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool EnsureWindow();
    void Present();
    // Back to a window of its own once the modal dialog it was shown over
    // goes.
    void ReleaseFromDialog();
    // The topic of what a click in the context-help mode hit.
    QString TopicOfClick(QWidget* widget, const QPoint& pos) const;

    QPointer<QWidget> mainWindow_;
    QString collectionFile_;
    QPointer<CHelpWindow> window_;
    QPointer<QWidget> dialog_;
};
