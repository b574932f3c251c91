// Where a request for help goes: a dialog's help button, F1 in a window that
// the main window's keys do not reach, a click in the context-help mode. The
// application installs the handler (its help window); the layers below only
// say which widget asked, and the handler opens the page of that widget's
// window or dialog kind.
#pragma once

#include <functional>

class QWidget;

namespace fw {

using HelpHandler = std::function<void(QWidget* origin)>;

// Installs `handler` (an empty one removes it).
void SetHelpHandler(HelpHandler handler);
// Hands `origin` to the handler; false when none is installed.
bool RequestHelp(QWidget* origin);

} // namespace fw
