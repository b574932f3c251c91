// The "Properties" pane's information grid: what is known of the data file
// of the current workspace (name, folder, loaded span, counts of each data
// kind) and the instrument's configuration as the file records it.
//
// Two halves. The content is plain data: categories and rows with caption,
// value and expansion, rebuilt from a CFileInfo on every refresh; it builds
// and tests without a window. The widget, a read-only two-column tree, is
// made when the pane is first shown and shows the content; the dock that
// holds it owns it. Only the content is process-wide.
#pragma once

#include <QPointer>

#include <cstdint>
#include <string>
#include <vector>

class CConfig;
class CFileInfo;
class CQmConf;
class CVl3rxConfig;
class QTreeWidget;
class QWidget;

// One row of the grid: a category (top level) or a caption with its value
// under a category or another row.
struct CXTPPropertyGridItemInfo {
    bool category = false;
    int parent = -1; // index of the parent row; -1 for a category
    std::string caption;
    std::string value;
    bool expanded = false;
};

class CPropertiesGrid {
public:
    // The one grid of the program, made on first use.
    static CPropertiesGrid& Instance();

    // A grid of its own (tests).
    CPropertiesGrid() = default;
    CPropertiesGrid(const CPropertiesGrid&) = delete;
    CPropertiesGrid& operator=(const CPropertiesGrid&) = delete;

    // Makes the tree inside `parent`, or moves the existing one there; the
    // parent owns it. False when no tree could be made.
    bool Create(QWidget* parent);
    QTreeWidget* GetWidget() const { return m_tree.data(); }
    // The width at which every caption and every value of the tree shows
    // whole, with captions and values half the width each; 0 without a tree.
    int WidthShowingAll() const;

    // Rebuilds the whole grid for one opened data file.
    void ShowFileInfo(const CFileInfo& info);
    // Records which of the remembered categories and rows are expanded.
    void SaveExpandState();

    // The category builders, in the order ShowFileInfo calls them.
    void ShowUserSettings(const CConfig& config, const CQmConf& conf);
    void ShowHardwareConfig(const CQmConf& conf);
    void ShowHeadConfig(const CQmConf& conf);
    void ShowVl3rxConfig(const CQmConf& conf, const CVl3rxConfig& vl3rx);

    const std::vector<CXTPPropertyGridItemInfo>& GetRows() const { return m_rows; }
    // Index of the first row with this caption, categories included; -1.
    int FindItem(const std::string& caption) const;
    // Marks a row expanded (as the user's click does in the tree).
    void Expand(int index);

    int GetInstrumentKind() const { return m_instrumentKind; }

    // The six remembered expansions.
    struct ExpandState {
        bool statistics = false;
        bool userSettings = false;
        bool hardware = false;
        bool head = false;
        bool firstDataKind = false;
        bool secondDataKind = false;
    };
    const ExpandState& GetExpandState() const { return m_expand; }

private:
    int AddCategory(const std::string& caption);
    int AddChildItem(int parent, const std::string& caption, const std::string& value);
    void AddDataKind(int category, bool first, int structureId, int samples, const int* counters, bool expand);
    // The tree's expansion into the rows (the user expands in the tree).
    void ReadExpansionFromTree();
    void FillTree();

    int m_instrumentKind = 0;
    ExpandState m_expand;
    std::vector<CXTPPropertyGridItemInfo> m_rows;
    QPointer<QTreeWidget> m_tree;
};

// Feeds the grid after a data set was loaded.
void UpdatePropertiesPane(const CFileInfo& info);
