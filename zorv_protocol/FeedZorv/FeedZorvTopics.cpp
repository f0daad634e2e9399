#include "FeedZorv.h"

bool FeedZorv::handleTopicAnswer(const FeedZorvAnswer &a)
{
    switch (a.taskId) {
    default:
        return false;
    }
}
