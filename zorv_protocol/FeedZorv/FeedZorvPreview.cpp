#include "FeedZorv.h"

bool FeedZorv::handlePreviewAnswer(const FeedZorvAnswer &a)
{
    switch (a.taskId) {
    default:
        return false;
    }
}
