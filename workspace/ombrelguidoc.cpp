#include "workspace/ombrelguidoc.h"
#include "workspace/supportmail.h"

#include "platform/splitpath.h"
#include "workspace/appstate.h"

#include <QString>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

// The last path component.
std::string_view FileNamePart(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string AsciiLower(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return out;
}

// The extension of the last component, lower-cased, with its point.
std::string LowerExtension(std::string_view path)
{
    return AsciiLower(fw::CSplitPath(FileNamePart(path)).extension);
}

constexpr std::string_view kRawExtensions[] = {".wpr", ".cpr", ".svt", ".prf"};
constexpr std::string_view kProcessedExtension = ".wpb";

// Two file names are the same name on the instrument's home system when
// they differ only in letter case.
bool SameNameIgnoringCase(const std::string& a, const std::string& b)
{
    if (a == b)
        return true;
    const QString qa = QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size()));
    const QString qb = QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size()));
    // Bytes that are no UTF-8 decode to replacement characters: compare
    // those names only by their bytes.
    if (qa.contains(QChar::ReplacementCharacter) || qb.contains(QChar::ReplacementCharacter))
        return false;
    return qa.compare(qb, Qt::CaseInsensitive) == 0;
}

// Head word 6 (the head frequency) and the head checksum word in the
// configuration block at the start of a data file.
constexpr std::size_t kHeadFrequencyOffset = CFileInfo::kHeadOffset + 6;
constexpr std::size_t kHeadChecksumOffset = CFileInfo::kHeadOffset + 222;

bool ReadConfigurationStart(const std::string& path, std::vector<std::uint8_t>& out)
{
    out.assign(COmbrelGUIDoc::kComparedConfigBytes, 0);
    fw::File file;
    if (!file.Open(path, fw::File::modeRead))
        return false;
    try {
        return file.Read(out.data(), out.size()) == out.size();
    } catch (const fw::FileException&) {
        return false;
    }
}

// Processing rewrites a stored head frequency of 200 (kHz) as 190.
void NormaliseHeadFrequency(std::vector<std::uint8_t>& block)
{
    if (block[kHeadFrequencyOffset] == 200 && block[kHeadFrequencyOffset + 1] == 0)
        block[kHeadFrequencyOffset] = 190;
}

} // namespace

bool IsRawDataFileName(std::string_view path)
{
    const std::string ext = LowerExtension(path);
    return std::find(std::begin(kRawExtensions), std::end(kRawExtensions), ext) != std::end(kRawExtensions);
}

bool IsProcessedDataFileName(std::string_view path) { return LowerExtension(path) == kProcessedExtension; }

bool IsAveragedDataFileName(std::string_view path)
{
    const std::string name = AsciiLower(FileNamePart(path));
    return name.find("_avgd.") != std::string::npos || name.find("_avgd_") != std::string::npos;
}

COmbrelGUIDoc::COmbrelGUIDoc(AppState& app) : m_app(app) {}

COmbrelGUIDoc::~COmbrelGUIDoc() = default;

void COmbrelGUIDoc::DeleteContents()
{
    m_dataFilePath.clear();
    m_rawDataPath.clear();
    m_processedDataPath.clear();
    m_hasRawFile = false;
    m_isAveraged = false;
    m_hasProcessedFile = false;
    m_rawFileInfo.m_path.clear();
    m_rawFileInfo.m_mainData = CDataInfo();
    m_rawFileInfo.m_secondData = CDataInfo();
    m_processedFileInfo.m_path.clear();
    m_processedFileInfo.m_mainData = CDataInfo();
    m_processedFileInfo.m_secondData = CDataInfo();
}

bool COmbrelGUIDoc::SetDataFile(const std::string& path)
{
    namespace fs = std::filesystem;

    m_hasRawFile = false;
    m_isAveraged = false;
    m_hasProcessedFile = false;
    m_rawDataPath.clear();
    m_processedDataPath.clear();
    m_dataFilePath = path;
    if (path.empty())
        return false;

    const fw::CSplitPath opened(path);
    const fs::path folder = opened.folder.empty() ? fs::path(".") : fs::path(opened.folder);

    // The companions: files of the opened file's folder whose name (before
    // the last point) is the opened one's, in name order so that the last
    // match of a kind is always the same one.
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code statError;
        if (!it->is_regular_file(statError) || statError)
            continue;
        const std::string name = it->path().filename().string();
        if (!SameNameIgnoringCase(fw::CSplitPath(name).name, opened.name))
            continue;
        const std::uintmax_t size = it->file_size(statError);
        if (statError || size == 0)
            continue;
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());

    for (const std::string& name : names) {
        const std::string full = opened.folder + name;
        if (IsRawDataFileName(full)) {
            m_hasRawFile = true;
            m_rawDataPath = full;
        } else if (IsProcessedDataFileName(full)) {
            m_hasProcessedFile = true;
            m_processedDataPath = full;
        }
        if (IsAveragedDataFileName(full))
            m_isAveraged = true;
    }

    if (m_hasRawFile && m_hasProcessedFile && !CompareConfigurations(m_rawDataPath, m_processedDataPath)) {
        if (IsRawDataFileName(m_dataFilePath))
            m_hasProcessedFile = false;
        else
            m_hasRawFile = false;
    }

    if (m_hasRawFile && !m_hasProcessedFile) {
        // Where processing will write: beside the raw file, never cut into a
        // folder name.
        const fw::CSplitPath raw(m_rawDataPath);
        m_processedDataPath = raw.folder + raw.name + std::string(kProcessedExtension);
    }

    // Processing truncates the processed file while it reads the raw one:
    // a processed path that is the raw file itself (a link, say) would
    // destroy the data. Such a pair is not attached.
    if (m_hasRawFile) {
        std::error_code sameError;
        if (fs::equivalent(m_rawDataPath, m_processedDataPath, sameError) && !sameError) {
            m_hasRawFile = false;
            m_hasProcessedFile = false;
        }
    }

    return m_hasRawFile || m_hasProcessedFile;
}

bool COmbrelGUIDoc::CompareConfigurations(const std::string& rawPath, const std::string& processedPath)
{
    std::vector<std::uint8_t> raw;
    std::vector<std::uint8_t> processed;
    if (!ReadConfigurationStart(rawPath, raw) || !ReadConfigurationStart(processedPath, processed))
        return false;
    NormaliseHeadFrequency(raw);
    NormaliseHeadFrequency(processed);
    for (std::size_t i = 0; i < kComparedConfigBytes; ++i) {
        if (i == kHeadChecksumOffset || i == kHeadChecksumOffset + 1)
            continue;
        if (raw[i] != processed[i])
            return false;
    }
    return true;
}

bool COmbrelGUIDoc::OnFileSaveWorkspace() { return DoSave(false); }

bool COmbrelGUIDoc::OnFileSaveWorkspaceAs() { return DoSave(true); }

void RegisterWorkspaceDocumentClass(AppState& app)
{
    fw::RegisterDocumentClass(COmbrelGUIDoc::kClassName,
                              [&app]() -> std::unique_ptr<fw::Document> { return std::make_unique<COmbrelGUIDoc>(app); });
}

void COmbrelGUIDoc::OnTechnicalSupport(const std::string& attachmentPath) const
{
    supportmail::SendSupportRequest("Kalvo", attachmentPath, m_app.progressPane);
}

COmbrelGUIDoc::SupportCommandState COmbrelGUIDoc::OnUpdateTechnicalSupport() const
{
    return supportmail::IsSupportMailAvailable() ? SupportCommandState::Enabled : SupportCommandState::Removed;
}
