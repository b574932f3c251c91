#include "app/helpwindow.h"

#include <QUrl>

CHelpWindow::CHelpWindow(QWidget* parent) : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(tr("Kalvo Help"));
    setOpenExternalLinks(false);
    resize(720, 640);
}

void CHelpWindow::ShowPage(const QString& path)
{
    setSource(QUrl::fromLocalFile(path));
}

bool CHelpWindow::IsLocal(const QUrl& url)
{
    return url.isRelative() || url.isLocalFile() || url.scheme() == QLatin1String("qrc");
}

QVariant CHelpWindow::loadResource(int type, const QUrl& url)
{
    if (!IsLocal(url))
        return {};
    return QTextBrowser::loadResource(type, url);
}
