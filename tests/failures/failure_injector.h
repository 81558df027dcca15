// Counted failures of the game's own allocations and file operations, for
// the failure loop only.
//
// The loop links a copy of the game's objects in which every call of malloc,
// calloc, realloc, operator new, fopen, fread, fwrite, fseek, ftell, fclose,
// fputs, remove, kit::file_size and kit::open_new_file is renamed to the
// failpoint_ functions of failure_injector.cpp, and whose template
// instantiations are renamed too, so that the game's std::vector and std::string allocate through
// them while the tests' own copies do not (mark_game_objects.cmake). A copy
// of the headless kit is marked the same way for its allocations only. Nothing of this reaches the game that ships.
//
// Each call is a failure point of its kind. Armed with a plan, the injector
// counts the points as they are reached and makes the one the plan names
// fail as the machine would: a null pointer or std::bad_alloc, a stream
// with its error indicator set, -1 with errno.
#pragma once

#include <string>

namespace failpoints {

enum class Kind { ALLOCATION, FILE_OPERATION };

struct Plan {
    Kind kind = Kind::ALLOCATION;
    // Fail the ordinal-th point of this kind (1-based); 0 fails nothing.
    long ordinal = 0;
    // When not empty, only points whose call site (the first function of
    // the call chain outside the standard library) contains this text are
    // counted, and the operation must be this one ("malloc", "new",
    // "fopen", ...; empty takes any operation of the kind).
    std::string site;
    std::string operation;
};

// Starts counting from zero with the plan. log_fd >= 0: a line for every
// point reached ("allocation 3 new read_samples() analysis.cpp:68") is
// written there when describe_every_point, and the failed one always, as
// "FAILED <line>".
void arm(const Plan& plan, int log_fd, bool describe_every_point);
void disarm();

// While one lives, the calls made are the test's own (its look at the
// frames, its script of keys): no point is counted or failed.
struct TestsOwnCalls {
    TestsOwnCalls();
    ~TestsOwnCalls();
    TestsOwnCalls(const TestsOwnCalls&) = delete;
    TestsOwnCalls& operator=(const TestsOwnCalls&) = delete;
};

// One point of the kind reached, for a failpoint_ function: true when it is
// the one to fail.
bool reach(Kind kind, const char* operation);

// Points of the kind reached since arm().
long reached(Kind kind);
// Whether the planned point has failed, and its line.
bool failed();
std::string failed_point();

inline const char* kind_name(Kind kind) { return kind == Kind::ALLOCATION ? "allocation" : "file"; }

}  // namespace failpoints
