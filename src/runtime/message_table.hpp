// The texts the run-time shows, looked up by 16-bit identifier.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/error.hpp"

namespace vtx {

namespace message_id {
inline constexpr std::uint16_t redo_from_start = 0x8000;
inline constexpr std::uint16_t hit_any_key = 0x8007;
inline constexpr std::uint16_t in = 0x8008;
inline constexpr std::uint16_t module = 0x800B;
inline constexpr std::uint16_t at_address = 0x800C;
inline constexpr std::uint16_t break_text = 0x800D;
}  // namespace message_id

inline constexpr std::string_view module_name = "VORTENIX";

// The text of one identifier; empty when the table has no row for it.
std::string_view message_text(std::uint16_t identifier);

// The message shown for an ErrorCode: run-time errors 1..255 use row
// 1000 hex + number, and a number without a row shows "Unprintable error".
std::string_view error_message(ErrorCode code);

}  // namespace vtx
