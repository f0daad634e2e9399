// Loads the shared objects it is given, in order, and ends: under LeakSanitizer, what their
// initialisers leaked is reported at exit.
#include <dlfcn.h>

#include <cstdio>

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (!dlopen(argv[i], RTLD_NOW | RTLD_LOCAL)) {
            std::fprintf(stderr, "leakprobe: %s\n", dlerror());
            return 2;
        }
    }
    return 0;
}
