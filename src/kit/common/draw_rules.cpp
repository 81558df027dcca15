// The colour packing both backends share.
#include "kit/common/draw_rules.h"

namespace kit {

std::uint32_t pack_color(int r, int g, int b) {
    return (static_cast<std::uint32_t>(rules::clamp_byte(r)) << 16) |
           (static_cast<std::uint32_t>(rules::clamp_byte(g)) << 8) | static_cast<std::uint32_t>(rules::clamp_byte(b));
}

}  // namespace kit
