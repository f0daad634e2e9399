#include "FeedZorv.h"

bool FeedZorv::handleRegistrationAnswer(const FeedZorvAnswer &a)
{
    switch (a.taskId) {
    default:
        return false;
    }
}
