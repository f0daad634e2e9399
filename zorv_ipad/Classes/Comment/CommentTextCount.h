#pragma once

#include <QString>

// The weighted length of a text: every UTF-16 unit above 255 counts 1, every other unit 0.5;
// 0 for an empty or null text.
float zorvExtractTextCharacterCount(const QString &text);
