// Ctrl+C during a conversion: the console handler and the flag it sets.
#pragma once

#include <csignal>

// Set by the console handler; the conversion stops at its next chunk.
extern volatile std::sig_atomic_t interrupted;

// The console handler: Ctrl+C sets `interrupted` and answers 1 (handled);
// the events that end the game (console closed, logoff, shutdown; SIGTERM
// and SIGHUP) set it too but answer 0, so the game still ends; others 0.
int on_console_ctrl(unsigned type);

// The console handler belongs to a conversion only: outside one, Ctrl+C is
// the game's (it ends the game as closing the window does). The scope clears
// `interrupted`, registers the handler, and removes it at its end.
struct ConsoleHandlerScope {
    ConsoleHandlerScope();
    ~ConsoleHandlerScope();
    ConsoleHandlerScope(const ConsoleHandlerScope&) = delete;
    ConsoleHandlerScope& operator=(const ConsoleHandlerScope&) = delete;
};
