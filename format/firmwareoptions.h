// Fixed firmware option codes. The instrument firmware tells its options by
// one 16-bit code in hardware word 30 (word 36 for the PLUS variant of the
// Quintaro velocimeter). The code, the test data writer and every test take
// the values from here and nowhere else.
#pragma once

#include <cstdint>

namespace FirmwareOption {

// Surface tracking (AST) firmware.
inline constexpr std::uint16_t kAst = 0x0A57;
// AST firmware with on-board wave processing (WPC).
inline constexpr std::uint16_t kAstWaveProc = 0x0A58;
// AST firmware with ice detection (ICE).
inline constexpr std::uint16_t kAstIce = 0x0A59;
// Stage (water level) firmware.
inline constexpr std::uint16_t kStage = 0x0B51;
// High-resolution profiler firmware (HR).
inline constexpr std::uint16_t kHr = 0x0C48;
// PLUS variant of the Quintaro velocimeter (hardware word 36).
inline constexpr std::uint16_t kPlus = 0x0D2B;

} // namespace FirmwareOption
