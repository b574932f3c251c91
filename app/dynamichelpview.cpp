/*
 * Shows a local index page in a text browser. The constructor puts up a placeholder text,
 * OnInitialUpdate replaces it with the page that IndexPath finds, and loadResource filters what
 * pages may load.
 */
#include "app/dynamichelpview.h"

#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QUrl>

CDynamicHelpView::CDynamicHelpView(QString programFolder, QWidget* parent)
    : QTextBrowser(parent), programFolder_(std::move(programFolder))
{
    setObjectName(QStringLiteral("DynamicHelpView"));
    // The page fills the pane: no border, no sunken edge.
    setFrameShape(QFrame::NoFrame);
    setOpenExternalLinks(false);
    setHtml(tr("Loading..."));
}

QString CDynamicHelpView::IndexPath() const
{
    const QString folder = programFolder_.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder_;
    if (folder.isEmpty())
        return {};
    return QDir(folder).filePath(QString::fromLatin1(kIndexPage));
}

void CDynamicHelpView::OnInitialUpdate()
{
    const QString path = IndexPath();
    if (path.isEmpty())
        return;
    setSource(QUrl::fromLocalFile(path));
}

QVariant CDynamicHelpView::loadResource(int type, const QUrl& url)
{
    // A relative address passes because the base class resolves it against the current page. An
    // http address is neither local nor relative and gets an empty value.
    if (!url.isLocalFile() && !url.isRelative() && url.scheme() != QLatin1String("qrc"))
        return {};
    return QTextBrowser::loadResource(type, url);
}
