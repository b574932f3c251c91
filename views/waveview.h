// CWaveView: what the five views of the wave documents share. Each holds
// its graphs of one class, makes its default graph at the initial update
// (unless the graphs come from a workspace file being read), refills every
// graph on an update with a hint and on "&Refresh Window", answers its
// toolbar's quantity commands, and knows the child frame it sits in, where
// its messages go.
//
// Archive (inside the document's part of the workspace file):
//   graphs   int32 count, then each graph's archive
// (the directional-spectrum view stores its one graph differently).
#pragma once

#include "charts/peview.h"
#include "documents/burststsdoc.h"
#include "documents/mydocument.h"

#include <QDialog>

#include <span>

namespace fw {
class Archive;
}

class CWaveView : public CPEView, public FramedView, public ArchivedView, public WaveGraphView {
    Q_OBJECT

public:
    // A quantity command of a toolbar and the quantity (or spectrum type)
    // it shows.
    struct QuantityCommand {
        int command;
        int quantity;
    };

    // The frame the view sits in, and where its messages go (set by the
    // frame; the parent widget when not set).
    DocumentFrame* frame = nullptr;
    QObject* frameObject = nullptr;

    void OnInitialUpdate() override;
    void OnUpdate(fw::DocumentObserver* sender, std::intptr_t hint) override;
    DocumentFrame* GetParentFrame() override { return frame; }
    void Serialize(fw::Archive& ar) override;

    // Adds the view's graph with its defaults and default axes (also when
    // the document asks its views to make their charts anew).
    void CreateGraph() override = 0;
    // Shows or hides the axis of `quantity` (the directional-spectrum view:
    // the spectrum type) and refills the graph.
    virtual void SwitchSeries(CPEGraph* graph, int quantity) = 0;
    // Whether the button of `quantity` shows its check mark.
    virtual bool IsQuantityShown(CPEGraph& graph, int quantity) const;

    // The wave document shown (raw or processed), or null.
    CBurstTSDoc* WaveDocument() const;

protected:
    CWaveView(fw::Document* document, QWidget* parent);

    // The class name the view makes its graphs of.
    virtual const char* GraphClassName() const = 0;
    // Each command switches the current graph's quantity; its update rule
    // checks the button while the quantity shows. Without a current graph
    // neither does anything.
    void AddQuantityCommands(std::span<const QuantityCommand> commands);
    // A graph read from the workspace: its custom menus, axes and refresh.
    CPEGraph* LoadWaveGraph(fw::Archive& ar);
    QObject* FrameReceiver() const;
    bool IsReadingWorkspace() const;
};
