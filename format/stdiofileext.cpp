/*
 * Forwards position and seeks to the base text file, and measures length by moving to the end and
 * back to the remembered position.
 */
#include "format/stdiofileext.h"

std::uint64_t CStdioFileExt::GetPosition() const { return fw::TextFile::GetPosition(); }

std::uint64_t CStdioFileExt::Seek(std::int64_t offset, fw::File::SeekPosition from)
{
    return fw::TextFile::Seek(offset, from);
}

std::uint64_t CStdioFileExt::GetLength()
{
    const std::uint64_t position = GetPosition();
    const std::uint64_t length = Seek(0, fw::File::end);
    Seek(static_cast<std::int64_t>(position), fw::File::begin);
    return length;
}
