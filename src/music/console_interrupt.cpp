#include "music/console_interrupt.h"

#include "kit/kit.h"

volatile std::sig_atomic_t interrupted = 0;

int on_console_ctrl(unsigned type) {
    if (type == kit::CTRL_C_EVENT) {
        kit::write_error_now("Interrupted.\n");
        interrupted = 1;
        return 1;
    }
    // The game is being ended from outside: the conversion stops too, and
    // the event goes on to end the game.
    if (type == kit::CTRL_CLOSE_EVENT || type == kit::CTRL_LOGOFF_EVENT || type == kit::CTRL_SHUTDOWN_EVENT)
        interrupted = 1;
    return 0;
}

ConsoleHandlerScope::ConsoleHandlerScope() {
    interrupted = 0;
    kit::set_console_ctrl_handler(on_console_ctrl);
}

ConsoleHandlerScope::~ConsoleHandlerScope() { kit::set_console_ctrl_handler(nullptr); }
