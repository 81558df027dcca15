// How the open-file dialogs read the game's filters, on every desktop that
// builds its own (the Linux dialogs, the browser's chooser).
#pragma once

#include <string>
#include <vector>

namespace kit::rules {

// The patterns of a filter's pattern text, as the Windows dialog reads it:
// "*.wav;*.wave" -> {"*.wav", "*.wave"}, each without the blanks around it;
// empty ones are left out. A null text is no pattern.
std::vector<std::string> filter_patterns(const char* pattern_text);

}  // namespace kit::rules
