#include "support/ThreadFaults.h"

#include <cerrno>
#include <dlfcn.h>
#include <mutex>
#include <pthread.h>
#include <system_error>
#include <thread>

namespace
{
// Plain data, constant-initialised: the stand-in may be called before any
// constructor runs, and from several threads at once.
std::mutex gMutex;
bool gArmed = false;
int gSkip = 0;
int gTimes = 0;  // -1: without end
int gRefused = 0;
int gAsked = 0;

bool RefusesNow()
{
    std::lock_guard<std::mutex> lock(gMutex);
    ++gAsked;
    if (!gArmed || gTimes == 0)
        return false;
    if (gSkip > 0) {
        --gSkip;
        return false;
    }
    if (gTimes > 0)
        --gTimes;
    ++gRefused;
    return true;
}

using CreateFunction = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
} // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                              void* argument)
{
    if (RefusesNow())
        return EAGAIN;  // what the system answers at its limit of threads
    static const CreateFunction next = reinterpret_cast<CreateFunction>(::dlsym(RTLD_NEXT, "pthread_create"));
    return next(thread, attributes, start, argument);
}

namespace threadfaults
{
void Refuse(int times, int skip)
{
    std::lock_guard<std::mutex> lock(gMutex);
    gArmed = true;
    gTimes = times;
    gSkip = skip;
    gRefused = 0;
    gAsked = 0;
}

void Clear()
{
    std::lock_guard<std::mutex> lock(gMutex);
    gArmed = false;
    gTimes = 0;
    gSkip = 0;
    gRefused = 0;
    gAsked = 0;
}

int Refused()
{
    std::lock_guard<std::mutex> lock(gMutex);
    return gRefused;
}

int Asked()
{
    std::lock_guard<std::mutex> lock(gMutex);
    return gAsked;
}

bool StandInFront()
{
    Refuse(1);
    bool refused = false;
    try {
        std::thread probe([] {});
        probe.join();
    } catch (const std::system_error&) {
        refused = true;
    }
    Clear();
    return refused;
}
} // namespace threadfaults
