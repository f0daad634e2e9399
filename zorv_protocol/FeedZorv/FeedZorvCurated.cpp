#include "FeedZorv.h"

bool FeedZorv::handleCuratedAnswer(const FeedZorvAnswer &a)
{
    switch (a.taskId) {
    default:
        return false;
    }
}
