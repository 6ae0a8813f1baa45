// The launcher program: a windowed program on Windows (no console of its
// own), an ordinary one elsewhere.
#include "launcher.hpp"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return tw::launcher::launcher_main(); }
#else
int main() { return tw::launcher::launcher_main(); }
#endif
