// The OpenMP entry points that libimagequant's parallel loops call (GCC's libgomp interface),
// run on threads of the tool's own. libgomp ends the process with its own lines when a thread
// cannot start or its start-up allocation fails, as under a memory limit; here a team is as
// large as the threads that could start, down to the calling thread alone, and the archive
// linked in (not the shared library) keeps libgomp out of the process altogether.
//
// libimagequant splits each loop by omp_get_num_threads() and omp_get_thread_num() itself (its
// loops are scheduled statically), so a region is: every member runs the outlined body once.
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <mutex>
#include <new>

namespace frames {

namespace {

// The loops' bodies have small frames and allocate on the heap.
constexpr std::size_t kWorkerStack = 512 * 1024;
// Past four members the loops gain nothing measurable: a 4 s GIF of screen 4 took 1.77 s
// alone, 1.28 s on four and 1.27 s on fifteen.
constexpr int kMostMembers = 4;

struct Member {
    int id = 0;
    int size = 1;
    bool inRegion = false;
};
thread_local Member t_member;

using Body = void (*)(void*);

class Team {
public:
    // The members a region may have: one for each processor the process may use, up to
    // kMostMembers, as far as threads could be started for them.
    int size()
    {
        std::call_once(started_, [this] { start(); });
        return 1 + workers_;
    }

    void run(Body body, void* data, unsigned wanted) noexcept
    {
        const int all = size();
        // Nested, or in a child forked after the workers started (they are not there).
        const int most = t_member.inRegion || ::getpid() != owner_ ? 1 : all;
        const int members = wanted == 0 ? most : std::min(most, static_cast<int>(wanted));
        if (members > 1) {
            const std::lock_guard lock(mutex_);
            job_ = {body, data, members};
            pending_ = members - 1;
            ++generation_;
        }
        if (members > 1) wake_.notify_all();
        const Member outside = t_member;
        t_member = {0, members, true};
        body(data);
        t_member = outside;
        if (members > 1) {
            std::unique_lock lock(mutex_);
            done_.wait(lock, [this] { return pending_ == 0; });
        }
    }

private:
    struct Job {
        Body body = nullptr;
        void* data = nullptr;
        int members = 1;
    };
    static int wantedMembers()
    {
        cpu_set_t cpus;
        CPU_ZERO(&cpus);
        const int n = ::sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 1;
        return std::clamp(n, 1, kMostMembers);
    }

    void start()
    {
        owner_ = ::getpid();
        const int wanted = wantedMembers();
        pthread_attr_t attr;
        if (::pthread_attr_init(&attr) != 0) return;
        ::pthread_attr_setstacksize(&attr, kWorkerStack);
        // The workers leave every signal to the main thread but those of their own faults,
        // which only they can take.
        sigset_t all;
        sigset_t old;
        ::sigfillset(&all);
        for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT})
            ::sigdelset(&all, fault);
        ::pthread_sigmask(SIG_SETMASK, &all, &old);
        for (std::intptr_t id = 1; id < wanted; ++id) {
            pthread_t thread;
            if (::pthread_create(&thread, &attr, serve, reinterpret_cast<void*>(id)) != 0) break;
            ::pthread_detach(thread);
            ++workers_;
        }
        ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
        ::pthread_attr_destroy(&attr);
    }

    static void* serve(void* arg);

    std::once_flag started_;
    pid_t owner_ = 0;
    int workers_ = 0;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    Job job_;
    int pending_ = 0;
    // Regions run so far. Every worker starts before the first one, so each starts at 0.
    unsigned generation_ = 0;
};

// The workers wait on the team until the process ends, so it is never destroyed.
Team& team()
{
    alignas(Team) static unsigned char storage[sizeof(Team)];
    static Team* const made = new (storage) Team;
    return *made;
}

void* Team::serve(void* arg)
{
    const auto id = static_cast<int>(reinterpret_cast<std::intptr_t>(arg));
    Team& self = team();
    std::unique_lock lock(self.mutex_);
    for (unsigned seen = 0;; seen = self.generation_) {
        self.wake_.wait(lock, [&] { return self.generation_ != seen; });
        const Job job = self.job_;
        if (id >= job.members) continue;
        lock.unlock();
        t_member = {id, job.members, true};
        job.body(job.data);
        t_member = {};
        lock.lock();
        if (--self.pending_ == 0) self.done_.notify_all();
    }
}

std::mutex g_atomic;

}  // namespace

}  // namespace frames

extern "C" {

void GOMP_parallel(void (*body)(void*), void* data, unsigned numThreads, unsigned /*flags*/)
{
    frames::team().run(body, data, numThreads);
}

void GOMP_atomic_start() { frames::g_atomic.lock(); }
void GOMP_atomic_end() { frames::g_atomic.unlock(); }

int omp_get_max_threads() { return frames::t_member.inRegion ? 1 : frames::team().size(); }
int omp_get_num_threads() { return frames::t_member.size; }
int omp_get_thread_num() { return frames::t_member.id; }

}  // extern "C"
