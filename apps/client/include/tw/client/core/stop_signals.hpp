#pragma once
// SIGTERM and SIGINT (a system shutdown, `kill`, Ctrl+C in the terminal) ask
// the game to close as the window's close button does, so the run ends with
// its EXIT line instead of vanishing from the log. A second such signal ends
// the process at once, for a run that no longer answers.
//
// When the display connection drops, the window library ends the process;
// the EXIT line says so first.

#include <string_view>

namespace tw::client {

// Installs the handlers (once, on the main thread, before the application runs).
void install_stop_signals();
// The signal that asked for the end, or 0 (read by the close-request system).
int stop_signal_received();
// "SIGTERM", "SIGINT" or "signal {n}".
std::string_view stop_signal_name(int signal);

// Writes the EXIT line (code 1) if the display connection is lost. Call
// after the window has opened; nothing happens without an X11 display.
void report_display_loss();

}  // namespace tw::client
