#pragma once
// The SDL2, SDL2_mixer and vorbisfile functions the engine calls, looked up
// in their libraries the first time a window or the sound needs them rather
// than bound when the program starts. A run that never opens a window (the
// map file, a headless test) then never loads these libraries, nor the dozens
// they bring with them (X11, Wayland, PulseAudio, ALSA, the mixer's codecs):
// loading those took longer than drawing the whole map.
//
// Each table is filled once, on the first call from any thread, and only read
// after that. A missing library or function gives the reason instead of the
// table, and the caller goes on as it does without a device.

#include <SDL.h>
#include <SDL_mixer.h>
#include <vorbis/vorbisfile.h>

#include <string>

#include "tw/common/result.hpp"

namespace tw::engine::sdl {

#define TW_SDL_FUNCTIONS(X) \
  X(SDL_GetError)           \
  X(SDL_SetHint)            \
  X(SDL_InitSubSystem)      \
  X(SDL_GetCurrentVideoDriver) \
  X(SDL_QuitSubSystem)      \
  X(SDL_GL_SetAttribute)    \
  X(SDL_CreateWindow)       \
  X(SDL_DestroyWindow)      \
  X(SDL_GL_CreateContext)   \
  X(SDL_GL_DeleteContext)   \
  X(SDL_GL_MakeCurrent)     \
  X(SDL_GL_SetSwapInterval) \
  X(SDL_GL_GetSwapInterval) \
  X(SDL_GL_GetDrawableSize) \
  X(SDL_GL_SwapWindow)      \
  X(SDL_GetWindowSize)      \
  X(SDL_GetWindowFlags)     \
  X(SDL_SetWindowTitle)     \
  X(SDL_StartTextInput)     \
  X(SDL_CreateSystemCursor) \
  X(SDL_FreeCursor)         \
  X(SDL_SetCursor)          \
  X(SDL_PollEvent)          \
  X(SDL_GetKeyName)         \
  X(SDL_RWFromConstMem)

#define TW_MIXER_FUNCTIONS(X) \
  X(Mix_OpenAudio)            \
  X(Mix_CloseAudio)           \
  X(Mix_AllocateChannels)     \
  X(Mix_LoadWAV_RW)           \
  X(Mix_FreeChunk)            \
  X(Mix_PlayChannel)          \
  X(Mix_FadeInChannel)        \
  X(Mix_FadeOutChannel)       \
  X(Mix_HaltChannel)          \
  X(Mix_Playing)              \
  X(Mix_Volume)

#define TW_VORBIS_FUNCTIONS(X) \
  X(ov_open_callbacks)         \
  X(ov_time_total)             \
  X(ov_read)                   \
  X(ov_clear)

#define TW_FUNCTION_POINTER(name) decltype(&::name) name = nullptr;

// SDL2 itself: the window, its GL context, events and cursors.
struct SdlFunctions {
  TW_SDL_FUNCTIONS(TW_FUNCTION_POINTER)
};

// SDL2_mixer; its errors are SDL's (SdlFunctions::SDL_GetError).
struct MixerFunctions {
  TW_MIXER_FUNCTIONS(TW_FUNCTION_POINTER)
};

// vorbisfile, which checks that a clip decodes.
struct VorbisFunctions {
  TW_VORBIS_FUNCTIONS(TW_FUNCTION_POINTER)
};

#undef TW_FUNCTION_POINTER

// The tables, loaded on the first call, or which library or function
// cannot be found.
tw::Result<const SdlFunctions*, std::string> sdl_functions();
// Loads SDL2 too: the mixer is of no use without it.
tw::Result<const MixerFunctions*, std::string> mixer_functions();
tw::Result<const VorbisFunctions*, std::string> vorbis_functions();

}  // namespace tw::engine::sdl
