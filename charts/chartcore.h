// pe::ChartCore: the part of a chart that is plain data. It keeps the
// property store, applies the entry rules (the working axis 3006 and its
// refusal, axis-scoped ids, the ids only the chart computes), keeps the zoom
// stack and writes and reads the state block. pe::Chart adds the drawing,
// pe::FakeChart the record of calls; neither repeats these rules.
#pragma once

#include "charts/chartapi.h"
#include "charts/propertystore.h"
#include "charts/stateblock.h"

#include <string>
#include <vector>

namespace pe {

// One entry call as the fake records it.
enum class Entry {
    SetInt, GetInt, SetText, GetText, SetArray, ClearArray, SetArrayRange, GetArray, SetElem, GetElem, Set2D,
    Get2D, Reinit, ReinitPartial, RebuildImage, Redraw, Invalidate, Move, Convert, StoreState, LoadState,
    Customize, ExportDialog, Export, Print, UndoZoom
};

// `value` is the value set or read, written out: integers in decimal,
// numbers in their shortest exact form, texts as they are, arrays as
// "[a, b]"; `index` and `column` are -1 where the entry has none.
struct Call {
    Entry entry;
    int id = 0;
    int index = -1;
    int column = -1;
    std::string value;
    friend bool operator==(const Call&, const Call&) = default;
};
std::string ToString(const Call& call);
std::string ToString(Entry entry);

class ChartCore : public ChartApi {
public:
    ChartCore(int chartId, int kind);

    int chartId() const override { return chartId_; }

    int setInt(int id, std::int32_t value) override;
    std::int32_t getInt(int id) override;
    int setText(int id, std::string_view text) override;
    std::string getText(int id) override;
    int setArray(int id, std::span<const double> values) override;
    int setArray(int id, std::span<const float> values) override;
    int setArray(int id, std::span<const std::int32_t> values) override;
    int clearArray(int id) override;
    int setArrayRange(int id, std::size_t first, std::span<const double> values) override;
    int setArrayRange(int id, std::size_t first, std::span<const float> values) override;
    int setArrayRange(int id, std::size_t first, std::span<const std::int32_t> values) override;
    std::vector<double> getDoubles(int id) override;
    std::vector<float> getFloats(int id) override;
    std::vector<std::int32_t> getInts(int id) override;
    std::vector<std::string> getTexts(int id) override;
    int setElem(int id, int index, double value) override;
    int setElemText(int id, int index, std::string_view text) override;
    bool getElem(int id, int index, double& value) override;
    bool getElemText(int id, int index, std::string& text) override;
    int set2D(int id, int row, int column, double value) override;
    int set2DText(int id, int row, int column, std::string_view text) override;
    bool get2D(int id, int row, int column, double& value) override;
    bool get2DText(int id, int row, int column, std::string& text) override;

    std::vector<std::uint8_t> storeState() override;
    bool loadState(std::span<const std::uint8_t> block) override;
    void undoZoom() override;

    const PropertyStore& store() const noexcept { return store_; }
    const std::vector<ZoomFrame>& zoomStack() const noexcept { return zooms_; }
    // Stacked axes in use: the entries of 3001, at least 1, at most 16.
    int axisCount() const;
    int workingAxis() const { return store_.GetInt(prop::kWorkingAxis, 0); }

protected:
    // Writes that bypass the owner's rules (computed ids, user changes made
    // in the chart's own dialogs and menus).
    PropertyStore& mutableStore() noexcept { return store_; }
    // A user zoom: pushes the window and sets 3248/3249, 3284/3285 (one
    // axis only) and 3283 = 1.
    void pushZoom(const ZoomFrame& frame);
    // Undoes one zoom step; true when something was undone.
    bool popZoom();

    // The value of a computed integer array (2610, 2637, 3049, 3051) for
    // the given axis; the core returns what the store holds.
    virtual std::vector<std::int32_t> computedInts(int id, int axis);
    // Called after a state block was taken in.
    virtual void stateLoaded() {}
    // Every entry call passes here; the fake records them.
    virtual void onCall(const Call&) {}
    virtual bool recording() const { return false; }

private:
    int axisOf(const PropertyInfo& info) const;
    const PropertyInfo* writable(int id) const;
    void record(Entry entry, int id, int index, int column, std::string value);

    int chartId_;
    int kind_;
    PropertyStore store_;
    std::vector<ZoomFrame> zooms_;
};

} // namespace pe
