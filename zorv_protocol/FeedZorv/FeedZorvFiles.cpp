#include "FeedZorv.h"

bool FeedZorv::handleFileAnswer(const FeedZorvAnswer &a)
{
    switch (a.taskId) {
    default:
        return false;
    }
}
