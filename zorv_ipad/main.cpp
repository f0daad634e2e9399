#include "ZorvApplication.h"
#include "zorv_ipadAppDelegate.h"

int main(int argc, char *argv[])
{
    return ZorvApplication::main(argc, argv, [] { return new zorv_ipadAppDelegate; });
}
