// The functions of the media library that platform/host and platform/media call, each passing its
// call to the library's own, which is loaded (dlopen) by the first call to any of them. When the
// library cannot be loaded, SDL_InitSubSystem fails and SDL_GetError says why; the other functions
// are only called once a subsystem has started, and do nothing.
#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <string>

namespace {

// The versioned name is the one the runtime package installs; with no slash in it, dlopen looks
// for it along the loader's usual search path.
constexpr const char* libraryName = "libSDL2-2.0.so.0";

// Either the handle is set and the failure text is empty, or the handle is null and the text says
// why.
struct Library {
    void* handle = nullptr;
    std::string failure;
};

// The static is initialised once, even when several threads make the first call together, and its
// outcome stands for the life of the process: a failed load is not tried again. The handle is
// never closed, which the function pointers kept by the wrappers below depend on.
const Library& library() {
    static const Library loaded = [] {
        Library l;
        // RTLD_NOW resolves the library's undefined functions here, so one that cannot be resolved
        // shows as a failed load and not as a crash in a later call. RTLD_LOCAL keeps its symbols
        // from serving libraries loaded afterwards.
        l.handle = ::dlopen(libraryName, RTLD_NOW | RTLD_LOCAL);
        if (!l.handle) {
            // dlerror clears its message when read and may give null, so it is read once, straight
            // after the failure, with the library's name to fall back on.
            const char* why = ::dlerror();
            l.failure = std::string("the media library cannot be loaded: ") + (why ? why : libraryName);
        }
        return l;
    }();
    return loaded;
}

// Function is a plain function type: real<int(Uint32)>("SDL_InitSubSystem") gives an int
// (*)(Uint32). The result is null when the library did not load and also when it lacks the name,
// so callers test the pointer and need not ask which it was.
template <class Function>
Function* real(const char* name) {
    const auto& l = library();
    // The handle is tested first because glibc takes a null handle as RTLD_DEFAULT, a search of
    // the whole program, which could find the wrapper of the same name and make it call itself.
    // With a real handle the search stays in the library and its dependencies.
    return l.handle ? reinterpret_cast<Function*>(::dlsym(l.handle, name)) : nullptr;
}

}  // namespace

// Each: the return type, the name, the parameters, the arguments, and what a call returns without the
// library.
#define VT_SDL_RETURNING(Result, Name, Parameters, Arguments, Otherwise) \
    extern "C" Result Name Parameters {                                  \
        static auto* const function = real<Result Parameters>(#Name);    \
        return function ? function Arguments : Otherwise;                \
    }
// For functions without a result: the call is dropped when there is nothing to pass it to. As in
// the macro above, the static pointer is looked up on the wrapper's first call and kept, null
// included.
#define VT_SDL_VOID(Name, Parameters, Arguments)                    \
    extern "C" void Name Parameters {                               \
        static auto* const function = real<void Parameters>(#Name); \
        if (function) function Arguments;                           \
    }

// Callers get a readable reason even when the library itself is what failed. The fallback text
// belongs to the static Library, so the pointer stays valid after the return.
extern "C" const char* SDL_GetError(void) {
    static auto* const function = real<const char*()>("SDL_GetError");
    return function ? function() : library().failure.c_str();
}

// Parameters and arguments stand in brackets so that their commas do not split them into further
// macro arguments. Without the library this one returns -1, SDL's own failure code, and the caller
// turns to SDL_GetError; the fallbacks below likewise are values that report failure or nothing
// there. SDL.h declares the same functions, so a signature that differs from the header does not
// compile.
VT_SDL_RETURNING(int, SDL_InitSubSystem, (Uint32 flags), (flags), -1)
VT_SDL_VOID(SDL_QuitSubSystem, (Uint32 flags), (flags))
VT_SDL_VOID(SDL_free, (void* mem), (mem))
VT_SDL_VOID(SDL_Delay, (Uint32 ms), (ms))
VT_SDL_RETURNING(SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value), SDL_FALSE)

// Audio.
VT_SDL_RETURNING(int, SDL_GetNumAudioDevices, (int iscapture), (iscapture), 0)
VT_SDL_RETURNING(const char*, SDL_GetAudioDeviceName, (int index, int iscapture), (index, iscapture), nullptr)
VT_SDL_RETURNING(int, SDL_GetDefaultAudioInfo, (char** name, SDL_AudioSpec* spec, int iscapture),
                 (name, spec, iscapture), -1)
VT_SDL_RETURNING(SDL_AudioDeviceID, SDL_OpenAudioDevice,
                 (const char* device, int iscapture, const SDL_AudioSpec* desired, SDL_AudioSpec* obtained,
                  int allowed_changes),
                 (device, iscapture, desired, obtained, allowed_changes), 0)
VT_SDL_VOID(SDL_PauseAudioDevice, (SDL_AudioDeviceID dev, int pause_on), (dev, pause_on))
VT_SDL_VOID(SDL_CloseAudioDevice, (SDL_AudioDeviceID dev), (dev))
VT_SDL_RETURNING(SDL_AudioStream*, SDL_NewAudioStream,
                 (const SDL_AudioFormat src_format, const Uint8 src_channels, const int src_rate,
                  const SDL_AudioFormat dst_format, const Uint8 dst_channels, const int dst_rate),
                 (src_format, src_channels, src_rate, dst_format, dst_channels, dst_rate), nullptr)
VT_SDL_RETURNING(int, SDL_AudioStreamPut, (SDL_AudioStream * stream, const void* buf, int len),
                 (stream, buf, len), -1)
VT_SDL_RETURNING(int, SDL_AudioStreamGet, (SDL_AudioStream * stream, void* buf, int len), (stream, buf, len),
                 -1)
VT_SDL_RETURNING(int, SDL_AudioStreamAvailable, (SDL_AudioStream * stream), (stream), 0)
VT_SDL_RETURNING(int, SDL_AudioStreamFlush, (SDL_AudioStream * stream), (stream), -1)
VT_SDL_VOID(SDL_FreeAudioStream, (SDL_AudioStream * stream), (stream))

// The window, its renderer and input.
VT_SDL_RETURNING(SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags),
                 (title, x, y, w, h, flags), nullptr)
VT_SDL_VOID(SDL_DestroyWindow, (SDL_Window * window), (window))
VT_SDL_RETURNING(int, SDL_UpdateWindowSurfaceRects, (SDL_Window * window, const SDL_Rect* rects, int numrects),
                 (window, rects, numrects), -1)
VT_SDL_RETURNING(int, SDL_ConvertPixels,
                 (int width, int height, Uint32 src_format, const void* src, int src_pitch, Uint32 dst_format,
                  void* dst, int dst_pitch),
                 (width, height, src_format, src, src_pitch, dst_format, dst, dst_pitch), -1)
VT_SDL_RETURNING(Uint32, SDL_GetWindowFlags, (SDL_Window * window), (window), 0)
VT_SDL_RETURNING(SDL_Window*, SDL_GetWindowFromID, (Uint32 id), (id), nullptr)
// What a window shows, read back from its surface.
VT_SDL_RETURNING(SDL_Surface*, SDL_GetWindowSurface, (SDL_Window * window), (window), nullptr)
VT_SDL_RETURNING(int, SDL_LockSurface, (SDL_Surface * surface), (surface), -1)
VT_SDL_VOID(SDL_UnlockSurface, (SDL_Surface * surface), (surface))
VT_SDL_VOID(SDL_GetRGB, (Uint32 pixel, const SDL_PixelFormat* format, Uint8* r, Uint8* g, Uint8* b),
            (pixel, format, r, g, b))
VT_SDL_VOID(SDL_HideWindow, (SDL_Window * window), (window))
VT_SDL_VOID(SDL_ShowWindow, (SDL_Window * window), (window))
VT_SDL_RETURNING(SDL_bool, SDL_GetWindowWMInfo, (SDL_Window * window, SDL_SysWMinfo* info), (window, info),
                 SDL_FALSE)
VT_SDL_RETURNING(const char*, SDL_GetCurrentVideoDriver, (void), (), nullptr)
VT_SDL_RETURNING(int, SDL_PollEvent, (SDL_Event * event), (event), 0)
VT_SDL_RETURNING(int, SDL_PushEvent, (SDL_Event * event), (event), -1)
VT_SDL_VOID(SDL_PumpEvents, (void), ())
VT_SDL_RETURNING(int, SDL_PeepEvents,
                 (SDL_Event * events, int numevents, SDL_eventaction action, Uint32 minType, Uint32 maxType),
                 (events, numevents, action, minType, maxType), -1)
VT_SDL_RETURNING(Uint8, SDL_EventState, (Uint32 type, int state), (type, state), 0)
VT_SDL_RETURNING(Uint32, SDL_GetTicks, (void), (), 0)
VT_SDL_VOID(SDL_StartTextInput, (void), ())
VT_SDL_VOID(SDL_StopTextInput, (void), ())
VT_SDL_VOID(SDL_SetTextInputRect, (const SDL_Rect* rect), (rect))
VT_SDL_RETURNING(SDL_bool, SDL_HasClipboardText, (void), (), SDL_FALSE)
VT_SDL_RETURNING(char*, SDL_GetClipboardText, (void), (), nullptr)
VT_SDL_RETURNING(int, SDL_SetClipboardText, (const char* text), (text), -1)
