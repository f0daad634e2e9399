/*
 * Weighs text for CommentViewCell::heightForText, which turns the weight into a row height.
 */
#include "CommentTextCount.h"

float zorvExtractTextCharacterCount(const QString &text)
{
    float count = 0;
    for (QChar unit : text)
        count += unit.unicode() > 255 ? 1.0f : 0.5f;
    return count;
}
