#include "app/lockkeys.h"

#include <QGuiApplication>

#if defined(KALVO_HAVE_X11)
// Xlib's macros (None, Bool, Status, ...) collide with Qt's names: it comes
// after every Qt header.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#endif

namespace {

#if defined(KALVO_HAVE_X11)
// Whether the named indicator ("Caps Lock", "Num Lock") is lit; nothing
// when the keyboard has no indicator of that name.
std::optional<bool> NamedIndicator(Display* display, const char* name, Atom& known)
{
    // Asked for on every key: the name's atom is looked up once.
    if (known == 0)
        known = XInternAtom(display, name, True);
    const Atom atom = known;
    if (atom == 0)
        return std::nullopt;
    Bool on = 0;
    Bool real = 0;
    if (!XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, &real))
        return std::nullopt;
    return on != 0;
}
#endif

} // namespace

std::optional<LockKeyState> ReadLockKeyState()
{
#if defined(KALVO_HAVE_X11)
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 != nullptr ? x11->display() : nullptr;
    if (display == nullptr)
        return std::nullopt;
    // The program keeps one display for its whole run.
    static Atom capsAtom = 0;
    static Atom numAtom = 0;
    const std::optional<bool> caps = NamedIndicator(display, "Caps Lock", capsAtom);
    const std::optional<bool> num = NamedIndicator(display, "Num Lock", numAtom);
    if (caps || num)
        return LockKeyState{caps.value_or(false), num.value_or(false)};
    // A keyboard without named indicators: the first two indicator bits
    // are Caps Lock and Num Lock by the core protocol's convention.
    unsigned int state = 0;
    if (XkbGetIndicatorState(display, XkbUseCoreKbd, &state) != Success)
        return std::nullopt;
    return LockKeyState{(state & 0x1u) != 0, (state & 0x2u) != 0};
#else
    return std::nullopt;
#endif
}
