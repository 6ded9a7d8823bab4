// The file-system calls that put a set of files into place, counted, so that a
// test can kill this process at the n-th one or make the n-th one fail with a
// given errno (a full disk, an I/O error) without doing it; and, on request, a
// file system without the folder exchange and without hard links. No libc header is
// included: their declarations would clash with these definitions' exception specs.
#include <dlfcn.h>
#include <errno.h>

#include <atomic>
#include <csignal>

namespace child {

long kill_at = 0;  // 0: never
long fail_at = 0;  // 0: never
int fail_errno = 0;
bool refuse_exchange_and_links = false;
std::atomic<long> calls = 0;  // steps may run on several threads

}  // namespace child

namespace {

// Counts one call; true when it is to fail (errno set) instead of being made.
bool step() {
    const long n = ++child::calls;
    if (child::kill_at > 0 && n == child::kill_at) std::raise(SIGKILL);
    if (child::fail_at > 0 && n == child::fail_at) {
        errno = child::fail_errno;
        return true;
    }
    return false;
}

template <class F>
F real(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

int rename(const char* a, const char* b) {
    if (step()) return -1;
    static auto f = real<int (*)(const char*, const char*)>("rename");
    return f(a, b);
}
int renameat(int da, const char* a, int db, const char* b) {
    if (step()) return -1;
    static auto f = real<int (*)(int, const char*, int, const char*)>("renameat");
    return f(da, a, db, b);
}
int renameat2(int da, const char* a, int db, const char* b, unsigned flags) {
    if (step()) return -1;
    if (child::refuse_exchange_and_links && flags != 0) {
        errno = EINVAL;
        return -1;
    }
    static auto f = real<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    return f(da, a, db, b, flags);
}
int link(const char* a, const char* b) {
    if (step()) return -1;
    if (child::refuse_exchange_and_links) {
        errno = EPERM;
        return -1;
    }
    static auto f = real<int (*)(const char*, const char*)>("link");
    return f(a, b);
}
int linkat(int da, const char* a, int db, const char* b, int flags) {
    if (step()) return -1;
    if (child::refuse_exchange_and_links) {
        errno = EPERM;
        return -1;
    }
    static auto f = real<int (*)(int, const char*, int, const char*, int)>("linkat");
    return f(da, a, db, b, flags);
}
int unlink(const char* a) {
    if (step()) return -1;
    static auto f = real<int (*)(const char*)>("unlink");
    return f(a);
}
int unlinkat(int d, const char* a, int flags) {
    if (step()) return -1;
    static auto f = real<int (*)(int, const char*, int)>("unlinkat");
    return f(d, a, flags);
}
int rmdir(const char* a) {
    if (step()) return -1;
    static auto f = real<int (*)(const char*)>("rmdir");
    return f(a);
}
int mkdir(const char* a, unsigned mode) {
    if (step()) return -1;
    static auto f = real<int (*)(const char*, unsigned)>("mkdir");
    return f(a, mode);
}
int fsync(int fd) {
    if (step()) return -1;
    static auto f = real<int (*)(int)>("fsync");
    return f(fd);
}

int fdatasync(int fd) {
    if (step()) return -1;
    static auto f = real<int (*)(int)>("fdatasync");
    return f(fd);
}

}  // extern "C"
