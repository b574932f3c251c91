// The wait cursor over the whole application for the life of a scope, as
// long operations show it. Nested scopes stack.
#pragma once

#include <QApplication>
#include <QCursor>

namespace fw {

class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace fw
