#include "base/JackQuiet.h"
#include <cstdlib>
#include <dlfcn.h>

namespace mivodaw::base
{
namespace
{
void ignoreJackMessage (const char*) {}
} // namespace

void quietenJackProbe()
{
    static bool done = false;
    if (done)
        return;
    done = true;

    // The framework passes JackNoStartServer to its own clients; this also
    // covers any other client the library makes on the program's behalf.
    ::setenv ("JACK_NO_START_SERVER", "1", 0);

    void* library = ::dlopen ("libjack.so.0", RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr)
        library = ::dlopen ("libjack.so", RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr)
        return;

    // The handle stays open for the life of the process, so the handlers
    // stay installed in the one copy of the library the framework loads too.
    using SetHandler = void (*) (void (*) (const char*));
    if (auto setError = reinterpret_cast<SetHandler> (::dlsym (library, "jack_set_error_function")))
        setError (ignoreJackMessage);
    if (auto setInfo = reinterpret_cast<SetHandler> (::dlsym (library, "jack_set_info_function")))
        setInfo (ignoreJackMessage);
}
} // namespace mivodaw::base
