// The file-system calls that put a set of files into place, counted, so that a
// test can kill this process at the n-th one; and, on request, a file system
// without the folder exchange and without hard links. No libc header is
// included: their declarations would clash with these definitions' exception specs.
#include <dlfcn.h>
#include <errno.h>

#include <atomic>
#include <csignal>

namespace child {

long kill_at = 0;  // 0: never
bool refuse_exchange_and_links = false;
std::atomic<long> calls = 0;  // steps may run on several threads

}  // namespace child

namespace {

void step() {
    if (child::kill_at > 0 && ++child::calls == child::kill_at) std::raise(SIGKILL);
}

template <class F>
F real(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

int rename(const char* a, const char* b) {
    step();
    static auto f = real<int (*)(const char*, const char*)>("rename");
    return f(a, b);
}
int renameat(int da, const char* a, int db, const char* b) {
    step();
    static auto f = real<int (*)(int, const char*, int, const char*)>("renameat");
    return f(da, a, db, b);
}
int renameat2(int da, const char* a, int db, const char* b, unsigned flags) {
    step();
    if (child::refuse_exchange_and_links && flags != 0) {
        errno = EINVAL;
        return -1;
    }
    static auto f = real<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    return f(da, a, db, b, flags);
}
int link(const char* a, const char* b) {
    step();
    if (child::refuse_exchange_and_links) {
        errno = EPERM;
        return -1;
    }
    static auto f = real<int (*)(const char*, const char*)>("link");
    return f(a, b);
}
int linkat(int da, const char* a, int db, const char* b, int flags) {
    step();
    if (child::refuse_exchange_and_links) {
        errno = EPERM;
        return -1;
    }
    static auto f = real<int (*)(int, const char*, int, const char*, int)>("linkat");
    return f(da, a, db, b, flags);
}
int unlink(const char* a) {
    step();
    static auto f = real<int (*)(const char*)>("unlink");
    return f(a);
}
int unlinkat(int d, const char* a, int flags) {
    step();
    static auto f = real<int (*)(int, const char*, int)>("unlinkat");
    return f(d, a, flags);
}
int rmdir(const char* a) {
    step();
    static auto f = real<int (*)(const char*)>("rmdir");
    return f(a);
}
int mkdir(const char* a, unsigned mode) {
    step();
    static auto f = real<int (*)(const char*, unsigned)>("mkdir");
    return f(a, mode);
}
int fsync(int fd) {
    step();
    static auto f = real<int (*)(int)>("fsync");
    return f(fd);
}

int fdatasync(int fd) {
    step();
    static auto f = real<int (*)(int)>("fdatasync");
    return f(fd);
}

}  // extern "C"
