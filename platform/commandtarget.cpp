/*
 * Finds and runs the handler or the update rule registered for a command id. Registering appends
 * an entry to one of two vectors, and a lookup scans that vector for an inclusive id range; a
 * single id is a range with equal ends. Handlers and rules are searched apart, so an id may have
 * one without the other.
 */
#include "platform/commandtarget.h"

namespace fw {

bool CommandTarget::ExecuteCommand(int id)
{
    const Entry* e = FindHandler(id);
    if (!e)
        return false;
    // A handler may replace the tables (or end the target): run a copy.
    const Handler handler = e->handler;
    handler(id);
    return true;
}

bool CommandTarget::HasCommandHandler(int id) const { return FindHandler(id) != nullptr; }

bool CommandTarget::UpdateCommand(CommandState& state)
{
    const Entry* e = FindRule(state.id);
    if (!e)
        return false;
    // Copied as in ExecuteCommand: a rule that registers another may make rules_ reallocate, which
    // would leave `e` dangling.
    const UpdateRule rule = e->rule;
    rule(state);
    return true;
}

void CommandTarget::OnCommand(int id, std::function<void()> handler)
{
    // The wrapper drops the id, so handlers with and without a parameter share one Entry type.
    handlers_.push_back({id, id, [h = std::move(handler)](int) { h(); }, {}});
}

void CommandTarget::OnCommandRange(int first, int last, Handler handler)
{
    handlers_.push_back({first, last, std::move(handler), {}});
}

void CommandTarget::OnUpdate(int id, UpdateRule rule) { rules_.push_back({id, id, {}, std::move(rule)}); }

void CommandTarget::OnUpdateRange(int first, int last, UpdateRule rule)
{
    rules_.push_back({first, last, {}, std::move(rule)});
}

// The first registration that covers the id wins, as in a message map.
const CommandTarget::Entry* CommandTarget::FindHandler(int id) const
{
    for (const Entry& e : handlers_)
        if (id >= e.first && id <= e.last)
            return &e;
    return nullptr;
}

const CommandTarget::Entry* CommandTarget::FindRule(int id) const
{
    for (const Entry& e : rules_)
        if (id >= e.first && id <= e.last)
            return &e;
    return nullptr;
}

} // namespace fw
