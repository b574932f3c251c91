// The document template of every document of the program. Besides the
// framework's template it writes its share of the workspace file: the count
// of its open documents, then each behind its run-time class name, last
// opened first. Loading makes each document again through the template that
// its class name chooses (whatever template's share is being read) and lets
// the new document read its own data.
#pragma once

#include "framework/doctemplate.h"
#include "workspace/workspacetemplatepart.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace fw {
class Document;
}

class CMyMultiDocTemplate final : public fw::DocTemplate, public WorkspaceTemplatePart {
    Q_OBJECT

public:
    // The class names a template share may hold, in the order they are
    // compared (exactly, letter case included).
    static constexpr const char* kKnownClasses[] = {"CHtmlPageDoc", "CContTSDoc", "CBurstTSDoc", "CContTSProcDoc",
                                                   "CBurstTSProcDoc"};
    // Every template of the program uses the strings of resource 129.
    static constexpr const char* kTemplateStrings =
        "Gundo\nUntitled\nWorkspace Document\nWorkspaces (*.qwf)\n.qwf\nGundo.Document\nWorkspace Document";

    // Finds the template of a class name among the program's templates.
    using TemplateFinder = std::function<CMyMultiDocTemplate*(const std::string& className)>;

    CMyMultiDocTemplate(std::string docClassName, FrameFactory frames = {});

    // Where loading finds the template of a class name; without one, only
    // this template's own class is known.
    void SetTemplateFinder(TemplateFinder finder) { finder_ = std::move(finder); }

    // The open documents, last opened first.
    std::vector<fw::Document*> GetDocumentList() const;

    // An entry whose class name is none of the known five, or whose
    // document cannot be made, ends the load with the archive's bad-format
    // error: its data carries no length, so it can be neither skipped nor
    // read into another document.
    void Serialize(fw::Archive& ar) override;
    void DiscardLoaded() override;

    // A new frame shows maximised while a workspace is read; a child frame
    // puts itself up (its views' initial update, then its activation).
    void InitialUpdateFrame(QMdiSubWindow& frame, fw::Document& doc, bool makeVisible) override;

private:
    TemplateFinder finder_;
    // The documents the last load made, with the template that holds each.
    std::vector<std::pair<CMyMultiDocTemplate*, fw::Document*>> loaded_;
};
