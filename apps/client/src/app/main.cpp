/*
 * Hands the arguments to client_entry, whose result becomes the exit code.
 */
#include "tw/client/app/entry.hpp"

int main(int argc, char** argv) { return tw::client::client_entry(argc, argv); }
