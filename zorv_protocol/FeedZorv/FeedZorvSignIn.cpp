#include "FeedZorv.h"

bool FeedZorv::handleSignInAnswer(const FeedZorvAnswer &a)
{
    switch (a.taskId) {
    default:
        return false;
    }
}
