// Something that handles commands of the menus, toolbars and keys, by
// command id: the application, the frames, the views and the documents.
// Documents live below the window layer, so the target carries no Qt: the
// router of the window side (framework/commandrouter.h) asks the targets in
// turn and turns their answers into the state of the actions.
//
// A target keeps two small tables: the commands it handles and the update
// rules it has. Register them in the constructor:
//     OnCommand(32917, [this] { Play(); });
//     OnUpdate(32917, [this](CommandState& s) { s.checked = playState_ == 1; });
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fw {

// What an update rule may decide about one command. The router starts from
// "enabled, not checked" and hands the state to the first update rule found.
struct CommandState {
    int id = 0;
    bool enabled = true;
    bool checked = false;
    bool radio = false;                 // checked shown as a radio mark
    std::optional<std::string> text;    // a new menu text ("&" mnemonics kept)
    bool removed = false;               // take the menu item out (with one adjacent separator)
};

class CommandTarget {
public:
    using Handler = std::function<void(int id)>;
    using UpdateRule = std::function<void(CommandState& state)>;

    CommandTarget() = default;
    virtual ~CommandTarget() = default;
    CommandTarget(const CommandTarget&) = delete;
    CommandTarget& operator=(const CommandTarget&) = delete;

    // Runs the handler of `id` when this target has one; true when it ran.
    virtual bool ExecuteCommand(int id);
    // Whether this target has a handler for `id` (no side effects).
    virtual bool HasCommandHandler(int id) const;
    // Runs the update rule of `state.id` when this target has one; true
    // when it ran (the router then stops looking).
    virtual bool UpdateCommand(CommandState& state);

protected:
    void OnCommand(int id, std::function<void()> handler);
    void OnCommandRange(int first, int last, Handler handler);
    void OnUpdate(int id, UpdateRule rule);
    void OnUpdateRange(int first, int last, UpdateRule rule);

private:
    struct Entry {
        int first;
        int last;
        Handler handler;
        UpdateRule rule;
    };
    const Entry* FindHandler(int id) const;
    const Entry* FindRule(int id) const;

    std::vector<Entry> handlers_;
    std::vector<Entry> rules_;
};

} // namespace fw
