// The program's help window: the pages of the help collection that lies
// beside the program, with three tabs at the left ("Contents", the tree of
// the pages; "Index", the keywords with a field to look one up; "Search",
// full-text search over every page) and the page at the right. Pages come
// from the collection only: a link to anywhere else loads nothing.
//
// The collection is read as it lies and never changed; the help engine works
// on a collection of its own in a private folder that registers the
// collection's documentation, so the search index can be written also when
// the program's folder is read-only.
#pragma once

#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>

#include <memory>

class QHelpEngine;
class QLineEdit;
class QTabWidget;
class QTextBrowser;

class CHelpWindow final : public QWidget {
    Q_OBJECT

public:
    enum Tab { kContentsTab = 0, kIndexTab = 1, kSearchTab = 2 };

    // The window on the collection `collectionFile`, or null with `error`
    // set to the message (the file at fault, "\r", what is wrong) when the
    // collection or a documentation file it names is missing or damaged.
    static std::unique_ptr<CHelpWindow> Open(const QString& collectionFile, QString* error);
    ~CHelpWindow() override;

    // The page `id` names (a keyword identifier of the collection: the
    // topics of the window kinds and commands), or an empty address.
    QUrl PageOfTopic(const QString& id) const;
    // The collection's first page.
    QUrl HomePage() const { return home_; }
    // Shows the page at `url`; false when the collection holds no such page.
    bool ShowPage(const QUrl& url);
    void ShowTab(Tab tab);

    QHelpEngine& Engine() const { return *engine_; }
    QTabWidget* Tabs() const { return tabs_; }
    QTextBrowser* Browser() const { return browser_; }
    QLineEdit* IndexField() const { return indexField_; }
    QUrl CurrentPage() const;
    // The contents tree, the index and the search index are made in the
    // background once the window opens.
    bool ContentsReady() const;
    bool IndexReady() const;
    bool SearchReady() const { return searchReady_; }
    // Runs a search as the "Search" tab's field does; the results come
    // when the engine reports them (SearchDone()).
    void Search(const QString& words);
    bool SearchDone() const { return searchDone_; }
    // The addresses of the pages the last search found.
    QList<QUrl> SearchHits() const;

private:
    CHelpWindow();
    void BuildWidgets();
    // The field of the index or the search takes the keys.
    void FocusTab(int tab);

    QTemporaryDir work_;
    QHelpEngine* engine_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QTextBrowser* browser_ = nullptr;
    QLineEdit* indexField_ = nullptr;
    QUrl home_;
    bool searchReady_ = false;
    bool searchDone_ = false;
};
