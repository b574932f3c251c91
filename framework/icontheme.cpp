#include "framework/icontheme.h"

#include "framework/commandtable.h"

#include <QApplication>
#include <QStringList>

// The resource of a static library is brought in by name, outside any
// namespace.
static void InitIconResource() { Q_INIT_RESOURCE(icons); }

namespace fw {

namespace {

QIcon ThemeIcon(const char* name)
{
    if (name == nullptr)
        return {};
    UseProgramIconTheme();
    return QIcon::fromTheme(QString::fromLatin1(name));
}

} // namespace

void UseProgramIconTheme()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    InitIconResource();
    // The program's own theme first; the themes it inherits from lie where
    // the system installs them, whatever the desktop says.
    QStringList paths{QStringLiteral(":/icons")};
    for (const QString& p : QIcon::themeSearchPaths())
        if (!paths.contains(p))
            paths << p;
    if (!paths.contains(QStringLiteral("/usr/share/icons")))
        paths << QStringLiteral("/usr/share/icons");
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(QString::fromLatin1(kIconThemeName));
    QIcon::setFallbackThemeName(QStringLiteral("hicolor"));
    QApplication::setWindowIcon(QIcon::fromTheme(QString::fromLatin1(kProgramIconName)));
}

QIcon CommandIcon(int id)
{
    const CommandInfo* info = FindCommand(id);
    return info != nullptr ? ThemeIcon(info->icon) : QIcon();
}

QIcon PaneIcon(int paneId) { return ThemeIcon(PaneIconName(paneId)); }

} // namespace fw
