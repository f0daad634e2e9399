// A module whose static initialiser loses what it allocated with new: the leak the check of the
// modules' initialisers must report.
int *volatile gHeld = nullptr;

__attribute__((visibility("default"))) void leakInModuleInitialiser()
{
    gHeld = new int[8];
    gHeld = nullptr;
}

namespace {
const int kLeaked = (leakInModuleInitialiser(), 0);
}
