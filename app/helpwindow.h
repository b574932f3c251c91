// The window of the program's help page: shows local pages only. A link to
// anywhere else loads nothing (the help never reaches the network).
#pragma once

#include <QTextBrowser>

class CHelpWindow final : public QTextBrowser {
    Q_OBJECT

public:
    explicit CHelpWindow(QWidget* parent = nullptr);

    void ShowPage(const QString& path);
    // Local files (and the page's own resources) only.
    QVariant loadResource(int type, const QUrl& url) override;
    static bool IsLocal(const QUrl& url);
};
