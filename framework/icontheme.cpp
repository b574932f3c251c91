#include "framework/icontheme.h"

#include "framework/commandtable.h"

#include <QApplication>
#include <QIconEngine>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <QStringList>

#include <utility>

// The resource of a static library is brought in by name, outside any
// namespace.
static void InitIconResource() { Q_INIT_RESOURCE(icons); }

namespace fw {

namespace {

// A theme icon drawn at its own size: a theme that draws 22 pixels where 24
// are asked for (Breeze draws its toolbar icons so) would be scaled and
// blurred; its own drawing stands in the middle instead, one pixel of margin
// around. Sizes it draws, and sizes far from any it draws, pass through.
class CrispIconEngine final : public QIconEngine {
public:
    explicit CrispIconEngine(QIcon icon) : icon_(std::move(icon)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal scale = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap p = scaledPixmap(rect.size() * scale, mode, state, scale);
        p.setDevicePixelRatio(scale);
        painter->drawPixmap(rect.topLeft(), p);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }
    // `size` in device pixels, as QIcon asks.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        const QSize logical = scale > 0 ? size / scale : size;
        const QSize drawn = DrawnSize(logical, mode, state);
        QPixmap inner = icon_.pixmap(drawn, scale, mode, state);
        if (drawn == logical || inner.isNull())
            return inner;
        QPixmap out(size);
        out.fill(Qt::transparent);
        QPainter painter(&out);
        inner.setDevicePixelRatio(1.0);
        painter.drawPixmap((size.width() - inner.width()) / 2, (size.height() - inner.height()) / 2, inner);
        return out;
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override { return icon_.availableSizes(mode, state); }
    QString iconName() override { return icon_.name(); }
    bool isNull() override { return icon_.isNull(); }
    QString key() const override { return QStringLiteral("KalvoCrisp"); }
    QIconEngine* clone() const override { return new CrispIconEngine(icon_); }

private:
    // The largest size the theme draws within `size`, when it is at most an
    // eighth smaller; else `size`.
    QSize DrawnSize(const QSize& size, QIcon::Mode mode, QIcon::State state) const
    {
        QSize best;
        for (const QSize& s : icon_.availableSizes(mode, state))
            if (s.width() <= size.width() && s.height() <= size.height() && s.width() > best.width())
                best = s;
        if (best.isValid() && (size.width() - best.width()) * 8 <= size.width())
            return best;
        return size;
    }

    QIcon icon_;
};

QIcon ThemeIcon(const char* name)
{
    if (name == nullptr)
        return {};
    UseProgramIconTheme();
    QIcon icon = QIcon::fromTheme(QString::fromLatin1(name));
    return icon.isNull() ? icon : QIcon(new CrispIconEngine(std::move(icon)));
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
