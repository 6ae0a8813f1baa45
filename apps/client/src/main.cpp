/*
 * Starts the client and returns its result as the exit code.
 */
#include "tw/client/core/entry.hpp"

int main(int argc, char** argv) { return tw::client::client_entry(argc, argv); }
