#include "kit/common/dialog_rules.h"

namespace kit::rules {

std::vector<std::string> filter_patterns(const char* pattern_text) {
    std::vector<std::string> patterns;
    const std::string all = pattern_text ? pattern_text : "";
    std::size_t start = 0;
    while (start <= all.size()) {
        std::size_t end = all.find(';', start);
        if (end == std::string::npos) end = all.size();
        std::string p = all.substr(start, end - start);
        while (!p.empty() && p.front() == ' ') p.erase(p.begin());
        while (!p.empty() && p.back() == ' ') p.pop_back();
        if (!p.empty()) patterns.push_back(std::move(p));
        start = end + 1;
    }
    return patterns;
}

}  // namespace kit::rules
