// Random numbers for the game, seeded from the clocks at the first draw.
#include "kit/kit.h"

#include <chrono>
#include <random>

namespace kit {

int random_int(int max) {
    static std::mt19937 engine(static_cast<unsigned>(
        std::chrono::system_clock::now().time_since_epoch().count() ^
        std::chrono::steady_clock::now().time_since_epoch().count()));
    if (max <= 0) return 0;
    return std::uniform_int_distribution<int>(0, max)(engine);
}

}  // namespace kit
