/*
 * Shows a help collection in a window built on Qt's help engine. Open checks the collection,
 * registers its documentation in a working collection in a temporary folder, and calls
 * BuildWidgets once the engine and home_ are ready. Choices in the contents, index and search
 * results go through ShowPage, which checks that the page exists; links inside a page go to the
 * browser, which answers from the engine alone. Contents and indexes are made in the background,
 * so the Ready methods and searchDone_ tell callers when results can be used.
 */
#include "app/helpwindow.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHelpContentModel>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexModel>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QHelpSearchResultWidget>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

constexpr const char* kHelpScheme = "qthelp";
// Every page of the program's help lies in this virtual folder.
constexpr const char* kHomePage = "/doc/index.html";

// The page side: pages, pictures and style sheets of the collection only.
class CHelpBrowser final : public QTextBrowser {
public:
    CHelpBrowser(QHelpEngine& engine, QWidget* parent) : QTextBrowser(parent), engine_(engine)
    {
        setObjectName(QStringLiteral("HelpPage"));
        setOpenExternalLinks(false);
    }

    QVariant loadResource(int type, const QUrl& name) override
    {
        (void)type;
        // Pictures and style sheets usually have relative names: "a.css" on the page
        // doc/index.html becomes doc/a.css in the same namespace. The scheme test comes after
        // this, as a relative name has no scheme yet.
        const QUrl url = name.isRelative() ? source().resolved(name) : name;
        if (url.scheme() != QLatin1String(kHelpScheme))
            return {};
        return engine_.fileData(url);
    }

private:
    QHelpEngine& engine_;
};

QString Damaged(const QString& file) { return file + QStringLiteral("\rThe help file is damaged."); }

} // namespace

CHelpWindow::CHelpWindow() : QWidget(nullptr)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(tr("Kalvo Help"));
    resize(920, 640);
}

CHelpWindow::~CHelpWindow()
{
    // The engine's widgets and models go before the engine.
    delete tabs_;
    // Deleting a child takes it out of its parent, so the splitter does not delete these again.
    // They are null if Open failed before BuildWidgets, which delete accepts.
    delete browser_;
    // work_ is destroyed after this body, so the engine has let go of its files before the
    // temporary folder is removed.
    delete engine_;
}

std::unique_ptr<CHelpWindow> CHelpWindow::Open(const QString& collectionFile, QString* error)
{
    // Gives the null result that Open returns on each failure. A half-built window is destroyed on
    // the way out, together with its temporary folder.
    auto fail = [error](QString text) {
        if (error != nullptr)
            *error = std::move(text);
        return std::unique_ptr<CHelpWindow>();
    };
    const QFileInfo info(collectionFile);
    if (!info.isFile())
        return fail(collectionFile + QStringLiteral("\rFile not found."));

    // The documentation the collection names, read without changing it.
    QStringList documents;
    {
        // This first engine lives only in this block and hands on file names alone. Read-only must
        // be set before setupData, which opens the collection.
        QHelpEngineCore collection(info.absoluteFilePath());
        collection.setReadOnly(true);
        if (!collection.setupData())
            return fail(Damaged(collectionFile));
        for (const QString& ns : collection.registeredDocumentations())
            documents << collection.documentationFileName(ns);
    }
    // A collection without documentation counts as damaged; the documents.first() calls below rely
    // on at least one entry.
    if (documents.isEmpty())
        return fail(Damaged(collectionFile));

    std::unique_ptr<CHelpWindow> window(new CHelpWindow);
    if (!window->work_.isValid())
        return fail(window->work_.path() + QStringLiteral("\r") + window->work_.errorString());
    // The working collection takes the original's file name but lies in the temporary folder,
    // where setupData creates it.
    const QString working = QDir(window->work_.path()).filePath(info.fileName());
    window->engine_ = new QHelpEngine(working);
    QHelpEngine& engine = *window->engine_;
    // Registering documentation writes to the collection, so this one must be writable.
    engine.setReadOnly(false);
    if (!engine.setupData())
        return fail(working + QStringLiteral("\r") + engine.error());
    // One missing or unreadable document fails the whole opening, and the message names that
    // document.
    for (const QString& document : documents) {
        if (!QFileInfo(document).isFile())
            return fail(document + QStringLiteral("\rFile not found."));
        if (!engine.registerDocumentation(document))
            return fail(Damaged(document));
    }
    // Run again so that the engine takes in the documentation just registered.
    if (!engine.setupData())
        return fail(Damaged(collectionFile));
    // The first document's namespace is the host part of the home address, so the start page must
    // lie in that document.
    const QString ns = QHelpEngineCore::namespaceName(documents.first());
    window->home_ = QUrl(QStringLiteral("%1://%2%3").arg(QLatin1String(kHelpScheme), ns, QLatin1String(kHomePage)));
    // No data means no start page; the opening fails here instead of showing an empty browser.
    if (engine.fileData(window->home_).isEmpty())
        return fail(Damaged(documents.first()));

    window->BuildWidgets();
    return window;
}

// Widgets come first, then the connections, and last the indexing and the first page, so that no
// signal of these two is missed.
void CHelpWindow::BuildWidgets()
{
    QHelpEngine& engine = *engine_;
    auto* split = new QSplitter(Qt::Horizontal, this);
    tabs_ = new QTabWidget(split);
    tabs_->setObjectName(QStringLiteral("HelpTabs"));
    browser_ = new CHelpBrowser(engine, split);

    QHelpContentWidget* contents = engine.contentWidget();
    contents->setObjectName(QStringLiteral("HelpContents"));
    tabs_->addTab(contents, tr("Contents"));

    auto* indexPage = new QWidget;
    auto* indexLayout = new QVBoxLayout(indexPage);
    auto* lookFor = new QLabel(tr("&Look for:"), indexPage);
    indexField_ = new QLineEdit(indexPage);
    indexField_->setObjectName(QStringLiteral("HelpIndexField"));
    lookFor->setBuddy(indexField_);
    // The engine creates its widgets itself. The layout makes them children of the tab page, so
    // they are deleted with tabs_.
    QHelpIndexWidget* index = engine.indexWidget();
    index->setObjectName(QStringLiteral("HelpIndex"));
    indexLayout->addWidget(lookFor);
    indexLayout->addWidget(indexField_);
    indexLayout->addWidget(index);
    tabs_->addTab(indexPage, tr("Index"));

    // Created once the documentation is registered: the one indexing run
    // then covers every page.
    QHelpSearchEngine* search = engine.searchEngine();
    auto* searchPage = new QWidget;
    auto* searchLayout = new QVBoxLayout(searchPage);
    QHelpSearchQueryWidget* query = search->queryWidget();
    query->setObjectName(QStringLiteral("HelpSearchQuery"));
    QHelpSearchResultWidget* results = search->resultWidget();
    results->setObjectName(QStringLiteral("HelpSearchResults"));
    searchLayout->addWidget(query);
    searchLayout->addWidget(results, 1);
    tabs_->addTab(searchPage, tr("Search"));

    split->addWidget(tabs_);
    split->addWidget(browser_);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    // 290 and 630 add up to the window's initial width of 920. By the stretch factors above, extra
    // width goes to the page.
    split->setSizes({290, 630});
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(split);

    connect(contents, &QHelpContentWidget::linkActivated, this, [this](const QUrl& url) { ShowPage(url); });
    connect(indexField_, &QLineEdit::textChanged, index, [index](const QString& text) { index->filterIndices(text); });
    connect(indexField_, &QLineEdit::returnPressed, index, &QHelpIndexWidget::activateCurrentItem);
    connect(index, &QHelpIndexWidget::documentActivated, this,
            [this](const QHelpLink& document, const QString&) { ShowPage(document.url); });
    // A keyword with several pages opens the first one without asking.
    connect(index, &QHelpIndexWidget::documentsActivated, this,
            [this](const QList<QHelpLink>& documents, const QString&) {
                if (!documents.isEmpty())
                    ShowPage(documents.first().url);
            });
    connect(query, &QHelpSearchQueryWidget::search, this, [this, query] { Search(query->searchInput()); });
    connect(results, &QHelpSearchResultWidget::requestShowLink, this, [this](const QUrl& url) { ShowPage(url); });
    // Searching waits for the search index.
    query->setEnabled(false);
    // A later indexing run locks the query field again until it finishes.
    connect(search, &QHelpSearchEngine::indexingStarted, this, [this, query] {
        searchReady_ = false;
        query->setEnabled(false);
    });
    connect(search, &QHelpSearchEngine::indexingFinished, this, [this, query] {
        searchReady_ = true;
        query->setEnabled(true);
    });
    connect(search, &QHelpSearchEngine::searchingStarted, this, [this] { searchDone_ = false; });
    connect(search, &QHelpSearchEngine::searchingFinished, this, [this](int) { searchDone_ = true; });
    // The chapters show from the start.
    connect(engine.contentModel(), &QHelpContentModel::contentsCreated, contents,
            [contents] { contents->expandToDepth(0); });
    // The contents follow the page shown.
    connect(browser_, &QTextBrowser::sourceChanged, this, [contents](const QUrl& url) {
        // The exact address is tried first, then the page without its fragment: "a.html#part"
        // falls back to "a.html". A page outside the contents leaves the selection as it is.
        QModelIndex at = contents->indexOf(url);
        if (!at.isValid()) {
            QUrl page = url;
            page.setFragment(QString());
            at = contents->indexOf(page);
        }
        if (at.isValid())
            contents->setCurrentIndex(at);
    });
    // A tab chosen by a click is ready for typing, as one a command chose.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int tab) { FocusTab(tab); });
    search->scheduleIndexDocumentation();
    ShowPage(home_);
}

// With several pages for one identifier the first is taken. The empty address lets the caller
// choose a page of its own.
QUrl CHelpWindow::PageOfTopic(const QString& id) const
{
    const QList<QHelpLink> links = engine_->documentsForIdentifier(id);
    return links.isEmpty() ? QUrl() : links.first().url;
}

bool CHelpWindow::ShowPage(const QUrl& url)
{
    QUrl page = url;
    // The engine stores whole files, so the fragment is dropped for the check. The browser gets
    // the full address and scrolls to the place; on failure the old page stays.
    page.setFragment(QString());
    if (url.scheme() != QLatin1String(kHelpScheme) || engine_->fileData(page).isEmpty())
        return false;
    browser_->setSource(url);
    return true;
}

void CHelpWindow::ShowTab(Tab tab)
{
    tabs_->setCurrentIndex(tab);
    // currentChanged is not sent when the tab is already current, so the focus is set here as
    // well. When the tab does change, FocusTab runs twice, with the same result.
    FocusTab(tab);
}

void CHelpWindow::FocusTab(int tab)
{
    if (tab == kIndexTab)
        indexField_->setFocus();
    else if (tab == kSearchTab)
        engine_->searchEngine()->queryWidget()->setFocus();
}

bool CHelpWindow::ContentsReady() const
{
    const QHelpContentModel* model = engine_->contentModel();
    // Before the first run the model is idle but empty, so the row count is needed too. IndexReady
    // works the same way.
    return !model->isCreatingContents() && model->rowCount() > 0;
}

bool CHelpWindow::IndexReady() const
{
    const QHelpIndexModel* model = engine_->indexModel();
    return !model->isCreatingIndex() && model->rowCount() > 0;
}

QUrl CHelpWindow::CurrentPage() const { return browser_->source(); }

void CHelpWindow::Search(const QString& words)
{
    QHelpSearchEngine* search = engine_->searchEngine();
    // A search from the field itself finds the text already there; one from code puts its words
    // into the field.
    if (search->queryWidget()->searchInput() != words)
        search->queryWidget()->setSearchInput(words);
    // Cleared here and not only on searchingStarted, so a caller who checks at once does not take
    // the previous search's end for this one's.
    searchDone_ = false;
    search->search(words);
}

QList<QUrl> CHelpWindow::SearchHits() const
{
    QList<QUrl> out;
    QHelpSearchEngine* search = engine_->searchEngine();
    // Asks for the whole range from 0 to the count, not just the page of results on display.
    for (const auto& hit : search->searchResults(0, search->searchResultCount()))
        out << hit.url();
    return out;
}
