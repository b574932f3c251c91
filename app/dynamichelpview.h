// The help view: the local help index "FarrowlineIndex.htm" of the program's
// folder, filling its pane without a frame. It shows local files only; a
// link elsewhere loads nothing.
#pragma once

#include <QTextBrowser>

class CDynamicHelpView final : public QTextBrowser {
    Q_OBJECT

public:
    static constexpr const char* kIndexPage = "FarrowlineIndex.htm";

    // `programFolder`: where the index page lies (the program's folder when
    // empty).
    explicit CDynamicHelpView(QString programFolder = {}, QWidget* parent = nullptr);

    // Shows the index page; with no program folder nothing is shown. A
    // missing page is shown as the browser shows a missing file.
    void OnInitialUpdate();
    QString IndexPath() const;

    QVariant loadResource(int type, const QUrl& url) override;

private:
    QString programFolder_;
};
