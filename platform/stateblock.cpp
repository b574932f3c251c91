/*
 * Writes and reads blocks whose length counts the eight header bytes but not its own four.
 * Whenever the reader returns, with or without a block, it has moved past exactly that length.
 */
#include "platform/stateblock.h"

#include <algorithm>

namespace fw {

void WriteStateBlock(Archive& ar, std::uint16_t version, Bytes payload)
{
    // Subtracting from the constant avoids an overflowing sum; the largest payload is 4294967287
    // bytes.
    if (payload.size() > 0xFFFFFFFFu - kStateBlockHeaderSize)
        throw ArchiveException(ArchiveException::genericException);
    ar.WriteUInt32(static_cast<std::uint32_t>(kStateBlockHeaderSize + payload.size()));
    ar.WriteBytes(Bytes(kStateBlockMagic, sizeof kStateBlockMagic));
    ar.WriteUInt16(version);
    ar.WriteUInt16(0);
    ar.WriteBytes(payload);
}

std::optional<StateBlock> ReadStateBlock(Archive& ar)
{
    const std::uint32_t length = ar.ReadBlockLength();
    if (length < kStateBlockHeaderSize) {
        ar.Skip(length);
        return std::nullopt;
    }
    std::uint8_t magic[sizeof kStateBlockMagic];
    ar.ReadBytes(MutableBytes(magic, sizeof magic));
    if (!std::equal(std::begin(magic), std::end(magic), std::begin(kStateBlockMagic))) {
        // The magic is already consumed: a length of 20 leaves 16 bytes to skip.
        ar.Skip(length - sizeof magic);
        return std::nullopt;
    }
    StateBlock block;
    block.version = ar.ReadUInt16();
    ar.ReadUInt16(); // reserved
    block.payload.resize(length - kStateBlockHeaderSize);
    ar.ReadBytes(MutableBytes(block.payload.data(), block.payload.size()));
    return block;
}

} // namespace fw
