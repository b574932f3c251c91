#include "framework/helprequest.h"

#include <utility>

namespace fw {

namespace {

HelpHandler& Handler()
{
    static HelpHandler handler;
    return handler;
}

} // namespace

void SetHelpHandler(HelpHandler handler) { Handler() = std::move(handler); }

bool RequestHelp(QWidget* origin)
{
    // A copy: the handler may install another while it runs.
    const HelpHandler handler = Handler();
    if (!handler)
        return false;
    handler(origin);
    return true;
}

} // namespace fw
