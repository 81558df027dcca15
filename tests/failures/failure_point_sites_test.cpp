// The named failure points find their cases by the name of the game's
// function that asks (failure_points.cpp): a function renamed or moved
// without its entry would leave a case that no run reaches, found only
// after the long loop. Each entry's function is looked up here in the
// symbols of the game's and the kit's marked libraries, and each entry's
// operation among the injector's, so a rename fails at once, naming the
// entry and the function.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "failures/failure_points.h"

namespace {

// The names (without parameters or namespaces) of the functions that the
// libraries define.
std::set<std::string> defined_functions() {
    std::set<std::string> names;
    for (const char* library : {SONABEL_FAILPOINT_CORE_LIBRARY, SONABEL_FAILPOINT_KIT_LIBRARY}) {
        const std::string command = std::string(SONABEL_NM) + " -C --defined-only '" + library + "'";
        std::FILE* listing = popen(command.c_str(), "r");
        if (!listing) continue;
        char line[4096];
        while (std::fgets(line, sizeof line, listing)) {
            // "<address> <type> <name>(<parameters>)"
            std::string text = line;
            const std::size_t type = text.find(' ');
            if (type == std::string::npos || text.size() < type + 3) continue;
            const char kind = text[type + 1];
            if (kind != 't' && kind != 'T' && kind != 'W') continue;
            std::string name = text.substr(type + 3);
            for (std::size_t at; (at = name.find("(anonymous namespace)::")) != std::string::npos;)
                name.erase(at, 23);
            name = name.substr(0, name.find('('));
            if (const std::size_t tag = name.find("[abi:"); tag != std::string::npos) name.erase(tag);
            const std::size_t scope = name.rfind("::");
            names.insert(scope == std::string::npos ? name : name.substr(scope + 2));
        }
        pclose(listing);
    }
    return names;
}

}  // namespace

TEST(FailurePointSites, EachNamesAFunctionOfTheGameAndAnOperationOfTheInjector) {
    const std::set<std::string> functions = defined_functions();
    ASSERT_GT(functions.size(), 100u) << "no symbols read with " << SONABEL_NM;
    const std::set<std::string> operations = {"malloc", "calloc",  "realloc", "new",    "new[]",
                                              "fopen",  "fread",   "fwrite",  "fputs",  "fseek",
                                              "ftell",  "fclose",  "remove",  "file_size", "open_new_file"};
    for (const FailurePoint& point : failure_points()) {
        EXPECT_TRUE(functions.count(point.site))
            << "the failure point \"" << point.name << "\" names " << point.site
            << "(), which is no function of the game or the kit: renamed? (tests/failures/failure_points.cpp)";
        EXPECT_TRUE(operations.count(point.operation))
            << "the failure point \"" << point.name << "\" names the operation " << point.operation
            << ", which the injector does not mark (tests/failures/mark_game_objects.cmake)";
    }
}
