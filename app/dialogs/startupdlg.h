// The welcome dialog: at start-up (while its setting asks for it) or on
// request, offers to open a data file or an existing workspace. It reads
// its two settings when made and writes them when closed; the caller acts
// on the choice after OK.
#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QToolButton;

class CFarrowlineStartupDlg : public QDialog {
    Q_OBJECT

public:
    static constexpr int kResourceId = 207;
    // Settings section and values: StartUp 0 shows the dialog at start-up,
    // 1 does not; Selection is the last choice.
    static constexpr const char* kSection = "StartupDlg";
    static constexpr const char* kStartUpKey = "StartUp";
    static constexpr const char* kSelectionKey = "Selection";
    static constexpr const char* kWorkspaceFilter = "Workspaces (*.qwf);;All Files (*)";

    enum Choice : std::int32_t { OpenDataFile = 0, OpenWorkspace = 1 };

    // `appName` goes into the caption and the check box's text;
    // `recentWorkspace` is the field's first value.
    CFarrowlineStartupDlg(const QString& appName, const QString& recentWorkspace, QWidget* parent = nullptr);

    // Whether the stored setting asks for the dialog at start-up.
    static bool IsShownAtStartUp();

    // The members (after OK, as the controls held them).
    bool m_showAtStartUp = true;
    std::int32_t m_choice = OpenDataFile;
    QString m_workspacePath;

    QRadioButton* DataFileButton() const { return dataFile_; }
    QRadioButton* WorkspaceButton() const { return workspace_; }
    QLineEdit* WorkspaceEdit() const { return path_; }
    QToolButton* BrowseButton() const { return browse_; }
    QCheckBox* ShowCheckBox() const { return show_; }

public slots:
    void accept() override;
    void reject() override;

private:
    void Browse();

    QRadioButton* dataFile_ = nullptr;
    QRadioButton* workspace_ = nullptr;
    QLineEdit* path_ = nullptr;
    QToolButton* browse_ = nullptr;
    QCheckBox* show_ = nullptr;
};
