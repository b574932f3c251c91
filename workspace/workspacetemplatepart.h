// One document template's share of the workspace file, as the workspace
// document sees it: the open documents of that template, each behind its
// class name. The workspace file holds five such parts in a fixed order; the
// application's templates implement them, tests use fakes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fw {
class Archive;
}

class WorkspaceTemplatePart {
public:
    virtual ~WorkspaceTemplatePart() = default;
    // Stores the template's documents, or loads them and creates the
    // documents anew. Archive errors propagate.
    virtual void Serialize(fw::Archive& ar) = 0;
    // Closes every document the last load created. Called when the workspace
    // load fails after this part began to load, so that no half-built
    // documents remain.
    virtual void DiscardLoaded() = 0;
};

// The five parts, in the order of the workspace file.
enum class WorkspacePart : int {
    StartPage = 0,
    ContinuousRaw = 1,
    WaveRaw = 2,
    ContinuousProcessed = 3,
    WaveProcessed = 4,
};
inline constexpr std::size_t kWorkspacePartCount = 5;

// The document count that begins a part: an int32; 0 or less means no
// documents. A count that cannot fit the bytes left (each document takes at
// least its class name's one-byte prefix) raises the archive's bad-format
// error before anything is created.
std::int32_t ReadWorkspaceDocumentCount(fw::Archive& ar);
